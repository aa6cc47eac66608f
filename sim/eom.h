// The equations of motion: forces and moments on the orbiter over a
// spherical, rotating Earth (gravity, aerodynamics in the wind's air mass,
// drag chute, and on the runway the normal force, friction, brakes and
// nosewheel steering), ground contact, and the integration of one frame.
// Frames and units as in sim/frames.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/scene_records.h"
#include "platform/checked.h"
#include "core/mathlib.h"

extern Vec3S ACCEL_ECI;  // ft/s^2, total acceleration, Earth-centred axes
extern Vec3S V_REL;      // ft/s, Earth-relative velocity V - Omega x R
extern float ALTITUDE;   // ft, R_MAG - EARTH_RADIUS of the centre of gravity
extern float GEAR_HEIGHT; // ft, main-gear height of the contact test
extern int16_t ON_GROUND;
extern float TOUCHDOWN_SINK; // ft/s, radial speed at the first contact, 0 until then
inline float& NOSE_GEAR_TIME = VIEW_STATE.NOSE_GEAR_TIME; // s of SIM_TIME when the nose came down

// Air data of the step.
extern float QBAR;            // psf
extern float MACH;
extern float ANGLE_OF_ATTACK; // rad, (-pi, pi]
extern float BETA;            // rad

extern Vec3S BODY_RATES; // rad/s: p, q, r
extern float QDOT;       // rad/s^2, pitch acceleration
extern float RDOT;       // rad/s^2, yaw acceleration
extern float NOSE_STEER; // ft/s^2, lateral acceleration of the nosewheel steering

extern Vec3S WIND_VECTOR; // ft/s, Earth-centred axes (0 when the wind is off)
// Per wind point k (1 to 20): (1, k) altitude in tens of feet, (2, k) and
// (3, k) northward and eastward components in whole ft/s (toward which the
// wind blows).
extern checked::Array2<int16_t, 1, 3, 1, 20, "WIND_PROFILE"> WIND_PROFILE;
extern std::string WIND_CALLOUT; // voice tokens of the surface wind
extern float CHUTE_DEPLOY_TIME;  // s of SIM_TIME of the first step with the chute deployed

// ft: the altitude at which the equations of motion last took the density
// from the atmosphere model; the run reset sets -10000 to force a fresh one.
extern float ATMOS_ALT_EOM;

// Kept from one step to the next.
extern float PITCH_MOMENT;   // ft lb, pitching moment of the last step (the gust factor reads it)
extern float FRICTION_FORCE; // lb, runway friction and brakes of the last step, negative (against the motion)

// Forces, moments, ground contact and the accelerations of this step, from
// the state the previous frame left.
void EOM();
// Position, velocity, attitude, body rates and SIM_TIME one SIM_DT on.
// Attitude increments too small to apply (below 1e-4 rad) are kept and added
// to the next step's, so that a slow rotation is not lost to a short step.
void AVERAGE_G();
// Forgets what the equations of motion keep between steps (density
// reference, friction, pitching moment, the attitude increments held back,
// the wind table), as at the start of a program run.
void eom_program_start();
