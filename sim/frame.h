// One pass of the main loop: the whole simulation once, in a fixed order,
// and the frame-time measurement that makes the mean frame time the
// integration step, so that simulated time keeps pace with real time.
#pragma once

#include <cstdint>
#include <functional>

#include "core/scene_records.h"
#include "core/mathlib.h"

// Frame timing. Times of day are seconds since local midnight.
extern float SIM_DT;        // s, integration and clock step, within [0.02, 0.5]
extern double FRAME_DT;     // s, the value being measured; SIM_DT is its SINGLE copy
extern float SIM_TIME;      // s, simulated time since the run reset
extern float FRAME_CLOCK;   // s, time of day: +SIM_DT a frame, reset at each measurement
extern float FRAME_T0;      // s, time of day of the last measurement
extern float GEAR_CLOCK;    // s, FRAME_CLOCK at the previous measurement or panel update
extern int16_t FRAME_COUNT;  // frames since the last measurement (0 at program start)
extern int16_t FRAME_TARGET; // frames after which the next measurement is due
extern float MEASURE_INTERVAL; // s, the time the next measurement should span
extern int16_t HALF_SECOND_FRAMES; // nearest integer to 0.5 / SIM_DT, at least 1
extern float NZ_SMOOTHING;  // weight of the normal-acceleration filter
extern float OLD_DT;        // s, SIM_DT before the measurement

// The low-frame-rate pitch mode: at 6 frames a second or fewer the pitch
// acceleration of the equations of motion follows the commanded pitch rate.
extern int16_t LOW_RATE_PITCH;
extern float LOW_RATE_WEIGHT;
extern float LOW_RATE_KEEP;
extern float FRAME_RATE;    // frames per second, 1 / SIM_DT

// Callouts given once per run.
extern int16_t HEYTOWER_CALLED;
extern int16_t BRACE_CALLED;
extern int16_t GOAROUND_CALLED;

// The colour-14 blend between 500 and 150 ft.
extern float BLEND_TIMER;        // s
extern int32_t BLEND_LAST_COLOUR; // red + 256 green + 65536 blue, -1 before the first

extern int16_t HUD_LIST_READY; // the head-up display list may be drawn this frame
extern int16_t CSS_SUM;        // CSS_ROLL + CSS_PITCH, for the head-up display

// The mission clock: its counter (reduced by 60 each minute by the readout)
// and the last whole second it showed.
extern float MISSION_TIME;     // s
extern int16_t MISSION_SECOND;

extern float CRT_TIMER;   // s since the CRT page was last drawn
extern float STICK_TIMER; // s since the stick was last read

extern float QDOT_PREV, QDOT_EOM; // rad/s^2, QDOT before and after the equations of motion

// Earth rotation and gravity of this frame.
inline Mat3D& EARTH_ROTATION = VIEW_STATE.EARTH_ROTATION; // about axis 3 by EARTH_ANGLE
extern double EARTH_ANGLE;     // rad, SIM_TIME x EARTH_RATE
extern double R_SQUARED;       // ft^2, R_SNAP . R_SNAP
extern Vec3S GRAVITY_VECTOR;   // ft/s^2, Earth-centred axes

// Work matrices of the attitude step and the outside view.
extern Mat3S LVLH_TRANSPOSE;
extern Mat3S ATT_LVLH;
extern Mat3S ATT_SAVE; // ATT_MATRIX while the outside view turns it
extern Mat3S VIEW_ROT; // rows (0, 1, 0), (-1, 0, 0), (0, 0, 1)

extern int16_t TOUCHDOWN_LATCHED; // the first ground contact has been evaluated

// What the frame hands to the scene.
extern Vec3D EYE_POSITION; // ft, inertial axes from the Earth's centre
extern float EYE_ALTITUDE; // ft, the eye's height above the runway plane
extern int16_t VIEW_MODE;  // always 1
extern int16_t SCENE_REBUILD; // non-zero: the scene rebuilds its runway objects
extern int16_t PAPI_COUNT;    // PAPI lights the scene left in view

// One frame (steps 1 to 24, the handlers of pending events running at the
// event checks that begin the routines it calls).
void run_frame();
// The frame-time measurement.
void FRAME_TIMER();
// Frame steps 2 and 3: HEYTOWER or BRACE (one of them, once) and the
// colour-14 blend below 500 ft; GOAROUND once past the threshold.
void low_altitude_callouts();
void go_around_callout();
// Frame step 4: FRAME_CLOCK advanced, and the measurement when it is due.
void frame_timing_step();
// Frame step 24: the voice sequencer and the next callout, or without sound
// an emptied queue.
void voice_callouts();
// Start-up step 13: the blend's last value -1, its timer 0.5 s.
void prepare_colour_blend();
// Colour 14 between the start-up grey and amber by GEAR_ALTITUDE (ft).
void blend_colour_14();
// Frame step 12: the pitch acceleration of the low-frame-rate mode.
void low_rate_pitch_mode();

// Told at the end of every frame (tools and tests listen here; empty for none).
using FrameListener = std::function<void()>;
void set_frame_listener(FrameListener listener);
