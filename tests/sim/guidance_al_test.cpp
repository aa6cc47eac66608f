#include "sim/guidance_al.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "core/mathlib.h"
#include "sim/runway.h"
#include "sim/traj_params.h"

namespace {

constexpr double PI_D = 3.14159265358979323846;
constexpr float DT = 0.16f;
constexpr float KNOTS_TO_FPS = 1.6878f;

double rad(double degrees) { return degrees * PI_D / 180.0; }

void build_trig_tables()
{
    for (int n = 0; n <= 900; ++n) {
        SIN_TABLE(n) = float(std::sin(n * PI_D / 1800.0));
        TAN_TABLE(n) = n == 900 ? 1.0e6f : float(std::tan(n * PI_D / 1800.0));
    }
}

// Gains and limits chosen for the tests (the installed values are tuned
// elsewhere): table value n at index n.
const float TEST_PARAMS[23] = {0,    2,   0,   100, 0,   0.004f, 0,    0.001f, 0.5f, 0.1f, 0.04f, 0.6f,
                               0,    1.5f, 87, 5,   50,  20,     506,  1000,   7500, 6500, 1000};

float k5() { return TEST_PARAMS[5]; }
float k7() { return TEST_PARAMS[7]; }

class ApproachLanding : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        set_angle_constants();
        set_vehicle_constants();
        for (int n = 1; n <= 22; ++n) AUTOLAND_PARAMS(n) = TEST_PARAMS[n];
        AL_RANGE_REF_X = TEST_PARAMS[19];
        AIM_POINT_MODE = 0;

        AL_INITIALISED = 0;
        AL_PHASE = 0;
        TAEM_PHASE = 3;
        WINGS_LEVEL = 0;
        NZ_CMD = 0.0f;
        ROLL_CMD = 0.0f;
        SB_CMD = 0;
        H_FLARE = 0.0f;
        ROLLOUT_MODE = 0;
        ROLLOUT_STEER_CMD = 0.0f;
        CENTERLINE_CAPTURED = 0;
        NZ_CMD_VALID = 1;
        RANGE_READOUT_SCALE = 1.0f;
        FLARE_NZ_INCREMENT = 0.25f;
        FLARE_RADIUS = 6400.0f;
        FLARE_CENTER_X = FLARE_CENTER_H = FLARE_END_X = 0.0f;
        FINAL_FLARE_TAU = 0.0f;
        AL_FILTERED_EAS = 0.0f;
        AL_SB_INTEGRAL = 0.0f;

        ON_GROUND = 0;
        NOSE_GEAR_TIME = 0.0f;
        SIM_TIME = 100.0f;
        CSS_ROLL = 0;
        SPEEDBRAKE_POS = 0;
        ROLL_ANGLE = 0.0f;
    }

    // The vehicle at runway x, y (ft) and main-gear height h, with ground
    // velocity xdot, ydot, climb rate hdot (ft/s) and equivalent airspeed.
    void fly(float x, float y, float h, float xdot, float ydot, float hdot, float keas = 280.0f)
    {
        RUNWAY_POS = Vec3S{x, y, -h};
        GEAR_ALTITUDE = h;
        RUNWAY_VEL = Vec3S{xdot, ydot, -hdot};
        REL_SPEED = std::sqrt(xdot * xdot + ydot * ydot + hdot * hdot);
        KEAS = keas;
    }

    // Along a straight path of angle gamma (degrees, negative descending) at
    // speed v, at runway x and height h.
    void fly_path(float x, float h, double gamma, float v)
    {
        fly(x, 0.0f, h, float(v * std::cos(rad(gamma))), 0.0f, float(v * std::sin(rad(gamma))));
        REL_SPEED = v;
    }

    // Engaged earlier in this run, in the given phase.
    void engaged(int16_t phase)
    {
        glide_slope_setup();
        AL_INITIALISED = 1;
        AL_PHASE = phase;
        TAEM_PHASE = 4;
    }

    void cycle(float elapsed = DT) { approach_landing_cycle(DT, elapsed); }

    // The outer glide slope's height at runway x on the centre line.
    float outer_glide_height(float x)
    {
        const float range = TEST_PARAMS[19] - x;
        return ((TEST_PARAMS[20] + TEST_PARAMS[19]) - range) * OUTER_GLIDE_TAN;
    }
};

// ---- Glide-slope set-up --------------------------------------------------------

struct WeightCase {
    float weight_lb;
    float outer_deg;
};

