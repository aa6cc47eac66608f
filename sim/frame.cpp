// The simulation frame and the frame-time measurement.
#include "sim/frame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "display/crt_pages.h"
#include "display/hud_draw.h"
#include "display/panel.h"
#include "display/planar_text.h"
#include "display/scene.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/hud_data.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "sim/mission_clock.h"
#include "sim/recording.h"
#include "sim/reset_store.h"
#include "sim/runway.h"
#include "sim/sound_driver.h"
#include "sim/stick.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"
#include "sim/voice.h"

// Runs the simulation one pass at a time: run_frame calls the steps in a fixed order, with an
// event check before them, and the steps hand their results on through globals. FRAME_TIMER sets
// the shared step SIM_DT to the mean real time of the frames since its last measurement and
// rescales the filters and limits that depend on it. The motion step comes before attitude,
// guidance, ground contact and drawing, so these work on the state it has just produced. Keyboard,
// instruments and head-up display data come earlier and see the state the previous pass left.
float SIM_DT = 0.0f;
double FRAME_DT = 0.0;
float SIM_TIME = 0.0f;
float FRAME_CLOCK = 0.0f;
float FRAME_T0 = 0.0f;
float GEAR_CLOCK = 0.0f;
int16_t FRAME_COUNT = 0;
int16_t FRAME_TARGET = 0;
float MEASURE_INTERVAL = 0.0f;
int16_t HALF_SECOND_FRAMES = 0;
float NZ_SMOOTHING = 0.0f;
float OLD_DT = 0.0f;
int16_t LOW_RATE_PITCH = 0;
float LOW_RATE_WEIGHT = 0.0f;
float LOW_RATE_KEEP = 0.0f;
float FRAME_RATE = 0.0f;
int16_t HEYTOWER_CALLED = 0;
int16_t BRACE_CALLED = 0;
int16_t GOAROUND_CALLED = 0;
float BLEND_TIMER = 0.0f;
int32_t BLEND_LAST_COLOUR = 0;
int16_t HUD_LIST_READY = 0;
int16_t CSS_SUM = 0;
float MISSION_TIME = 0.0f;
int16_t MISSION_SECOND = 0;
float CRT_TIMER = 0.0f;
float STICK_TIMER = 0.0f;
float QDOT_PREV = 0.0f, QDOT_EOM = 0.0f;
double EARTH_ANGLE = 0.0;
double R_SQUARED = 0.0;
Vec3S GRAVITY_VECTOR;
Mat3S LVLH_TRANSPOSE;
Mat3S ATT_LVLH;
Mat3S ATT_SAVE;
Mat3S VIEW_ROT = Mat3S::from_rows(Vec3S{{0.0f, 1.0f, 0.0f}}, Vec3S{{-1.0f, 0.0f, 0.0f}},
                                  Vec3S{{0.0f, 0.0f, 1.0f}});
int16_t TOUCHDOWN_LATCHED = 0;
Vec3D EYE_POSITION;
float EYE_ALTITUDE = 0.0f;
int16_t VIEW_MODE = 0;
int16_t SCENE_REBUILD = 0;
int16_t PAPI_COUNT = 0;

