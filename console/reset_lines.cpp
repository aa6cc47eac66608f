#include "console/reset_lines.h"

#include "platform/basic.h"

SlotPlace slot_place(int16_t slot)
{
    if (slot <= 0) return {1, 0};
    const int16_t page = int16_t(basic::idiv(slot - 1, SLOTS_PER_PAGE) + 1);
    return {page, int16_t(slot - (page - 1) * SLOTS_PER_PAGE)};
}

int16_t slot_of(SlotPlace place)
{
    if (place.line == 0) return 0;
    return int16_t((place.page - 1) * SLOTS_PER_PAGE + place.line);
}

SlotPlace line_down(SlotPlace p)
{
    p.line = int16_t(p.line + 1);
    if (p.line > SLOTS_PER_PAGE) {
        p.line = 1;
        p.page = int16_t(p.page + 1);
        if (p.page > SLOT_PAGES) p.page = 1;
    }
    return p;
}

SlotPlace line_up(SlotPlace p)
{
    p.line = int16_t(p.line - 1);
    if (p.line < 1) {
        p.line = SLOTS_PER_PAGE;
        p.page = int16_t(p.page - 1);
        if (p.page < 1) p.page = SLOT_PAGES;
    }
    return p;
}

int16_t picked_line(int16_t x, int16_t y)
{
    if (x < SELECT_BAR_X || x > SELECT_LIST_RIGHT) return 0;
    for (int16_t n = 1; n <= SLOTS_PER_PAGE; ++n)
        if (y >= select_bar_y(n) + 1 && y <= select_bar_y(n) + SELECT_LINE_STEP) return n;
    return 0;
}

std::string picked_action(int16_t x, int16_t y)
{
    static const char* const keys[3] = {"E", "D", "X"};
    if (y < SELECT_ACTIONS_Y - SELECT_LINE_STEP || y > SELECT_ACTIONS_Y) return "";
    for (int i = 0; i < 3; ++i)
        if (x >= SELECT_BOX_X[i] && x <= SELECT_BOX_X[i] + SELECT_BOX_WIDTH) return keys[i];
    return "";
}

std::string slot_line_text(int16_t slot, const std::string& title)
{
    std::string digits = std::to_string(slot);
    if (slot < 10) digits = " " + digits;
    return digits + ") " + title;
}

bool key_ends_page(std::string_view key, std::string_view keys)
{
    // find succeeds for an empty string, so the no-key case must be ruled out first.
    return !key.empty() && keys.find(key) != std::string_view::npos;
}
