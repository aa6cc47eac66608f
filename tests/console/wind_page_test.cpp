// The WIND TABLE SELECT page on the headless host: the list, the highlight
// by keys and clicks, the keys that end it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "console/pages.h"
#include "core/wind_tables.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class WindPage : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
        fs::remove(file("VEXODATA/WindTbls.dat"));
    }
    void tables(int n)
    {
        for (int t = 1; t <= n; ++t) {
            WindTable w;
            w.TITLE = t == 2 ? "Headwind rwy 33, 15 kt surface" : "Table " + std::to_string(t);
            w.TITLE.resize(32, ' ');
            for (int k = 0; k < 20; ++k) w.POINTS[size_t(k)] = {int16_t(100 * k), int16_t(30 * t), 10.0f};
            write_wind_table(DATA_PATH, t, w);
        }
    }
    std::string run_select(int16_t& table)
    {
        std::string action = HOT_KEYS + "EXD";
        run_page([&] { WIND_SELECT(table, action); });
        return action;
    }
    // Pixels of the bar's colour across the bar of line i.
    int lit(int i) const { return count_colour(231, 161 + 15 * i, 500, 175 + 15 * i, MARK_COLOR); }
};

TEST_F(WindPage, DownFromTheLastTableHighlightsTheEmptyLineAfterIt)
{
    tables(3);
    int16_t table = 3;
    type({"Down", "Esc"});
    EXPECT_EQ(run_select(table), "X");
    EXPECT_EQ(table, 4);
    EXPECT_GT(lit(4), 3000);
    EXPECT_LT(lit(3), 1000);
}

TEST_F(WindPage, TheListAndItsPrompt)
{
    tables(3);
    int16_t table = 2;
    type({"x"});
    EXPECT_EQ(run_select(table), "X");
    EXPECT_EQ(table, 2);
    expect_golden("wind_select");
}

TEST_F(WindPage, WithNoTableChosenNoLineIsLitAndNoneIsSelected)
{
    tables(3);
    for (const int16_t entry : {int16_t(0), int16_t(12), int16_t(-1)}) {
        int16_t table = entry;
        type({"Esc"});
        EXPECT_EQ(run_select(table), "X") << entry;
        EXPECT_EQ(table, 0) << entry;
        for (int i = 1; i <= 10; ++i) EXPECT_LT(lit(i), 1000) << entry << " line " << i;
        CLEAR_MESSAGES();
    }
}

TEST_F(WindPage, TheArrowsWrapAndOtherExtendedKeysDoNothing)
{
    tables(3);
    struct Case {
        int16_t entry;
        std::vector<std::string> keys;
        int16_t out;
    } cases[] = {
        {0, {"Up"}, 10},   {0, {"Down"}, 1},  {10, {"Down"}, 1}, {1, {"Up"}, 10},
        {5, {"Left", "Right", "PgDn", "F5", "Home"}, 5},         {2, {"Down", "Down", "Up"}, 3},
    };
    for (const auto& c : cases) {
        int16_t table = c.entry;
        type(c.keys);
        type({"Esc"}, 0.1 * double(c.keys.size() + 1));
        EXPECT_EQ(run_select(table), "X");
        EXPECT_EQ(table, c.out) << c.entry;
        CLEAR_MESSAGES();
    }
}

TEST_F(WindPage, KeysThatEndThePage)
{
    tables(3);
    struct Case {
        const char* key;
        const char* back;
    } cases[] = {{"e", "E"}, {"Shift+D", "D"}, {"g", "G"}, {"w", "W"}, {"q", "Q"}, {"Esc", "X"}};
    for (const auto& c : cases) {
        int16_t table = 1;
        type({"Enter", "z", c.key}); // Enter and z end nothing
        EXPECT_EQ(run_select(table), c.back) << c.key;
        EXPECT_EQ(table, 1);
        CLEAR_MESSAGES();
    }
}

TEST_F(WindPage, ClicksPickLinesBoxesAndMenuButtons)
{
    tables(3);
    struct Case {
        std::vector<std::string> clicks;
        const char* back;
        int16_t table;
    } cases[] = {
        {{"click 300,200", "click 260,380"}, "E", 2},   // line 2, EDIT
        {{"click 503,326", "click 340,370"}, "D", 10},  // line 10 at its edge, DELETE
        {{"click 231,177", "click 450,384"}, "X", 1},   // line 1, EXIT
        {{"click 504,207", "click 230,222", "click 87,100"}, "R", 1}, // beside the lines, then the R button
        {{"click 300,176", "click 87,210"}, "W", 1},    // above line 1, then the W button
    };
    for (const auto& c : cases) {
        int16_t table = 1;
        type(c.clicks);
        EXPECT_EQ(run_select(table), c.back) << c.clicks.front();
        EXPECT_EQ(table, c.table) << c.clicks.front();
        CLEAR_MESSAGES();
    }
}

