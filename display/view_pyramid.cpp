// Outcodes, plane intersections, the rounded quotient and the projections of
// the view pyramid. Products are formed in 64 bits before any division, so no
// product of two 32-bit coordinates overflows.
#include "display/view_pyramid.h"

#include <algorithm>

#include "platform/basic.h"

using basic::sar;

Projection PROJECTION;

int64_t ROUNDOFF(int64_t a, int64_t d)
{
    // An edge that crosses a plane always has d <> 0; a degenerate one stays at
    // its first end.
    if (d == 0) return 0;
    int64_t q = a / d;
    const int64_t r = a % d;
    const int64_t abs_r = r < 0 ? -r : r;
    const int64_t abs_d = d < 0 ? -d : d;
    // An exact quotient stays: by the half rule alone a divisor of 1 would
    // move it a whole step.
    if (r != 0 && abs_r >= abs_d / 2) q += ((a < 0) != (d < 0)) ? -1 : 1;
    return q;
}

namespace {

int32_t narrow(int64_t v)
{
    return basic::wrap32(v);
}

// After a cut at the right or left plane: y back inside the pyramid at the
// new point's z.
int32_t limit_y(int64_t y, int64_t z)
{
    if ((y >= 0) == (z >= 0)) return narrow(std::min(y, z));
    if (z > 0) return narrow(std::max(y, -z));
    return narrow(std::min(y, -z));
}

} // namespace

EyePoint plane_intersection(uint8_t plane, const EyePoint& p, const EyePoint& q)
{
    const int64_t x0 = p.x, y0 = p.y, z0 = p.z;
    const int64_t x1 = q.x, y1 = q.y, z1 = q.z;
    const int64_t dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
    int64_t d = 0, t = 0;
    switch (plane) {
    case OUT_TOP: d = dy - dz; t = z0 - y0; break;
    case OUT_BOTTOM: d = (z0 + y0) - (z1 + y1); t = z0 + y0; break;
    case OUT_RIGHT: d = dx - dz; t = z0 - x0; break;
    case OUT_LEFT: d = (z0 + x0) - (z1 + x1); t = z0 + x0; break;
    default: d = dz; t = 1 - z0; break; // near, z = 1
    }
    // The quotients are at most the coordinate differences (t / d lies in
    // 0..1 for an edge that crosses the plane), so they fit 32 bits.
    const int64_t x = x0 + ROUNDOFF(dx * t, d);
    const int64_t y = y0 + ROUNDOFF(dy * t, d);
    switch (plane) {
    case OUT_TOP: return {narrow(x), narrow(y), narrow(y)};
    case OUT_BOTTOM: return {narrow(x), narrow(y), narrow(-y)};
    case OUT_RIGHT: return {narrow(x), limit_y(y, x), narrow(x)};
    case OUT_LEFT: return {narrow(x), limit_y(y, -x), narrow(-x)};
    default: return {narrow(x), narrow(y), 1};
    }
}

namespace {

// A rounding cut can leave a point a unit outside the pyramid; its screen
// point is kept on the window's edge (x 0..639, y 0..base).
ScreenPoint on_window(int64_t sx, int64_t sy, int32_t base)
{
    return {static_cast<int16_t>(std::clamp<int64_t>(sx, 0, 639)),
            static_cast<int16_t>(std::clamp<int64_t>(sy, 0, base))};
}

// v / 2 with the half rounded away from zero.
int64_t half_away(int64_t v)
{
    return sar(v, 1) + ((v > 0 && (v & 1)) ? 1 : 0);
}

} // namespace

ScreenPoint project_polygon_point(const EyePoint& p)
{
    const int64_t z = p.z;
    const int64_t sx = sar(int64_t(p.x) * X_MULTIPLIER / z, 1) + X_CENTRE;
    const int64_t v = int64_t(p.y) * PROJECTION.y_multiplier / z;
    return on_window(sx, PROJECTION.y_base - (half_away(v) + Y_CENTRE), PROJECTION.y_base);
}

ScreenPoint project_line_point(const EyePoint& p)
{
    const int64_t z = p.z;
    const int64_t sx = sar(int64_t(p.x) * X_MULTIPLIER / z, 1) + X_CENTRE;
    const int64_t v = int64_t(p.y) * PROJECTION.y_multiplier / z;
    return on_window(sx, PROJECTION.y_base - (sar(v, 1) + Y_CENTRE), PROJECTION.y_base);
}

ScreenPoint project_near_point(const EyePoint& p)
{
    const int64_t sx = sar(int64_t(p.x) * X_MULTIPLIER, 1) + X_CENTRE;
    const int64_t v = int64_t(p.y) * PROJECTION.y_multiplier;
    return on_window(sx, PROJECTION.y_base - (half_away(v) + Y_CENTRE), PROJECTION.y_base);
}
