/*
 * Feeds the help window files of known bytes and checks it in two ways: by the 1-based file
 * positions that the help code reports, and by counting pixels of colour 10 where text or the
 * prompt belongs. The fixture opens a page screen first. Then show() writes the text and opens it
 * as the HELP button would, at position 1, and HELP_SCREEN takes the paging keys from there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "console/help_pages.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class HelpPages : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
    }
    // Shows text as a help file from its first page.
    void show(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the help code reads it. Binary mode keeps each line end at two bytes, which the
        // expected positions rely on.
        std::ofstream(file("VEXODATA/test.hlp"), std::ios::binary) << text;
        close_help();
        HELP_FILE = DATA_PATH + "test.hlp";
        BUTTON_INDEX = button_of('H');
        BUTTON_TABLE(BUTTON_INDEX).STATE = 1;
        HELP_FOR_BUTTON();
    }
    // Rows count from 1, cells from 0. Row 1 covers y 146 to 157 and row 16 covers 341 to 352;
    // cells are 8 pixels wide.
    static bool row_has_ink(int row, int first_cell, int cells)
    {
        const int y = 144 + 13 * row;
        return count_colour(234 + 8 * first_cell, y - 11, 234 + 8 * (first_cell + cells) - 1, y, 10) > 0;
    }
    static bool more_prompt() { return count_colour(320, 359, 447, 370, 10) > 0; }
};

std::string lines(int n, const std::string& prefix = "line ")
{
    std::string text;
    for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(HelpPages, ShortLinesShowOneFileLinePerRow)
{
    const std::string text = lines(20);
    show(text);
    EXPECT_EQ(help_position(), 1);
    EXPECT_EQ(help_second_line(), 9); // "line 1" and its line end
    EXPECT_EQ(help_after_page(), int32_t(text.find("line 17") + 1));
    EXPECT_TRUE(more_prompt());
    EXPECT_TRUE(row_has_ink(16, 0, 7));
}

struct PagingCase {
    std::vector<int> keys; // after Home
    int32_t position;
};

TEST_F(HelpPages, PagingKeysMoveThroughTheFile)
{
    const std::string text = lines(40); // 8 bytes a line for 1..9, 9 after
    const int32_t length = int32_t(text.size());
    const PagingCase cases[] = {
        {{KEY_UP}, 1},                                   // Up on the first page stays at 1
        {{KEY_PGUP}, 1},
        {{KEY_DOWN}, 9},                                 // the second row
        {{KEY_DOWN, KEY_DOWN}, 17},
        {{KEY_DOWN, KEY_DOWN, KEY_UP}, 17 - 39 < 1 ? 1 : 17 - 39},
        {{KEY_PGDN}, int32_t(text.find("line 17") + 1)},
        {{KEY_PGDN, KEY_PGDN, KEY_UP}, int32_t(text.find("line 33") + 1) - 39}, // 39 bytes, not a line start
        {{KEY_PGDN, KEY_PGDN, KEY_PGDN}, length - 39},   // beyond the end: the last 39 bytes
        {{KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN}, length - 39},
        {{KEY_PGDN, KEY_HOME}, 1},
        {{KEY_PGDN, KEY_LEFT}, int32_t(text.find("line 17") + 1)}, // any other key draws the page again
    };
    for (const PagingCase& c : cases) {
        show(text);
        for (int k : c.keys) HELP_SCREEN(k);
        EXPECT_EQ(help_position(), c.position) << c.keys.size() << " keys, first " << c.keys[0];
    }
}

TEST_F(HelpPages, TheLastPageHasNoMorePrompt)
{
    show(lines(20));
    HELP_SCREEN(KEY_PGDN);
    EXPECT_FALSE(more_prompt());
    EXPECT_GT(count_colour(234, 354, 535, 354, 10), 300); // the rule
}

TEST_F(HelpPages, ALongWordIsCutAt39CharactersAndContinuesOnTheNextRow)
{
    show(std::string(60, 'W') + "\r\nnext\r\n");
    EXPECT_EQ(help_second_line(), 40);
    EXPECT_TRUE(row_has_ink(1, 38, 1));
    EXPECT_FALSE(row_has_ink(1, 39, 2));
    EXPECT_TRUE(row_has_ink(2, 0, 21));  // the 40th to the 60th
    EXPECT_FALSE(row_has_ink(2, 21, 5));
    EXPECT_TRUE(row_has_ink(3, 0, 4));   // "next"
}

TEST_F(HelpPages, ALongLineIsCutAfterItsLastBlank)
{
    const std::string first = "aaaa bbbb cccc dddd eeee ffff gggg hhhh"; // 39 characters
    // The last blank is at index 34, so row 1 takes 35 bytes and row 2 starts at position 36, with
    // "hhhh" moved down whole.
    show(first + "X iiii\r\n");
    // The 40th character is no blank: the row ends after "gggg ".
    EXPECT_EQ(help_second_line(), int32_t(first.rfind(' ') + 2));
    EXPECT_FALSE(row_has_ink(1, 35, 4));
    EXPECT_TRUE(row_has_ink(2, 0, 4));
}

TEST_F(HelpPages, ATabIndentsByThreeBlanksAndCountsAsOneByte)
{
    show("\tabc\r\nnext\r\n");
    EXPECT_FALSE(row_has_ink(1, 0, 3));
    EXPECT_TRUE(row_has_ink(1, 3, 3));
    // Tab, three letters and the line end are 6 bytes.
    EXPECT_EQ(help_second_line(), 7);
}

TEST_F(HelpPages, AnEmptyFileShowsOneBlankRowAndTheClosingLines)
{
    show("");
    EXPECT_EQ(help_after_page(), 40);
    EXPECT_FALSE(more_prompt());
    // These bounds are the top of row 1 and the bottom of row 16, so the whole text area must be
    // blank.
    EXPECT_EQ(count_colour(234, 146, 551, 352, 10), 0);
    EXPECT_GT(count_colour(234, 354, 535, 354, 10), 300);
    EXPECT_GT(count_colour(248, 373, 520, 384, 10), 100);
}

TEST_F(HelpPages, BytesWithoutAGlyphDrawNothing)
{
    // The three middle bytes still take a cell each, so z lands in cell 5, not 2.
    show(std::string("ab\x7f\xc3\xa9z") + "\r\n");
    EXPECT_TRUE(row_has_ink(1, 0, 2));
    EXPECT_FALSE(row_has_ink(1, 2, 3));
    EXPECT_TRUE(row_has_ink(1, 5, 1));
}

TEST_F(HelpPages, TheWindowHolds16RowsOf39Characters)
{
    EXPECT_EQ(HELP_LINES, 16);
    EXPECT_EQ(HELP_COLUMNS, 39);
}

} // namespace
