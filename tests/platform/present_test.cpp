#include "platform/present.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_headless.h"
#include "platform/png.h"
#include "platform/vga.h"

namespace {

void mark_corner(uint32_t* rgb) { rgb[0] = 0x123456; }

// A cleared mode 12h screen is colour 0 everywhere: its DAC register set to
// red level n (6 bits), and the pixel that gives.
uint32_t screen_red(int n)
{
    vga::bios_set_dac(0, n, 0, 0);
    std::vector<uint32_t> rgb(640 * 480);
    vga::scan_out(rgb.data());
    return rgb[1];
}

std::filesystem::path fresh_dir(const std::string& name)
{
    std::filesystem::path dir = std::filesystem::path(VEXO_BINARY_DIR) / "test_out" / ("present_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

uint32_t png_pixel(const std::string& path, int i)
{
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    if (!platform::read_png(path, rgb, w, h) || rgb.size() <= size_t(i))
        return 0xDEADBEEF;
    return rgb[size_t(i)];
}

struct PresentTest : ::testing::Test {
    platform::HeadlessHost headless;
    void SetUp() override
    {
        platform::set_host(&headless);
        vga::set_mode(vga::Mode::Graphics640x480x16);
    }
    void TearDown() override
    {
        platform::set_overlay(nullptr);
        platform::set_host(nullptr);
    }
};

} // namespace

TEST_F(PresentTest, TheOverlayDrawsOnTheScannedPicture)
{
    platform::present_now();
    EXPECT_EQ(headless.present_count(), 1);
    EXPECT_EQ(headless.last_frame()[0], 0u); // a cleared mode 12h screen is black
    platform::set_overlay(mark_corner);
    platform::present_now();
    EXPECT_EQ(headless.last_frame()[0], 0x123456u);
    EXPECT_EQ(headless.last_frame()[1], 0u);
    platform::set_overlay(nullptr);
    platform::present_now();
    EXPECT_EQ(headless.last_frame()[0], 0u);
}

TEST_F(PresentTest, PresentIfDueWaitsForTheNextRefresh)
{
    platform::present_if_due();
    EXPECT_EQ(headless.present_count(), 0);
    headless.sleep(1.0 / 60);
    platform::present_if_due();
    EXPECT_EQ(headless.present_count(), 1);
    platform::present_if_due();
    EXPECT_EQ(headless.present_count(), 1);
}

TEST_F(PresentTest, AHostThatKeepsNoFramesIsShownThemWithoutAPicture)
{
    headless.keep_frames(false);
    const uint32_t red = screen_red(63);
    ASSERT_NE(red, 0u);
    platform::present_now();
    EXPECT_EQ(headless.present_count(), 1);
    EXPECT_FALSE(headless.frame_kept());
    EXPECT_EQ(headless.last_frame()[1], 0u); // still the black of before the first present
    headless.keep_frames(true);
    platform::present_now();
    EXPECT_TRUE(headless.frame_kept());
    EXPECT_EQ(headless.last_frame()[1], red);
}

TEST_F(PresentTest, AHostThatKeepsNoFramesStillGetsThePicturesItCaptures)
{
    const std::filesystem::path dir = fresh_dir("captures");
    headless.keep_frames(false);
    headless.capture_every(2, dir.string());
    headless.capture_at({0.0}, (dir / "t").string());
    std::filesystem::create_directories(dir / "t");
    std::vector<uint32_t> shown;
    for (int i = 1; i <= 5; ++i) {
        shown.push_back(screen_red(10 * i));
        platform::present_now();
        EXPECT_EQ(headless.frame_kept(), i == 1 || i % 2 == 0) << "present " << i;
    }
    ASSERT_TRUE(headless.capture_error().empty()) << headless.capture_error();
    const std::vector<std::string> expect = {(dir / "t" / "frame_000001.png").string(),
                                             (dir / "frame_000002.png").string(),
                                             (dir / "frame_000004.png").string()};
    ASSERT_EQ(headless.captured_files(), expect);
    EXPECT_EQ(png_pixel(expect[0], 1), shown[0]);
    EXPECT_EQ(png_pixel(expect[1], 1), shown[1]);
    EXPECT_EQ(png_pixel(expect[2], 1), shown[3]);
    EXPECT_EQ(headless.last_frame()[1], shown[3]); // the last one kept
}

TEST_F(PresentTest, ASnapshotOfAFrameNotKeptIsThePictureTheCardShowsNow)
{
    const std::filesystem::path dir = fresh_dir("snapshot");
    headless.keep_frames(false);
    const uint32_t red = screen_red(40);
    platform::set_overlay(mark_corner);
    platform::present_now();
    const std::string snap = (dir / "snap.png").string();
    ASSERT_TRUE(headless.snapshot(snap));
    EXPECT_EQ(png_pixel(snap, 0), 0x123456u); // the overlay is drawn as on a present
    EXPECT_EQ(png_pixel(snap, 640 * 480 - 1), red);
    EXPECT_FALSE(headless.frame_kept()); // the snapshot keeps nothing
}

TEST_F(PresentTest, APictureFromElsewhereIsNotTakenForTheCardsLast)
{
    headless.keep_frames(true);
    vga::bios_set_dac(0, 63, 0, 0);
    platform::present_now();
    const uint32_t red = headless.last_frame()[5];
    std::vector<uint32_t> other(640 * 480, 0x00FF00u);
    headless.present(other.data());
    EXPECT_EQ(headless.last_frame()[5], 0x00FF00u);
    platform::present_now(); // the card has not changed since its last picture
    EXPECT_EQ(headless.last_frame()[5], red);
}
