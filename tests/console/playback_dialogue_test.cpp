// The playback page on the headless host: the range it shows, the dialogue
// by keys and clicks, and PLBK.INI on the way out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "console/pages.h"
#include "core/plbk_ini.h"
#include "tests/console/console_fixture.h"
#include "tests/console/recording_files.h"

using namespace console_test;

namespace {

class PlaybackPage : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
    }
    // A run from 16500 ft down to 0 ft, one sample every 100 ft over two
    // files: each pixel of the scale is 100 ft.
    void flight()
    {
        write_recording(DATA_PATH, 1, descending(16500, 120, 100));
        write_recording(DATA_PATH, 2, descending(4500, 46, 100));
    }
    std::string run_playback()
    {
        std::string action = HOT_KEYS;
        run_page([&] { PLAYBACK_PAGE(action); });
        return action;
    }
    PlaybackSettings saved() const
    {
        const auto s = read_plbk_ini();
        EXPECT_TRUE(s) << "PLBK.INI was not written";
        return s.value_or(PlaybackSettings{});
    }
    void ini(const std::string& line) const { std::ofstream(file("PLBK.INI"), std::ios::binary) << line; }
};

TEST_F(PlaybackPage, WithoutARecordingNothingIsWritten)
{
    EXPECT_EQ(run_playback(), "");
    EXPECT_FALSE(fs::exists(file("PLBK.INI")));
    EXPECT_GT(count_colour(234, 138, 300, 149, 10), 0); // the title
    EXPECT_EQ(count_colour(240, 150, 540, 400, 10), 0); // and nothing else
}

TEST_F(PlaybackPage, AnEmptyFirstSampleIsNoRecording)
{
    write_recording(DATA_PATH, 1, {});
    EXPECT_EQ(run_playback(), "");
    EXPECT_FALSE(fs::exists(file("PLBK.INI")));
}

TEST_F(PlaybackPage, ADamagedRecordingIsNamedAndIsNoRecording)
{
    flight();
    std::ofstream(file("VEXODATA/PLBK2.DAT"), std::ios::binary) << "cut short";
    type({"Enter"}, 0.5);
    EXPECT_EQ(run_playback(), "");
    EXPECT_FALSE(fs::exists(file("PLBK.INI")));
    expect_golden("playback_damaged");
}

TEST_F(PlaybackPage, AFirstVisitStartsAtTheTopAtSpeedOneFromTheCockpit)
{
    flight();
    type({"Esc"});
    EXPECT_EQ(run_playback(), "ESC");
    const PlaybackSettings s = saved();
    EXPECT_EQ(s.PLBK_START_ALT, 16500);
    EXPECT_EQ(s.PLBK_SPEED, 1.0f);
    EXPECT_EQ(s.PLBK_VIEW, 0);
    expect_golden("playback_page");
}

TEST_F(PlaybackPage, TabCyclesTheFieldsAndTheArrowsWrap)
{
    flight();
    ini(" 8000         2             0 \r\n");
    // Speed 2 -> 5 -> 10 -> 1/2; view 0 -> 1; back on the altitude: 8000 ft
    // is 85 px above the bottom, and Down steps it 100 ft lower.
    type({"Tab", "Down", "Down", "Down", "Tab", "Down", "Tab", "Down", "Down"});
    type({"Esc"}, 1.5);
    EXPECT_EQ(run_playback(), "ESC");
    const PlaybackSettings s = saved();
    EXPECT_EQ(s.PLBK_START_ALT, 7800);
    EXPECT_EQ(s.PLBK_SPEED, 0.5f);
    EXPECT_EQ(s.PLBK_VIEW, 1);
}

TEST_F(PlaybackPage, TheAltitudeWrapsFromTopToBottomAndBack)
{
    flight();
    type({"Up"}); // from the top to the bottom
    type({"Esc"}, 0.5);
    run_playback();
    EXPECT_EQ(saved().PLBK_START_ALT, 0);
    type({"Down"}); // from the bottom to the top
    type({"Esc"}, 0.5);
    ini(" 1            1             0 \r\n"); // on the bottom pixel
    run_playback();
    EXPECT_EQ(saved().PLBK_START_ALT, 16500);
}

