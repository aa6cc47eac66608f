#include <string>

#include "console/pages.h"
#include "console/reset_lines.h"
#include "console/reset_pages.h"
#include "platform/basic.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class ResetSelect : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
    }
    // Runs the page from slot; returns the key that ended it.
    std::string select(int16_t slot, const std::vector<std::string>& keys)
    {
        RESET_SLOT = slot;
        type(keys);
        PAGE_ACTION = HOT_KEYS + "EXD";
        run_page([&] { RESET_SELECT(SLOT_PAGE, RESET_SLOT, PAGE_ACTION); });
        return PAGE_ACTION;
    }
    // The bar lies on line i when the blank cells left of the text are lit.
    bool bar_on(int16_t line) { return pixel(232, select_bar_y(line) + 2) == 10; }
};

TEST_F(ResetSelect, EntrySlotChoosesPageAndLine)
{
    struct Case {
        int16_t slot, page, line;
    } cases[] = {{10, 1, 10}, {11, 2, 1}, {0, 1, 0}, {20, 2, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(select(c.slot, {"Esc"}), "X") << c.slot;
        EXPECT_EQ(SLOT_PAGE, c.page) << c.slot;
        EXPECT_EQ(RESET_SLOT, c.line == 0 ? 0 : c.slot) << c.slot;
        for (int16_t i = 1; i <= 10; ++i) EXPECT_EQ(bar_on(i), i == c.line) << c.slot << " line " << i;
    }
}

TEST_F(ResetSelect, ArrowsWrapAcrossBothPages)
{
    EXPECT_EQ(select(20, {"Down", "x"}), "X");
    EXPECT_EQ(RESET_SLOT, 1);
    EXPECT_EQ(select(1, {"Up", "x"}), "X");
    EXPECT_EQ(RESET_SLOT, 20);
    EXPECT_EQ(SLOT_PAGE, 2);
    EXPECT_TRUE(bar_on(10));
    EXPECT_EQ(select(0, {"Up", "Esc"}), "X");
    EXPECT_EQ(RESET_SLOT, 20);
}

TEST_F(ResetSelect, ExtendedKeysNeverEndThePage)
{
    // Up is NUL H, Down NUL P, Home NUL G, Del NUL S, F10 NUL D, PgDn NUL Q.
    EXPECT_EQ(select(5, {"Up", "Down", "Up", "Home", "Del", "F10", "PgDn", "e"}), "E");
    EXPECT_EQ(RESET_SLOT, 4);
}

TEST_F(ResetSelect, HotKeysAndActionsEndIt)
{
    for (const char* k : {"g", "q", "d", "e", "r", "Shift+W"}) {
        const std::string want = basic::UCASE(std::string(k).substr(std::string(k).size() - 1));
        EXPECT_EQ(select(3, {k}), want) << k;
    }
    EXPECT_EQ(select(3, {"a", "1", "Enter", "x"}), "X");
}

TEST_F(ResetSelect, ClicksPickLinesAndActions)
{
    EXPECT_EQ(select(0, {"click 300,210", "click 450,376"}), "X"); // line 3, then EXIT
    EXPECT_EQ(RESET_SLOT, 3);
    EXPECT_EQ(select(0, {"click 300,326", "click 250,370"}), "E"); // line 10, then EDIT
    EXPECT_EQ(RESET_SLOT, 10);
    EXPECT_EQ(select(2, {"click 528,210", "click 340,384"}), "D"); // beside the list, then DELETE
    EXPECT_EQ(RESET_SLOT, 2);
    // A click on a menu button gives its hot key.
    EXPECT_EQ(select(2, {"click 60,90"}), "R");
}

TEST_F(ResetSelect, PageOneLooksRight)
{
    select(2, {"Esc"});
    expect_golden("reset_select");
}

TEST_F(ResetSelect, ShortFileBlanksTheLinesItDoesNotFill)
{
    // Page 2 first, then a file cut inside slot 13: page 2 again.
    select(15, {"Esc"});
    const fs::path f = file("VEXODATA/ResetPts.DAT");
    fs::resize_file(f, 12 * 77 + 30);
    select(11, {"Esc"});
    EXPECT_GT(count_colour(234, select_text_y(3) - 11, 545, select_text_y(3), 10), 50); // " 13) (damaged record)"
    for (int16_t i = 4; i <= 10; ++i)
        EXPECT_EQ(count_colour(234, select_text_y(i) - 11, 545, select_text_y(i), 10), 0) << "line " << i;
    ResetPoint p;
    EXPECT_EQ(read_slot(13, p), SlotState::Damaged);
    EXPECT_EQ(read_slot(12, p), SlotState::Empty);
    EXPECT_EQ(read_slot(14, p), SlotState::Empty);
}

} // namespace
