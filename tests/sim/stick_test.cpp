// The joystick: calibration, the shaping curve, the pitch and roll commands
// from counts, an absent stick, the button traps and the Nz gain schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "sim/constants.h"
#include "sim/frame.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/stick.h"
#include "sim/vexo.h"

namespace {

namespace fs = std::filesystem;

class Stick : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        platform::keyboard_reset();
        platform::joystick_reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(VEXO_BINARY_DIR) / "test-output" / "sim_stick" /
              (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        dos::set_drive('X', dir.string());
        DATA_PATH = "X:\\";
        set_angle_constants();
        JOYSTICK_ON = 0;
        CSS_PITCH = CSS_ROLL = 0;
        ROLLOUT_MODE = 0;
        PITCH_RATE_CMD = ROLL_RATE_CMD = ROLL_STICK_CMD = 0.0f;
        PITCH_BUTTON_TIMER = ROLL_BUTTON_TIMER = 0.0f;
        // The installed scale: centre 128, full travel 6 to 250.
        calibrate("128, 128, 250, 6, 6, 250\r\n");
    }
    void TearDown() override
    {
        platform::keyboard_reset();
        dos::close_all();
        dos::set_drive('X', "");
        platform::set_host(nullptr);
        JOYSTICK_ON = 0;
        CSS_PITCH = CSS_ROLL = 0;
    }

    void calibrate(const std::string& text)
    {
        std::ofstream(dir / "sticker.dat", std::ios::binary) << text;
        JOYSTICK_SETUP();
    }

    float pitch_at(int16_t count)
    {
        STICK_Y = count;
        STICK_PITCH_CMD();
        return PITCH_RATE_CMD;
    }
    float roll_at(int16_t count)
    {
        STICK_X = count;
        STICK_ROLL_CMD();
        return ROLL_RATE_CMD;
    }

    platform::HeadlessHost host;
    fs::path dir;
};

// y = A x^2 + B x + C at x.
float curve(float x) { return (STICK_COEF_A * x + STICK_COEF_B) * x + STICK_COEF_C; }

TEST_F(Stick, SetupReadsTheCalibrationAndDerivesItsValues)
{
    EXPECT_EQ(STICK_X_CENTER, 128);
    EXPECT_EQ(STICK_Y_CENTER, 128);
    EXPECT_EQ(STICK_Y_AFT, 250);
    EXPECT_EQ(STICK_Y_FWD, 6);
    EXPECT_EQ(STICK_X_LEFT, 6);
    EXPECT_EQ(STICK_X_RIGHT, 250);
    EXPECT_EQ(STICK_THRESHOLD, 5); // 0.02 x 244 = 4.88
    EXPECT_EQ(PITCH_DEADBAND, 2);  // 0.01 x 244 = 2.44
    EXPECT_EQ(ROLL_DEADBAND, 2);
    EXPECT_FLOAT_EQ(PITCH_FWD_SCALE, 30.0f / 122.0f);
    EXPECT_FLOAT_EQ(ROLL_RIGHT_SCALE, 30.0f / 122.0f);
    // No command until the stick has moved.
    EXPECT_EQ(STICK_X, 128);
    EXPECT_EQ(STICK_X_LAST, 128);
    EXPECT_EQ(STICK_Y, 128);
    EXPECT_EQ(STICK_Y_LAST, 128);
}

TEST_F(Stick, SmallTravelsGiveAThresholdAndDeadBandsOfOne)
{
    calibrate("128, 128, 160, 100, 110, 140\r\n");
    EXPECT_EQ(STICK_THRESHOLD, 1); // 0.6
    EXPECT_EQ(PITCH_DEADBAND, 1);  // 0.6
    EXPECT_EQ(ROLL_DEADBAND, 1);   // 0.3
}

TEST_F(Stick, MissingCalibrationEndsTheProgramNamingTheFile)
{
    fs::remove(dir / "sticker.dat");
    try {
        JOYSTICK_SETUP();
        FAIL() << "no error";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("sticker.dat"), std::string::npos) << e.what();
    }
}

