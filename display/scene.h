// The out-the-window scene: the host's options, the scene and orbiter model
// arrays, and the entry that draws one view into the page not shown.
// Arrays are indexed from 1 with the bounds the scene and model files may
// fill; nothing beyond them is written.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/checked.h"
#include "core/mathlib.h"

// Set by the host before the first call; EXTERIOR_VIEW, HUD_POWER and
// CHUTE_STATE may change during the run.
struct SceneOptions {
    int16_t SCENE_DETAIL = 0;  // +1 high detail, 0 low, -1 night
    int16_t EXTERIOR_VIEW = 0; // non-zero: outside view
    int16_t HUD_POWER = 0;     // non-zero: the head-up display is powered
    int16_t CHUTE_STATE = 0;   // 0 stowed, 1 armed, 2 deployed, 3 jettisoned
    std::string SCENE_FILE;    // name of the scene file
    std::string DATA_PATH;     // data directory put in front of every file name
    int16_t ORBITER_FACE_COUNT = 0; // faces of the orbiter model (81)
};
extern SceneOptions SCENE_OPTIONS;

constexpr int ORBITER_FACES = 81;
constexpr int SCENE_OBJECTS = 199;

// Filled and used by the scene only.
struct SceneGeometry {
    checked::Array<int32_t, 1, 3000, "SCENE_POINTS"> SCENE_POINTS; // (x, y, z) a point, object units
    checked::Array<int16_t, 1, 1000, "SCENE_INDEX"> SCENE_INDEX;    // point numbers of the vertices
    checked::Array<int16_t, 1, SCENE_OBJECTS, "OBJ_FIRST"> OBJ_FIRST;
    checked::Array<int32_t, 1, 3000, "SCENE_EYE_POINTS"> SCENE_EYE_POINTS;
    checked::Array<int32_t, 1, 3 * SCENE_OBJECTS, "OBJ_SPHERE_CENTER"> OBJ_SPHERE_CENTER;
    checked::Array<int32_t, 1, SCENE_OBJECTS, "OBJ_SPHERE_RADIUS"> OBJ_SPHERE_RADIUS;
    int16_t SCENE_OBJ_COUNT = 0;
};
extern SceneGeometry SCENE_GEOMETRY;

// The orbiter model of the outside view and its work arrays.
struct OrbiterModel {
    checked::Array<int32_t, 1, 15 * ORBITER_FACES, "ORB_VERTS"> ORB_VERTS;
    checked::Array<int32_t, 1, 3 * ORBITER_FACES, "ORB_NORMALS"> ORB_NORMALS;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_PRIORITY"> ORB_PRIORITY;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_COLOR"> ORB_COLOR;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_NVERT"> ORB_NVERT;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_VREF"> ORB_VREF;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_AOL"> ORB_AOL;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_WORK1"> ORB_WORK1;
    checked::Array<int32_t, 1, ORBITER_FACES, "ORB_WORK2"> ORB_WORK2;
    checked::Array<int16_t, 1, ORBITER_FACES, "ORB_WORK3"> ORB_WORK3;
    checked::Array<int16_t, 1, 820, "ORB_WORK4"> ORB_WORK4;
};
extern OrbiterModel ORBITER_MODEL;

// Draws the view into the draw page. x: ft along the runway; eye: ft from
// the Earth's centre, inertial axes; papi_state in/out; rebuild cleared by
// the scene; eye_altitude: ft above the runway plane; papi_count out; t: s.
// The first call sets the scene up from SCENE_OPTIONS and RUNWAY_PLACEMENT.
void VISUAL2(float& x, Vec3D& eye, int16_t& view_mode, int16_t& papi_state, int16_t& rebuild,
             float& eye_altitude, int16_t& papi_count, float& t);

// The frame values of the last VISUAL2 call. Scene axes: x north, y east, z
// down at the scene's reference point. Matrices are read by row and column
// (row_col).
struct SceneFrame {
    Mat3D SCENE_CAMERA;   // inertial axes to scene axes
    Vec3D EYE_SCENE;      // ft, the eye from the Earth's centre in scene axes
    Mat3S VIEW_MOUNT;     // body axes to camera axes: right, up, backwards
    Mat3S VIEW_MATRIX;    // rows: camera right, up, backwards in scene axes (scaled after step 7)
    Mat3S SAVED_VIEW;     // the view of the last frame before the centre line was captured
    bool view_saved = false;
    std::array<int32_t, 9> CULL_MATRIX{}; // Q9, row after row, third row pointing ahead
    std::array<int32_t, 3> CULL_EYE{};    // ft
    std::array<int32_t, 9> CLIP_MATRIX{}; // Q11 of the scaled view
    std::array<int32_t, 3> CLIP_EYE{};    // 1/16 ft
    std::array<int32_t, 2> HORIZON_DIR{}; // Q9
};
extern SceneFrame SCENE_FRAME;

// Back to the state of a program that has not drawn its first frame: the next
// VISUAL2 sets the scene up again (a new run in the same process).
void scene_program_start();
