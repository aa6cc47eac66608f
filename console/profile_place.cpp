#include "console/profile_place.h"

#include <cmath>

#include "console/profile_plot.h"

namespace {

constexpr float DEG_PER_RAD = 57.2957795f;
constexpr float DEG_PER_RAD_SHORT = 57.29578f;
constexpr float RAD_PER_DEG = 0.0174532925f;
constexpr float OVERHEAD_TURN_LIMIT = 4.7124f; // rad: three quarters of a turn
constexpr float STRAIGHT_IN_TRIM = 0.5235987f; // rad: 30 degrees less turn for a straight-in start
constexpr float CONE_BANK = 0.6108652375f;     // rad: 35 degrees
constexpr float PREFINAL_MARGIN = 2000.0f;     // ft beyond the cone's x

} // namespace

Vec<float, 2> profile_start_position(const ResetPoint& point, const RunwayEnd& end)
{
    const float r = point.RP_RANGE * FT_PER_NM;
    // Both the bearing and the runway heading count from true north.
    float rel = point.RP_BEARING * DEG_PER_RAD - end.RWY_HEADING;
    if (rel < 0.0f)
        rel = rel + 360.0f;
    else if (rel >= 360.0f)
        rel = rel - 360.0f;
    Vec<float, 2> p;
    p(1) = r * std::cos(rel * RAD_PER_DEG);
    p(2) = r * std::sin(rel * RAD_PER_DEG);
    return p;
}

void apply_profile_pick(ResetPoint& point, const ProfilePick& pick, const RunwayEnd& end)
{
    point.RP_ALT = pick.altitude;
    point.RP_VEL = pick.speed;
    point.RP_HDOT = pick.sink_rate;

    const float x_cone = std::fabs(pick.cone_x);
    const float p_cone = pick.radius;
    // A start on the centre line has no cone side of its own; the right-hand
    // cone serves, so that the start still lies on a ground track.
    const float side = pick.side != 0 ? float(pick.side) : 1.0f;
    float psi = 0.0f;
    float d = 0.0f;
    float px, py;
    if (pick.range <= std::fabs(pick.cone_x - PREFINAL_MARGIN)) {
        point.RP_PHASE = 3;
        px = -pick.range;
        py = 0.0f;
        point.RP_ROLL = 0.0f;
    } else {
        const float t = (pick.range - x_cone) / p_cone;
        if (t >= PI_S) {
            if (point.RP_APPROACH == 1)
                MIN(OVERHEAD_TURN_LIMIT, t, psi);
            else
                // The stored start's own turn, but never more than the
                // range leaves: the start stays at the marker's range.
                MIN(pick.turn_angle, t, psi);
        } else {
            point.RP_APPROACH = 0;
            psi = t - STRAIGHT_IN_TRIM;
            if (psi <= 0.0f) psi = t;
        }
        MAX(pick.range - x_cone - psi * p_cone, 0.0f, d);
        point.RP_PHASE = d > 0.0f ? 1 : 2;
        px = -x_cone - p_cone * std::sin(psi);
        py = side * (1.0f - std::cos(psi)) * p_cone;
        point.RP_ROLL = side * CONE_BANK;
        if (d != 0.0f) {
            point.RP_ROLL = 0.0f;
            px = px - d * std::cos(psi);
            py = py + side * d * std::sin(psi);
        }
    }
    // An overhead approach takes the cone on the other side of the centre
    // line from the orbiter. A start placed on the cone's own side (on the
    // cone, or on a tangent that has not crossed the centre line yet) flies
    // that cone only as a straight-in approach.
    if (point.RP_APPROACH == 1 && side * py > 0.0f) point.RP_APPROACH = 0;
    point.RP_RANGE = std::sqrt(px * px + py * py) / FT_PER_NM;
    float heading;
    MODULO(end.RWY_HEADING - side * psi * DEG_PER_RAD_SHORT, 360.0f, heading);
    point.RP_HEADING = heading * RAD_PER_DEG;
    float angle;
    ATAN2(py, px, angle);
    float bearing;
    MODULO(end.RWY_HEADING + angle * DEG_PER_RAD_SHORT, 360.0f, bearing);
    point.RP_BEARING = bearing * RAD_PER_DEG;
}
