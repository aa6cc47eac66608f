// The cockpit panel in the lower half of the monitor (display memory lines
// 0 to 239): the background picture and every instrument on it, loaded at
// the first call and afterwards redrawn only where a value moved.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/checked.h"

// The 21 instrument values, filled by the host before every call:
//   1, 2  speedbrake position and command, pixels     3  angle of attack, degrees
//   4     Mach number                                 5  main-gear height, ft
//   6     descent rate, ft/s (positive descending)    7  equivalent airspeed, kt
//   8     normal acceleration or deceleration, ft/s²   9  card rotation, degrees
//   10,11 pitch and roll, rad                         12 left range readout
//   13    glide-slope pointer offset, pixels          14-16 roll, pitch, yaw rate negated, rad/s
//   17    roll error, rad   18 pitch error (the needle spans -50 to 50)
//   19    course pointer angle, rad                   20 gear picture 0, 1 or 2
//   21    right range readout
using PanelValues = checked::Array<float, 1, 21, "PANEL_VALUES">;
// The four discrete lights: the colour each is lit in, 0 off.
using PanelLights = checked::Array<int16_t, 1, 4, "PANEL_LIGHTS">;

extern PanelValues PANEL_VALUES;
extern PanelLights PANEL_LIGHTS;

// Once per frame. The first call of a program shows the panel picture and
// loads every panel file (from SCENE_OPTIONS.DATA_PATH); a missing or short
// one ends the program naming it.
void INSTRUMENT(PanelValues& values, PanelLights& lights);

// Run at the end of the first call, once the panel is up.
// Nothing unless the host program puts its own (the simulator: HUD_INIT).
extern void (*PANEL_HUD_INIT)();

// Forgets everything the panel keeps (picture loaded, files, last values
// drawn), as at the start of a program. A program that ends closes the
// panel's files; the next program in the same process starts unloaded too.
void panel_program_start();

// The text a range readout shows: the value rounded, held to 0 to 9999 (the
// four digits the indicator has), padded on the left with "0" to 4.
std::string readout_text(float value);

// x rounded to the nearest integer, halves to the even neighbour, and held
// to lo..hi. A value that is not a number gives lo.
inline int round_held(double x, int lo, int hi)
{
    if (!(x == x)) return lo;
    const double r = std::nearbyint(x);
    if (r <= lo) return lo;
    if (r >= hi) return hi;
    return static_cast<int>(r);
}
