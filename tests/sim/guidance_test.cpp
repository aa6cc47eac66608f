// TAEM guidance and the guidance dispatcher: the cycle of simulated time,
// the first cycle's set-up, the reference altitude and energy, the phases
// from acquisition to approach and landing, the bank, Nz and speedbrake
// laws, Autoland.dat, and states the laws cannot use.
#include "sim/guidance.h"

#include <gtest/gtest.h>

#include "tests/runtime_error_of.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/program.h"
#include "core/s_turn.h"
#include "sim/vexo.h"
#include "tests/sim/guidance_fixture.h"

namespace {

using namespace guidance_test;
namespace fs = std::filesystem;

class Taem : public TaemFixture {};

// ---- Autoland.dat ---------------------------------------------------------------

class AutolandFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("vexo-autoland-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old_path = DATA_PATH;
        DATA_PATH = dir.string() + "/";
        AUTOLAND_LOADED = 0;
        AIM_POINT_MODE = 0;
    }
    void TearDown() override
    {
        DATA_PATH = old_path;
        fs::remove_all(dir);
    }
    void write(const std::string& text) const
    {
        std::ofstream(dir / "Autoland.dat", std::ios::binary) << text;
    }
    fs::path dir;
    std::string old_path;
};

TEST_F(AutolandFile, ReadsTwentyTwoValuesInSixLinesAndTheStartSettings)
{
    write(" 2.5 , 1 , 300 , 50\r\n .02 , 0 , .001\r\n 2 , .2 , .01 , .3 , 7 , .8\r\n"
          " 87 , 6 , 60.6 , 15\r\n 500 , 1500\r\n 7000 , 6000 , 800\r\n");
    load_autoland();
    EXPECT_EQ(AUTOLAND_LOADED, 1);
    const float want[23] = {0,   2.5f, 1,   300, 50,  0.02f, 0,     0.001f, 2,    0.2f, 0.01f, 0.3f,
                            7,   0.8f, 87,  6,   61,  15,    500,   1500,   7000, 6000, 800};
    for (int n = 1; n <= 22; ++n) EXPECT_FLOAT_EQ(AUTOLAND_PARAMS(n), want[n]) << "value " << n;
    EXPECT_EQ(AIM_POINT_MODE, 1);
    EXPECT_FLOAT_EQ(AL_RANGE_REF_X, 1500.0f);
}

TEST_F(AutolandFile, MissingOrShortFileEndsTheProgramNamingIt)
{
    EXPECT_NE(error_of(load_autoland).find("Autoland.dat"), std::string::npos);
    write(" 2.5 , 1 , 300 , 50\r\n .02 , 0 , .001\r\n 2 , .2 , .01 , .3 , 7 , .8\r\n"
          " 87 , 6 , 60 , 15\r\n 500 , 1500\r\n 7000 , 6000\r\n");
    const std::string short_file = error_of(load_autoland);
    EXPECT_NE(short_file.find("Autoland.dat"), std::string::npos) << short_file;
    EXPECT_EQ(AUTOLAND_LOADED, 0);
}

TEST_F(AutolandFile, GuidanceReadsTheFileOnlyAtItsFirstCall)
{
    write(" 2.5 , 1 , 300 , 50\r\n .02 , 0 , .001\r\n 2 , .2 , .01 , .3 , 7 , .8\r\n"
          " 87 , 6 , 60 , 15\r\n 500 , 1500\r\n 7000 , 6000 , 800\r\n");
    SIM_TIME = 0.0f;
    GUIDANCE_TIME = 0.0f; // no cycle due
    AL_ENGAGED = 0;
    GUIDANCE();
    EXPECT_EQ(AUTOLAND_LOADED, 1);
    EXPECT_FLOAT_EQ(AUTOLAND_PARAMS(20), 7000.0f);
    fs::remove(dir / "Autoland.dat");
    AIM_POINT_MODE = 0;
    GUIDANCE();
    EXPECT_EQ(AIM_POINT_MODE, 0) << "the file is not read again";
}

