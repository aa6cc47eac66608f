// The head-up display drawn into the view's draw page: the combiner frame
// (called by the scene) and the frame's display list (called by the host).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/hud_list.h"

void DRAWHUD();
// Lines, labels (in the 10-byte font, colour 10) and the seven symbols.
void HUDEXEC(const HudPoints& points, int16_t line_count, std::string_view text,
             std::string_view font, int16_t label_count, const HudLabelLen& label_len,
             const HudSymbols& symbols);
