#include "platform/host_headless.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/png.h"

using platform::HeadlessHost;
using platform::InputEvent;
using platform::JoystickState;
using platform::LocalTime;
using Type = platform::InputEvent::Type;

namespace {

std::vector<InputEvent> poll_until(HeadlessHost& h, double seconds)
{
    std::vector<InputEvent> out;
    while (h.elapsed() < seconds)
        h.poll(out);
    return out;
}

std::vector<uint32_t> flat_frame(uint32_t colour)
{
    return std::vector<uint32_t>(size_t(platform::SCREEN_W) * platform::SCREEN_H, colour);
}

std::filesystem::path fresh_dir(const std::string& name)
{
    std::filesystem::path dir = std::filesystem::path(VEXO_BINARY_DIR) / "test_out" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(HeadlessClock, PresentAndSleepAdvanceTheirStepsAndAPollNothing)
{
    HeadlessHost h;
    std::vector<uint32_t> f = flat_frame(0);
    h.present(f.data());
    EXPECT_EQ(h.ticks(), platform::HEADLESS_PRESENT_TICKS);
    EXPECT_DOUBLE_EQ(h.elapsed(), 1.0 / 60);
    std::vector<InputEvent> out;
    for (int i = 0; i < 50; ++i)
        h.poll(out);
    EXPECT_EQ(h.ticks(), platform::HEADLESS_PRESENT_TICKS);
    h.sleep(0.25);
    EXPECT_DOUBLE_EQ(h.elapsed(), 1.0 / 60 + 0.25);
    h.sleep(-1.0);
    EXPECT_DOUBLE_EQ(h.elapsed(), 1.0 / 60 + 0.25);
}

struct RateCase {
    int fps;
    bool accepted;
    int64_t present_ticks; // of the rate in force afterwards
};

TEST(HeadlessClock, APresentLastsOneFrameOfTheRateGiven)
{
    const std::vector<RateCase> cases = {
        {30, true, 4000},  {60, true, 2000},  {120, true, 1000}, {144, true, 833},
        {1000, true, 120}, {0, false, 2000},  {-60, false, 2000}, {1001, false, 2000},
    };
    std::vector<uint32_t> f = flat_frame(0);
    for (const RateCase& c : cases) {
        HeadlessHost h;
        EXPECT_EQ(h.frame_rate(), 60);
        EXPECT_EQ(h.set_frame_rate(c.fps), c.accepted) << c.fps;
        EXPECT_EQ(h.frame_rate(), c.accepted ? c.fps : 60) << c.fps;
        h.present(f.data());
        EXPECT_EQ(h.ticks(), c.present_ticks) << c.fps;
        EXPECT_FALSE(h.frame_due()) << c.fps;
        h.advance(double(c.present_ticks - 1) / platform::HEADLESS_TICKS_PER_SECOND);
        EXPECT_FALSE(h.frame_due()) << c.fps;
        h.advance(1.0 / platform::HEADLESS_TICKS_PER_SECOND);
        EXPECT_TRUE(h.frame_due()) << c.fps;
    }
}

TEST(HeadlessClock, NowStartsAtNoonAndCrossesMidnightIntoTheNextDay)
{
    HeadlessHost noon;
    LocalTime t = noon.now();
    EXPECT_EQ(t.year, 2000);
    EXPECT_DOUBLE_EQ(t.seconds, 12 * 3600.0);

    HeadlessHost h(LocalTime{2000, 2, 28, 86400.0 - 0.5});
    h.sleep(0.25);
    EXPECT_DOUBLE_EQ(h.now().seconds, 86400.0 - 0.25);
    EXPECT_EQ(h.now().day, 28);
    h.sleep(0.5);
    t = h.now();
    EXPECT_NEAR(t.seconds, 0.25, 1e-9);
    EXPECT_EQ(t.month, 2); // 2000 is a leap year
    EXPECT_EQ(t.day, 29);
    h.sleep(86400.0);
    t = h.now();
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 1);

    HeadlessHost eve(LocalTime{1999, 12, 31, 86399.0});
    eve.sleep(2.0);
    EXPECT_EQ(eve.now().year, 2000);
    EXPECT_EQ(eve.now().month, 1);
    EXPECT_EQ(eve.now().day, 1);
}

TEST(HeadlessClock, FrameIsDueOneRefreshAfterThePresentEnds)
{
    HeadlessHost h;
    std::vector<uint32_t> f = flat_frame(0);
    EXPECT_FALSE(h.frame_due());
    h.sleep(1.0 / 60);
    EXPECT_TRUE(h.frame_due());
    h.present(f.data());
    EXPECT_FALSE(h.frame_due());
    std::vector<InputEvent> out;
    int polls = 0;
    while (!h.frame_due()) {
        h.poll(out);
        ++polls;
    }
    // A loop that only polls still gets there: after the free polls, 34 of
    // 0.5 ms reach 1/60 s.
    EXPECT_EQ(polls, platform::HEADLESS_FREE_POLLS + 34);
}

TEST(HeadlessClock, PollsAreFreeAgainOnceSomethingElseMovesTheClock)
{
    HeadlessHost h;
    std::vector<InputEvent> out;
    for (int i = 0; i < platform::HEADLESS_FREE_POLLS; ++i)
        h.poll(out);
    EXPECT_EQ(h.ticks(), 0);
    h.poll(out);
    EXPECT_EQ(h.ticks(), platform::HEADLESS_POLL_TICKS);
    h.poll(out);
    EXPECT_EQ(h.ticks(), 2 * platform::HEADLESS_POLL_TICKS);
    h.sleep(0.001);
    const int64_t after_sleep = h.ticks();
    for (int i = 0; i < platform::HEADLESS_FREE_POLLS; ++i)
        h.poll(out);
    EXPECT_EQ(h.ticks(), after_sleep);
}

TEST(HeadlessInput, EventsArriveAtTheirTimesInOrder)
{
    HeadlessHost h;
    InputEvent a;
    a.scancode = 0x3D;
    InputEvent b;
    b.scancode = 0x3E;
    InputEvent c;
    c.scancode = 0x3F;
    h.add_event(1.0, b);
    h.add_event(0.5, a);
    h.add_event(1.0, c); // same time as b: after it
    std::vector<InputEvent> early = poll_until(h, 0.4995);
    EXPECT_TRUE(early.empty());
    std::vector<InputEvent> out;
    h.poll(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].scancode, 0x3D);
    out = poll_until(h, 1.0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].scancode, 0x3E);
    EXPECT_EQ(out[1].scancode, 0x3F);
    out.clear();
    h.poll(out);
    EXPECT_TRUE(out.empty());
}

