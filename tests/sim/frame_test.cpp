// The simulation frame: frame timing, the low-frame-rate pitch mode, the
// colour-14 blend, the once-only low-altitude callouts and the voice queue.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "display/planar_text.h"
#include "display/screen.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/stick.h"
#include "sim/function_keys.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "sim/reset_store.h"
#include "sim/runway.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"
#include "sim/voice.h"
#include "sim_run_dir.h"
#include "tests/display/card_test_helpers.h"

namespace {

class Frame : public ::testing::Test {
protected:
    // Seconds since midnight of the host clock at the start: a time whose
    // single-precision value is exact, so that measured spans are exact.
    explicit Frame(double start = 1024.0) : host(platform::LocalTime{2000, 1, 1, start}) {}

    void SetUp() override
    {
        platform::set_host(&host);
        gfx::screen_mode(12);
        set_angle_constants();
        TEXT_FONT.FONT_BITMAPS.clear();
        LOW_RATE_THRESHOLD = 6.0f;
        LOW_RATE_PITCH = 0;
        DEROTATION_FLAG = 0;
        BODY_RATES = Vec3S{};
        // Frames run with every module quiet: no measurement due, no page,
        // no stick, no store, no contact.
        SIM_DT = 0.1f;
        FRAME_COUNT = 0;
        FRAME_TARGET = 30000;
        OPS_MODE = 0;
        JOYSTICK_ON = 0;
        HUD_POWER = 0;
        EXTERIOR_VIEW = 0;
        RESET_STORE_REQUEST = 0;
        ON_GROUND = 0;
        CRASHED = 0;
        TRAJ_DUE = 0;
        GEAR_LOWERED = 1;
        SOUND_ON = 1;
        VOICE_HOLD = 0;
        VOICE_QUEUE = "";
        HEYTOWER_CALLED = BRACE_CALLED = GOAROUND_CALLED = 0;
        GEAR_ALTITUDE = 3000.0f;
        HDOT = 0.0f;
    }
    void TearDown() override
    {
        GEAR_LOWERED = 0;
        SOUND_ON = 0;
        platform::set_host(nullptr);
    }

    // One measurement: count frames spanning span seconds of the clock.
    void measure(int16_t count, double span)
    {
        FRAME_T0 = static_cast<float>(basic::timer_precise());
        FRAME_COUNT = count;
        host.advance(span);
        FRAME_TIMER();
    }

    // The frame's callout steps at this height, sink rate and place.
    void frame_at(float gear_altitude, float hdot, float x = -20000.0f)
    {
        GEAR_ALTITUDE = gear_altitude;
        HDOT = hdot;
        RUNWAY_POS(1) = x;
        low_altitude_callouts();
        go_around_callout();
    }

