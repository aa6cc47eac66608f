// fly: one headless flight of the simulator from a reset point.
//
//   fly --run-dir DIR --slot N [--wind T] [--fps N] [--keys "T:KEY,..."]
//       [--until stop|SECONDS] [--snap-at T,T,... --out DIR] [--snap-debrief FILE.png]
//       [--set FIELD=VALUE,...] [--record DIR] [--trace FILE] [--limit SECONDS]
//
// --set changes hand-off fields (1 to 12, in file order) after the slot and
// the wind. --record turns recording on and copies the recording (PLBK*.DAT
// and PlbkArea.dat) into DIR after the run. --trace writes one line a frame:
// SIM_TIME (s), R_ECI (ft), the body x and y axes (ATT_MATRIX rows 1 and 2),
// pitch and roll (rad), blank-separated, at the end of the frame.
//
// The run directory is copied to a temporary working directory (the installed
// one is never changed), whose hand-off file gets the slot and the wind table
// (T 0 or no --wind: calm); every other hand-off field stays as installed.
// The simulator then runs on the headless host with that directory as its
// current directory, presenting --fps frames a second (default 60, the usual
// display refresh; the simulator measures its frame time from the host's
// clock, as it does in a window). Times of --keys, --until and --snap-at are simulated
// seconds (SIM_TIME); KEY is a key name of the headless host (F3, Space, Up,
// Esc, ...). Once the run has ended, every page the simulator shows is
// answered with Enter until the program ends. The outcome is printed as
// key=value lines (touchdown_s is the simulated time of the first ground
// contact); n/a means the run produced no such value (the event did not
// happen, or the module that makes it is not built yet).
//
// fly never waits without end: a program still running RUN_LIMIT virtual
// seconds past the flight's limit is closed as a window is closed, and one
// still running --limit seconds of real time (default 1200) is stopped;
// either gives result=hang and status 1. A runtime error of the simulator
// (a damaged file of the run directory included) gives result=error, the
// message as error=..., and status 1. The working copy is removed in every
// case.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/frames.h"
#include "core/handoff.h"
#include "core/recording_file.h"

#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/program.h"
#include "sim/aero.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "sim/guidance.h"
#include "sim/runway.h"
#include "sim/vexo.h"
#include "sim/voice.h"

namespace fs = std::filesystem;