TEST(HeadlessInput, AnEventAddedForThePastComesAtTheNextPoll)
{
    HeadlessHost h;
    h.sleep(2.0);
    InputEvent e;
    e.type = Type::Quit;
    h.add_event(1.0, e);
    std::vector<InputEvent> out;
    h.poll(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::Quit);
}

TEST(HeadlessInput, KeyNamesGiveSetOneCodes)
{
    struct Case {
        const char* name;
        uint16_t code;
    };
    const Case cases[] = {
        {"Esc", 0x01},   {"F1", 0x3B},     {"f10", 0x44},   {"F11", 0x57},   {"F12", 0x58},
        {"Enter", 0x1C}, {"Space", 0x39},  {"A", 0x1E},     {"z", 0x2C},     {"1", 0x02},
        {"0", 0x0B},     {"-", 0x0C},      {".", 0x34},     {",", 0x33},     {"+", 0x4E},
        {"KP5", 0x4C},   {"KP0", 0x52},    {"Up", 0xE048},  {"Down", 0xE050}, {"Left", 0xE04B},
        {"Right", 0xE04D}, {"Home", 0xE047}, {"End", 0xE04F}, {"PgUp", 0xE049},
        {"PgDn", 0xE051}, {"Ins", 0xE052},  {"Del", 0xE053}, {"KPEnter", 0xE01C},
        {"Nope", 0},     {"", 0},          {"F13", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::key_code(c.name), c.code) << c.name;
}

TEST(HeadlessScript, LinesBecomeEventsAndStickStates)
{
    HeadlessHost h;
    std::string error;
    ASSERT_TRUE(h.load_script("# a comment\n"
                              "\n"
                              "0.10 key F3\r\n"
                              "0.20 keyup F3\n"
                              "0.30 press Shift+Ctrl+Up\n"
                              "0.40 mouse 120 40 down\n"
                              "0.45 mouse 639 479 up right\n"
                              "0.50 joy -20000 300\n"
                              "0.60 joybutton 2 down\n"
                              "0.70 joy none\n"
                              "0.80 quit\n",
                              error))
        << error;
    EXPECT_FALSE(h.joystick().present);

    std::vector<InputEvent> out = poll_until(h, 0.46);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0].type, Type::KeyDown);
    EXPECT_EQ(out[0].scancode, 0x3D);
    EXPECT_EQ(out[1].type, Type::KeyUp);
    EXPECT_EQ(out[2].type, Type::KeyDown);
    EXPECT_EQ(out[2].scancode, 0xE048);
    EXPECT_EQ(out[2].mods, platform::MOD_SHIFT | platform::MOD_CTRL);
    EXPECT_EQ(out[3].type, Type::KeyUp); // the press lets go 0.05 s later
    EXPECT_EQ(out[3].scancode, 0xE048);
    EXPECT_EQ(out[4].type, Type::MouseMove);
    EXPECT_EQ(out[5].type, Type::MouseDown);
    EXPECT_EQ(out[5].button, 1);
    EXPECT_EQ(out[5].x, 120);
    EXPECT_EQ(out[5].y, 40);
    EXPECT_EQ(out[6].type, Type::MouseMove);
    EXPECT_EQ(out[7].type, Type::MouseUp);
    EXPECT_EQ(out[7].button, 2);

    h.sleep(0.55 - h.elapsed());
    JoystickState js = h.joystick();
    EXPECT_TRUE(js.present);
    EXPECT_EQ(js.x, -20000);
    EXPECT_EQ(js.y, 300);
    EXPECT_FALSE(js.button[1]);

    out = poll_until(h, 0.65);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::JoyButtonDown);
    EXPECT_EQ(out[0].button, 2);
    js = h.joystick();
    EXPECT_TRUE(js.button[1]);
    EXPECT_EQ(js.x, -20000);

    out = poll_until(h, 0.85);
    EXPECT_FALSE(h.joystick().present);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::Quit);
}