namespace {

// Colour 14: grey at 500 ft, the start-up amber at 150 ft.
constexpr int16_t BLEND_START[3] = {34, 34, 34};
// At 325 ft the blend is half way: red 34 + 19 * 175 / 350 = 43, green 34 + 9 * 175 / 350 = 38,
// blue 34 - 34 * 175 / 350 = 17, fractions dropped.
constexpr int16_t BLEND_END[3] = {53, 43, 0};
constexpr float BLEND_PERIOD = 0.5f; // s
constexpr int16_t BLEND_SPAN = 350;  // ft from 500 down to 150

FrameListener frame_listener;

// The attitude at the first ground contact, taken before the integration
// levels the wings on the runway, for the touchdown evaluation.
float contact_pitch = 0.0f;
float contact_roll = 0.0f;



// A key just typed goes first; queued keys wait for a frame in which INKEY returns nothing, and
// then all of them are handled in that one frame.
void keyboard_step()
{
    KEY_TEXT = platform::INKEY();
    if (!KEY_TEXT.empty()) {
        KEYBOARD_ENTRY();
    } else if (!PENDING_KEYS.empty()) {
        // A handler that runs meanwhile may queue again; what it queues goes too.
        const std::string keys = PENDING_KEYS;
        // The loop walks a copy because a handler that appends to PENDING_KEYS could invalidate an
        // iteration over the string itself.
        for (char c : keys) {
            KEY_TEXT = std::string(1, c);
            KEYBOARD_ENTRY();
        }
        PENDING_KEYS = "";
    }
}

void head_up_display_data()
{
    if (HUD_POWER == 0)
        return;
    CSS_SUM = static_cast<int16_t>(CSS_ROLL + CSS_PITCH);
    // Below 0.5 the list is not computed again, but it is still marked ready, so the last one
    // stays on view once the orbiter has stopped.
    if (REL_SPEED >= 0.5f)
        HUD_DATA(H_FLARE, KEAS, SPEEDBRAKE_CMD, H_ERR, PANEL_VALUES(17), PITCH_NEEDLE, GEAR_LOWERED,
                 ROLLOUT_MODE, CSS_SUM);
    HUD_LIST_READY = 1;
}

void mission_clock_and_sample()
{
    MISSION_TIME += SIM_DT;
    int16_t s = basic::CINT(MISSION_TIME);
    // CINT rounds to the nearest whole number, so the readout steps near the half second: 7.4
    // gives 7, 7.6 gives 8. The test is for a difference, not an increase, because the count also
    // drops when the readout takes off its 60 s.
    if (s != MISSION_SECOND) {
        MISSION_TIMER(MISSION_TIME, s);
        MISSION_SECOND = s;
        take_plbk_sample();
    }
}

void crt_page()
{
    if (OPS_MODE != 304 && OPS_MODE != 305)
        return;
    CRT_TIMER += SIM_DT;
    // The timer restarts from 0 and drops the excess, so the period is a whole number of frames:
    // at 0.1 s a frame the page is redrawn every tenth frame, or 1.0 s.
    if (CRT_TIMER >= 0.96f) {
        CRT_DISPLAY_SELECT();
        CRT_TIMER = 0.0f;
    }
}

void joystick_step()
{
    if (JOYSTICK_ON == 0)
        return;
    // The button lockouts run down only here, so they stand still while the joystick is off.
    PITCH_BUTTON_TIMER -= SIM_DT;
    ROLL_BUTTON_TIMER -= SIM_DT;
    if (CSS_PITCH > 0 || CSS_ROLL > 0) {
        STICK_TIMER += SIM_DT;
        if (STICK_TIMER > 0.167f) {
            // Each read returns both axes; scratch takes the one not wanted, so an axis that is
            // not under stick steering keeps its old reading.
            int16_t scratch = 0;
            if (CSS_ROLL != 0)
                STICKPOSITION(STICK_X, scratch);
            if (CSS_PITCH != 0)
                STICKPOSITION(scratch, STICK_Y);
            STICK_TIMER = 0.0f;
        }
        if (std::abs(STICK_Y - STICK_Y_LAST) >= STICK_THRESHOLD)
            STICK_PITCH_CMD();
        if (std::abs(STICK_X - STICK_X_LAST) >= STICK_THRESHOLD)
            STICK_ROLL_CMD();
    }
}

void equations_of_motion()
{
    // EOM overwrites QDOT, and low_rate_pitch_mode later needs the value from before it.
    QDOT_PREV = QDOT;
    EOM();
    // The attitude now is that of the previous frame's end: at a first
    // contact it is the touchdown attitude, before the runway levels it.
    if (ON_GROUND != 0 && TOUCHDOWN_LATCHED == 0) {
        contact_pitch = PITCH_ANGLE;
        contact_roll = ROLL_ANGLE;
    }
}

void earth_rotation()
{
    EARTH_ANGLE = SIM_TIME * EARTH_RATE;
    const double c = std::cos(EARTH_ANGLE);
    EARTH_ROTATION(1, 1) = c;
    // The sine is taken as the positive root, which holds while EARTH_ANGLE lies between 0 and pi.
    EARTH_ROTATION(2, 1) = std::sqrt(1.0 - c * c);
    EARTH_ROTATION(1, 2) = -EARTH_ROTATION(2, 1);
    EARTH_ROTATION(2, 2) = EARTH_ROTATION(1, 1);
}

void gravity()
{
    DOTD(R_SNAP, R_SNAP, R_SQUARED);
    // The square root of r squared times r squared is r cubed, so the position vector divided by
    // it gives an inverse-square pull towards the Earth's centre. R_SNAP must not be zero.
    const double r3 = std::sqrt(R_SQUARED) * R_SQUARED;
    for (int i = 1; i <= 3; ++i)
        GRAVITY_VECTOR(i) = static_cast<float>(-EARTH_MU * R_SNAP(i) / r3);
}

Vec3S single(const Vec3D& v)
{
    Vec3S s;
    for (int i = 1; i <= 3; ++i)
        s(i) = static_cast<float>(v(i));
    return s;
}

void attitude()
{
    Vec3S r = single(R_SNAP);
    Vec3S v = single(V_SNAP);
    // LVLH_MATRIX has to be built anew here, since the outside view in scene() overwrites it with
    // one from other vectors.
    RV_TO_LVLH(r, v, LVLH_MATRIX);
    TRANSS(LVLH_MATRIX, LVLH_TRANSPOSE);
    // The transpose of a rotation is its inverse, so this product takes the local frame out of the
    // inertial attitude and leaves the angles relative to the local horizontal.
    MULT3X3(ATT_MATRIX, LVLH_TRANSPOSE, ATT_LVLH);
    MAT_TO_YPR(ATT_LVLH, YAW_ANGLE, PITCH_ANGLE, ROLL_ANGLE);
}

void trajectory()
{
    if (TRAJ_DUE != 1)
        return;
    TRAJ_UPDATE();
    if (REL_SPEED <= 2.0f)
        RUN_ENDED = 1; // the orbiter has stopped
}

void automatic_gear()
{
    if (GEAR_ALTITUDE > 220.0f || GEAR_LOWERED != 0)
        return;
    // From 220 ft down the gear goes early if the energy height is above a line that rises with
    // speed and altitude. At a speed of 471 and 200 ft the line is 1153 + 2170 + 175 = 3498. Below
    // 50 ft it goes down whatever the energy.
    if ((REL_SPEED - 371.0f) * 11.53f + 2170.0f + (GEAR_ALTITUDE - 25.0f) < ENERGY_HEIGHT)
        GEAR_DOWN();
    else if (GEAR_ALTITUDE < 50.0f)
        GEAR_DOWN();
}

void ground_contact()
{
    if (ON_GROUND == 0)
        return;
    // The first contact is graded once; later frames on the ground go to the rollout watch. The
    // latch also stops equations_of_motion from replacing the saved contact attitude.
    if (TOUCHDOWN_LATCHED == 0) {
        TOUCHDOWN_LATCHED = 1;
        TOUCHDOWN_X = RUNWAY_POS(1);
        TOUCHDOWN_Y = RUNWAY_POS(2);
        WRAPUP_SINK = TOUCHDOWN_SINK;
        TOUCHDOWN_KEAS = KEAS;
        // The saved attitude is used because attitude() has already recomputed PITCH_ANGLE and
        // ROLL_ANGLE in this frame.
        float pitch = contact_pitch * RAD_TO_DEG;
        float roll = contact_roll * RAD_TO_DEG;
        TOUCHDOWN_EVAL(RUNWAY_POS, TOUCHDOWN_SINK, pitch, roll, EVAL_CODES, CRASHED);
    } else {
        ROLLOUTEVAL(RUNWAY_POS, EVAL_CODES, CRASHED);
    }
    if (CRASHED != 0) {
        RUN_ENDED = 1;
        if (SOUND_ON != 0) {
            StopSound();
            // Assignment, not appending: callouts still waiting are dropped so that the crash call
            // comes next.
            VOICE_QUEUE = "CRASH:";
            PLAY_CALLOUT();
        }
    }
}

void scene()
{
    if (CRASHED != 0)
        return;
    // The view chosen here is the one undone after the page flip, whatever a
    // handler changes meanwhile.
    const bool outside = EXTERIOR_VIEW != 0;
    if (outside) {
        EYE_ALTITUDE = ALTITUDE;
        Vec3S r = single(R_ECI);
        RV_TO_LVLH(r, V_REL, LVLH_MATRIX);
        for (int i = 1; i <= 3; ++i)
            EYE_POSITION(i) = R_ECI(i) - LVLH_MATRIX(i, 2) * CHASE_DISTANCE;
        // ATT_MATRIX is lent to the outside view while the scene is drawn. Without the restore
        // after the page flip, attitude() would take the camera's direction for the orbiter's in
        // the next frame.
        ATT_SAVE = ATT_MATRIX;
        MULT3X3(VIEW_ROT, LVLH_MATRIX, ATT_MATRIX);
    } else {
        // Small-angle forms stand in for sine and cosine: at a pitch of 0.2 rad the forward offset
        // counts 0.2 and the vertical offset 0.98.
        EYE_ALTITUDE = ALTITUDE + EYE_X_OFFSET * PITCH_ANGLE +
                       (1.0f - PITCH_ANGLE * PITCH_ANGLE / 2.0f) * EYE_Z_OFFSET;
        EYE_POSITION = R_ECI;
    }
    VIEW_MODE = 1;
    VISUAL2(RUNWAY_POS(1), EYE_POSITION, VIEW_MODE, PAPI_STATE, SCENE_REBUILD, EYE_ALTITUDE, PAPI_COUNT,
            SIM_TIME);
    // The head-up display belongs to the cockpit view: none over the orbiter.
    if (HUD_LIST_READY == 1 && EXTERIOR_VIEW == 0)
        HUDEXEC(HUD_POINTS, HUD_LINE_COUNT, HUD_TEXT, TEXT_FONT.FONT_BITMAPS, HUD_LABEL_COUNT,
                HUD_LABEL_LEN, HUD_SYMBOLS);
    SCREENSWITCH();
    if (outside)
        ATT_MATRIX = ATT_SAVE;
}


} // namespace

