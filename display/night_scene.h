// The night scene: the night palette, the approach and runway lights, the lit
// bands that stand for the far part of the runway, the PAPI light list (day
// and night) and the night drawing pass.
//
// Coordinates as in runway_markings.h: runway-end feet, placed into scene axes.
#pragma once

#include <array>
#include <cstdint>

#include "display/papi.h"
#include "platform/checked.h"
#include "core/mathlib.h"

// Colour numbers from the farthest (1) to the nearest (8) shade of the night.
using NightShades = checked::Array<int16_t, 1, 8, "NIGHT_SHADES">;
extern NightShades NIGHT_SHADES;

// The lights, in feet of the scene frame (LONG), in the order they are coloured.
extern PapiLights PAPI_LIGHTS;
extern PapiScreen PAPI_SCREEN;

struct NightGeometry {
    // 4 groups of up to 10 points, pairs of points being segments.
    std::array<std::array<Vec3S, 10>, 4> approach{};
    std::array<int16_t, 4> approach_segments{};
    std::array<Vec3S, 20> xenons{}; // 5 quads
};
extern NightGeometry NIGHT_GEOMETRY;

// s of simulation time of the last flash of the bar at PAPI_X.
extern float FLASH_TIME;

// Colours 1, 2, 3 and 5 become greys and NIGHT_SHADES is set.
void set_night_palette();
void APPROACHLIGHTS();
void XENONS();
// The PAPI list for the current resolution (4 lights at PAPI_X, or 6 near the
// threshold and a raised seventh), placed and rounded to feet.
void papi_list(int16_t hires_on);

// Reserves and builds the approach-light and lit-band groups (9 objects).
void build_night_groups();
// Writes their current geometry over their points (a runway shift).
void rewrite_night_groups();
// Colour of dash k (1..8) at night for a centre-line step (ft).
int16_t night_dash_colour(int k, float step);

// The night pass: clears the draw page, fills the polygon list, then the file's
// light strings and the approach and runway lights as dots.
void NITEVISUAL(float& t);

void night_scene_program_start();
