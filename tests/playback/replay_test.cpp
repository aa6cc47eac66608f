// The replay state on its own: the start search, the pair of samples along
// the replay clock, the interpolation, the end of the recording, and the
// pacing of the replay clock against the time of day.
#include <gtest/gtest.h>

#include <cmath>

#include "core/scene_records.h"
#include "display/panel.h"
#include "display/scene.h"
#include "platform/host_headless.h"
#include "playback/replay.h"

namespace {

constexpr double R = 20925741.0;

// Column k: straight above axis 1 at altitude alt, time t.
void put(int k, double alt, double t, float roll = 0.0f, float pitch = 0.0f, int flags = 0)
{
    REPLAY_BUFFER(PS_POS, k) = int32_t(std::lround(R + alt));
    REPLAY_BUFFER(PS_POS + 1, k) = 0;
    REPLAY_BUFFER(PS_POS + 2, k) = 0;
    // Nose along axis 2, right wing along axis 3.
    REPLAY_BUFFER(PS_XAXIS, k) = 0;
    REPLAY_BUFFER(PS_XAXIS + 1, k) = 10000;
    REPLAY_BUFFER(PS_XAXIS + 2, k) = 0;
    REPLAY_BUFFER(PS_YAXIS, k) = 0;
    REPLAY_BUFFER(PS_YAXIS + 1, k) = 0;
    REPLAY_BUFFER(PS_YAXIS + 2, k) = 10000;
    REPLAY_BUFFER(PS_PITCH, k) = int32_t(std::lround(pitch * 1000.0f));
    REPLAY_BUFFER(PS_ROLL, k) = int32_t(std::lround(roll * 1000.0f));
    REPLAY_BUFFER(PS_TIME, k) = int32_t(std::lround(t * 1000.0));
    REPLAY_BUFFER(PS_FLAGS, k) = flags;
}

// A file of n samples, 100 ft lower each second from 10000 ft at t0; the
// rest empty, their times stale (earlier), as the simulator leaves them.
void file(int n, double t0 = 0.0, double alt0 = 10000.0)
{
    for (int k = 1; k <= PLBK_SAMPLES; ++k) {
        if (k <= n) {
            put(k, alt0 - 100.0 * (k - 1), t0 + (k - 1));
        } else {
            put(k, 0.0, t0 - 120.0 + (k - 1));
            for (int i = 0; i < 3; ++i) REPLAY_BUFFER(PS_POS + i, k) = 0;
        }
    }
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host_);
        replay_program_start();
        SCENE_OPTIONS = SceneOptions{};
        PLBK_SPEED = 1.0f;
        REPLAY_STEP = 0.1f;
        REPLAY_INTERVAL = 0.5f;
        PACE_MEASURED = 1; // past the first measurement, unless a test says
    }
    void TearDown() override { platform::set_host(nullptr); }
    platform::HeadlessHost host_;
};

TEST_F(Replay, AltitudeOfAColumnAndOfAnEmptyOne)
{
    file(5);
    EXPECT_EQ(GETALT(1), 10000);
    EXPECT_EQ(GETALT(3), 9800);
    EXPECT_EQ(GETALT(6), -20925741);
    EXPECT_TRUE(sample_empty(6));
    EXPECT_FALSE(sample_empty(5));
}

TEST_F(Replay, StartHalfwayBetweenTwoSamplesIsTheUpperOneAtItsTime)
{
    struct Case {
        int32_t start;
        int row;
    };
    // The upper sample counts as "at or above", the lower must lie below.
    for (const Case c : {Case{9950, 1}, Case{9450, 6}, Case{9400, 7}, Case{9401, 6}}) {
        SetUp();
        file(30);
        PLBK_START_ALT = c.start;
        NEXT_STATE();
        EXPECT_EQ(START_FOUND, 1) << c.start;
        EXPECT_EQ(ROW_POINTER, c.row) << c.start;
        EXPECT_FLOAT_EQ(REPLAY_CLOCK, float(c.row - 1)) << c.start;
        EXPECT_NEAR(EYE_ALTITUDE, 10000.0 - 100.0 * (c.row - 1), 0.01) << c.start;
    }
}

TEST_F(Replay, StartBetweenTwoFilesIsTheLastSampleOfTheFirst)
{
    // The file before ended at 8000 ft (column 0); this one starts at 7900.
    file(30, 120.0, 7900.0);
    put(0, 8000.0, 119.0);
    PLBK_START_ALT = 7950;
    NEXT_STATE();
    EXPECT_EQ(START_FOUND, 1);
    EXPECT_EQ(ROW_POINTER, 0);
    EXPECT_FLOAT_EQ(REPLAY_CLOCK, 119.0f);
    EXPECT_NEAR(EYE_ALTITUDE, 8000.0, 0.01);
}