TEST_F(PlaybackPage, OnlyTheSquaresSelectASpeed)
{
    flight();
    struct Case {
        const char* click;
        float speed;
    } cases[] = {
        {"click 360,282", 5.0f},  {"click 374,296", 5.0f}, // row 4, its corners
        {"click 367,219", 0.5f},  {"click 367,317", 10.0f},
        {"click 386,290", 1.0f},  {"click 375,282", 1.0f}, // the label, beside the square
        {"click 359,240", 1.0f},
    };
    for (const auto& c : cases) {
        ini(" 16500        1             0 \r\n");
        type({c.click, "Esc"});
        EXPECT_EQ(run_playback(), "ESC") << c.click;
        EXPECT_EQ(saved().PLBK_SPEED, c.speed) << c.click;
    }
}

TEST_F(PlaybackPage, ClicksOnTheScaleTheViewsAndGo)
{
    flight();
    // 300 is 84 px above the bottom: 8400 ft. Then the outside view, the
    // field boxes (no change of value) and the GO button.
    type({"click 256,300", "click 440,275", "click 300,170", "click 80,320"});
    EXPECT_EQ(run_playback(), "G");
    const PlaybackSettings s = saved();
    EXPECT_EQ(s.PLBK_START_ALT, 8400);
    EXPECT_EQ(s.PLBK_VIEW, 1);
    expect_golden("playback_choices");
}

TEST_F(PlaybackPage, ATypedHotKeySavesAndEnds)
{
    flight();
    type({"g"});
    EXPECT_EQ(run_playback(), "G");
    EXPECT_TRUE(fs::exists(file("PLBK.INI")));
    type({"Shift+S"});
    EXPECT_EQ(run_playback(), "S");
    type({"x", "1", "Left", "Esc"}); // keys of no meaning here change nothing
    EXPECT_EQ(run_playback(), "ESC");
    EXPECT_EQ(saved().PLBK_START_ALT, 16500);
}

TEST_F(PlaybackPage, ValuesThePageDoesNotOfferAreReplaced)
{
    flight();
    struct Case {
        const char* line;
        int32_t alt;
        float speed;
        int16_t view;
    } cases[] = {
        {" 20000        3             7 \r\n", 16500, 1.0f, 0}, // above the top, no such speed or view
        {"-5            10            1 \r\n", 16500, 10.0f, 1}, // below the bottom
        {" 4000         .5            0 \r\n", 4000, 0.5f, 0},
    };
    for (const auto& c : cases) {
        ini(c.line);
        type({"Esc"});
        EXPECT_EQ(run_playback(), "ESC") << c.line;
        const PlaybackSettings s = saved();
        EXPECT_EQ(s.PLBK_START_ALT, c.alt) << c.line;
        EXPECT_EQ(s.PLBK_SPEED, c.speed) << c.line;
        EXPECT_EQ(s.PLBK_VIEW, c.view) << c.line;
    }
}

TEST_F(PlaybackPage, AnUnreadablePlbkIniIsSaidAndReplaced)
{
    flight();
    ini("start here\r\n");
    type({"Esc"});
    EXPECT_EQ(run_playback(), "ESC");
    EXPECT_EQ(saved().PLBK_START_ALT, 16500);
    EXPECT_GT(count_colour(322, 138, 500, 149, 10), 0); // "(PLBK.INI unreadable)"
}

} // namespace

namespace {

TEST_F(PlaybackPage, EveryWayOutShowsThePointerAgain)
{
    MOUSE_SHOW();
    EXPECT_EQ(run_playback(), "");
    EXPECT_TRUE(platform::mouse_visible()) << "no recording";
    flight();
    for (const char* key : {"Esc", "g", "click 80,320"}) {
        type({"Tab", "Down", "click 367,240", key});
        run_playback();
        EXPECT_TRUE(platform::mouse_visible()) << key;
    }
}

} // namespace
