#include <gtest/gtest.h>

#include "core/wind_tables.h"

#include <fstream>

#include "console/help_pages.h"
#include "platform/speaker.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

// Pages that stand in for the real ones: each notes that it ran and ends
// with the key the test chose.
std::vector<std::string> entered;
// The key a fake page hands back. "X" is no hot key, so the menu presses nothing more; "unchanged"
// is a marker for fake_page and never reaches the menu.
std::string next_result;
// action carries the menu's key string in and the page's closing key out, so leaving it alone
// hands the menu its own string back.
void fake_page(const std::string& id, std::string& action)
{
    entered.push_back(id);
    action = next_result == "unchanged" ? action : next_result;
}
void fake_r(std::string& a) { fake_page("R", a); }
void fake_j(std::string& a) { fake_page("J", a); }
void fake_w(std::string& a) { fake_page("W", a); }
void fake_p(std::string& a) { fake_page("P", a); }
void fake_s(std::string& a) { fake_page("S", a); }

class MainMenu : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        entered.clear();
        next_result = "X";
    }
    // Only these five are replaced; G, H and Q keep their real handling.
    void fake_pages()
    {
        override_page("R", fake_r);
        override_page("J", fake_j);
        override_page("W", fake_w);
        override_page("P", fake_p);
        override_page("S", fake_s);
    }
    // Letters come out in button order, not in the order pressed: G pressed with H lit reads "GH".
    // The table counts from 1 and HOT_KEYS from 0, hence the i - 1.
    static std::string lit_buttons()
    {
        std::string lit;
        for (int i = 1; i <= 8; ++i)
            if (BUTTON_TABLE(i).STATE == 1) lit += HOT_KEYS[size_t(i - 1)];
        return lit;
    }
    // One line of text will do, since the tests read back only the name of the program chained to.
    void make_program_file(const std::string& name) { std::ofstream(file(name)) << "program\n"; }
    // Returns an empty string if the file cannot be opened, so a text comparison then fails
    // instead of the read.
    std::string handoff_text() const
    {
        std::ifstream in(file("VEXODATA/KADUOUT.DAT"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(MainMenu, StartsWithEveryButtonOffThePromptAndTheClock)
{
    start_console();
    idle(1.5);
    EXPECT_EQ(lit_buttons(), "");
    expect_golden("main_menu");
}

struct HotKeyCase {
    std::string input;
    std::string page;
    std::string result; // the key the page ends with
};

TEST_F(MainMenu, HotKeysInBothCasesAndClicksOnTheButtonsOpenTheirPages)
{
    start_console();
    fake_pages();
    const HotKeyCase cases[] = {
        {"r", "R", "X"},           {"Shift+R", "R", "X"},     {"click 87,101", "R", "X"},
        {"click 50,80", "R", "X"}, {"click 125,123", "R", "X"}, // the corners count
        {"j", "J", "J"},           {"Shift+J", "J", "J"},     {"click 60,150", "J", "J"},
        {"w", "W", "X"},           {"Shift+W", "W", "X"},     {"click 100,230", "W", "X"},
        {"p", "P", "ESC"},         {"Shift+P", "P", "ESC"},   {"click 90,270", "P", "ESC"},
        {"s", "S", "ESC"},         {"Shift+S", "S", "ESC"},   {"click 90,380", "S", "ESC"},
    };
    for (const HotKeyCase& c : cases) {
        SCOPED_TRACE(c.input);
        entered.clear();
        next_result = c.result;
        // The fake reset page leaves R lit. Without this, the next R case would press a lit
        // button, which only puts it out, and no page would be entered.
        for (int i = 1; i <= 8; ++i) BUTTON_TABLE(i).STATE = 0;
        type({c.input});
        run_menu(1.0);
        ASSERT_EQ(entered.size(), 1u);
        EXPECT_EQ(entered[0], c.page);
        EXPECT_EQ(lit_buttons(), c.page == "R" ? "R" : ""); // the reset page's own action puts R out
    }
}

TEST_F(MainMenu, OtherKeysExtendedKeysAndClicksBesideTheButtonsDoNothing)
{
    start_console();
    fake_pages();
    // The R button takes clicks up to x 125 and y 123, so 126 and 124 are the first pixels past
    // its right and bottom edges.
    type({"x", "1", "Enter", "F5", "Down", "PgDn", "click 40,100", "click 126,101", "click 87,124", "click 384,264"});
    run_menu(3.0);
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(lit_buttons(), "");
    EXPECT_EQ(HELP_MODE, 0);
}

TEST_F(MainMenu, WithoutAMouseTheConsoleRunsOnTheKeyboardAlone)
{
    // This has to come before start_console(), which settles MOUSE_PRESENT.
    platform::set_mouse_available(false);
    start_console();
    fake_pages();
    EXPECT_EQ(MOUSE_PRESENT, 0);
    next_result = "ESC";
    // Both points open a page when there is a mouse, S and R, so an empty list here means that
    // clicks are not heard at all.
    type({"click 90,380", "click 87,101"});
    run_menu(1.0);
    EXPECT_TRUE(entered.empty());
    type({"s"});
    run_menu(1.0);
    EXPECT_EQ(entered, std::vector<std::string>{"S"});
}

// One call of PRESS_BUTTON: the state before it, the key, and the state expected after. Both lit
// strings name buttons by hot key, but lit_after must be in button order because it is compared
// with lit_buttons().
struct PressCase {
    int16_t help_mode;
    std::string lit_before;
    std::string key;
    std::string lit_after;
    int16_t ignored;
};

TEST_F(MainMenu, PressingAButtonTogglesItAndPutsOutTheOthersOfItsGroup)
{
    start_console();
    const PressCase cases[] = {
        {0, "", "R", "R", 0},
        {0, "R", "W", "W", 0},     // R J W P S are exclusive
        {0, "R", "S", "S", 0},
        {0, "P", "J", "J", 0},
        {0, "R", "R", "", 0},      // pressed again: off
        {0, "R", "G", "RG", 0},    // GO, HELP and QUIT are in no group
        {0, "W", "H", "WH", 0},
        {1, "HR", "W", "WH", 0},   // help mode: only HELP stays with the pressed one
        {1, "HW", "G", "GH", 0},
        {1, "HW", "W", "H", 0},
        {0, "R", "RJWPGHSQ", "R", 1}, // a page's key string is no key
        {0, "R", "ESC", "R", 1},
        {0, "R", "X", "R", 1},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.lit_before + " + " + c.key);
        HELP_MODE = c.help_mode;
        for (int i = 1; i <= 8; ++i)
            BUTTON_TABLE(i).STATE = c.lit_before.find(HOT_KEYS[size_t(i - 1)]) != std::string::npos ? 1 : 0;
        // PRESS_BUTTON takes its key from MENU_KEY and is called directly, so no page opens and
        // only the button states and the time are measured. The key must match as a whole:
        // "RJWPGHSQ" contains R, yet it leaves R lit.
        MENU_KEY = c.key;
        const double t0 = host.elapsed();
        PRESS_BUTTON();
        EXPECT_EQ(lit_buttons(), c.lit_after);
        EXPECT_EQ(KEY_IGNORED, c.ignored);
        // A press holds the button down for more than 0.22 s; an ignored key
        // takes no time.
        if (c.ignored)
            EXPECT_LT(host.elapsed() - t0, 0.01);
        else
            EXPECT_GT(host.elapsed() - t0, 0.22);
    }
    HELP_MODE = 0;
}

TEST_F(MainMenu, ALitButtonPressedAgain)
{
    start_console();
    fake_pages();
    // R only goes off; J and W go off and still open their pages; P and S
    // only go off.
    const std::pair<char, bool> cases[] = {{'R', false}, {'J', true}, {'W', true}, {'P', false}, {'S', false}};
    for (const auto& [key, opens] : cases) {
        SCOPED_TRACE(key);
        entered.clear();
        // The pages opened here, J and W, return the menu's own string, which is no single hot
        // key, so nothing is pressed afterwards that could light a button again.
        next_result = "unchanged";
        // Lights the button under test and puts out the other seven.
        for (int i = 1; i <= 8; ++i) BUTTON_TABLE(i).STATE = HOT_KEYS[size_t(i - 1)] == key;
        // Adding 32 turns an ASCII capital into its small letter: R is 82, r is 114.
        type({std::string(1, char(key + 32))});
        run_menu(1.0);
        EXPECT_EQ(entered.size(), opens ? 1u : 0u);
        EXPECT_EQ(lit_buttons(), "");
    }
}

TEST_F(MainMenu, ACalibrationThatHandsBackItsKeysPressesNoOtherButton)
{
    start_console();
    fake_pages();
    next_result = "unchanged"; // STICKCAL ends with the menu's key string
    type({"j"});
    run_menu(1.5);
    // Exactly one entry: if the returned string were taken for a key, a second page could open or
    // a button stay lit.
    EXPECT_EQ(entered, std::vector<std::string>{"J"});
    EXPECT_EQ(lit_buttons(), "");
}

TEST_F(MainMenu, APageEndingWithAnotherHotKeyOpensThatPage)
{
    start_console();
    fake_pages();
    next_result = "W";
    type({"s"}); // the options page ends with W: the wind page opens at once
    run_menu(1.0);
    // At least two, not exactly two, because the fake wind page ends with W as well. The assert
    // also guards the indexing below.
    ASSERT_GE(entered.size(), 2u);
    EXPECT_EQ(entered[0], "S");
    EXPECT_EQ(entered[1], "W");
}

TEST_F(MainMenu, APageThatIsNotBuiltSaysSoAndItsButtonGoesOff)
{
    start_console();
    // A null page function leaves W without a page, so the menu has nothing to call.
    override_page("W", nullptr);
    type({"w"});
    run_menu(1.0);
    EXPECT_EQ(lit_buttons(), "");
    // The message is on line 1.
    EXPECT_GT(count_colour(234, 253, 540, 264, 10), 100);
}

TEST_F(MainMenu, PlaybackEndingWithGoStartsThePlaybackProgramWithoutTheVoiceCopy)
{
    start_console();
    fake_pages();
    // Both programs exist, so ending with _MOLVERN shows a choice and not just the only file
    // found.
    make_program_file("_MOLVERN");
    make_program_file("_VEXO");
    next_result = "G";
    VOICE_DRIVE = 4;
    // Drive D leads to a folder of the test and the voice file exists, so a voice copy would have
    // somewhere to go. That makes the missing VEXOVOC below meaningful.
    dos::set_drive('D', file("ram").string());
    std::ofstream(file("VEXODATA/COMM5BY.VOC")) << "voice";
    type({"p"});
    const MenuOutcome o = run_menu(2.0);
    EXPECT_EQ(fs::path(o.chained).filename(), "_MOLVERN");
    EXPECT_FALSE(fs::exists(file("ram/VEXOVOC")));
    EXPECT_NE(handoff_text().find(" 4 "), std::string::npos); // VOICE_DRIVE kept
}

TEST_F(MainMenu, GoWithoutThePlaybackProgramSaysSo)
{
    start_console();
    fake_pages();
    // Neither program file is made in this test, so Go from the playback page finds nothing to
    // chain to and the menu stays up with a message.
    next_result = "G";
    type({"p"});
    const MenuOutcome o = run_menu(2.0);
    EXPECT_EQ(o.chained, "");
    EXPECT_GT(count_colour(234, 253, 540, 264, 10), 100);
}

// The choices Go looks at, and whether it may chain to the simulator. The table number counts only
// while wind_on is 1: the bad table is refused with wind on and accepted with wind off.
struct GoCase {
    int16_t slot;
    int16_t wind_on, table;
    bool flies;
};

TEST_F(MainMenu, GoRefusesAResetPointTheSimulatorCannotFlyAndWindWithoutATable)
{
    start_console();
    make_program_file("_VEXO");
    // A table the simulator would fly as calm: its altitudes do not rise.
    const int64_t bad = wind_table_count(DATA_PATH) + 1;
    write_wind_table(DATA_PATH, bad, WindTable{});
    const GoCase cases[] = {
        {1, 0, 0, true},   {1, 1, 1, true},   {0, 0, 0, false}, {20, 0, 0, false}, // slot 20 is empty
        {21, 0, 0, false}, {1, 1, 0, false},  {1, 1, 99, false}, {1, 1, int16_t(bad), false},
        {1, 0, int16_t(bad), true},
    };
    for (const GoCase& c : cases) {
        SCOPED_TRACE(c.slot);
        CONFIRMED_SLOT = c.slot;
        WIND_ON = c.wind_on;
        WIND_TABLE_NO = c.table;
        type({"g"});
        const MenuOutcome o = run_menu(1.0);
        EXPECT_EQ(!o.chained.empty(), c.flies) << o.error;
        if (c.flies) {
            EXPECT_EQ(fs::path(o.chained).filename(), "_VEXO");
            start_console(); // Go left graphics mode
        } else {
            EXPECT_GT(count_colour(234, 253, 540, 264, 10), 50); // the reason, on line 1
        }
        EXPECT_EQ(lit_buttons(), "");
    }
}

TEST_F(MainMenu, QuitWritesTheHandOffAndEndsWithStatus0)
{
    start_console();
    SCENE_DETAIL = -1;
    CONFIRMED_SLOT = 3;
    // Removed so that the text read below can only come from Quit.
    fs::remove(file("VEXODATA/KADUOUT.DAT"));
    type({"q"});
    const MenuOutcome o = run_menu(1.0);
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    // Each number has a sign place in front and a blank behind: " 0 ", " 3 ", " 1 " and "-1 " make
    // the 12 characters. The second is the confirmed slot, the fourth the scene detail.
    EXPECT_EQ(handoff_text().substr(0, 12), " 0  3  1 -1 ");
    EXPECT_EQ(gfx::screen_mode(), 0);
}

TEST_F(MainMenu, HelpModeShowsEachButtonsPageAndEndsWithTheHelpButton)
{
    start_console();
    // The fakes record any page that opens, so the empty list at the end shows that help mode
    // opened none.
    fake_pages();
    type({"h"});
    run_menu(1.0);
    EXPECT_EQ(HELP_MODE, 1);
    EXPECT_EQ(HELP_FILE, DATA_PATH + "Help.hlp");
    type({"Shift+W"});
    run_menu(1.0);
    EXPECT_EQ(HELP_FILE, DATA_PATH + "WindTbl.hlp");
    EXPECT_EQ(lit_buttons(), "WH");
    type({"q", "g"}); // in help mode Q and G only show their pages
    run_menu(1.5);
    EXPECT_EQ(HELP_FILE, DATA_PATH + "go.hlp");
    EXPECT_EQ(lit_buttons(), "GH");
    type({"g"}); // the same button again: back to the general page
    run_menu(1.0);
    EXPECT_EQ(HELP_FILE, DATA_PATH + "Help.hlp");
    EXPECT_EQ(lit_buttons(), "H");
    type({"PgDn"});
    run_menu(1.0);
    // A newly shown help file starts at position 1, so a larger value shows that PgDn reached the
    // help window and not the buttons.
    EXPECT_GT(help_position(), 1);
    type({"click 100,47"}); // HELP by mouse
    run_menu(1.0);
    EXPECT_EQ(HELP_MODE, 0);
    EXPECT_EQ(lit_buttons(), "");
    EXPECT_TRUE(entered.empty());
}

TEST_F(MainMenu, AHelpPageLooksRight)
{
    start_console();
    type({"h"});
    run_menu(1.0);
    expect_golden("help_page");
}

struct DateCase {
    int month, day, year;
    const char* stamp;
};

// The stamp is the day number in three digits and a slash. March 1 is 31 + 29 + 1 = 61 in 2000, a
// leap year, and 60 in 2001.
TEST_F(MainMenu, DayStampCountsTheDaysOfTheYear)
{
    const DateCase cases[] = {
        {1, 3, 2001, "003/"},  {3, 1, 2000, "061/"},  {3, 1, 2001, "060/"}, {2, 29, 2000, "060/"},
        {12, 31, 2000, "366/"}, {12, 31, 2001, "365/"}, {1, 1, 1999, "001/"},
    };
    for (const DateCase& c : cases) EXPECT_EQ(day_stamp(c.month, c.day, c.year), c.stamp) << c.month << "/" << c.day;
}

TEST_F(MainMenu, TheClockOverwritesItselfInPlace)
{
    start_console();
    DAY_STAMP = "061/";
    // 19:59:58 then 20:00:00: every digit cell changes.
    CLEAR_MESSAGES();
    // The two times are printed on top of each other, then the second alone on a cleared panel. If
    // the screens match, no pixel of the old digits is left, so the clock needs no erasing between
    // ticks.
    PANEL_PRINT(CLOCK_X, CLOCK_Y, clock_text(19 * 3600 + 59 * 60 + 58));
    PANEL_PRINT(CLOCK_X, CLOCK_Y, clock_text(20 * 3600));
    const auto twice = vga::card().plane;
    CLEAR_MESSAGES();
    PANEL_PRINT(CLOCK_X, CLOCK_Y, clock_text(20 * 3600));
    EXPECT_TRUE(twice == vga::card().plane);
    EXPECT_EQ(clock_text(20 * 3600 + 61), "061/20:01:01");
    EXPECT_EQ(CLOCK_X, 431);
    EXPECT_EQ(CLOCK_Y, 146);
}

TEST_F(MainMenu, AButtonFaceIsReadOnlyWhenAnotherIsNeeded)
{
    start_console();
    // The totals below count from here on, whatever faces start_console() loaded.
    forget_button_face();
    DRAW_BUTTON(3, 0);
    DRAW_BUTTON(3, 1);
    DRAW_BUTTON(3, 0);
    // The second argument does not choose the face: three draws with STATE 0 need one load.
    EXPECT_EQ(button_face_loads(), 1);
    BUTTON_TABLE(3).STATE = 1;
    DRAW_BUTTON(3, 0);
    BUTTON_TABLE(3).STATE = 0;
    DRAW_BUTTON(3, 0);
    // Only one face is kept at a time. STATE 1 makes the second load, and going back to 0 makes
    // the third, although that face was loaded before.
    EXPECT_EQ(button_face_loads(), 3);
}

TEST_F(MainMenu, AMissingOrShortHandOffFileEndsTheConsoleNamingIt)
{
    // An empty file, then one that stops after 11 values. Each write replaces the file's whole
    // content.
    for (const char* text : {"", " 0 1 1 1 1 0 1 0 1 4 0\r\n"}) {
        std::ofstream(file("VEXODATA/KADUOUT.DAT"), std::ios::binary) << text;
        try {
            console_start_up();
            // Reached only if start-up returned without throwing. An exception of another type is
            // not caught here and fails the test too.
            ADD_FAILURE() << "started with \"" << text << "\"";
        } catch (const program::RuntimeError& e) {
            EXPECT_NE(std::string(e.what()).find("KADUOUT.DAT"), std::string::npos) << e.what();
        }
    }
    // The third case, no file at all, must give the same kind of error with the file's name in it.
    fs::remove(file("VEXODATA/KADUOUT.DAT"));
    try {
        console_start_up();
        ADD_FAILURE() << "started without a hand-off file";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("KADUOUT.DAT"), std::string::npos) << e.what();
    }
}

} // namespace