TEST_F(Replay, StartBelowEveryPairOfAFileLeavesTheSearchForTheNextFile)
{
    file(PLBK_SAMPLES); // 10000 down to -1900 ft: a start at its last sample
    PLBK_START_ALT = GETALT(PLBK_SAMPLES);
    NEXT_STATE();
    EXPECT_EQ(START_FOUND, 0);
    EXPECT_EQ(FILE_ENDED, 1);
    EXPECT_EQ(QUIT_REQUEST, 0);
}

TEST_F(Replay, StartAtOrBelowTheLastRecordedSampleIsRefused)
{
    for (int32_t start : {9000, 8000, -5000}) {
        SetUp();
        file(11); // last sample 9000 ft, then empty
        PLBK_START_ALT = start;
        NEXT_STATE();
        EXPECT_EQ(START_BELOW_END, 1) << start;
        EXPECT_EQ(QUIT_REQUEST, 1) << start;
    }
}

TEST_F(Replay, InterpolatesPositionInTimeBetweenThePair)
{
    file(30);
    PLBK_START_ALT = 10000;
    NEXT_STATE();
    for (float t : {0.25f, 1.5f, 2.75f}) {
        REPLAY_CLOCK = t;
        NEXT_STATE();
        EXPECT_NEAR(EYE_ALTITUDE, 10000.0 - 100.0 * t, 0.01) << t;
        EXPECT_EQ(ROW_POINTER, int(t) + 1) << t;
    }
}

TEST_F(Replay, VelocityComesFromTheNextSampleOrTheOneBefore)
{
    file(3);
    ReplaySample s;
    SETVECTOR(s, 1);
    EXPECT_FLOAT_EQ(s.V(1), -100.0f); // to sample 2, 1 s later
    SETVECTOR(s, 3);                  // the last: from sample 2
    EXPECT_FLOAT_EQ(s.V(1), -100.0f);
    // A lone sample, or one whose neighbour has its time: no velocity.
    file(1);
    SETVECTOR(s, 1);
    EXPECT_FLOAT_EQ(s.V(1), 0.0f);
    file(2);
    REPLAY_BUFFER(PS_TIME, 2) = REPLAY_BUFFER(PS_TIME, 1);
    SETVECTOR(s, 1);
    EXPECT_FLOAT_EQ(s.V(1), 0.0f);
    // Column 0 with an empty column 1 after it has no column -1 to use.
    file(0);
    put(0, 5000.0, 10.0);
    SETVECTOR(s, 0);
    EXPECT_FLOAT_EQ(s.V(1), 0.0f);
}

TEST_F(Replay, RollThroughPlusMinusPiNotThroughZero)
{
    file(3);
    put(1, 10000.0, 0.0, 3.1f);
    put(2, 9900.0, 1.0, -3.1f);
    PLBK_START_ALT = 10000;
    NEXT_STATE();
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 0.99f}) {
        REPLAY_CLOCK = t;
        NEXT_STATE();
        const float roll = VIEW_STATE.ROLL_ANGLE;
        EXPECT_GT(std::fabs(roll), 3.09f) << t;
        EXPECT_LE(roll, 3.1416f) << t;
        EXPECT_GT(roll, -3.1416f) << t;
    }
    REPLAY_CLOCK = 0.5f;
    NEXT_STATE();
    EXPECT_NEAR(std::fabs(VIEW_STATE.ROLL_ANGLE), 3.14159f, 0.001f);
}

TEST_F(Replay, GearAndChuteChangeAtTheSampleNotBetween)
{
    file(5);
    REPLAY_BUFFER(PS_FLAGS, 2) = 4 | 2;
    PLBK_START_ALT = 10000;
    NEXT_STATE();
    REPLAY_CLOCK = 0.9f;
    NEXT_STATE();
    EXPECT_EQ(VIEW_STATE.GEAR_LOWERED, 0);
    EXPECT_EQ(SCENE_OPTIONS.CHUTE_STATE, 0);
    REPLAY_CLOCK = 1.0f;
    NEXT_STATE();
    EXPECT_EQ(VIEW_STATE.GEAR_LOWERED, 1);
    EXPECT_EQ(SCENE_OPTIONS.CHUTE_STATE, 2);
}

