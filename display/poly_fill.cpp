// The polygon list filler: edge table, solid fill with runs of whole rows
// stored as one block, pattern fill, outlines and line entries.
#include "display/poly_fill.h"

#include <algorithm>
#include <array>
#include <string>

#include "display/line_draw.h"
#include "display/screen.h"
#include "display/view_card.h"
#include "platform/basic.h"
#include "platform/checked.h"
#include "platform/program.h"
#include "platform/vga.h"

using namespace view_card;

namespace {

constexpr int LAST_X = 639;
constexpr int LAST_Y = 239;

// The crossings of one row by the edges of the current polygon: the first two
// as they came (only a row of exactly two is filled), and how many there
// were. Counts are 0 between polygons.
struct EdgeRow {
    int16_t count = 0;
    int32_t x[2] = {0, 0};
};
checked::Array<EdgeRow, 0, LAST_Y, "EDGE_TABLE"> edge_table;
int first_row = 0, last_row = 0;

// Patterns 1..4, one byte a row, bit 7 the leftmost pixel of each byte.
constexpr std::array<std::array<uint8_t, 4>, 4> PATTERNS = {{
    {0x66, 0x99, 0x99, 0x66},
    {0xAA, 0x55, 0xAA, 0x55},
    {0x88, 0x00, 0x22, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF},
}};

// The edge table of the polygon whose n points (the last a copy of the first)
// start at slot first of verts.
void COMP_SEGMENTS(const PolyVerts& verts, int first, int n)
{
    int lo = LAST_Y, hi = 0;
    EdgeRow* const rows = edge_table.span().data();
    for (int i = 0; i + 1 < n; ++i) {
        const ScreenPoint a = verts(first + i);
        const ScreenPoint b = verts(first + i + 1);
        if (a.y == b.y) continue;
        const ScreenPoint& top = a.y < b.y ? a : b;
        const ScreenPoint& bottom = a.y < b.y ? b : a;
        const int yt = top.y, yb = bottom.y;
        // yt < yb, so the edge's rows run from yt to yb - 1.
        lo = std::min(lo, yt);
        hi = std::max(hi, yb - 1);
        // 20.12 fixed point; the lower end's row is not crossed.
        const int32_t slope = (int32_t(bottom.x - top.x) * 4096) / (yb - yt);
        const int r0 = std::max(yt, 0), r1 = std::min(yb - 1, LAST_Y);
        if (r0 > r1) continue;
        // X at row r is top.x * 4096 + slope * (r - yt), stepped row by row.
        int64_t X = int64_t(top.x) * 4096 + int64_t(slope) * (r0 - yt) + 2048;
        for (EdgeRow *row = rows + r0, *end = rows + r1 + 1; row != end; ++row, X += slope) {
            const int16_t c = row->count;
            if (c < 2) row->x[c] = static_cast<int32_t>(basic::sar<int64_t>(X, 12));
            row->count = static_cast<int16_t>(c + 1);
        }
    }
    first_row = std::max(lo, 0);
    last_row = std::min(hi, LAST_Y);
}

// Rows a..b whole, 32 pixels of every plane per store.
void fill_rows(int a, int b)
{
    gc(GC_BIT_MASK, 0xFF);
    const uint16_t from = page_offset(a, 0);
    vga::mem_fill32(from, 0xFFFFFFFF, (b - a + 1) * 20);
}

// The crossings of a two-crossing row clipped to the window; false when
// nothing is left.
bool row_span(const EdgeRow& row, int& xa, int& xb)
{
    const int32_t l = std::min(row.x[0], row.x[1]), r = std::max(row.x[0], row.x[1]);
    xa = std::max<int32_t>(l, 0);
    xb = std::min<int32_t>(r, LAST_X);
    return xa <= xb;
}

// Pixels xa..xb of row r (both in the window) in one card call, each byte's
// mask ANDed with pattern. A solid span (pattern FFh) reads the latches at its
// end bytes only and fills its inner bytes whole; a patterned one reads them
// at every byte.
[[gnu::always_inline]] inline void fill_span(int r, int xa, int xb, uint8_t pattern, bool solid)
{
    const int ca = xa >> 3, cb = xb >> 3;
    const auto lm = static_cast<uint8_t>(0xFF >> (xa & 7));
    const auto rm = static_cast<uint8_t>(0xFF << (7 - (xb & 7)));
    if (solid) {
        vga::mem_fill_span(page_offset(r, ca), cb - ca + 1, lm, rm, 0xFF);
        return;
    }
    vga::mem_write_masked_span(page_offset(r, ca), cb - ca + 1, static_cast<uint8_t>(lm & pattern), pattern,
                               static_cast<uint8_t>(rm & pattern), 0xFF);
}

void FILL_SEGMENTS()
{
    bool block_open = false;
    int block_first = 0;
    const int last = last_row;
    EdgeRow* const rows = edge_table.span().data();
    for (int r = first_row; r <= last; ++r) {
        EdgeRow& row = rows[r];
        if (row.count == 2) {
            int xa = 0, xb = 0;
            const bool some = row_span(row, xa, xb);
            if (some && xa == 0 && xb == LAST_X) {
                if (!block_open) {
                    block_open = true;
                    block_first = r;
                }
            } else {
                if (block_open) {
                    fill_rows(block_first, r - 1);
                    block_open = false;
                }
                if (some) fill_span(r, xa, xb, 0xFF, true);
            }
        }
        row.count = 0;
    }
    if (block_open) fill_rows(block_first, last);
}

void FILL_SEGMENTS2(int pattern_number)
{
    const auto& pattern = PATTERNS[static_cast<size_t>(pattern_number - 1)];
    int position = -1;
    const int last = last_row;
    EdgeRow* const rows = edge_table.span().data();
    for (int r = first_row; r <= last; ++r) {
        EdgeRow& row = rows[r];
        if (row.count == 2) {
            position = (position + 1) & 3;
            int xa = 0, xb = 0;
            if (row_span(row, xa, xb)) fill_span(r, xa, xb, pattern[static_cast<size_t>(position)], false);
        }
        row.count = 0;
    }
}

void line(const ScreenPoint& a, const ScreenPoint& b)
{
    DLINE10(a.x, a.y, b.x, b.y);
}

} // namespace

