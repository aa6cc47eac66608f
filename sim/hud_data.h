// The head-up display described every frame as a display list in pixels of
// the upper (view) half of the screen: lines, labels and seven symbols.
// Screen x to the right, y downward.
#pragma once

#include <cstdint>
#include <string>

#include "platform/checked.h"

#include "core/hud_list.h"

// The layout and the fixed marks; called by the panel's first call.
void HUD_INIT();
// Rebuilds the list. flare_alt ft, airspeed kt, sb_cmd degrees, alt_error ft,
// roll_error rad, pitch_error the smoothed pitch needle.
void HUD_DATA(float& flare_alt, float& airspeed, int16_t& sb_cmd, float& alt_error,
              float& roll_error, float& pitch_error, int16_t& gear_down, int16_t& rollout,
              int16_t& css_count);
// Turns HUD_POINTS(n) about the centre by the roll angle HUD_DATA keeps.
void RO_TATER(int16_t n);