namespace {

// Simulated seconds a run without --until may last.
constexpr double LONGEST_FLIGHT = 3600.0;
// Virtual seconds the host may run beyond the simulated limit (the simulated
// clock keeps pace with the host's; a clock that does not move ends here).
constexpr double HOST_MARGIN = 10.0;
// Virtual seconds past the flight's limit (and its margin) that the end of a
// run (debriefing, callouts, hand back) may take before the program is closed.
constexpr double RUN_LIMIT = 600.0;
// Real seconds a whole run may take unless --limit says otherwise.
constexpr double WALL_LIMIT = 1200.0;
// Virtual seconds between two Enter presses once the run has ended.
constexpr double ANSWER_EVERY = 2.0;

struct TimedKey {
    double at = 0.0;
    std::string name;
    uint16_t code = 0;
};

struct Options {
    fs::path run_dir;
    int slot = -1;
    int wind = 0;
    int fps = platform::HEADLESS_FRAME_RATE;
    std::vector<TimedKey> keys;
    double until = -1.0; // simulated seconds; < 0: until the run's end
    std::vector<std::string> snap_text;
    std::vector<double> snap_at;
    fs::path out;
    fs::path debrief_png; // the screen while the debriefing page is up
    std::vector<std::pair<int, int>> fields; // hand-off field (1 to 12), value
    fs::path record_dir;
    fs::path trace;
    double wall_limit = WALL_LIMIT;
};

[[noreturn]] void usage(const std::string& why)
{
    std::cerr << "fly: " << why << "\n"
              << "usage: fly --run-dir DIR --slot N [--wind T] [--fps N] [--keys \"T:KEY,...\"]\n"
              << "           [--until stop|SECONDS] [--snap-at T,T,... --out DIR]\n"
              << "           [--snap-debrief FILE.png] [--set FIELD=VALUE,...] [--record DIR]\n"
              << "           [--trace FILE] [--limit SECONDS]\n";
    std::exit(2);
}

double number(const std::string& text, const std::string& what)
{
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size())
            return v;
    } catch (const std::exception&) {
    }
    usage("not a number for " + what + ": \"" + text + "\"");
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--run-dir") {
            o.run_dir = fs::absolute(value());
        } else if (a == "--slot") {
            o.slot = int(number(value(), "--slot"));
        } else if (a == "--wind") {
            o.wind = int(number(value(), "--wind"));
        } else if (a == "--fps") {
            const double fps = number(value(), "--fps");
            if (!(fps >= 1 && fps <= platform::HEADLESS_MAX_FRAME_RATE) || fps != double(int(fps)))
                usage("--fps takes a whole number of frames a second from 1 to " +
                      std::to_string(platform::HEADLESS_MAX_FRAME_RATE));
            o.fps = int(fps);
        } else if (a == "--keys") {
            for (const std::string& item : split(value(), ',')) {
                size_t colon = item.find(':');
                if (colon == std::string::npos)
                    usage("a key needs a time: \"" + item + "\"");
                TimedKey k;
                k.at = number(item.substr(0, colon), "--keys");
                k.name = item.substr(colon + 1);
                k.code = platform::key_code(k.name);
                if (k.code == 0)
                    usage("unknown key \"" + k.name + "\"");
                o.keys.push_back(k);
            }
        } else if (a == "--until") {
            std::string v = value();
            o.until = v == "stop" ? -1.0 : number(v, "--until");
        } else if (a == "--snap-at") {
            for (const std::string& t : split(value(), ',')) {
                o.snap_text.push_back(t);
                o.snap_at.push_back(number(t, "--snap-at"));
            }
        } else if (a == "--out") {
            o.out = fs::absolute(value());
        } else if (a == "--snap-debrief") {
            o.debrief_png = fs::absolute(value());
        } else if (a == "--set") {
            for (const std::string& item : split(value(), ',')) {
                const size_t eq = item.find('=');
                if (eq == std::string::npos)
                    usage("--set takes FIELD=VALUE: \"" + item + "\"");
                const int field = int(number(item.substr(0, eq), "--set"));
                if (field < 1 || field > 12)
                    usage("a hand-off field is 1 to 12: \"" + item + "\"");
                o.fields.emplace_back(field, int(number(item.substr(eq + 1), "--set")));
            }
        } else if (a == "--record") {
            o.record_dir = fs::absolute(value());
        } else if (a == "--trace") {
            o.trace = fs::absolute(value());
        } else if (a == "--limit") {
            o.wall_limit = number(value(), "--limit");
            if (!(o.wall_limit > 0.0))
                usage("--limit takes a number of seconds above 0");
        } else {
            usage("unknown option " + a);
        }
    }
    if (o.run_dir.empty())
        usage("--run-dir is required");
    if (o.slot < 0)
        usage("--slot is required");
    if (!o.snap_at.empty() && o.out.empty())
        usage("--snap-at needs --out");
    std::stable_sort(o.keys.begin(), o.keys.end(),
                     [](const TimedKey& a, const TimedKey& b) { return a.at < b.at; });
    return o;
}

fs::path make_work_dir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("vexo-fly-" + std::to_string(rd()));
        if (fs::create_directory(p))
            return p;
    }
    throw std::runtime_error("cannot make a working directory");
}

// The hand-off file with the flight's slot and wind table, read and written
// as the console does. Run inside the program, so that a damaged file ends
// it with a runtime error as it would end the simulator.
void write_handoff(const Options& o)
{
    const std::string data = ".\\VEXODATA\\";
    ConsoleOptions options = read_console_options(data);
    options.RESET_SLOT = int16_t(o.slot);
    options.WIND_ON = o.wind > 0 ? 1 : 0;
    options.WIND_TABLE_NO = int16_t(std::max(o.wind, 0));
    if (!o.record_dir.empty())
        options.STORE_PLAYBACK = 1;
    std::array<int16_t, CONSOLE_OPTION_FIELDS> field = console_option_fields(options);
    for (const auto& [f, v] : o.fields)
        field[size_t(f - 1)] = int16_t(v);
    write_console_options(data, console_options_from(field));
}

