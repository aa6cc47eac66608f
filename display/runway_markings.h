// The runway the scene builds around the active runway end: its surface, the
// PAPI pad, chevrons before the threshold (skid marks once the orbiter is over
// the runway), threshold stripes, aiming-point markings, edge stripes, a
// painted centre line, the runway number, centre-line dashes that follow the
// orbiter and a distance-remaining board; and the object groups made of them.
//
// Runway-end coordinates: ft, x along the runway from the threshold (negative
// before it), y to the right, z down; the runway is 300 ft wide and 15 000 ft
// long. A point p is placed into scene axes as SCENE_ROTATION (p +
// SCENE_OFFSET); every result below is placed, in feet.
#pragma once

#include <array>
#include <cstdint>

#include "platform/checked.h"
#include "core/mathlib.h"

// The runway number's strokes: point j at (1..3, j).
using DigitPoints = checked::Array2<float, 1, 3, 1, 10, "DIGIT_POINTS">;

struct RunwayGeometry {
    std::array<Vec3S, 4> corners{};     // runway surface
    std::array<Vec3S, 7> papi_pad{};    // triangle, then rectangle
    std::array<Vec3S, 8> aiming{};      // two rectangles
    std::array<Vec3S, 80> chevrons{};   // 20 quads; quads 1..10 are skid marks after the near-runway event
    std::array<Vec3S, 16> threshold{};  // four stripes
    std::array<Vec3S, 8> edges{};       // right, then left stripe
    std::array<Vec3S, 6> centre_line{}; // three segments
    DigitPoints number_points[2];       // left and right digit, 10 points each
    int16_t number_strokes[2] = {0, 0};
    std::array<Vec3S, 32> dashes{};     // 8 quads: 4 dashes, 3 gaps, the rest
    std::array<Vec3S, 4> board{};       // distance-remaining board
};
extern RunwayGeometry RUNWAY_GEOMETRY;

// p + SCENE_OFFSET turned into scene axes.
Vec3S place(float x, float y, float z);

// Every runway geometry but the dashes, the board and the number, and the
// PAPI light list.
void RUNWAY_OBJECTS();
void CENTERLINE_3D(float& d);
void DIST_MARKER(float& d);
// Both digits from the 4th and 5th characters of RUNWAY_NAME (a character that
// is not a digit counts as 0).
void BUILD_NUMBERS();
// Points 1..n of the digit's strokes at (150 a + x0, 30 b + y0), z kept;
// count := strokes.
void RUNWAY_NUMBERS(int16_t digit, float x0, float y0, DigitPoints& points, int16_t& count);
// Object 1 becomes the runway surface over points 1..4, drawn day and night.
void PUT_RUNWAY_SURFACE();

// First object of each built group (0 until built).
struct BuiltGroups {
    int16_t PAPI_PAD = 0;    // 2 objects
    int16_t CHEVRONS = 0;    // 20 chevrons (or skid marks), then 4 outline objects
    int16_t THRESHOLD = 0;   // 4
    int16_t AIMING = 0;      // 2
    int16_t EDGES = 0;       // 2: right, left
    int16_t CENTRE_LINE = 0; // 1
    int16_t NUMBERS = 0;     // 2: left, right digit
    int16_t DASHES = 0;      // 8
    int16_t BOARD = 0;       // 1
    int16_t APPROACH = 0;    // 4, at night
    int16_t XENONS = 0;      // 5, at night
};
extern BuiltGroups BUILT_GROUPS;

// Reserves and builds the day groups in their order (46 objects).
void build_day_groups();
// Writes the day groups' current geometry over their points (a runway shift).
void rewrite_day_groups();
// The near-runway event: the chevron group's first 20 objects get new points
// (skid marks in 1..10, the chevrons 11..20 kept) and new table entries.
void rebuild_skid_marks();
// The dash objects' points and colours, and the board's points.
void place_dashes();
void place_board();

void runway_markings_program_start();
