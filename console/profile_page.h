// The profile placement page: a plot of altitude against range to go with
// the nominal approach profile and its two bounding curves, and the orbiter
// marker the user places with the mouse or the arrow keys.
#pragma once

#include <string>

#include "console/profile_place.h"
#include "core/reset_points.h"
#include "core/runway_lib.h"

// Runs the page for the reset point of runway end `end`. result is "A"
// (ACCEPT) or "C" (CANCEL); on "A", pick holds the marker's altitude, range,
// speed and sink rate and the cone of the reset point's stored start.
void PROFILE_PICK(const ResetPoint& point, const RunwayEnd& end, std::string& result, ProfilePick& pick);
