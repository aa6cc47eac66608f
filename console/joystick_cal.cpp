/*
 * Turns stick counts into readout texts, a range check, marker positions and chart columns,
 * without drawing anything. The position functions scale by kx() and ky(), which divide by the
 * spans of the extremes, so stick_span_ok has to pass for both axes first. ExtremeTicks carries
 * state from sample to sample and tells the caller which ticks to redraw.
 */
#include "console/joystick_cal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/basic.h"

std::string stick_count_text(int count)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", count);
    return buf;
}

std::string stick_step1_readout(int x, int y)
{
    return "Left: " + stick_count_text(x) + "    Forward: " + stick_count_text(y);
}

std::string stick_step2_readout(int x, int y)
{
    return "Right: " + stick_count_text(x) + "       Aft: " + stick_count_text(y);
}

bool stick_span_ok(int from, int to) { return std::abs(to - from) > 5; }

StickMarker stick_marker(const StickCalGeometry& g, const StickExtremes& e, int x, int y)
{
    // With x_left 10 and x_right 210 a count is half a pixel, so x 110 gives 50 and lands on cx.
    int mx = basic::CINT(float(x - e.x_left) * e.kx() + float(g.cx() - 50));
    int my = basic::CINT(float(y - e.y_fwd) * e.ky() + float(g.gy() - 50));
    mx = std::clamp(mx, g.x0, 630);
    my = std::clamp(my, g.y0, 470);
    return {mx, my};
}

int stick_roll_column(const StickCalGeometry& g, const StickExtremes& e, int x)
{
    // The calibrated range covers cx - 118 to cx - 18; the clamp leaves 13 pixels on either side
    // for counts beyond the extremes.
    const int c = basic::CINT(float(x - e.x_left) * e.kx() + float(g.cx() - 118));
    return std::clamp(c, g.cx() - 131, g.cx() - 5);
}

int stick_pitch_column(const StickCalGeometry& g, const StickExtremes& e, int y)
{
    const int c = basic::CINT(float(y - e.y_fwd) * e.ky() + float(g.cx() + 18));
    return std::clamp(c, g.cx() + 5, g.cx() + 131);
}

ExtremeTicks::Move ExtremeTicks::update_largest(int column)
{
    Move m;
    if (column <= largest) return m;
    // The old column is saved before it is replaced below.
    m.erase = largest_drawn;
    m.erase_at = largest;
    m.draw = true;
    m.draw_at = column;
    largest = column;
    largest_drawn = true;
    return m;
}

ExtremeTicks::Move ExtremeTicks::update_smallest(int column)
{
    Move m;
    if (column >= smallest) return m;
    m.erase = smallest_drawn;
    m.erase_at = smallest;
    m.draw = true;
    m.draw_at = column;
    smallest = column;
    smallest_drawn = true;
    return m;
}