    platform::HeadlessHost host;
};

struct TimingCase {
    const char* what;
    float old_dt;
    float interval;
    int16_t count;
    double span;
    float dt;         // expected SIM_DT
    float next;       // expected MEASURE_INTERVAL
    int16_t target;   // expected FRAME_TARGET
    int16_t half;     // expected HALF_SECOND_FRAMES
};

const TimingCase TIMING[] = {
    {"first span after the reset", 0.1f, 0.5f, 5, 0.5, 0.1f, 1.5f, 15, 5},
    {"steady: one second longer", 0.1f, 1.5f, 15, 1.5, 0.1f, 2.5f, 25, 5},
    {"steady: at most 5 s", 0.1f, 4.5f, 45, 4.5, 0.1f, 5.0f, 50, 5},
    {"steady at 5 s stays", 0.1f, 5.0f, 50, 5.0, 0.1f, 5.0f, 50, 5},
    {"more than 10 % longer", 0.1f, 3.0f, 10, 1.12, 0.112f, 1.0f, 9, 4},
    {"less than 10 % longer", 0.1f, 3.0f, 10, 1.09, 0.109f, 4.0f, 37, 5},
    {"more than 10 % shorter", 0.1f, 3.0f, 10, 0.88, 0.088f, 1.0f, 11, 6},
    {"no time passed counts 0.02 s", 0.1f, 1.0f, 1, 0.0, 0.02f, 1.0f, 50, 25},
    {"slow frame counts 0.5 s", 0.1f, 1.0f, 2, 3.0, 0.5f, 1.0f, 2, 1},
};

TEST_F(Frame, FrameTimerFollowsTheTimingTable)
{
    for (const TimingCase& c : TIMING) {
        SCOPED_TRACE(c.what);
        SIM_DT = c.old_dt;
        MEASURE_INTERVAL = c.interval;
        measure(c.count, c.span);
        EXPECT_NEAR(SIM_DT, c.dt, 2e-4);
        EXPECT_FLOAT_EQ(MEASURE_INTERVAL, c.next);
        EXPECT_EQ(FRAME_TARGET, c.target);
        EXPECT_EQ(HALF_SECOND_FRAMES, c.half);
        EXPECT_EQ(FRAME_COUNT, 1);
        EXPECT_FLOAT_EQ(GEAR_CLOCK, FRAME_CLOCK);
        EXPECT_NEAR(ELEVON_RATE_LIMIT, 20.0f * c.dt, 4e-3);
        EXPECT_NEAR(NZ_SMOOTHING, std::fmin(0.9f, 3.0f * c.dt + 0.2f), 1e-3);
    }
}

TEST_F(Frame, MeasureIntervalGrowsByOneSecondUpToFive)
{
    SIM_DT = 0.05f;
    MEASURE_INTERVAL = 1.0f;
    FRAME_TARGET = 20;
    for (float e : {2.0f, 3.0f, 4.0f, 5.0f, 5.0f}) {
        measure(FRAME_TARGET, FRAME_TARGET * 0.05);
        EXPECT_FLOAT_EQ(MEASURE_INTERVAL, e);
        EXPECT_EQ(FRAME_TARGET, basic::CINT(e / 0.05f));
    }
}

TEST_F(Frame, FirstMeasurementComesAfterTheFramesOfHalfASecond)
{
    // As the run reset leaves it: 0.1 s, a target of 5 frames, none counted.
    SIM_DT = 0.1f;
    MEASURE_INTERVAL = 0.5f;
    FRAME_TARGET = 5;
    FRAME_COUNT = 0;
    FRAME_CLOCK = FRAME_T0 = static_cast<float>(basic::timer_precise());
    for (int frame = 1; frame <= 5; ++frame) {
        host.advance(0.08);
        frame_timing_step();
        EXPECT_EQ(FRAME_COUNT, frame);
        EXPECT_FLOAT_EQ(SIM_DT, 0.1f);
    }
    host.advance(0.08);
    frame_timing_step(); // the sixth frame measures the five before it
    EXPECT_NEAR(SIM_DT, 6 * 0.08 / 5, 2e-4);
    EXPECT_EQ(FRAME_COUNT, 1);
    EXPECT_FLOAT_EQ(FRAME_T0, FRAME_CLOCK);
}

class FrameAtMidnight : public Frame {
protected:
    FrameAtMidnight() : Frame(86399.75) {}
};

TEST_F(FrameAtMidnight, MeasurementAcrossMidnightAddsADay)
{
    SIM_DT = 0.1f;
    MEASURE_INTERVAL = 1.0f;
    measure(5, 0.5);
    EXPECT_LT(FRAME_CLOCK, 1.0f); // the clock wrapped
    EXPECT_NEAR(SIM_DT, 0.1f, 2e-3);
    EXPECT_FLOAT_EQ(MEASURE_INTERVAL, 2.0f);
}

TEST_F(Frame, SixFramesASecondEntersTheLowRateModeAndSixPointZeroOneLeavesIt)
{
    SIM_DT = 0.1f;
    MEASURE_INTERVAL = 1.0f;
    measure(6, 1.0); // exactly 1/6 s a frame
    EXPECT_EQ(LOW_RATE_PITCH, 1);
    EXPECT_FLOAT_EQ(LOW_RATE_WEIGHT, std::fmin(1.0f, 3.5f * SIM_DT));
    EXPECT_FLOAT_EQ(LOW_RATE_KEEP, 1.0f - LOW_RATE_WEIGHT);

    BODY_RATES(2) = 0.01f; // rad/s
    measure(601, 100.0); // 6.01 frames a second
    EXPECT_EQ(LOW_RATE_PITCH, 0);
    EXPECT_NEAR(ELEVON_CMD, 0.01f * RAD_TO_DEG * -1.66f, 1e-5);
    EXPECT_FLOAT_EQ(ELEVON_POS, ELEVON_CMD);
}

TEST_F(Frame, LowRateModeIsNotChangedDuringDerotation)
{
    DEROTATION_FLAG = 1;
    SIM_DT = 0.1f;
    measure(6, 1.0);
    EXPECT_EQ(LOW_RATE_PITCH, 0);
    DEROTATION_FLAG = 0;
}

TEST_F(Frame, LowRatePitchLawFollowsTheCommandAndBlendsBackInDerotation)
{
    LOW_RATE_WEIGHT = 0.35f;
    LOW_RATE_KEEP = 0.65f;
    FRAME_RATE = 10.0f;
    PITCH_RATE_CMD = 0.5f; // deg/s
    BODY_RATES(2) = 0.0f;
    QDOT_PREV = 0.01f;
    QDOT = -0.02f;
    LOW_RATE_PITCH = 1;
    low_rate_pitch_mode();
    const float law = 0.5f * DEG_TO_RAD * 0.35f * 10.0f + 0.65f * 0.01f;
    EXPECT_NEAR(QDOT, law, 1e-6);
    EXPECT_FLOAT_EQ(QDOT_EOM, -0.02f);

    PITCH_RATE_CMD = 20.0f; // far beyond the limit
    low_rate_pitch_mode();
    EXPECT_FLOAT_EQ(QDOT, 0.08727f);

    DEROTATION_FLAG = 1;
    PITCH_RATE_CMD = 0.5f;
    KEAS = 170.0f; // w = 0.25
    QDOT = -0.02f;
    low_rate_pitch_mode();
    EXPECT_NEAR(QDOT, 0.75f * law + 0.25f * -0.02f, 1e-6);
    EXPECT_EQ(LOW_RATE_PITCH, 1);

    KEAS = 100.0f; // w = 1: the equations of motion take over again
    QDOT = -0.02f;
    low_rate_pitch_mode();
    EXPECT_FLOAT_EQ(QDOT, -0.02f);
    EXPECT_EQ(LOW_RATE_PITCH, 0);
}

TEST_F(Frame, ColourFourteenBlendsFromGreyAtFiveHundredToAmberAtOneFifty)
{
    struct Case {
        float altitude;
        int r, g, b;
    } cases[] = {
        {500.0f, 34, 34, 34},
        {325.0f, 43, 38, 17}, // 9.5, 4.5 and -17 truncated toward zero
        {150.0f, 53, 43, 0},
    };
    prepare_colour_blend();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        GEAR_ALTITUDE = c.altitude;
        blend_colour_14();
        const vga::Card& card = vga::card();
        const uint8_t* dac = card.dac[card.attr[14]];
        EXPECT_EQ(dac[0], c.r);
        EXPECT_EQ(dac[1], c.g);
        EXPECT_EQ(dac[2], c.b);
        EXPECT_EQ(BLEND_LAST_COLOUR, c.r + 256 * c.g + 65536 * c.b);
    }
}

