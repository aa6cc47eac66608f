#include "console/profile_solver.h"

#include <cmath>

namespace {

constexpr int REFINEMENT_PASSES = 5;
constexpr float ONE_THIRD = 0.333333f;
constexpr float INVERSE_TWO_PI = 0.1591549431f;

int16_t sign_of(float v) { return int16_t((v > 0.0f) - (v < 0.0f)); }

} // namespace

float profile_cone_radius(float psi) { return PROFILE_R0 + PROFILE_R1 * psi + PROFILE_R2 * psi * psi; }

float profile_cone_arc(float psi)
{
    return PROFILE_R0 * psi + PROFILE_R1 * psi * psi / 2.0f + PROFILE_R2 * psi * psi * psi * ONE_THIRD;
}

void NOMINAL_PROFILE(const Vec<float, 2>& position, int16_t& side, int16_t phase, int16_t approach,
                     int16_t entry, float& range, float& cone_x, float& turn_angle, float& radius)
{
    const float x = position(1);
    const float y = position(2);
    radius = PROFILE_R0;
    turn_angle = 0.0f;
    cone_x = entry == 1 ? PROFILE_X_NEP : PROFILE_X_MEP;

    // Straight-in turns around the cone on the point's own side, overhead
    // around the cone on the other side.
    side = approach == 0 ? sign_of(y) : int16_t(-sign_of(y));

    const float dx = cone_x - x;
    if (phase == 3 && dx < PROFILE_PREFINAL_SHORTCUT) {
        range = std::sqrt(x * x + y * y);
        return;
    }

    const float dy = float(side) * PROFILE_R0 - y;
    const float rc = std::sqrt(dx * dx + dy * dy); // from the point to the cone centre

    float tangent = 0.0f;
    for (int pass = 1; pass <= REFINEMENT_PASSES; ++pass) {
        tangent = rc > radius ? std::sqrt(rc * rc - radius * radius) : 0.0f;
        float theta;
        ATAN2(dy, dx, theta);
        // At the cone centre itself the tangent's angle is undefined: take the
        // point as inside the cone (a right angle, no tangent).
        float ratio = 1.0f;
        if (rc > 0.0f) MIN(radius / rc, 1.0f, ratio);
        float beta;
        ASN(ratio, beta);
        float psi = theta - float(side) * beta;
        psi = psi - TWO_PI_S * std::floor(psi * INVERSE_TWO_PI);
        turn_angle = side < 0 ? psi : TWO_PI_S - psi;
        radius = profile_cone_radius(turn_angle);
    }
    range = profile_cone_arc(turn_angle) - cone_x + tangent;
}
