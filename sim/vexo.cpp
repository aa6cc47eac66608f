// The simulator program: start-up, main loop and end of run.
#include "sim/vexo.h"

#include "display/crt_pages.h"
#include "display/panel.h"
#include "display/planar_text.h"
#include "display/scene.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/program.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/hud_data.h"
#include "sim/keyboard_unit.h"
#include "core/mathlib.h"
#include "sim/recording.h"
#include "sim/reset_store.h"
#include "sim/runway.h"
#include "sim/sound_driver.h"
#include "sim/stick.h"
#include "core/handoff.h"
#include "core/support.h"
#include "sim/voice.h"

std::string RUN_DIR;
std::string DATA_PATH;
int16_t RESET_SLOT = 0;
int16_t JOYSTICK_ON = 0;
int16_t WIND_ON = 0;
int16_t WIND_TABLE_NO = 0;
int16_t STORE_PLAYBACK = 0;
int16_t SOUND_ON = 0;
int16_t VOICE_DRIVE = 0;
float CHASE_DISTANCE = 0.0f;
int16_t RUN_ENDED = 0;

namespace {

// Colours 0 to 15 as red + 256 green + 65536 blue, levels 0 to 63.
constexpr int32_t rgb(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
constexpr int32_t START_PALETTE[16] = {
    rgb(0, 0, 0),    rgb(0, 48, 56),  rgb(0, 0, 19),   rgb(0, 0, 24),
    rgb(0, 23, 16),  rgb(50, 44, 34), rgb(16, 25, 16), rgb(37, 37, 37),
    rgb(19, 19, 19), rgb(0, 52, 55),  rgb(0, 60, 0),   rgb(0, 42, 56),
    rgb(53, 43, 0),  rgb(63, 0, 0),   rgb(53, 43, 0),  rgb(53, 53, 53),
};

// Bytes of SMGPRINT.DAT that the start-up takes: 126 glyphs of 10 rows.
constexpr int64_t FONT_BYTES = 1260;

// The longest the end of a run waits for the voice file being played.
constexpr double VOICE_DRAIN_SECONDS = 10.0;

// The seconds a refused run's message stays up when no key is pressed.
constexpr double REFUSAL_SECONDS = 10.0;

// The key traps of F1 to F12 and their handlers.
struct Trap {
    int number;
    void (*handler)();
};
const Trap TRAPS[] = {
    {1, END_RUN},
    {2, KEY_SPEEDBRAKE},
    {3, KEY_GEAR},
    {4, KEY_SPEC50},
    {5, KEY_BRAKES_ON},
    {6, KEY_BRAKES_OFF},
    {7, KEY_STORE_RESET},
    {8, KEY_HUD_POWER},
    {9, KEY_SPEEDBRAKE_OPEN},
    {10, KEY_SPEEDBRAKE_CLOSE},
    {platform::KEY_TRAP_F11, KEY_CHUTE_ARM},
    {platform::KEY_TRAP_F12, KEY_CHUTE},
};

void register_traps()
{
    for (const Trap& t : TRAPS) {
        platform::ON_KEY(t.number, t.handler);
        platform::KEY_ON(t.number);
    }
}

void load_font()
{
    const std::string name = DATA_PATH + "SMGPRINT.DAT";
    dos::BinaryFile file(name, dos::Create::MustExist);
    if (file.length() < FONT_BYTES)
        dos::fail(dos::ERR_INPUT_PAST_END, name);
    std::vector<uint8_t> bytes = file.read_at(0, static_cast<size_t>(FONT_BYTES));
    file.close();
    TEXT_FONT.FONT_BITMAPS.assign(bytes.begin(), bytes.end());
    TEXT_FONT.CHAR_WIDTH = 6;
    TEXT_FONT.LINE_HEIGHT = 10;
}

void read_nz_gains()
{
    dos::TextInput file(DATA_PATH + "Nz_gains.dat");
    NZ_ERROR_GAIN = file.input_single();
    NZ_RATE_GAIN = file.input_single();
    EYE_HEIGHT_ADJUST = file.input_single();
    KEY_RATE_STEP = file.input_single();
    file.close();
}

// The state the frame and the start-up own has its program-start values, so
// that a second run in the same process (a test) starts as a new program does.
void clear_program_state()
{
    RUN_ENDED = 0;
    CHASE_DISTANCE = 0.0f;
    FRAME_COUNT = 0;
    HEYTOWER_CALLED = BRACE_CALLED = GOAROUND_CALLED = 0;
    TOUCHDOWN_LATCHED = 0;
    LOW_RATE_PITCH = 0;
    MISSION_SECOND = 0;
    HUD_LIST_READY = 0;
    PENDING_KEYS.clear();
    // What the flight model keeps between steps, the wind table included,
    // and the aerodynamic tables, which load again at their first use.
    eom_program_start();
    reset_aero();
    voice_program_start();
    sound_driver_program_start();
    panel_program_start();
    PANEL_HUD_INIT = &HUD_INIT;
    scene_program_start();
}

// Back to text mode, then the setup console when its program is there.
[[noreturn]] void hand_back()
{
    gfx::screen_mode(0);
    gfx::cls(gfx::ClsArea::Screen);
    const std::string console = RUN_DIR + "_KADU.EXE";
    if (FILEEXIST(console) == 1)
        program::chain(console);
    program::end(0);
}

} // namespace

void read_handoff()
{
    const ConsoleOptions o = read_console_options(DATA_PATH);
    RESET_SLOT = o.RESET_SLOT;
    JOYSTICK_ON = o.JOYSTICK_ON;
    SCENE_DETAIL = o.SCENE_DETAIL;
    HUD_POWER = o.HUD_POWER;
    WIND_ON = o.WIND_ON;
    WIND_TABLE_NO = o.WIND_TABLE_NO;
    STORE_PLAYBACK = o.STORE_PLAYBACK;
    SOUND_ON = o.SOUND_ON;
    VOICE_DRIVE = o.VOICE_DRIVE;
    EXTERIOR_VIEW = o.EXTERIOR_VIEW;
    if (EXTERIOR_VIEW != 0)
        CHASE_DISTANCE = 358.333f;
    if (SOUND_ON < 0)
        SOUND_ON = 0;
}

void start_up()
{
    clear_program_state();

    // 1. The shared arrays have their fixed bounds; their count is passed on.
    SCENE_OPTIONS.ORBITER_FACE_COUNT = ORBITER_FACES;
    HAC_CALLED(0) = 1;
    gfx::cls(gfx::ClsArea::Screen);

    // 2.
    RUN_DIR = ".\\";
    DATA_PATH = RUN_DIR + "VEXODATA\\";
    read_handoff();

    // 3.
    set_angle_constants();
    gfx::screen_mode(12);
    set_message_constants();
    SCENE_OPTIONS.DATA_PATH = DATA_PATH;
    VOICE_QUEUE = "";

    // 4.
    gfx::palette_using(START_PALETTE);

    // 5. From here on F-key handlers may run at any event check.
    register_traps();

    // 6, 7.
    load_trig_tables(DATA_PATH);
    load_font();

    // 8.
    JOYSTICK_SETUP();

    // 9.
    set_vehicle_constants();
    read_nz_gains();
    set_eye_offsets();

    // 10.
    set_hac_constants();

    // 11. Sets SIM_DT = 0.1 s; a reset point that cannot fly ends here.
    RUN_RESET();

    // 12.
    ELEVON_RATE_LIMIT = 20.0f * SIM_DT;
    NZ_GAIN_FLOOR = 0.025f;
    NZ_GAIN_SCHEDULE();
    LOW_RATE_THRESHOLD = 6.0f;

    // 13.
    HSD_PAGE_DRAWN = 0;
    VS1_PAGE_DRAWN = 0;
    VS2_PAGE_DRAWN = 0;
    prepare_colour_blend();
    WIND_CALLOUT = "WVEL0:";

    // 14.
    if (SOUND_ON != 0) {
        VOICE_INIT();
        VOICE_HOLD = 1;
        VOICE_QUEUE = "COMM5BY:";
        PLAY_CALLOUT();
    }
}

void main_loop()
{
    for (;;) {
        platform::EVENT_CHECK();
        if (RUN_ENDED != 0)
            break;
        run_frame();
    }
}

void end_of_run()
{
    // 1.
    SAVE_PLBK_BLOCK();

    // 2.
    if (CRASHED != 0) {
        FADEOUT();
        WAITTIME2(1000000);
        RESETTOPHALF();
        // View page 0: display lines 240 to 479.
        gfx::line(gfx::at(0, 240), gfx::at(639, 479), 0, gfx::LineKind::FilledBox);
        RESETPALETTE();
    } else {
        RESETTOPHALF();
    }
    platform::present_now();

    // 3.
    if (SOUND_ON != 0 && ON_GROUND != 0 && CRASHED == 0 && STALL_FLAG == 0) {
        VOICE_QUEUE = "WELCOME:";
        PLAY_CALLOUT();
    }

    // 4. A run ended by F1 or Esc in the air shows no debriefing.
    if (STALL_FLAG != 0 || ON_GROUND != 0)
        WRAPUP(TOUCHDOWN_X, TOUCHDOWN_Y, WRAPUP_SINK, TOUCHDOWN_KEAS, WRAPUP_DELAY, EVAL_CODES);

    // 5. Only the file being played is waited for; queued callouts are dropped.
    // A voice file lasts a few seconds; an audio device that stops taking
    // samples must not keep the simulator from handing back.
    if (SOUND_ON != 0) {
        const double started = basic::timer_precise();
        while (VOICESTATUS() != 0 && basic::elapsed_since(started) < VOICE_DRAIN_SECONDS) {
            platform::EVENT_CHECK();
            platform::host().sleep(0.005);
        }
        TERMINATESOUNDBLASTER();
    }

    // 6, 7.
    hand_back();
}

void refuse_run(const std::string& message)
{
    gfx::screen_mode(0);
    gfx::cls(gfx::ClsArea::Screen);
    gfx::locate(10, 1);
    gfx::print("The flight cannot start:");
    gfx::print(message);
    gfx::print("");
    gfx::print("Press any key to return to the console.");
    platform::present_now();
    platform::flush_keys();
    platform::wait_key_timeout(REFUSAL_SECONDS);
    hand_back();
}

int vexo_main(std::span<const std::string> args)
{
    platform::keyboard_reset();
    start_up();
    main_loop();
    end_of_run();
}
