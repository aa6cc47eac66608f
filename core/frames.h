// The vehicle's state vectors and the frames built from them: the local-
// vertical frame (for yaw, pitch and roll), the frame of the active runway end
// and the north-east-down frame of the scene's reference point.
//
// Earth-centred axes are the parent of everything: origin at the Earth's
// centre, axis 3 toward the north pole, axis 1 through longitude 0 when the
// Earth rotation angle is zero. Every frame matrix holds its k-th unit axis in
// row k, in parent components (see core/mathlib.h for the index convention).
// Angles in rad, lengths in ft.
#pragma once

#include "core/scene_records.h"
#include "core/mathlib.h"

extern double EARTH_RADIUS; // ft; 20925741.0, set again by every MY_LITL_RUNWAY
extern Vec3D R_ECI;         // ft, vehicle centre of gravity, Earth-centred non-rotating axes
extern Vec3D V_ECI;         // ft/s, same axes
extern float R_MAG;         // ft, length of the position vector
// Rows: along the velocity (horizontal), to its right (horizontal), down.
extern Mat3S LVLH_MATRIX;
// Euler angles (3-2-1) of the body against LVLH_MATRIX: yaw in [0, 2pi),
// pitch in [-pi/2, pi/2], roll in (-pi, pi].
extern float YAW_ANGLE;
// Active runway end in Earth-fixed axes: rows along the heading, to its right, down.
extern Mat3S RUNWAY_AXES;

// Fields of the shared scene records, under the names the flight model uses.
inline Mat3S& ATT_MATRIX = VIEW_STATE.ATT_MATRIX;
inline float& PITCH_ANGLE = VIEW_STATE.PITCH_ANGLE;
inline float& ROLL_ANGLE = VIEW_STATE.ROLL_ANGLE;
inline Mat3D& RUNWAY_ROTATION = VIEW_STATE.RUNWAY_ROTATION;
inline Vec3S& SCENE_OFFSET = RUNWAY_PLACEMENT.SCENE_OFFSET;
inline Mat3S& SCENE_ROTATION = RUNWAY_PLACEMENT.SCENE_ROTATION;

constexpr double EARTH_RADIUS_FT = 20925741.0;

// Writes R_MAG and m: row 3 toward the Earth's centre, row 2 = row 3 x v made
// unit, row 1 = row 2 x row 3. m is left unchanged when r has zero length, or
// when v is parallel to r (row 2 undefined).
void RV_TO_LVLH(const Vec3S& r, const Vec3S& v, Mat3S& m);

// Frame and position of a runway end at latitude, longitude (rad), heading
// (rad from north toward east) and height (ft) above the sphere, against the
// scene reference (rad). p receives the end's Earth-fixed position; also writes
// EARTH_RADIUS, RUNWAY_ROTATION, RUNWAY_AXES, SCENE_OFFSET and SCENE_ROTATION.
void MY_LITL_RUNWAY(Vec3S& p, float heading, float height, float latitude, float longitude,
                    double ref_latitude, double ref_longitude);

// Yaw, pitch, roll of a frame matrix c. Within 2 degrees of vertical
// (|c row 1, column 3| at or above 0.999390781) roll is 0 and yaw comes from
// the z axis.
void MAT_TO_YPR(const Mat3S& c, float& yaw, float& pitch, float& roll);

// The frame matrix of yaw, pitch, roll. The cosines of yaw and pitch are taken
// non-negative, so both must lie within +-90 degrees (yaw 120 gives the
// matrix of yaw 60).
void YPR_TO_MAT(float yaw, float pitch, float roll, Mat3S& c);