TEST_F(Frame, HeyTowerExcludesBrace)
{
    frame_at(80.0f, -130.0f);
    EXPECT_EQ(VOICE_QUEUE, "HEYTOWER:");
    frame_at(80.0f, -30.0f);
    frame_at(50.0f, -130.0f);
    EXPECT_EQ(VOICE_QUEUE, "HEYTOWER:");
}

TEST_F(Frame, BraceExcludesHeyTower)
{
    frame_at(400.0f, -30.0f); // brace only below 100 ft
    frame_at(600.0f, -130.0f); // nothing at or above 500 ft
    EXPECT_EQ(VOICE_QUEUE, "");
    frame_at(80.0f, -30.0f);
    EXPECT_EQ(VOICE_QUEUE, "BRACE:");
    frame_at(80.0f, -130.0f);
    frame_at(60.0f, -30.0f);
    EXPECT_EQ(VOICE_QUEUE, "BRACE:");
}

TEST_F(Frame, GoAroundIsCalledOncePastTheThresholdBetween200And5000Feet)
{
    frame_at(6000.0f, 0.0f, 500.0f);
    frame_at(1000.0f, 0.0f, 10.0f);
    frame_at(150.0f, 0.0f, 500.0f);
    EXPECT_EQ(VOICE_QUEUE, "");
    frame_at(1000.0f, 0.0f, 10.5f);
    EXPECT_EQ(VOICE_QUEUE, "GOAROUND:");
    frame_at(900.0f, 0.0f, 600.0f);
    EXPECT_EQ(VOICE_QUEUE, "GOAROUND:");
    EXPECT_EQ(GOAROUND_CALLED, 1);
}

