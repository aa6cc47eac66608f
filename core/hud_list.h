// The head-up display as a display list in pixels of the upper (view) half
// of the screen: lines, labels and seven symbols, built by the simulator
// every frame and drawn by the display library. Screen x to the right, y
// downward.
#pragma once

#include <cstdint>
#include <string>

#include "platform/checked.h"

// Point k is (1, k) x, (2, k) y. Points 1-18 fixed, 19-54 line end points
// (line k from point 2k - 1 to 2k), label k anchored at point 54 + k.
using HudPoints = checked::Array2<int16_t, 1, 2, 1, 67, "HUD_POINTS">;
// Symbols: 1 flight-path marker, 2 guidance diamond, 3 and 4 the flare bar's
// ends, 5 commanded and 6 actual speedbrake, 7 altitude-error marker.
using HudSymbols = checked::Array2<int16_t, 1, 2, 1, 7, "HUD_SYMBOLS">;
using HudLabelLen = checked::Array<int16_t, 1, 12, "HUD_LABEL_LEN">;

struct HudList {
    HudPoints HUD_POINTS;
    int16_t HUD_LABEL_BASE = 0;  // 54
    std::string HUD_TEXT;        // the frame's labels, one after the other
    int16_t HUD_LINE_COUNT = 0;
    int16_t HUD_LABEL_COUNT = 0; // 12
    int16_t HUD_FIXED_COUNT = 0; // 18
    HudSymbols HUD_SYMBOLS;
    HudLabelLen HUD_LABEL_LEN;   // characters of each label in HUD_TEXT
};
inline HudList HUD_LIST;

inline HudPoints& HUD_POINTS = HUD_LIST.HUD_POINTS;
inline std::string& HUD_TEXT = HUD_LIST.HUD_TEXT;
inline int16_t& HUD_LINE_COUNT = HUD_LIST.HUD_LINE_COUNT;
inline int16_t& HUD_LABEL_COUNT = HUD_LIST.HUD_LABEL_COUNT;
inline HudSymbols& HUD_SYMBOLS = HUD_LIST.HUD_SYMBOLS;
inline HudLabelLen& HUD_LABEL_LEN = HUD_LIST.HUD_LABEL_LEN;

