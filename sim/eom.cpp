#include "sim/eom.h"

#include <cmath>

#include "display/panel.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/stick.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"
#include "sim/wind.h"

Vec3S ACCEL_ECI;
Vec3S V_REL;
float ALTITUDE = 0.0f;
float GEAR_HEIGHT = 0.0f;
int16_t ON_GROUND = 0;
float TOUCHDOWN_SINK = 0.0f;
float QBAR = 0.0f;
float MACH = 0.0f;
float ANGLE_OF_ATTACK = 0.0f;
float BETA = 0.0f;
Vec3S BODY_RATES;
float QDOT = 0.0f;
float RDOT = 0.0f;
float NOSE_STEER = 0.0f;
float CHUTE_DEPLOY_TIME = 0.0f;
float ATMOS_ALT_EOM = -10000.0f;
float PITCH_MOMENT = 0.0f;
float FRICTION_FORCE = 0.0f;

namespace {

constexpr float CONTACT_HEIGHT = 0.1f;       // ft of main-gear height that is contact
constexpr float CONTACT_RULES_HEIGHT = 50.0f; // ft: below it, a crash is contact too
constexpr float HARD_SINK = -30.0f;          // ft/s of HDOT
constexpr float HARD_BANK = 0.52f;           // rad
constexpr float SHORT_OF_RUNWAY = -7500.0f;  // ft of RUNWAY_POS(1)
constexpr float OFF_RUNWAY = 1000.0f;        // ft of |RUNWAY_POS(2)|
constexpr float ATMOS_STEP = 300.0f;         // ft of altitude change before a new ATMOS call
constexpr float DENSITY_GRADIENT = 3.85081985e-5f; // relative density change per ft
constexpr float ANGULAR_ACCEL_LIMIT = 0.08727f;    // rad/s^2
constexpr float NOSE_DOWN_PITCH = -0.0698f;  // rad: the nose gear is on the runway
constexpr float MAX_GROUND_PITCH = 17.0f * 3.14159274f / 180.0f; // rad
constexpr float SMALLEST_INCREMENT = 1.0e-4f; // rad
constexpr float SMALLEST_RATE = 1.0e-5f;      // rad/s

// slug/ft^3 at ATMOS_ALT_EOM.
float density_reference = 0.0f;

// Attitude increments (rad) held back because they were too small to apply.
float held_yaw = 0.0f;
float held_pitch = 0.0f;
float held_roll = 0.0f;

double length(const Vec3D& v)
{
    double s = 0.0;
    DOTD(v, v, s);
    return std::sqrt(s);
}

float length(const Vec3S& v)
{
    float s = 0.0f;
    DOT(v, v, s);
    return std::sqrt(s);
}

// Earth-relative velocity V - Omega x R, Omega along axis 3.
Vec3S earth_relative(const Vec3D& r, const Vec3D& v)
{
    Vec3S rel;
    rel(1) = float(v(1) + EARTH_RATE * r(2));
    rel(2) = float(v(2) - EARTH_RATE * r(1));
    rel(3) = float(v(3));
    return rel;
}

float clamp(float v, float limit)
{
    if (v > limit)
        return limit;
    if (v < -limit)
        return -limit;
    return v;
}

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The increment to apply now: the held part joins it, and an increment still
// too small is held for the next step instead of being lost.
float settle(float increment, float& held)
{
    const float total = increment + held;
    if (std::fabs(total) < SMALLEST_INCREMENT) {
        held = total;
        return 0.0f;
    }
    held = 0.0f;
    return total;
}

void drop_small_rate(float& rate)
{
    if (std::fabs(rate) <= SMALLEST_RATE)
        rate = 0.0f;
}

} // namespace

void eom_program_start()
{
    density_reference = 0.0f;
    ATMOS_ALT_EOM = -10000.0f;
    FRICTION_FORCE = 0.0f;
    PITCH_MOMENT = 0.0f;
    held_yaw = held_pitch = held_roll = 0.0f;
    wind_program_start();
}

