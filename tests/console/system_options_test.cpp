#include <gtest/gtest.h>

#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

constexpr int ROW_Y[11] = {0, 161, 182, 202, 222, 243, 263, 283, 303, 324, 344};

class SystemOptions : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
        // A machine with sound and a RAM disk, every switch off, low detail.
        JOYSTICK_ON = 0;
        SCENE_DETAIL = 0;
        HUD_POWER = WIND_ON = STORE_PLAYBACK = EXTERIOR_VIEW = 0;
        SOUND_ON = 0;
        VOICE_DRIVE = 0;
        RAM_DRIVE = 4;
    }
    std::string run(const std::vector<std::string>& input)
    {
        type(input);
        std::string action = HOT_KEYS;
        run_page([&] { SYSTEM_OPTIONS(action); });
        return action;
    }
    static bool box_on(int row) { return pixel(265, ROW_Y[row] + 8) == 10; }
    static bool crossed(int row) { return pixel(260, ROW_Y[row] + 2) == 10 && pixel(271, ROW_Y[row] + 2) == 10; }
    // The bar (green behind the text) is on the row.
    static bool bar_on(int row) { return count_colour(276, ROW_Y[row] + 3, 483, ROW_Y[row] + 15, 10) > 1500; }
};

TEST_F(SystemOptions, SceneDetailAboveOneShowsHighAndIsWrittenBackAsOne)
{
    SCENE_DETAIL = 5;
    EXPECT_EQ(run({"Esc"}), "ESC");
    EXPECT_TRUE(box_on(2));
    EXPECT_FALSE(box_on(3));
    EXPECT_FALSE(box_on(4));
    EXPECT_EQ(SCENE_DETAIL, 1);
}

struct SceneCase {
    std::vector<std::string> input;
    int16_t detail;
};

TEST_F(SystemOptions, TheSceneRowsAreOneGroup)
{
    const SceneCase cases[] = {
        {{"click 265,230", "Esc"}, -1},           // the Night box turns High and Low off
        {{"click 258,222", "Esc"}, -1},           // its top-left corner
        {{"click 274,238", "Esc"}, -1},           // its bottom-right corner
        {{"Down", "Down", "Space", "Esc"}, 1},    // Space on High
        {{"Down", "Down", "Down", "Space", "Space", "Esc"}, 0}, // Low stays on
        {{"click 265,190", "click 265,230", "Esc"}, -1},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.input.front());
        SCENE_DETAIL = 0;
        CLEAR_MESSAGES();
        run(c.input);
        EXPECT_EQ(SCENE_DETAIL, c.detail);
        int on = 0;
        for (int r = 2; r <= 4; ++r) on += box_on(r);
        EXPECT_EQ(on, 1);
    }
}

struct SwitchCase {
    std::vector<std::string> input;
    std::string leaves_with;
    int16_t hud, wind, store, exterior, voice, sound;
};

TEST_F(SystemOptions, RowsSwitchByKeyAndClickAndLeavingAlwaysWritesThem)
{
    const SwitchCase cases[] = {
        {{"Space", "Esc"}, "ESC", 0, 0, 0, 1, 0, 0},                 // the current row is 10 before any arrow
        {{"click 265,250", "click 265,270", "Esc"}, "ESC", 1, 1, 0, 0, 0, 0},
        {{"Up", "Space", "Up", "Up", "Space", "w"}, "W", 0, 0, 1, 0, 4, 0}, // a menu key leaves too
        {{"Up", "Up", "Space", "Shift+G"}, "G", 0, 0, 0, 0, 0, 1},
        {{"Down", "Down", "Down", "Down", "Down", "Space", "x", "Enter", "F1", "s"}, "S", 1, 0, 0, 0, 0, 0},
        {{"click 400,400", "Space", "Esc"}, "ESC", 0, 0, 0, 0, 0, 0}, // beside every box: no row current
        {{"click 87,101"}, "R", 0, 0, 0, 0, 0, 0},                    // a menu button leaves with its key
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.input.front() + " ... " + c.leaves_with);
        HUD_POWER = WIND_ON = STORE_PLAYBACK = EXTERIOR_VIEW = VOICE_DRIVE = SOUND_ON = 0;
        CLEAR_MESSAGES();
        EXPECT_EQ(run(c.input), c.leaves_with);
        EXPECT_EQ(HUD_POWER, c.hud);
        EXPECT_EQ(WIND_ON, c.wind);
        EXPECT_EQ(STORE_PLAYBACK, c.store);
        EXPECT_EQ(EXTERIOR_VIEW, c.exterior);
        EXPECT_EQ(VOICE_DRIVE, c.voice);
        EXPECT_EQ(SOUND_ON, c.sound);
    }
}

TEST_F(SystemOptions, TheRamDiskRowWritesTheInstalledDrive)
{
    RAM_DRIVE = 3;
    VOICE_DRIVE = 0;
    run({"Up", "Space", "Esc"});
    EXPECT_EQ(VOICE_DRIVE, 3);
    CLEAR_MESSAGES();
    run({"Up", "Space", "Esc"});
    EXPECT_EQ(VOICE_DRIVE, 0);
}

TEST_F(SystemOptions, UnavailableSoundAndRamDiskAreCrossedAndCannotBeSwitched)
{
    SOUND_ON = -1;
    RAM_DRIVE = 0;
    VOICE_DRIVE = 2;
    run({"Up", "Space", "Up", "Space", "click 265,310", "click 265,330", "Esc"});
    EXPECT_TRUE(crossed(8));
    EXPECT_TRUE(crossed(9));
    EXPECT_FALSE(crossed(7));
    EXPECT_EQ(SOUND_ON, -1);
    EXPECT_EQ(VOICE_DRIVE, 0);
}

TEST_F(SystemOptions, TheFirstDownHighlightsRowOneAndTheFirstUpRowNine)
{
    run({"Down", "Esc"});
    EXPECT_TRUE(bar_on(1));
    EXPECT_FALSE(bar_on(10));
    CLEAR_MESSAGES();
    run({"Up", "Esc"});
    EXPECT_TRUE(bar_on(9));
    for (int r : {1, 8, 10}) EXPECT_FALSE(bar_on(r)) << r;
    CLEAR_MESSAGES();
    run({"Up", "Up", "Down", "Down", "Down", "Esc"}); // 9, 8, 9, 10, then round to 1
    EXPECT_TRUE(bar_on(1));
    EXPECT_FALSE(bar_on(9));
}

TEST_F(SystemOptions, AStickThatAnswersSwitchesTheJoystickRowOn)
{
    platform::JoystickState stick;
    stick.present = true;
    host.set_joystick_at(0.0, stick);
    JOYSTICK_ON = 0;
    run({"Esc"});
    EXPECT_EQ(JOYSTICK_ON, 1);
    host.set_joystick_at(host.elapsed(), platform::JoystickState{});
    CLEAR_MESSAGES();
    run({"Esc"});
    EXPECT_EQ(JOYSTICK_ON, 0);
}

TEST_F(SystemOptions, ThePageLooksRight)
{
    start_console();
    HUD_POWER = 1;
    SOUND_ON = -1;
    BUTTON_TABLE(button_of('S')).STATE = 1;
    DRAW_BUTTON(button_of('S'), 0);
    CLEAR_MESSAGES();
    run({"Down", "Down", "Down", "Esc"});
    expect_golden("system_options");
}

} // namespace