TEST_F(Stick, ShapingCurveWithDeadBandOne)
{
    float a, b, c;
    STICK_QUAD_COEF(a, b, c, 1, 0.1f, 30.0f, 24.0f);
    EXPECT_NEAR(c, -63.0 / 841.0, 1e-6);
    EXPECT_NEAR(b, 0.04982, 1e-5);
    EXPECT_NEAR(a, 0.02509, 1e-5);
}

TEST_F(Stick, ShapingCurveStartsAtTheDeadBandWithItsSlopeAndEndsAtFullRate)
{
    for (int16_t n : {1, 2, 3, 5, 10}) {
        float a, b, c;
        STICK_QUAD_COEF(a, b, c, n, 0.1f, 30.0f, 24.0f);
        const float h = n;
        EXPECT_NEAR((a * h + b) * h + c, 0.0, 1e-5) << n;
        EXPECT_NEAR(2 * a * h + b, 0.1, 1e-5) << n;
        EXPECT_NEAR((a * 30 + b) * 30 + c, 24.0, 1e-4) << n;
    }
    float a0, b0, c0, a1, b1, c1;
    STICK_QUAD_COEF(a0, b0, c0, 0, 0.1f, 30.0f, 24.0f);
    STICK_QUAD_COEF(a1, b1, c1, 1, 0.1f, 30.0f, 24.0f);
    EXPECT_EQ(a0, a1);
    EXPECT_EQ(b0, b1);
    EXPECT_EQ(c0, c1);
}

TEST_F(Stick, ShapingCurveOfADeadBandAtFullScaleIsFinite)
{
    float a, b, c;
    STICK_QUAD_COEF(a, b, c, 30, 0.1f, 30.0f, 24.0f);
    EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(c));
    EXPECT_NEAR((a * 30 + b) * 30 + c, 0.0, 1e-5);
}

struct CountCase {
    int16_t count;
    double rate; // deg/s
};

TEST_F(Stick, PitchCommandFromCounts)
{
    const double band_edge = curve(30.0f / 122.0f * 9.0f); // 9 counts aft: 2.21 units
    const std::vector<CountCase> cases = {
        {128, 0.0},         // centre
        {136, 0.0},         // 8 counts aft: 1.97 units, inside the dead band of 2
        {120, 0.0},         // 8 counts forward
        {137, band_edge},   // just beyond the dead band: near 0 and growing
        {119, -band_edge},
        {6, -24.0},         // full forward
        {250, 24.0},        // full aft
        {1, -24.0},         // beyond the calibration: limited to full deflection
        {255, 24.0},
    };
    for (const CountCase& c : cases) {
        EXPECT_NEAR(pitch_at(c.count), c.rate, 1e-4) << c.count;
        EXPECT_EQ(STICK_Y_LAST, c.count);
    }
    EXPECT_GT(band_edge, 0.0);
    EXPECT_LT(band_edge, 0.1);
}

TEST_F(Stick, RollCommandFromCountsIsInRadiansPerSecond)
{
    const double deg = 3.14159265358979 / 180.0;
    const std::vector<CountCase> cases = {
        {128, 0.0}, {121, 0.0}, {6, -24.0}, {250, 24.0}, {255, 24.0}, {189, curve(15.0f)},
    };
    for (const CountCase& c : cases) {
        EXPECT_NEAR(roll_at(c.count), c.rate * deg, 1e-6) << c.count;
        EXPECT_EQ(STICK_X_LAST, c.count);
    }
    EXPECT_EQ(ROLL_STICK_CMD, 0.0f); // in the air the nosewheel is not steered
}

TEST_F(Stick, OnTheRolloutFullStickSteersTheNosewheelBy3)
{
    ROLLOUT_MODE = 1;
    roll_at(250);
    EXPECT_NEAR(ROLL_STICK_CMD, 3.0, 1e-5);
    roll_at(6);
    EXPECT_NEAR(ROLL_STICK_CMD, -3.0, 1e-5);
}