TEST_F(WindPage, TenTablesLineUpTheirTitles)
{
    tables(10);
    int16_t table = 10;
    type({"Esc"});
    run_select(table);
    // Line 9 begins with a blank (its glyph rows above the bar of line 10),
    // line 10 with its digit "1".
    EXPECT_EQ(count_colour(234, 300, 240, 310, MARK_COLOR), 0);
    EXPECT_GT(count_colour(234, 315, 240, 326, 0), 0); // inside the lit bar the text is dark
    expect_golden("wind_select_ten");
}

TEST_F(WindPage, AFileThatEndsInsideATableSaysSo)
{
    tables(3);
    std::ofstream(file("VEXODATA/WindTbls.dat"), std::ios::binary | std::ios::app) << std::string(100, '\0');
    int16_t table = 1;
    type({"Esc"});
    EXPECT_EQ(run_select(table), "X");
    EXPECT_GT(count_colour(234, 329, 500, 340, MARK_COLOR), 50);
    expect_golden("wind_select_damaged");
}

TEST_F(WindPage, AMissingFileListsNothingAndIsCreatedEmpty)
{
    int16_t table = 0;
    type({"Down", "Esc"});
    EXPECT_EQ(run_select(table), "X");
    EXPECT_EQ(table, 1);
    EXPECT_TRUE(fs::exists(file("VEXODATA/WindTbls.dat")));
    EXPECT_EQ(fs::file_size(file("VEXODATA/WindTbls.dat")), 0u);
}

} // namespace

#include "tests/console/captured_frames.h"

namespace {

// The W button through the main menu: the page, the delete with its
// confirmation, the editor, the page again after each, the selection.
class WindButton : public CapturingConsoleTest {};

TEST_F(WindButton, DeletingTable2Of3ThenSavingTable1OverItWithoutAQuestion)
{
    start_console();
    fs::remove(file("VEXODATA/WindTbls.dat"));
    for (int t = 1; t <= 3; ++t) {
        WindTable w;
        w.TITLE = "Table " + std::to_string(t);
        for (int k = 0; k < 20; ++k) w.POINTS[size_t(k)] = {int16_t(100 * k + t), int16_t(30 * t), float(5 * t * 1.6878)}; // whole knots
        write_wind_table(DATA_PATH, t, w);
    }
    const WindTable one = *read_wind_table(DATA_PATH, 1);
    WIND_TABLE_NO = 2;
    const double t0 = host.elapsed();
    press("d", t0 + 1.0);     // DELETE on table 2
    press("d", t0 + 1.5);     // confirmed
    press("Up", t0 + 2.3);    // table 1
    press("e", t0 + 2.5);     // EDIT
    press("2", t0 + 3.0);     // saved as table 2: empty now, so no question
    press("End", t0 + 3.2);
    press("x", t0 + 4.0);     // EXIT: table 2 selected
    capture({2.0});
    MENU_KEY = "W";
    run_page([&] { dispatch(); });

    EXPECT_EQ(fs::file_size(file("VEXODATA/WindTbls.dat")), 576u);
    EXPECT_EQ(WIND_TABLE_NO, 2);
    const WindTable two = *read_wind_table(DATA_PATH, 2);
    EXPECT_EQ(two.TITLE, one.TITLE);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(two.POINTS[k].ALT10, one.POINTS[k].ALT10);
        EXPECT_EQ(two.POINTS[k].DIRECTION, one.POINTS[k].DIRECTION);
        EXPECT_FLOAT_EQ(two.POINTS[k].SPEED, one.POINTS[k].SPEED);
    }
    ASSERT_EQ(host.captured_files().size(), 1u);
    expect_captured_golden(0, "wind_button_deleted"); // line 2 "<empty>"
    expect_golden("wind_button_selected");
}

} // namespace

namespace {

TEST_F(WindPage, EveryWayOutShowsThePointerAgain)
{
    tables(3);
    MOUSE_SHOW();
    for (const char* key : {"Esc", "e", "g", "click 87,100"}) {
        int16_t table = 1;
        type({"Down", key});
        run_select(table);
        EXPECT_TRUE(platform::mouse_visible()) << key;
    }
}

} // namespace
