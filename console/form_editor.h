// The console's graphic form editor: labels and values drawn in the message
// panel, a blinking caret, and the editing keys of the form (see
// form_keys.h). The caller decodes the values after the return.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Draws the labels and values, then edits values first to last (numbered
// from 1) until Enter on the last item, End or Esc. abort is 1 after Esc,
// else 0. A value is shown only up to right_limit (pixel x); it changes only
// when its item is accepted (Enter, End) or recalled (F1).
void GINPUT(int16_t& abort, std::span<const int16_t> label_x, std::span<const int16_t> label_y,
            std::span<const std::string> labels, std::span<const int16_t> value_x,
            std::span<const int16_t> value_y, std::span<std::string> values, int16_t right_limit,
            int16_t& first, int16_t& last);

// The caret of the cell at (x, y): mode 1 blinks it (toggled every 0.15 s
// of the time of day), mode 0 removes it. Its images are taken at the first
// call of the run.
void BLINK_CARET(int16_t x, int16_t y, int16_t mode);

// Forgets the caret images and the history (tests: a new run).
void form_editor_reset();
