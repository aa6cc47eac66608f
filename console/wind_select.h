// The WIND TABLE SELECT page: the titles of the first ten tables of
// WindTbls.dat in the message panel, a highlight bar moved by the arrow keys
// or the mouse (the highlighted line is the selection), and EDIT, DELETE and
// EXIT. WIND_ACTION carries out what the page ended with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int WIND_LINES = 10;

// " 3) title" for lines 1 to 9, "10) title" for line 10.
std::string wind_line_text(int line, const std::string& title);
// Base line of list line i, and the top of its highlight bar (at x = 231).
constexpr int wind_line_base_y(int i) { return 161 + 15 * (i + 1); }
constexpr int wind_bar_top_y(int i) { return 161 + 15 * i; }

// The arrow keys: dir +1 (down) or -1 (up) from line (0 = none), wrapping
// between 1 and 10; from no line, down gives 1 and up gives 10.
int wind_line_step(int line, int dir);

// What a click at (x, y) picks: a line (1 to 10), or one of the keys E, D, X
// of the three boxes, or nothing.
struct WindPick {
    int line = 0;
    char key = 0;
};
WindPick wind_pick(int x, int y);

// The titles of the tables the file holds whole, at most 10, and "" or a
// line that says the file ends inside a table.
struct WindPageList {
    std::vector<std::string> titles;
    std::string damage;
};
WindPageList wind_page_list(const std::string& data_path);