void low_altitude_callouts()
{
    if (GEAR_ALTITUDE >= 500.0f)
        return;
    // The two calls exclude each other, as either flag blocks both. A sink of 130 ft/s at 400 ft
    // gives HEYTOWER, 50 ft/s at 80 ft gives BRACE, and 50 ft/s at 300 ft gives neither.
    if (HDOT < -120.0f) {
        if (HEYTOWER_CALLED == 0 && BRACE_CALLED == 0) {
            VOICE_QUEUE += "HEYTOWER:";
            HEYTOWER_CALLED = 1;
        }
    } else if (GEAR_ALTITUDE < 100.0f && HDOT < -20.0f) {
        if (HEYTOWER_CALLED == 0 && BRACE_CALLED == 0) {
            VOICE_QUEUE += "BRACE:";
            BRACE_CALLED = 1;
        }
    }
    if (GEAR_ALTITUDE > 150.0f) {
        BLEND_TIMER += SIM_DT;
        if (BLEND_TIMER > BLEND_PERIOD) {
            blend_colour_14();
            BLEND_TIMER = 0.0f;
        }
    }
}

void go_around_callout()
{
    if (GEAR_ALTITUDE > 200.0f && GEAR_ALTITUDE < 5000.0f && RUNWAY_POS(1) > 10.0f &&
        GOAROUND_CALLED == 0) {
        GOAROUND_CALLED = 1;
        VOICE_QUEUE += "GOAROUND:";
    }
}

