// PSET, PRESET, POINT, LINE (with box, filled box and style) and CIRCLE.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/gfx.h"
#include "platform/gfx_internal.h"

namespace gfx {
namespace detail {

void span(long long x1, long long x2, long long y, int colour)
{
    if (y < 0 || y >= HEIGHT) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0LL);
    x2 = std::min(x2, static_cast<long long>(WIDTH - 1));
    if (x1 > x2) return;
    const int a = static_cast<int>(x1), b = static_cast<int>(x2);
    const uint32_t row = static_cast<uint32_t>(y) * 80;
    const int first = a >> 3, last = b >> 3;
    const uint8_t first_mask = static_cast<uint8_t>(0xFF >> (a & 7));
    const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (b & 7)));
    vga::Card& c = vga::card();
    for (int p = 0; p < 4; ++p) {
        const uint8_t value = (colour & (1 << p)) ? 0xFF : 0x00;
        const auto plane = c.plane[p];
        auto merge = [&](int byte, uint8_t mask) {
            uint8_t& m = plane[row + static_cast<uint32_t>(byte)];
            m = static_cast<uint8_t>((m & ~mask) | (value & mask));
        };
        if (first == last) {
            merge(first, static_cast<uint8_t>(first_mask & last_mask));
            continue;
        }
        merge(first, first_mask);
        for (int i = first + 1; i < last; ++i) plane[row + static_cast<uint32_t>(i)] = value;
        merge(last, last_mask);
    }
}

void fill_rect(long long x1, long long y1, long long x2, long long y2, int colour)
{
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0LL);
    y2 = std::min(y2, static_cast<long long>(HEIGHT - 1));
    for (long long y = y1; y <= y2; ++y) span(x1, x2, y, colour);
}

void draw_line(long long x1, long long y1, long long x2, long long y2, int colour, uint16_t style)
{
    // Pixel i of the n + 1 along the major axis sits at major + i and at the
    // minor offset i * minor_len / n rounded to nearest; only the i whose
    // major coordinate is on the screen are visited, so a line far outside
    // costs nothing and every line at most 640 steps.
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool x_major = adx >= ady;
    const long long n = x_major ? adx : ady;
    const long long minor_len = x_major ? ady : adx;
    const long long m0 = x_major ? x1 : y1;
    const long long ms = x_major ? sx : sy;
    const long long m_max = (x_major ? WIDTH : HEIGHT) - 1;
    long long lo = 0, hi = n;
    if (ms > 0) {
        lo = std::max(lo, -m0);
        hi = std::min(hi, m_max - m0);
    } else {
        lo = std::max(lo, m0 - m_max);
        hi = std::min(hi, m0);
    }
    if (lo > hi) return;
    // minor = (2 i minor_len + n) / (2 n), stepped: the numerator grows by
    // 2 minor_len <= 2 n a pixel, so the quotient by at most one (no
    // division a pixel).
    const long long den = 2 * std::max(n, 1LL), step = n == 0 ? 0 : 2 * minor_len;
    const long long start = n == 0 ? 0 : 2 * lo * minor_len + n;
    long long minor = start / den, rest = start % den;
    for (long long i = lo; i <= hi; ++i) {
        if (style == 0xFFFF || ((style >> (15 - (i & 15))) & 1)) {
            const long long x = x_major ? x1 + sx * i : x1 + sx * minor;
            const long long y = x_major ? y1 + sy * minor : y1 + sy * i;
            plot(x, y, colour);
        }
        rest += step;
        if (rest >= den) {
            rest -= den;
            ++minor;
        }
    }
}

} // namespace detail

using detail::fail;
using detail::state;

void pset(Coord p, int colour)
{
    detail::require_graphics("PSET");
    const int c = detail::resolve_colour(colour, "PSET");
    detail::State& s = state();
    int x, y;
    detail::resolve(p, s.last_x, s.last_y, x, y);
    s.last_x = x;
    s.last_y = y;
    detail::plot(x, y, c);
}

void preset(Coord p, int colour)
{
    detail::require_graphics("PRESET");
    pset(p, colour == -1 ? 0 : colour);
}

int point(int x, int y)
{
    detail::require_graphics("POINT");
    if (!detail::on_screen(x, y)) return -1;
    return detail::pixel(x, y);
}

void line(Coord from, Coord to, int colour, LineKind kind, uint16_t style)
{
    detail::require_graphics("LINE");
    const int c = detail::resolve_colour(colour, "LINE");
    detail::State& s = state();
    int x1, y1, x2, y2;
    detail::resolve(from, s.last_x, s.last_y, x1, y1);
    detail::resolve(to, x1, y1, x2, y2);
    s.last_x = x2;
    s.last_y = y2;
    switch (kind) {
    case LineKind::Line:
        detail::draw_line(x1, y1, x2, y2, c, style);
        break;
    case LineKind::Box:
        detail::draw_line(x1, y1, x2, y1, c, style);
        detail::draw_line(x1, y2, x2, y2, c, style);
        detail::draw_line(x1, y1, x1, y2, c, style);
        detail::draw_line(x2, y1, x2, y2, c, style);
        break;
    case LineKind::FilledBox:
        detail::fill_rect(x1, y1, x2, y2, c);
        break;
    }
}

void line_to(Coord to, int colour, LineKind kind, uint16_t style)
{
    const detail::State& s = state();
    line(at(s.last_x, s.last_y), to, colour, kind, style);
}

