// A flight of the simulator, recorded by fly, replayed by the playback
// program on the headless host: the replayed position and attitude against
// the simulator's own state at a table of times and at every speed, the pace
// of the replay clock on the host's virtual clock, and a replayed frame
// against the simulator's frame of the same moment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/handoff.h"
#include "core/scene_records.h"
#include "platform/png.h"
#include "playback_fixture.h"

namespace {

using playback_test::PlaybackRunDir;
using playback_test::write_text;
namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

// The simulator's state at the end of a frame, as fly --trace writes it.
struct TraceLine {
    double t, r[3], x[3], y[3], pitch, roll;
};

// s of simulated time the recorded flight lasts: two recording files.
constexpr double FLIGHT_SECONDS = 150.0;
// s: the moment of the frame compared with the simulator's.
constexpr double SNAP_SECONDS = 40.0;

struct RecordedFlight {
    fs::path dir;
    std::vector<TraceLine> trace;
    bool ok = false;
    std::string why;
};

// The flight is flown once for every test process of the build: the first
// one to finish moves its directory into place; the others use it.
const RecordedFlight& recorded_flight()
{
    static RecordedFlight f = [] {
        RecordedFlight r;
        r.dir = BUILD / "test-output" / "recorded-flight";
        const fs::path fly = BUILD / "tools" / "fly";
        const fs::path done = r.dir / "done";
        std::error_code ec;
        // Missing, or older than the fly or the installed data it was made with.
        auto is_stale = [&] {
            return !fs::exists(done) || fs::last_write_time(done, ec) < fs::last_write_time(fly, ec) ||
                   fs::last_write_time(done, ec) < fs::last_write_time(BUILD / "run" / "VEXODATA" / ".stamp", ec);
        };
        if (is_stale()) {
            const fs::path work = BUILD / "test-output" / ("recorded-flight-" + std::to_string(::getpid()));
            fs::remove_all(work);
            fs::create_directories(work / "snaps");
            // Calm air, no head-up display and no sound, so that the
            // simulator's frame shows what the replay draws.
            const std::string command =
                fly.string() + " --run-dir " + (BUILD / "run").string() + " --slot 1 --set 5=0,9=0 --until " +
                std::to_string(FLIGHT_SECONDS) + " --record " + (work / "rec").string() + " --trace " +
                (work / "trace.txt").string() + " --snap-at " + std::to_string(int(SNAP_SECONDS)) + " --out " +
                (work / "snaps").string() + " > " + (work / "fly.txt").string();
            if (std::system(command.c_str()) != 0) {
                r.why = "fly failed: " + command;
                return r;
            }
            write_text(work / "done", "");
            // A flight another process has put in place may be in use: it is
            // never removed. Only a stale one is moved aside (atomically)
            // before ours takes its place; failing that, ours is used where
            // it lies.
            fs::rename(work, r.dir, ec);
            if (ec && is_stale()) {
                const fs::path aside = BUILD / "test-output" / ("recorded-flight-old-" + std::to_string(::getpid()));
                fs::rename(r.dir, aside, ec);
                if (!ec) fs::rename(work, r.dir, ec);
                fs::remove_all(aside);
            }
            if (ec) r.dir = work;
        }
        std::ifstream in(r.dir / "trace.txt");
        TraceLine l{};
        while (in >> l.t >> l.r[0] >> l.r[1] >> l.r[2] >> l.x[0] >> l.x[1] >> l.x[2] >> l.y[0] >> l.y[1] >> l.y[2] >>
               l.pitch >> l.roll)
            r.trace.push_back(l);
        r.ok = r.trace.size() > 1000 && fs::exists(r.dir / "rec" / "PLBK2.DAT");
        if (!r.ok) r.why = "fly left no trace or recording in " + r.dir.string();
        return r;
    }();
    return f;
}

// The simulator's state at time t, between the two frames around it.
TraceLine state_at(const std::vector<TraceLine>& trace, double t)
{
    size_t i = 1;
    while (i + 1 < trace.size() && trace[i].t < t) ++i;
    const TraceLine& a = trace[i - 1];
    const TraceLine& b = trace[i];
    const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0;
    TraceLine s{};
    s.t = t;
    for (int k = 0; k < 3; ++k) {
        s.r[k] = a.r[k] + (b.r[k] - a.r[k]) * f;
        s.x[k] = a.x[k] + (b.x[k] - a.x[k]) * f;
        s.y[k] = a.y[k] + (b.y[k] - a.y[k]) * f;
    }
    s.pitch = a.pitch + (b.pitch - a.pitch) * f;
    s.roll = a.roll + (b.roll - a.roll) * f;
    return s;
}

// What the replay drew at one frame.
struct Replayed {
    double clock, host, eye[3], x[3], y[3], pitch, roll;
};

class ReplayFlight : public PlaybackRunDir {
protected:
    void SetUp() override
    {
        PlaybackRunDir::SetUp();
        const RecordedFlight& f = recorded_flight();
        ASSERT_TRUE(f.ok) << f.why;
        for (const fs::directory_entry& e : fs::directory_iterator(f.dir / "rec"))
            fs::copy_file(e.path(), data() / e.path().filename(), fs::copy_options::overwrite_existing);
    }