TEST_F(Frame, BlendRunsEveryHalfSecondBetween150And500Feet)
{
    prepare_colour_blend();
    SIM_DT = 0.1f;
    frame_at(400.0f, 0.0f); // the first frame below 500 ft blends at once
    EXPECT_EQ(BLEND_LAST_COLOUR, 34 + 5 + 256 * (34 + 2) + 65536 * (34 - 9));
    EXPECT_FLOAT_EQ(BLEND_TIMER, 0.0f);
    for (int i = 0; i < 5; ++i)
        frame_at(300.0f, 0.0f);
    EXPECT_FLOAT_EQ(BLEND_TIMER, 0.5f); // not yet beyond 0.5 s
    frame_at(300.0f, 0.0f);
    EXPECT_EQ(BLEND_LAST_COLOUR, 34 + 10 + 256 * (34 + 5) + 65536 * (34 - 19));
    frame_at(140.0f, 0.0f); // below 150 ft the colour stays
    EXPECT_FLOAT_EQ(BLEND_TIMER, 0.0f);
}

TEST_F(Frame, WithoutSoundTheVoiceQueueIsEmptiedEveryFrame)
{
    SOUND_ON = 0;
    VOICE_QUEUE = "GEARARMD:";
    voice_callouts();
    EXPECT_EQ(VOICE_QUEUE, "");
    frame_at(80.0f, -130.0f); // queued, then dropped at the frame's end
    voice_callouts();
    EXPECT_EQ(HEYTOWER_CALLED, 1);
    EXPECT_EQ(VOICE_QUEUE, "");
}

TEST_F(Frame, VoiceHoldEndsWhenTheQueueFirstEmpties)
{
    VOICE_HOLD = 1;
    VOICE_QUEUE = "COMM5BY:";
    voice_callouts();
    EXPECT_EQ(VOICE_HOLD, 1);
    VOICE_QUEUE = "";
    voice_callouts();
    EXPECT_EQ(VOICE_HOLD, 0);
}

// Whole frames from the run reset of a known reset point.
class FrameInFlight : public sim_test::SimRunDir {
protected:
    void SetUp() override
    {
        SimRunDir::SetUp();
        platform::set_host(&host);
        start_up();
    }
    void TearDown() override
    {
        EXTERIOR_VIEW = 0;
        CRASHED = 0;
        platform::set_host(nullptr);
        SimRunDir::TearDown();
    }
    platform::HeadlessHost host;
};

TEST_F(FrameInFlight, EveryFrameFlipsThePageOnce)
{
    run_frame();
    const long before = host.present_count();
    run_frame();
    run_frame();
    EXPECT_EQ(host.present_count() - before, 2);
}

TEST_F(FrameInFlight, ACrashSkipsTheSceneAndItsPageFlip)
{
    run_frame();
    CRASHED = 1;
    const long before = host.present_count();
    run_frame();
    EXPECT_EQ(host.present_count(), before);
}

struct AfterOneFrame {
    Mat3S att;
    Vec3D r;
    Vec3D eye;
    float eye_altitude, altitude, pitch;
};

