#include "sim/instrument_data.h"

#include <cmath>

#include "display/panel.h"
#include "platform/basic.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/keyboard_unit.h"
#include "sim/runway.h"
#include "sim/traj_params.h"

Vec3D R_SNAP;
Vec3D V_SNAP;
float NZ_RATE = 0.0f;
float NZ_PREV_TIME = 0.0f;
float NEXT_NZ_TIME = 0.0f;
int16_t TRAJ_DUE = 0;
float HDOT = 0.0f;
float QBAR_TRAJ = 0.0f;
float ENERGY_HEIGHT = 0.0f;
float KEAS = 0.0f;
Vec3S LOCAL_EAST;
Vec3S LOCAL_NORTH;
float DISPLAY_HEADING = 0.0f;
float RUNWAY_HEADING_ERROR = 0.0f;
float GLIDE_DEVIATION = 0.0f;
int16_t PAPI_STATE = 0;
float ROLL_ERROR = 0.0f;
float PITCH_ERROR = 0.0f;
float ROLL_ERROR_RATE = 0.0f;
float PITCH_ERROR_RATE = 0.0f;
float PITCH_NEEDLE = 0.0f;
int16_t NEEDLE_STARTED = 0;
float NEEDLE_TIME = 0.0f;

namespace {

float limit(float x, float lo, float hi)
{
    if (x < lo)
        return lo;
    if (x > hi)
        return hi;
    return x;
}

// ft/s^2: the specific force (total acceleration less gravity) along a body
// axis, inertial components.
float specific_force_along(const Vec3S& axis)
{
    Vec3S f;
    for (int i = 1; i <= 3; ++i) f(i) = ACCEL_ECI(i) - GRAVITY_VECTOR(i);
    float s = 0.0f;
    DOT(f, axis, s);
    return s;
}

// Nose azimuth from north toward east less the runway library's offset,
// degrees in [0, 360).
void update_display_heading()
{
    Vec3S r;
    for (int i = 1; i <= 3; ++i) r(i) = static_cast<float>(R_ECI(i));
    CROSSS(POLAR_AXIS, r, LOCAL_EAST);
    UNITVS(LOCAL_EAST, LOCAL_EAST);
    CROSSS(r, LOCAL_EAST, LOCAL_NORTH);
    UNITVS(LOCAL_NORTH, LOCAL_NORTH);

    const Vec3S nose = ATT_MATRIX.row(1);
    float east = 0.0f, north = 0.0f, a = 0.0f;
    DOT(LOCAL_EAST, nose, east);
    DOT(LOCAL_NORTH, nose, north);
    ATAN2(east, north, a);

    float h = a * RAD_TO_DEG - RWY_HDG_OFFSET;
    if (h < 0.0f) {
        h += 360.0f;
        if (h >= 360.0f) // a tiny negative heading rounds up to a whole turn
            h = 0.0f;
    } else if (h >= 360.0f) {
        h -= 360.0f;
    }
    DISPLAY_HEADING = h;
}

// Element 8: the normal acceleration; after nose-gear touchdown it falls at
// 20 ft/s^2 a second until it meets the braking deceleration.
float acceleration_reading()
{
    float reading = NORMAL_ACCEL;
    if (NOSE_GEAR_TIME != 0.0f) {
        const float decel = -specific_force_along(ATT_MATRIX.row(1));
        const float ramp = NORMAL_ACCEL - (SIM_TIME - NOSE_GEAR_TIME) * 20.0f;
        MAX(decel, ramp, reading);
    }
    return limit(reading, -50.0f, 85.0f);
}

void glide_slope_deviation()
{
    if (GEAR_ALTITUDE < GLIDE_DEVIATION_FLOOR) {
        GLIDE_DEVIATION = 0.0f;
        return;
    }
    const float gain = static_cast<float>(AL_ENGAGED) * 0.0032f + 0.0008f;
    GLIDE_DEVIATION = limit(-H_ERR * gain, -2.0f, 2.0f);
}

// PAPI lights drawn red: 4 on or below the 16-degree reference path through
// PAPI_X, one fewer for every 2 "degrees" above it (a difference of tangents
// in degrees), none from 7 above.
void papi_state()
{
    const float run = RUNWAY_POS(1) - PAPI_X;
    if (run == 0.0f)
        return;
    const float path = ALTITUDE / run;
    const float d = limit((PAPI_GLIDE_TAN - path) * RAD_TO_DEG, -1.0f, 7.0f);
    PAPI_STATE = static_cast<int16_t>(basic::INT(4.0f - 0.5f * d));
}

// The flight-director errors and their rates, at each guidance update.
void flight_director_errors()
{
    if (NEEDLE_STARTED == 0) {
        NEEDLE_TIME = GUIDANCE_TIME - FIRST_NEEDLE_SPAN;
        NEEDLE_STARTED = 1;
    }
    const float roll_prev = ROLL_ERROR;
    const float pitch_prev = PITCH_ERROR;
    const float span = GUIDANCE_TIME - NEEDLE_TIME;
    NEEDLE_TIME = GUIDANCE_TIME;

    ROLL_ERROR = ROLL_CMD * DEG_TO_RAD - ROLL_ANGLE;

    float c = 0.0f;
    COSINE(ROLL_ANGLE, c);
    if (std::abs(c) > 0.00001f) {
        float cp = 0.0f;
        COSINE(PITCH_ANGLE, cp);
        PITCH_ERROR = limit((cp / c + NZ_CMD) * GRAVITY - NORMAL_ACCEL, -100.0f, 100.0f);
    }

    // Guidance updates never share a time, but a span that is not positive
    // would make the rates meaningless: they are then kept.
    if (span > 0.0f) {
        const float w = 1.0f / span;
        ROLL_ERROR_RATE = limit((ROLL_ERROR - roll_prev) * w, -0.1745f, 0.1745f);
        PITCH_ERROR_RATE = limit((PITCH_ERROR - pitch_prev) * w, -GRAVITY, GRAVITY);
    }
    GUIDANCE_UPDATED = 0;
}

// The needles move toward the errors extrapolated from the last guidance
// time, so they stay smooth between guidance updates.
void flight_director_needles()
{
    const float t = SIM_TIME - GUIDANCE_TIME;
    PANEL_VALUES(17) =
        PANEL_VALUES(17) + (ROLL_ERROR_RATE * t + ROLL_ERROR - PANEL_VALUES(17)) * NEEDLE_WEIGHT;
    PITCH_NEEDLE =
        PITCH_NEEDLE + (-(PITCH_ERROR_RATE * t + PITCH_ERROR) - PITCH_NEEDLE) * NEEDLE_WEIGHT;
    PANEL_VALUES(18) = PITCH_NEEDLE;
}

// The runway's heading against the nose, and the course pointer's turn.
void course_pointer()
{
    const float delta =
        RUNWAY_HEADING_RAD - (DISPLAY_HEADING + RWY_HDG_OFFSET) * DEG_TO_RAD;
    float e = delta;
    MODULO(e + PI, TWO_PI, e);
    RUNWAY_HEADING_ERROR = e - PI;
    if (RUNWAY_HEADING_ERROR <= -PI)
        RUNWAY_HEADING_ERROR += TWO_PI;
    // The panel lays its bars along (cos, sin) of element 19 on a screen whose
    // y grows downward; upright is a quarter turn back from level.
    PANEL_VALUES(19) = delta - static_cast<float>(HALF_PI);
}

void gear_indicator()
{
    if (GEAR_LOWERED != 1)
        return;
    GEAR_TIMER = GEAR_TIMER - (FRAME_CLOCK - GEAR_CLOCK);
    PANEL_VALUES(20) = GEAR_TIMER >= 0.0f ? 2.0f : 1.0f;
}

} // namespace