void MULTPOLY(const PolyVerts& POLY_VERTS, const PolySizes& POLY_SIZES, int16_t POLY_COUNT,
              const PolyColors& POLY_COLORS, const DrawOrder& DRAW_ORDER, const DrawFirst& DRAW_FIRST,
              const PolyTypes& POLY_TYPES)
{
    gc(GC_BIT_MASK, 0xFF);
    gc(GC_MODE, 0);
    gc(GC_ENABLE_SET_RESET, 0x0F);
    gc(GC_ROTATE_FUNCTION, 0);

    for (int k = 0; k < POLY_COUNT; ++k) {
        const int entry = DRAW_ORDER(k) + 1;
        const int16_t colour = POLY_COLORS(entry);
        const int16_t type = POLY_TYPES(entry);
        const int n = POLY_SIZES(entry);
        const int P = DRAW_FIRST(k);
        gc(GC_SET_RESET, static_cast<uint8_t>(colour & 0xFF));
        if (type == POLY_SEGMENTS) {
            for (int j = 0; j < n; ++j) line(POLY_VERTS(P + 2 * j), POLY_VERTS(P + 2 * j + 1));
            continue;
        }
        if (type < POLY_SOLID || type > POLY_SOLID + 4)
            program::runtime_error("MULTPOLY: type word " + std::to_string(type) + " of polygon list entry " +
                                   std::to_string(entry) + " is not 0 or 100 to 104");
        COMP_SEGMENTS(POLY_VERTS, P, n);
        if (type == POLY_SOLID)
            FILL_SEGMENTS();
        else
            FILL_SEGMENTS2(type - POLY_SOLID);
        const int outline = (colour >> 8) & 0xFF;
        if (outline != 0) {
            gc(GC_SET_RESET, static_cast<uint8_t>(outline - 16));
            for (int i = 0; i + 1 < n; ++i) line(POLY_VERTS(P + i), POLY_VERTS(P + i + 1));
        }
    }

    gc(GC_SET_RESET, 0);
    gc(GC_ENABLE_SET_RESET, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_BIT_MASK, 0xFF);
}
