#include "sim/control_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/basic.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "core/mathlib.h"
#include "sim/stick.h"
#include "sim/vexo.h"
#include "sim/voice.h"

namespace {

constexpr double PI_D = 3.14159265358979323846;
const std::string WARNING = "STALL WARNING - LOWER NOSE";

void build_trig_tables()
{
    for (int n = 0; n <= 900; ++n) {
        SIN_TABLE(n) = float(std::sin(n * PI_D / 1800.0));
        TAN_TABLE(n) = n == 900 ? 1.0e6f : float(std::tan(n * PI_D / 1800.0));
    }
}

class ControlModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        set_angle_constants();
        set_message_constants();
        set_vehicle_constants();

        CSS_ROLL = CSS_PITCH = 0;
        SPEEDBRAKE_MANUAL = 0;
        SB_MANUAL_CMD = 0;
        STICK_THRESHOLD = 5;
        ROLLOUT_MODE = 0;
        NZ_CMD_VALID = 1;
        LOW_RATE_PITCH = 0;
        STALL_FLAG = 0;
        ROLL_ERROR = 0.0f;
        PITCH_NEEDLE = 0.0f;
        NZ_CMD = 0.0f;
        SB_CMD = 0;
        PITCH_RATE_CMD = 0.0f;
        ROLL_RATE_CMD = 0.0f;
        BODY_RATES = Vec3S{};
        QDOT = 0.0f;
        ROLL_ANGLE = PITCH_ANGLE = 0.0f;
        REL_SPEED = 500.0f;
        KEAS = 250.0f;
        NORMAL_ACCEL = GRAVITY;
        NZ_RATE = 0.0f;
        SIM_TIME = 50.0f;
        SIM_DT = 0.1f;
        ELEVON_RATE_LIMIT = 20.0f * SIM_DT;
        NZ_ERROR_GAIN_NOW = 0.5f;
        NZ_RATE_GAIN_NOW = 0.2f;

        ROLL_ACCEL_CMD = 0.0f;
        NZ_ERROR = 0.0f;
        ELEVON_LAW = 0.0;
        ELEVON_CMD = ELEVON_POS = 0.0f;
        DEROTATION_FLAG = 0;
        SPEEDBRAKE_CMD = SPEEDBRAKE_POS = 0;
        SB_LAST_MANUAL = 0;
        STALL_TIME = STALL_CALL_TIMER = 0.0f;
        STALL_SHOWN = STALL_CALLED = 0;
        STALL_BUFFET_TIME = 0.0f;
        STALL_WARNING_DRAWN = 0;
        MESSAGE_TEXT = "";
        VOICE_QUEUE = "";
        RUN_ENDED = 0;
        SOUND_ON = 0;
    }

    // One frame: the control modes, then the clock.
    void frame()
    {
        CONTROL_MODES();
        SIM_TIME += SIM_DT;
    }
};

// ---- Roll --------------------------------------------------------------------------

struct RollRateCase {
    float roll_error; // rad
    float rate;       // rad/s
};

class AutomaticRoll : public ControlModes, public ::testing::WithParamInterface<RollRateCase> {};

