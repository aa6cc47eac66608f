#include "sim/hac.h"

#include <cmath>

#include "sim/guidance.h"
#include "sim/guidance_util.h"
#include "core/mathlib.h"
#include "sim/runway.h"

float HAC_R2 = 0.0f;
float HAC_DX = 0.0f;
float HAC_DY = 0.0f;
int16_t HAC_STARTED = 0;

namespace {

constexpr float DEG_F = 0.0174532924f; // rad per degree
constexpr float START_TURN = 270.0f * DEG_F;
constexpr float PRE_FINAL_DX = 2000.0f; // ft
// The turn angle wraps up by a whole turn only from above a quarter turn.
constexpr float WRAP_FROM = 90.0f * DEG_F;
constexpr float WRAP_ABOVE = 1.5f * PI_S + DEG_F;
constexpr float WRAP_BELOW = -DEG_F;

int16_t sign_of(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

} // namespace

void HAC_COMPS(float vh)
{
    if (HAC_STARTED == 0) {
        HAC_BASE_RADIUS = HAC_BASE_RADIUS_FT;
        HAC_RADIUS = HAC_BASE_RADIUS_FT;
        HAC_R2 = (180.0f / PI_S) * (180.0f / PI_S) * HAC_R2_PER_DEG2;
        HAC_TURN_ANGLE = START_TURN;
        HAC_STARTED = 1;
    }
    const float x = RUNWAY_POS(1);
    const float y = RUNWAY_POS(2);

    const float dx = HAC_X - x;
    if (TAEM_PHASE == 3 && dx < PRE_FINAL_DX) {
        RANGE_TO_GO = std::sqrt(x * x + y * y);
        return;
    }
    const float dy = static_cast<float>(HAC_SIDE) * HAC_BASE_RADIUS - y;
    HAC_DX = dx;
    HAC_DY = dy;
    HAC_DISTANCE = std::sqrt(dx * dx + dy * dy);
    // The tangent from the vehicle to the spiral of the last call's radius.
    float tangent = 0.0f;
    if (HAC_DISTANCE > HAC_RADIUS)
        tangent = std::sqrt(HAC_DISTANCE * HAC_DISTANCE - HAC_RADIUS * HAC_RADIUS);

    float bearing = 0.0f, spread = 0.0f;
    ATAN2(dy, dx, bearing);
    ATAN2(HAC_RADIUS, tangent, spread);
    float heading = bearing - static_cast<float>(HAC_SIDE) * spread;
    RESOLVEPI(heading);
    HEADING_ERROR = heading - TRACK_ANGLE;
    RESOLVEPI(HEADING_ERROR);

    // At the final tangency point the heading is 0 (down the runway): the
    // turn left is the heading to fly now, in the sense of the turn.
    float psi = -heading * static_cast<float>(HAC_SIDE);
    const float previous = HAC_TURN_ANGLE;
    if (previous > WRAP_FROM && (previous > WRAP_ABOVE || psi < WRAP_BELOW || HAC_SIDE != sign_of(y)))
        psi += TWO_PI_S;
    HAC_TURN_ANGLE = psi;

    HAC_RADIUS = (HAC_R2 * psi + HAC_R1) * psi + HAC_BASE_RADIUS;
    // dR/dt at this speed, the turn angle shrinking by vh / R a second.
    HAC_RDOT_REF = HAC_RADIUS > 0.0f ? -vh * (2.0f * HAC_R2 * psi + HAC_R1) / HAC_RADIUS : 0.0f;
    // Tangent, the spiral's arc and the final leg from the centre's x to the threshold.
    const float arc = ((HAC_R1 / 2.0f + HAC_R2 * psi / 3.0f) * psi + HAC_BASE_RADIUS) * psi;
    RANGE_TO_GO = arc - HAC_X + tangent;
}

bool hac_quarter_count(float turn_angle, int16_t& n)
{
    const float t = turn_angle * 2.0f / PI_S;
    if (!std::isfinite(t) || t < -0.5f || t >= 3.5f)
        return false;
    const float whole = std::nearbyint(t);
    if (std::abs(t - whole) >= 0.052f)
        return false;
    n = static_cast<int16_t>(whole);
    return n >= 0 && n <= 3;
}
