// CLS, VIEW PRINT, LOCATE and PRINT on the text grid of either mode.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx.h"
#include "platform/gfx_internal.h"

namespace gfx {

namespace {

constexpr int CELL_H = 16; // graphics-mode cell height in lines; cells are 8 pixels wide

uint16_t text_attribute(const detail::State& s)
{
    return static_cast<uint16_t>(((s.fg & 16) ? 0x80 : 0) | (s.bg << 4) | (s.fg & 15));
}

void sync_cursor(const detail::State& s)
{
    if (s.graphics) return;
    vga::Card& c = vga::card();
    c.cursor_row = s.row - 1;
    c.cursor_col = std::min(s.col, TEXT_COLUMNS) - 1;
}

// Rows top to bottom (1-based) to the background.
void clear_rows(const detail::State& s, int top, int bottom)
{
    if (s.graphics) {
        detail::fill_rect(0, CELL_H * (top - 1), WIDTH - 1, CELL_H * bottom - 1, 0);
        return;
    }
    const uint16_t blank = static_cast<uint16_t>(' ' | (text_attribute(s) << 8));
    auto& cells = vga::card().text;
    for (int i = TEXT_COLUMNS * (top - 1); i < TEXT_COLUMNS * bottom; ++i) cells[static_cast<size_t>(i)] = blank;
}

// The text window up by one row; its bottom row cleared.
void scroll(const detail::State& s)
{
    const int top = s.view_top, bottom = s.view_bottom;
    if (bottom > top) {
        if (s.graphics) {
            const size_t dst = static_cast<size_t>(CELL_H * (top - 1)) * 80;
            const size_t len = static_cast<size_t>(CELL_H * (bottom - top)) * 80;
            // All four planes at once: lane words move whole.
            uint32_t* const lanes = vga::card().plane.lanes.data();
            std::memmove(lanes + dst, lanes + dst + CELL_H * 80, sizeof(uint32_t) * len);
        } else {
            auto& cells = vga::card().text;
            std::memmove(cells.data() + TEXT_COLUMNS * (top - 1), cells.data() + TEXT_COLUMNS * top,
                         sizeof(uint16_t) * static_cast<size_t>(TEXT_COLUMNS * (bottom - top)));
        }
    }
    clear_rows(s, bottom, bottom);
}

void new_line(detail::State& s)
{
    s.col = 1;
    if (s.row < s.view_bottom)
        ++s.row;
    else
        scroll(s);
}

void put_char(detail::State& s, uint8_t ch)
{
    if (s.col > TEXT_COLUMNS) new_line(s);
    if (s.graphics) {
        // Opaque: glyph pixels in the foreground, the rest of the cell colour 0.
        vga::Card& c = vga::card();
        const uint8_t* glyph = s.font.data() + 16 * ch;
        for (int r = 0; r < CELL_H; ++r) {
            const size_t off = static_cast<size_t>(CELL_H * (s.row - 1) + r) * 80 + static_cast<size_t>(s.col - 1);
            for (int p = 0; p < 4; ++p) c.plane[p][off] = (s.fg & (1 << p)) ? glyph[r] : 0;
        }
    } else {
        vga::card().text[static_cast<size_t>(TEXT_COLUMNS * (s.row - 1) + s.col - 1)] =
            static_cast<uint16_t>(ch | (text_attribute(s) << 8));
    }
    ++s.col;
}

// To the next column after a multiple of every; past the last column the
// line ends.
void to_next_stop(detail::State& s, int every)
{
    const int next = ((std::min(s.col, TEXT_COLUMNS + 1) - 1) / every + 1) * every + 1;
    if (next > TEXT_COLUMNS)
        new_line(s);
    else
        s.col = next;
}

void check_rows(const char* statement, int top, int bottom, int lo, int hi, const char* what)
{
    if (top < lo || bottom > hi || top > bottom)
        detail::fail(statement, std::string(what) + " " + std::to_string(top) +
                                    (top == bottom ? "" : " to " + std::to_string(bottom)) + " is outside " +
                                    std::to_string(lo) + " to " + std::to_string(hi));
}

} // namespace

int text_rows()
{
    return detail::state().graphics ? HEIGHT / CELL_H : 25;
}

void cls(ClsArea area)
{
    detail::State& s = detail::state();
    if (area == ClsArea::Screen) {
        if (s.graphics)
            detail::fill_rect(0, 0, WIDTH - 1, HEIGHT - 1, 0);
        else
            clear_rows(s, 1, text_rows());
    } else {
        clear_rows(s, s.view_top, s.view_bottom);
    }
    s.row = s.view_top;
    s.col = 1;
    if (s.graphics) {
        s.last_x = WIDTH / 2;
        s.last_y = HEIGHT / 2;
    }
    sync_cursor(s);
}

void view_print(int top, int bottom)
{
    detail::State& s = detail::state();
    check_rows("VIEW PRINT", top, bottom, 1, text_rows(), "rows");
    s.view_top = top;
    s.view_bottom = bottom;
    s.row = top;
    s.col = 1;
    sync_cursor(s);
}

void view_print()
{
    view_print(1, text_rows());
}

void locate(int row, int column)
{
    detail::State& s = detail::state();
    check_rows("LOCATE", row, row, s.view_top, s.view_bottom, "row");
    check_rows("LOCATE", column, column, 1, TEXT_COLUMNS, "column");
    s.row = row;
    s.col = column;
    sync_cursor(s);
}

int cursor_row()
{
    return detail::state().row;
}

int cursor_column()
{
    return std::min(detail::state().col, TEXT_COLUMNS);
}

void print(std::string_view text, PrintEnd end)
{
    detail::State& s = detail::state();
    for (const char c : text) {
        switch (static_cast<uint8_t>(c)) {
        case 7: break; // BEL: the speaker is not this statement's
        case 9: to_next_stop(s, 8); break;
        case 10:
        case 13: new_line(s); break;
        default: put_char(s, static_cast<uint8_t>(c)); break;
        }
    }
    switch (end) {
    case PrintEnd::Newline: new_line(s); break;
    case PrintEnd::Semicolon: break;
    case PrintEnd::Comma: to_next_stop(s, 14); break;
    }
    sync_cursor(s);
}

} // namespace gfx
