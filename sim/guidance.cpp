#include "sim/guidance.h"

#include <algorithm>
#include <cmath>

#include "platform/basic.h"
#include "platform/files.h"
#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "sim/guidance_al.h"
#include "sim/guidance_util.h"
#include "sim/hac.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "sim/runway.h"
#include "core/s_turn.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"

float NZ_CMD = 0.0f;
float ROLL_CMD = 0.0f;
int16_t SB_CMD = 0;
float H_REF = 0.0f;
float H_ERR = 0.0f;
float HDOT_ERR = 0.0f;
float E_REF = 0.0f;
int16_t S_TURN_FLAG = 0;
float S_TURN_ENERGY = 0.0f;
float H_FLARE = 0.0f;
int16_t AL_ENGAGED = 0;
int16_t ROLLOUT_MODE = 0;
float ROLLOUT_STEER_CMD = 0.0f;
int16_t NZ_CMD_VALID = 0;
int16_t GUIDANCE_UPDATED = 0;
float GUIDANCE_TIME = 0.0f;
float RANGE_READOUT_SCALE = 0.0f;
float HEADING_ERROR = 0.0f;
float HAC_RADIUS_ERROR = 0.0f;
float HAC_RDOT_REF = 0.0f;
float HAC_DISTANCE = 0.0f;
int16_t GUIDANCE_RESTART = 0;
float AL_ENTRY_ALT = 0.0f;
checked::Array<float, 1, 22, "AUTOLAND_PARAMS"> AUTOLAND_PARAMS;
int16_t AUTOLAND_LOADED = 0;

int16_t TAEM_INITIALISED = 0;
int16_t SB_BASE = 0;
float SB_INTEGRAL = 0.0f;
float KEAS_FILTERED = 0.0f;
float Q_REF0 = 0.0f;
float Q_FIT_ALT = 0.0f;
float Q_FIT_COEF = 0.0f;
float TAEM_PROFILE_A = 0.0f, TAEM_PROFILE_B = 0.0f, TAEM_PROFILE_C = 0.0f;
float HDOT_REF = 0.0f;
float V_REF2 = 0.0f;
float V_REF = 0.0f;
float BANK_LIMIT = 0.0f;

