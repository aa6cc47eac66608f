// Guidance: terminal area energy management (acquisition, heading
// alignment, pre-final) toward and around the heading alignment cone, and
// the dispatch to approach and landing, on its own cycle of simulated time
// (0.48 s in TAEM, 0.16 s in approach and landing). Runway frame: x along
// the runway from the threshold (negative on approach), y to the right.
#pragma once

#include <cstdint>

#include "core/guidance_display.h"
#include "core/scene_records.h"
#include "platform/checked.h"

// Commands and the other outputs.
extern float NZ_CMD;          // g
extern float ROLL_CMD;        // degrees
extern int16_t SB_CMD;        // degrees
extern float H_REF;           // ft
extern float H_ERR;           // ft
extern float HDOT_ERR;        // ft/s
extern float E_REF;           // ft, reference energy height
extern int16_t S_TURN_FLAG;
extern float S_TURN_ENERGY;   // ft
extern float H_FLARE;         // ft
extern int16_t AL_ENGAGED;    // approach and landing runs from the next call
extern int16_t ROLLOUT_MODE;
extern float ROLLOUT_STEER_CMD;
inline int16_t& CENTERLINE_CAPTURED = VIEW_STATE.CENTERLINE_CAPTURED;
extern int16_t NZ_CMD_VALID;
extern int16_t GUIDANCE_UPDATED; // 1 after every cycle; the instrument data clears it
extern float GUIDANCE_TIME;      // s of SIM_TIME of the last cycle
extern float RANGE_READOUT_SCALE; // 1 after the run reset, 10 from the first cycle
extern float HEADING_ERROR;      // rad
extern float HAC_RADIUS_ERROR;   // ft
extern float HAC_RDOT_REF;       // ft/s
extern float HAC_DISTANCE;       // ft, horizontal distance to the cone's centre

// From the run reset.
extern int16_t GUIDANCE_RESTART; // re-initialise at the next call
extern float AL_ENTRY_ALT;       // ft, 12000 nominal entry point, 6000 minimum entry point

// Autoland.dat, its 22 values in file order (the INTEGER items 2, 12, 14
// and 16 hold whole numbers). The text holds them in six lines: items 1-4,
// 5-7, 8-13, 14-17, 18-19 and 20-22.
extern checked::Array<float, 1, 22, "AUTOLAND_PARAMS"> AUTOLAND_PARAMS;
inline constexpr const char* AUTOLAND_FILE = "Autoland.dat";
// The items by role.
enum AutolandItem : int {
    AP_SB_STEP = 1,          // degrees: a larger change of the speedbrake command is rate-limited
    AP_AIM_POINT_MODE = 2,   // the initial AIM_POINT_MODE
    AP_H_ERR_LIMIT = 3,      // ft, altitude-error limit in approach and landing
    AP_H_ERR_INT_LIMIT = 4,  // ft, read, no effect
    AP_NZ_HDOT_GAIN = 5,     // g per ft/s of altitude-rate error, approach and landing
    AP_NZ_INT_GAIN = 6,      // read, no effect
    AP_NZ_H_GAIN = 7,        // g per ft of altitude error, approach and landing
    AP_SB_P_GAIN = 8,        // degrees per ft/s of speed error
    AP_SB_I_GAIN = 9,        // degrees per second per ft/s of speed error
    AP_BANK_Y_GAIN = 10,     // degrees per ft of lateral offset
    AP_BANK_YDOT_GAIN = 11,  // degrees per ft/s of lateral rate
    AP_UNUSED_12 = 12,       // read, no effect
    AP_NZ_LIMIT = 13,        // g, Nz command limit in approach and landing
    AP_SB_MAX = 14,          // degrees, speedbrake maximum
    AP_SB_RATE = 15,         // degrees per second
    AP_SB_AL_START = 16,     // degrees, speedbrake at approach-and-landing engagement
    AP_SB_DV_LIMIT = 17,     // ft/s, speed-error limit of the speedbrake integral
    AP_SB_REF_EAS = 18,      // ft/s, reference equivalent airspeed, approach and landing
    AP_AL_RANGE_REF_X = 19,  // ft, AL_RANGE_REF_X
    AP_AIM_NOMINAL = 20,     // ft of range, nominal aim point
    AP_AIM_CLOSE_IN = 21,    // ft of range, close-in aim point
    AP_Y_LIMIT = 22,         // ft, lateral offset limit of the approach-and-landing bank law
};
// Set once Autoland.dat has been read (once per program run).
extern int16_t AUTOLAND_LOADED;
// Reads DATA_PATH + AUTOLAND_FILE into AUTOLAND_PARAMS and takes
// AIM_POINT_MODE and AL_RANGE_REF_X from it. A missing or short file ends the
// program with the runtime's error naming it.
void load_autoland();

// Guidance cycles, s of SIM_TIME.
constexpr float TAEM_CYCLE = 0.48f;
constexpr float AL_CYCLE = 0.16f;

// TAEM state, kept between cycles; GUIDANCE_RESTART clears TAEM_INITIALISED.
extern int16_t TAEM_INITIALISED;
extern int16_t SB_BASE;        // degrees, 81
extern float SB_INTEGRAL;      // degrees
extern float KEAS_FILTERED;    // kt
extern float Q_REF0;           // psf, 175, or 205 above 220000 lb
extern float Q_FIT_ALT;        // ft of gear altitude where the profile was fitted; 0 until then
extern float Q_FIT_COEF;       // psf/ft^2: q = Q_REF0 + Q_FIT_COEF (h - Q_FIT_ALT)^2
// Altitude profile h(x) = A x^2 + B x + C over range to go x (ft).
extern float TAEM_PROFILE_A, TAEM_PROFILE_B, TAEM_PROFILE_C;
extern float HDOT_REF;         // ft/s, reference altitude rate
extern float V_REF2;           // ft^2/s^2, reference speed squared (kept when the density is 0)
extern float V_REF;            // ft/s
extern float BANK_LIMIT;       // degrees, the last cycle's limit of ROLL_CMD

// Once every frame, after the trajectory update: reads Autoland.dat at the
// first call, re-initialises after GUIDANCE_RESTART, and runs the TAEM or the
// approach-and-landing cycle when its time has come.
void GUIDANCE();
// One TAEM cycle. dt: the step of filters and integrals (at most
// TAEM_CYCLE); elapsed: time since the last cycle (the Nz rate limit).
void taem_cycle(float dt, float elapsed);