TEST_F(Replay, TheFirstEmptySampleEndsTheRecordingThoughItsTimeIsStale)
{
    file(10);
    PLBK_START_ALT = 10000;
    NEXT_STATE();
    REPLAY_CLOCK = 8.5f;
    NEXT_STATE();
    EXPECT_EQ(QUIT_REQUEST, 0);
    EXPECT_EQ(ROW_POINTER, 9);
    REPLAY_CLOCK = 9.0f; // sample 10, the last; sample 11 is empty
    NEXT_STATE();
    EXPECT_EQ(QUIT_REQUEST, 1);
    EXPECT_EQ(FILE_ENDED, 0);
}

TEST_F(Replay, AFullFileEndsAtItsLastSample)
{
    file(PLBK_SAMPLES);
    PLBK_START_ALT = 10000;
    NEXT_STATE();
    REPLAY_CLOCK = 118.9f;
    NEXT_STATE();
    EXPECT_EQ(FILE_ENDED, 0);
    REPLAY_CLOCK = 119.1f;
    NEXT_STATE();
    EXPECT_EQ(FILE_ENDED, 1);
    EXPECT_EQ(QUIT_REQUEST, 0);
}

TEST_F(Replay, CockpitAndOutsideView)
{
    file(5);
    PLBK_START_ALT = 10000;
    SCENE_OPTIONS.EXTERIOR_VIEW = 0;
    NEXT_STATE();
    const Mat3S& att = VIEW_STATE.ATT_MATRIX;
    // Nose along axis 2, right wing along axis 3: body z along -axis 1 ... x cross y.
    EXPECT_FLOAT_EQ(att(1, 3), 1.0f);
    EXPECT_NEAR(EYE_POSITION(1), R + 10000.0, 0.01);

    SetUp();
    file(5);
    PLBK_START_ALT = 10000;
    SCENE_OPTIONS.EXTERIOR_VIEW = 1;
    NEXT_STATE();
    // The eye stands 358.333 ft to the left of the ground track, level with
    // the orbiter; the altitude is the orbiter's.
    double d2 = 0.0;
    d2 += std::pow(EYE_POSITION(1) - (R + 10000.0), 2) + std::pow(EYE_POSITION(2), 2) + std::pow(EYE_POSITION(3), 2);
    EXPECT_NEAR(std::sqrt(d2), OUTSIDE_EYE_DISTANCE, 0.01);
    EXPECT_NEAR(EYE_ALTITUDE, 10000.0, 0.01);
}

TEST_F(Replay, PanelValuesOfTheReplay)
{
    file(5);
    put(1, 10000.0, 0.0, 0.1f, -0.2f);
    put(2, 9900.0, 1.0, 0.3f, -0.1f, 4);
    PLBK_START_ALT = 10000;
    NEXT_STATE();
    REPLAY_CLOCK = 0.5f;
    NEXT_STATE();
    PANEL_FILL();
    EXPECT_FLOAT_EQ(PANEL_VALUES(1), 65.0f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(2), 65.0f);
    EXPECT_NEAR(PANEL_VALUES(5), 9950.0f - 15.0f, 0.01f);
    EXPECT_NEAR(PANEL_VALUES(6), 100.0f, 0.5f); // sinking 100 ft/s
    EXPECT_NEAR(PANEL_VALUES(10), -0.15f, 1e-5f);
    EXPECT_NEAR(PANEL_VALUES(11), 0.2f, 1e-5f);
    EXPECT_NEAR(PANEL_VALUES(14), -0.2f, 1e-5f);
    EXPECT_NEAR(PANEL_VALUES(15), -0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(20), 0.0f); // the gear of the earlier sample
}

// ---- Pacing --------------------------------------------------------------------

