// Object culling and the fixed-point transform of scene points into eye
// coordinates, the sky band corners, and the shift of the scene to another
// runway reference.
//
// Scene points are 32-bit integers in scene axes (north, east, down) in the
// units of their object's scale code: 0 = 1 ft, 1 = 8 ft, 2 = 1/16 ft. A view
// matrix is nine 32-bit elements row after row (row i gives eye coordinate i),
// in Q9 (x 512) or Q11 (x 2048). Every sum of products is formed in 64 bits and
// every right shift is arithmetic (it rounds toward minus infinity).
#pragma once

#include <array>
#include <cstdint>

#include "display/scene.h"
#include "platform/checked.h"

// Element (r, c), both from 1, at index 3 (r - 1) + c - 1.
using FixedMatrix = std::array<int32_t, 9>;
using FixedVector = std::array<int32_t, 3>;

// The scene's arrays as the pipeline takes them.
using ScenePoints = decltype(SceneGeometry::SCENE_POINTS);        // point v at 3v - 2 .. 3v
using SceneIndex = decltype(SceneGeometry::SCENE_INDEX);
using SceneEyePoints = decltype(SceneGeometry::SCENE_EYE_POINTS); // point v at 3v - 2 .. 3v
using ObjFirst = decltype(SceneGeometry::OBJ_FIRST);
using ObjSphereCenter = decltype(SceneGeometry::OBJ_SPHERE_CENTER); // object k at 3k - 2 .. 3k
using ObjSphereRadius = decltype(SceneGeometry::OBJ_SPHERE_RADIUS);
// The scene module's per-object tables that culling and rotation read.
using ObjNvert = checked::Array<int16_t, 1, SCENE_OBJECTS, "OBJ_NVERT">;
using ObjType = checked::Array<int16_t, 1, SCENE_OBJECTS, "OBJ_TYPE">;
using ObjVisible = checked::Array<int16_t, 1, SCENE_OBJECTS, "OBJ_VISIBLE">;
// Object k: lowest eye altitude at 2k - 1, highest at 2k, ft, both inclusive.
using ObjAltBand = checked::Array<int32_t, 1, 2 * SCENE_OBJECTS, "OBJ_ALT_BAND">;
// 4 sky bands and the ground band below them (band 5), each of 4 corners
// (lateral, along the view's horizontal direction, down) in units of 32 ft;
// band n starts at corner 4 (n - 1) + 1.
constexpr int SKY_BAND_COUNT = 4;
constexpr int GROUND_BAND = 5;
using SkyBands = checked::Array<int32_t, 1, 12 * GROUND_BAND, "SKY_BANDS">;

// Clears the record of transformed (or shifted) points.
void RESETROTATE();
// on <> 0: objects of scale code 2 are transformed with the Q11 matrix and a
// shift of 11; on = 0: with the Q9 matrix and a shift of 9.
void SETHIRESATW(int16_t on);
// The scale code of an object (0..199; 0 serves entries that are not objects).
// A code other than 0, 1 or 2 ends the program with a message naming it.
void SETCENTERSF(int16_t object, int16_t code);
uint8_t scale_code(int16_t object);

// Moves every point of objects 1..count by the shift (ft), in each point's
// own units; a point shared by several objects moves once, in the units of the
// first. The caller clears the record with RESETROTATE first.
void CHANGERWYREF(const ObjNvert& OBJ_NVERT, const ObjFirst& OBJ_FIRST, const SceneIndex& SCENE_INDEX,
                  ScenePoints& SCENE_POINTS, int16_t count, const int32_t& north, const int32_t& east);

// OBJ_VISIBLE(k) for objects 1..count: 0 outside the altitude band, 1 for line
// objects inside it, else the bounding-sphere test against the 90-degree
// pyramid. CULL_MATRIX: Q9, third row pointing ahead; CULL_EYE: ft.
void ROTCENT(int16_t count, const int32_t& eye_altitude, const ObjAltBand& OBJ_ALT_BAND,
             const ObjSphereCenter& OBJ_SPHERE_CENTER, const ObjType& OBJ_TYPE,
             const ObjSphereRadius& OBJ_SPHERE_RADIUS, const FixedMatrix& CULL_MATRIX,
             const FixedVector& CULL_EYE, ObjVisible& OBJ_VISIBLE);

// Eye coordinates of every point of the visible objects 1..count, each point
// once (in the units of the first object that reaches it). CLIP_MATRIX: Q11;
// CLIP_EYE: 1/16 ft, both in the scaled frame of the view pyramid.
void ROTCOMP(const ObjNvert& OBJ_NVERT, const ObjFirst& OBJ_FIRST, const SceneIndex& SCENE_INDEX,
             SceneEyePoints& SCENE_EYE_POINTS, const ScenePoints& SCENE_POINTS, const FixedMatrix& CLIP_MATRIX,
             const FixedVector& CLIP_EYE, const ObjVisible& OBJ_VISIBLE, int16_t count);

// The four corners of sky band 1..4 in eye coordinates (ft) as vertices 1..4
// of the polygon clipper's input, vertex 4 also in slot 0. With setup_done <> 1
// the horizon direction (Q9), the Q9 matrix and the eye in feet are taken
// first; the other bands reuse them.
void ROTHOR(int16_t band, const SkyBands& SKY_BANDS, const std::array<int32_t, 2>& HORIZON_DIR,
            const FixedMatrix& CLIP_MATRIX, const FixedVector& CLIP_EYE, int16_t setup_done);

// The Q9 matrix and the eye in feet that the latest ROTCOMP (or the first sky
// band) prepared; the PAPI lights are transformed with them.
struct RotationWork {
    FixedMatrix q9{};
    FixedVector eye_ft{};
};
const RotationWork& rotation_work();
