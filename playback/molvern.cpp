// The playback program: start-up, the file loop over the recording, the
// frame loop, the end.
#include "playback/molvern.h"

#include <cmath>
#include <limits>
#include <optional>

#include "core/handoff.h"
#include "core/plbk_ini.h"
#include "core/recording_file.h"
#include "core/scene_records.h"
#include "core/support.h"
#include "display/panel.h"
#include "display/scene.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/program.h"
#include "playback/replay.h"

std::string RUN_DIR;
std::string DATA_PATH;
int16_t SCENE_REBUILD = 0;
int16_t VIEW_MODE = 1;
int16_t PAPI_STATE = 2;
int16_t PAPI_COUNT = 0;

namespace {

// Colours 0 to 15 as red + 256 green + 65536 blue, levels 0 to 63.
constexpr int32_t rgb(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
constexpr int32_t REPLAY_PALETTE[16] = {
    rgb(0, 0, 0),    rgb(0, 48, 56),  rgb(0, 0, 19),   rgb(0, 0, 24),
    rgb(0, 23, 16),  rgb(50, 44, 34), rgb(16, 25, 16), rgb(37, 37, 37),
    rgb(19, 19, 19), rgb(0, 52, 55),  rgb(0, 50, 0),   rgb(0, 42, 56),
    rgb(53, 43, 0),  rgb(63, 0, 0),   rgb(53, 43, 0),  rgb(53, 53, 53),
};

constexpr float PAPI_X_REPLAY = -7500.0f; // ft: the PAPI lights before the threshold

// ft: a start above every recording, lowered to the first sample.
constexpr int32_t START_AT_THE_TOP = std::numeric_limits<int32_t>::max();
// ft above the sphere: a recorded sample outside these is not a flight.
constexpr int32_t RECORDING_LOWEST_FT = -5000;
constexpr int32_t RECORDING_HIGHEST_FT = 1000000;

ReplayListener listener;
bool first_frame_drawn = false;

// Back to text mode, then the setup console when its program is there.
[[noreturn]] void PLAYBACK_TO_CONSOLE()
{
    dos::close_all();
    gfx::screen_mode(0);
    gfx::cls(gfx::ClsArea::Screen);
    const std::string console = RUN_DIR + "_KADU.EXE";
    if (FILEEXIST(console) == 1) program::chain(console);
    program::end(0);
}

// s: how long a refusal stays up when no key is pressed.
constexpr double REFUSAL_SECONDS = 10.0;

void NO_PLAYBACK_DATA()
{
    gfx::locate(10, 25);
    gfx::print("No playback data is available.");
    gfx::locate(12, 25);
    gfx::print("  Press any key to continue.  ");
    platform::present_now();
    platform::flush_keys();
    platform::wait_key();
}

// Why the replay cannot run, on the text screen, and back to the console.
[[noreturn]] void refuse_replay(const std::string& why)
{
    gfx::screen_mode(0);
    gfx::cls(gfx::ClsArea::Screen);
    gfx::locate(8, 1);
    gfx::print("The playback cannot run:");
    gfx::locate(10, 1);
    gfx::print(why);
    gfx::locate(14, 25);
    gfx::print("  Press any key to continue.  ");
    platform::present_now();
    platform::flush_keys();
    platform::wait_key_timeout(REFUSAL_SECONDS);
    PLAYBACK_TO_CONSOLE();
}

std::string feet(double ft) { return std::to_string(static_cast<long long>(std::llround(ft))) + " ft"; }

// A file of the data directory that a recording names must be installed.
void require_installed(const std::string& name, const std::string& what)
{
    if (FILEEXIST(DATA_PATH + name) != 1)
        refuse_replay("The recording's " + what + " " + name + " is not installed.");
}

// The recording file n into columns 1 to 120, checked: every recorded sample
// lies between RECORDING_LOWEST_FT and RECORDING_HIGHEST_FT, its two axes are
// of unit length (to the rounding of their four decimals), and its time does
// not run backwards. A file that fails is refused before any of it is drawn.
void load_recording_file(int n)
{
    PlbkBuffer buffer;
    std::string why;
    if (read_plbk_file(DATA_PATH, n, buffer, why) != PlbkRead::Ok) refuse_replay(why);
    for (int k = 1; k <= PLBK_SAMPLES; ++k)
        for (int f = 1; f <= PLBK_FIELDS; ++f) REPLAY_BUFFER(f, k) = buffer(f, k);
    const std::string damaged = "The recording file " + plbk_file_name(n) + " is damaged: sample ";
    for (int k = 1; k <= PLBK_SAMPLES; ++k) {
        if (sample_empty(k)) continue;
        const int32_t alt = GETALT(k);
        if (alt < RECORDING_LOWEST_FT || alt > RECORDING_HIGHEST_FT)
            refuse_replay(damaged + std::to_string(k) + " lies at " + feet(alt) + ".");
        for (int axis : {PS_XAXIS, PS_YAXIS}) {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i) sum += std::pow(double(REPLAY_BUFFER(axis + i, k)) * 0.0001, 2);
            if (std::fabs(std::sqrt(sum) - 1.0) > 0.01)
                refuse_replay(damaged + std::to_string(k) + " holds an attitude axis that is not of unit length.");
        }
        if (k > 1 && !sample_empty(k - 1) && REPLAY_BUFFER(PS_TIME, k) < REPLAY_BUFFER(PS_TIME, k - 1))
            refuse_replay(damaged + std::to_string(k) + " is earlier than the sample before it.");
    }
}

// PLBK.INI of the current directory, checked; the view replaces the hand-off
// file's. Without the file the replay starts at the top, at speed 1, from
// the cockpit.
void read_replay_settings()
{
    std::optional<PlaybackSettings> settings;
    try {
        settings = read_plbk_ini();
    } catch (const program::RuntimeError& e) {
        refuse_replay(e.what());
    }
    if (!settings) {
        settings = PlaybackSettings{};
        settings->PLBK_START_ALT = START_AT_THE_TOP;
    }
    if (plbk_speed_choice(settings->PLBK_SPEED) == 0)
        refuse_replay("PLBK.INI asks for a replay speed of " + basic::STR(settings->PLBK_SPEED) +
                      "; the speeds are 1/2, 1, 2, 5 and 10.");
    if (settings->PLBK_VIEW != 0 && settings->PLBK_VIEW != 1)
        refuse_replay("PLBK.INI asks for viewpoint " + std::to_string(settings->PLBK_VIEW) +
                      "; the viewpoints are 0 (cockpit) and 1 (outside).");
    PLBK_START_ALT = settings->PLBK_START_ALT;
    PLBK_SPEED = settings->PLBK_SPEED;
    SCENE_OPTIONS.EXTERIOR_VIEW = settings->PLBK_VIEW;
}

void frame_loop()
{
    ROW_POINTER = 0;
    for (;;) {
        platform::EVENT_CHECK();
        if (platform::INKEY() == "\x1b") QUIT_KEY();
        if (!replay_frame()) break;
    }
}

void program_start()
{
    platform::keyboard_reset();
    panel_program_start();
    scene_program_start();
    replay_program_start();
    SCENE_OPTIONS = SceneOptions{};
    PANEL_LIGHTS = PanelLights{};
    SCENE_REBUILD = 0;
    VIEW_MODE = 1;
    PAPI_STATE = 2;
    PAPI_COUNT = 0;
    first_frame_drawn = false;
    // No head-up display data is built here: the panel's first call has
    // nothing of it to prepare.
    PANEL_HUD_INIT = nullptr;
}

void start_up()
{
    // 1.
    SCENE_OPTIONS.ORBITER_FACE_COUNT = ORBITER_FACES;
    for (int i = 1; i <= 21; ++i) PANEL_VALUES(i) = 1.0f;

    // 2.
    platform::ON_KEY(1, QUIT_KEY);
    platform::KEY_ON(1);

    // 3.
    gfx::screen_mode(0);
    gfx::cls(gfx::ClsArea::Screen);
    RUN_DIR = ".\\";
    DATA_PATH = RUN_DIR + "VEXODATA\\";
    SCENE_OPTIONS.DATA_PATH = DATA_PATH;

    // 4.
    const ConsoleOptions options = read_console_options(DATA_PATH);
    SCENE_OPTIONS.SCENE_DETAIL = options.SCENE_DETAIL;
    SCENE_OPTIONS.HUD_POWER = options.HUD_POWER;
    SCENE_OPTIONS.EXTERIOR_VIEW = options.EXTERIOR_VIEW;

    // 5.
    RUNWAY_PLACEMENT.PAPI_X = PAPI_X_REPLAY;
    PAPI_STATE = 2;
    VIEW_MODE = 1;

    // 6.
    const std::optional<PlbkArea> area = read_plbk_area(DATA_PATH);
    if (!area) {
        NO_PLAYBACK_DATA();
        PLAYBACK_TO_CONSOLE();
    }
    SCENE_REF_FILE = area->SCENE_REF_FILE;
    SCENE_OPTIONS.SCENE_FILE = area->SCENE_FILE;
    RECORDED_RUNWAY = area->RUNWAY_NAME;
    require_installed(SCENE_REF_FILE, "scene reference file");
    require_installed(SCENE_OPTIONS.SCENE_FILE, "scene file");

    // 7.
    const std::string why = PLAYBACK_SETUP(DATA_PATH);
    if (!why.empty()) refuse_replay(why);

    // 8.
    gfx::screen_mode(12);
    gfx::palette_using(REPLAY_PALETTE);
}

void file_loop()
{
    bool replayable = false; // the first file holds a sample and the settings are read
    for (int n = 1;; ++n) {
        // 1.
        if (FILEEXIST(DATA_PATH + plbk_file_name(n)) != 1) {
            if (n == 1) NO_PLAYBACK_DATA();
            break;
        }
        // 2. Whether it was played or skipped, the file before hands on its
        // last sample, so that a start between two files is found.
        if (n > 1)
            for (int f = 1; f <= PLBK_FIELDS; ++f) REPLAY_BUFFER(f, 0) = REPLAY_BUFFER(f, PLBK_SAMPLES);
        FILE_ENDED = 0;

        // 3. New columns: the first frame loads its pair.
        load_recording_file(n);
        ROW_LOADED = -1;

        // 4.
        if (n == 1) {
            if (sample_empty(1)) {
                NO_PLAYBACK_DATA();
                break;
            }
            read_replay_settings();
            replayable = true;
            REPLAY_STEP *= PLBK_SPEED;
            REPLAY_INTERVAL *= PLBK_SPEED;
            INSTRUMENT(PANEL_VALUES, PANEL_LIGHTS);
            for (int i = 1; i <= 21; ++i) PANEL_VALUES(i) = 0.0f;
            PANEL_VALUES(3) = REPLAY_ALPHA;
            PANEL_VALUES(7) = REPLAY_KEAS;
            PANEL_VALUES(8) = REPLAY_ACCEL;
            // 5.
            if (PLBK_START_ALT > GETALT(1)) PLBK_START_ALT = GETALT(1);
        }

        // 6. The whole file lies above the start.
        if (PLBK_START_ALT < GETALT(PLBK_SAMPLES)) continue;

        // 7.
        frame_loop();

        // 8.
        if (QUIT_REQUEST != 0) break;
    }
    if (START_BELOW_END != 0 || (replayable && START_FOUND == 0 && QUIT_REQUEST == 0))
        refuse_replay("The start altitude of " + feet(PLBK_START_ALT) +
                      " lies at or below the last sample of the recording.");
}

} // namespace

