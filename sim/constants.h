// The simulator's constants, set once by the start-up in three groups (the
// angles before the graphics mode, the vehicle and site values after the
// tables, the cone values before the run reset). They are variables, not
// compile-time constants, because some are derived at start-up (GRAVITY from
// the Earth's values, the eye offsets from Nz_gains.dat) and others are
// refreshed later (ELEVON_RATE_LIMIT after every frame-time measurement).
//
// HALF_PI is the library's (core/mathlib.h); EARTH_RADIUS is the frame
// module's (sim/frames.h), set here to its start value as well.
#pragma once

#include <cstdint>
#include <string>

#include "core/scene_records.h"
#include "platform/checked.h"
#include "core/mathlib.h"

// Angles.
extern float PI;         // 3.14159274
extern float TWO_PI;
extern float DEG_TO_RAD; // rad per degree
extern float RAD_TO_DEG; // degrees per rad

// Ranges.
extern float FEET_PER_NM; // 6076.116 ft per nautical mile
extern float NM_PER_FOOT;

// The Earth.
extern double EARTH_MU;         // ft^3/s^2, 1.40764487788E16
extern float GRAVITY;           // ft/s^2, EARTH_MU / EARTH_RADIUS^2
extern double EARTH_RATE;       // rad/s, 7.292115149E-5
extern Vec3S POLAR_AXIS;        // (0, 0, 1), Earth-centred axes
extern Vec3S EARTH_RATE_VECTOR; // rad/s, (0, 0, EARTH_RATE)

// The vehicle. Body stations in ft, growing aft and upward.
extern float WING_AREA;       // ft^2, 2690
extern float MEAN_CHORD;      // ft, 39.568
extern float INV_IYY;         // 1 / (slug ft^2), pitch inertia 6744106
extern float INV_IZZ;         // 1 / (slug ft^2), yaw inertia 7021837
extern float VEHICLE_MASS;    // slug, 195955 lb / GRAVITY
extern float INV_MASS;        // 1 / slug
extern float CG_X, CG_Z;      // ft, 1090/12 and 375/12
extern float GEAR_X, GEAR_Z;  // ft, main gear 1172.3/12 and 175/12
extern float FRICTION_COEF;   // rolling friction, 0.03
extern float BRAKE_FORCE_MAX; // lb, 18000

// The precision approach path indicator. PAPI_X lives in the scene's
// runway placement record (display/scene_records.h).
extern float PAPI_GLIDE_TAN; // tangent of -16 degrees
inline float& PAPI_X = RUNWAY_PLACEMENT.PAPI_X; // ft along the runway, -7500

// Heading alignment cone and approach-and-landing entry (HAC_RADIUS,
// HAC_BASE_RADIUS and TAEM_PHASE are fields of GUIDANCE_DISPLAY).
extern float HAC_X_NEP, HAC_X_MEP;                // ft, -42400 and -22700
extern float AL_ENTRY_ALT_NEP, AL_ENTRY_ALT_MEP;  // ft, 12000 and 6000

// Control laws and frame timing.
extern float ELEVON_RATE_LIMIT;  // degrees a frame, 20 x SIM_DT
extern float NZ_GAIN_FLOOR;      // 0.025
extern float LOW_RATE_THRESHOLD; // frames per second, 6.0

// Read from Nz_gains.dat with the two Nz gains of the stick module.
extern float EYE_HEIGHT_ADJUST; // ft
extern float KEY_RATE_STEP;     // degrees per second per arrow-key press
// The pilot's eye against the centre of gravity, ft.
extern float EYE_X_OFFSET; // CG_X - 21.8333
extern float EYE_Z_OFFSET; // 38.25 - CG_Z + EYE_HEIGHT_ADJUST

// The CRT message area: MSG_WIDTH characters from pixel MSG_X; line 1 at
// MSG_Y - LINE_HEIGHT, line 2 at MSG_Y - 2 LINE_HEIGHT.
extern int16_t MSG_WIDTH, MSG_X, MSG_Y; // 28, 12, 229

// The legal SPEC numbers of the keyboard unit.
extern checked::Array<int16_t, 1, 1, "SPEC_LIST"> SPEC_LIST; // (50)
extern int16_t SPEC_LIST_COUNT;                             // 1

extern std::string ILLEGAL_ENTRY_TEXT; // "ILLEGAL ENTRY"
extern std::string STALL_TEXT;         // "STALL WARNING - LOWER NOSE"
extern std::string EMPTY_TEXT;         // ""

// Start-up step 3: PI, TWO_PI, DEG_TO_RAD, RAD_TO_DEG, FEET_PER_NM, NM_PER_FOOT.
void set_angle_constants();
// Start-up step 7: MSG_WIDTH, MSG_X, MSG_Y; step 3's SPEC_LIST and texts too.
void set_message_constants();
// Start-up step 9, before Nz_gains.dat is read: PAPI_GLIDE_TAN, PAPI_X, the
// Earth, mass, inertia, geometry and brake constants.
void set_vehicle_constants();
// Start-up step 9, after Nz_gains.dat is read: EYE_X_OFFSET, EYE_Z_OFFSET.
void set_eye_offsets();
// Start-up step 10: HAC_RADIUS, TAEM_PHASE = 1, HAC_BASE_RADIUS, HAC_X_NEP,
// HAC_X_MEP, AL_ENTRY_ALT_NEP, AL_ENTRY_ALT_MEP.
void set_hac_constants();
