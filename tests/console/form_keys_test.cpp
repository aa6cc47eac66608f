/*
 * Feeds keys straight into the form's key handling, with no host, screen or clock. form_key()
 * edits the text, caret column and insert flag of a FormField in place and returns an action for
 * what it cannot do itself, such as leaving the item or recalling an earlier entry.
 * form_next_item() then turns a returned step into an item number, and FormHistory supplies
 * recalled texts; both are tested separately here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/form_keys.h"

namespace {

// An extended key is a string of two characters, NUL and a code. The NUL is built with a count
// because a plain "\0" literal would convert to an empty string.
std::string ext(int code) { return std::string(1, '\0') + char(code); }

const std::string UP = ext(72), DOWN = ext(80), PGUP = ext(73), PGDN = ext(81), LEFT = ext(75),
                  RIGHT = ext(77), HOME = ext(71), END = ext(79), DEL = ext(83), INS = ext(82),
                  F1 = ext(59), F2 = ext(60), F5 = ext(63), CTRL_END = ext(117), SHIFT_TAB = ext(15);

// A value at x = 434 with the reset editor's right limit 534: 12 columns
// before the limit, 25 before the screen's edge.
constexpr int16_t X = 434;
// Characters are 8 pixels wide and a part of one does not count: (534 - 434) / 8 = 12.5 gives 12
// columns, and (640 - 434) / 8 = 25.75 gives 25.
constexpr int16_t RIGHT_LIMIT = 534;

// Columns count from 1, and length + 1 is a valid caret place, just past the end. want_last is the
// action of the last key alone; rows that leave it out expect None.
struct Case {
    const char* name;
    std::string text;
    int16_t column;
    bool insert;
    std::vector<std::string> keys;
    std::string want_text;
    int16_t want_column;
    bool want_insert;
    FormAction want_last = FormAction::None;
};

TEST(FormKeys, EditingKeys)
{
    // Two limits differ by one column. Left and Right can reach length + 1, but Tab stops at the
    // length: from column 5 of "ABCDEFG" it goes to 7, not 8. Typing in the twelfth column leaves
    // the caret there, so X and then Y both land on the same character and Y remains.
    const Case cases[] = {
        {"type over", "12345", 1, false, {"9", "8"}, "98345", 3, false},
        {"append past the end", "12", 3, false, {"7"}, "127", 4, false},
        {"empty text takes the character", "", 1, false, {"A"}, "A", 2, false},
        {"caret stops at the last column before the limit", "", 1, false,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"}, "123456789012", 12, false},
        {"the last column is typed over again", "123456789012", 12, false, {"X", "Y"}, "12345678901Y", 12,
         false},
        {"insert in the middle shifts the rest", "ABCD", 2, false, {INS, "x", "y"}, "AxyBCD", 4, true},
        {"Ins at the end does nothing", "ABC", 4, false, {INS, "Z"}, "ABCZ", 5, false},
        {"Ins twice is overwrite again", "ABC", 1, false, {INS, INS, "Z"}, "ZBC", 2, false},
        {"Backspace deletes before the caret", "ABCD", 3, false, {"\b"}, "ACD", 2, false},
        {"Backspace at column 1 does nothing", "ABCD", 1, false, {"\b"}, "ABCD", 1, false},
        {"Del deletes at the caret", "ABCD", 2, false, {DEL}, "ACD", 2, false},
        {"Del past the end does nothing", "ABCD", 5, false, {DEL}, "ABCD", 5, false},
        {"Del ends insert mode", "ABCD", 1, false, {INS, DEL}, "BCD", 1, false},
        {"Left at column 1 goes past the end", "ABCD", 1, false, {LEFT}, "ABCD", 5, false},
        {"Right past the end goes to column 1", "ABCD", 5, false, {RIGHT}, "ABCD", 1, false},
        {"Right ends insert mode", "ABCD", 2, false, {INS, RIGHT}, "ABCD", 3, false},
        {"Home", "ABCD", 4, false, {HOME}, "ABCD", 1, false},
        {"keypad Home", "ABCD", 4, false, {ext(52)}, "ABCD", 1, false},
        {"Tab moves five, at most to the length", "ABCDEFGHIJ", 1, false, {"\t"}, "ABCDEFGHIJ", 6, false},
        {"Tab near the end stops at the length", "ABCDEFG", 5, false, {"\t"}, "ABCDEFG", 7, false},
        {"Tab on an empty text stays at 1", "", 1, false, {"\t"}, "", 1, false},
        {"Shift+Tab", "ABCDEFGHIJ", 8, false, {SHIFT_TAB}, "ABCDEFGHIJ", 3, false},
        {"Shift+Tab at least 1", "ABCDEFGHIJ", 3, false, {SHIFT_TAB}, "ABCDEFGHIJ", 1, false},
        {"Ctrl+End cuts from the caret", "ABCDEF", 3, false, {CTRL_END}, "AB", 3, false},
        {"F2 clears", "ABCDEF", 3, true, {F2}, "", 1, false},
        {"F5 does nothing", "ABC", 2, false, {F5}, "ABC", 2, false},
        {"F1 with no history does nothing", "ABC", 2, false, {F1}, "ABC", 2, false},
        {"unknown extended key beeps", "ABC", 2, false, {ext(68)}, "ABC", 2, false, FormAction::Beep},
        {"a code without a glyph beeps", "ABC", 2, false, {std::string(1, char(200))}, "ABC", 2, false,
         FormAction::Beep},
        {"Enter accepts", "ABC", 2, false, {"\r"}, "ABC", 2, false, FormAction::Accept},
        {"End accepts the form", "ABC", 2, false, {END}, "ABC", 2, false, FormAction::AcceptAll},
        {"Esc aborts", "ABC", 2, false, {"\x1b"}, "ABC", 2, false, FormAction::Abort},
    };
    for (const Case& c : cases) {
        FormField f{c.text, c.column, c.insert};
        FormKeyResult r;
        // The false says that there is no history, which is why F1 does nothing in this table.
        for (const std::string& k : c.keys) r = form_key(f, k, X, RIGHT_LIMIT, false);
        EXPECT_EQ(f.text, c.want_text) << c.name;
        EXPECT_EQ(f.column, c.want_column) << c.name;
        EXPECT_EQ(f.insert, c.want_insert) << c.name;
        EXPECT_EQ(r.action, c.want_last) << c.name;
    }
}

TEST(FormKeys, InsertModeStopsAtTheScreenEdgeNotTheRightLimit)
{
    // 25 columns fit before x = 640; the right limit would allow 12.
    FormField f{std::string(23, 'a') + "b", 23, false};
    // The text has 24 characters and the caret is on its last a, already beyond the 12 columns
    // that limit overwriting. Everything below depends on insert mode being on, hence the ASSERTs.
    ASSERT_EQ(form_key(f, INS, X, RIGHT_LIMIT, false).action, FormAction::None);
    ASSERT_TRUE(f.insert);
    form_key(f, "X", X, RIGHT_LIMIT, false);
    EXPECT_EQ(f.text, std::string(22, 'a') + "Xab");
    EXPECT_EQ(f.column, 24);
    EXPECT_TRUE(f.insert);
    form_key(f, "Y", X, RIGHT_LIMIT, false);
    EXPECT_EQ(f.text, std::string(22, 'a') + "XYa"); // cut to 25 characters
    EXPECT_EQ(f.column, 25);
    // Z pushes the remaining a out of the 25 columns, and the caret would move on to column 26.
    form_key(f, "Z", X, RIGHT_LIMIT, false);
    EXPECT_EQ(f.text, std::string(22, 'a') + "XYZ");
    EXPECT_EQ(f.column, 25); // past the edge: back to the last column, insert off
    EXPECT_FALSE(f.insert);
}

TEST(FormKeys, MovesBetweenItems)
{
    struct Move {
        std::string key;
        int16_t step;
    } moves[] = {{DOWN, 1}, {PGDN, 5}, {UP, -1}, {PGUP, -5}};
    for (const Move& m : moves) {
        FormField f{"12", 1, false};
        const FormKeyResult r = form_key(f, m.key, X, RIGHT_LIMIT, false);
        EXPECT_EQ(r.action, FormAction::Move);
        EXPECT_EQ(r.step, m.step);
    }
    // The wanted items fit one wrap by the number of items, then a stop at the nearer end. 3 - 5 +
    // 12 gives 10. With three items, 2 + 5 - 3 = 4 is still outside and becomes 3, and 2 - 5 + 3 =
    // 0 becomes 1; a full modulo would give 1 and 3 instead.
    struct Item {
        int16_t item, step, first, last, want;
    } items[] = {
        {12, 1, 1, 12, 1},  {1, -1, 1, 12, 12}, {3, -5, 1, 12, 10}, {10, 5, 1, 12, 3},
        {4, 1, 4, 4, 4},    {4, -1, 4, 4, 4},   {4, 5, 4, 4, 4},    {4, -5, 4, 4, 4},
        {5, 1, 1, 12, 6},   {2, 5, 1, 3, 3},    {2, -5, 1, 3, 1},
    };
    for (const Item& i : items)
        EXPECT_EQ(form_next_item(i.item, i.step, i.first, i.last), i.want)
            << i.item << " " << i.step << " " << i.first << "-" << i.last;
}

TEST(FormKeys, ExtendedKeysAreNeverTakenForTheirSecondCharacter)
{
    // Up is NUL "H", Down NUL "P", Home NUL "G", Del NUL "S".
    FormField f{"AB", 3, false};
    // Up leaves the text alone, Home takes the caret to column 1 and Del removes the A there. A
    // key read as its letter would leave an H, G or S in the text.
    form_key(f, UP, X, RIGHT_LIMIT, false);
    form_key(f, HOME, X, RIGHT_LIMIT, false);
    form_key(f, DEL, X, RIGHT_LIMIT, false);
    EXPECT_EQ(f.text, "B");
}

TEST(FormHistoryRecall, StepsThroughTheEntriesMostRecentFirst)
{
    FormHistory h;
    EXPECT_EQ(h.recall(), "");
    h.push("earlier");
    h.push("later");
    // Each recall moves on to the next older entry, and after the oldest one the newest comes
    // round again.
    EXPECT_EQ(h.recall(), "later");
    EXPECT_EQ(h.recall(), "earlier");
    EXPECT_EQ(h.recall(), "later");
    FormField f{"x", 1, false};
    // form_key() is told only that a history exists, so it can ask for a recall but the caller has
    // to fetch the text.
    EXPECT_EQ(form_key(f, F1, X, RIGHT_LIMIT, true).action, FormAction::Recall);
}

TEST(FormHistoryRecall, KeepsTheLastTen)
{
    FormHistory h;
    for (int i = 1; i <= 12; ++i) h.push(std::to_string(i));
    EXPECT_EQ(h.count(), 10);
    std::vector<std::string> seen;
    // The eleventh recall must be "12" again, which shows that 1 and 2 are gone from the rotation
    // and not merely uncounted.
    for (int i = 0; i < 11; ++i) seen.push_back(h.recall());
    const std::vector<std::string> want = {"12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "12"};
    EXPECT_EQ(seen, want);
}

} // namespace
