// The pace of the replay on a host whose clock is the real one (as the
// window host's is): the replay clock runs at the chosen speed against real
// time, whatever the frames cost.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "playback_fixture.h"

namespace {

using playback_test::glide;
using playback_test::PlaybackRunDir;

// The headless host with the real clock: the time of day from the system's
// steady clock, sleeps that take real time. Frames are still kept, not shown.
class RealClockHost : public platform::HeadlessHost {
public:
    platform::LocalTime now() override
    {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        platform::LocalTime l;
        l.seconds = 12 * 3600.0 + t;
        return l;
    }
    void sleep(double seconds) override
    {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    // s of real time since the host was made.
    double real() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class RealClock : public PlaybackRunDir, public ::testing::WithParamInterface<float> {};

// s of real time the replay runs, and from when its pace is measured.
constexpr double RUN_SECONDS = 2.5;
constexpr double SETTLED = 1.0;

TEST_P(RealClock, ReplayClockRunsAtTheChosenSpeed)
{
    const float speed = GetParam();
    record(glide(300, 20000.0));
    settings(999999, speed, 0);
    RealClockHost host;
    double t0 = -1.0, c0 = 0.0, t1 = 0.0, c1 = 0.0;
    set_replay_listener([&]() {
        const double t = host.real();
        if (t0 < 0.0 && t >= SETTLED) {
            t0 = t;
            c0 = REPLAY_CLOCK;
        }
        t1 = t;
        c1 = REPLAY_CLOCK;
        if (t >= RUN_SECONDS) QUIT_KEY();
    });
    EXPECT_EQ(run(host), 0) << screen_text();
    ASSERT_GT(t0, 0.0);
    ASSERT_GT(t1 - t0, 1.0);
    EXPECT_NEAR((c1 - c0) / (t1 - t0), speed, 0.05 * speed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RealClock, ::testing::Values(0.5f, 1.0f, 2.0f, 5.0f, 10.0f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return "Speed" + std::to_string(int(i.param * 10)) + "Tenths";
                         });

} // namespace
