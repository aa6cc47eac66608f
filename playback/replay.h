// The replay state: the recorded samples turned into a continuous vehicle
// state for every frame, by linear interpolation in time between the two
// samples that bracket the replay clock, and the replay clock kept at the
// chosen speed against the time of day. Also the runway frame of the recorded
// runway end and the panel values the displays draw.
//
// Samples hold the position from the Earth's centre in inertial axes (ft),
// the body x and y axes (x 10000), pitch and roll (rad x 1000), the simulated
// time (s x 1000) and the gear and drag-chute flags. The replay clock runs on
// the recording's time scale (s).
#pragma once

#include <cstdint>
#include <string>

#include "core/mathlib.h"
#include "core/recording_file.h"
#include "platform/checked.h"

// Column k (1 to 120) holds sample k of the file being replayed; column 0 the
// last sample of the file before it, so that the replay runs on across the
// file boundary.
using ReplayBuffer = checked::Array2<int32_t, 1, PLBK_FIELDS, 0, PLBK_SAMPLES, "REPLAY_BUFFER">;
extern ReplayBuffer REPLAY_BUFFER;

// Replay settings (PLBK.INI).
extern int32_t PLBK_START_ALT; // ft above the sphere
extern float PLBK_SPEED;       // replay speed against real time

// The replay clock and its pacing.
extern float REPLAY_CLOCK;    // s of recorded time
extern float REPLAY_STEP;     // s of recorded time a frame
extern float REPLAY_INTERVAL; // s of recorded time between two pacing measurements
extern int32_t PACE_FRAMES;   // frames between two pacing measurements, at least 1
extern int32_t PACE_COUNT;    // frames since the last measurement
extern double PACE_LAST;      // s, time of day of the last measurement
extern int32_t PACE_DELAY;    // us; above 0 the frame ends with the program's fixed wait
// 0 until the first measurement of the replay, which is taken whole: the
// step the replay starts with (0.1 s a frame) is only a guess, and how far
// off it is depends on the machine's frame rate.
extern int16_t PACE_MEASURED;

// Where the replay stands in REPLAY_BUFFER.
extern int16_t ROW_POINTER; // 0 to 120: the earlier sample of the pair
extern int16_t ROW_LOADED;  // the row whose pair was loaded last
extern int16_t START_FOUND; // the sample to start from has been found
extern int16_t FILE_ENDED;  // the file has been played to its end (or lies above the start)
extern int16_t QUIT_REQUEST; // Esc, F1 or the end of the recording
// The start altitude lies at or below the last recorded sample: there is
// nothing to replay from it.
extern int16_t START_BELOW_END;

// One sample as the replay uses it: position (ft), velocity from the
// neighbouring sample (ft/s), body x and y axes, pitch and roll (rad), time (s).
struct ReplaySample {
    Vec3D P;
    Vec3S V;
    Vec3S XAXIS;
    Vec3S YAXIS;
    float PITCH = 0.0f;
    float ROLL = 0.0f;
    float TIME = 0.0f;
};
extern ReplaySample SAMPLE1; // the earlier sample of the pair
extern ReplaySample SAMPLE2; // the later one
extern float PAIR_RATE;      // 1/s: 1 / (t2 - t1), 0 for a pair without a time span

// The state written for the displays each frame.
extern Vec3D EYE_POSITION;      // ft, inertial axes from the Earth's centre
extern Vec3S V_REL;             // ft/s, velocity against the rotating Earth, inertial axes
extern float EYE_ALTITUDE;      // ft above the sphere
extern Vec3S REPLAY_RUNWAY_POS; // ft: along the runway from the end, to its right, down

// The recorded runway end and the scene's reference point.
extern std::string SCENE_REF_FILE;
extern std::string RECORDED_RUNWAY; // RUNWAY_NAME as PlbkArea.dat gives it
extern double SCENE_REF_LAT;        // rad
extern double SCENE_REF_LON;        // rad
extern Vec3S RUNWAY_ORIGIN;         // ft, Earth-fixed position of the runway end

// Fixed panel values of the whole replay: angle of attack (deg), equivalent
// airspeed (kt) and the acceleration tape.
constexpr float REPLAY_ALPHA = 12.0f;
constexpr float REPLAY_KEAS = 295.0f;
constexpr float REPLAY_ACCEL = 32.0f;

// ft: the outside view's eye, to the left of the ground track.
constexpr float OUTSIDE_EYE_DISTANCE = 358.333f;

// The pacing state at the start, taking the time of day now; the clock at 0.
void reset_pacing();
// Scene reference, runway end and the pacing start values. data_path ends in a
// backslash. Returns "" or why the replay cannot start (the recorded runway end
// is not in the runway library).
std::string PLAYBACK_SETUP(const std::string& data_path);
// The record of rwy_lib.dat that names RECORDED_RUNWAY (blanks at the ends
// ignored). false when no record does.
bool FIND_RUNWAY(const std::string& data_path);
// The active end's frame and the scene's placement of it.
void RUNWAY_SETUP();

// Altitude of column row above the sphere, ft (an empty column gives -20925741).
int32_t GETALT(int row);
// A column whose three position values are 0 holds no sample.
bool sample_empty(int row);
// Sample row unpacked, its velocity from the next column (or the one before
// it when the next is empty or beyond 120; 0 when neither can be used).
void SETVECTOR(ReplaySample& s, int row);

// The next frame's state: finds the start once, moves the pair along the
// replay clock, interpolates. Sets FILE_ENDED at the end of the file and
// QUIT_REQUEST at the end of the recording.
void NEXT_STATE();
// The Earth's rotation at the replay clock and the position in the runway frame.
void EARTH_ROTATE();
// PANEL_VALUES from the replayed state.
void PANEL_FILL();
// One pacing measurement: REPLAY_STEP, PACE_FRAMES and PACE_DELAY from the time
// since PACE_LAST; now is the time of day. The caller then sets PACE_LAST.
// The first measurement of a replay (PACE_MEASURED 0) becomes the step as it
// is; later ones move the step a third of the way, as below.
void PACE_FRAME(double now);
// F1 and Esc.
void QUIT_KEY();

// Back to the state of a program that has replayed nothing.
void replay_program_start();
