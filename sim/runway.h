// The runway library and the run reset: the two runway ends of a landing
// site read from rwy_lib.dat, the frame of the selected end, the scene shift
// to it, the side and entry point of the heading alignment cone, the vehicle
// state in the runway frame, and the reset that places the orbiter at the
// start point of the reset point chosen in the setup console.
//
// Also the two records these files hold, RUNWAY_RECORD and RESET_POINT, with
// their byte layouts, for every program that reads or writes them.
#pragma once

#include "core/vehicle_values.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/scene_records.h"
#include "core/mathlib.h"

#include "core/reset_points.h"
#include "core/runway_lib.h"

// ---- Runway state -----------------------------------------------------------------

extern int16_t RUNWAY_SITE;        // record of rwy_lib.dat to fly to
extern int16_t RUNWAY_SITE_LOADED; // the record last read
extern int16_t RUNWAY_END_SELECT;  // 1 first end, 0 second end
extern int16_t RUNWAY_END_LOADED;  // the end last selected
extern RunwayRecord RUNWAY_RECORD; // the record last read

// The selected end, rad; its height above the sphere, ft, is always 0.
extern float RUNWAY_LAT;
extern float RUNWAY_LON;
extern float RUNWAY_HEADING_RAD;
extern float RUNWAY_HEIGHT;
extern float RWY_HDG_OFFSET; // degrees, added to the displayed heading to give the true heading
extern float RWY_ELEV;       // ft
inline int16_t& RUNWAY_COLOR = RUNWAY_PLACEMENT.RUNWAY_COLOR;
inline std::string& RUNWAY_NAME = RUNWAY_PLACEMENT.RUNWAY_NAME;
inline std::string& RUNWAY_END1_NAME = RUNWAY_PLACEMENT.RUNWAY_END1_NAME;
inline std::string& RUNWAY_END2_NAME = RUNWAY_PLACEMENT.RUNWAY_END2_NAME;

// The scene's reference point (rad); SCENE_REF_KNOWN is 0 until the first
// RUNWAY_OFFSET of the program, which therefore never shifts the scene.
extern double SCENE_REF_LAT;
extern double SCENE_REF_LON;
extern int16_t SCENE_REF_KNOWN;
extern std::string SCENE_REF_FILE; // "KSC33REF.DAT": latitude and longitude, rad, as text

// ft, Earth-fixed axes: where the selected end lies (see MY_LITL_RUNWAY).
extern Vec3S RUNWAY_ORIGIN;
// The vehicle in the runway frame: ft and ft/s along the runway from the
// threshold (negative on the approach), to its right, and down.

extern int16_t HAC_OVERHEAD_LAST; // the approach the cone's side was last chosen for
extern int16_t ENTRY_POINT_NEP;   // 1 nominal entry point, otherwise minimum entry point
extern int16_t ENTRY_POINT_LAST;  // the entry point last applied

// ---- Run reset state -----------------------------------------------------------

// The record the run reset started from; the reset point store copies its
// RP_RESERVED.
extern ResetPoint RESET_POINT;
// The start point (rad) and speeds (ft/s) taken from it.
extern float START_LAT;
extern float START_LON;
extern float START_VEL;
extern float START_HDOT;
extern Vec3S LOCAL_UP; // unit vector up at the start point, Earth-centred axes

// ---- Routines -------------------------------------------------------------------

// Reads record RUNWAY_SITE of rwy_lib.dat into RUNWAY_RECORD. A site outside
// the file reads as a blank record.
void LOAD_RUNWAY();
// Takes the end of RUNWAY_END_SELECT, moves the scene's reference to it and
// builds its frame.
void SELECT_RUNWAY_END();
// Moves the scene's reference point to the selected end and asks the scene
// to shift (RUNWAY_CHANGED) when they differ by more than 1e-6 rad.
void RUNWAY_OFFSET();
// The cone's side from the vehicle's place in the runway frame now.
void HAC_SIDE_SELECT();
// The cone's centre and the approach-and-landing entry altitude.
void HAC_ENTRY_SELECT();
// Position and velocity in the runway frame, from R_SNAP and V_REL_SAVED.
void RUNWAY_FRAME();

// Records rwy_lib.dat holds (the landing sites 1 to that number).
int16_t runway_site_count();


// The whole reset from the reset point of RESET_SLOT, once, during the
// start-up. A slot that cannot start a flight runs refuse_run (sim/vexo.h)
// with its reason before anything of the run is changed.
void RUN_RESET();