void voice_callouts()
{
    if (SOUND_ON == 0) {
        // Emptied each frame while sound is off, so that stale callouts do not burst out when it
        // comes back on.
        VOICE_QUEUE = "";
        return;
    }
    if (VOICE_HOLD == 0) {
        // New calls are sequenced only in moderate flight: no stall, pitch within about 40
        // degrees, roll rate within about 20 degrees a second and a sink below 400 ft/s. A hold is
        // lifted once the queue has run empty, and sequencing resumes the frame after.
        if (STALL_FLAG == 0 && std::abs(PITCH_ANGLE) < 0.7f && std::abs(BODY_RATES(1)) < 0.349f &&
            HDOT > -400.0f)
            SOUNDSEQUENCER();
    } else if (VOICE_QUEUE.empty()) {
        VOICE_HOLD = 0;
    }
    PLAY_CALLOUT();
}

void frame_timing_step()
{
    FRAME_CLOCK += SIM_DT;
    // At program start both counts are 0, so the first frame measures at once.
    if (FRAME_TARGET <= FRAME_COUNT) {
        FRAME_TIMER();
        // Set after the call, because FRAME_TIMER still needs the old start time to find the span.
        FRAME_T0 = FRAME_CLOCK;
    } else {
        FRAME_COUNT += 1;
    }
}

