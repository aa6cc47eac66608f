// Lines: vertical and horizontal runs, and Bresenham's walk for the others
// (flat lines write the pixels of one byte and row together).
//
// Lines that leave the window are walked only over their steps inside it:
// after i steps of the major axis the minor axis has moved
// floor((2 m i + M) / (2 M)) times, so the walk can start at any step with the
// decision value it would have had there.
#include "display/line_draw.h"

#include <algorithm>
#include <utility>

#include "display/screen.h"
#include "display/view_card.h"
#include "platform/vga.h"

using namespace view_card;

namespace {

constexpr int LAST_X = 639;
constexpr int LAST_Y = 239;

void vertical(int x, int ya, int yb)
{
    if (ya > yb) std::swap(ya, yb);
    if (x < 0 || x > LAST_X) return;
    ya = std::max(ya, 0);
    yb = std::min(yb, LAST_Y);
    if (ya > yb) return;
    write_masked_column(x >> 3, static_cast<uint8_t>(0x80 >> (x & 7)), ya, yb);
}

void horizontal(int y, int xa, int xb)
{
    if (y < 0 || y > LAST_Y) return;
    xa = std::max(xa, 0);
    xb = std::min(xb, LAST_X);
    if (xa > xb) return;
    const int ca = xa >> 3, cb = xb >> 3;
    const auto lm = static_cast<uint8_t>(0xFF >> (xa & 7));
    const auto rm = static_cast<uint8_t>(0xFF << (7 - (xb & 7)));
    if (ca == cb) {
        write_masked(page_offset(y, ca), static_cast<uint8_t>(lm & rm));
        return;
    }
    if (lm != 0xFF) {
        // Masked left end, whole inner bytes, masked right end: one card call.
        vga::mem_fill_span(page_offset(y, ca), cb - ca + 1, lm, rm, 0xFF);
        return;
    }
    // A left end on the first pixel of its byte goes with the whole bytes.
    gc(GC_BIT_MASK, 0xFF);
    vga::mem_fill8(page_offset(y, ca), 0xFF, cb - ca);
    write_masked(page_offset(y, cb), rm);
}

// Pixels xa..xb (xa <= xb, both in the window) of row y as masked bytes from
// left to right, every byte through its own latch read: a short run byte by
// byte, a longer one in one card call.
void row_run(int y, int xa, int xb)
{
    const int ca = xa >> 3, cb = xb >> 3;
    const auto lm = static_cast<uint8_t>(0xFF >> (xa & 7));
    const auto rm = static_cast<uint8_t>(0xFF << (7 - (xb & 7)));
    const uint16_t at = page_offset(y, ca);
    if (ca == cb) {
        write_masked(at, static_cast<uint8_t>(lm & rm));
    } else if (cb - ca < 3) {
        write_masked(at, lm);
        if (cb - ca == 2) write_masked(static_cast<uint16_t>(at + 1), 0xFF);
        write_masked(static_cast<uint16_t>(at + cb - ca), rm);
    } else {
        vga::mem_write_masked_span(at, cb - ca + 1, lm, 0xFF, rm, 0xFF);
    }
}

int64_t floor_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t ceil_div(int64_t a, int64_t b)
{
    return -floor_div(-a, b);
}

} // namespace

void DLINE10(int16_t x1_in, int16_t y1_in, int16_t x2_in, int16_t y2_in)
{
    int x1 = x1_in, y1 = y1_in, x2 = x2_in, y2 = y2_in;
    if (x1 == x2) {
        vertical(x1, y1, y2);
        return;
    }
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 == y2) {
        horizontal(y1, x1, x2);
        return;
    }

    const int dx = x2 - x1;
    const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int sy = y2 > y1 ? 1 : -1;
    const bool flat = dx >= dy;
    const int64_t M = flat ? dx : dy;
    const int64_t m = flat ? dy : dx;

    // Steps i (0..M) along the major axis whose pixel lies in the window: the
    // major coordinate bounds i directly, the minor one through k_i.
    auto y_range = [&](int64_t& lo, int64_t& hi) { // offsets k with y1 + sy k in 0..239
        lo = sy > 0 ? -y1 : y1 - LAST_Y;
        hi = sy > 0 ? LAST_Y - y1 : y1;
    };
    int64_t i0 = 0, i1 = M, klo = 0, khi = 0;
    if (flat) {
        i0 = std::max<int64_t>(i0, -x1);
        i1 = std::min<int64_t>(i1, LAST_X - x1);
        y_range(klo, khi);
    } else {
        int64_t lo = 0, hi = 0;
        y_range(lo, hi);
        i0 = std::max(i0, lo);
        i1 = std::min(i1, hi);
        klo = -x1;
        khi = LAST_X - x1;
    }
    if (khi < 0) return;
    if (klo > 0) i0 = std::max(i0, ceil_div(2 * M * klo - M, 2 * m));
    i1 = std::min(i1, floor_div(2 * M * khi + M - 1, 2 * m));
    if (i0 > i1) return;

    const int64_t k0 = floor_div(2 * m * i0 + M, 2 * M);
    int e = static_cast<int>(2 * m - M + 2 * m * i0 - 2 * M * k0);
    const int straight = static_cast<int>(2 * m);
    const int diagonal = static_cast<int>(2 * m - 2 * M);

    if (flat && M >= 4 * m) {
        // Four pixels or more a row: the pixels of one row go out together.
        // x runs to the last step's column (i0..i1 lie within 0..M, M at
        // most 65535).
        int x = static_cast<int>(x1 + i0);
        int y = static_cast<int>(y1 + sy * k0);
        const int x_last = static_cast<int>(x1 + i1);
        for (;;) {
            const int run_first = x;
            while (x < x_last && e < 0) {
                e += straight;
                ++x;
            }
            row_run(y, run_first, x);
            if (x == x_last) break;
            e += diagonal;
            ++x;
            y += sy;
        }
    } else if (flat) {
        // Fewer pixels a row: the pixels of one byte and row go out together.
        int x = static_cast<int>(x1 + i0);
        int y = static_cast<int>(y1 + sy * k0);
        const auto& t = column_tables();
        uint8_t mask = 0;
        for (int64_t i = i0;; ++i) {
            mask = static_cast<uint8_t>(mask | t.pixel_mask[x]);
            if (i == i1) {
                write_masked(page_offset(y, t.byte_column[x]), mask);
                break;
            }
            int next_y = y;
            if (e >= 0) {
                e += diagonal;
                next_y += sy;
            } else {
                e += straight;
            }
            // The collected pixels go out when the row changes or the next
            // pixel starts a new byte.
            if (next_y != y || ((x + 1) & 7) == 0) {
                write_masked(page_offset(y, t.byte_column[x]), mask);
                mask = 0;
            }
            ++x;
            y = next_y;
        }
    } else {
        int x = static_cast<int>(x1 + k0);
        int y = static_cast<int>(y1 + sy * i0);
        // The rows of one column go out together, as one run of masked bytes.
        int run_first = y, run_rows = 0;
        for (int64_t i = i0;; ++i) {
            ++run_rows;
            const bool end = i == i1;
            bool step = false;
            if (!end) {
                if (e >= 0) {
                    e += diagonal;
                    step = true;
                } else {
                    e += straight;
                }
            }
            if (end || step) {
                vga::mem_write_masked_run(page_offset(run_first, x >> 3), run_rows, 80 * sy,
                                          static_cast<uint8_t>(0x80 >> (x & 7)), 0xFF);
                run_first = y + sy;
                run_rows = 0;
            }
            if (end) break;
            y += sy;
            if (step) ++x;
        }
    }
}