class GlideSlopeWeight : public ApproachLanding, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(GlideSlopeWeight, HeavyVehicleFliesTheShallowerOuterSlope)
{
    const WeightCase& w = GetParam();
    VEHICLE_MASS = w.weight_lb / GRAVITY;
    glide_slope_setup();
    EXPECT_EQ(OUTER_GLIDE_ANGLE, w.outer_deg);
    EXPECT_NEAR(OUTER_GLIDE_TAN, std::tan(rad(w.outer_deg)), 1e-5);
    EXPECT_EQ(INNER_GLIDE_ANGLE, -1.5f);
    EXPECT_NEAR(INNER_GLIDE_TAN, std::tan(rad(-1.5)), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Weights, GlideSlopeWeight,
                         ::testing::Values(WeightCase{195955.0f, -19.0f}, WeightCase{219990.0f, -19.0f},
                                           WeightCase{220010.0f, -17.0f}, WeightCase{230000.0f, -17.0f}));

TEST_F(ApproachLanding, AimPointModeChosenAtEachSetUp)
{
    fly_path(-20000.0f, 4000.0f, -19.0, 500.0f);
    cycle();
    EXPECT_EQ(AIM_POINT_X, 7500.0f);

    // The next run's set-up takes the close-in aim point.
    approach_landing_restart();
    AIM_POINT_MODE = 1;
    cycle();
    EXPECT_EQ(AIM_POINT_X, 6500.0f);
}

// ---- First cycle -----------------------------------------------------------------

TEST_F(ApproachLanding, FirstCycleEngagesTheOuterGlideSlope)
{
    ROLLOUT_MODE = 1;
    WINGS_LEVEL = 1;
    fly_path(-8000.0f, 2500.0f, -19.0, 500.0f);
    cycle();
    EXPECT_EQ(AL_INITIALISED, 1);
    EXPECT_EQ(TAEM_PHASE, 4);
    EXPECT_EQ(AL_PHASE, 2);
    EXPECT_EQ(RANGE_READOUT_SCALE, 10.0f);
    EXPECT_EQ(ROLLOUT_MODE, 0);
    EXPECT_EQ(WINGS_LEVEL, 0);
    // Below 3000 ft the speedbrake holds its engagement setting while closed.
    EXPECT_EQ(SB_CMD, 50);
    EXPECT_FLOAT_EQ(RANGE_TO_GO, 9000.0f);
}

TEST_F(ApproachLanding, FirstCycleBankStartsFromTheRollAngle)
{
    // On the centre line the law asks for wings level; the filter starts from
    // the present bank of 90 degrees, and below 7500 ft 20 degrees is the limit.
    ROLL_ANGLE = float(rad(90.0));
    fly_path(-20000.0f, 8000.0f, -19.0, 500.0f);
    cycle();
    EXPECT_NEAR(ROLL_CMD, 90.0 * (1.0 - std::exp(-2.0 * DT)), 1e-3);

    approach_landing_restart();
    fly_path(-20000.0f, 7000.0f, -19.0, 500.0f);
    cycle();
    EXPECT_FLOAT_EQ(ROLL_CMD, 20.0f);
}

// ---- Outer glide slope -------------------------------------------------------------

struct OuterCase {
    float above_ft;   // height above the outer glide slope
    float extra_sink; // ft/s of sink beyond the glide slope's
    float nz;         // g
};

class OuterGlideSlope : public ApproachLanding, public ::testing::WithParamInterface<OuterCase> {};

TEST_P(OuterGlideSlope, NzFromHeightAndSinkErrors)
{
    const OuterCase& c = GetParam();
    engaged(2);
    const float x = -20000.0f;
    fly_path(x, outer_glide_height(x) + c.above_ft, -19.0, 500.0f);
    RUNWAY_VEL(3) += c.extra_sink;
    cycle();
    EXPECT_EQ(AL_PHASE, 2);
    EXPECT_NEAR(H_ERR, std::max(-100.0f, std::min(100.0f, -c.above_ft)), 1e-2);
    EXPECT_NEAR(HDOT_ERR, c.extra_sink, 1e-2);
    EXPECT_NEAR(NZ_CMD, c.nz, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OuterGlideSlope,
    ::testing::Values(OuterCase{0.0f, 0.0f, 0.0f}, OuterCase{50.0f, 0.0f, -50 * 0.001f},
                      OuterCase{-30.0f, 0.0f, 30 * 0.001f},
                      // The height error counts up to its limit of 100 ft.
                      OuterCase{500.0f, 0.0f, -0.1f}, OuterCase{0.0f, 10.0f, 10 * 0.004f},
                      OuterCase{0.0f, -10.0f, -10 * 0.004f},
                      // The command is limited to 1.5 g.
                      OuterCase{0.0f, 1000.0f, 1.5f}, OuterCase{0.0f, -1000.0f, -1.5f}));

TEST_F(ApproachLanding, OuterReferenceAllowsForTheBearingOffTheCentreLine)
{
    engaged(2);
    fly(-20000.0f, 2100.0f, 4000.0f, 470.0f, 0.0f, -160.0f);
    cycle();
    const double range = std::hypot(21000.0, 2100.0);
    const double expected = (8500.0 * (1.0 - 0.01 / 2.0) - range) * OUTER_GLIDE_TAN;
    EXPECT_NEAR(H_REF, expected, 0.05);
}

TEST_F(ApproachLanding, NzFilterSmoothsOnlyBetweenNonZeroCommands)
{
    engaged(2);
    const float x = -20000.0f;
    fly_path(x, outer_glide_height(x) - 30.0f, -19.0, 500.0f);
    NZ_CMD = 0.2f;
    cycle();
    // The filter moves from the previous command toward the new one.
    EXPECT_NEAR(NZ_CMD, 0.2 + (0.03 - 0.2) * std::exp(-2.0 * DT), 1e-4);

    // From a zero command the new command applies at once.
    NZ_CMD = 0.0f;
    cycle();
    EXPECT_NEAR(NZ_CMD, 0.03f, 1e-4);
}

// The flare onto the inner glide slope, from the geometry of the two lines:
// where the present path meets the inner glide slope, and the circle of the
// flare radius tangent to both, started half a second of sink early.
struct FlareGeometry {
    double start_h;
    double end_x;
};

FlareGeometry flare_geometry(double x, double h, double gamma_deg, double v)
{
    const double p = std::tan(rad(gamma_deg));
    const double si = std::tan(rad(-1.5));
    const double ref = TEST_PARAMS[19];
    const double x_meet = (h - p * x + si * ref) / (si - p);
    const double h_meet = si * (x_meet - ref);
    const double radius = v * v / (0.25 * GRAVITY);
    const double tangent = radius * std::tan(rad((-1.5 - gamma_deg) / 2.0));
    const double lead = 0.5 * -v * std::sin(rad(gamma_deg));
    return {h_meet - tangent * std::sin(rad(gamma_deg)) + lead, x_meet + tangent * std::cos(rad(-1.5)) + lead / p};
}

TEST_F(ApproachLanding, FlareAltitudeFromThePathAndTheInnerGlideSlope)
{
    engaged(2);
    fly_path(-12000.0f, 3000.0f, -18.5, 500.0f);
    cycle();
    const FlareGeometry g = flare_geometry(-12000.0, 3000.0, -18.5, 500.0);
    EXPECT_NEAR(H_FLARE, g.start_h, 2.0);
    EXPECT_NEAR(FLARE_END_X, g.end_x, 5.0);
    EXPECT_NEAR(FLARE_RADIUS, 500.0 * 500.0 / (0.25 * GRAVITY), 1.0);
    EXPECT_EQ(AL_PHASE, 2);
}

TEST_F(ApproachLanding, FlareAltitudeNeverAbove3500Feet)
{
    engaged(2);
    fly_path(-20000.0f, 5000.0f, -19.0, 800.0f);
    cycle();
    ASSERT_GT(flare_geometry(-20000.0, 5000.0, -19.0, 800.0).start_h, 3600.0);
    EXPECT_EQ(H_FLARE, 3500.0f);
}

TEST_F(ApproachLanding, FlareBeginsBelowTheFlareAltitudeOnACircleTangentToBothSlopes)
{
    engaged(2);
    // A path through the aim point; the vehicle just below its flare altitude.
    const double gamma = -18.5, v = 500.0;
    const double p = std::tan(rad(gamma));
    const double x_aim = -7500.0;
    const double x_start = x_aim + flare_geometry(x_aim, 0.0, gamma, v).start_h / p;
    const double h = p * (x_start - x_aim) - 5.0;
    const double x = x_aim + h / p;
    fly_path(float(x), float(h), gamma, float(v));
    cycle();
    ASSERT_EQ(AL_PHASE, 3);

    // The centre lies a flare radius from the present path and from the
    // inner glide slope.
    const double si = std::tan(rad(-1.5));
    const double ref = TEST_PARAMS[19];
    const double from_path = (FLARE_CENTER_H - p * (FLARE_CENTER_X - x_aim)) / std::sqrt(1 + p * p);
    const double from_inner = (FLARE_CENTER_H - si * (FLARE_CENTER_X - ref)) / std::sqrt(1 + si * si);
    EXPECT_NEAR(from_path / FLARE_RADIUS, 1.0, 0.01);
    EXPECT_NEAR(from_inner / FLARE_RADIUS, 1.0, 0.01);
}

// A descent that cannot meet the inner glide slope ahead keeps the last
// prediction and starts no flare; every output stays finite.
struct LevelCase {
    const char* name;
    float hdot_per_vg; // path slope, or NAN for the inner glide slope's own
};

class NoFlarePath : public ApproachLanding, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(NoFlarePath, KeepsTheLastPrediction)
{
    engaged(2);
    H_FLARE = 1500.0f;
    FLARE_END_X = -2000.0f;
    FINAL_FLARE_TAU = 7.0f;
    const float slope = std::isnan(GetParam().hdot_per_vg) ? INNER_GLIDE_TAN : GetParam().hdot_per_vg;
    fly(-6000.0f, 0.0f, 800.0f, 400.0f, 0.0f, 400.0f * slope);
    cycle();
    EXPECT_EQ(AL_PHASE, 2);
    EXPECT_EQ(H_FLARE, 1500.0f);
    EXPECT_EQ(FLARE_END_X, -2000.0f);
    EXPECT_EQ(FINAL_FLARE_TAU, 7.0f);
    EXPECT_TRUE(std::isfinite(NZ_CMD));
}

INSTANTIATE_TEST_SUITE_P(Paths, NoFlarePath,
                         ::testing::Values(LevelCase{"Level", 0.0f}, LevelCase{"Climbing", 0.1f},
                                           LevelCase{"ParallelToInner", NAN}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Flare -----------------------------------------------------------------------------

// A flare circle whose lower arc lies `below` ft under the vehicle straight
// beneath the centre, with a centripetal demand of 1 g at the present speed.
void set_circle_under(float x, float h, float below, float speed)
{
    FLARE_RADIUS = speed * speed / GRAVITY;
    FLARE_CENTER_X = x;
    FLARE_CENTER_H = h - below + FLARE_RADIUS;
}

struct BlendCase {
    float above_arc; // ft of the vehicle above the circle
    float weight;    // of the circle's command
};

class FlareBlend : public ApproachLanding, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(FlareBlend, CircleCommandGivesWayToTheFinalFlareNearTheArc)
{
    const BlendCase& c = GetParam();
    engaged(3);
    // Past 1000 ft the final flare flies its path-angle law: a sink of 6 ft/s
    // at 50 ft is what it asks for, less 3 ft/s is a push of 0.0683 g.
    const float x = 1500.0f, h = 50.0f, vg = 300.0f, hdot = -3.0f;
    fly(x, 0.0f, h, vg, 0.0f, hdot);
    set_circle_under(x, h, c.above_arc, REL_SPEED);
    FLARE_END_X = 100000.0f;
    cycle();
    const double n_final = ((-1.0 - 0.1 * h) / vg - hdot / vg) * (180.0 / PI_D) * 0.1192875;
    const double n_circle = std::max(0.0, 1.0 + k7() * -c.above_arc + k5() * -hdot);
    EXPECT_NEAR(H_REF, h - c.above_arc, 0.01);
    EXPECT_NEAR(NZ_CMD, c.weight * n_circle + (1 - c.weight) * n_final, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Heights, FlareBlend,
                         ::testing::Values(BlendCase{400.0f, 1.0f}, BlendCase{300.0f, 1.0f},
                                           BlendCase{150.0f, 0.5f}, BlendCase{0.0f, 0.0f},
                                           BlendCase{-50.0f, 0.0f}));

struct PhaseCase {
    const char* name;
    float h;            // ft
    float hdot;         // ft/s
    float end_past_x;   // FLARE_END_X - x, ft
    int16_t phase;
    float arc_below = 1000.0f; // ft of the circle's reference under the vehicle
};

class FlareToFinal : public ApproachLanding, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(FlareToFinal, FinalFlareStartsWhenAnyConditionHolds)
{
    const PhaseCase& c = GetParam();
    engaged(3);
    FINAL_FLARE_TAU = 5.0f;
    const float x = -3000.0f, vg = 300.0f;
    fly(x, 0.0f, c.h, vg, 0.0f, c.hdot);
    // With the circle's reference far below, its command is 0 while the
    // final flare's is positive (0.48 g).
    set_circle_under(x, c.h, c.arc_below, 2.0f * REL_SPEED);
    FLARE_END_X = x + c.end_past_x;
    cycle();
    EXPECT_EQ(AL_PHASE, c.phase);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, FlareToFinal,
    ::testing::Values(PhaseCase{"Flaring", 300.0f, -60.0f, 1000.0f, 3},
                      // The sink has come down to the inner glide slope's.
                      PhaseCase{"SinkMatched", 300.0f, -5.0f, 1000.0f, 4},
                      // Within one cycle's sink of the inner glide slope.
                      PhaseCase{"OnInnerSlope", 104.0f, -60.0f, 1000.0f, 4},
                      // Within two seconds of the flare's end with the final flare pulling harder.
                      PhaseCase{"NearEndPullingHarder", 300.0f, -60.0f, 599.0f, 4},
                      PhaseCase{"NearEndNotYet", 300.0f, -60.0f, 601.0f, 3},
                      // The circle 500 ft above asks for 0.99 g, more than the final flare.
                      PhaseCase{"NearEndCircleHarder", 300.0f, -60.0f, 599.0f, 3, -500.0f},
                      PhaseCase{"PastTheEnd", 300.0f, -60.0f, -1.0f, 4}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Final flare ----------------------------------------------------------------------

struct TauCase {
    const char* name;
    float x;      // ft
    float h;      // ft
    float tau;    // s, before
    float result; // s
};

class FinalFlareTau : public ApproachLanding, public ::testing::WithParamInterface<TauCase> {};

TEST_P(FinalFlareTau, TimeConstantFromTimeToGoAndTimeToGround)
{
    const TauCase& c = GetParam();
    engaged(4);
    FINAL_FLARE_TAU = c.tau;
    // Sinking at 10 ft/s with no command: the ground is h / 10 s away.
    fly(c.x, 0.0f, c.h, 300.0f, 0.0f, -10.0f);
    cycle();
    EXPECT_NEAR(FINAL_FLARE_TAU, c.result, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinalFlareTau,
    ::testing::Values(
        // (1000 - (x - 1000)) / (300 - 2 tau): 800 / 200 = 4 s before the ground's 10 s.
        TauCase{"TimeToGo", 1200.0f, 100.0f, 50.0f, 4.0f},
        // A time to go below 1 s (here negative) no longer counts.
        TauCase{"TimeToGoPast", 3500.0f, 100.0f, 50.0f, 10.0f},
        // A closing speed of 0 counts as no time to go at all.
        TauCase{"NoClosing", 1200.0f, 100.0f, 150.0f, 10.0f},
        // Never below 2 s.
        TauCase{"AtLeastTwo", 1200.0f, 10.0f, 50.0f, 2.0f}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ApproachLanding, FinalFlareTauLawWithCorrectionBeforeTheRunway)
{
    engaged(4);
    FINAL_FLARE_TAU = 50.0f;
    fly(-500.0f, 0.0f, 100.0f, 300.0f, 0.0f, -10.0f);
    cycle();
    // Time to go 2500 / 200 = 12.5 s, to the ground 10 s: tau 10.
    ASSERT_NEAR(FINAL_FLARE_TAU, 10.0f, 1e-4);
    const double h_err = 1500.0 * std::tan(rad(1.5)) - 100.0;
    const double hdot_err = REL_SPEED * std::sin(rad(-1.5)) + 10.0;
    const double expected = (8.5 / 10.0) * 0.03181 + k7() * h_err + k5() * hdot_err;
    EXPECT_NEAR(NZ_CMD, expected, 2e-4);
    EXPECT_EQ(NZ_CMD_VALID, 1);
}

struct PathLawCase {
    float x, h, hdot;
    float nz;
};

class FinalFlarePathLaw : public ApproachLanding, public ::testing::WithParamInterface<PathLawCase> {};

TEST_P(FinalFlarePathLaw, SinkTowardOneFootPerSecondPlusATenthPerFoot)
{
    const PathLawCase& c = GetParam();
    engaged(4);
    FINAL_FLARE_TAU = 5.0f;
    fly(c.x, 0.0f, c.h, 300.0f, 0.0f, c.hdot);
    cycle();
    EXPECT_NEAR(NZ_CMD, c.nz, 1e-4);
    EXPECT_EQ(NZ_CMD_VALID, 1);
}

// 0.1192875 g per degree of path-angle error; at 300 ft/s 3 ft/s is 0.573 degrees.
INSTANTIATE_TEST_SUITE_P(Cases, FinalFlarePathLaw,
                         ::testing::Values(PathLawCase{1500.0f, 50.0f, -6.0f, 0.0f},
                                           PathLawCase{1500.0f, 50.0f, -3.0f, -0.068348f},
                                           PathLawCase{1500.0f, 50.0f, -9.0f, 0.068348f},
                                           // Low enough, before the 1000-ft mark.
                                           PathLawCase{-200.0f, 20.0f, -3.0f, 0.0f},
                                           // Past 1000 ft, whatever the height.
                                           PathLawCase{1500.0f, 150.0f, -16.0f, 0.0f}));

TEST_F(ApproachLanding, FinalFlareHoldsItsCommandWhenSinkingFastNearTheGround)
{
    engaged(4);
    FINAL_FLARE_TAU = 5.0f;
    NZ_CMD = 0.3f;
    fly(1500.0f, 0.0f, 1.0f, 300.0f, 0.0f, -4.0f, 250.0f);
    cycle();
    EXPECT_EQ(NZ_CMD_VALID, 0);
    EXPECT_NEAR(NZ_CMD, 0.3f, 1e-6);

    // Sinking slower than 1 ft/s the law flies on.
    fly(1500.0f, 0.0f, 1.0f, 300.0f, 0.0f, -0.5f, 250.0f);
    cycle();
    EXPECT_EQ(NZ_CMD_VALID, 1);
}

TEST_F(ApproachLanding, BelowFiveFeetSlowRolloutZeroesNzAndLevelsTheWings)
{
    engaged(4);
    ROLL_CMD = 10.0f;
    NZ_CMD = 0.3f;
    fly(1500.0f, 30.0f, 4.0f, 230.0f, 0.0f, -2.0f, 230.0f / KNOTS_TO_FPS);
    cycle();
    EXPECT_EQ(ROLLOUT_MODE, 1);
    EXPECT_EQ(NZ_CMD, 0.0f);
    EXPECT_EQ(WINGS_LEVEL, 1);
    EXPECT_EQ(ROLL_CMD, 0.0f);
}

TEST_F(ApproachLanding, BelowFiveFeetFastKeepsFlyingWingsLevel)
{
    engaged(4);
    ROLL_CMD = 10.0f;
    fly(1500.0f, 30.0f, 4.0f, 240.0f, 0.0f, -2.0f, 240.0f / KNOTS_TO_FPS);
    cycle();
    EXPECT_EQ(ROLLOUT_MODE, 0);
    EXPECT_EQ(ROLL_CMD, 0.0f);
    EXPECT_NE(NZ_CMD, 0.0f);
}

TEST_F(ApproachLanding, GroundContactStartsRolloutAndPhasesOnlyAdvance)
{
    engaged(4);
    ON_GROUND = 1;
    fly(2500.0f, 0.0f, 20.0f, 300.0f, 0.0f, -1.0f);
    cycle();
    EXPECT_EQ(ROLLOUT_MODE, 1);
    EXPECT_EQ(AL_PHASE, 4);
    // Airborne again, high above the inner slope: still the final flare.
    ON_GROUND = 0;
    fly(-8000.0f, 0.0f, 2000.0f, 400.0f, 0.0f, -10.0f);
    cycle();
    EXPECT_EQ(AL_PHASE, 4);
    EXPECT_EQ(ROLLOUT_MODE, 1);
}

// ---- Lateral -------------------------------------------------------------------------------

struct LateralCase {
    float y, ydot, h;
    int16_t css_roll;
    float roll_cmd; // degrees
};

class LateralLaw : public ApproachLanding, public ::testing::WithParamInterface<LateralCase> {};

TEST_P(LateralLaw, BankFromOffsetAndRateWithinTheLimit)
{
    const LateralCase& c = GetParam();
    engaged(2);
    CSS_ROLL = c.css_roll;
    fly(-20000.0f, c.y, c.h, 470.0f, c.ydot, -160.0f);
    // Start the filter at the law's own value, so only the law and its limits show.
    ROLL_CMD = -0.04f * std::max(-1000.0f, std::min(1000.0f, c.y)) - 0.6f * c.ydot;
    cycle();
    EXPECT_NEAR(ROLL_CMD, c.roll_cmd, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateralLaw,
    ::testing::Values(LateralCase{100.0f, 0.0f, 5000.0f, 0, -4.0f}, LateralCase{0.0f, -10.0f, 5000.0f, 0, 6.0f},
                      // Offset limited to 1000 ft, bank to 20 degrees at or below 7500 ft.
                      LateralCase{5000.0f, 0.0f, 5000.0f, 0, -20.0f},
                      LateralCase{5000.0f, 0.0f, 7500.0f, 0, -20.0f},
                      // 45 degrees above 7500 ft or under stick steering.
                      LateralCase{5000.0f, 0.0f, 8000.0f, 0, -40.0f},
                      LateralCase{5000.0f, 0.0f, 5000.0f, 1, -40.0f},
                      LateralCase{0.0f, -100.0f, 8000.0f, 0, 45.0f},
                      LateralCase{0.0f, 100.0f, 5000.0f, 1, -45.0f}));

TEST_F(ApproachLanding, LateralLawSmoothsTheBankCommand)
{
    engaged(2);
    ROLL_CMD = 0.0f;
    fly(-20000.0f, 100.0f, 5000.0f, 470.0f, 0.0f, -160.0f);
    cycle();
    EXPECT_NEAR(ROLL_CMD, -4.0 * std::exp(-2.0 * DT), 1e-4);
}

// ---- Speedbrake -------------------------------------------------------------------------------

struct LowSpeedbrakeCase {
    const char* name;
    int16_t rollout;
    int16_t position;
    int16_t command;
    float elapsed;
    int16_t result;
};

class SpeedbrakeLow : public ApproachLanding, public ::testing::WithParamInterface<LowSpeedbrakeCase> {};

TEST_P(SpeedbrakeLow, ClosedOnApproachOpenOnRolloutAtTheTableRate)
{
    const LowSpeedbrakeCase& c = GetParam();
    engaged(2);
    ROLLOUT_MODE = c.rollout;
    SPEEDBRAKE_POS = c.position;
    SB_CMD = c.command;
    fly(-8000.0f, 0.0f, 2500.0f, 470.0f, 0.0f, -160.0f);
    cycle(c.elapsed);
    EXPECT_EQ(SB_CMD, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedbrakeLow,
    ::testing::Values(LowSpeedbrakeCase{"Closing", 0, 40, 40, DT, 39},   // 40 - 5 x 0.16
                      LowSpeedbrakeCase{"Opening", 1, 40, 40, DT, 41},
                      // Within the step threshold of 2 degrees: held.
                      LowSpeedbrakeCase{"NearTarget", 0, 1, 30, DT, 30},
                      // A half-second pause: 40 - 2.5 rounds half to even.
                      LowSpeedbrakeCase{"LongPause", 0, 40, 40, 0.5f, 38},
                      // Never beyond the table's maximum.
                      LowSpeedbrakeCase{"AtMaximum", 1, 40, 87, DT, 87}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct HighSpeedbrakeCase {
    const char* name;
    float speed_error; // ft/s of equivalent airspeed above the reference
    int16_t before;
    float integral_before;
    int16_t result;
    float integral;
};

class SpeedbrakeHigh : public ApproachLanding, public ::testing::WithParamInterface<HighSpeedbrakeCase> {};

TEST_P(SpeedbrakeHigh, HoldsTheReferenceAirspeedAbove3000Feet)
{
    const HighSpeedbrakeCase& c = GetParam();
    engaged(2);
    SB_CMD = c.before;
    AL_SB_INTEGRAL = c.integral_before;
    const float keas = (506.0f + c.speed_error) / KNOTS_TO_FPS;
    fly(-20000.0f, 0.0f, 5000.0f, 470.0f, 0.0f, -160.0f, keas);
    AL_FILTERED_EAS = keas * KNOTS_TO_FPS; // settled
    cycle();
    EXPECT_EQ(SB_CMD, c.result);
    EXPECT_NEAR(AL_SB_INTEGRAL, c.integral, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedbrakeHigh,
    ::testing::Values(
        // 50 + 0.5 x 10 + 0.1 x 10 x 0.16
        HighSpeedbrakeCase{"Fast", 10.0f, 50, 0.0f, 55, 0.16f},
        // The integral's speed error is limited to 20 ft/s.
        HighSpeedbrakeCase{"VeryFast", 40.0f, 50, 0.0f, 70, 0.32f},
        HighSpeedbrakeCase{"Slow", -200.0f, 50, 0.0f, 0, -0.32f},
        HighSpeedbrakeCase{"Limited", 100.0f, 50, 0.0f, 87, 0.32f},
        // No integration while the command lies outside its range.
        HighSpeedbrakeCase{"OutOfRange", 10.0f, 90, 3.0f, 58, 3.0f}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ApproachLanding, SpeedbrakeHeldAbove3000FeetOnceFlaring)
{
    engaged(3);
    SB_CMD = 44;
    set_circle_under(-20000.0f, 5000.0f, 0.0f, 500.0f);
    FLARE_END_X = 100000.0f;
    fly(-20000.0f, 0.0f, 5000.0f, 470.0f, 0.0f, -160.0f, 250.0f);
    cycle();
    EXPECT_EQ(SB_CMD, 44);
}

TEST_F(ApproachLanding, SpeedbrakeFilterFollowsTheAirspeed)
{
    engaged(2);
    AL_FILTERED_EAS = 506.0f;
    fly(-20000.0f, 0.0f, 5000.0f, 470.0f, 0.0f, -160.0f, 516.0f / KNOTS_TO_FPS);
    cycle();
    EXPECT_NEAR(AL_FILTERED_EAS, 516.0 - 10.0 * std::exp(-DT), 1e-3);
}

// ---- Rollout steering ---------------------------------------------------------------------

struct SteerCase {
    const char* name;
    float since_nose; // s since the nose came down (negative: not yet down)
    float speed;      // ft/s along the runway
    float y, ydot;
    float command;    // ROLLOUT_STEER_CMD afterwards (7 when untouched)
    int16_t captured;
};

class RolloutSteering : public ApproachLanding, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(RolloutSteering, SteersOntoTheCentreLine)
{
    const SteerCase& c = GetParam();
    engaged(4);
    ON_GROUND = 1;
    ROLLOUT_STEER_CMD = 7.0f;
    NOSE_GEAR_TIME = c.since_nose < 0.0f ? 0.0f : SIM_TIME - c.since_nose;
    fly(4000.0f, c.y, 0.1f, c.speed, c.ydot, 0.0f, c.speed / KNOTS_TO_FPS);
    cycle();
    EXPECT_NEAR(ROLLOUT_STEER_CMD, c.command, 1e-4);
    EXPECT_EQ(CENTERLINE_CAPTURED, c.captured);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RolloutSteering,
    ::testing::Values(SteerCase{"NoseUp", -1.0f, 200.0f, 40.0f, 0.0f, 7.0f, 0},
                      SteerCase{"TooSoon", 0.9f, 200.0f, 40.0f, 0.0f, 7.0f, 0},
                      SteerCase{"Captured", 1.0f, 200.0f, 40.0f, 0.0f, -8.0f, 1},
                      SteerCase{"NotCaptured", 1.0f, 200.0f, 60.0f, 0.0f, -12.0f, 0},
                      SteerCase{"OffsetLimited", 1.0f, 200.0f, 400.0f, 0.0f, -30.0f, 0},
                      SteerCase{"LeftWithRate", 1.0f, 200.0f, -40.0f, 3.0f, 5.0f, 1},
                      // 31 degrees off the runway heading: no steering.
                      SteerCase{"TooFarOffHeading", 1.0f, 200.0f, 40.0f, 120.0f, 0.0f, 1},
                      SteerCase{"Stopping", 1.0f, 4.0f, 40.0f, 0.0f, 0.0f, 0},
                      // Moving sideways only: 90 degrees off the heading, no division.
                      SteerCase{"Sideways", 1.0f, 0.0f, 40.0f, 6.0f, 0.0f, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Guarded divisions ----------------------------------------------------------------------

struct GuardCase {
    const char* name;
    int16_t phase;
    float x, y, h, xdot, ydot, hdot;
};

class GuardedDivisions : public ApproachLanding, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardedDivisions, OutputsStayFinite)
{
    const GuardCase& c = GetParam();
    engaged(c.phase);
    FINAL_FLARE_TAU = 5.0f;
    if (c.phase == 3) {
        set_circle_under(c.x, c.h, 0.0f, 400.0f);
        FLARE_END_X = c.x + 100000.0f;
    }
    fly(c.x, c.y, c.h, c.xdot, c.ydot, c.hdot);
    NOSE_GEAR_TIME = 1.0f;
    for (int i = 0; i < 3; ++i) cycle();
    for (float v : {NZ_CMD, ROLL_CMD, H_REF, H_ERR, HDOT_ERR, H_FLARE, FLARE_END_X, FLARE_CENTER_X,
                    FLARE_CENTER_H, FINAL_FLARE_TAU, ROLLOUT_STEER_CMD, RANGE_TO_GO})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(SB_CMD, 0);
    EXPECT_LE(SB_CMD, 87);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedDivisions,
    ::testing::Values(GuardCase{"StandingStill2", 2, -5000.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f},
                      GuardCase{"StandingStill3", 3, -5000.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f},
                      GuardCase{"StandingStill4", 4, -5000.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f},
                      GuardCase{"FallingVertically", 2, -5000.0f, 0.0f, 500.0f, 0.0f, 0.0f, -50.0f},
                      GuardCase{"AtTheRangeReference", 2, 1000.0f, 50.0f, 500.0f, 300.0f, 0.0f, -20.0f},
                      GuardCase{"LevelInTheFlare", 3, -5000.0f, 0.0f, 500.0f, 400.0f, 0.0f, 0.0f},
                      GuardCase{"SidewaysOnTheGround", 4, 3000.0f, 0.0f, 0.1f, 0.0f, 50.0f, 0.0f}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
