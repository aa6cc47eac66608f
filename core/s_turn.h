// The S-turn decision: too much energy before the heading alignment cone.
// Reads RANGE_TO_GO and HAC_TURN_ANGLE (sim/guidance.h).
#pragma once

#include <cstdint>

// Range to go (ft) below which no new S-turn starts, and the remaining cone
// turn (rad, 200 degrees) from which none starts either.
constexpr float S_TURN_MIN_RANGE = 157979.0f;
constexpr float S_TURN_MAX_HAC_TURN = 3.491f;
// ft of energy height above the reference that ends an S-turn.
constexpr float S_TURN_END_EXCESS = 10000.0f;

// Energies in ft. s_turn_energy gets the energy height above which an
// S-turn starts at this range to go. flag, in and out, is the caller's own:
// set when an S-turn starts, cleared when the energy height is less than
// S_TURN_END_EXCESS above reference_energy (both may happen in one call).
void S_TURN_COMP(float& reference_energy, float& energy_height, float& s_turn_energy,
                 int16_t& flag);
