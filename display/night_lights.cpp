// Night light strings: recursive halving, outcode cut-off, projection and
// single-pixel or 2 x 2 dots in write mode 2.
#include "display/night_lights.h"

#include <algorithm>
#include <array>

#include "display/screen.h"
#include "display/view_card.h"
#include "platform/basic.h"
#include "platform/vga.h"

using basic::sar;
using namespace view_card;

namespace {

// The light strings' own projection: the half of the y quotient rounds away
// from zero, base 239.
constexpr int32_t DOT_Y_MULTIPLIER = 239;
constexpr int32_t DOT_Y_BASE = 239;

constexpr std::array<uint8_t, 8> ONE_PIXEL = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr std::array<uint8_t, 8> TWO_PIXELS = {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x03};

// Kept from call to call, reloaded when the size changes.
int16_t dot_size = 0;
const std::array<uint8_t, 8>* dot_masks = &ONE_PIXEL;
int last_start_row = 239; // a dot may start on rows 0..last_start_row
uint8_t dot_colour = 0;

void PLOTPT(int sx, int sy)
{
    if (sx < 0 || sx > 639 || sy < 0 || sy > last_start_row) return;
    const uint8_t mask = (*dot_masks)[static_cast<size_t>(sx & 7)];
    write_masked(page_offset(sy, sx >> 3), mask, dot_colour);
    if (dot_size == 4) write_masked(page_offset(sy + 1, sx >> 3), mask, dot_colour);
}

// A point in view (outcode 0, so z >= 1) onto the window.
void PERSPECTIVE(const EyePoint& p)
{
    const int64_t z = p.z;
    const int64_t sx = sar(int64_t(p.x) * X_MULTIPLIER / z, 1) + X_CENTRE;
    const int64_t v = int64_t(p.y) * DOT_Y_MULTIPLIER / z;
    const int64_t h = sar(v, 1) + ((v > 0 && (v & 1)) ? 1 : 0);
    PLOTPT(static_cast<int>(sx), static_cast<int>(DOT_Y_BASE - (h + Y_CENTRE)));
}

EyePoint midpoint(const EyePoint& a, const EyePoint& b)
{
    return {static_cast<int32_t>(sar(int64_t(a.x) + b.x, 1)), static_cast<int32_t>(sar(int64_t(a.y) + b.y, 1)),
            static_cast<int32_t>(sar(int64_t(a.z) + b.z, 1))};
}

// a and b with their outcodes ca and cb.
void SPLITSEG(const EyePoint& a, uint8_t ca, const EyePoint& b, uint8_t cb, int k)
{
    if ((ca & cb) != 0) return;
    const EyePoint m = midpoint(a, b);
    k /= 2;
    if (k < 1) return;
    const uint8_t cm = CODEVAL(m);
    if (cm == 0) PERSPECTIVE(m);
    SPLITSEG(a, ca, m, cm, k);
    SPLITSEG(m, cm, b, cb, k);
}

} // namespace

void INITNITEREGS()
{
    gc(GC_MODE, 2);
    gc(GC_ROTATE_FUNCTION, 0);
}

void SPLITASM(const EyePoint& a, const EyePoint& b, int16_t n, int16_t colour, int16_t size)
{
    if (size != dot_size) {
        dot_size = size;
        dot_masks = size == 1 ? &ONE_PIXEL : &TWO_PIXELS;
        last_start_row = std::min(239, 239 - size / 4);
    }
    dot_colour = static_cast<uint8_t>(colour);
    const uint8_t c1 = CODEVAL(a);
    if (c1 == 0) PERSPECTIVE(a);
    const uint8_t c2 = CODEVAL(b);
    if (c2 == 0) PERSPECTIVE(b);
    if ((c1 & c2) == 0 && n != 0) SPLITSEG(a, c1, b, c2, n);
}

void RESETNITEREGS()
{
    gc(GC_ENABLE_SET_RESET, 0);
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_SET_RESET, 0);
    gc(GC_BIT_MASK, 0xFF);
}
