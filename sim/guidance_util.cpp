#include "sim/guidance_util.h"

#include <cmath>

#include "core/mathlib.h"

void FILTER(float k, float u, float& y, float dt)
{
    const double u_d = u;
    const double r = u_d + (static_cast<double>(y) - u_d) * std::exp(-static_cast<double>(k) * dt);
    y = std::abs(r) <= 1e-6 ? 0.0f : static_cast<float>(r);
}

void LIMITERINT(int32_t& value, int16_t upper, int16_t lower)
{
    if (value > upper)
        value = upper;
    else if (value < lower)
        value = lower;
}

void RESOLVEPI(float& angle)
{
    if (angle > PI_S)
        angle -= TWO_PI_S;
    else if (angle < -PI_S)
        angle += TWO_PI_S;
}
