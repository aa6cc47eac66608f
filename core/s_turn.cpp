#include "core/s_turn.h"

#include "core/guidance_display.h"

void S_TURN_COMP(float& reference_energy, float& energy_height, float& s_turn_energy,
                 int16_t& flag)
{
    // A line of energy height over range to go: 102000 ft at 182283 ft of
    // range, falling 0.674773 ft per foot of range.
    s_turn_energy = (RANGE_TO_GO - 182283.0f) * 0.674773f + 102000.0f;
    if (energy_height > s_turn_energy && RANGE_TO_GO > S_TURN_MIN_RANGE &&
        HAC_TURN_ANGLE < S_TURN_MAX_HAC_TURN)
        flag = 1;
    if (flag != 0 && energy_height - reference_energy < S_TURN_END_EXCESS)
        flag = 0;
}
