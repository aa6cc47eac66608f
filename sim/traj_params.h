// Trajectory parameters from position and velocity: Earth-relative velocity
// and speed, altitude rate, main-gear altitude, energy height, dynamic
// pressure and the panel's angle of attack.
#pragma once

#include "core/vehicle_values.h"

#include "core/mathlib.h"

// ft/s: the Earth-relative velocity of the last trajectory update (read by
// the integration and by the runway frame).
extern Vec3S V_REL_SAVED;
extern float ALPHA_PANEL;   // rad
// The trajectory parameters' own density reference, apart from the equations
// of motion's: the altitude (ft) of the last atmosphere call and the density
// (slug/ft^3) it gave. The run reset sets the altitude to -10000 to force a
// fresh atmosphere call.
extern float ATMOS_ALT_TRAJ;
extern float ATMOS_RHO_TRAJ;

// Density falls by this fraction per foot near the reference altitude.
constexpr float TRAJ_DENSITY_SLOPE = 3.85081985e-5f; // 1/ft
// 1 / (2 x 32.174 ft/s^2): speed squared to energy height.
constexpr float ENERGY_PER_SPEED2 = 0.0155405f; // s^2/ft

// r, v: ft, ft/s inertial. Outputs: hdot ft/s, qbar psf, speed ft/s (kept
// when the speed is 1 ft/s or less), energy ft. Reads PITCH_ANGLE and
// ATT_MATRIX; writes V_REL_SAVED, GEAR_ALTITUDE and ALPHA_PANEL too.
void TRAJ_PARMS(const Vec3D& r, const Vec3D& v, float& hdot, float& qbar, float& speed,
                float& energy);
