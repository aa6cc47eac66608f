// The joystick: counts, calibration, command shaping and the Nz gain schedule.
#include "sim/stick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/stick_cal.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "sim/constants.h"
#include "sim/frame.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/vexo.h"

int16_t STICK_X_CENTER = 0, STICK_Y_CENTER = 0;
int16_t STICK_Y_AFT = 0, STICK_Y_FWD = 0;
int16_t STICK_X_LEFT = 0, STICK_X_RIGHT = 0;
float STICK_DEADBAND_FACTOR = 0.0f;
float STICK_SHAPE_SLOPE = 0.0f;
float STICK_FULL_SCALE = 0.0f;
float STICK_FULL_RATE = 0.0f;
int16_t STICK_THRESHOLD = 0;
int16_t PITCH_DEADBAND = 0;
int16_t ROLL_DEADBAND = 0;
float STICK_COEF_A = 0.0f, STICK_COEF_B = 0.0f, STICK_COEF_C = 0.0f;
float PITCH_FWD_SCALE = 0.0f, PITCH_AFT_SCALE = 0.0f;
float ROLL_LEFT_SCALE = 0.0f, ROLL_RIGHT_SCALE = 0.0f;
int16_t STICK_X = 0, STICK_Y = 0;
int16_t STICK_X_LAST = 0, STICK_Y_LAST = 0;
float PITCH_RATE_CMD = 0.0f;
float ROLL_RATE_CMD = 0.0f;
float ROLL_STICK_CMD = 0.0f;
float NZ_ERROR_GAIN = 0.0f, NZ_RATE_GAIN = 0.0f;
float NZ_GAIN_FACTOR = 0.0f;
float NZ_ERROR_GAIN_NOW = 0.0f, NZ_RATE_GAIN_NOW = 0.0f;

namespace {

// The last reading found no stick (both counts 0). Such counts are no
// position: the command formed from them would be full deflection.

// The fraction of the calibrated travel the threshold of a new command is.
constexpr float THRESHOLD_FACTOR = 0.02f;
// Counts of travel on a pitch side at or below which its scale falls back.
constexpr int PITCH_MIN_TRAVEL = 2;
// Nosewheel steering command per deg/s of roll-rate command on the rollout.
constexpr float NOSEWHEEL_PER_RATE = 0.125f;
// The frame time (s) below which the Nz gains shrink in proportion to it.
constexpr float GAIN_PROPORTIONAL_BELOW = 1.0f / 30.0f;

// The straight-line schedule: 1 at frame times of 0.13 s and longer, 0.7
// less for every 0.085 s shorter, down to the floor.
float scheduled_factor(float dt)
{
    const float f = 1.0f - (dt - 0.13f) * 0.7f / -0.085f;
    return std::min(1.0f, std::max(NZ_GAIN_FLOOR, f));
}

// The nearest integer to x, at least 1.
int16_t at_least_one(float x)
{
    const int16_t n = basic::CINT(x);
    return n < 1 ? int16_t{1} : n;
}

// The units of a count on its side of the centre, limited to full deflection.
float stick_units(int16_t count, int16_t center, float below_scale, float above_scale)
{
    float d = static_cast<float>(count - center);
    if (d < 0.0f) {
        d = d * below_scale;
        if (d < -STICK_FULL_SCALE)
            d = -STICK_FULL_SCALE;
    } else {
        d = d * above_scale;
        if (d > STICK_FULL_SCALE)
            d = STICK_FULL_SCALE;
    }
    return d;
}

// The shaped command of d units beyond the dead band, 0 within it.
float shaped(float d, int16_t deadband)
{
    const float m = std::fabs(d);
    if (m <= static_cast<float>(deadband))
        return 0.0f;
    const float sign = d < 0.0f ? -1.0f : 1.0f;
    return ((STICK_COEF_A * m + STICK_COEF_B) * m + STICK_COEF_C) * sign;
}

} // namespace

void STICK_CALIBRATE(int16_t& x_center, int16_t& y_center, int16_t& y_aft, int16_t& y_fwd,
                     int16_t& x_left, int16_t& x_right)
{
    const StickCal cal = read_stick_cal(DATA_PATH);
    x_center = cal.X_CENTER;
    y_center = cal.Y_CENTER;
    y_aft = cal.Y_AFT;
    y_fwd = cal.Y_FWD;
    x_left = cal.X_LEFT;
    x_right = cal.X_RIGHT;
}

void STICK_QUAD_COEF(float& a, float& b, float& c, int16_t n, float s, float x2, float y2)
{
    const float h = n == 0 ? 1.0f : static_cast<float>(n);
    const float denominator = x2 * x2 / (h * h) - 2.0f * x2 / h + 1.0f;
    if (denominator == 0.0f) {
        // A dead band reaching full deflection leaves no curve to fit: the
        // straight line of slope s from the dead band's edge.
        a = 0.0f;
        b = s;
        c = -s * h;
        return;
    }
    c = (s * x2 - (s / h) * x2 * x2 + y2) / denominator;
    b = -2.0f * c / h - s;
    a = s / h + c / (h * h);
}

