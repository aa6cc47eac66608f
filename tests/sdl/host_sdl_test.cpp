#include "platform/host_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<platform::Host> make_dummy_host()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return platform::make_sdl_host("host test");
}

} // namespace

TEST(SdlHost, OpensPresentsAndPollsOnTheDummyDrivers)
{
    std::unique_ptr<platform::Host> h = make_dummy_host();
    if (!h)
        GTEST_SKIP() << "SDL cannot start here";
    EXPECT_TRUE(h->interactive());
    std::vector<uint32_t> frame(size_t(platform::SCREEN_W) * platform::SCREEN_H, 0x336699);
    h->present(frame.data());
    EXPECT_FALSE(h->frame_due());
    h->sleep(0.05);
    EXPECT_TRUE(h->frame_due());
    std::vector<platform::InputEvent> events;
    h->poll(events);
    for (const platform::InputEvent& e : events)
        EXPECT_NE(e.type, platform::InputEvent::Type::Quit);

    platform::LocalTime a = h->now();
    h->sleep(0.02);
    platform::LocalTime b = h->now();
    EXPECT_GE(a.month, 1);
    EXPECT_LE(a.month, 12);
    EXPECT_GE(a.seconds, 0.0);
    EXPECT_LT(a.seconds, 86400.0);
    if (b.day == a.day) {
        EXPECT_GE(b.seconds - a.seconds, 0.015);
    }

    if (h->audio_rate() > 0) {
        std::vector<int16_t> silence(256, 0);
        h->audio_write(silence.data(), silence.size());
        EXPECT_LE(h->audio_queued(), 256u);
        h->audio_clear();
        EXPECT_EQ(h->audio_queued(), 0u);
    }
}

TEST(SdlHost, TwoPresentsAreAtLeastAHundredTwentiethApart)
{
    std::unique_ptr<platform::Host> h = make_dummy_host();
    if (!h)
        GTEST_SKIP() << "SDL cannot start here";
    std::vector<uint32_t> frame(size_t(platform::SCREEN_W) * platform::SCREEN_H, 0);
    h->present(frame.data());
    uint64_t before = SDL_GetPerformanceCounter();
    for (int i = 0; i < 6; ++i)
        h->present(frame.data());
    double seconds = double(SDL_GetPerformanceCounter() - before) / double(SDL_GetPerformanceFrequency());
    EXPECT_GE(seconds, 6 / 120.0 - 0.002);
}

TEST(SdlHost, AFailedExecReturnsFalseWithTheWindowBack)
{
    std::unique_ptr<platform::Host> h = make_dummy_host();
    if (!h)
        GTEST_SKIP() << "SDL cannot start here";
    int rate = h->audio_rate();
    EXPECT_FALSE(h->exec("/nonexistent/_KADU", {}));
    EXPECT_EQ(h->audio_rate(), rate);
    std::vector<uint32_t> frame(size_t(platform::SCREEN_W) * platform::SCREEN_H, 0);
    h->present(frame.data());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(SdlHost, KeysMapToSetOneCodes)
{
    struct Case {
        SDL_Scancode sdl;
        uint16_t pc;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_0, 0x0B},      {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_KP_5, 0x4C},   {SDL_SCANCODE_KP_8, 0x48},   {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_ENTER, 0xE01C}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_UP, 0xE048},
        {SDL_SCANCODE_HOME, 0xE047}, {SDL_SCANCODE_PAGEDOWN, 0xE051}, {SDL_SCANCODE_DELETE, 0xE053},
        {SDL_SCANCODE_KP_DIVIDE, 0xE035}, {SDL_SCANCODE_RCTRL, 0xE01D}, {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_F13, 0},       {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pc_scancode_of_sdl(c.sdl), c.pc) << SDL_GetScancodeName(c.sdl);
}

TEST(SdlHost, WithoutADisplayItSaysSoInOneLineAndOpensNothing)
{
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names) {
        if (const char* v = std::getenv(n))
            saved.emplace_back(n, v);
        unsetenv(n);
    }
    testing::internal::CaptureStderr();
    std::unique_ptr<platform::Host> h = platform::make_sdl_host("VEXO");
    std::string err = testing::internal::GetCapturedStderr();
    for (const auto& [n, v] : saved)
        setenv(n.c_str(), v.c_str(), 1);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("VEXO: no display", 0), 0u) << err;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(SdlHost, TheOnlyAcceleratedRendererDrawnByTheCpuIsToldApart)
{
    struct Case {
        const char* gl;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::software_gl_renderer(c.gl), c.software) << c.gl;
}

TEST(SdlHost, ThePictureFillsTheDrawableWithItsAspectKept)
{
    struct Case {
        int w, h;
        platform::PictureRect r;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 1024, {0, 32, 1280, 960}},   // taller: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}}, // wider: bars left and right
        {641, 480, {0, 0, 640, 480}},
        {100, 100, {0, 12, 100, 75}},
    };
    for (const Case& c : cases) {
        platform::PictureRect r = platform::fit_picture(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    }
}

TEST(SdlHost, ADrawablePixelMapsToTheScreenPointUnderIt)
{
    const platform::PictureRect r = platform::fit_picture(1280, 1024); // 2x, 32 rows of bar
    struct Case {
        int px, py, x, y;
    };
    const Case cases[] = {
        {0, 32, 0, 0},       {1, 33, 0, 0},     {2, 34, 1, 1},
        {1279, 991, 639, 479}, {640, 512, 320, 240},
        {0, 0, 0, 0},         // in the bar above: the top row
        {1279, 1023, 639, 479}, // in the bar below: the bottom row
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        platform::picture_point(r, c.px, c.py, x, y);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}
