// The wind table editor on the headless host: what a form typed through the
// form editor leaves in WindTbls.dat, the error page and its three ways
// back, and the over-write question.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "console/pages.h"
#include "console/wind_editor.h"
#include "core/wind_tables.h"
#include "tests/console/captured_frames.h"

using namespace console_test;

namespace {

class WindEditorPage : public CapturingConsoleTest {
protected:
    void SetUp() override
    {
        CapturingConsoleTest::SetUp();
        platform::set_mouse_available(false); // no pointer over the frames
        open_page_screen();
        ASSERT_EQ(wind_table_count(DATA_PATH), 4) << "the installed tables";
        installed = bytes();
    }
    void edit(int16_t table)
    {
        WIND_TABLE_NO = table;
        run_page([&] { WIND_EDITOR(WIND_TABLE_NO); });
    }
    std::string bytes() const
    {
        std::ifstream in(file("VEXODATA/WindTbls.dat"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    WindTable table(int t) const { return *read_wind_table(DATA_PATH, t); }
    // Down to field n from field 1.
    static std::vector<std::string> to_field(int n) { return std::vector<std::string>(size_t(n - 1), "Down"); }
    void type_all(std::vector<std::vector<std::string>> groups)
    {
        std::vector<std::string> all;
        for (auto& g : groups) all.insert(all.end(), g.begin(), g.end());
        type(all);
    }
    std::string installed;
};

TEST_F(WindEditorPage, ADirectionAndASpeedAreStoredAsTheSimulatorReadsThem)
{
    const WindTable before = table(2);
    // Point 2: direction 370 (stored 10), speed 10 kt; then End and Yes.
    type_all({to_field(5), {"F2", "3", "7", "0", "Enter", "F2", "1", "0", "End", "y"}});
    capture({1.25, 1.35});
    edit(2);
    EXPECT_EQ(WIND_TABLE_NO, 2);
    const WindTable after = table(2);
    EXPECT_EQ(after.POINTS[1].DIRECTION, 10);
    EXPECT_FLOAT_EQ(after.POINTS[1].SPEED, 16.878f);
    EXPECT_EQ(wind_speed_knots(after.POINTS[1].SPEED), 10);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(after.POINTS[k].ALT10, before.POINTS[k].ALT10) << k;
        if (k == 1) continue;
        EXPECT_EQ(after.POINTS[k].DIRECTION, before.POINTS[k].DIRECTION) << k;
        EXPECT_EQ(after.POINTS[k].SPEED, before.POINTS[k].SPEED) << k;
    }
    EXPECT_EQ(after.TITLE, before.TITLE);
    EXPECT_EQ(bytes().size(), installed.size());
    EXPECT_EQ(wind_table_refusal(after), "");
    ASSERT_EQ(host.captured_files().size(), 2u);
    expect_captured_golden(0, "wind_editor");
    expect_captured_golden(1, "wind_editor_overwrite");
}

TEST_F(WindEditorPage, AnotherTableNumberSavesThereAndLeavesTheTableAsItWas)
{
    const WindTable two = table(2);
    type({"4", "Enter", "End", "y"});
    edit(2);
    EXPECT_EQ(WIND_TABLE_NO, 4);
    const WindTable four = table(4);
    EXPECT_EQ(four.TITLE, two.TITLE);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(four.POINTS[k].ALT10, two.POINTS[k].ALT10);
        EXPECT_EQ(four.POINTS[k].DIRECTION, two.POINTS[k].DIRECTION);
        EXPECT_EQ(four.POINTS[k].SPEED, two.POINTS[k].SPEED);
    }
    EXPECT_EQ(bytes().substr(0, 3 * 192), installed.substr(0, 3 * 192));
}

TEST_F(WindEditorPage, ABlankTableNumberReopensOnlyThatItem)
{
    // Error page; any key; only item 1: 3 and Enter end the form; the
    // question for table 3; No brings the whole form back; Esc leaves.
    type({"F2", "End"});
    type({"x", "3", "Enter", "n", "Esc"}, 0.3);
    capture({0.25});
    edit(3);
    EXPECT_EQ(WIND_TABLE_NO, 3);
    EXPECT_EQ(bytes(), installed);
    expect_captured_golden(0, "wind_editor_error");
}

TEST_F(WindEditorPage, TheErrorPageRestoresOrLeaves)
{
    // End restores the table as read; its form then saves it unchanged.
    type({"F2", "End", "End", "End", "y"});
    edit(2);
    EXPECT_EQ(bytes(), installed);
    EXPECT_EQ(WIND_TABLE_NO, 2);
    // Esc leaves without writing.
    type({"Down", "Down", "F2", "x", "End", "Esc"});
    edit(2);
    EXPECT_EQ(bytes(), installed);
}

TEST_F(WindEditorPage, ASpeedThatFailsReopensTheSpeed)
{
    struct Case {
        std::vector<std::string> typed;
    } cases[] = {{{"t", "e", "n"}}, {{"3", "0", "0", "0", "0"}}, {{"-"}}};
    for (const auto& c : cases) {
        // Point 1's speed (item 4), refused; any key; that item alone: 12.
        std::vector<std::string> keys = to_field(4);
        keys.push_back("F2");
        keys.insert(keys.end(), c.typed.begin(), c.typed.end());
        keys.insert(keys.end(), {"End", "Space", "F2", "1", "2", "Enter", "y"});
        type(keys);
        edit(3);
        EXPECT_EQ(wind_speed_knots(table(3).POINTS[0].SPEED), 12) << c.typed.front();
        EXPECT_FLOAT_EQ(table(3).POINTS[0].SPEED, float(12 * 1.6878)) << c.typed.front();
    }
}

TEST_F(WindEditorPage, ATablePastTheEndIsWrittenWithoutAskingAndCanBeFlown)
{
    type_all({to_field(3), {"F2", "9", "0", "Enter", "F2", "2", "0", "End"}});
    edit(5);
    EXPECT_EQ(WIND_TABLE_NO, 5);
    EXPECT_EQ(bytes().size(), 5u * 192u);
    const WindTable t = table(5);
    EXPECT_EQ(t.POINTS[0].DIRECTION, 90);
    EXPECT_EQ(wind_speed_knots(t.POINTS[0].SPEED), 20);
    EXPECT_EQ(t.POINTS[19].ALT10, 10000);
    EXPECT_EQ(wind_table_refusal(t), "");
}

TEST_F(WindEditorPage, CancelAndEscapeWriteNothing)
{
    type({"End", "c"});
    edit(2);
    EXPECT_EQ(bytes(), installed);
    type({"9", "Enter", "Esc"}); // table number 9 typed, then Esc
    edit(2);
    EXPECT_EQ(WIND_TABLE_NO, 2);
    EXPECT_EQ(bytes(), installed);
}

} // namespace