namespace {

constexpr float DEG_F = 0.0174532924f; // rad per degree
constexpr float RAD_F = 57.2957802f;   // degrees per rad

// The altitude profile passes through these two points of (range to go,
// altitude), ft, and meets the outer glide slope's slope at the second.
constexpr float PROFILE_X1 = 366997.375f, PROFILE_H1 = 80000.0f;
constexpr float PROFILE_X0 = 35833.0f, PROFILE_H0 = 9688.0f;
constexpr float PROFILE_FLOOR = 15000.0f; // ft of gear altitude: below it the glide slope's line

constexpr float HEAVY_WEIGHT = 220000.0f; // lb
constexpr float Q_LIGHT = 175.0f, Q_HEAVY = 205.0f, Q_LOW = 129.0f, Q_HIGH = 285.0f; // psf
constexpr float Q_HIGH_ALT = 10000.0f; // ft: the fitted profile reaches Q_HIGH here
constexpr float SUBSONIC = 0.95f;      // Mach

constexpr float ZERO_ROLL_BAND = 0.05f * DEG_F; // rad of heading error
constexpr float HEADING_GAIN = 2.5f;            // degrees of bank per degree of heading error
constexpr float HEADING_BIG = 5.0f * DEG_F;
constexpr float HEADING_MIN_BANK = 30.0f;       // degrees

constexpr float HAC_CAPTURE = 1.1f;       // distance to the centre, in radii, that starts heading alignment
constexpr float HAC_FAR_ERROR = 7000.0f;  // ft beyond the radius: still flown by the heading law
constexpr float HAC_ERROR_LIMIT = 1000.0f;
constexpr float PRE_FINAL_RANGE = 5300.0f; // ft beyond the centre's distance from the threshold
constexpr float PRE_FINAL_ALT = 7000.0f;   // ft of gear altitude
constexpr float TRACK_NEAR = 0.3491f, TRACK_NEAR_WRAP = 5.9341f;  // rad, 20 and 340 degrees
constexpr float TRACK_ALIGNED = 0.0873f, TRACK_ALIGNED_WRAP = 6.1959f; // rad, 5 and 355 degrees
constexpr float Y_LIMIT_TAEM = 2000.0f;    // ft

constexpr float AL_WINDOW_Y = 1000.0f;  // ft of lateral offset at the cone's centre, shrinking to the threshold
constexpr float AL_LOW_ENGAGE = 5000.0f; // ft of gear altitude

constexpr float H_ERR_LIMIT_TAEM = 2000.0f;
constexpr float NZ_RATE_LIMIT = 0.1f; // g per second

int16_t sign_of(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

float limit(float v, float low, float high) { return std::max(low, std::min(v, high)); }

// CINT of a value first held inside the 16-bit range: a command far out of
// range saturates instead of ending the program with an overflow.
int16_t cint_saturated(float v)
{
    if (std::isnan(v)) return 0;
    return basic::CINT(std::clamp(static_cast<double>(v), -32768.0, 32767.0));
}

float item(int n) { return AUTOLAND_PARAMS(n); }

// ROLL_CMD (degrees) from the heading error (rad): proportional, and at
// least HEADING_MIN_BANK for an error beyond HEADING_BIG.
void heading_law()
{
    ROLL_CMD = HEADING_GAIN * HEADING_ERROR * RAD_F;
    if (std::abs(HEADING_ERROR) > HEADING_BIG && std::abs(ROLL_CMD) < HEADING_MIN_BANK)
        ROLL_CMD = HEADING_ERROR > 0.0f ? HEADING_MIN_BANK : -HEADING_MIN_BANK;
}

// Bank (degrees) that brings the vehicle onto the extended centre line.
float centre_line_bank()
{
    const float y_l = limit(RUNWAY_POS(2), -Y_LIMIT_TAEM, Y_LIMIT_TAEM);
    return -item(AP_BANK_Y_GAIN) * y_l - item(AP_BANK_YDOT_GAIN) * RUNWAY_VEL(2);
}

void taem_first_cycle()
{
    glide_slope_setup();
    RANGE_READOUT_SCALE = 10.0f;
    SB_BASE = 81;
    KEAS_FILTERED = KEAS;
    OPS_DISPLAY = 3051;
    Q_REF0 = VEHICLE_MASS * GRAVITY > HEAVY_WEIGHT ? Q_HEAVY : Q_LIGHT;
    Q_FIT_ALT = 0.0f;
    Q_FIT_COEF = 0.0f;
    SB_INTEGRAL = 0.0f;
    const float s = OUTER_GLIDE_TAN;
    const float d = PROFILE_X1 - PROFILE_X0;
    TAEM_PROFILE_A = ((PROFILE_H1 - PROFILE_H0) / d + s) / d;
    TAEM_PROFILE_B = -s - 2.0f * TAEM_PROFILE_A * PROFILE_X0;
    TAEM_PROFILE_C = PROFILE_H1 - (TAEM_PROFILE_A * PROFILE_X1 + TAEM_PROFILE_B) * PROFILE_X1;
}

void reference_energy(float vh)
{
    const float s = OUTER_GLIDE_TAN;
    if (GEAR_ALTITUDE > PROFILE_FLOOR) {
        const float x = RANGE_TO_GO;
        H_REF = (TAEM_PROFILE_A * x + TAEM_PROFILE_B) * x + TAEM_PROFILE_C;
        HDOT_REF = -(2.0f * TAEM_PROFILE_A * x + TAEM_PROFILE_B) * vh;
    } else {
        H_REF = (AIM_POINT_X - RANGE_TO_GO) * s;
        HDOT_REF = vh * s;
    }

    // The dynamic-pressure profile: Q_REF0 until the first subsonic cycle,
    // then a parabola with its vertex there and Q_HIGH at Q_HIGH_ALT.
    if (Q_FIT_ALT == 0.0f && MACH <= SUBSONIC) {
        Q_FIT_ALT = GEAR_ALTITUDE;
        const float span = Q_FIT_ALT - Q_HIGH_ALT;
        // Fitted at Q_HIGH_ALT itself the parabola has no width: keep Q_REF0.
        Q_FIT_COEF = std::abs(span) >= 1.0f ? (Q_REF0 - Q_HIGH) / -(span * span) : 0.0f;
    }
    float q_ref = Q_REF0;
    if (Q_FIT_ALT != 0.0f) {
        const float dh = GEAR_ALTITUDE - Q_FIT_ALT;
        q_ref = Q_REF0 + Q_FIT_COEF * dh * dh;
    }
    q_ref = limit(q_ref, Q_LOW, Q_HIGH);

    const float rho = ATMOS_RHO_TRAJ * (1.0f - (GEAR_ALTITUDE - ATMOS_ALT_TRAJ) * TRAJ_DENSITY_SLOPE);
    if (rho > 0.0f) {
        V_REF2 = 2.0f * q_ref / rho;
        V_REF = std::sqrt(V_REF2);
    }
    E_REF = H_REF + V_REF2 * ENERGY_PER_SPEED2;
}

void taem_phase_logic(float vh)
{
    const float x = RUNWAY_POS(1), y = RUNWAY_POS(2);
    const float xdot = RUNWAY_VEL(1), ydot = RUNWAY_VEL(2);
    switch (TAEM_PHASE) {
    case 1:
        if (std::abs(HEADING_ERROR) > ZERO_ROLL_BAND)
            heading_law();
        else if (std::abs(HEADING_ERROR) < ZERO_ROLL_BAND)
            ROLL_CMD = 0.0f;
        if (HAC_CAPTURE * HAC_RADIUS > HAC_DISTANCE)
            TAEM_PHASE = 2;
        break;
    case 2: {
        BANK_LIMIT = std::max(30.0f, std::min(60.0f, 315.0f - 300.0f * MACH));
        const float side = static_cast<float>(HAC_SIDE);
        const float rdot = HAC_DISTANCE > 0.0f
                               ? -((HAC_X - x) * xdot + (side * HAC_BASE_RADIUS_FT - y) * ydot) / HAC_DISTANCE
                               : 0.0f;
        HAC_RADIUS_ERROR = HAC_DISTANCE - HAC_RADIUS;
        if (HAC_RADIUS_ERROR > HAC_FAR_ERROR) {
            heading_law();
        } else {
            // The bank of a steady turn on the spiral, from the speed across the radius.
            const float denominator = HAC_RADIUS * GRAVITY;
            const float phi_ref =
                denominator > 0.0f ? std::atan((vh * vh - rdot * rdot) / denominator) * RAD_F : 0.0f;
            const float error = limit(HAC_RADIUS_ERROR, -HAC_ERROR_LIMIT, HAC_ERROR_LIMIT);
            ROLL_CMD = side * std::max(0.0f, 0.01f * error + phi_ref + 0.2f * (rdot - HAC_RDOT_REF));
        }
        if (RANGE_TO_GO < PRE_FINAL_RANGE - HAC_X) {
            const float t = std::abs(TRACK_ANGLE);
            if (t < TRACK_NEAR || t > TRACK_NEAR_WRAP) {
                const float phi_pf = centre_line_bank();
                if (std::abs(phi_pf) < std::abs(ROLL_CMD) && sign_of(phi_pf) == sign_of(ROLL_CMD))
                    TAEM_PHASE = 3;
                if (t < TRACK_ALIGNED || t > TRACK_ALIGNED_WRAP)
                    TAEM_PHASE = 3;
            }
        }
        if (GEAR_ALTITUDE < PRE_FINAL_ALT)
            TAEM_PHASE = 3;
        break;
    }
    default:
        ROLL_CMD = centre_line_bank();
        break;
    }

    if (GEAR_ALTITUDE < AL_ENTRY_ALT) {
        const bool in_window = HAC_X != 0.0f && std::abs(y) < (x / HAC_X) * AL_WINDOW_Y;
        if (in_window || GEAR_ALTITUDE < AL_LOW_ENGAGE)
            AL_ENGAGED = 1;
    }
}

void taem_normal_acceleration(float dt, float elapsed)
{
    const float h = GEAR_ALTITUDE;
    const float n0 = NZ_CMD;
    const float k_h = 1.2f * std::max(0.00009f, std::min(0.00049f, 0.0017898f - 7e-8f * h));
    const float altitude_term = static_cast<float>(sign_of(H_ERR)) * k_h * std::min(1000.0f, std::abs(H_ERR));
    const float k_d = std::max(0.003f, std::min(0.007f, 0.02f - 7e-7f * h));
    NZ_CMD = k_d * (HDOT_REF - HDOT) + altitude_term;
    FILTER(2.0f, n0, NZ_CMD, dt);
    const float step = NZ_RATE_LIMIT * elapsed;
    NZ_CMD = limit(NZ_CMD, n0 - step, n0 + step);
    FILTER(2.0f, KEAS, KEAS_FILTERED, dt);
    const float upper = (std::min(KEAS_FILTERED, 300.0f) - 180.0f) * 0.015f;
    NZ_CMD = std::max(-1.0f, std::min(NZ_CMD, upper));
}

void taem_speedbrake(float dt)
{
    const int16_t s0 = SB_CMD;
    const float dv = REL_SPEED - V_REF;
    const float sb_top = item(AP_SB_MAX);
    const int16_t sb_max =
        MACH > SUBSONIC ? int16_t(65)
                        : cint_saturated(std::min(sb_top, 105.0f - (E_REF - ENERGY_HEIGHT) * 0.015f));
    SB_CMD = cint_saturated(static_cast<float>(SB_BASE) + item(AP_SB_P_GAIN) * dv);
    float step = static_cast<float>(sign_of(dv)) * item(AP_SB_I_GAIN) * std::min(std::abs(dv), item(AP_SB_DV_LIMIT));
    if (static_cast<float>(SB_CMD) > sb_top || SB_CMD < 0)
        step = 0.0f;
    SB_INTEGRAL += step * dt;
    SB_CMD = cint_saturated(static_cast<float>(SB_CMD) + SB_INTEGRAL);
    if (S_TURN_FLAG != 0)
        SB_CMD = sb_max;
    if (std::abs(static_cast<float>(SB_CMD) - static_cast<float>(s0)) > item(AP_SB_STEP))
        SB_CMD = cint_saturated(static_cast<float>(s0) +
                                static_cast<float>(sign_of(static_cast<float>(SB_CMD - s0))) * item(AP_SB_RATE) * dt);
    // An energy deficit can take the maximum below 0: the floor holds last.
    SB_CMD = std::max<int16_t>(0, std::min(SB_CMD, sb_max));
}

} // namespace

void load_autoland()
{
    dos::TextInput file(DATA_PATH + AUTOLAND_FILE);
    for (int n = 1; n <= 22; ++n) {
        const bool whole = n == AP_AIM_POINT_MODE || n == AP_UNUSED_12 || n == AP_SB_MAX || n == AP_SB_AL_START;
        AUTOLAND_PARAMS(n) = whole ? static_cast<float>(file.input_int16()) : file.input_single();
    }
    file.close();
    AIM_POINT_MODE = static_cast<int16_t>(AUTOLAND_PARAMS(AP_AIM_POINT_MODE));
    AL_RANGE_REF_X = AUTOLAND_PARAMS(AP_AL_RANGE_REF_X);
    AUTOLAND_LOADED = 1;
}

void taem_cycle(float dt, float elapsed)
{
    if (TAEM_INITIALISED == 0)
        taem_first_cycle();

    const float vh = std::sqrt(std::max(0.0f, REL_SPEED * REL_SPEED - HDOT * HDOT));
    HAC_COMPS(vh);
    reference_energy(vh);

    BANK_LIMIT = std::max(30.0f, std::min(50.0f, 315.0f - 300.0f * MACH));
    taem_phase_logic(vh);
    S_TURN_COMP(E_REF, ENERGY_HEIGHT, S_TURN_ENERGY, S_TURN_FLAG);
    ROLL_CMD = limit(ROLL_CMD, -BANK_LIMIT, BANK_LIMIT);

    H_ERR = limit(H_REF - GEAR_ALTITUDE, -H_ERR_LIMIT_TAEM, H_ERR_LIMIT_TAEM);
    taem_normal_acceleration(dt, elapsed);
    taem_speedbrake(dt);

    GUIDANCE_UPDATED = 1;
    TAEM_INITIALISED = 1;
}

void GUIDANCE()
{
    if (AUTOLAND_LOADED == 0)
        load_autoland();
    if (GUIDANCE_RESTART != 0) {
        GUIDANCE_RESTART = 0;
        TAEM_INITIALISED = 0;
        approach_landing_restart();
    }
    const float elapsed = SIM_TIME - GUIDANCE_TIME;
    if (AL_ENGAGED == 1) {
        if (elapsed >= AL_CYCLE) {
            GUIDANCE_TIME = SIM_TIME;
            approach_landing_cycle(std::min(elapsed, AL_CYCLE), elapsed);
            GUIDANCE_UPDATED = 1;
        }
    } else if (elapsed >= TAEM_CYCLE) {
        GUIDANCE_TIME = SIM_TIME;
        taem_cycle(std::min(elapsed, TAEM_CYCLE), elapsed);
    }
}
