// The ground range still to fly along the nominal approach from a start
// point: the straight tangent to the heading alignment cone, the turn around
// the cone and the straight final from the cone to the runway end. The
// profile placement page uses it; the simulator's guidance keeps its own cone
// geometry.
//
// Runway frame, ft: x along the landing direction of the runway end
// (negative before it), y to the right of it. Angles in rad.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

// Cone radius R(psi) = PROFILE_R0 + PROFILE_R1 psi + PROFILE_R2 psi^2 at the
// turn angle psi still to fly.
constexpr float PROFILE_R0 = 14000.0f; // ft
constexpr float PROFILE_R1 = 0.0f;     // ft/rad
constexpr float PROFILE_R2 = 305.3f;   // ft/rad^2
// x of the cone centre for the nominal and the minimum entry point, ft.
constexpr float PROFILE_X_NEP = -42400.0f;
constexpr float PROFILE_X_MEP = PROFILE_X_NEP + 19700.0f;
// A pre-final start closer than this to the cone's x flies straight in, ft.
constexpr float PROFILE_PREFINAL_SHORTCUT = 2000.0f;

// Cone radius and the arc length flown around the cone over turn angle psi.
float profile_cone_radius(float psi);
float profile_cone_arc(float psi);

// position(1), position(2): x and y of the start point, ft.
// phase: the reset point's starting phase (only 3, pre-final, matters);
// approach: 1 overhead, 0 straight-in; entry: 1 nominal entry point, any
// other the minimum entry point.
// Out: side +1 or -1, the side of the extended centre line the cone lies on
// (0 for a point on the centre line); range to go, ft; cone x, ft; turn angle
// still to fly around the cone, rad; radius R(turn angle), ft.
void NOMINAL_PROFILE(const Vec<float, 2>& position, int16_t& side, int16_t phase, int16_t approach,
                     int16_t entry, float& range, float& cone_x, float& turn_angle, float& radius);
