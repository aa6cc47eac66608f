// The control modes: roll, elevon and speedbrake laws, and the stall warning.
#include "sim/control_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/basic.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "core/mathlib.h"
#include "sim/stick.h"
#include "sim/voice.h"

float ROLL_ACCEL_CMD = 0.0f;
float NZ_ERROR = 0.0f;
double ELEVON_LAW = 0.0;
float ELEVON_CMD = 0.0f;
float ELEVON_POS = 0.0f;
int16_t DEROTATION_FLAG = 0;
int16_t SPEEDBRAKE_CMD = 0;
int16_t SPEEDBRAKE_POS = 0;
int16_t SB_LAST_MANUAL = 0;
float STALL_TIME = 0.0f;
float STALL_CALL_TIMER = 0.0f;
int16_t STALL_SHOWN = 0;
int16_t STALL_CALLED = 0;
float STALL_BUFFET_TIME = 0.0f;
int16_t STALL_WARNING_DRAWN = 0;

namespace {

constexpr float ROLL_ERROR_DEADBAND = 0.001745f; // rad, 0.1 degree
constexpr float MIN_ROLL_RATE = 0.004363f;       // rad/s, 0.25 degree per second
constexpr float MAX_ROLL_RATE = 0.1745f;         // rad/s, 10 degrees per second
constexpr float MAX_ROLL_ACCEL = 0.349f;         // rad/s^2, 20 degrees per second squared
constexpr float UNSTALL_LIMIT = 0.087f;          // rad/s and rad/s^2, about 5 degrees
constexpr float STALL_RUN_LIMIT = 20.0f;         // s stalled that end the run
constexpr float STALL_CALL_PERIOD = 10.0f;       // s between stall callouts
constexpr float ELEVON_MIN = -40.0f, ELEVON_MAX = 20.0f; // degrees
constexpr float DEROTATION_KEAS = 180.0f;        // kt
constexpr float MIN_ROLL_COSINE = 0.001f;

float sgn(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

float table_cosine(float angle)
{
    float c;
    COSINE(angle, c);
    return c;
}

float table_sine(float angle)
{
    float s;
    SINE(angle, s);
    return s;
}

void automatic_roll()
{
    const float err = ROLL_ERROR;
    if (std::fabs(err) < ROLL_ERROR_DEADBAND)
        ROLL_RATE_CMD = 0.0f;
    else
        ROLL_RATE_CMD = sgn(err) * std::max(MIN_ROLL_RATE, std::min(std::fabs(err), MAX_ROLL_RATE));
}

void roll_law_unstalled()
{
    const float p = BODY_RATES(1);
    const float e = ROLL_RATE_CMD - p;
    ROLL_ACCEL_CMD = sgn(e) * std::min(MAX_ROLL_ACCEL, 2.0f * std::fabs(e));
    STALL_TIME = 0.0f;

    if (STALL_SHOWN != 0 || STALL_WARNING_DRAWN != 0) {
        MESSAGE_TEXT = EMPTY_TEXT;
        PRINTMESSAGELINE(MESSAGE_TEXT, 2);
        STALL_SHOWN = 0;
        STALL_WARNING_DRAWN = 0;
    }
    if (STALL_CALLED != 0 && std::fabs(p) < UNSTALL_LIMIT && std::fabs(ROLL_ACCEL_CMD) < UNSTALL_LIMIT) {
        VOICE_QUEUE = "UNSTALL:";
        PLAY_CALLOUT();
        STALL_CALLED = 0;
    }
}

void stalled()
{
    STALL_TIME += SIM_DT;
    if (STALL_TIME >= STALL_RUN_LIMIT) END_RUN();

    if (STALL_CALL_TIMER == 0.0f) {
        if (STALL_SHOWN == 0) {
            STALL_SHOWN = 1;
            STALL_CALLED = 1;
            VOICE_QUEUE += "STALL:";
        } else {
            VOICE_QUEUE += "STALL2:";
        }
    }
    STALL_CALL_TIMER += SIM_DT;
    if (STALL_CALL_TIMER >= STALL_CALL_PERIOD) STALL_CALL_TIMER = 0.0f;

    MESSAGE_TEXT = MESSAGE_TEXT == STALL_TEXT ? EMPTY_TEXT : STALL_TEXT;
    PRINTMESSAGELINE(MESSAGE_TEXT, 2);
    STALL_WARNING_DRAWN = 1;

    // A random roll kick once a second; between kicks the command holds.
    if (SIM_TIME - STALL_BUFFET_TIME > 1.0f) {
        const float u1 = basic::RND();
        const float u2 = basic::RND();
        ROLL_ACCEL_CMD = u1 * (1.0f - 2.0f * u2) * MAX_ROLL_ACCEL;
        STALL_BUFFET_TIME = SIM_TIME;
    }
}

// Each branch adds its correction to the previous command.
void elevon_law()
{
    const float q = BODY_RATES(2);
    if (CSS_PITCH != 0) {
        if (ROLLOUT_MODE != 0) {
            NZ_ERROR = (PITCH_RATE_CMD * DEG_TO_RAD - q) * REL_SPEED;
        } else {
            const float c = table_cosine(ROLL_ANGLE);
            if (std::fabs(c) >= MIN_ROLL_COSINE)
                NZ_ERROR = REL_SPEED * PITCH_RATE_CMD * DEG_TO_RAD +
                           table_cosine(PITCH_ANGLE) * GRAVITY / c - NORMAL_ACCEL;
        }
        ELEVON_LAW = double(ELEVON_CMD) - double(NZ_ERROR_GAIN_NOW) * NZ_ERROR +
                     double(NZ_RATE_GAIN_NOW) * NZ_RATE;
    } else if (ROLLOUT_MODE != 0) {
        // Pitch rate toward 0, and once derotating toward -2 degrees per second.
        if (KEAS < DEROTATION_KEAS) DEROTATION_FLAG = 1;
        ELEVON_LAW = (double(q) * RAD_TO_DEG + 2.0 * DEROTATION_FLAG + double(QDOT) * RAD_TO_DEG) * 0.3 +
                     ELEVON_CMD;
    } else if (NZ_CMD_VALID != 0) {
        ELEVON_LAW = double(NZ_ERROR_GAIN_NOW) * PITCH_NEEDLE + ELEVON_CMD +
                     double(NZ_RATE_GAIN_NOW) * NZ_RATE;
    }
    ELEVON_CMD = std::fabs(ELEVON_LAW) < 0.0001 ? 0.0f : float(ELEVON_LAW);
}

// The pitch rate that the low-frame-rate mode flies in automatic pitch.
void low_rate_pitch_command()
{
    if (ROLLOUT_MODE != 0) {
        if (KEAS < DEROTATION_KEAS) DEROTATION_FLAG = 1;
        return;
    }
    if (CSS_PITCH != 0 || NZ_CMD_VALID == 0 || REL_SPEED <= 0.0f) return;
    float c = table_cosine(ROLL_ANGLE);
    if (std::fabs(c) < MIN_ROLL_COSINE) c = MIN_ROLL_COSINE;
    const float s = table_sine(ROLL_ANGLE);
    const float r = BODY_RATES(3);
    PITCH_RATE_CMD = (NZ_CMD * GRAVITY / REL_SPEED + r * c * s) / (c * c) * RAD_TO_DEG;
}

void move_elevon()
{
    ELEVON_CMD = std::clamp(ELEVON_CMD, ELEVON_MIN, ELEVON_MAX);
    const float d = ELEVON_CMD - ELEVON_POS;
    if (std::fabs(d) > ELEVON_RATE_LIMIT)
        ELEVON_POS = ELEVON_POS + sgn(d) * ELEVON_RATE_LIMIT;
    else
        ELEVON_POS = ELEVON_CMD;
    ELEVON_POS = std::clamp(ELEVON_POS, ELEVON_MIN, ELEVON_MAX);
}

void speedbrake()
{
    if (SPEEDBRAKE_MANUAL != 0) {
        if (std::abs(int(SB_MANUAL_CMD) - int(SB_LAST_MANUAL)) >= STICK_THRESHOLD) {
            SPEEDBRAKE_CMD = basic::CINT(std::min(87.2f, std::max(float(SB_MANUAL_CMD), 0.0f)));
            SB_LAST_MANUAL = SB_MANUAL_CMD;
        }
    } else {
        SPEEDBRAKE_CMD = basic::CINT(float(SB_CMD) * 0.8844f);
    }

    // At least 1 degree a frame, about 5 degrees per second at slow frame rates.
    if (SPEEDBRAKE_CMD != SPEEDBRAKE_POS) {
        const int diff = int(SPEEDBRAKE_CMD) - int(SPEEDBRAKE_POS);
        const int16_t n = basic::CINT(std::max(1.0f, std::min(SIM_DT * 5.0f, float(std::abs(diff)))));
        SPEEDBRAKE_POS = int16_t(SPEEDBRAKE_POS + n * (diff > 0 ? 1 : -1));
    }
}

} // namespace

void CONTROL_MODES()
{
    if (CSS_ROLL == 0) automatic_roll();

    if (STALL_FLAG == 0)
        roll_law_unstalled();
    else
        stalled();

    const float nz_rate_limit = REL_SPEED * 0.0873f;
    NZ_RATE = std::max(-nz_rate_limit, std::min(nz_rate_limit, NZ_RATE));

    elevon_law();
    if (LOW_RATE_PITCH != 0) low_rate_pitch_command();
    move_elevon();
    speedbrake();
}