namespace {

// Angles within this much of 2 pi in size count as 2 pi (a caller's 6.2832).
constexpr double ANGLE_SLACK = 1e-4;

double checked_angle(double a, const char* which)
{
    if (!std::isfinite(a) || std::fabs(a) > FULL_TURN + ANGLE_SLACK)
        fail("CIRCLE", std::string(which) + " angle " + std::to_string(a) + " is outside -2 pi to 2 pi");
    return std::min(std::fabs(a), FULL_TURN);
}

// Whether angle t (0 to 2 pi) lies on the arc from start to end, give or
// take tol, counter-clockwise.
bool on_arc(double t, double start, double end, double tol)
{
    auto within = [&](double v) { return v >= start - tol && v <= end + tol; };
    if (start <= end) return within(t) || within(t + FULL_TURN) || within(t - FULL_TURN);
    return t >= start - tol || t <= end + tol; // through 0
}

} // namespace

void circle(Coord centre, double radius, int colour, double start, double end, double aspect)
{
    detail::require_graphics("CIRCLE");
    const int c = detail::resolve_colour(colour, "CIRCLE");
    if (!std::isfinite(radius) || radius < 0 || radius > (1 << 24))
        fail("CIRCLE", "radius " + std::to_string(radius) + " is outside 0 to 16777216");
    if (!std::isfinite(aspect) || aspect <= 0)
        fail("CIRCLE", "aspect " + std::to_string(aspect) + " is not above 0");
    const bool radius_to_start = start < 0, radius_to_end = end < 0;
    const double a0 = checked_angle(start, "start"), a1 = checked_angle(end, "end");

    detail::State& s = state();
    int cx, cy;
    detail::resolve(centre, s.last_x, s.last_y, cx, cy);
    s.last_x = cx;
    s.last_y = cy;

    const double rx_real = aspect <= 1.0 ? radius : radius / aspect;
    const double ry_real = aspect <= 1.0 ? radius * aspect : radius;
    const long long rx = std::llround(rx_real), ry = std::llround(ry_real);
    const bool full = a0 == 0.0 && a1 >= FULL_TURN && !radius_to_start && !radius_to_end;
    const double tol = 0.5 / static_cast<double>(std::max({rx, ry, 1LL}));

    // The outline from one quadrant: for every column the nearest row of the
    // curve, and for every row the nearest column, so that steep and flat
    // parts both join up; each point is mirrored into the four quadrants,
    // which keeps the figure symmetric (and a circle symmetric about its
    // diagonals too). Only offsets that put a column (or row) on the screen
    // are visited, so a huge circle costs no more than the screen.
    auto emit = [&](long long qx, long long qy) {
        for (int m = 0; m < 4; ++m) {
            if ((m & 1) && qx == 0) continue; // the same pixel as its mirror
            if ((m & 2) && qy == 0) continue;
            const long long dx = (m & 1) ? -qx : qx;
            const long long dy = (m & 2) ? -qy : qy;
            if (!full) {
                // The parametric angle of the point (screen y points down).
                double t = std::atan2(static_cast<double>(-dy) * static_cast<double>(std::max(rx, 1LL)),
                                      static_cast<double>(dx) * static_cast<double>(std::max(ry, 1LL)));
                if (t < 0) t += FULL_TURN;
                if (!on_arc(t, a0, a1, tol)) continue;
            }
            detail::plot(cx + dx, cy + dy, c);
        }
    };
    // Offsets 0 to r whose column (row) mid + offset or mid - offset is one
    // of the screen's size columns (rows), each once: every point is plotted
    // in the one colour, so an offset that puts both sides on the screen
    // needs no second visit (and the off-screen side is clipped).
    auto visible_offsets = [](long long mid, long long r, long long size, auto&& each) {
        const long long lo[2] = {std::max(0LL, -mid), std::max(0LL, mid - (size - 1))};
        const long long hi[2] = {std::min(r, size - 1 - mid), std::min(r, mid)};
        long long from = LLONG_MAX, to = LLONG_MIN;
        for (int i = 0; i < 2; ++i)
            if (lo[i] <= hi[i]) {
                from = std::min(from, lo[i]);
                to = std::max(to, hi[i]);
            }
        for (long long k = from; k <= to; ++k) each(k);
    };
    visible_offsets(cx, rx, WIDTH, [&](long long x) {
        const double u = rx == 0 ? 0.0 : static_cast<double>(x) / static_cast<double>(rx);
        emit(x, std::llround(static_cast<double>(ry) * std::sqrt(std::max(0.0, 1.0 - u * u))));
    });
    visible_offsets(cy, ry, HEIGHT, [&](long long y) {
        const double v = ry == 0 ? 0.0 : static_cast<double>(y) / static_cast<double>(ry);
        emit(std::llround(static_cast<double>(rx) * std::sqrt(std::max(0.0, 1.0 - v * v))), y);
    });

    auto radius_line = [&](double a) {
        const long long ex = cx + std::llround(static_cast<double>(rx) * std::cos(a));
        const long long ey = cy - std::llround(static_cast<double>(ry) * std::sin(a));
        detail::draw_line(cx, cy, ex, ey, c);
    };
    if (radius_to_start) radius_line(a0);
    if (radius_to_end) radius_line(a1);
}

} // namespace gfx