void EOM()
{
    // 1. Main-gear height from the attitude and altitude of the last step.
    float s_theta = 0.0f;
    float c_theta = 0.0f;
    SINE(PITCH_ANGLE, s_theta);
    COSINE(PITCH_ANGLE, c_theta);
    const float gear_dx = GEAR_X - CG_X; // ft, the main gear aft of the centre of gravity
    const float gear_dz = GEAR_Z - CG_Z; // ft, negative: the gear is below it
    GEAR_HEIGHT = ALTITUDE - gear_dx * s_theta + gear_dz * c_theta;

    // 2. Ground contact. Near the ground a hard, nose-down or steeply banked
    // descent, and any place short of or beside the runway, is contact too.
    ON_GROUND = GEAR_HEIGHT <= CONTACT_HEIGHT ? 1 : 0;
    if (GEAR_HEIGHT <= CONTACT_RULES_HEIGHT) {
        if (HDOT < HARD_SINK && (PITCH_ANGLE < 0.0f || std::fabs(ROLL_ANGLE) > HARD_BANK))
            ON_GROUND = 1;
        if (RUNWAY_POS(1) < SHORT_OF_RUNWAY || std::fabs(RUNWAY_POS(2)) > OFF_RUNWAY)
            ON_GROUND = 1;
    }

    // 3. On the runway: no radial motion, the gear on the surface.
    if (ON_GROUND != 0) {
        const double r = length(R_ECI);
        double rv = 0.0;
        DOTD(R_ECI, V_ECI, rv);
        const double w = rv / r; // ft/s, positive outward
        if (TOUCHDOWN_SINK == 0.0f) {
            TOUCHDOWN_SINK = float(w);
            PANEL_LIGHTS(4) = 10;
        }
        double contact = EARTH_RADIUS + double(gear_dx * s_theta) - double(gear_dz * c_theta);
        if (contact < EARTH_RADIUS)
            contact = EARTH_RADIUS;
        for (int i = 1; i <= 3; ++i) {
            V_ECI(i) = V_ECI(i) - R_ECI(i) * w / r;
            R_ECI(i) = R_ECI(i) * contact / r;
        }
    }

    // 4. Earth-relative velocity, altitude, gravity. The altitude is taken
    // from the double-precision length: in single precision it would move in
    // steps of 2 ft at the Earth's radius.
    V_REL = earth_relative(R_ECI, V_ECI);
    const double r = length(R_ECI);
    R_MAG = float(r);
    ALTITUDE = float(r - EARTH_RADIUS);
    Vec3S gravity;
    for (int i = 1; i <= 3; ++i)
        gravity(i) = float(-EARTH_MU * R_ECI(i) / (r * r * r));

    // 5. Density: the atmosphere model after 300 ft of change, a linear
    // correction in between.
    if (std::fabs(ALTITUDE - ATMOS_ALT_EOM) > ATMOS_STEP) {
        ATMOS(ALTITUDE, density_reference);
        ATMOS_ALT_EOM = ALTITUDE;
    }
    const float rho = density_reference * (1.0f - (ALTITUDE - ATMOS_ALT_EOM) * DENSITY_GRADIENT);

    // 6. Wind.
    if (WIND_ON != 0)
        wind_step();
    else
        WIND_VECTOR = Vec3S{};

    // 7. Air data.
    Vec3S va;
    for (int i = 1; i <= 3; ++i)
        va(i) = V_REL(i) - WIND_VECTOR(i);
    const float airspeed = length(va);
    QBAR = 0.5f * rho * airspeed * airspeed;
    const float qs = QBAR * WING_AREA;
    const float qsc = qs * MEAN_CHORD;
    MACH = SPEED_OF_SOUND > 0.0f ? airspeed / SPEED_OF_SOUND : 0.0f;

    // 8. Angle of attack and sideslip from the air velocity in body axes.
    const Vec3S x = ATT_MATRIX.row(1);
    const Vec3S y = ATT_MATRIX.row(2);
    const Vec3S z = ATT_MATRIX.row(3);
    float v_side = 0.0f;
    DOT(va, y, v_side);
    Vec3S vp; // in the body's plane of symmetry
    for (int i = 1; i <= 3; ++i)
        vp(i) = va(i) - v_side * y(i);
    const float vp_len = length(vp);
    float sa = 0.0f;
    float ca = 1.0f;
    float s = 0.0f;
    if (vp_len > 0.01f) {
        DOT(vp, z, sa);
        DOT(vp, x, ca);
        sa = sa / vp_len;
        ca = ca / vp_len;
        s = v_side / vp_len;
    }
    ATAN2(sa, ca, ANGLE_OF_ATTACK);
    if (ANGLE_OF_ATTACK > PI_S)
        ANGLE_OF_ATTACK = ANGLE_OF_ATTACK - TWO_PI_S;
    BETA = s - s * s * s / 3.0f;

    // 9.
    AERO();

    // 10. Drag chute: full drag 5 s after deployment, a reefed stage from 1.5 s.
    if (CHUTE_STATE == 2) {
        if (CHUTE_DEPLOY_TIME == 0.0f) {
            CHUTE_DEPLOY_TIME = SIM_TIME;
        } else {
            const float t = SIM_TIME - CHUTE_DEPLOY_TIME;
            if (t >= 1.5f) {
                const float dcd = t > 5.0f ? 0.30f : 0.12f;
                CD = CD + dcd;
                CM = CM + 0.3f * dcd;
            }
        }
    }

    // 11. Aerodynamic forces (lb) and moments (ft lb); lift and drag act in
    // the plane of symmetry, across and against the air velocity there.
    const float lift = CL * qs;
    const float drag = CD * qs;
    float moment = CM * qsc;
    const float yaw_moment = CN * qsc;
    const float ax = (-drag * ca + lift * sa) / VEHICLE_MASS;
    const float az = (-lift * ca - drag * sa) / VEHICLE_MASS;
    for (int i = 1; i <= 3; ++i)
        ACCEL_ECI(i) = x(i) * ax + z(i) * az + gravity(i);

    // 12. The runway: normal force on the main gear, rolling friction and
    // brakes against the motion over the ground.
    if (ON_GROUND != 0) {
        const double rr = r * r;
        double vv = 0.0;
        DOTD(V_ECI, V_ECI, vv);
        const float g_e = float(EARTH_MU / rr - vv / r); // ft/s^2, gravity less the centrifugal part
        float normal = VEHICLE_MASS * g_e - lift;
        if (normal < 0.0f)
            normal = 0.0f;
        float forward = 0.0f;
        DOT(V_REL, x, forward);
        if (std::fabs(FRICTION_FORCE) * SIM_DT / VEHICLE_MASS >= forward) {
            // Stopped: friction would reverse the motion within this step.
            V_REL = Vec3S{};
            FRICTION_FORCE = 0.0f;
        } else {
            FRICTION_FORCE = -(FRICTION_COEF * normal + BRAKE_FORCE);
        }
        const float ground_speed = length(V_REL);
        for (int i = 1; i <= 3; ++i) {
            const float up = float(R_ECI(i) / r);
            const float along = ground_speed > 0.0f ? V_REL(i) / ground_speed : 0.0f;
            ACCEL_ECI(i) = ACCEL_ECI(i) + (normal * up + FRICTION_FORCE * along) / VEHICLE_MASS;
        }
        const float arm = gear_dx * c_theta + gear_dz * s_theta; // ft, the gear aft of the CG, level
        moment = moment - normal * arm + (CG_Z - GEAR_Z) * FRICTION_FORCE * c_theta;
        STALL_FLAG = 0;
    }
    PITCH_MOMENT = moment;

    // 13.
    QDOT = clamp(moment * INV_IYY, ANGULAR_ACCEL_LIMIT);
    RDOT = clamp(yaw_moment * INV_IZZ, ANGULAR_ACCEL_LIMIT);

    // 14. Nose gear down: no more pitch or yaw rotation from the moments.
    if (ON_GROUND != 0 && PITCH_ANGLE <= NOSE_DOWN_PITCH) {
        QDOT = 0.0f;
        BODY_RATES(2) = 0.0f;
        RDOT = 0.0f;
        if (NOSE_GEAR_TIME == 0.0f)
            NOSE_GEAR_TIME = SIM_TIME;
    }

    // 15. Nosewheel steering: a sideways acceleration along the body y axis,
    // limited with the speed. NOSE_STEER keeps its last value (its sign
    // turns the heading with the track) while the command is 0.
    if (ON_GROUND != 0) {
        const float command = CSS_ROLL != 0 ? ROLL_STICK_CMD : ROLLOUT_STEER_CMD;
        if (command != 0.0f) {
            float magnitude = std::fabs(command);
            if (0.05236f * REL_SPEED < magnitude)
                magnitude = 0.05236f * REL_SPEED;
            if (3.0f < magnitude)
                magnitude = 3.0f;
            NOSE_STEER = sign(command) * magnitude;
            for (int i = 1; i <= 3; ++i)
                ACCEL_ECI(i) = ACCEL_ECI(i) + NOSE_STEER * y(i);
        }
    }
}

