// The landing evaluation: the touchdown grade, the rollout watch, the
// debriefing page after the run, and the CRT message-line routine.
#pragma once

#include <cstdint>
#include <string>

#include "core/mathlib.h"

// Two-character codes (" 1" to " 9", "10" to "17"), in the order found.
extern std::string EVAL_CODES;
extern int16_t CRASHED;

// Kept by the frame at the first ground contact.
extern float TOUCHDOWN_X;    // ft past the threshold
extern float TOUCHDOWN_Y;    // ft right of the centre line
extern float TOUCHDOWN_KEAS; // kt
extern float WRAPUP_SINK;    // ft/s, TOUCHDOWN_SINK at the first contact
extern int32_t WRAPUP_DELAY; // microseconds, set by WRAPUP itself

// position: RUNWAY_POS (ft, runway frame); sink ft/s; pitch, roll degrees.
void TOUCHDOWN_EVAL(Vec3S& position, float& sink, float& pitch, float& roll, std::string& codes,
                    int16_t& crash);
void ROLLOUTEVAL(Vec3S& position, std::string& codes, int16_t& crash);
// The debriefing page; returns after a key press (the key is left waiting).
void WRAPUP(float& x, float& y, float& sink, float& speed, int32_t& delay, std::string& codes);
void TELETYPE(int16_t& x, int16_t& y, const std::string& text, int16_t colour, int32_t delay);
// row 1 or 2 of the CRT message area, padded with blanks to MSG_WIDTH.
void PRINTMESSAGELINE(const std::string& text, int16_t row);

// A debriefing value as the page shows it: tenths, without a leading blank
// or a 0 before the point (2345.67 "2345.7", 0.04 ".0", -0.5 "-.5").
std::string debrief_value_text(float value);
// The debriefing message of an evaluation code (1 to 17) and its colour;
// "" and 0 for a number that is not a code.
std::string debrief_message(int code);
int16_t debrief_message_colour(int code);
