// What the three CRT pages share: the CRT area's clearing, the clipped
// circle of the horizontal page, and the pages' drawing helpers.
#include "display/crt_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/crt_draw.h"
#include "display/planar_text.h"
#include "platform/gfx.h"
#include "platform/vga.h"

int16_t VS1_PAGE_DRAWN = 0;
int16_t VS2_PAGE_DRAWN = 0;

namespace crt::detail {

namespace {
constexpr double FAR_OUT = 1e9;

void gc(uint8_t index, uint8_t value)
{
    vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8)));
}

bool in_area(int x, int y)
{
    return x >= AREA_X1 && x <= AREA_X2 && y >= AREA_Y1 && y <= AREA_Y2;
}

// Sets pixel (x, y) to the set/reset colour through the bit mask, when it
// lies on the lines of the plot window and in its byte columns 1 to 21
// (x 8..175), and not left of the CRT area.
void circle_pixel(int64_t x, int64_t y)
{
    if (y < PLOT_Y1 || y > PLOT_Y2 || x < PLOT_X1 || x > CIRCLE_X2)
        return;
    const auto xi = static_cast<int>(x);
    // Bit mask, latch read (the latches keep the byte's other pixels), write.
    vga::mem_write_masked(static_cast<uint16_t>(80 * y + (xi >> 3)), static_cast<uint8_t>(0x80 >> (xi & 7)), 0xFF);
}

// Shortest and longest distance from (cx, cy) to the circle window's pixels.
void window_distances(double cx, double cy, double& nearest, double& farthest)
{
    const double x1 = PLOT_X1, x2 = CIRCLE_X2, y1 = PLOT_Y1, y2 = PLOT_Y2;
    const double nx = std::max({x1 - cx, 0.0, cx - x2});
    const double ny = std::max({y1 - cy, 0.0, cy - y2});
    nearest = std::hypot(nx, ny);
    farthest = std::hypot(std::max(cx - x1, x2 - cx), std::max(cy - y1, y2 - cy));
}
} // namespace

int32_t pixel(double v)
{
    if (std::isnan(v))
        return static_cast<int32_t>(-FAR_OUT);
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -FAR_OUT, FAR_OUT)));
}

double hold(double v, double lo, double hi)
{
    if (std::isnan(v))
        return lo;
    return std::clamp(v, lo, hi);
}

void line(int x1, int y1, int x2, int y2, int colour)
{
    if (!in_area(x1, y1) || !in_area(x2, y2))
        return;
    gfx::line(gfx::at(x1, y1), gfx::at(x2, y2), colour);
}

void circle(int32_t cx, int32_t cy, int32_t r, int colour)
{
    // The midpoint circle keeps within a pixel of the true radius.
    double nearest = 0.0, farthest = 0.0;
    window_distances(cx, cy, nearest, farthest);
    const double radius = std::abs(double(r));
    const bool reaches = radius + 2.0 >= nearest && radius - 2.0 <= farthest;

    vga::outpw(vga::PORT_SEQ_INDEX, 0x0F02); // map mask: all planes
    gc(0x00, static_cast<uint8_t>(colour & 0x0F));
    gc(0x01, 0x0F);
    gc(0x04, 0x03);
    gc(0x03, 0x00);
    gc(0x05, 0x00);
    if (reaches) {
        int64_t x = 0, y = r, d = 3 - 2 * int64_t(r);
        do {
            circle_pixel(cx + x, cy + y);
            circle_pixel(cx - x, cy + y);
            circle_pixel(cx + x, cy - y);
            circle_pixel(cx - x, cy - y);
            circle_pixel(cx + y, cy + x);
            circle_pixel(cx - y, cy + x);
            circle_pixel(cx + y, cy - x);
            circle_pixel(cx - y, cy - x);
            if (d < 0) {
                d += 4 * x + 6;
            } else {
                d += 4 * (x - y) + 10;
                --y;
            }
            ++x;
        } while (x < y);
    }
    gc(0x00, 0x00);
    gc(0x01, 0x00);
    gc(0x03, 0x00);
    gc(0x08, 0xFF);
}

void text(int x, int y, std::string_view s)
{
    if (!s.empty())
        GPRINT(x, y, TEXT_FONT.FONT_BITMAPS, s, static_cast<int>(s.size()));
}

} // namespace crt::detail

void crt::reset_pages()
{
    detail::reset_hsd();
    detail::reset_vsd();
}

void ERASECRT()
{
    gfx::line(gfx::at(crt::AREA_X1, crt::AREA_Y1), gfx::at(crt::AREA_X2, crt::ERASE_Y2),
              crt::ERASE_COLOUR, gfx::LineKind::FilledBox);
}

void DCIRCLE(int16_t& x, int16_t& y, int16_t& r, int16_t& colour)
{
    crt::detail::circle(x, y, r, colour);
}