TEST_F(Stick, WiderRollDeadBandStartsOnThePitchCurve)
{
    // Pitch travel 100 (dead band 1), roll travel 254 (dead band 3).
    calibrate("128, 128, 178, 78, 1, 255\r\n");
    ASSERT_EQ(PITCH_DEADBAND, 1);
    ASSERT_EQ(ROLL_DEADBAND, 3);
    // 14 counts right: 14 x 30/127 = 3.31 units, beyond the roll dead band.
    const float d = 14.0f * 30.0f / 127.0f;
    EXPECT_NEAR(roll_at(142), curve(d) * DEG_TO_RAD, 1e-6);
    EXPECT_GT(curve(3.0f), 0.1f);
}

struct ScaleCase {
    const char* calibration;
    float fwd, aft, left, right;
};

TEST_F(Stick, SideScalesFallBackWhenTheTravelIsTooSmall)
{
    const std::vector<ScaleCase> cases = {
        // A pitch side of 2 counts or less falls back to 0.3 ...
        {"128, 128, 250, 126, 6, 250", 0.3f, 30.0f / 122.0f, 30.0f / 122.0f, 30.0f / 122.0f},
        {"128, 128, 131, 6, 6, 250", 30.0f / 122.0f, 10.0f, 30.0f / 122.0f, 30.0f / 122.0f},
        // ... a roll side only when it is 0.
        {"128, 128, 250, 6, 126, 250", 30.0f / 122.0f, 30.0f / 122.0f, 15.0f, 30.0f / 122.0f},
        {"128, 128, 250, 6, 6, 128", 30.0f / 122.0f, 30.0f / 122.0f, 30.0f / 122.0f, 0.3f},
    };
    for (const ScaleCase& c : cases) {
        calibrate(std::string(c.calibration) + "\r\n");
        EXPECT_FLOAT_EQ(PITCH_FWD_SCALE, c.fwd) << c.calibration;
        EXPECT_FLOAT_EQ(PITCH_AFT_SCALE, c.aft) << c.calibration;
        EXPECT_FLOAT_EQ(ROLL_LEFT_SCALE, c.left) << c.calibration;
        EXPECT_FLOAT_EQ(ROLL_RIGHT_SCALE, c.right) << c.calibration;
    }
}

TEST_F(Stick, PositionReadsTheHostStickOnTheGamePortScale)
{
    platform::JoystickState js;
    js.present = true;
    js.x = 32767;  // full right
    js.y = -32767; // full forward
    host.set_joystick_at(0.0, js);
    int16_t x = 0, y = 0;
    STICKPOSITION(x, y);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 1);
    js.x = js.y = 0;
    host.set_joystick_at(0.0, js);
    STICKPOSITION(x, y);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 128);
}

TEST_F(Stick, AbsentStickReadsZeroAndGivesNoCommand)
{
    // Stick steering by keys, no stick on the port.
    CSS_PITCH = CSS_ROLL = 1;
    PITCH_RATE_CMD = -2.0f;
    ROLL_RATE_CMD = 0.05f;
    int16_t scratch = 0;
    STICKPOSITION(STICK_X, scratch);
    STICKPOSITION(scratch, STICK_Y);
    EXPECT_EQ(STICK_X, 0);
    EXPECT_EQ(STICK_Y, 0);
    // The counts moved by more than the threshold, so the frame asks for
    // commands; they stay as they were.
    ASSERT_GE(std::abs(STICK_Y - STICK_Y_LAST), STICK_THRESHOLD);
    STICK_PITCH_CMD();
    STICK_ROLL_CMD();
    EXPECT_EQ(PITCH_RATE_CMD, -2.0f);
    EXPECT_EQ(ROLL_RATE_CMD, 0.05f);
    // And the next frame does not ask again.
    EXPECT_EQ(STICK_Y, STICK_Y_LAST);
    EXPECT_EQ(STICK_X, STICK_X_LAST);

    // A stick that answers again is read as usual.
    platform::JoystickState js;
    js.present = true;
    js.y = 32767;
    host.set_joystick_at(0.0, js);
    STICKPOSITION(scratch, STICK_Y);
    STICK_PITCH_CMD();
    EXPECT_NEAR(PITCH_RATE_CMD, 24.0, 1e-4);
}