bool replay_frame()
{
    NEXT_STATE();
    if (FILE_ENDED != 0 || QUIT_REQUEST != 0) return false;
    EARTH_ROTATE();
    PANEL_FILL();
    INSTRUMENT(PANEL_VALUES, PANEL_LIGHTS);
    VIEW_MODE = 1;
    float along = REPLAY_RUNWAY_POS(1);
    VISUAL2(along, EYE_POSITION, VIEW_MODE, PAPI_STATE, SCENE_REBUILD, EYE_ALTITUDE, PAPI_COUNT, REPLAY_CLOCK);
    SCREENSWITCH();
    // The first frame of the replay loads the scene: the pacing measures from
    // its end, so that its first measurement holds frames only.
    if (!first_frame_drawn) {
        first_frame_drawn = true;
        PACE_LAST = basic::timer_precise();
    }
    if (listener) listener();
    if (PACE_DELAY > 0) PLAYBACK_WAITTIME2(PACE_DELAY);
    REPLAY_CLOCK += REPLAY_STEP;
    if (PACE_COUNT >= PACE_FRAMES) {
        const double now = basic::timer_precise();
        PACE_FRAME(now);
        PACE_LAST = now;
    } else {
        ++PACE_COUNT;
    }
    return true;
}

void PLAYBACK_WAITTIME2(int32_t microseconds) { basic::sleep_seconds(PLAYBACK_WAIT_SECONDS); }

void set_replay_listener(ReplayListener l) { listener = std::move(l); }

int molvern_main(std::span<const std::string> args)
{
    program_start();
    start_up();
    file_loop();
    PLAYBACK_TO_CONSOLE();
}