void NORMAL_ACCEL_UPDATE()
{
    const float dt = SIM_TIME - NZ_PREV_TIME;
    R_SNAP = R_ECI;
    V_SNAP = V_ECI;
    const float m = NORMAL_ACCEL;
    const float raw = -specific_force_along(ATT_MATRIX.row(3));
    NORMAL_ACCEL = m + (raw - m) * NZ_SMOOTHING;
    if (dt != 0.0f)
        NZ_RATE = (NORMAL_ACCEL - m) / dt;
    NZ_PREV_TIME = SIM_TIME;
    NEXT_NZ_TIME = SIM_TIME;
    TRAJ_DUE = 1;
}

void TRAJ_UPDATE()
{
    TRAJ_PARMS(R_SNAP, V_SNAP, HDOT, QBAR_TRAJ, REL_SPEED, ENERGY_HEIGHT);
    ATAN2(RUNWAY_VEL(2), RUNWAY_VEL(1), TRACK_ANGLE);
    KEAS = 17.6f * std::sqrt(QBAR_TRAJ);
    const int16_t every = HALF_SECOND_FRAMES < 1 ? int16_t(1) : HALF_SECOND_FRAMES;
    if (basic::MOD(FRAME_COUNT, every) == 0)
        update_display_heading();
    TRAJ_DUE = 0;
}

