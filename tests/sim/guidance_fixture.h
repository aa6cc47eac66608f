// A TAEM guidance state of known values for the guidance and cone tests:
// gains of our own (not the installed ones, which are tuned elsewhere), the
// nominal entry point with the cone's centre right of the centre line, and
// helpers that place the vehicle in the runway frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "sim/guidance.h"
#include "sim/guidance_al.h"
#include "sim/hac.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "core/mathlib.h"
#include "sim/runway.h"
#include "sim/traj_params.h"

namespace guidance_test {

constexpr double PI_D = 3.14159265358979323846;
inline double rad(double degrees) { return degrees * PI_D / 180.0; }
inline double deg(double radians) { return radians * 180.0 / PI_D; }

// Table value n at index n.
inline const float PARAMS[23] = {0,    5,    0,    500,  100,  0.01f, 0,    0.0015f, 1.5f, 0.1f, 0.015f, 0.25f,
                                 0,    1.0f, 98,   10,   65,   20,    506.3f, 1000, 7500, 6500,  1000};

// Sea-level density, slug/ft^3.
constexpr float RHO0 = 0.0023769f;

inline void build_trig_tables()
{
    for (int n = 0; n <= 900; ++n) {
        SIN_TABLE(n) = float(std::sin(n * PI_D / 1800.0));
        TAN_TABLE(n) = n == 900 ? 1145.9153f : float(std::tan(n * PI_D / 1800.0));
    }
}

// Spiral radius (ft) and arc length from the final tangency point (ft) for a
// turn of psi rad left, from the cone's published shape.
inline double spiral_radius(double psi) { return 14000.0 + 0.093 * deg(psi) * deg(psi); }
inline double spiral_arc(double psi) { return 14000.0 * psi + 0.093 * (180.0 / PI_D) * (180.0 / PI_D) * psi * psi * psi / 3.0; }

class TaemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        set_angle_constants();
        set_vehicle_constants();
        set_hac_constants();
        for (int n = 1; n <= 22; ++n) AUTOLAND_PARAMS(n) = PARAMS[n];
        AUTOLAND_LOADED = 1;
        AIM_POINT_MODE = 0;
        AL_RANGE_REF_X = PARAMS[19];

        HAC_X = HAC_X_NEP;
        HAC_SIDE = 1;
        AL_ENTRY_ALT = AL_ENTRY_ALT_NEP;
        HAC_STARTED = 0;
        TAEM_INITIALISED = 0;
        TAEM_PHASE = 1;
        AL_ENGAGED = 0;
        AL_PHASE = 0;
        approach_landing_restart();
        GUIDANCE_RESTART = 0;
        GUIDANCE_UPDATED = 0;
        NZ_CMD = ROLL_CMD = 0.0f;
        SB_CMD = 0;
        S_TURN_FLAG = 0;
        V_REF = V_REF2 = 0.0f;
        H_ERR = 0.0f;
        RANGE_READOUT_SCALE = 1.0f;
        OPS_DISPLAY = 3041;

        SIM_TIME = 0.48f;
        GUIDANCE_TIME = 0.0f;
        fly(30000.0f, 0.8f, 700.0f, -100.0f, 250.0f);
        place(-150000.0f, 20000.0f, 690.0f, -50.0f);
    }

    // Altitude (ft), Mach, Earth-relative speed and altitude rate (ft/s),
    // equivalent airspeed (kt); the density is sea level's.
    static void fly(float altitude, float mach, float speed, float hdot, float keas)
    {
        GEAR_ALTITUDE = altitude;
        MACH = mach;
        REL_SPEED = speed;
        HDOT = hdot;
        KEAS = keas;
        ENERGY_HEIGHT = altitude + speed * speed * ENERGY_PER_SPEED2;
        ATMOS_RHO_TRAJ = RHO0;
        ATMOS_ALT_TRAJ = altitude;
    }

    // Runway-frame position (ft) and horizontal velocity (ft/s); the track follows the velocity.
    static void place(float x, float y, float xdot, float ydot)
    {
        RUNWAY_POS = Vec3S{{x, y, -GEAR_ALTITUDE}};
        RUNWAY_VEL = Vec3S{{xdot, ydot, -HDOT}};
        ATAN2(ydot, xdot, TRACK_ANGLE);
    }

    // The cone as if the previous call had left psi rad of turn.
    static void cone_at(float psi)
    {
        HAC_STARTED = 1;
        HAC_BASE_RADIUS = 14000.0f;
        HAC_R2 = float((180.0 / PI_D) * (180.0 / PI_D) * 0.093);
        HAC_TURN_ANGLE = psi;
        HAC_RADIUS = float(spiral_radius(psi));
    }

    static float horizontal_speed() { return std::sqrt(REL_SPEED * REL_SPEED - HDOT * HDOT); }

    // Turns the track so that the cone gives this heading error (rad) at the
    // present place (the radius first settled by a few calls).
    static void heading_error(float error)
    {
        TRACK_ANGLE = 0.0f;
        for (int i = 0; i < 4; ++i) HAC_COMPS(horizontal_speed());
        double track = double(HEADING_ERROR) - error;
        while (track < 0) track += 2 * PI_D;
        while (track >= 2 * PI_D) track -= 2 * PI_D;
        TRACK_ANGLE = float(track);
    }

    static void cycle(float dt = TAEM_CYCLE, float elapsed = TAEM_CYCLE) { taem_cycle(dt, elapsed); }
};

} // namespace guidance_test