TEST_F(Stick, ButtonsPutTheirAxisUnderStickSteeringWhenTheJoystickIsOn)
{
    JOYSTICK_ON = 1;
    calibrate("128, 128, 250, 6, 6, 250\r\n");
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::JoyButtonDown;
    e.button = 1;
    host.add_event(0.0, e);
    platform::EVENT_CHECK();
    EXPECT_EQ(CSS_PITCH, 1);
    EXPECT_EQ(CSS_ROLL, 0);
    e.button = 2;
    host.add_event(0.0, e);
    platform::EVENT_CHECK();
    EXPECT_EQ(CSS_ROLL, 1);
}

TEST_F(Stick, ButtonsAreNotTrappedWhenTheJoystickIsOff)
{
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::JoyButtonDown;
    e.button = 1;
    host.add_event(0.0, e);
    platform::EVENT_CHECK();
    EXPECT_EQ(CSS_PITCH, 0);
}

struct GainCase {
    float dt;
    int16_t css_pitch;
    double factor;
};

TEST_F(Stick, NzGainsFollowTheFrameTime)
{
    NZ_GAIN_FLOOR = 0.025f;
    NZ_ERROR_GAIN = 0.5f;
    NZ_RATE_GAIN = 0.1f;
    // The straight line from 1/30 s up; below, 0.203922 (the line at 1/30 s)
    // in proportion to the frame time, so 0.01 s gives 0.061176 where the
    // line alone would give its floor.
    const std::vector<GainCase> cases = {
        {0.1f, 1, 0.752941},       {0.1f, 0, 1.505882},         {0.05f, 1, 0.341176},
        {0.13f, 1, 1.0},           {0.5f, 1, 1.0},              {0.5f, 0, 2.0},
        {1.0f / 30.0f, 1, 0.203922}, {1.0f / 60.0f, 1, 0.101961}, {1.0f / 120.0f, 0, 0.101961},
        {0.01f, 1, 0.061176},      {0.01f, 0, 0.122353},        {0.001f, 1, 0.006118},
    };
    for (const GainCase& c : cases) {
        SIM_DT = c.dt;
        CSS_PITCH = c.css_pitch;
        NZ_GAIN_SCHEDULE();
        EXPECT_NEAR(NZ_GAIN_FACTOR, c.factor, 1e-5) << c.dt << " " << c.css_pitch;
        EXPECT_FLOAT_EQ(NZ_ERROR_GAIN_NOW, 0.5f * NZ_GAIN_FACTOR);
        EXPECT_FLOAT_EQ(NZ_RATE_GAIN_NOW, 0.1f * NZ_GAIN_FACTOR);
    }
}

// The law adds its correction every frame: the gain times the frames a
// second is what the orbiter feels, and it stays the same at the rates a
// display runs.
TEST_F(Stick, NzGainPerSecondHoldsFrom30To120FramesASecond)
{
    NZ_GAIN_FLOOR = 0.025f;
    NZ_ERROR_GAIN = 0.08f;
    NZ_RATE_GAIN = 0.05f;
    for (int16_t css : {int16_t(0), int16_t(1)}) {
        CSS_PITCH = css;
        SIM_DT = 1.0f / 30.0f;
        NZ_GAIN_SCHEDULE();
        const float per_second = NZ_ERROR_GAIN_NOW * 30.0f;
        for (int fps : {40, 60, 75, 100, 120, 144}) {
            SIM_DT = 1.0f / float(fps);
            NZ_GAIN_SCHEDULE();
            EXPECT_NEAR(NZ_ERROR_GAIN_NOW * float(fps), per_second, 1e-4f * per_second) << fps << " " << css;
        }
    }
}

} // namespace