TEST(HeadlessScript, ABadLineIsRefusedWithItsNumberAndAddsNothing)
{
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"x key F3", "expected a time"},
        {"-1 key F3", "expected a time"},
        {"1.0", "expected an event"},
        {"1.0 key F99", "unknown key"},
        {"1.0 key", "expected one key name"},
        {"1.0 mouse 640 10", "inside 640 x 480"},
        {"1.0 mouse 10 10 sideways", "down or up"},
        {"1.0 mouse 10 10 down middle", "left or right"},
        {"1.0 joy 40000 0", "joy X Y"},
        {"1.0 joybutton 3 down", "joybutton 1|2"},
        {"1.0 jump", "unknown event"},
    };
    for (const auto& c : cases) {
        HeadlessHost h;
        std::string error;
        std::string script = std::string("0.1 key F1\n# fine so far\n") + c.line + "\n";
        EXPECT_FALSE(h.load_script(script, error, "keys.txt")) << c.line;
        EXPECT_NE(error.find("keys.txt:3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(poll_until(h, 1.0).empty()) << c.line;
    }
}

TEST(HeadlessScript, AMissingFileIsNamed)
{
    HeadlessHost h;
    std::string error;
    EXPECT_FALSE(h.load_script_file("/nonexistent/keys.txt", error));
    EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos);
}

TEST(HeadlessAudio, SamplesAreConsumedAtTheVirtualRate)
{
    HeadlessHost h(LocalTime{}, 22050);
    h.set_audio_capture(true);
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(i);
    h.audio_write(tone.data(), tone.size());
    EXPECT_EQ(h.audio_queued(), 22050u);
    h.sleep(0.5);
    EXPECT_EQ(h.audio_queued(), 22050u - 11025u);
    // 1/60 s is 367.5 samples: the half sample is carried to the next step.
    std::vector<uint32_t> f = flat_frame(0);
    h.present(f.data());
    h.present(f.data());
    EXPECT_EQ(h.audio_queued(), 22050u - 11025u - 735u);
    ASSERT_EQ(h.captured_audio().size(), 11025u + 735u);
    EXPECT_EQ(h.captured_audio()[11024], 11024);
    EXPECT_EQ(h.captured_audio().back(), int16_t(11025 + 734));
    h.audio_clear();
    EXPECT_EQ(h.audio_queued(), 0u);
    h.sleep(1.0);
    EXPECT_EQ(h.captured_audio().size(), 11025u + 735u);
}

