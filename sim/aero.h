// Aerodynamic coefficients from the fixed-point tables of aerofst2.dat and
// clgefast.dat (lift and drag with gear, speedbrake and ground effect), the
// pitching and yawing moments, the stall, and the three-band atmosphere.
//
// The tables hold coefficients in units of 2^-23, Mach breakpoints in 1/128
// Mach and elevon breakpoints in 1/8 degree. Lift and drag are quadratics in
// the angle of attack whose coefficients run linearly in Mach between
// breakpoints; their sums are formed in 64 bits, which gives the 32-bit
// result wherever that did not overflow.
#pragma once

#include "core/vehicle_values.h"

#include <cstdint>
#include <string>

extern float CL, CD, CM, CN; // body lift, drag, pitching and yawing moment coefficients
extern int16_t STALL_FLAG;    // the angle of attack is beyond the stall limit
extern float SPEED_OF_SOUND;  // ft/s, from the last ATMOS call
extern int16_t STALL_ALPHA;   // whole degrees: the stall limit of the last AERO call

// Once a step, after the air data (MACH, ANGLE_OF_ATTACK, BETA, ALTITUDE,
// PITCH_ANGLE, BODY_RATES, SPEEDBRAKE_POS, ELEVON_POS, GEAR_LOWERED) are set.
// The first call reads both tables from DATA_PATH.
void AERO();
// rho: slug/ft^3 at h + RWY_ELEV ft; also sets SPEED_OF_SOUND.
void ATMOS(float h, float& rho);

// Reads aerofst2.dat and clgefast.dat from data_path (a DOS directory name
// ending in a separator) and makes them the tables AERO uses. A file that is
// missing, short, longer than its table, not whole numbers, out of order or
// out of the fixed point's range ends the program with a runtime error naming
// the file and the item; the tables in use stay as they were.
void load_aero_tables(const std::string& data_path);
// Back to the program's start: no tables (the next AERO reads them), Mach
// interval 1, ground-effect rows 1 and 2, no ground-effect pitching moment.
void reset_aero();
