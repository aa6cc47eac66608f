// The two shared records through which the host program (the simulator or
// the playback program) tells the out-the-window scene where the runway end
// lies and how the vehicle and the Earth are turned. The host writes them; the
// scene reads them and clears RUNWAY_CHANGED once it has moved the scene.
//
// Each program has exactly one of each (inline variables: one instance across
// all the libraries a program links, whichever of them writes first).
#pragma once

#include <cstdint>
#include <string>

#include "core/mathlib.h"

struct RunwayPlacement {
    Vec3S SCENE_OFFSET;      // ft, runway-end axes: added to every point the scene builds
    Mat3S SCENE_ROTATION;    // runway-end axes to scene axes (north, east, down), applied with S3X1
    float PAPI_X = 0.0f;     // ft along the runway (behind the threshold when negative)
    int16_t RUNWAY_COLOR = 0;   // colour number of the runway markings the scene builds
    std::string RUNWAY_NAME;    // active end; its 4th and 5th characters are the runway number
    std::string RUNWAY_END1_NAME;
    std::string RUNWAY_END2_NAME;
    int16_t RUNWAY_CHANGED = 0; // non-zero: shift the scene by the amounts below
    int32_t RUNWAY_SHIFT_N = 0; // ft north
    int32_t RUNWAY_SHIFT_E = 0; // ft east
};

struct ViewState {
    Mat3S ATT_MATRIX;        // rows: body x (nose), y (right wing), z (down) in inertial axes
    Mat3D EARTH_ROTATION;    // Earth-fixed axes against the inertial axes
    Mat3D RUNWAY_ROTATION;   // rows: north, east, down at the scene reference, Earth-fixed axes
    float NOSE_GEAR_TIME = 0.0f; // s of simulation time at nose-gear touchdown, 0 before
    int16_t CENTERLINE_CAPTURED = 0;
    float PITCH_ANGLE = 0.0f; // rad
    float ROLL_ANGLE = 0.0f;  // rad
    int16_t GEAR_LOWERED = 0;
};

inline RunwayPlacement RUNWAY_PLACEMENT;
inline ViewState VIEW_STATE;
