/*
 * Picks one of three altitude bands for temperature ratio and density, then gets the speed of
 * sound from the square root of that ratio.
 */
#include "core/atmos.h"

#include <cmath>

void atmosphere(float h_msl, float& rho, float& speed_of_sound)
{
    const float H = h_msl;
    float theta; // temperature ratio
    if (H < 36089.0f) {
        theta = 1.0f - 6.87535e-6f * H;
        const float t2 = theta * theta;
        // theta to the power 4.25: its fourth power times its fourth root.
        rho = 0.0023769f * t2 * t2 * std::sqrt(std::sqrt(theta));
    } else if (H < 65617.0f) {
        theta = 0.75187f;
        rho = 0.000706129475f * std::exp(-4.80634e-5f * (H - 36089.0f));
    } else {
        theta = 0.68246f + 1.05778e-6f * H;
        rho = 0.0023769f * 3.17175e-6f * std::pow(1.0f / theta, 35.1632f);
    }
    speed_of_sound = 1116.425f * std::sqrt(theta);
}
