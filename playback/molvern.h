// The playback program: replays the flight the simulator recorded through the
// same out-the-window scene and cockpit panel, from the altitude, at the speed
// and from the viewpoint that PLBK.INI holds, then hands back to the setup
// console. It reads the hand-off file, PLBK.INI, the recording's scene file
// and runway end and the recording files one after another; it writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The run directory (the current directory and a backslash) and the data
// directory under it, as DOS names.
extern std::string RUN_DIR;
extern std::string DATA_PATH;

// What the frame hands to the scene.
extern int16_t SCENE_REBUILD; // non-zero: the scene rebuilds its runway objects
extern int16_t VIEW_MODE;     // always 1
extern int16_t PAPI_STATE;    // 2 for the whole replay (the scene may raise it)
extern int16_t PAPI_COUNT;    // PAPI lights the scene left in view

// s: the fixed wait after a frame while the frames come faster than 0.04 s.
constexpr double PLAYBACK_WAIT_SECONDS = 0.010;

// The program's entry: start, the file loop of the recording, the end.
int molvern_main(std::span<const std::string> args);

// One frame of the replay after its event check: the next state, the panel,
// the view and the page flip, the wait and the clock step, the pacing when
// due. false when the file has ended or the replay is to stop (nothing drawn).
bool replay_frame();

// The wait that follows a frame while PACE_DELAY is above 0: a fixed time on
// the platform clock, whatever the delay asked for.
void PLAYBACK_WAITTIME2(int32_t microseconds);

// Told after every frame drawn (tools and tests listen here; empty for none).
using ReplayListener = std::function<void()>;
void set_replay_listener(ReplayListener listener);