void AVERAGE_G()
{
    const float dt = SIM_DT;
    const float h2 = dt * dt / 2.0f;

    // 1. Position and velocity, second order in double precision.
    for (int i = 1; i <= 3; ++i) {
        R_ECI(i) = R_ECI(i) + V_ECI(i) * dt + double(ACCEL_ECI(i)) * h2;
        V_ECI(i) = V_ECI(i) + double(ACCEL_ECI(i)) * dt;
    }
    const double r = length(R_ECI);
    if (r < EARTH_RADIUS) {
        for (int i = 1; i <= 3; ++i)
            R_ECI(i) = R_ECI(i) * EARTH_RADIUS / r;
    }

    // 2. The commanded roll acceleration about the velocity vector, in body axes.
    const Vec3S x = ATT_MATRIX.row(1);
    const Vec3S y = ATT_MATRIX.row(2);
    const Vec3S z = ATT_MATRIX.row(3);
    float wx = 0.0f;
    float wy = 0.0f;
    float wz = 0.0f;
    if (REL_SPEED > 1.0f) {
        Vec3S w;
        for (int i = 1; i <= 3; ++i)
            w(i) = ROLL_ACCEL_CMD * V_REL_SAVED(i) / REL_SPEED;
        DOT(w, x, wx);
        DOT(w, y, wy);
        DOT(w, z, wz);
    } else {
        BODY_RATES = Vec3S{};
        QDOT = 0.0f;
        RDOT = 0.0f;
    }
    float& p = BODY_RATES(1);
    float& q = BODY_RATES(2);
    float& rr = BODY_RATES(3);

    // 3 to 5. Increments of yaw, pitch and roll.
    float d_pitch = q * dt + (wy + QDOT) * h2;
    float d_roll = 0.0f;
    float d_yaw = 0.0f;
    if (ON_GROUND == 0) {
        d_roll = settle(p * dt + wx * h2, held_roll);
        d_yaw = settle(rr * dt + (wz + RDOT) * h2, held_yaw);
        d_pitch = settle(d_pitch, held_pitch);
    } else {
        // Wings level in one step: an absolute correction, never held back.
        held_roll = 0.0f;
        d_roll = -ROLL_ANGLE;
        if (std::fabs(d_roll) < SMALLEST_INCREMENT)
            d_roll = 0.0f;
        d_pitch = settle(d_pitch, held_pitch);
        if (PITCH_ANGLE + d_pitch > MAX_GROUND_PITCH) {
            d_pitch = MAX_GROUND_PITCH - PITCH_ANGLE;
            held_pitch = 0.0f;
        }
        // The nose follows the turn of the track over the ground. The angle
        // comes from the sine and cosine together, in double precision: from
        // a single-precision cosine alone nothing below about 3e-4 rad would
        // survive.
        const Vec3S v_old = V_REL;
        const Vec3S v_new = earth_relative(R_ECI, V_ECI);
        double turn = 0.0;
        if (length(v_old) >= 1.0f && length(v_new) >= 1.0f) {
            Vec3D a;
            Vec3D b;
            for (int i = 1; i <= 3; ++i) {
                a(i) = v_old(i);
                b(i) = v_new(i);
            }
            Vec3D c;
            CROSSD(a, b, c);
            double cosine_part = 0.0;
            DOTD(a, b, cosine_part);
            turn = std::atan2(length(c), cosine_part);
        }
        d_yaw = settle(sign(NOSE_STEER) * float(turn), held_yaw);
    }

    // 6. The increments turn the body axes (rows of ATT_MATRIX).
    if (d_yaw != 0.0f || d_pitch != 0.0f || d_roll != 0.0f) {
        Mat3S increment;
        YPR_TO_MAT(d_yaw, d_pitch, d_roll, increment);
        MULT3X3(increment, ATT_MATRIX, ATT_MATRIX);
    }

    // 7. Body rates.
    p = p + wx * dt;
    q = q + (wy + QDOT) * dt;
    rr = rr + (wz + RDOT) * dt;
    drop_small_rate(p);
    drop_small_rate(q);
    drop_small_rate(rr);

    // 8.
    SIM_TIME = SIM_TIME + dt;
}