TEST(HeadlessAudio, NoDeviceTakesNoSamples)
{
    HeadlessHost h(LocalTime{}, 0);
    EXPECT_EQ(h.audio_rate(), 0);
    int16_t s[4] = {1, 2, 3, 4};
    h.audio_write(s, 4);
    EXPECT_EQ(h.audio_queued(), 0u);
}

TEST(HeadlessHostTest, ExecIsRecordedNotPerformed)
{
    HeadlessHost h;
    EXPECT_FALSE(h.interactive());
    EXPECT_TRUE(h.exec("/run/_KADU", {"G"}));
    ASSERT_EQ(h.execs().size(), 1u);
    EXPECT_EQ(h.execs()[0].path, "/run/_KADU");
    EXPECT_EQ(h.execs()[0].args, std::vector<std::string>{"G"});
}

TEST(HeadlessFrames, EveryNthPresentAndChosenTimesAreWritten)
{
    std::filesystem::path dir = fresh_dir("headless_frames");
    HeadlessHost h;
    h.capture_every(3, dir.string());
    h.capture_at({0.05, 0.051}, (dir / "t").string());
    std::filesystem::create_directories(dir / "t");
    for (int i = 1; i <= 7; ++i) {
        std::vector<uint32_t> f = flat_frame(uint32_t(i) * 0x10);
        h.present(f.data());
    }
    EXPECT_EQ(h.present_count(), 7);
    EXPECT_EQ(h.last_frame()[0], 0x70u);
    ASSERT_TRUE(h.capture_error().empty()) << h.capture_error();
    // Presents 1..7 start at 0, 1/60, .. 6/60 s: 0.05 and 0.051 fall on the
    // fourth (3/60 = 0.05 exactly) and fifth.
    std::vector<std::string> expect = {
        (dir / "frame_000003.png").string(), (dir / "t" / "frame_000004.png").string(),
        (dir / "t" / "frame_000005.png").string(), (dir / "frame_000006.png").string()};
    EXPECT_EQ(h.captured_files(), expect);
    std::vector<uint32_t> rgb;
    int w = 0, hh = 0;
    ASSERT_TRUE(platform::read_png(expect[1], rgb, w, hh));
    EXPECT_EQ(rgb[0], 0x40u);

    std::string snap = (dir / "snap.png").string();
    ASSERT_TRUE(h.snapshot(snap));
    ASSERT_TRUE(platform::read_png(snap, rgb, w, hh));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(hh, 480);
    EXPECT_EQ(rgb[640 * 480 - 1], 0x70u);
}

TEST(HeadlessFrames, AnUnwritableCaptureIsReportedNotFatal)
{
    HeadlessHost h;
    h.capture_every(1, "/nonexistent/dir");
    std::vector<uint32_t> f = flat_frame(0);
    h.present(f.data());
    EXPECT_EQ(h.present_count(), 1);
    EXPECT_NE(h.capture_error().find("/nonexistent/dir/frame_000001.png"), std::string::npos);
}

TEST(HeadlessHostTest, TheSameScriptGivesTheSameRun)
{
    auto run = [] {
        HeadlessHost h;
        std::string error;
        EXPECT_TRUE(h.load_script("0.3 key F1\n0.7 mouse 5 6 down\n", error));
        std::vector<std::pair<int64_t, int>> log;
        std::vector<uint32_t> f = flat_frame(0);
        // 100 frames of a few event checks each: 1.67 s.
        for (int i = 0; i < 100; ++i) {
            for (int check = 0; check < 3; ++check) {
                std::vector<InputEvent> out;
                h.poll(out);
                for (const InputEvent& e : out)
                    log.push_back({h.ticks(), int(e.type)});
            }
            h.present(f.data());
        }
        return log;
    };
    std::vector<std::pair<int64_t, int>> a = run();
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, run());
}