    // ft: the altitude of the recorded sample nearest time t (s).
    int32_t altitude_at(double t)
    {
        int32_t best = 999999;
        double best_dt = 1e9;
        for (int n = 1; n <= 2; ++n) {
            PlbkBuffer b;
            std::string why;
            EXPECT_EQ(read_plbk_file(DATA, n, b, why), PlbkRead::Ok) << why;
            for (int k = 1; k <= PLBK_SAMPLES; ++k) {
                if (plbk_sample_empty(b, k)) continue;
                const double dt = std::fabs(b(PS_TIME, k) * 0.001 - t);
                if (dt >= best_dt) continue;
                double r2 = 0;
                for (int i = 0; i < 3; ++i) r2 += double(b(PS_POS + i, k)) * b(PS_POS + i, k);
                best = int32_t(std::lround(std::sqrt(r2) - 20925741.0));
                best_dt = dt;
            }
        }
        return best;
    }

    std::vector<Replayed> replay(float speed, int32_t start, platform::HeadlessHost& host)
    {
        settings(start, speed, 0);
        std::vector<Replayed> frames;
        set_replay_listener([&]() {
            Replayed r{};
            r.clock = REPLAY_CLOCK;
            r.host = host.elapsed();
            for (int i = 1; i <= 3; ++i) {
                r.eye[i - 1] = EYE_POSITION(i);
                r.x[i - 1] = VIEW_STATE.ATT_MATRIX(i, 1);
                r.y[i - 1] = VIEW_STATE.ATT_MATRIX(i, 2);
            }
            r.pitch = VIEW_STATE.PITCH_ANGLE;
            r.roll = VIEW_STATE.ROLL_ANGLE;
            frames.push_back(r);
        });
        EXPECT_EQ(run(host), 0) << screen_text();
        return frames;
    }
};

// ft and unit-vector components: linear interpolation over one second of a
// gently curving path, the samples' whole feet and four decimals.
constexpr double POSITION_TOLERANCE = 6.0;
constexpr double AXIS_TOLERANCE = 0.004;
constexpr double ANGLE_TOLERANCE = 0.005;

// One replay at each speed, from a recorded time that keeps it short: the
// replayed state against the simulator's at a table of times (inside a file,
// in the second file and across the boundary between the two), and the pace
// of the replay clock against the host's.
struct SpeedCase {
    float speed;
    double from; // s of recorded time where the replay starts
};

class ReplayAtSpeed : public ReplayFlight, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ReplayAtSpeed, FollowsTheFlightAndKeepsPace)
{
    const SpeedCase c = GetParam();
    const std::vector<TraceLine>& trace = recorded_flight().trace;
    platform::HeadlessHost host;
    const std::vector<Replayed> frames = replay(c.speed, altitude_at(c.from), host);
    ASSERT_GT(frames.size(), 10u);
    EXPECT_NEAR(frames.front().clock, c.from, 0.6);