void fill_panel_values()
{
    PANEL_LIGHTS(1) = static_cast<int16_t>(13 * CSS_PITCH);
    PANEL_LIGHTS(2) = static_cast<int16_t>(12 * CSS_ROLL);

    MAX(GEAR_ALTITUDE, 0.0f, GEAR_ALTITUDE);

    PANEL_VALUES(4) = MACH;
    PANEL_VALUES(5) = GEAR_ALTITUDE;
    PANEL_VALUES(6) = -HDOT;
    PANEL_VALUES(7) = KEAS;
    PANEL_VALUES(8) = acceleration_reading();
    float card = 0.0f;
    MIN(360.0f - DISPLAY_HEADING, 359.0f, card);
    PANEL_VALUES(9) = card;
    PANEL_VALUES(10) = PITCH_ANGLE;
    PANEL_VALUES(11) = ROLL_ANGLE;
    PANEL_VALUES(12) =
        limit(RANGE_TO_GO / FEET_PER_NM * RANGE_READOUT_SCALE, 0.0f, READOUT_MAX);
    PANEL_VALUES(21) = AL_ENGAGED != 0
                           ? PANEL_VALUES(12)
                           : limit(HAC_DISTANCE / FEET_PER_NM * RANGE_READOUT_SCALE, 0.0f,
                                   READOUT_MAX);

    glide_slope_deviation();
    papi_state();

    PANEL_VALUES(13) = GLIDE_DEVIATION * 17.0f;
    PANEL_VALUES(1) = static_cast<float>(SPEEDBRAKE_POS) * 0.92f;
    PANEL_VALUES(2) = static_cast<float>(SPEEDBRAKE_CMD) * 0.92f;
    PANEL_VALUES(3) = ALPHA_PANEL * RAD_TO_DEG;
    PANEL_VALUES(14) = -BODY_RATES(1);
    PANEL_VALUES(15) = -BODY_RATES(2);
    PANEL_VALUES(16) = -BODY_RATES(3);

    if (GUIDANCE_UPDATED != 0)
        flight_director_errors();
    flight_director_needles();
    course_pointer();
    gear_indicator();
}

void finish_instrument_data()
{
    if (OPS_DISPLAY != 3052 && GEAR_ALTITUDE < VS2_ALTITUDE) {
        OPS_DISPLAY = 3052;
        if (CRT_DISPLAY == 3051)
            CRT_DISPLAY = 3052;
    }
    GEAR_CLOCK = FRAME_CLOCK;
}

void INSTRUMENT_DATA()
{
    fill_panel_values();
    INSTRUMENT(PANEL_VALUES, PANEL_LIGHTS);
    finish_instrument_data();
}
