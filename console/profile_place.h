// Between a reset point and the profile placement page: where the reset
// point's start lies in the runway frame of its runway end, and the start
// that an accepted marker gives, on the nominal ground track (the straight
// final, the heading alignment cone or the tangent to it) with the roll,
// heading and guidance phase that belong there.
#pragma once

#include <cstdint>

#include "core/mathlib.h"
#include "core/reset_points.h"
#include "core/runway_lib.h"

// The start point of the reset point in the runway frame of end, ft: x along
// the runway's true heading, y to its right.
Vec<float, 2> profile_start_position(const ResetPoint& point, const RunwayEnd& end);

// What the page hands back on ACCEPT: the marker's altitude (ft), range to
// go (ft), speed and sink rate (ft/s), and the cone of the reset point's
// stored start as the solver gave it.
struct ProfilePick {
    float altitude = 0.0f;
    float range = 0.0f;
    float speed = 0.0f;
    float sink_rate = 0.0f;
    float cone_x = 0.0f;     // ft, negative
    float turn_angle = 0.0f; // rad
    float radius = 0.0f;     // ft
    int16_t side = 0;        // +1 cone right of the centre line, -1 left, 0 on it
};

// Altitude, speeds, range, bearing, heading, roll and phase of point from
// pick. The approach becomes straight-in where the range leaves less than
// half a turn around the cone, and where an overhead start would lie on the
// cone's own side of the centre line (an overhead approach takes the cone
// across the centre line from the orbiter). A straight-in start keeps the
// stored start's turn, or the turn the range leaves when that is less. A
// start on the centre line turns around the right-hand cone. Title, runway,
// end, entry point and the approach-and-landing flag stay.
void apply_profile_pick(ResetPoint& point, const ProfilePick& pick, const RunwayEnd& end);
