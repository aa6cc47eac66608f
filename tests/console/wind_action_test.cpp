#include <gtest/gtest.h>

#include "console/mouse_input.h"
#include "core/wind_tables.h"
#include "platform/clock.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

// The wind page stand-in: ends with the next of its scripted keys.
std::vector<std::string> wind_results;
size_t wind_calls = 0;
int16_t wind_highlight = -1;     // the line the stand-in leaves highlighted, -1 as it came
std::vector<double> wind_shown; // virtual time of each showing of the page
void fake_wind(std::string& action)
{
    action = wind_calls < wind_results.size() ? wind_results[wind_calls] : "X";
    ++wind_calls;
    if (wind_highlight >= 0) WIND_TABLE_NO = wind_highlight;
    wind_shown.push_back(basic::timer_precise());
}
// A stand-in that also asks for the clicks made since the last showing.
int16_t clicks_seen = -1;
void fake_wind_asking_clicks(std::string& action)
{
    fake_wind(action);
    if (wind_calls == 2) MOUSE_CLICKED(clicks_seen);
}
int editor_calls = 0;
void fake_editor(std::string&) { ++editor_calls; }

class WindAction : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        start_console();
        override_page("W", fake_wind);
        wind_calls = 0;
        editor_calls = 0;
        wind_highlight = -1;
        wind_shown.clear();
    }
    // Message lines 1 and 2 (rows 253 to 278; the clock above them runs on).
    static std::vector<uint8_t> message_rows()
    {
        std::vector<uint8_t> rows;
        for (const auto& p : vga::card().plane) rows.insert(rows.end(), p.begin() + 253 * 80, p.begin() + 279 * 80);
        return rows;
    }
    void expect_messages(const std::string& line1, const std::string& line2)
    {
        const auto shown = message_rows();
        CLEAR_MESSAGES();
        print_message(1, line1);
        if (!line2.empty()) print_message(2, line2);
        EXPECT_TRUE(shown == message_rows()) << "expected \"" << line1 << "\" / \"" << line2 << "\"";
    }
    void wind_button(const std::vector<std::string>& results, const std::vector<std::string>& keys = {})
    {
        wind_results = results;
        std::vector<std::string> input = {"w"};
        input.insert(input.end(), keys.begin(), keys.end());
        type(input, 0.3);
        run_menu(0.3 * double(input.size()) + 2.0);
    }
};

TEST_F(WindAction, ATableChosenIsNamedWithItsTitle)
{
    WIND_TABLE_NO = 2;
    const WindTable t = *read_wind_table(DATA_PATH, 2);
    wind_button({"X"});
    expect_messages("Wind Table 2 Selected.", "Title: " + t.TITLE);
    EXPECT_EQ(BUTTON_TABLE(button_of('W')).STATE, 0);
}

TEST_F(WindAction, NoTableIsAnAbortedSelection)
{
    WIND_TABLE_NO = 0;
    wind_button({"W"}); // W again: the button goes off with its click
    expect_messages("Wind Table Selection Aborted", "");
    EXPECT_EQ(BUTTON_TABLE(button_of('W')).STATE, 0);
}

TEST_F(WindAction, DeleteAfterConfirmationKeepsTheTablesAltitudes)
{
    WIND_TABLE_NO = 2;
    const WindTable before = *read_wind_table(DATA_PATH, 2);
    const WindTable other = *read_wind_table(DATA_PATH, 1);
    wind_button({"D", "X"}, {"d"});
    EXPECT_EQ(wind_calls, 2u); // the page opens again after the delete
    const WindTable after = *read_wind_table(DATA_PATH, 2);
    EXPECT_EQ(after.TITLE, "<empty>" + std::string(25, ' '));
    for (int i = 0; i < WIND_POINTS; ++i) {
        EXPECT_EQ(after.POINTS[size_t(i)].ALT10, before.POINTS[size_t(i)].ALT10);
        EXPECT_EQ(after.POINTS[size_t(i)].DIRECTION, 0);
        EXPECT_EQ(after.POINTS[size_t(i)].SPEED, 0.0f);
    }
    EXPECT_EQ(read_wind_table(DATA_PATH, 1)->TITLE, other.TITLE);
}

