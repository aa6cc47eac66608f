// Values of the vehicle's state that the simulator forms and the CRT pages
// read beside GUIDANCE_DISPLAY. Runway frame: ft and ft/s along the runway
// from the threshold (negative on the approach), to its right, and down.
#pragma once

#include "core/mathlib.h"

inline Vec3S RUNWAY_POS;
inline Vec3S RUNWAY_VEL;
inline float GEAR_ALTITUDE = 0.0f; // ft, main-gear height above the runway, never below 0.1 as formed
inline float NORMAL_ACCEL = 0.0f;  // ft/s^2, filtered specific force along -body z (positive pulling up)
inline float ALPHA_REF = 0.0f;     // degrees, the reference angle of attack of the vertical situation pages
