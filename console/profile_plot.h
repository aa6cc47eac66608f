// The arithmetic of the profile placement page: the nominal approach profile
// of altitude against range to go, the nominal dynamic pressure and the two
// bounding curves it gives, the plot's scales and limits in screen pixels,
// the nominal speed and sink rate at the marker, the readouts, and the start
// point on the nominal ground track that an accepted marker gives.
//
// Ranges and altitudes in ft (altitude above the runway, which the page's
// atmosphere takes as above sea level), speeds in ft/s, screen positions in
// pixels of the 640 x 480 screen.
#pragma once

#include <cstdint>
#include <string>

// Nominal altitude h_nom(R) = (a R + b) R + c.
constexpr float PROFILE_A = -3.986241e-07f; // 1/ft
constexpr float PROFILE_B = 0.3728954f;
constexpr float PROFILE_C = -3162.125f;     // ft

constexpr float FT_PER_NM = 6076.116f;
constexpr float PLOT_FT_PER_NM = 6076.1155f; // the scale's own mile

// The plot: origin, and the curves' points from 6 to 24 nm.
constexpr int16_t PLOT_ORIGIN_X = 250;
constexpr int16_t PLOT_ORIGIN_Y = 370;
constexpr int PLOT_FIRST_NM = 6;
constexpr int PLOT_LAST_NM = 24;

// pixels per ft of range (positive) and of altitude (negative: up the screen)
float plot_x_scale();
float plot_y_scale();

float h_nom(float range);
// Nominal dynamic pressure, lb/ft^2: the parabola through 285 at 10000 ft
// with its minimum 190 at 48300 ft.
float q_nom(float altitude);
// The bounding curves: the nominal altitude moved by the energy that
// brings its dynamic pressure to that of 300 and of 200 knots.
float h_300(float range);
float h_200(float range);
// Air density, slug/ft^3, at altitude (no field elevation is added).
float profile_density(float altitude);

// CINT(250 + range * xs) and CINT(370 + altitude * ys).
int16_t plot_x(float range);
int16_t plot_y(float altitude);

// Where the marker may go: from the 6 nm point to the 24 nm point, and from
// the 300 curve at 24 nm down to the 200 curve at 6 nm.
struct MarkerLimits {
    int16_t x_min, x_max, y_top, y_bottom;
};
MarkerLimits marker_limits();

// The nominal state at a marker pixel: range and altitude back from the
// pixel, the speed that flies the nominal dynamic pressure of that range at
// the marker's altitude, and the sink rate along the profile (negative).
struct MarkerState {
    float range = 0.0f;
    float altitude = 0.0f;
    float speed = 0.0f;
    float sink_rate = 0.0f;
};
MarkerState marker_state(int16_t x, int16_t y);

// "Range " + nm truncated to two decimals, and "Alt   " + ft rounded, each
// number padded with blanks to 6 characters.
std::string range_readout(float range);
std::string altitude_readout(float altitude);