void run_frame()
{
    using platform::EVENT_CHECK;
    // 1.
    EVENT_CHECK();
    // Stored at the head of the pass, so the reset point does not mix values from before and after
    // the motion step.
    if (RESET_STORE_REQUEST != 0)
        STORE_RESET_POINT();
    // 2, 3.
    EVENT_CHECK();
    low_altitude_callouts();
    EVENT_CHECK();
    go_around_callout();
    // 4.
    EVENT_CHECK();
    frame_timing_step();
    // 5.
    EVENT_CHECK();
    keyboard_step();
    // 6.
    EVENT_CHECK();
    INSTRUMENT_DATA();
    // 7.
    EVENT_CHECK();
    head_up_display_data();
    // 8.
    EVENT_CHECK();
    mission_clock_and_sample();
    // 9.
    EVENT_CHECK();
    crt_page();
    // 10.
    EVENT_CHECK();
    joystick_step();
    // 11.
    EVENT_CHECK();
    equations_of_motion();
    // 12.
    EVENT_CHECK();
    // This must follow the equations of motion, whose QDOT it replaces or blends.
    if (LOW_RATE_PITCH != 0)
        low_rate_pitch_mode();
    // 13.
    EVENT_CHECK();
    AVERAGE_G();
    // 14, 15.
    EVENT_CHECK();
    earth_rotation();
    EVENT_CHECK();
    gravity();
    // 16.
    EVENT_CHECK();
    if (SIM_TIME >= NEXT_NZ_TIME)
        NORMAL_ACCEL_UPDATE();
    // 17.
    EVENT_CHECK();
    attitude();
    // 18.
    EVENT_CHECK();
    RUNWAY_FRAME();
    // 19.
    EVENT_CHECK();
    trajectory();
    // 20.
    EVENT_CHECK();
    GUIDANCE();
    EVENT_CHECK();
    CONTROL_MODES();
    // 21.
    EVENT_CHECK();
    automatic_gear();
    // 22.
    EVENT_CHECK();
    ground_contact();
    // 23.
    EVENT_CHECK();
    scene();
    // 24.
    EVENT_CHECK();
    voice_callouts();
    if (frame_listener)
        frame_listener();
}

void set_frame_listener(FrameListener listener) { frame_listener = std::move(listener); }