TEST_F(Replay, PacingAtSpeedTwoConvergesOnTheFrameTimeAndTheIntervalGrows)
{
    PLBK_SPEED = 2.0f;
    REPLAY_STEP = 0.2f;
    REPLAY_INTERVAL = 1.0f;
    PACE_COUNT = 0;
    double now = 1000.0;
    PACE_LAST = now;
    // Steady frames of 0.05 s, each span measured over PACE_FRAMES frames.
    const float steps[] = {0.1667f, 0.1445f, 0.1297f, 0.1198f, 0.1132f, 0.1088f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    const int frames[] = {6, 7, 8, 8, 9, 9, 30, 50, 70, 90, 100};
    for (int i = 0; i < 11; ++i) {
        // The frames since the last measurement: as many as it asked for.
        const int span = i == 0 ? 1 : PACE_FRAMES;
        now += 0.05 * span;
        PACE_COUNT = span;
        PACE_FRAME(now);
        PACE_LAST = now;
        EXPECT_NEAR(REPLAY_STEP, steps[i], 0.0002f) << i;
        EXPECT_EQ(PACE_FRAMES, frames[i]) << i;
    }
    EXPECT_FLOAT_EQ(REPLAY_INTERVAL, 10.0f);
}

TEST_F(Replay, TheFirstMeasurementOfAReplayIsTakenWhole)
{
    // Frames of 0.012 s at speed 2, far from the 0.2 s guessed at the start.
    PACE_MEASURED = 0;
    PLBK_SPEED = 2.0f;
    REPLAY_STEP = 0.2f;
    REPLAY_INTERVAL = 1.0f;
    PACE_LAST = 50.0;
    PACE_COUNT = 5;
    PACE_FRAME(50.0 + 5 * 0.012);
    EXPECT_NEAR(REPLAY_STEP, 0.024f, 1e-5f);
    EXPECT_FLOAT_EQ(REPLAY_INTERVAL, 1.0f);
    EXPECT_EQ(PACE_FRAMES, 42);
    EXPECT_EQ(PACE_MEASURED, 1);
    // A later change is smoothed again: frames of 0.018 s.
    PACE_LAST = 50.06;
    PACE_COUNT = PACE_FRAMES;
    PACE_FRAME(50.06 + PACE_FRAMES * 0.018);
    EXPECT_NEAR(REPLAY_STEP, 0.024f + 0.333f * 0.012f, 1e-5f);
}

TEST_F(Replay, OneFarOffMeasurementIsThrownAwayTwoInARowAreTaken)
{
    REPLAY_STEP = 0.1f;
    PACE_LAST = 100.0;
    PACE_COUNT = 1;
    PACE_FRAME(100.5); // one frame of 0.5 s: far beyond 1.7 steps
    EXPECT_FLOAT_EQ(REPLAY_STEP, 0.1f);
    EXPECT_FLOAT_EQ(REPLAY_INTERVAL, 0.5f);
    PACE_LAST = 100.5;
    PACE_COUNT = 1;
    PACE_FRAME(101.0); // again: the frames are that slow
    EXPECT_NEAR(REPLAY_STEP, 0.1f + 0.333f * 0.4f, 1e-5f);
    PACE_LAST = 101.0;
    PACE_COUNT = 1;
    PACE_FRAME(101.1); // back to normal
    EXPECT_NEAR(REPLAY_STEP, 0.2332f + 0.333f * (0.1f - 0.2332f), 1e-4f);
}

TEST_F(Replay, FramesBetweenMeasurementsStayAtLeastOneAndWithinBounds)
{
    // Very fast frames (far finer than any clock tick) and very slow ones.
    for (double elapsed : {1e-9, 0.0, 30.0}) {
        SetUp();
        for (int i = 0; i < 50; ++i) {
            PACE_LAST = 500.0;
            PACE_COUNT = 1000;
            PACE_FRAME(500.0 + elapsed);
            EXPECT_GE(PACE_FRAMES, 1) << elapsed;
            EXPECT_LE(PACE_FRAMES, 1000000) << elapsed;
            EXPECT_GT(REPLAY_STEP, 0.0f) << elapsed;
        }
    }
}

TEST_F(Replay, TheDelayRunsWhileFramesAreFasterThanTwentyFiveASecond)
{
    PACE_DELAY = 10000;
    PACE_LAST = 10.0;
    PACE_COUNT = 5;
    PACE_FRAME(10.0 + 5 * 0.02); // 0.02 s frames: 20000 us more
    EXPECT_EQ(PACE_DELAY, 30000);
    PACE_LAST = 10.1;
    PACE_COUNT = 5;
    PACE_FRAME(10.1 + 5 * 0.07); // 0.07 s frames: 30000 us less, 0 left
    EXPECT_EQ(PACE_DELAY, 0);
    PACE_DELAY = 5000;
    PACE_LAST = 20.0;
    PACE_COUNT = 1;
    PACE_FRAME(20.041); // 1000 us less: 4000 and below is no wait
    EXPECT_EQ(PACE_DELAY, 0);
}

TEST_F(Replay, MidnightBetweenTwoMeasurements)
{
    REPLAY_STEP = 0.1f;
    PACE_LAST = 86399.95;
    PACE_COUNT = 1;
    PACE_FRAME(0.05);
    EXPECT_NEAR(REPLAY_STEP, 0.1f, 1e-5f);
}

} // namespace
