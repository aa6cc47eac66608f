// The arithmetic of the RESET POINT SELECT page: where a slot lies on the
// two pages of ten lines, how the arrow keys move the highlight, which line
// or box a click picks, the text of a slot's line, and whether a key ends
// the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_state.h"


// Page geometry, pixels; a text's y is the bottom row of its glyphs.
constexpr int16_t SELECT_TITLE_Y = 158;
constexpr int16_t SELECT_LIST_Y0 = SELECT_TITLE_Y + 3;
constexpr int16_t SELECT_LINE_STEP = 15;
constexpr int16_t SELECT_TEXT_X = 234;
constexpr int16_t SELECT_BAR_X = SELECT_TEXT_X - 3;
constexpr int16_t SELECT_LIST_RIGHT = SELECT_BAR_X + 37 * 8; // 37 character widths; inclusive
constexpr int16_t SELECT_PROMPT_Y = 354;
constexpr int16_t SELECT_ACTIONS_Y = SELECT_PROMPT_Y + 2 * SELECT_LINE_STEP;
// Left edges of the EDIT, DELETE and EXIT boxes; each is 64 pixels wide.
constexpr int16_t SELECT_BOX_X[3] = {242, 330, 418};
constexpr int16_t SELECT_BOX_WIDTH = 64;

// The page and line (1 to 10) of a slot; line 0 (no highlight, page 1) for a
// slot of 0 or below.
struct SlotPlace {
    int16_t page = 1;
    int16_t line = 0;
};
SlotPlace slot_place(int16_t slot);
// The slot of a highlighted line, 0 when none is highlighted.
int16_t slot_of(SlotPlace place);

// Down and Up: one line on, wrapping to the next or the previous page.
// From no highlight Down gives line 1 of the page and Up line 10 of the
// page before.
SlotPlace line_down(SlotPlace place);
SlotPlace line_up(SlotPlace place);

// Text line and bar top of list line i (1 to 10).
constexpr int16_t select_text_y(int16_t i) { return int16_t(SELECT_LIST_Y0 + SELECT_LINE_STEP * (i + 1)); }
constexpr int16_t select_bar_y(int16_t i) { return int16_t(SELECT_LIST_Y0 + SELECT_LINE_STEP * i); }

// The list line (1 to 10) a click at (x, y) picks, 0 for none.
int16_t picked_line(int16_t x, int16_t y);
// "E", "D" or "X" for a click inside the EDIT, DELETE or EXIT box, "" else.
std::string picked_action(int16_t x, int16_t y);

// The slot's number (one blank before 1 to 9), ") " and the whole title.
std::string slot_line_text(int16_t slot, const std::string& title);

// A page ends on a key only when the whole key string is found in its keys:
// an extended key (NUL and a scan code) never matches by its second
// character, and no key ("") never matches.
bool key_ends_page(std::string_view key, std::string_view keys);