const Options* flight = nullptr;

int fly_entry(std::span<const std::string> args)
{
    write_handoff(*flight);
    return vexo_main(args);
}

// The headless host, with a word at every poll: fly answers the pages at the
// end of the run from there, whether or not another frame is flown.
class FlyHost : public platform::HeadlessHost {
public:
    std::function<void(std::vector<platform::InputEvent>&)> on_poll;
    void poll(std::vector<platform::InputEvent>& out) override
    {
        platform::HeadlessHost::poll(out);
        if (on_poll)
            on_poll(out);
    }
};

// Stops the whole process when the run takes longer than its real-time
// limit (prints the outcome, ends with status 1) or when fly is interrupted
// (SIGINT, SIGTERM, SIGHUP: ends with 128 + the signal); either way the
// working copy is removed first. Made before any other thread, so that the
// signals reach only its own.
// Set by the main thread once a stop has parked it: from then on it writes
// nothing more into the working copy.
std::atomic<bool> main_parked{false};
void park_main_thread(int)
{
    main_parked.store(true);
    for (;;)
        ::pause();
}

class Watchdog {
public:
    Watchdog(double seconds, fs::path work) : work_(std::move(work)), main_(pthread_self())
    {
        struct sigaction park {};
        park.sa_handler = park_main_thread;
        sigemptyset(&park.sa_mask);
        sigaction(SIGUSR1, &park, nullptr);
        sigemptyset(&signals_);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR2})
            sigaddset(&signals_, sig);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
        timer_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
                return;
            std::cout << "result=hang\nerror=no end within " << seconds << " s of real time\n" << std::flush;
            std::cerr << "fly: the run did not end within " << seconds << " s; stopped\n";
            stop(1);
        });
        signals_thread_ = std::thread([this] {
            int sig = 0;
            sigwait(&signals_, &sig);
            if (sig != SIGUSR2)
                stop(128 + sig);
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        timer_.join();
        pthread_kill(signals_thread_.native_handle(), SIGUSR2);
        signals_thread_.join();
        pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    // The main thread may be writing into the working copy (copying the run
    // directory, or the program's own files): it is parked first, so that
    // nothing is written after the copy is removed. Should the removal
    // itself not finish, the alarm ends the process.
    [[noreturn]] void stop(int status)
    {
        pthread_kill(main_, SIGUSR1);
        for (int i = 0; i < 2000 && !main_parked.load(); ++i) {
            const timespec ms{0, 1000000};
            ::nanosleep(&ms, nullptr);
        }
        ::alarm(10);
        std::error_code ec;
        fs::remove_all(work_, ec);
        ::_exit(status);
    }

    fs::path work_;
    pthread_t main_;
    sigset_t signals_;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread timer_;
    std::thread signals_thread_;
};

std::string fixed(double v, int decimals)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

std::string codes_text(const std::string& codes)
{
    std::string out;
    for (size_t i = 0; i < codes.size(); i += 2) {
        std::string code = codes.substr(i, 2);
        code.erase(0, code.find_first_not_of(' '));
        if (!out.empty())
            out += ",";
        out += code;
    }
    return out.empty() ? "none" : out;
}

// The flight in the working copy work; returns fly's status.
int fly_in(const Options& o, const fs::path& work)
{
    fs::copy(o.run_dir, work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::current_path(work);
    if (!o.out.empty())
        fs::create_directories(o.out);

    FlyHost host;
    host.set_frame_rate(o.fps);
    // No frame is made into a picture but the ones kept: the debriefing
    // capture, and each --snap-at snapshot (made from the card as the frame
    // just presented left it).
    host.keep_frames(false);
    platform::set_host(&host);

    long frames = 0;
    double touchdown_at = -1.0; // simulated seconds at the first ground contact
    bool timed_out = false;
    bool hung = false;
    bool answering = false;
    double next_answer = 0.0;
    size_t next_key = 0, next_snap = 0;
    std::vector<std::string> callouts;
    const double sim_limit = o.until >= 0.0 ? o.until : LONGEST_FLIGHT;

    auto press = [&](uint16_t code, double at) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::KeyDown;
        e.scancode = code;
        host.add_event(at, e);
        e.type = platform::InputEvent::Type::KeyUp;
        host.add_event(at + 0.05, e);
    };
    // Once the run has ended: Enter for every page, again and again, until
    // the program ends.
    auto answer_pages = [&]() {
        if (!answering) {
            answering = true;
            // The page types its values out; a picture of it waits until it
            // is whole, and the first Enter waits for the picture.
            double first = 2.0;
            if (!o.debrief_png.empty()) {
                std::error_code made;
                fs::create_directories(work / "debrief", made);
                host.capture_at({host.elapsed() + 8.0}, (work / "debrief").string());
                first = 9.0;
            }
            next_answer = host.elapsed() + first;
        }
        while (host.elapsed() >= next_answer) {
            press(platform::key_code("Enter"), host.elapsed());
            next_answer += ANSWER_EVERY;
        }
    };
    host.on_poll = [&](std::vector<platform::InputEvent>& out) {
        if (RUN_ENDED != 0 && frames > 0)
            answer_pages();
        if (!hung && host.elapsed() > sim_limit + HOST_MARGIN + RUN_LIMIT) {
            // Closed as a window is closed: the program ends at this event check.
            hung = true;
            platform::InputEvent quit;
            quit.type = platform::InputEvent::Type::Quit;
            out.push_back(quit);
        }
    };
    std::FILE* trace = nullptr;
    if (!o.trace.empty()) {
        trace = std::fopen(o.trace.string().c_str(), "w");
        if (!trace)
            throw std::runtime_error("cannot write " + o.trace.string());
    }
    set_callout_listener([&](const std::string& token) { callouts.push_back(token); });
    set_frame_listener([&]() {
        ++frames;
        if (touchdown_at < 0.0 && TOUCHDOWN_LATCHED != 0)
            touchdown_at = SIM_TIME;
        if (trace)
            std::fprintf(trace, "%.4f %.3f %.3f %.3f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", SIM_TIME,
                         R_ECI(1), R_ECI(2), R_ECI(3), ATT_MATRIX(1, 1), ATT_MATRIX(2, 1), ATT_MATRIX(3, 1),
                         ATT_MATRIX(1, 2), ATT_MATRIX(2, 2), ATT_MATRIX(3, 2), PITCH_ANGLE, ROLL_ANGLE);
        while (next_key < o.keys.size() && SIM_TIME >= o.keys[next_key].at)
            press(o.keys[next_key++].code, host.elapsed());
        while (next_snap < o.snap_at.size() && SIM_TIME >= o.snap_at[next_snap]) {
            std::string error;
            fs::path file = o.out / ("snap_" + o.snap_text[next_snap] + ".png");
            if (!host.snapshot(file.string(), &error))
                std::cerr << "fly: " << error << "\n";
            ++next_snap;
        }
        if (RUN_ENDED == 0 && (SIM_TIME >= sim_limit || host.elapsed() > sim_limit + HOST_MARGIN)) {
            timed_out = true;
            RUN_ENDED = 1;
        }
    });

    const std::string self = (work / "_VEXO").string();
    const char* args[] = {self.c_str()};
    flight = &o;
    const std::clock_t cpu0 = std::clock();
    const int status = program::run(host, args, fly_entry);
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    set_frame_listener(nullptr);
    set_callout_listener(nullptr);
    host.on_poll = nullptr;
    if (trace)
        std::fclose(trace);
    if (!o.record_dir.empty()) {
        std::error_code made;
        fs::create_directories(o.record_dir, made);
        for (const fs::directory_entry& e : fs::directory_iterator(work / "VEXODATA")) {
            const std::string name = e.path().filename().string();
            if (is_recording_file(name) || name == "PlbkArea.dat")
                fs::copy_file(e.path(), o.record_dir / name, fs::copy_options::overwrite_existing);
        }
    }

    std::string result;
    if (hung)
        result = "hang";
    else if (status != 0)
        result = "error";
    else if (frames == 0)
        result = "refused";
    else if (timed_out)
        result = "timeout";
    else if (CRASHED != 0)
        result = "crashed";
    else if (STALL_FLAG != 0)
        result = "stalled";
    else if (ON_GROUND != 0 && REL_SPEED <= 2.0f)
        result = "landed";
    else
        result = "ended";

    if (!o.debrief_png.empty()) {
        std::error_code copy_error;
        if (host.captured_files().empty())
            std::cerr << "fly: no debriefing page was shown" << (host.capture_error().empty() ? "" : ": ")
                      << host.capture_error() << "\n";
        else if (!fs::copy_file(host.captured_files().back(), o.debrief_png,
                                fs::copy_options::overwrite_existing, copy_error))
            std::cerr << "fly: cannot write " << o.debrief_png.string() << ": " << copy_error.message() << "\n";
    }

    const bool touched = TOUCHDOWN_LATCHED != 0;
    const std::string na = "n/a";
    std::string joined;
    for (const std::string& t : callouts)
        joined += (joined.empty() ? "" : ",") + t;
    std::string chain = "none";
    if (!host.execs().empty())
        chain = fs::path(host.execs().back().path).filename().string();

    std::cout << "result=" << result << "\n";
    if (result == "error")
        std::cout << "error=" << program::last_error() << "\n";
    else if (result == "hang")
        std::cout << "error=no end within " << RUN_LIMIT << " s of virtual time after the flight's limit\n";
    std::cout << "touchdown_s=" << (touchdown_at >= 0.0 ? fixed(touchdown_at, 2) : na) << "\n"
              << "touchdown_x_ft=" << (touched ? fixed(TOUCHDOWN_X, 1) : na) << "\n"
              << "touchdown_y_ft=" << (touched ? fixed(TOUCHDOWN_Y, 1) : na) << "\n"
              << "touchdown_keas=" << (touched ? fixed(TOUCHDOWN_KEAS, 1) : na) << "\n"
              << "touchdown_sink_fps=" << (touched ? fixed(WRAPUP_SINK, 2) : na) << "\n"
              << "rollout_ft=" << (touched ? fixed(RUNWAY_POS(1) - TOUCHDOWN_X, 1) : na) << "\n"
              << "stop_x_ft=" << (result == "landed" ? fixed(RUNWAY_POS(1), 1) : na) << "\n"
              << "eval_codes=" << (touched ? codes_text(EVAL_CODES) : na) << "\n"
              << "sim_seconds=" << fixed(SIM_TIME, 2) << "\n"
              << "frames=" << frames << "\n"
              << "cpu_seconds=" << fixed(cpu, 2) << "\n"
              << "callouts=" << (callouts.empty() ? na : joined) << "\n"
              << "chain=" << chain << "\n";

    platform::set_host(nullptr);
    return result == "error" || result == "hang" ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    if (!fs::is_directory(o.run_dir))
        usage("no run directory " + o.run_dir.string());

    const fs::path old_cwd = fs::current_path();
    fs::path work;
    int status = 1;
    try {
        work = make_work_dir();
        Watchdog watchdog(o.wall_limit, work);
        status = fly_in(o, work);
    } catch (const std::exception& e) {
        // Outside the program: the copy, the working directory, the output.
        std::cout << "result=error\nerror=" << e.what() << "\n";
        std::cerr << "fly: " << e.what() << "\n";
        status = 1;
    }
    std::error_code ec;
    fs::current_path(old_cwd, ec);
    if (!work.empty())
        fs::remove_all(work, ec);
    return status;
}
