// The integrated state turned into what the pilot sees and the control laws
// use: the filtered normal acceleration, the trajectory values and heading,
// the panel's values and lights, the flight-director needles, the glide-slope
// deviation and the PAPI state.
#pragma once

#include "core/vehicle_values.h"

#include <cstdint>

#include "sim/guidance.h"
#include "core/mathlib.h"

// Position and velocity as the normal-acceleration update last took them.
extern Vec3D R_SNAP; // ft, inertial axes
extern Vec3D V_SNAP; // ft/s

extern float NZ_RATE;      // ft/s^3
extern float NZ_PREV_TIME; // s
extern float NEXT_NZ_TIME; // s of SIM_TIME when the next update is due
extern int16_t TRAJ_DUE;   // the trajectory update runs this frame

// From the trajectory parameters; REL_SPEED and TRACK_ANGLE are fields of
// GUIDANCE_DISPLAY (sim/guidance.h).
extern float HDOT;          // ft/s, positive up
extern float QBAR_TRAJ;     // psf, without wind
extern float ENERGY_HEIGHT; // ft
extern float KEAS;          // kt, 17.6 x sqrt(QBAR_TRAJ)

extern Vec3S LOCAL_EAST;  // unit vectors at the vehicle, Earth-centred axes
extern Vec3S LOCAL_NORTH;
extern float DISPLAY_HEADING; // degrees, 0 to 360: nose azimuth less RWY_HDG_OFFSET
// rad, (-pi, pi]: the runway's heading less the nose's true heading, positive
// with the runway to the right of the nose; read by the voice sequencer's
// final call.
extern float RUNWAY_HEADING_ERROR;

extern float GLIDE_DEVIATION; // -2 to 2; 0 below 1500 ft
extern int16_t PAPI_STATE;    // 0 to 4: PAPI lights drawn red, from the first visible one

// Flight director.
extern float ROLL_ERROR;       // rad
extern float PITCH_ERROR;      // ft/s^2
extern float ROLL_ERROR_RATE;  // rad/s
extern float PITCH_ERROR_RATE; // ft/s^3
extern float PITCH_NEEDLE;     // smoothed, negated pitch error
extern int16_t NEEDLE_STARTED;
extern float NEEDLE_TIME;      // s of SIM_TIME of the last guidance update seen

constexpr float NEEDLE_WEIGHT = 0.367879f;   // 1/e: the needles' share of each step, a frame
constexpr float FIRST_NEEDLE_SPAN = 0.48f;   // s: the time span of the first error rates
constexpr float GLIDE_DEVIATION_FLOOR = 1500.0f; // ft of gear altitude
constexpr float VS2_ALTITUDE = 30000.0f;     // ft: below it the vertical situation page 2
constexpr float READOUT_MAX = 9999.0f;       // the range readouts show four digits

void NORMAL_ACCEL_UPDATE(); // frame step 16
void TRAJ_UPDATE();         // frame step 19
// Frame step 6: fill_panel_values, the panel (INSTRUMENT), then
// finish_instrument_data.
void INSTRUMENT_DATA();

// The parts of INSTRUMENT_DATA before and after the panel runs.
//
// fill_panel_values: the lights of stick steering, PANEL_VALUES 1 to 21, the
// glide-slope deviation, the PAPI state, the flight-director errors (when the
// guidance has run since) and their needles, the course pointer and the gear
// indicator. Element 19 is the angle through which the panel turns the course
// pointer's pair of bars from level: a quarter turn less than the runway's
// heading against the nose, so that the bars lie along the runway, upright
// with the nose on the runway's heading. Elements 12 and 21 are kept within
// the four digits of the readouts (0 to 9999). A PAPI reference exactly
// abeam the vehicle leaves PAPI_STATE as it was.
void fill_panel_values();
// Vertical situation page 2 below 30000 ft; GEAR_CLOCK = FRAME_CLOCK.
void finish_instrument_data();