TEST_F(WindAction, CancelledOrImpossibleDeletesChangeNothing)
{
    const WindTable before = *read_wind_table(DATA_PATH, 2);
    WIND_TABLE_NO = 2;
    wind_button({"D", "X"}, {"Esc", "c"});
    EXPECT_EQ(read_wind_table(DATA_PATH, 2)->TITLE, before.TITLE);
    for (int16_t table : {int16_t(0), int16_t(-3), int16_t(int16_t(wind_table_count(DATA_PATH) + 1))}) {
        SCOPED_TRACE(table);
        const int64_t length = wind_file_length(DATA_PATH);
        WIND_TABLE_NO = table;
        wind_calls = 0;
        wind_button({"D"}); // refused at once; the page ends the next time with X
        EXPECT_EQ(wind_file_length(DATA_PATH), length);
    }
}

TEST_F(WindAction, ARefusedDeleteStaysUpUntilAKeyOrThreeSeconds)
{
    WIND_TABLE_NO = 0;
    wind_results = {"D", "X"};
    type({"w"}, 0.3);
    run_menu(5.0);
    ASSERT_EQ(wind_shown.size(), 2u);
    EXPECT_GE(wind_shown[1] - wind_shown[0], 3.0); // the page did not come back over the message

    // A key ends the pause early.
    wind_calls = 0;
    wind_shown.clear();
    type({"w", "Space"}, 0.3);
    run_menu(5.0);
    ASSERT_EQ(wind_shown.size(), 2u);
    EXPECT_LT(wind_shown[1] - wind_shown[0], 1.0);

    // So does a click, and it is spent on the pause: the page shown next
    // never sees it.
    wind_calls = 0;
    wind_shown.clear();
    override_page("W", fake_wind_asking_clicks);
    type({"w", "click 361,377"}, 0.3);
    run_menu(5.0);
    ASSERT_EQ(wind_shown.size(), 2u);
    EXPECT_LT(wind_shown[1] - wind_shown[0], 1.0);
    EXPECT_EQ(clicks_seen, 0);
}

TEST_F(WindAction, RefusedDeleteMessage)
{
    WIND_TABLE_NO = int16_t(wind_table_count(DATA_PATH) + 1);
    MENU_KEY.clear();
    PAGE_ACTION = "D";
    type({"Space"}, 0.5);
    run_page([] { WIND_ACTION(); });
    expect_messages("No wind table chosen to delete.", "Returning to WIND TABLE menu.");
}

TEST_F(WindAction, ALineWithoutATableKeepsTheTableChosenBefore)
{
    const int16_t count = int16_t(wind_table_count(DATA_PATH));
    ASSERT_GE(count, 2);
    struct Case {
        int16_t before, highlighted;
        const char* key;
        int16_t after;
    };
    const Case cases[] = {
        {2, int16_t(count + 1), "X", 2},        // past the file: the old table stays
        {2, int16_t(count + 1), "W", 2},
        {2, int16_t(count + 1), "J", 2},        // another page next: the old table stays too
        {int16_t(count + 3), int16_t(count + 1), "X", 0}, // nothing good before: no table
        {0, 0, "X", 0},                         // nothing highlighted, nothing chosen
        {2, 1, "X", 1},
    };
    override_page("J", [](std::string& a) { a = "J"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on line " + std::to_string(c.highlighted));
        WIND_TABLE_NO = c.before;
        wind_highlight = c.highlighted;
        wind_calls = 0;
        wind_button({c.key});
        EXPECT_EQ(WIND_TABLE_NO, c.after);
    }
    WIND_TABLE_NO = 2;
    wind_highlight = int16_t(count + 1);
    wind_calls = 0;
    wind_button({"X"});
    expect_messages("Wind Table Selection Aborted", "Wind Table 2 stays selected.");
}

TEST_F(WindAction, ATableBeyondTheTenLinesStaysChosen)
{
    // Table 12 exists, but the page shows lines 1 to 10 only, so it comes
    // up with nothing highlighted.
    write_wind_table(DATA_PATH, 12, *read_wind_table(DATA_PATH, 2));
    ASSERT_EQ(wind_table_count(DATA_PATH), 12);
    WIND_TABLE_NO = 12;
    wind_highlight = 0;
    wind_button({"X"});
    EXPECT_EQ(WIND_TABLE_NO, 12);
    expect_messages("Wind Table Selection Aborted", "Wind Table 12 stays selected.");
}

TEST_F(WindAction, EditOpensTheEditorThenThePageAgain)
{
    override_page("WE", fake_editor);
    WIND_TABLE_NO = 1;
    wind_button({"E", "E", "X"});
    EXPECT_EQ(editor_calls, 2);
    EXPECT_EQ(wind_calls, 3u);
}

TEST_F(WindAction, AnotherHotKeyOpensItsPage)
{
    override_page("WE", nullptr);
    wind_button({"Q"});
    EXPECT_EQ(gfx::screen_mode(), 0); // Q ran: the console left graphics mode
}

} // namespace
