// The joystick on the game port: its counts, the calibration of
// sticker.dat, the shaping of a count into a pitch-rate or roll-rate
// command, and the frame-time schedule of the two Nz pitch-law gains.
#pragma once

#include <cstdint>

#include "core/stick_port.h"

// Calibration counts from sticker.dat.
extern int16_t STICK_X_CENTER, STICK_Y_CENTER;
extern int16_t STICK_Y_AFT, STICK_Y_FWD;
extern int16_t STICK_X_LEFT, STICK_X_RIGHT;

// Shaping constants.
extern float STICK_DEADBAND_FACTOR; // 0.01 of the calibrated travel
extern float STICK_SHAPE_SLOPE;     // 0.1 command per unit at the dead band's edge
extern float STICK_FULL_SCALE;      // 30 units at full deflection
extern float STICK_FULL_RATE;       // 24 degrees per second at full deflection

extern int16_t STICK_THRESHOLD; // counts of movement that form a new command
extern int16_t PITCH_DEADBAND;  // units
extern int16_t ROLL_DEADBAND;   // units
extern float STICK_COEF_A, STICK_COEF_B, STICK_COEF_C; // y = A x^2 + B x + C
extern float PITCH_FWD_SCALE, PITCH_AFT_SCALE; // units per count
extern float ROLL_LEFT_SCALE, ROLL_RIGHT_SCALE;

extern int16_t STICK_X, STICK_Y;           // last counts read
extern int16_t STICK_X_LAST, STICK_Y_LAST; // counts of the last command formed
extern float PITCH_RATE_CMD; // deg/s
extern float ROLL_RATE_CMD;  // rad/s
extern float ROLL_STICK_CMD; // nosewheel steering command of the rollout, -3 to 3

// Nz pitch law gains: from Nz_gains.dat, and as scheduled by the frame time.
extern float NZ_ERROR_GAIN, NZ_RATE_GAIN;
extern float NZ_GAIN_FACTOR;
extern float NZ_ERROR_GAIN_NOW, NZ_RATE_GAIN_NOW;

// Reads sticker.dat from the data directory into its six arguments.
void STICK_CALIBRATE(int16_t& x_center, int16_t& y_center, int16_t& y_aft, int16_t& y_fwd,
                     int16_t& x_left, int16_t& x_right);
// The curve that is 0 at x = n with slope s there and reaches y2 at x2.
void STICK_QUAD_COEF(float& a, float& b, float& c, int16_t n, float s, float x2, float y2);
// Start-up step 8.
void JOYSTICK_SETUP();
// A command from the counts of the last reading, run when they have moved
// by STICK_THRESHOLD. After a reading that found no stick the command stays
// as it was and the counts go back to those of the last command.
void STICK_PITCH_CMD();
void STICK_ROLL_CMD();
void NZ_GAIN_SCHEDULE();