TEST_F(AutolandFile, InstalledFileHoldsTheApproachValues)
{
    DATA_PATH = (fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA").string() + "/";
    load_autoland();
    EXPECT_EQ(AIM_POINT_MODE, 0);
    EXPECT_FLOAT_EQ(AUTOLAND_PARAMS(AP_AIM_NOMINAL), 7500.0f);
    EXPECT_FLOAT_EQ(AUTOLAND_PARAMS(AP_AIM_CLOSE_IN), 6500.0f);
    EXPECT_NEAR(AUTOLAND_PARAMS(AP_SB_REF_EAS) / 1.6878f, 300.0f, 15.0f) << "near 300 KEAS";
    EXPECT_LE(AUTOLAND_PARAMS(AP_SB_MAX) * 0.8844f, 87.2f) << "within the speedbrake's travel";
    EXPECT_GE(AUTOLAND_PARAMS(AP_SB_STEP), AUTOLAND_PARAMS(AP_SB_RATE) * TAEM_CYCLE);
}

// ---- the cycle ------------------------------------------------------------------------

TEST_F(Taem, RunsEvery048sOfSimulatedTimeAndWaitsBetween)
{
    struct Step {
        float sim_time;
        bool runs;
    };
    // The run reset leaves GUIDANCE_TIME 0.48 s before SIM_TIME: the first call runs a cycle.
    const Step steps[] = {{0.1f, false}, {0.47f, false}, {0.48f, true}, {0.5f, false},
                          {0.95f, false}, {0.96f, true}, {2.0f, true}, {2.47f, false}};
    SIM_TIME = 0.0f;
    GUIDANCE_TIME = -0.48f;
    GUIDANCE(); // the first call of the run
    ASSERT_EQ(GUIDANCE_UPDATED, 1);
    float last = 0.0f;
    for (const Step& s : steps) {
        GUIDANCE_UPDATED = 0;
        SIM_TIME = s.sim_time;
        GUIDANCE();
        EXPECT_EQ(GUIDANCE_UPDATED, s.runs ? 1 : 0) << "at " << s.sim_time;
        if (s.runs) last = s.sim_time;
        EXPECT_FLOAT_EQ(GUIDANCE_TIME, last) << "at " << s.sim_time;
    }
}

TEST_F(Taem, PauseStepsFiltersByOneCycleAndRateLimitsNzByThePause)
{
    // A strong pull-up demand from the reference: the rate limit holds.
    fly(9000.0f, 0.5f, 500.0f, -300.0f, 300.0f);
    place(-60000.0f, 0.0f, 400.0f, 0.0f);
    TAEM_PHASE = 3;
    AL_ENTRY_ALT = 0.0f;
    cycle();
    KEAS_FILTERED = 290.0f;
    KEAS = 300.0f;
    NZ_CMD = 0.0f;
    GUIDANCE_TIME = 0.48f;
    SIM_TIME = 1.18f; // 0.7 s later
    GUIDANCE();
    const float pause = SIM_TIME - 0.48f;
    EXPECT_NEAR(KEAS_FILTERED, 300.0f + (290.0f - 300.0f) * std::exp(-2.0f * 0.48f), 1e-3f) << "dt is one cycle";
    EXPECT_NEAR(NZ_CMD, 0.1f * pause, 1e-5f) << "the rate limit spans the whole pause";
    EXPECT_GT(NZ_CMD, 0.1f * 0.48f);
}

TEST_F(Taem, ApproachAndLandingRunsEvery016sAndTaemNoMore)
{
    AL_ENGAGED = 1;
    SIM_TIME = 0.0f;
    GUIDANCE_TIME = -0.48f;
    GUIDANCE();
    EXPECT_EQ(GUIDANCE_UPDATED, 1);
    EXPECT_FLOAT_EQ(GUIDANCE_TIME, 0.0f);
    EXPECT_EQ(TAEM_INITIALISED, 0) << "no TAEM cycle once approach and landing is engaged";
    struct Step {
        float sim_time;
        bool runs;
    };
    const Step steps[] = {{0.15f, false}, {0.16f, true}, {0.31f, false}, {0.32f, true}, {1.0f, true}};
    for (const Step& s : steps) {
        GUIDANCE_UPDATED = 0;
        SIM_TIME = s.sim_time;
        GUIDANCE();
        EXPECT_EQ(GUIDANCE_UPDATED, s.runs ? 1 : 0) << "at " << s.sim_time;
    }
    EXPECT_EQ(TAEM_INITIALISED, 0);
}

TEST_F(Taem, RestartRunsTheFirstCycleAgain)
{
    cycle();
    ASSERT_EQ(TAEM_INITIALISED, 1);
    RANGE_READOUT_SCALE = 1.0f;
    OPS_DISPLAY = 3041;
    GUIDANCE_RESTART = 1;
    SIM_TIME = 0.0f;
    GUIDANCE_TIME = SIM_TIME - 0.48f;
    GUIDANCE();
    EXPECT_EQ(GUIDANCE_RESTART, 0);
    EXPECT_EQ(RANGE_READOUT_SCALE, 10.0f);
    EXPECT_EQ(OPS_DISPLAY, 3051);
}

// ---- the first cycle -------------------------------------------------------------------

TEST_F(Taem, FirstCycleSetsTheReadoutScaleThePageAndTheSpeedbrakeBase)
{
    cycle();
    EXPECT_EQ(RANGE_READOUT_SCALE, 10.0f);
    EXPECT_EQ(OPS_DISPLAY, 3051);
    EXPECT_EQ(SB_BASE, 81);
    EXPECT_FLOAT_EQ(KEAS_FILTERED, 250.0f) << "starts at KEAS";
    EXPECT_EQ(GUIDANCE_UPDATED, 1);
    EXPECT_EQ(TAEM_INITIALISED, 1);
}

TEST_F(Taem, ReferenceDynamicPressureFollowsTheWeight)
{
    struct Case {
        float weight; // lb
        float q0;     // psf
    };
    for (const Case c : {Case{200000.0f, 175.0f}, Case{230000.0f, 205.0f}}) {
        SetUp();
        VEHICLE_MASS = c.weight / GRAVITY;
        MACH = 1.2f; // supersonic: the constant q0
        cycle();
        EXPECT_EQ(Q_REF0, c.q0) << c.weight;
        EXPECT_NEAR(V_REF2, 2.0f * c.q0 / RHO0, 1.0f) << c.weight;
    }
}

TEST_F(Taem, AltitudeProfileMeetsItsTwoPointsAndTheGlideSlopesSlope)
{
    cycle();
    auto h = [](double x) { return (double(TAEM_PROFILE_A) * x + TAEM_PROFILE_B) * x + TAEM_PROFILE_C; };
    EXPECT_NEAR(h(366997.375), 80000.0, 2.0);
    EXPECT_NEAR(h(35833.0), 9688.0, 2.0);
    EXPECT_NEAR(2.0 * TAEM_PROFILE_A * 35833.0 + TAEM_PROFILE_B, -double(OUTER_GLIDE_TAN), 1e-5);
}

// ---- reference altitude and energy -------------------------------------------------

TEST_F(Taem, ReferenceAltitudeIsTheProfileAboveFifteenThousandFeetAndTheGlideSlopeBelow)
{
    cycle();
    const float vh = horizontal_speed();
    const double range = RANGE_TO_GO;
    EXPECT_NEAR(H_REF, (double(TAEM_PROFILE_A) * range + TAEM_PROFILE_B) * range + TAEM_PROFILE_C, 1.0);
    EXPECT_NEAR(HDOT_REF, -(2.0 * TAEM_PROFILE_A * range + TAEM_PROFILE_B) * vh, 0.01);

    fly(14000.0f, 0.6f, 500.0f, -120.0f, 280.0f);
    cycle();
    const float s = OUTER_GLIDE_TAN;
    EXPECT_NEAR(H_REF, (AIM_POINT_X - RANGE_TO_GO) * s, 0.5);
    EXPECT_NEAR(HDOT_REF, horizontal_speed() * s, 0.01);
    EXPECT_FLOAT_EQ(AIM_POINT_X, 7500.0f);
}

TEST_F(Taem, DynamicPressureProfileIsFittedAtTheFirstSubsonicCycle)
{
    struct Step {
        float altitude, mach, q; // ft, -, psf expected
    };
    const Step steps[] = {
        {30000.0f, 1.1f, 175.0f}, // supersonic: q0
        {25000.0f, 0.96f, 175.0f},
        {20000.0f, 0.95f, 175.0f},  // fitted here: the vertex
        {15000.0f, 0.8f, 202.5f},   // 175 + 110 (5000 / 10000)^2
        {10000.0f, 0.6f, 285.0f},
        {5000.0f, 0.5f, 285.0f},    // the parabola climbs on: limited
        {25000.0f, 0.9f, 202.5f},   // symmetric about the vertex
        {30000.0f, 0.9f, 285.0f},
    };
    for (const Step& s : steps) {
        fly(s.altitude, s.mach, 600.0f, -100.0f, 250.0f);
        cycle();
        EXPECT_NEAR(V_REF2 * RHO0 / 2.0f, s.q, 0.05f) << s.altitude;
    }
    EXPECT_EQ(Q_FIT_ALT, 20000.0f);
}

TEST_F(Taem, ProfileFittedAtTenThousandFeetStaysFiniteAndConstant)
{
    fly(10000.0f, 0.9f, 600.0f, -100.0f, 250.0f);
    cycle();
    fly(8000.0f, 0.9f, 600.0f, -100.0f, 250.0f);
    cycle();
    EXPECT_TRUE(std::isfinite(V_REF2));
    EXPECT_NEAR(V_REF2 * RHO0 / 2.0f, 175.0f, 0.05f);
}

TEST_F(Taem, ZeroDensityKeepsTheReferenceSpeed)
{
    cycle();
    const float v2 = V_REF2;
    ATMOS_RHO_TRAJ = 0.0f;
    cycle();
    EXPECT_EQ(V_REF2, v2);
    EXPECT_FLOAT_EQ(E_REF, H_REF + v2 * ENERGY_PER_SPEED2);
}

// ---- bank ------------------------------------------------------------------------

TEST_F(Taem, BankLimitFollowsMachAndWidensInHeadingAlignment)
{
    struct Case {
        float mach;
        int16_t phase;
        float limit; // degrees
    };
    const Case cases[] = {{0.9f, 1, 45.0f}, {0.9f, 2, 45.0f}, {0.5f, 1, 50.0f}, {0.5f, 2, 60.0f},
                          {0.5f, 3, 50.0f}, {1.2f, 1, 30.0f}, {0.1f, 2, 60.0f}};
    for (const Case& c : cases) {
        SetUp();
        MACH = c.mach;
        TAEM_PHASE = c.phase;
        // Far from the cone (the heading law flies phase 2 too), 90 degrees off.
        place(-150000.0f, 20000.0f, 690.0f, -50.0f);
        heading_error(float(rad(-90.0)));
        if (c.phase == 3) place(-150000.0f, -50000.0f, 600.0f, -300.0f); // far left, drifting away
        cycle();
        EXPECT_FLOAT_EQ(BANK_LIMIT, c.limit) << c.mach << " phase " << c.phase;
        EXPECT_FLOAT_EQ(std::abs(ROLL_CMD), c.limit) << c.mach << " phase " << c.phase;
    }
}

TEST_F(Taem, HeadingLawInAcquisition)
{
    struct Case {
        double error;      // degrees
        float roll;        // degrees
    };
    const Case cases[] = {{3.0, 7.5f}, {-3.0, -7.5f}, {6.0, 30.0f}, {-6.0, -30.0f},
                          {15.0, 37.5f}, {0.04, 0.0f}, {4.9, 12.25f}};
    for (const Case& c : cases) {
        SetUp();
        MACH = 0.5f;
        ROLL_CMD = 99.0f;
        heading_error(float(rad(c.error)));
        cycle();
        ASSERT_EQ(TAEM_PHASE, 1);
        EXPECT_NEAR(deg(HEADING_ERROR), c.error, 1e-3) << c.error;
        EXPECT_NEAR(ROLL_CMD, c.roll, 0.01f) << c.error;
    }
}

TEST_F(Taem, AcquisitionEndsWithinATenthOfARadiusBeyondTheCone)
{
    struct Case {
        float behind; // ft from the centre, straight behind it
        int16_t phase;
    };
    for (const Case c : {Case{14700.0f, 2}, Case{15400.0f, 2}, Case{21000.0f, 1}, Case{60000.0f, 1}}) {
        SetUp();
        place(HAC_X - c.behind, 14000.0f, 500.0f, 0.0f);
        cycle();
        EXPECT_EQ(TAEM_PHASE, c.phase) << c.behind << ": radius " << HAC_RADIUS;
        EXPECT_EQ(1.1f * HAC_RADIUS > HAC_DISTANCE, c.phase == 2);
    }
}

TEST_F(Taem, HeadingAlignmentBanksForTheSteadyTurnOnTheCone)
{
    // At the final tangency point, on the spiral's base radius, along the runway.
    fly(20000.0f, 0.5f, 500.0f, 0.0f, 260.0f);
    cone_at(0.0f);
    TAEM_PHASE = 2;
    place(HAC_X, 0.0f, 500.0f, 0.0f);
    cycle();
    EXPECT_FLOAT_EQ(HAC_RADIUS, 14000.0f);
    EXPECT_FLOAT_EQ(HAC_RDOT_REF, 0.0f);
    EXPECT_NEAR(ROLL_CMD, deg(std::atan(500.0 * 500.0 / (14000.0 * GRAVITY))), 0.01) << "29 degrees";
}

TEST_F(Taem, HeadingAlignmentBankLaw)
{
    struct Case {
        const char* what;
        int16_t side;
        float outside; // ft beyond the base radius, behind the centre
        float radial;  // ft/s away from the centre
    };
    const Case cases[] = {{"on the cone", 1, 0.0f, 0.0f},       {"outside", 1, 500.0f, 0.0f},
                          {"far outside: limited", 1, 3000.0f, 0.0f}, {"left side", -1, 500.0f, 0.0f},
                          {"closing in", 1, 500.0f, -60.0f},    {"inside, drifting in", 1, -4000.0f, -300.0f}};
    for (const Case& c : cases) {
        SetUp();
        fly(20000.0f, 0.5f, 450.0f, 0.0f, 260.0f);
        HAC_SIDE = c.side;
        TAEM_PHASE = 2;
        cone_at(float(rad(80.0)));
        const float yc = c.side * 14000.0f;
        // Behind the centre, flying across the runway's direction with the centre on the turn's inside.
        place(HAC_X - 14000.0f - c.outside, yc, -c.radial, -c.side * std::sqrt(450.0f * 450.0f - c.radial * c.radial));
        cycle();
        const double rdot = c.radial;
        const double error = std::max(-1000.0, std::min(1000.0, double(HAC_DISTANCE - HAC_RADIUS)));
        const double vh = 450.0;
        const double phi_ref = deg(std::atan((vh * vh - rdot * rdot) / (double(HAC_RADIUS) * GRAVITY)));
        const double want = c.side * std::max(0.0, 0.01 * error + phi_ref + 0.2 * (rdot - HAC_RDOT_REF));
        EXPECT_NEAR(ROLL_CMD, want, 0.01) << c.what;
        EXPECT_EQ(std::signbit(ROLL_CMD), c.side < 0 && ROLL_CMD != 0.0f) << c.what;
    }
}

TEST_F(Taem, HeadingAlignmentFarFromTheConeFliesTheHeadingLaw)
{
    MACH = 0.5f;
    TAEM_PHASE = 2;
    place(-150000.0f, 20000.0f, 690.0f, -50.0f);
    heading_error(float(rad(4.0)));
    cycle();
    EXPECT_EQ(TAEM_PHASE, 2);
    EXPECT_NEAR(ROLL_CMD, 10.0f, 0.01f);
}

TEST_F(Taem, HeadingAlignmentHandsOverToPreFinal)
{
    struct Case {
        const char* what;
        float x, y, xdot, ydot; // ft, ft/s
        float altitude;
        int16_t phase;
    };
    // Near the final tangency point (range to go below 5300 ft + 42400 ft)
    // unless said; the cone's centre is right of the centre line.
    const Case cases[] = {
        {"aligned within 5 degrees", -43400.0f, 300.0f, 500.0f, 20.0f, 14000.0f, 3},
        {"aligned, the other way round", -43400.0f, 300.0f, 500.0f, -20.0f, 14000.0f, 3},
        {"within 20 degrees, the centre line asks for less bank", -43400.0f, 300.0f, 500.0f, -60.0f, 14000.0f, 3},
        {"within 20 degrees, the centre line asks for the other way", -43400.0f, 300.0f, 500.0f, 60.0f, 14000.0f, 2},
        {"beyond 20 degrees", -43400.0f, 300.0f, 500.0f, -250.0f, 14000.0f, 2},
        {"a quarter turn to go", HAC_X_NEP - 14000.0f, 14000.0f, 0.0f, -500.0f, 14000.0f, 2},
        {"a quarter turn to go, below 7000 ft", HAC_X_NEP - 14000.0f, 14000.0f, 0.0f, -500.0f, 6999.0f, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        fly(c.altitude, 0.5f, 500.0f, -60.0f, 260.0f);
        AL_ENTRY_ALT = 0.0f; // keep approach and landing out of it
        cone_at(float(rad(5.0)));
        TAEM_PHASE = 2;
        place(c.x, c.y, c.xdot, c.ydot);
        cycle();
        EXPECT_EQ(TAEM_PHASE, c.phase) << c.what << ": range " << RANGE_TO_GO << ", roll " << ROLL_CMD;
    }
}

TEST_F(Taem, PreFinalFliesTheCentreLine)
{
    struct Case {
        float y, ydot; // ft, ft/s
        float roll;    // degrees
    };
    // -0.015 y - 0.25 ydot, the offset limited to 2000 ft.
    const Case cases[] = {{400.0f, 0.0f, -6.0f}, {-400.0f, 10.0f, 3.5f}, {5000.0f, 0.0f, -30.0f},
                          {-9000.0f, -20.0f, 35.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SetUp();
        fly(9000.0f, 0.5f, 450.0f, -100.0f, 270.0f);
        AL_ENTRY_ALT = 0.0f;
        TAEM_PHASE = 3;
        place(-30000.0f, c.y, 430.0f, c.ydot);
        cycle();
        EXPECT_EQ(TAEM_PHASE, 3);
        EXPECT_NEAR(ROLL_CMD, c.roll, 1e-4f) << c.y;
    }
}

TEST_F(Taem, ApproachAndLandingEngagesInItsWindowFromTheNextCall)
{
    struct Case {
        float altitude, x, y; // ft
        int16_t engaged;
    };
    // Entry at 12000 ft; the window is 1000 ft wide at the centre's x (-42400)
    // and closes toward the threshold.
    const Case cases[] = {{11000.0f, -21200.0f, 400.0f, 1}, {11000.0f, -21200.0f, -400.0f, 1},
                          {11000.0f, -21200.0f, 600.0f, 0}, {12500.0f, -21200.0f, 0.0f, 0},
                          {12000.0f, -42400.0f, 0.0f, 0},   {4999.0f, -21200.0f, 5000.0f, 1},
                          {5000.0f, -21200.0f, 5000.0f, 0}};
    for (const Case& c : cases) {
        SetUp();
        fly(c.altitude, 0.5f, 450.0f, -100.0f, 270.0f);
        TAEM_PHASE = 3;
        place(c.x, c.y, 430.0f, 0.0f);
        GUIDANCE_TIME = 0.0f;
        SIM_TIME = 0.48f;
        GUIDANCE();
        EXPECT_EQ(AL_ENGAGED, c.engaged) << c.altitude << " " << c.y;
        EXPECT_EQ(TAEM_INITIALISED, 1);
        if (c.engaged) {
            TAEM_INITIALISED = 0;
            SIM_TIME = 0.65f;
            GUIDANCE();
            EXPECT_EQ(TAEM_INITIALISED, 0) << "the next cycle is approach and landing's, 0.16 s on";
            EXPECT_FLOAT_EQ(GUIDANCE_TIME, 0.65f);
        }
    }
}

// ---- Nz ---------------------------------------------------------------------------

TEST_F(Taem, NzUpperLimitFollowsTheFilteredAirspeed)
{
    struct Case {
        float keas; // kt, settled
        float upper; // g
    };
    const Case cases[] = {{300.0f, 1.8f}, {340.0f, 1.8f}, {240.0f, 0.9f}, {180.0f, 0.0f}, {100.0f, -1.0f}};
    for (const Case& c : cases) {
        SetUp();
        // Far below the reference and sinking: a large pull-up demand, unlimited in rate.
        fly(9000.0f, 0.5f, 500.0f, -400.0f, c.keas);
        TAEM_PHASE = 3;
        AL_ENTRY_ALT = 0.0f;
        place(-90000.0f, 0.0f, 330.0f, 0.0f);
        cycle();
        KEAS_FILTERED = c.keas;
        NZ_CMD = 2.5f;
        cycle(TAEM_CYCLE, 100.0f);
        EXPECT_NEAR(NZ_CMD, c.upper, 1e-4f) << c.keas;
    }
}

TEST_F(Taem, NzGainsFollowAltitude)
{
    // k_h = 1.2 clamp(0.0017898 - 7e-8 h, 0.00009, 0.00049) g/ft on at most
    // 1000 ft of altitude error; k_d = clamp(0.02 - 7e-7 h, 0.003, 0.007) g
    // per ft/s of altitude-rate error.
    struct Case {
        float altitude;   // ft
        float x;          // ft: the range sets the reference altitude
        double k_h, k_d;
    };
    const Case cases[] = {{20000.0f, -90000.0f, 1.2 * 0.0003898, 0.006},
                          {19000.0f, -90000.0f, 1.2 * 0.0004598, 0.0067},
                          {25000.0f, -90000.0f, 1.2 * 0.00009, 0.003},
                          {5000.0f, -35000.0f, 1.2 * 0.00049, 0.007},
                          {9000.0f, -20000.0f, 1.2 * 0.00049, 0.007}};
    for (const Case& c : cases) {
        SetUp();
        fly(c.altitude, 0.6f, 600.0f, -150.0f, 300.0f);
        AL_ENTRY_ALT = 0.0f;
        TAEM_PHASE = 3;
        place(c.x, 0.0f, 580.0f, 0.0f);
        cycle();
        KEAS_FILTERED = 300.0f;
        NZ_CMD = 0.0f;
        cycle(TAEM_CYCLE, 100.0f); // no rate limit
        const double h_err = H_ERR;
        const double raw = c.k_d * (double(HDOT_REF) - HDOT) +
                           (h_err > 0 ? 1 : -1) * c.k_h * std::min(1000.0, std::abs(h_err));
        const double want = std::max(-1.0, std::min(1.8, raw * std::exp(-2.0 * 0.48)));
        EXPECT_NEAR(NZ_CMD, want, 1e-5) << c.altitude << ": altitude error " << h_err;
        EXPECT_LE(std::abs(H_ERR), 2000.0f);
    }
}

// ---- speedbrake --------------------------------------------------------------------

TEST_F(Taem, SpeedbrakeOpensFullyInAnSTurn)
{
    // Far out and high in energy: the S-turn starts; above Mach 0.95 the maximum is 65.
    fly(80000.0f, 1.2f, 2500.0f, -200.0f, 280.0f);
    place(-260000.0f, 20000.0f, 2490.0f, 0.0f);
    SB_CMD = 63;
    cycle();
    ASSERT_EQ(S_TURN_FLAG, 1) << "range " << RANGE_TO_GO << ", energy " << ENERGY_HEIGHT << ", line " << S_TURN_ENERGY;
    EXPECT_EQ(SB_CMD, 65);
}

TEST_F(Taem, SpeedbrakeLaw)
{
    struct Case {
        const char* what;
        float mach;
        float speed_error;  // ft/s above the reference speed
        float energy_error; // ft of energy height above the reference
        int16_t before;
        int16_t after;
    };
    const Case cases[] = {
        {"on speed: the base", 0.5f, 0.0f, 0.0f, 80, 81},
        {"fast: opens", 0.5f, 8.0f, 0.0f, 91, 93},                      // 81 + 1.5 x 8
        {"slow: closes", 0.5f, -10.0f, 0.0f, 64, 66},                   // 81 - 15
        {"a big change is rate-limited", 0.5f, 0.0f, 0.0f, 40, 45},     // 40 + 10 x 0.48
        {"rate-limited down", 0.5f, -40.0f, 0.0f, 60, 55},              // 60 - 4.8
        {"supersonic: at most 65", 1.1f, 20.0f, 0.0f, 70, 65},
        {"energy short: the maximum drops", 0.5f, 20.0f, -2000.0f, 76, 75}, // CINT(105 - 30)
        {"far short: the maximum is below 0, closed", 0.5f, 20.0f, -10000.0f, 3, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        fly(20000.0f, c.mach, 600.0f, -100.0f, 280.0f);
        cycle();
        cycle(); // the cone's radius settled
        // Hold the reference values, then look at one more cycle with the errors.
        REL_SPEED = V_REF + c.speed_error;
        ENERGY_HEIGHT = E_REF + c.energy_error;
        SB_INTEGRAL = 0.0f;
        AUTOLAND_PARAMS(AP_SB_I_GAIN) = 0.0f;
        SB_CMD = c.before;
        cycle();
        ASSERT_EQ(S_TURN_FLAG, 0) << c.what;
        EXPECT_EQ(SB_CMD, c.after) << c.what;
    }
}

TEST_F(Taem, SpeedbrakeIntegralStepsWithTheBoundedSpeedError)
{
    fly(20000.0f, 0.5f, 600.0f, -100.0f, 280.0f);
    cycle();
    AUTOLAND_PARAMS(AP_SB_P_GAIN) = 0.0f;
    REL_SPEED = V_REF + 50.0f; // beyond the 20 ft/s limit
    ENERGY_HEIGHT = E_REF;
    SB_INTEGRAL = 0.0f;
    SB_CMD = 81;
    cycle(0.24f, 0.24f);
    EXPECT_NEAR(SB_INTEGRAL, 0.1f * 20.0f * 0.24f, 1e-5f);
}

// ---- states guidance cannot use ------------------------------------------------------

TEST_F(Taem, UnusableStatesLeaveEveryOutputFinite)
{
    struct Case {
        const char* what;
        float x, y, xdot, ydot, altitude, speed, hdot, mach, keas, rho;
        int16_t phase, side;
    };
    const Case cases[] = {
        {"level flight", -80000.0f, 5000.0f, 500.0f, 0.0f, 12000.0f, 500.0f, 0.0f, 0.5f, 280.0f, RHO0, 1, 1},
        {"at the cone's centre", HAC_X_NEP, 14000.0f, 400.0f, 0.0f, 12000.0f, 400.0f, -50.0f, 0.5f, 250.0f, RHO0, 2, 1},
        {"at rest at the threshold", 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, RHO0, 3, 1},
        {"at rest at the threshold in heading alignment", 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, RHO0, 2, 1},
        {"sinking faster than it flies", -50000.0f, 0.0f, 10.0f, 0.0f, 20000.0f, 100.0f, -300.0f, 0.2f, 60.0f, RHO0, 1, 1},
        {"no air", -200000.0f, 20000.0f, 3000.0f, 0.0f, 90000.0f, 3000.0f, -100.0f, 3.0f, 50.0f, 0.0f, 1, 1},
        {"on the centre line with the centre on it", -100000.0f, 0.0f, 600.0f, 0.0f, 30000.0f, 600.0f, -80.0f, 0.8f, 250.0f, RHO0, 2, 0},
        {"subsonic at 10000 ft", -60000.0f, 100.0f, 400.0f, 0.0f, 10000.0f, 400.0f, -80.0f, 0.5f, 250.0f, RHO0, 3, 1},
        {"huge speed", -300000.0f, 0.0f, 1e5f, 0.0f, 60000.0f, 1e5f, 0.0f, 0.9f, 1e4f, RHO0, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        fly(c.altitude, c.mach, c.speed, c.hdot, c.keas);
        ATMOS_RHO_TRAJ = c.rho;
        TAEM_PHASE = c.phase;
        HAC_SIDE = c.side;
        place(c.x, c.y, c.xdot, c.ydot);
        for (int i = 0; i < 3; ++i) cycle();
        for (float v : {NZ_CMD, ROLL_CMD, H_REF, H_ERR, E_REF, V_REF, V_REF2, HDOT_REF, RANGE_TO_GO, HAC_RADIUS,
                        HAC_DISTANCE, HAC_TURN_ANGLE, HEADING_ERROR, HAC_RDOT_REF, S_TURN_ENERGY, KEAS_FILTERED})
            EXPECT_TRUE(std::isfinite(v)) << c.what;
        EXPECT_GE(SB_CMD, 0) << c.what;
        EXPECT_LE(SB_CMD, 98) << c.what;
        EXPECT_LE(std::abs(ROLL_CMD), 60.0f) << c.what;
        EXPECT_GE(TAEM_PHASE, 1) << c.what;
        EXPECT_LE(TAEM_PHASE, 3) << c.what;
    }
}

} // namespace
