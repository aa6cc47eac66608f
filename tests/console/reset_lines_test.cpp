#include <gtest/gtest.h>

#include <string>

#include "console/reset_lines.h"

namespace {

std::string ext(int code) { return std::string(1, '\0') + char(code); }

TEST(ResetLines, SlotPlaceAndBack)
{
    struct Case {
        int16_t slot, page, line;
    } cases[] = {{0, 1, 0}, {-3, 1, 0}, {1, 1, 1}, {9, 1, 9}, {10, 1, 10}, {11, 2, 1}, {20, 2, 10}};
    for (const Case& c : cases) {
        const SlotPlace p = slot_place(c.slot);
        EXPECT_EQ(p.page, c.page) << c.slot;
        EXPECT_EQ(p.line, c.line) << c.slot;
        EXPECT_EQ(slot_of(p), c.slot > 0 ? c.slot : 0) << c.slot;
    }
}

TEST(ResetLines, ArrowsWrapAcrossPages)
{
    struct Case {
        SlotPlace from;
        bool down;
        int16_t page, line;
    } cases[] = {
        {{2, 10}, true, 1, 1},  // last line of the last page to the first
        {{1, 1}, false, 2, 10}, // and back
        {{1, 10}, true, 2, 1},  {{2, 1}, false, 1, 10}, {{1, 4}, true, 1, 5},
        {{1, 4}, false, 1, 3},  {{2, 0}, true, 2, 1},   // no highlight: line 1 of the page
        {{1, 0}, false, 2, 10},                          // line 10 of the page before
        {{2, 0}, false, 1, 10},
    };
    for (const Case& c : cases) {
        const SlotPlace p = c.down ? line_down(c.from) : line_up(c.from);
        EXPECT_EQ(p.page, c.page) << c.from.page << "/" << c.from.line << (c.down ? " down" : " up");
        EXPECT_EQ(p.line, c.line) << c.from.page << "/" << c.from.line << (c.down ? " down" : " up");
    }
}

TEST(ResetLines, ClicksPickLinesAndBoxes)
{
    struct Case {
        int16_t x, y, line;
        std::string action;
    } cases[] = {
        {231, 177, 1, ""},  {527, 177, 1, ""},  {230, 177, 0, ""}, {528, 177, 0, ""},
        {300, 176, 0, ""},  {300, 191, 1, ""},  {300, 192, 2, ""}, {300, 326, 10, ""},
        {300, 327, 0, ""},  {242, 369, 0, "E"}, {306, 384, 0, "E"}, {307, 380, 0, ""},
        {330, 375, 0, "D"}, {394, 375, 0, "D"}, {418, 375, 0, "X"}, {482, 375, 0, "X"},
        {483, 375, 0, ""},  {250, 368, 0, ""},  {250, 385, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picked_line(c.x, c.y), c.line) << c.x << "," << c.y;
        EXPECT_EQ(picked_action(c.x, c.y), c.action) << c.x << "," << c.y;
    }
}

TEST(ResetLines, SlotLinesLineUp)
{
    const std::string title = "KSC33 OVERHEAD NEP                 ";
    EXPECT_EQ(slot_line_text(7, title), " 7) " + title);
    EXPECT_EQ(slot_line_text(12, title), "12) " + title);
    EXPECT_EQ(slot_line_text(7, title).size(), slot_line_text(12, title).size());
}

TEST(ResetLines, OnlyWholeKeysEndThePage)
{
    const std::string keys = "RJWPGHSQEXD";
    for (const char* k : {"R", "J", "G", "Q", "E", "X", "D"}) EXPECT_TRUE(key_ends_page(k, keys)) << k;
    EXPECT_FALSE(key_ends_page("", keys));
    EXPECT_FALSE(key_ends_page("A", keys));
    // Up (H), Down (P), Home (G), Del (S), F10 (D), PgDn (Q).
    for (int code : {72, 80, 71, 83, 68, 81}) EXPECT_FALSE(key_ends_page(ext(code), keys)) << code;
}

} // namespace
