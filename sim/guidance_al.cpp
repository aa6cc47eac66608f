// Approach and landing guidance, one cycle every 0.16 s of simulated time
// once engaged.
#include "sim/guidance_al.h"

#include <algorithm>
#include <cmath>

#include "platform/basic.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/guidance_util.h"
#include "sim/instrument_data.h"
#include "core/mathlib.h"
#include "sim/runway.h"
#include "sim/traj_params.h"

float OUTER_GLIDE_ANGLE = 0.0f;
float INNER_GLIDE_ANGLE = 0.0f;
float OUTER_GLIDE_TAN = 0.0f, INNER_GLIDE_TAN = 0.0f;
float AIM_POINT_X = 0.0f;

float FLARE_NZ_INCREMENT = 0.25f;
float FLARE_RADIUS = 6400.0f;
float FLARE_CENTER_X = 0.0f;
float FLARE_CENTER_H = 0.0f;
float FLARE_END_X = 0.0f;
float FINAL_FLARE_TAU = 0.0f;

float AL_FILTERED_EAS = 0.0f;
float AL_SB_INTEGRAL = 0.0f;

int16_t WINGS_LEVEL = 0;
int16_t AL_INITIALISED = 0;

namespace {

constexpr float KNOTS_TO_FPS = 1.6878f;
// Ground speed below which the path slope is taken against this speed, so
// that a vehicle standing still has a finite (level) path.
constexpr float MIN_GROUND_SPEED = 0.01f; // ft/s
// The flare is predicted only on a path descending more steeply than this
// slope and not parallel to the inner glide slope; otherwise the ground
// intercept and the end of the flare lie at infinity.
constexpr float MIN_DESCENT_SLOPE = 1e-4f;
constexpr float MIN_SLOPE_DIFFERENCE = 1e-6f;

// The cycle values, formed at the start of each cycle.
struct Cycle {
    float dt = 0.0f;      // s, filter step
    float elapsed = 0.0f; // s since the last cycle
    float h = 0.0f;       // ft, main-gear altitude
    float x = 0.0f, y = 0.0f;                   // ft, runway frame
    float xdot = 0.0f, ydot = 0.0f, zdot = 0.0f; // ft/s, runway frame
    float hdot = 0.0f;    // ft/s, up
    float ve = 0.0f;      // ft/s, equivalent airspeed
    float vg = 0.0f;      // ft/s, ground speed
    float p = 0.0f;       // path slope, dh/dx along the ground track
    float gamma = 0.0f;   // rad, path angle
    float xr = 0.0f;      // ft, x from the range reference
};
Cycle c;

// ft/s: the flare circle's altitude rate at the vehicle, held while the
// reference height equals the centre's.
float flare_hdot_ref = 0.0f;

float param(int n) { return AUTOLAND_PARAMS(n); }

float sgn(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// v limited to [-bound, bound].
float limit(float v, float bound) { return std::max(-bound, std::min(bound, v)); }

// CINT of a value first held inside the 16-bit range: the speedbrake
// commands are limited to their own range right after, so a wound-up sum
// never stops the program with an overflow.
int16_t cint16(double v) { return basic::CINT(std::clamp(v, -32768.0, 32767.0)); }

float table_sine(float angle)
{
    float s;
    SINE(angle, s);
    return s;
}

void form_cycle_values(float dt, float elapsed)
{
    c.dt = dt;
    c.elapsed = elapsed;
    c.h = GEAR_ALTITUDE;
    c.x = RUNWAY_POS(1);
    c.y = RUNWAY_POS(2);
    c.xdot = RUNWAY_VEL(1);
    c.ydot = RUNWAY_VEL(2);
    c.zdot = RUNWAY_VEL(3);
    c.hdot = -c.zdot;
    c.ve = KEAS * KNOTS_TO_FPS;
    c.vg = std::sqrt(c.xdot * c.xdot + c.ydot * c.ydot);
    c.p = c.hdot / std::max(c.vg, MIN_GROUND_SPEED);
    c.gamma = std::atan(c.p);
    c.xr = c.x - AL_RANGE_REF_X;
}

void first_cycle()
{
    WINGS_LEVEL = 0;
    RANGE_READOUT_SCALE = 10.0f;
    ROLL_CMD = ROLL_ANGLE * RAD_TO_DEG;
    TAEM_PHASE = 4;
    AL_PHASE = 2;
    glide_slope_setup();
    FLARE_NZ_INCREMENT = 0.25f;
    ROLLOUT_MODE = 0;
    AL_FILTERED_EAS = c.ve;
    AL_SB_INTEGRAL = 0.0f;
    SB_CMD = cint16(param(16));
    flare_hdot_ref = 0.0f;
    AL_INITIALISED = 1;
}

// The outer glide slope's reference altitude over the range to go, with
// the small-angle cosine of the bearing off the centre line.
float outer_glide_slope_reference()
{
    float bearing_term = 0.0f;
    if (std::fabs(c.xr) >= 1.0f) {
        const float ratio = c.y / c.xr;
        bearing_term = ratio * ratio / 2.0f;
    }
    return ((AIM_POINT_X + AL_RANGE_REF_X) * (1.0f - bearing_term) - RANGE_TO_GO) * OUTER_GLIDE_TAN;
}

// Where the present path meets the inner glide slope, less the height the
// circle needs to turn onto it: the flare altitude, the end of the flare and
// the circle's centre once the flare begins.
void predict_flare()
{
    const float p = c.p;
    if (p >= -MIN_DESCENT_SLOPE) return;
    const float converge = 1.0f - INNER_GLIDE_TAN / p;
    if (std::fabs(converge) < MIN_SLOPE_DIFFERENCE) return;

    const float inner = INNER_GLIDE_ANGLE * DEG_TO_RAD;
    const float x_ground = c.x - c.h / p;
    float half_turn;
    TANGENT((c.gamma - inner) / 2.0f, half_turn);
    const float sin_gamma = table_sine(c.gamma);
    const float sin_inner = table_sine(inner);

    H_FLARE = ((x_ground - AL_RANGE_REF_X) / converge) * INNER_GLIDE_TAN +
              FLARE_RADIUS * half_turn * sin_gamma + 0.5f * c.zdot;
    H_FLARE = std::min(H_FLARE, 3500.0f);

    FLARE_END_X = H_FLARE / p - (sin_gamma - sin_inner) * FLARE_RADIUS + x_ground;
    if (c.xdot != 0.0f) FINAL_FLARE_TAU = -FLARE_END_X / c.xdot;

    if (c.h < H_FLARE) {
        AL_PHASE = 3;
        FLARE_CENTER_H = (1.0f - INNER_GLIDE_TAN * INNER_GLIDE_TAN / 2.0f) * FLARE_RADIUS +
                         (FLARE_END_X - AL_RANGE_REF_X) * INNER_GLIDE_TAN;
        FLARE_CENTER_X = (H_FLARE - FLARE_CENTER_H) * p + c.x;
    }
}

void outer_glide_slope_step()
{
    FLARE_RADIUS = REL_SPEED * REL_SPEED / (FLARE_NZ_INCREMENT * GRAVITY);
    predict_flare();
    NZ_CMD = param(5) * HDOT_ERR + sgn(H_ERR) * param(7) * std::min(std::fabs(H_ERR), param(3));
}

void final_flare_step()
{
    if (ROLLOUT_MODE != 0) {
        NZ_CMD = 0.0f;
        NZ_CMD_VALID = 1;
        return;
    }

    const float closing = c.xdot - 2.0f * FINAL_FLARE_TAU;
    float t_go = closing != 0.0f ? (1000.0f - c.xr) / closing : 1000000.0f;
    const float sink = std::min(-1.5f, NZ_CMD * GRAVITY * FINAL_FLARE_TAU / 2.0f + c.hdot);
    const float t_h = -c.h / sink;
    if (t_go < 1.0f) t_go = 1000000.0f;
    FINAL_FLARE_TAU = std::max(2.0f, std::min(t_h, t_go));

    if (c.h < 1.5f && c.hdot < -1.0f) {
        NZ_CMD_VALID = 0;
        return;
    }

    float correction = 0.0f;
    if (c.x < 1000.0f) correction = param(7) * std::min(H_ERR, 300.0f) + param(5) * HDOT_ERR;
    NZ_CMD = std::max(-2.0f, -(c.hdot + 1.5f) / FINAL_FLARE_TAU) * 0.03181f + correction;
    NZ_CMD_VALID = 1;

    // Past 1000 ft or below 80 ft: toward a sink of 1 ft/s plus 0.1 ft/s per
    // foot of height, by the path-angle error in degrees.
    if (c.x > 1000.0f || c.h < 80.0f) {
        const float path_error = (-1.0f - 0.1f * c.h) / std::max(c.vg, MIN_GROUND_SPEED) - c.p;
        NZ_CMD = path_error * RAD_TO_DEG * 0.1192875f;
    }
}

void flare_step()
{
    const float d = c.x - FLARE_CENTER_X;
    const float inside = FLARE_RADIUS * FLARE_RADIUS - d * d;
    if (inside > 0.0f)
        H_REF = FLARE_CENTER_H - std::sqrt(inside);
    else
        H_REF = ((AIM_POINT_X + AL_RANGE_REF_X) - RANGE_TO_GO) * OUTER_GLIDE_TAN;

    const float below_centre = H_REF - FLARE_CENTER_H;
    if (std::fabs(below_centre) >= 1e-3f) flare_hdot_ref = (-d / below_centre) * c.vg;
    const float circle_nz = FLARE_RADIUS > 0.0f ? REL_SPEED * REL_SPEED / (GRAVITY * FLARE_RADIUS)
                                                : FLARE_NZ_INCREMENT;
    const float n_circle = std::max(
        0.0f, circle_nz + param(7) * (H_REF - c.h) + param(5) * (flare_hdot_ref - c.hdot));
    NZ_CMD = n_circle;

    final_flare_step();
    const float n_final = NZ_CMD;

    if (n_circle * c.elapsed >= HDOT_ERR || c.hdot * c.elapsed <= H_ERR ||
        (c.x > FLARE_END_X - 2.0f * c.vg && n_final > n_circle) || c.x > FLARE_END_X)
        AL_PHASE = 4;

    const float above = c.h - H_REF;
    const float w = above > 300.0f ? 1.0f : std::max(0.0f, above / 300.0f);
    NZ_CMD = w * n_circle + (1.0f - w) * n_final;
    H_ERR = limit(H_REF - c.h, param(3));
}

void lateral_step()
{
    const float bank_limit = (CSS_ROLL == 0 && c.h <= 7500.0f) ? 20.0f : 45.0f;
    const float y_l = limit(c.y, param(22));
    const float previous = ROLL_CMD;
    ROLL_CMD = -param(10) * y_l - param(11) * c.ydot;
    FILTER(2.0f, previous, ROLL_CMD, c.dt);
    ROLL_CMD = limit(ROLL_CMD, bank_limit);
}

void speedbrake_step()
{
    if (c.h <= 3000.0f) {
        // Closed on the approach, fully open on the rollout, at the table's rate.
        const float target = float(ROLLOUT_MODE) * param(14);
        const float diff = target - float(SPEEDBRAKE_POS);
        if (std::fabs(diff) >= param(1))
            SB_CMD = cint16(double(SB_CMD) + sgn(diff) * param(15) * c.elapsed);
    } else if (AL_PHASE <= 2) {
        // Speed held on the table's equivalent airspeed.
        FILTER(1.0f, c.ve, AL_FILTERED_EAS, c.dt);
        const float dv = AL_FILTERED_EAS - param(18);
        float step = sgn(dv) * param(9) * std::min(std::fabs(dv), param(17));
        if (float(SB_CMD) > param(14) || SB_CMD < 0) step = 0.0f;
        AL_SB_INTEGRAL += step * c.elapsed;
        SB_CMD = cint16(double(param(8) * dv + AL_SB_INTEGRAL + param(16)));
    }
    SB_CMD = cint16(std::max(0.0, std::min(double(param(14)), double(SB_CMD))));
}

void rollout_steering()
{
    if (NOSE_GEAR_TIME <= 0.0f || SIM_TIME < NOSE_GEAR_TIME + 1.0f) return;
    if (REL_SPEED < 5.0f) {
        ROLLOUT_STEER_CMD = 0.0f;
        return;
    }
    const float y_s = limit(c.y, 150.0f);
    ROLLOUT_STEER_CMD = -0.2f * y_s - c.ydot;
    if (std::fabs(y_s) < 50.0f) CENTERLINE_CAPTURED = 1;
    // 30 degrees or more off the runway heading (tan 30 = 0.57735).
    if (std::fabs(c.ydot) >= 0.57735f * std::fabs(c.xdot)) ROLLOUT_STEER_CMD = 0.0f;
}

} // namespace

void glide_slope_setup()
{
    OUTER_GLIDE_ANGLE = VEHICLE_MASS * GRAVITY > 220000.0f ? -17.0f : -19.0f;
    INNER_GLIDE_ANGLE = -1.5f;
    TANGENT(OUTER_GLIDE_ANGLE * DEG_TO_RAD, OUTER_GLIDE_TAN);
    TANGENT(INNER_GLIDE_ANGLE * DEG_TO_RAD, INNER_GLIDE_TAN);
    AIM_POINT_X = AIM_POINT_MODE == 0 ? param(20) : param(21);
}

void approach_landing_restart() { AL_INITIALISED = 0; }

void approach_landing_cycle(float dt, float elapsed)
{
    form_cycle_values(dt, elapsed);
    if (ON_GROUND != 0) ROLLOUT_MODE = 1;
    if (c.h < 5.0f) {
        WINGS_LEVEL = 1;
        if (c.ve < 236.0f) ROLLOUT_MODE = 1;
    }

    if (AL_INITIALISED == 0) first_cycle();

    RANGE_TO_GO = std::sqrt(c.xr * c.xr + c.y * c.y);

    float reference_angle;
    if (AL_PHASE <= 2) {
        H_REF = outer_glide_slope_reference();
        reference_angle = OUTER_GLIDE_ANGLE;
    } else {
        H_REF = -RANGE_TO_GO * INNER_GLIDE_TAN;
        reference_angle = INNER_GLIDE_ANGLE;
    }
    H_ERR = limit(H_REF - c.h, param(3));
    HDOT_ERR = REL_SPEED * table_sine(reference_angle * DEG_TO_RAD) - c.hdot;

    const float previous_nz = NZ_CMD;
    switch (AL_PHASE) {
    case 2: outer_glide_slope_step(); break;
    case 3: flare_step(); break;
    case 4: final_flare_step(); break;
    default: break;
    }
    speedbrake_step();

    if (std::fabs(NZ_CMD) > 1e-4f && std::fabs(previous_nz) > 1e-4f)
        FILTER(2.0f, previous_nz, NZ_CMD, dt);
    NZ_CMD = limit(NZ_CMD, param(13));

    lateral_step();
    if (WINGS_LEVEL != 0) ROLL_CMD = 0.0f;

    rollout_steering();
}
