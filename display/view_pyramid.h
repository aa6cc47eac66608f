// The view pyramid of the out-the-window scene and the projection onto the
// 640 x 240 view window, shared by the polygon and line clippers, the PAPI
// lights and the night light strings.
//
// Eye coordinates: x to the right, y up, z ahead, in the units of the object
// the point belongs to. The pyramid is |x| <= z, |y| <= z; the near plane is
// z = 1. A point on a plane is inside.
#pragma once

#include <cstdint>

struct EyePoint {
    int32_t x = 0, y = 0, z = 0;
};

// A point of the view window: x 0..639 to the right, y 0..239 down.
struct ScreenPoint {
    int16_t x = 0, y = 0;
};

// Outcode bits: which planes a point lies outside of.
enum : uint8_t {
    OUT_TOP = 2,     // y > z
    OUT_BOTTOM = 4,  // y < -z
    OUT_RIGHT = 8,   // x > z
    OUT_LEFT = 16,   // x < -z
    OUT_NEAR = 64,   // z < 1
};

// (Inline: the clippers and the light strings take it for every point.)
inline uint8_t CODEVAL(const EyePoint& p)
{
    const int64_t x = p.x, y = p.y, z = p.z;
    return static_cast<uint8_t>((y > z ? OUT_TOP : 0) | (y < -z ? OUT_BOTTOM : 0) | (x > z ? OUT_RIGHT : 0) |
                                (x < -z ? OUT_LEFT : 0) | (z < 1 ? OUT_NEAR : 0));
}

// a / d rounded: the truncated quotient moves one step away from zero when the
// remainder is not 0 and at least half of |d| (|d| div 2), so R(3, 7) = 1.
int64_t ROUNDOFF(int64_t a, int64_t d);

// The point where the edge from p towards q crosses the plane of one outcode
// bit (top, bottom, right, left or near). For the near plane the result has
// z = 1. For the right and left planes y is kept inside the pyramid.
EyePoint plane_intersection(uint8_t plane, const EyePoint& p, const EyePoint& q);

// The projection constants that change with the kind of primitive: polygons
// use 240 for the y multiplier and base, lines and lights 239. Set by every
// polygon or line clip; the PAPI lights use whichever was set last.
struct Projection {
    int32_t y_multiplier = 239;
    int32_t y_base = 239;
};
extern Projection PROJECTION;

constexpr int32_t X_MULTIPLIER = 639;
constexpr int32_t X_CENTRE = 320;
constexpr int32_t Y_CENTRE = 120;
constexpr Projection POLYGON_PROJECTION = {240, 240};
constexpr Projection LINE_PROJECTION = {239, 239};

// Polygon vertices (z >= 1): the half of the y quotient rounds away from zero.
ScreenPoint project_polygon_point(const EyePoint& p);
// Line end points and lights (z >= 1): the halves round toward minus infinity.
ScreenPoint project_line_point(const EyePoint& p);
// A point cut at the near plane (z = 1): no division; the y half rounds away
// from zero, with the current y constants.
ScreenPoint project_near_point(const EyePoint& p);