void FRAME_TIMER()
{
    // 1, 2. The time of day wraps to 0 at midnight.
    FRAME_CLOCK = static_cast<float>(basic::timer_precise());
    OLD_DT = SIM_DT;
    FRAME_DT = static_cast<double>(FRAME_CLOCK) - static_cast<double>(FRAME_T0);
    // Across midnight, a start at 86395 s and a clock of 5 s give -86390, and adding a day makes
    // it the true 10 s.
    if (FRAME_DT < 0.0)
        FRAME_DT += 86400.0;
    // 3, 4.
    if (FRAME_COUNT != 0)
        FRAME_DT /= FRAME_COUNT;
    // SIM_DT is a divisor below, so it must not be zero.
    if (FRAME_DT <= 0.0)
        FRAME_DT = 0.02;
    // A long halt counts as at most half a second a frame, which keeps the integration step
    // bounded.
    if (FRAME_DT > 0.5)
        FRAME_DT = 0.5;
    SIM_DT = static_cast<float>(FRAME_DT);
    // 5. Ten times the frames per second.
    std::string rate = std::to_string(basic::CINT(10.0f / SIM_DT));
    if (rate.size() < 4)
        rate.insert(0, 4 - rate.size(), '0');
    GPRINT(9, 22, TEXT_FONT.FONT_BITMAPS, rate, 4);
    // 6, 7.
    if (std::abs(SIM_DT - OLD_DT) > 0.1f * OLD_DT)
        MEASURE_INTERVAL = 1.0f;
    else
        MEASURE_INTERVAL = std::min(5.0f, MEASURE_INTERVAL + 1.0f);
    // A change of more than a tenth in the frame time brings the next measurement forward to 1 s;
    // steady timing stretches it by 1 s at a time up to 5 s. At 0.05 s a frame, 5 s gives 100
    // frames.
    FRAME_TARGET = basic::CINT(MEASURE_INTERVAL / SIM_DT);
    HALF_SECOND_FRAMES = basic::CINT(0.5f / SIM_DT);
    if (HALF_SECOND_FRAMES == 0)
        HALF_SECOND_FRAMES = 1;
    // 8.
    NZ_GAIN_SCHEDULE();
    // At 0.05 s a frame this gives 0.35; the 0.9 cap takes over from about 0.233 s.
    NZ_SMOOTHING = std::min(0.9f, 3.0f * SIM_DT + 0.2f);
    ELEVON_RATE_LIMIT = 20.0f * SIM_DT;
    // 9.
    if (DEROTATION_FLAG == 0) {
        FRAME_RATE = 1.0f / SIM_DT;
        if (FRAME_RATE <= LOW_RATE_THRESHOLD)
            LOW_RATE_PITCH = 1;
        if (LOW_RATE_PITCH != 0) {
            // At 5 frames a second the weight is 0.7 and the share kept 0.3; from about 0.286 s a
            // frame the weight is 1 and nothing of the previous acceleration is kept.
            LOW_RATE_WEIGHT = std::min(1.0f, 3.5f * SIM_DT);
            LOW_RATE_KEEP = 1.0f - LOW_RATE_WEIGHT;
            if (FRAME_RATE > 6.0f) {
                LOW_RATE_PITCH = 0;
                // On leaving the mode, command and position are set alike from the present pitch
                // rate, so the elevon starts with no gap to close: 2 degrees a second gives -3.32.
                ELEVON_CMD = BODY_RATES(2) * RAD_TO_DEG * -1.66f;
                ELEVON_POS = ELEVON_CMD;
            }
        }
    }
    // 10. The frame that measured is the first of the next measurement.
    FRAME_COUNT = 1;
    GEAR_CLOCK = FRAME_CLOCK;
}

void prepare_colour_blend()
{
    // No blended colour is negative, so the first one always differs and reaches the palette; the
    // full timer makes that happen in the first frame of the band.
    BLEND_LAST_COLOUR = -1;
    BLEND_TIMER = BLEND_PERIOD;
}

void blend_colour_14()
{
    const int16_t k = basic::CINT(500.0f - GEAR_ALTITUDE);
    int32_t level[3];
    for (int i = 0; i < 3; ++i) {
        const int16_t change = static_cast<int16_t>((BLEND_END[i] - BLEND_START[i]) * k);
        level[i] = BLEND_START[i] + basic::idiv(change, BLEND_SPAN);
    }
    const int32_t value = level[0] + 256 * level[1] + 65536 * level[2];
    if (value != BLEND_LAST_COLOUR) {
        gfx::palette(14, value);
        BLEND_LAST_COLOUR = value;
    }
}

void low_rate_pitch_mode()
{
    QDOT_EOM = QDOT;
    const float q = BODY_RATES(2);
    // The rate error times FRAME_RATE is the acceleration that would close it in one frame; the
    // weight takes a share and the rest comes from the previous value. At 5 frames a second, an
    // error of 0.01 rad/s and a previous 0.02 give 0.035 + 0.006 = 0.041.
    QDOT = (PITCH_RATE_CMD * DEG_TO_RAD - q) * LOW_RATE_WEIGHT * FRAME_RATE + LOW_RATE_KEEP * QDOT_PREV;
    // The limit is about 5 degrees per second squared.
    QDOT = std::clamp(QDOT, -0.08727f, 0.08727f);
    if (DEROTATION_FLAG != 0) {
        // During derotation control passes back to the equations of motion as speed falls: w is 0
        // at 180 kt, 0.5 at 160 and 1 at 140. There the mode ends, and FRAME_TIMER cannot start it
        // again while DEROTATION_FLAG is set.
        const float w = std::min(1.0f, std::max((180.0f - KEAS) * 0.025f, 0.0f));
        if (w == 1.0f)
            LOW_RATE_PITCH = 0;
        QDOT = (1.0f - w) * QDOT + w * QDOT_EOM;
    }
}
