// Joystick A on the game port, read the way the simulator and the setup
// console's calibration both read it.
#pragma once

#include <cstdint>

// Set by every STICKPOSITION: the stick did not answer (both counts 0).
inline bool STICK_PORT_ABSENT = false;

// The two counts of joystick A, x and y on the port's 0-255 scale, both 0
// when the stick does not answer.
void STICKPOSITION(int16_t& x, int16_t& y);