class OutsideView : public sim_test::SimRunDir {
protected:
    AfterOneFrame fly_one_frame(bool outside)
    {
        platform::HeadlessHost host;
        platform::set_host(&host);
        sim_test::Handoff h;
        h.outside = outside ? 1 : 0;
        sim_test::write_handoff(data(), h);
        start_up();
        run_frame();
        AfterOneFrame a{ATT_MATRIX, R_ECI, EYE_POSITION, EYE_ALTITUDE, ALTITUDE, PITCH_ANGLE};
        platform::set_host(nullptr);
        EXTERIOR_VIEW = 0;
        return a;
    }
};

TEST_F(OutsideView, TheChaseViewTurnsTheAttitudeOnlyForTheScene)
{
    const AfterOneFrame cockpit = fly_one_frame(false);
    const AfterOneFrame outside = fly_one_frame(true);
    EXPECT_EQ(outside.att, cockpit.att);
    EXPECT_EQ(outside.r, cockpit.r);
    // The eye level with the orbiter, 358.333 ft to the side of its track.
    double d2 = 0.0;
    for (int i = 1; i <= 3; ++i)
        d2 += (outside.eye(i) - outside.r(i)) * (outside.eye(i) - outside.r(i));
    EXPECT_NEAR(std::sqrt(d2), 358.333, 1e-2);
    EXPECT_FLOAT_EQ(outside.eye_altitude, outside.altitude);
    // The cockpit eye: position of the centre of gravity, height of the
    // pilot's seat ahead of and above it at the pitch angle.
    EXPECT_EQ(cockpit.eye, cockpit.r);
    const float p = cockpit.pitch;
    EXPECT_NEAR(cockpit.eye_altitude,
                cockpit.altitude + EYE_X_OFFSET * p + (1.0f - p * p / 2.0f) * EYE_Z_OFFSET, 1e-2);
    EXPECT_LT(p, 0.0f);
}

// The head-up display is powered in both flights below; it is drawn in the
// cockpit view only, never over the orbiter.
class HeadUpDisplayByView : public sim_test::SimRunDir {
protected:
    // The first frame of slot 1 (its step fixed by the run reset, whatever
    // the frame rate), in the view given; the view page it shows.
    std::vector<int> first_frame(bool outside)
    {
        platform::HeadlessHost host;
        platform::set_host(&host);
        sim_test::Handoff h;
        h.outside = outside ? 1 : 0;
        h.hud = 1;
        sim_test::write_handoff(data(), h);
        start_up();
        run_frame();
        EXPECT_EQ(HUD_LIST_READY, 1);
        std::vector<int> colours;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 640; ++x)
                colours.push_back(card_test::pixel(DRAW_BASE / 80 + y, x));
        auto rgb = card_test::scan();
        rgb.resize(size_t(640) * 240);
        picture = rgb;
        platform::set_host(nullptr);
        EXTERIOR_VIEW = 0;
        return colours;
    }
    static long hud_pixels(const std::vector<int>& colours)
    {
        long n = 0;
        for (int c : colours)
            n += c == 10 ? 1 : 0; // the head-up display's colour
        return n;
    }
    std::vector<uint32_t> picture;
};

TEST_F(HeadUpDisplayByView, TheOutsideViewShowsTheOrbiterWithoutIt)
{
    EXPECT_GT(hud_pixels(first_frame(false)), 500);
    EXPECT_EQ(hud_pixels(first_frame(true)), 0);

    const std::string out = std::string(VEXO_BINARY_DIR) + "/test-output/frame";
    std::filesystem::create_directories(out);
    std::string error, report;
    EXPECT_TRUE(platform::write_png(out + "/outside_view_hud_powered.png", picture.data(), 640, 240, &error))
        << error;
    EXPECT_TRUE(platform::matches_reference(std::string(VEXO_SOURCE_DIR) +
                                                "/tests/sim/golden/outside_view_hud_powered.png",
                                            picture.data(), 640, 240, 4, 40, out + "/outside_view_hud_powered",
                                            report))
        << report;
}

} // namespace
