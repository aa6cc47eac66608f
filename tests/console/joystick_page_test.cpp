// The calibration page on the headless host, with a scripted stick: the
// three steps, what reaches sticker.dat, the refusals and the frames.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/pages.h"
#include "core/stick_cal.h"
#include "tests/console/captured_frames.h"

using namespace console_test;

namespace {

// The host axis value that the game port reads as count c (1 to 255).
int axis_for_count(int c)
{
    for (int v = -32767; v <= 32767; ++v)
        if (platform::stick_count(v) == c) return v;
    ADD_FAILURE() << "no axis value gives count " << c;
    return 0;
}

class JoystickPage : public CapturingConsoleTest {
protected:
    void SetUp() override
    {
        CapturingConsoleTest::SetUp();
        // No pointer over the frames.
        platform::set_mouse_available(false);
        open_page_screen();
        t0 = host.elapsed();
    }
    void stick(double at, int x, int y)
    {
        platform::JoystickState s;
        s.present = true;
        s.x = axis_for_count(x);
        s.y = axis_for_count(y);
        host.set_joystick_at(t0 + at, s);
    }
    void key(double at, const std::string& name) { press(name, t0 + at); }
    std::string run_cal()
    {
        std::string action = HOT_KEYS;
        run_page([&] { STICKCAL(PANEL_TEXT_X, PANEL_TEXT_Y, 301, 239, action, MOUSE_PRESENT, JOYSTICK_ON); });
        return action;
    }
    // Frames presented at these times after the start, for golden checks.
    void capture_from_start(std::vector<double> times)
    {
        for (double& t : times) t += t0 - host.elapsed();
        capture(times);
    }
    std::string sticker() const
    {
        std::ifstream in(file("VEXODATA/sticker.dat"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    double t0 = 0;
};

TEST_F(JoystickPage, ThreeStepsStoreTheCountsAndEndAsNoKey)
{
    stick(0.0, 12, 20);   // full forward left
    key(1.0, "Enter");
    stick(1.2, 240, 250); // full aft right
    key(2.0, "Enter");
    stick(2.5, 131, 126); // released
    key(4.0, "Enter");
    // The strip charts: both axes swinging, for longer than the charts hold.
    for (int i = 0; i < 120; ++i)
        stick(6.0 + 0.033 * i, 128 + int(std::lround(100 * std::sin(0.15 * i))), 128 + int(std::lround(80 * std::cos(0.1 * i))));
    key(10.5, "Enter");
    // Steps 1 and 2 with their arrows lit.
    capture_from_start({0.6, 1.6, 3.6, 4.5, 10.4});
    EXPECT_EQ(run_cal(), "");
    EXPECT_EQ(JOYSTICK_ON, 1);
    const StickCal c = read_stick_cal(DATA_PATH);
    EXPECT_EQ(c.X_CENTER, 131);
    EXPECT_EQ(c.Y_CENTER, 126);
    EXPECT_EQ(c.Y_AFT, 250);
    EXPECT_EQ(c.Y_FWD, 20);
    EXPECT_EQ(c.X_LEFT, 12);
    EXPECT_EQ(c.X_RIGHT, 240);
    EXPECT_EQ(sticker(), " 131           126           250           20            12            240 \r\n");
    ASSERT_EQ(host.captured_files().size(), 5u);
    expect_captured_golden(0, "joystick_step1");
    expect_captured_golden(1, "joystick_step2");
    expect_captured_golden(2, "joystick_marker");
    expect_captured_golden(3, "joystick_stored");
    expect_captured_golden(4, "joystick_charts");
}

TEST_F(JoystickPage, AnInvertedAxisPassesAndIsStoredAsMeasured)
{
    stick(0.0, 250, 240); // this stick reads its left and forward high
    key(0.5, "Enter");
    stick(0.6, 5, 9);
    key(1.0, "Enter");
    stick(1.1, 128, 128);
    key(2.5, "Enter");
    key(5.0, "Enter");
    EXPECT_EQ(run_cal(), "");
    const StickCal c = read_stick_cal(DATA_PATH);
    EXPECT_EQ(c.X_LEFT, 250);
    EXPECT_EQ(c.X_RIGHT, 5);
    EXPECT_EQ(c.Y_FWD, 240);
    EXPECT_EQ(c.Y_AFT, 9);
}

TEST_F(JoystickPage, AnyKeyThatIsNoHotKeyEndsAStep)
{
    stick(0.0, 10, 10);
    key(0.5, "x");
    stick(0.6, 200, 200);
    key(1.0, "Space");
    stick(1.1, 100, 100);
    key(2.5, "1");
    key(5.0, "Tab");
    EXPECT_EQ(run_cal(), "");
    EXPECT_EQ(read_stick_cal(DATA_PATH).X_RIGHT, 200);
}

TEST_F(JoystickPage, AHotKeyAtAnyStepReturnsItAndKeepsTheOldCalibration)
{
    const std::string before = sticker();
    ASSERT_FALSE(before.empty());
    struct Case {
        double at;
        const char* key;
        const char* back;
    } cases[] = {{0.5, "w", "W"}, {1.5, "Shift+W", "W"}, {2.5, "q", "Q"}, {3.5, "r", "R"}};
    for (const auto& c : cases) {
        // Steps end at 1.0 and 2.0, the marker at 3.0; c.at falls in step 1,
        // step 2, the step 3 wait and the marker.
        t0 = host.elapsed();
        stick(0.0, 10, 10);
        if (c.at > 1.0) key(1.0, "Enter");
        stick(1.1, 200, 200);
        if (c.at > 2.0) key(2.0, "Enter");
        stick(2.1, 100, 100);
        key(c.at, c.key);
        EXPECT_EQ(run_cal(), c.back) << c.at;
        EXPECT_EQ(sticker(), before) << c.at;
        idle(1.0);
    }
}

TEST_F(JoystickPage, ASpanOfFiveCountsIsTooSmall)
{
    stick(0.0, 100, 10);
    key(0.5, "Enter");
    stick(0.6, 105, 200); // left-right moved 5 counts only
    key(1.0, "Enter");
    key(3.0, "Enter"); // "Press any key to continue."
    capture_from_start({2.9});
    const std::string before = sticker();
    EXPECT_EQ(run_cal(), "");
    EXPECT_EQ(sticker(), before);
    expect_captured_golden(0, "joystick_range");
}

TEST_F(JoystickPage, WithoutAStickNothingIsCalibrated)
{
    JOYSTICK_ON = 1;
    key(1.0, "Enter");
    capture_from_start({0.9});
    const std::string before = sticker();
    EXPECT_EQ(run_cal(), "");
    EXPECT_EQ(JOYSTICK_ON, 0);
    EXPECT_EQ(sticker(), before);
    expect_captured_golden(0, "joystick_absent");
}

TEST_F(JoystickPage, TheFirstExtremeTicksEraseNothingOffTheirCharts)
{
    // A mark where the first erase of the largest roll (x = 0) would fall.
    gfx::pset(gfx::at(0, PANEL_TEXT_Y + 44), 7);
    stick(0.0, 10, 10);
    key(0.5, "Enter");
    stick(0.6, 200, 200);
    key(1.0, "Enter");
    stick(1.1, 100, 100);
    key(2.5, "Enter");
    stick(5.0, 150, 50);
    key(6.0, "Enter");
    EXPECT_EQ(run_cal(), "");
    EXPECT_EQ(pixel(0, PANEL_TEXT_Y + 44), 7);
}

} // namespace

namespace {

// Every way out leaves the pointer as it found it: shown.
class JoystickPointer : public ConsoleTest {};

TEST_F(JoystickPointer, EveryWayOutShowsThePointerAgain)
{
    open_page_screen();
    MOUSE_SHOW();
    ASSERT_TRUE(platform::mouse_visible());
    struct Case {
        const char* what;
        bool stick;
        std::vector<std::string> keys; // 1 s apart
        int span;                      // counts of the second corner beyond the first
    } cases[] = {
        {"no stick", false, {"Enter"}, 100},
        {"hot key in step 1", true, {"w"}, 100},
        {"hot key in step 2", true, {"Enter", "w"}, 100},
        {"hot key while released", true, {"Enter", "Enter", "w"}, 100},
        {"range too small", true, {"Enter", "Enter", "Enter", "Enter"}, 3},
        {"hot key on the marker", true, {"Enter", "Enter", "Enter", "q"}, 100},
        {"hot key while stored", true, {"Enter", "Enter", "Enter", "Enter", "q"}, 100},
        {"completed", true, {"Enter", "Enter", "Enter", "Enter", "Space", "Enter"}, 100},
    };
    for (const auto& c : cases) {
        const double t = host.elapsed();
        platform::JoystickState js;
        js.present = c.stick;
        js.x = js.y = -20000;
        host.set_joystick_at(t, js);
        js.x = js.y = c.stick ? -20000 + 258 * c.span : 0;
        host.set_joystick_at(t + 1.5, js);
        type(c.keys, 1.0);
        std::string action = HOT_KEYS;
        run_page([&] { STICKCAL(PANEL_TEXT_X, PANEL_TEXT_Y, 301, 239, action, MOUSE_PRESENT, JOYSTICK_ON); });
        EXPECT_TRUE(platform::mouse_visible()) << c.what;
        MOUSE_SHOW();
        idle(1.0);
    }
}

} // namespace

namespace {

class JoystickButton : public ConsoleTest {};

// Through the main menu: a completed calibration ends as no key (J goes
// off, nothing else is pressed); a hot key during it runs that button.
TEST_F(JoystickButton, ACompletedCalibrationReturnsToTheMenuAsNoKey)
{
    start_console();
    platform::JoystickState js;
    js.present = true;
    js.x = js.y = -20000;
    host.set_joystick_at(host.elapsed(), js);
    js.x = js.y = 20000;
    host.set_joystick_at(host.elapsed() + 1.5, js);
    // The corners, the released step's first second, the marker, the stored
    // message, the charts.
    type({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter"}, 1.0);
    MENU_KEY = "J";
    run_page([&] { dispatch(); });
    EXPECT_EQ(MENU_KEY, "");
    EXPECT_EQ(REDISPATCH, 0);
    for (int b = 1; b <= BUTTON_COUNT; ++b) EXPECT_EQ(BUTTON_TABLE(b).STATE, 0) << b;
    EXPECT_EQ(JOYSTICK_ON, 1);
}

// Without a stick the message waits for a key or a click; a click on a
// button ends it there and then and presses nothing afterwards.
TEST_F(JoystickButton, AClickEndsTheNoStickMessageAndIsSpent)
{
    start_console();
    ASSERT_EQ(MOUSE_PRESENT, 1);
    type({"click 87,437"}, 1.0); // on QUIT
    MENU_KEY = "J";
    run_page([&] { dispatch(); });
    EXPECT_EQ(JOYSTICK_ON, 0);
    const MenuOutcome after = run_menu(2.0);
    EXPECT_FALSE(after.ended);
    EXPECT_EQ(BUTTON_TABLE(button_of('J')).STATE, 0);
}

} // namespace