TEST_P(AutomaticRoll, RollRateFromTheRollError)
{
    ROLL_ERROR = GetParam().roll_error;
    CONTROL_MODES();
    EXPECT_FLOAT_EQ(ROLL_RATE_CMD, GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(Errors, AutomaticRoll,
                         ::testing::Values(RollRateCase{0.001f, 0.0f}, RollRateCase{-0.0017f, 0.0f},
                                           RollRateCase{0.002f, 0.004363f}, RollRateCase{-0.002f, -0.004363f},
                                           RollRateCase{0.05f, 0.05f}, RollRateCase{0.5f, 0.1745f},
                                           RollRateCase{-0.5f, -0.1745f}));

TEST_F(ControlModes, StickSteeringKeepsTheStickRollRate)
{
    CSS_ROLL = 1;
    ROLL_RATE_CMD = 0.3f;
    ROLL_ERROR = 0.5f;
    CONTROL_MODES();
    EXPECT_EQ(ROLL_RATE_CMD, 0.3f);
    EXPECT_FLOAT_EQ(ROLL_ACCEL_CMD, 0.349f);
}

struct RollAccelCase {
    float rate_cmd, p; // rad/s
    float accel;       // rad/s^2
};

class RollAcceleration : public ControlModes, public ::testing::WithParamInterface<RollAccelCase> {};

TEST_P(RollAcceleration, TwiceTheRateErrorUpToTheLimit)
{
    CSS_ROLL = 1;
    ROLL_RATE_CMD = GetParam().rate_cmd;
    BODY_RATES(1) = GetParam().p;
    CONTROL_MODES();
    EXPECT_NEAR(ROLL_ACCEL_CMD, GetParam().accel, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Errors, RollAcceleration,
                         ::testing::Values(RollAccelCase{0.1f, 0.0f, 0.2f}, RollAccelCase{0.5f, 0.0f, 0.349f},
                                           RollAccelCase{-0.1f, 0.0f, -0.2f}, RollAccelCase{0.0f, 0.0f, 0.0f},
                                           RollAccelCase{0.1f, 0.15f, -0.1f},
                                           RollAccelCase{-0.2f, 0.3f, -0.349f}));

// ---- Nz rate and elevon laws ---------------------------------------------------------

TEST_F(ControlModes, NzRateLimitedByTheSpeed)
{
    for (auto [rate, limited] : {std::pair{100.0f, 43.65f}, {-100.0f, -43.65f}, {10.0f, 10.0f}}) {
        NZ_RATE = rate;
        CONTROL_MODES();
        EXPECT_NEAR(NZ_RATE, limited, 1e-4) << rate;
    }
}

TEST_F(ControlModes, AutomaticPitchAddsTheNeedleCorrection)
{
    ELEVON_CMD = 2.0f;
    PITCH_NEEDLE = 1.0f;
    NZ_RATE = 0.5f;
    CONTROL_MODES();
    EXPECT_NEAR(ELEVON_LAW, 2.0 + 0.5 * 1.0 + 0.2 * 0.5, 1e-6);
    EXPECT_NEAR(ELEVON_CMD, 2.6f, 1e-6);
    // The surface moves 2 degrees in a frame of 0.1 s.
    EXPECT_FLOAT_EQ(ELEVON_POS, 2.0f);
}

TEST_F(ControlModes, WithoutAValidNzCommandTheLawKeepsItsLastValue)
{
    NZ_CMD_VALID = 0;
    ELEVON_LAW = 7.0;
    ELEVON_CMD = 2.0f;
    PITCH_NEEDLE = 1.0f;
    CONTROL_MODES();
    EXPECT_EQ(ELEVON_LAW, 7.0);
    EXPECT_EQ(ELEVON_CMD, 7.0f);
}

TEST_F(ControlModes, TinyElevonLawIsZero)
{
    NZ_CMD_VALID = 0;
    for (auto [law, cmd] : {std::pair{0.00005, 0.0f}, {-0.00009, 0.0f}, {0.0002, 0.0002f}}) {
        ELEVON_LAW = law;
        CONTROL_MODES();
        EXPECT_EQ(ELEVON_CMD, cmd) << law;
    }
}

struct CssPitchCase {
    const char* name;
    float roll_deg;
    float normal_accel_g;
    float nz_error_before;
    float nz_error; // ft/s^2, NAN: computed from the pitch rate
};

class CssPitch : public ControlModes, public ::testing::WithParamInterface<CssPitchCase> {};

TEST_P(CssPitch, NzErrorOfTheStickPitchRate)
{
    const CssPitchCase& c = GetParam();
    CSS_PITCH = 1;
    PITCH_RATE_CMD = 2.0f;
    ROLL_ANGLE = float(c.roll_deg * PI_D / 180.0);
    NORMAL_ACCEL = c.normal_accel_g * GRAVITY;
    NZ_ERROR = c.nz_error_before;
    ELEVON_CMD = 1.0f;
    NZ_RATE = 3.0f;
    CONTROL_MODES();
    const double expected = std::isnan(c.nz_error) ? 500.0 * 2.0 * PI_D / 180.0 : c.nz_error;
    EXPECT_NEAR(NZ_ERROR, expected, 2e-3);
    EXPECT_NEAR(ELEVON_LAW, 1.0 - 0.5 * NZ_ERROR + 0.2 * 3.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CssPitch,
    ::testing::Values(
        // Wings level at 1 g: only the commanded rate, V q (17.45 ft/s^2).
        CssPitchCase{"WingsLevel", 0.0f, 1.0f, 0.0f, NAN},
        // Banked 60 degrees, holding height needs 2 g.
        CssPitchCase{"Banked", 60.0f, 2.0f, 0.0f, NAN},
        // On its side the error holds its last value.
        CssPitchCase{"OnItsSide", 90.0f, 1.0f, 3.0f, 3.0f}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ControlModes, CssPitchInRolloutFollowsThePitchRate)
{
    CSS_PITCH = 1;
    ROLLOUT_MODE = 1;
    PITCH_RATE_CMD = -2.0f;
    BODY_RATES(2) = -0.01f;
    REL_SPEED = 200.0f;
    CONTROL_MODES();
    EXPECT_NEAR(NZ_ERROR, (-2.0 * PI_D / 180.0 + 0.01) * 200.0, 1e-4);
}

TEST_F(ControlModes, AutomaticRolloutDerotatesBelow180Knots)
{
    ROLLOUT_MODE = 1;
    BODY_RATES(2) = float(1.0 * PI_D / 180.0); // 1 degree per second
    ELEVON_CMD = 0.0f;
    KEAS = 190.0f;
    CONTROL_MODES();
    EXPECT_EQ(DEROTATION_FLAG, 0);
    EXPECT_NEAR(ELEVON_CMD, 0.3f, 1e-5);

    ELEVON_CMD = 0.0f;
    KEAS = 170.0f;
    CONTROL_MODES();
    EXPECT_EQ(DEROTATION_FLAG, 1);
    EXPECT_NEAR(ELEVON_CMD, (1.0 + 2.0) * 0.3, 1e-5);

    // Latched until the run reset.
    KEAS = 190.0f;
    CONTROL_MODES();
    EXPECT_EQ(DEROTATION_FLAG, 1);
}

TEST_F(ControlModes, ElevonLimitedAndRateLimited)
{
    NZ_CMD_VALID = 0;
    ELEVON_LAW = 30.0;
    for (int frame = 1; frame <= 9; ++frame) CONTROL_MODES();
    EXPECT_EQ(ELEVON_CMD, 20.0f);
    EXPECT_NEAR(ELEVON_POS, 18.0f, 1e-5);
    CONTROL_MODES();
    EXPECT_EQ(ELEVON_POS, 20.0f);

    ELEVON_LAW = -50.0;
    for (int frame = 1; frame <= 40; ++frame) CONTROL_MODES();
    EXPECT_EQ(ELEVON_CMD, -40.0f);
    EXPECT_EQ(ELEVON_POS, -40.0f);
}

// ---- Low-frame-rate pitch --------------------------------------------------------------

TEST_F(ControlModes, LowRatePitchRateFromTheNzCommand)
{
    LOW_RATE_PITCH = 1;
    NZ_CMD = 1.0f;
    CONTROL_MODES();
    EXPECT_NEAR(PITCH_RATE_CMD, GRAVITY / 500.0 * 180.0 / PI_D, 1e-4);

    // Banked 60 degrees with a yaw rate: (g / V + r c s) / c^2.
    ROLL_ANGLE = float(PI_D / 3.0);
    BODY_RATES(3) = 0.02f;
    CONTROL_MODES();
    const double c = 0.5, s = std::sin(PI_D / 3.0);
    EXPECT_NEAR(PITCH_RATE_CMD, (GRAVITY / 500.0 + 0.02 * c * s) / (c * c) * 180.0 / PI_D, 1e-3);
}

TEST_F(ControlModes, LowRatePitchStaysFiniteOnItsSide)
{
    LOW_RATE_PITCH = 1;
    NZ_CMD = 1.0f;
    ROLL_ANGLE = float(PI_D / 2.0);
    CONTROL_MODES();
    EXPECT_TRUE(std::isfinite(PITCH_RATE_CMD));
    EXPECT_GT(PITCH_RATE_CMD, 1e6f);
}

TEST_F(ControlModes, LowRatePitchLeavesStickAndStoppedCommandsAlone)
{
    LOW_RATE_PITCH = 1;
    NZ_CMD = 1.0f;
    PITCH_RATE_CMD = 4.0f;
    CSS_PITCH = 1;
    CONTROL_MODES();
    EXPECT_EQ(PITCH_RATE_CMD, 4.0f);

    CSS_PITCH = 0;
    REL_SPEED = 0.0f;
    CONTROL_MODES();
    EXPECT_EQ(PITCH_RATE_CMD, 4.0f);
}

TEST_F(ControlModes, LowRatePitchDerotatesUnderStickSteeringToo)
{
    CSS_PITCH = 1;
    ROLLOUT_MODE = 1;
    KEAS = 170.0f;
    CONTROL_MODES();
    EXPECT_EQ(DEROTATION_FLAG, 0);

    LOW_RATE_PITCH = 1;
    CONTROL_MODES();
    EXPECT_EQ(DEROTATION_FLAG, 1);
}

// ---- Speedbrake ----------------------------------------------------------------------------

TEST_F(ControlModes, AutomaticSpeedbrakeScalesTheGuidanceCommand)
{
    for (auto [sb, cmd] : {std::pair<int16_t, int16_t>{65, 57}, {0, 0}, {87, 77}, {100, 88}}) {
        SB_CMD = sb;
        CONTROL_MODES();
        EXPECT_EQ(SPEEDBRAKE_CMD, cmd) << sb;
    }
}

TEST_F(ControlModes, ManualSpeedbrakeLimitedTo87)
{
    SPEEDBRAKE_MANUAL = 1;
    SB_MANUAL_CMD = 100;
    CONTROL_MODES();
    EXPECT_EQ(SPEEDBRAKE_CMD, 87);
    EXPECT_EQ(SB_LAST_MANUAL, 100);
}

TEST_F(ControlModes, ManualSpeedbrakeWaitsForTheStickThreshold)
{
    SPEEDBRAKE_MANUAL = 1;
    STICK_THRESHOLD = 6;
    SPEEDBRAKE_CMD = 30;
    SPEEDBRAKE_POS = 30;
    SB_MANUAL_CMD = 5;
    CONTROL_MODES();
    EXPECT_EQ(SPEEDBRAKE_CMD, 30);
    EXPECT_EQ(SB_LAST_MANUAL, 0);

    SB_MANUAL_CMD = 10;
    CONTROL_MODES();
    EXPECT_EQ(SPEEDBRAKE_CMD, 10);
    EXPECT_EQ(SB_LAST_MANUAL, 10);
}

struct SpeedbrakeMoveCase {
    float dt;
    int16_t cmd, pos;
    int16_t result;
};

class SpeedbrakeMove : public ControlModes, public ::testing::WithParamInterface<SpeedbrakeMoveCase> {};

TEST_P(SpeedbrakeMove, AtLeastOneDegreeAFrameAboutFivePerSecond)
{
    const SpeedbrakeMoveCase& c = GetParam();
    SPEEDBRAKE_MANUAL = 1;
    SB_MANUAL_CMD = SB_LAST_MANUAL = c.cmd;
    SPEEDBRAKE_CMD = c.cmd;
    SPEEDBRAKE_POS = c.pos;
    SIM_DT = c.dt;
    CONTROL_MODES();
    EXPECT_EQ(SPEEDBRAKE_POS, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedbrakeMove,
                         ::testing::Values(SpeedbrakeMoveCase{0.1f, 57, 50, 51}, SpeedbrakeMoveCase{0.1f, 40, 50, 49},
                                           // 2.5 and 1.5 degrees round half to even: 2.
                                           SpeedbrakeMoveCase{0.5f, 57, 50, 52},
                                           SpeedbrakeMoveCase{0.3f, 57, 50, 52},
                                           // Never past the command.
                                           SpeedbrakeMoveCase{0.5f, 51, 50, 51},
                                           SpeedbrakeMoveCase{0.1f, 50, 50, 50}));

// ---- Stall warning -------------------------------------------------------------------------

TEST_F(ControlModes, StallCallsAndBlinksTheWarning)
{
    STALL_FLAG = 1;
    frame();
    EXPECT_EQ(VOICE_QUEUE, "STALL:");
    EXPECT_EQ(STALL_SHOWN, 1);
    EXPECT_EQ(STALL_CALLED, 1);
    EXPECT_EQ(MESSAGE_TEXT, WARNING);
    frame();
    EXPECT_EQ(MESSAGE_TEXT, "");
    frame();
    EXPECT_EQ(MESSAGE_TEXT, WARNING);
    EXPECT_EQ(VOICE_QUEUE, "STALL:");
}

TEST_F(ControlModes, StallCalloutRepeatsEveryTenSeconds)
{
    STALL_FLAG = 1;
    for (int n = 1; n <= 99; ++n) frame();
    EXPECT_EQ(VOICE_QUEUE, "STALL:");
    for (int n = 1; n <= 51; ++n) frame();
    EXPECT_EQ(VOICE_QUEUE, "STALL:STALL2:");
    EXPECT_EQ(RUN_ENDED, 0);
}

TEST_F(ControlModes, TwentySecondsStalledEndsTheRun)
{
    STALL_FLAG = 1;
    for (int n = 1; n <= 199; ++n) frame();
    EXPECT_EQ(RUN_ENDED, 0);
    frame();
    EXPECT_EQ(RUN_ENDED, 1);
}

TEST_F(ControlModes, ABreakInTheStallRestartsTheTwentySeconds)
{
    STALL_FLAG = 1;
    for (int n = 1; n <= 150; ++n) frame();
    STALL_FLAG = 0;
    frame();
    EXPECT_EQ(STALL_TIME, 0.0f);
    STALL_FLAG = 1;
    for (int n = 1; n <= 150; ++n) frame();
    EXPECT_EQ(RUN_ENDED, 0);
}

TEST_F(ControlModes, EndOfStallBlanksTheWarningAndCallsUnstall)
{
    VOICE_QUEUE = "GEARARMD:";
    STALL_FLAG = 1;
    frame(); // warning shown
    STALL_FLAG = 0;
    BODY_RATES(1) = 0.1f; // still rolling
    frame();
    EXPECT_EQ(MESSAGE_TEXT, "");
    EXPECT_EQ(STALL_SHOWN, 0);
    EXPECT_EQ(STALL_CALLED, 1);
    EXPECT_EQ(VOICE_QUEUE, "GEARARMD:STALL:");

    // Roll rate and roll acceleration under 0.087: the queue is replaced.
    BODY_RATES(1) = 0.01f;
    ROLL_ERROR = 0.0f;
    frame();
    EXPECT_EQ(VOICE_QUEUE, "UNSTALL:");
    EXPECT_EQ(STALL_CALLED, 0);
}

TEST_F(ControlModes, LaterStallWithoutCalloutStillBlanksItsWarning)
{
    // A second stall while the callout timer is still running: no callout and
    // no shown mark, but the warning blinks and is blanked when it ends.
    STALL_CALL_TIMER = 3.0f;
    STALL_FLAG = 1;
    frame();
    EXPECT_EQ(VOICE_QUEUE, "");
    EXPECT_EQ(STALL_SHOWN, 0);
    EXPECT_EQ(MESSAGE_TEXT, WARNING);
    STALL_FLAG = 0;
    frame();
    EXPECT_EQ(MESSAGE_TEXT, "");
    EXPECT_EQ(VOICE_QUEUE, "");
    // The callout timer carries on from where the stall left it.
    EXPECT_NEAR(STALL_CALL_TIMER, 3.1f, 1e-5);
}

TEST_F(ControlModes, UnstalledFramesLeaveOtherMessagesAlone)
{
    MESSAGE_TEXT = "ILLEGAL ENTRY";
    frame();
    EXPECT_EQ(MESSAGE_TEXT, "ILLEGAL ENTRY");
}

// The roll accelerations of 30 stalled frames from a fixed seed.
std::vector<float> buffet_run(double seed)
{
    basic::RANDOMIZE(seed);
    std::vector<float> accel;
    for (int n = 0; n < 30; ++n) {
        CONTROL_MODES();
        accel.push_back(ROLL_ACCEL_CMD);
        SIM_TIME += SIM_DT;
    }
    return accel;
}

TEST_F(ControlModes, BuffetKicksOnceASecondFromTheSeededGenerator)
{
    STALL_FLAG = 1;
    SIM_DT = 0.15f;
    // The unstalled law would ask for 0.2 rad/s^2; the stall does not run it.
    CSS_ROLL = 1;
    ROLL_RATE_CMD = 0.1f;
    ROLL_ACCEL_CMD = 0.05f;
    const float start = SIM_TIME;
    STALL_BUFFET_TIME = start - 0.5f;
    const std::vector<float> first = buffet_run(42.0);

    basic::RANDOMIZE(42.0);
    const float u1 = basic::RND(), u2 = basic::RND();
    const float u3 = basic::RND(), u4 = basic::RND();
    const float kick1 = u1 * (1.0f - 2.0f * u2) * 0.349f;
    const float kick2 = u3 * (1.0f - 2.0f * u4) * 0.349f;
    ASSERT_NE(kick1, kick2);

    // Held until more than a second after the last kick (0.5 s before the
    // start): frames 0 to 3 keep the old value, frame 4 kicks (1.1 s), and
    // the next kick comes seven frames (1.05 s) later.
    for (size_t n = 0; n < 18; ++n) {
        SCOPED_TRACE(n);
        const float expected = n < 4 ? 0.05f : (n < 11 ? kick1 : kick2);
        EXPECT_EQ(first[n], expected);
    }
    for (float a : first) EXPECT_LE(std::fabs(a), 0.349f);

    // The same seed gives the same buffet.
    SIM_TIME = start;
    ROLL_ACCEL_CMD = 0.05f;
    STALL_BUFFET_TIME = start - 0.5f;
    EXPECT_EQ(buffet_run(42.0), first);
}

} // namespace
