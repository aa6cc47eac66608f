// The notice of the title screen: seven lines, each on its row of the 80 x 30
// text grid (8 x 16 cells), centred at column CINT(41 - length / 2). They are
// printed inside the frame lines of the black box (115, 155)-(525, 305);
// tools/mkdata checks that every line stays inside it.
#pragma once

#include <array>
#include <string_view>

namespace title_notice {

struct Line {
    int row;
    std::string_view text;
};

inline constexpr std::array<Line, 7> LINES = {{
    {11, "VEXO  -  ORBITER APPROACH AND LANDING"},
    {13, "A real-time simulation of the orbiter's last"},
    {14, "minutes home: energy management, the heading"},
    {15, "alignment cone, the glide slopes, the flare,"},
    {16, "touchdown and rollout, flown by hand or by"},
    {17, "the automatic guidance."},
    {19, "Press the space bar to continue"},
}};

// The inside of the inner frame line, in pixels.
inline constexpr int BOX_LEFT = 116;
inline constexpr int BOX_TOP = 156;
inline constexpr int BOX_RIGHT = 524;
inline constexpr int BOX_BOTTOM = 304;

} // namespace title_notice
