#include "console/profile_plot.h"

#include <cmath>

#include "core/atmos.h"
#include "platform/basic.h"

namespace {

// q_nom(h) = (K2 h + K1) h + K0.
constexpr double Q_AT_10000 = 285.0;
constexpr double Q_MIN = 190.0;
constexpr double H_Q_MIN = 48300.0;
constexpr float K2 = float((Q_MIN - Q_AT_10000) / (-H_Q_MIN * H_Q_MIN - 1e8 + 20000.0 * H_Q_MIN));
constexpr float K1 = float(-2.0 * double(K2) * H_Q_MIN);
constexpr float K0 = float(Q_MIN - (double(K2) * H_Q_MIN + double(K1)) * H_Q_MIN);

// Square roots of the dynamic pressures, lb/ft^2, of 300 and 200 knots
// equivalent airspeed (knots / 17.6). A curve lies where the nominal
// altitude, traded at rho g per ft, gives that dynamic pressure.
constexpr float Q_300_ROOT = 17.045454f;
constexpr float Q_200_ROOT = 11.363636f;
constexpr float GRAVITY = 32.174f; // ft/s^2

constexpr int SINK_PASSES = 5;

float bound_curve(float range, float q_root)
{
    const float h = h_nom(range);
    return h + (q_root * q_root - q_nom(h)) / (profile_density(h) * GRAVITY);
}

std::string padded(std::string s)
{
    while (s.size() < 6) s += ' ';
    return s;
}

// STR$ without its sign position.
std::string number_text(float v)
{
    std::string s = basic::STR(v);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

} // namespace

float plot_x_scale() { return 0.8f * 334.0f / (24.15f * PLOT_FT_PER_NM); }
float plot_y_scale() { return -0.8f * 266.0f / 45000.0f; }

float h_nom(float range) { return (PROFILE_A * range + PROFILE_B) * range + PROFILE_C; }

float q_nom(float altitude) { return (K2 * altitude + K1) * altitude + K0; }

float h_300(float range) { return bound_curve(range, Q_300_ROOT); }
float h_200(float range) { return bound_curve(range, Q_200_ROOT); }

float profile_density(float altitude)
{
    float rho = 0.0f;
    float speed_of_sound = 0.0f;
    atmosphere(altitude, rho, speed_of_sound);
    return rho;
}

int16_t plot_x(float range) { return basic::CINT(float(PLOT_ORIGIN_X) + range * plot_x_scale()); }
int16_t plot_y(float altitude) { return basic::CINT(float(PLOT_ORIGIN_Y) + altitude * plot_y_scale()); }

MarkerLimits marker_limits()
{
    const float first = float(PLOT_FIRST_NM) * FT_PER_NM;
    const float last = float(PLOT_LAST_NM) * FT_PER_NM;
    return {plot_x(first), plot_x(last), plot_y(h_300(last)), plot_y(h_200(first))};
}

MarkerState marker_state(int16_t x, int16_t y)
{
    MarkerState m;
    m.range = float(x - PLOT_ORIGIN_X) / plot_x_scale();
    m.altitude = float(y - PLOT_ORIGIN_Y) / plot_y_scale();
    m.speed = std::sqrt(2.0f * q_nom(h_nom(m.range)) / profile_density(m.altitude));
    // The sink rate along the profile's slope; a few passes make the
    // horizontal part and the vertical part agree with the speed.
    float s = 0.0f;
    for (int pass = 1; pass <= SINK_PASSES; ++pass)
        s = -(PROFILE_A * m.range + PROFILE_B) * std::sqrt(m.speed * m.speed - s * s);
    m.sink_rate = s;
    return m;
}

std::string range_readout(float range)
{
    const float nm = basic::INT(range * 100.0f / FT_PER_NM) / 100.0f;
    return "Range " + padded(number_text(nm));
}

std::string altitude_readout(float altitude)
{
    return "Alt   " + padded(number_text(float(basic::CLNG(altitude))));
}