    const double times[] = {3.5, 20.25, 61.7, 112.3, 119.6, 120.4, 133.9, 145.2};
    int compared = 0;
    for (double t : times) {
        if (t < frames.front().clock + 0.3) continue;
        const Replayed* best = &frames.front();
        for (const Replayed& r : frames)
            if (std::fabs(r.clock - t) < std::fabs(best->clock - t)) best = &r;
        ASSERT_LT(std::fabs(best->clock - t), 0.2 * c.speed + 0.05) << "t " << t;
        const TraceLine s = state_at(trace, best->clock);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(best->eye[k], s.r[k], POSITION_TOLERANCE) << "t " << best->clock;
            EXPECT_NEAR(best->x[k], s.x[k], AXIS_TOLERANCE) << "t " << best->clock;
            EXPECT_NEAR(best->y[k], s.y[k], AXIS_TOLERANCE) << "t " << best->clock;
        }
        EXPECT_NEAR(best->pitch, s.pitch, ANGLE_TOLERANCE) << "t " << best->clock;
        EXPECT_NEAR(best->roll, s.roll, ANGLE_TOLERANCE) << "t " << best->clock;
        ++compared;
    }
    EXPECT_GE(compared, 3);

    // After the first seconds (the pacing settles), the replay clock runs at
    // speed times the host's clock, to within 2 per cent.
    const Replayed* a = nullptr;
    for (const Replayed& r : frames)
        if (!a && r.host - frames.front().host >= 3.0) a = &r;
    ASSERT_NE(a, nullptr);
    const Replayed& b = frames.back();
    ASSERT_GT(b.host - a->host, 1.0);
    EXPECT_NEAR((b.clock - a->clock) / (b.host - a->host), c.speed, 0.02 * c.speed);
    // The recording is replayed to its last sample.
    EXPECT_GT(frames.back().clock, FLIGHT_SECONDS - 1.0 - c.speed * 0.2);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ReplayAtSpeed,
                         ::testing::Values(SpeedCase{0.5f, 115.0}, SpeedCase{1.0f, 100.0}, SpeedCase{2.0f, 60.0},
                                           SpeedCase{5.0f, 0.0}, SpeedCase{10.0f, 0.0}),
                         [](const ::testing::TestParamInfo<SpeedCase>& i) {
                             return "Speed" + std::to_string(int(i.param.speed * 10)) + "Tenths";
                         });

TEST_F(ReplayFlight, ReplayedFrameMatchesTheSimulatorsFrame)
{
    // Start at the sample nearest the simulator's picture: the replay's first
    // frame shows that sample's state.
    const int32_t alt = altitude_at(SNAP_SECONDS);
    settings(alt, 1.0f, 0);
    ConsoleOptions o = read_console_options(DATA);
    o.HUD_POWER = 0;
    write_console_options(DATA, o);
    platform::HeadlessHost host;
    std::vector<uint32_t> first;
    set_replay_listener([&]() {
        if (first.empty()) first = host.last_frame();
        QUIT_KEY();
    });
    ASSERT_EQ(run(host), 0) << screen_text();
    ASSERT_EQ(first.size(), size_t(640 * 480));

    std::vector<uint32_t> sim;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::read_png((recorded_flight().dir / "snaps" / ("snap_" + std::to_string(int(SNAP_SECONDS)) + ".png")).string(),
                                   sim, w, h));
    ASSERT_EQ(w * h, 640 * 480);
    const fs::path out = BUILD / "test-output";
    fs::create_directories(out);
    platform::write_png((out / "replay_frame.png").string(), first.data(), 640, 480);
    platform::write_png((out / "replay_frame_sim.png").string(), sim.data(), 640, 480);
    // The view: the upper half of the monitor. The eye differs by one frame's
    // travel and a few feet of height (the simulator's cockpit offsets).
    const long differing = platform::count_differing(first.data(), sim.data(), 640, 240, 8);
    EXPECT_LT(differing, 640 * 240 / 50) << "of the view's pixels differ; see " << out;
}

} // namespace