void JOYSTICK_SETUP()
{
    STICK_DEADBAND_FACTOR = 0.01f;
    STICK_SHAPE_SLOPE = 0.1f;
    STICK_FULL_SCALE = 30.0f;
    STICK_FULL_RATE = 24.0f;

    // Read whether or not the joystick is used: the threshold also paces the
    // manual speedbrake.
    STICK_CALIBRATE(STICK_X_CENTER, STICK_Y_CENTER, STICK_Y_AFT, STICK_Y_FWD, STICK_X_LEFT, STICK_X_RIGHT);

    if (JOYSTICK_ON != 0) {
        platform::ON_STRIG(1, BUTTON_PITCH_CSS);
        platform::ON_STRIG(2, BUTTON_ROLL_CSS);
        platform::STRIG_ON(1);
        platform::STRIG_ON(2);
    }

    STICK_X = STICK_X_LAST = STICK_X_CENTER;
    STICK_Y = STICK_Y_LAST = STICK_Y_CENTER;
    STICK_PORT_ABSENT = false;

    const float x_travel = static_cast<float>(std::abs(STICK_X_LEFT - STICK_X_RIGHT));
    const float y_travel = static_cast<float>(std::abs(STICK_Y_AFT - STICK_Y_FWD));
    STICK_THRESHOLD = at_least_one(THRESHOLD_FACTOR * x_travel);
    PITCH_DEADBAND = at_least_one(STICK_DEADBAND_FACTOR * y_travel);
    ROLL_DEADBAND = at_least_one(STICK_DEADBAND_FACTOR * x_travel);

    // One curve, fitted to the pitch dead band, serves both axes.
    STICK_QUAD_COEF(STICK_COEF_A, STICK_COEF_B, STICK_COEF_C, PITCH_DEADBAND, STICK_SHAPE_SLOPE,
                    STICK_FULL_SCALE, STICK_FULL_RATE);

    // Units per count on each side; a side with too little travel takes a
    // hundredth of full scale per count.
    const float fallback = STICK_FULL_SCALE * 0.01f;
    const int fwd = STICK_Y_CENTER - STICK_Y_FWD;
    const int aft = STICK_Y_AFT - STICK_Y_CENTER;
    const int left = STICK_X_CENTER - STICK_X_LEFT;
    const int right = STICK_X_RIGHT - STICK_X_CENTER;
    PITCH_FWD_SCALE = std::abs(fwd) > PITCH_MIN_TRAVEL ? STICK_FULL_SCALE / static_cast<float>(fwd) : fallback;
    PITCH_AFT_SCALE = std::abs(aft) > PITCH_MIN_TRAVEL ? STICK_FULL_SCALE / static_cast<float>(aft) : fallback;
    ROLL_LEFT_SCALE = left != 0 ? STICK_FULL_SCALE / static_cast<float>(left) : fallback;
    ROLL_RIGHT_SCALE = right != 0 ? STICK_FULL_SCALE / static_cast<float>(right) : fallback;
}

void STICK_PITCH_CMD()
{
    if (STICK_PORT_ABSENT) {
        // No stick answered: the command stays as it was.
        STICK_Y = STICK_Y_LAST;
        return;
    }
    // Forward stick (a count below the centre) commands nose down.
    const float d = stick_units(STICK_Y, STICK_Y_CENTER, PITCH_FWD_SCALE, PITCH_AFT_SCALE);
    PITCH_RATE_CMD = shaped(d, PITCH_DEADBAND); // deg/s
    STICK_Y_LAST = STICK_Y;
}

void STICK_ROLL_CMD()
{
    if (STICK_PORT_ABSENT) {
        STICK_X = STICK_X_LAST;
        return;
    }
    const float d = stick_units(STICK_X, STICK_X_CENTER, ROLL_LEFT_SCALE, ROLL_RIGHT_SCALE);
    ROLL_RATE_CMD = shaped(d, ROLL_DEADBAND) * DEG_TO_RAD; // rad/s
    if (ROLLOUT_MODE != 0)
        ROLL_STICK_CMD = ROLL_RATE_CMD * RAD_TO_DEG * NOSEWHEEL_PER_RATE;
    STICK_X_LAST = STICK_X;
}

void NZ_GAIN_SCHEDULE()
{
    // The elevon law adds its correction every frame, so its gains per frame
    // shrink with the frame time to keep their effect per second. The
    // straight line does that closely for the slow frames it was made for,
    // but it reaches its floor near 116 frames a second and halves the gain
    // per second between 30 and 120: frames shorter than 1/30 s take the
    // factor of a 1/30-s frame in proportion to their time. Doubled while
    // pitch is automatic.
    const float f = SIM_DT >= GAIN_PROPORTIONAL_BELOW
                        ? scheduled_factor(SIM_DT)
                        : scheduled_factor(GAIN_PROPORTIONAL_BELOW) * SIM_DT / GAIN_PROPORTIONAL_BELOW;
    NZ_GAIN_FACTOR = f * static_cast<float>(2 - CSS_PITCH);
    NZ_ERROR_GAIN_NOW = NZ_ERROR_GAIN * NZ_GAIN_FACTOR;
    NZ_RATE_GAIN_NOW = NZ_RATE_GAIN * NZ_GAIN_FACTOR;
}
