// play: any program of the system on the headless host, following its chain.
//
//   play --run-dir DIR --program NAME [--keys "T:KEY,..."] [--clicks "T:X,Y,..."]
//        [--stick "T:X,Y,..."] [--follow-chain] [--until SECONDS]
//        [--snap-at T,... --out DIR] [--keep DIR] [--fps N] [--ramdisk-bytes N]
//
// The run directory is copied to a private working directory (the installed
// one is never changed); NAME (VEXODRV, _KADU, _VEXO, _MOLVERN) runs there
// with that copy as its current directory. One virtual clock runs across the
// chain: every T counts seconds from the start of the first program. KEY is a
// key name of fly (Q types the small letter, Shift+Q the capital; Esc, Enter,
// Space, Down, F5, ...); a click is a left-button press at 640 x 480 screen
// coordinates; --stick sets the game-port counts (1 to 255, or "none" for no
// stick) from T on. With --follow-chain the program each one starts runs
// next, until one ends without starting another or --until passes; without
// it the run stops at the first hand-over. The RAM disk (D:) is a directory
// of the working copy's own, of --ramdisk-bytes when given.
//
// Output, key=value lines: programs= (in the order they ran), statuses= (each
// one's exit status), next= (the program the last one started, "none"),
// stopped= (end: a program ended without starting another; chain: the first
// hand-over without --follow-chain; until: the time ran out; no-entry: the
// next program has no runner in this build), files_written= (files created or
// changed, relative to the run directory), snaps=, frames= (presented: a
// frame takes 1/fps virtual seconds, and a program that is shown from its
// polls, as the console is, is shown every other frame time), seconds=
// (virtual seconds at the end).
//
// Each program runs in its own runner executable (build/tools/play-runners/
// NAME, one per program: the programs do not share their globals); a program
// without a runner has not been built yet.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host_headless.h"
#include "tools/play/runner.h"

namespace fs = std::filesystem;

namespace {

// Virtual seconds a run without --until may last.
constexpr double LONGEST_RUN = 1800.0;
// Seconds a key or the left button is held.
constexpr double HOLD = 0.05;

struct Timed {
    double at = 0.0;
    std::string line; // the script line without its time
};

struct StickAt {
    double at = 0.0;
    bool present = false;
    int x = 0, y = 0; // host axis values
};

struct Options {
    fs::path run_dir;
    std::string program;
    std::vector<Timed> input;
    std::vector<StickAt> stick;
    bool follow = false;
    double until = -1.0;
    std::string snap_at;
    fs::path out;
    fs::path keep;
    int fps = 60;
    long long ramdisk_bytes = 0;
};

[[noreturn]] void usage(const std::string& why)
{
    std::cerr << "play: " << why << "\n"
              << "usage: play --run-dir DIR --program NAME [--keys \"T:KEY,...\"] [--clicks \"T:X,Y,...\"]\n"
              << "            [--stick \"T:X,Y,...\"] [--follow-chain] [--until SECONDS]\n"
              << "            [--snap-at T,... --out DIR] [--keep DIR] [--fps N] [--ramdisk-bytes N]\n";
    std::exit(2);
}

double number(const std::string& text, const std::string& what)
{
    double v = 0.0;
    if (!play_args::to_number(text, v))
        usage("not a number for " + what + ": \"" + text + "\"");
    return v;
}

using play_args::split;

// "T:A,B,T:A,B,...": items of a time and two numbers.
std::vector<std::pair<double, std::pair<std::string, std::string>>> pairs(const std::string& s,
                                                                          const std::string& what)
{
    std::vector<std::pair<double, std::pair<std::string, std::string>>> out;
    const auto parts = split(s, ',');
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t colon = parts[i].find(':');
        if (colon == std::string::npos)
            usage(what + " item needs a time: \"" + parts[i] + "\"");
        const double at = number(parts[i].substr(0, colon), what);
        const std::string first = parts[i].substr(colon + 1);
        if (first == "none") {
            out.push_back({at, {first, ""}});
            continue;
        }
        if (i + 1 >= parts.size())
            usage(what + " item needs two numbers: \"" + parts[i] + "\"");
        out.push_back({at, {first, parts[++i]}});
    }
    return out;
}

// The host axis value that gives game-port count c (1 to 255).
int axis_of_count(int c)
{
    const double v = (c - 128) * 32767.0 / 127.0;
    return int(v < 0 ? std::floor(v) : std::ceil(v));
}

bool known_key(const std::string& name)
{
    std::string rest = name;
    for (const char* prefix : {"Shift+", "Ctrl+", "Alt+", "Num+"})
        if (rest.size() > std::string(prefix).size() && rest.rfind(prefix, 0) == 0)
            rest = rest.substr(std::string(prefix).size());
    return platform::key_code(rest) != 0;
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--run-dir") {
            o.run_dir = fs::absolute(value());
        } else if (a == "--program") {
            o.program = value();
        } else if (a == "--keys") {
            for (const std::string& item : split(value(), ',')) {
                const size_t colon = item.find(':');
                if (colon == std::string::npos)
                    usage("a key needs a time: \"" + item + "\"");
                const std::string name = item.substr(colon + 1);
                if (!known_key(name))
                    usage("unknown key \"" + name + "\"");
                o.input.push_back({number(item.substr(0, colon), "--keys"), "press " + name});
            }
        } else if (a == "--clicks") {
            for (const auto& [at, xy] : pairs(value(), "--clicks")) {
                const int x = int(number(xy.first, "--clicks")), y = int(number(xy.second, "--clicks"));
                if (x < 0 || x > 639 || y < 0 || y > 479)
                    usage("a click outside the 640 x 480 screen: " + xy.first + "," + xy.second);
                const std::string where = "mouse " + std::to_string(x) + " " + std::to_string(y);
                o.input.push_back({at, where + " down"});
                o.input.push_back({at + HOLD, where + " up"});
            }
        } else if (a == "--stick") {
            for (const auto& [at, xy] : pairs(value(), "--stick")) {
                StickAt s;
                s.at = at;
                if (xy.first != "none") {
                    const int cx = int(number(xy.first, "--stick")), cy = int(number(xy.second, "--stick"));
                    if (cx < 1 || cx > 255 || cy < 1 || cy > 255)
                        usage("stick counts are 1 to 255: " + xy.first + "," + xy.second);
                    s.present = true;
                    s.x = axis_of_count(cx);
                    s.y = axis_of_count(cy);
                }
                o.stick.push_back(s);
            }
        } else if (a == "--follow-chain") {
            o.follow = true;
        } else if (a == "--until") {
            o.until = number(value(), "--until");
        } else if (a == "--snap-at") {
            o.snap_at = value();
            for (const std::string& t : split(o.snap_at, ','))
                number(t, "--snap-at");
        } else if (a == "--out") {
            o.out = fs::absolute(value());
        } else if (a == "--keep") {
            o.keep = fs::absolute(value());
        } else if (a == "--fps") {
            o.fps = int(number(value(), "--fps"));
            if (o.fps < 1 || o.fps > 1000)
                usage("--fps must be 1 to 1000");
        } else if (a == "--ramdisk-bytes") {
            o.ramdisk_bytes = (long long)number(value(), "--ramdisk-bytes");
        } else {
            usage("unknown option " + a);
        }
    }
    if (o.run_dir.empty())
        usage("--run-dir is required");
    if (o.program.empty())
        usage("--program is required");
    if (!o.snap_at.empty() && o.out.empty())
        usage("--snap-at needs --out");
    if (!o.keep.empty() && fs::exists(o.keep) && !(fs::is_directory(o.keep) && fs::is_empty(o.keep)))
        usage("--keep " + o.keep.string() + " exists and is not an empty directory");
    auto by_time = [](const auto& a, const auto& b) { return a.at < b.at; };
    std::stable_sort(o.input.begin(), o.input.end(), by_time);
    std::stable_sort(o.stick.begin(), o.stick.end(), by_time);
    if (o.until < 0.0)
        o.until = LONGEST_RUN;
    return o;
}

fs::path make_work_dir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("vexo-play-" + std::to_string(rd()));
        if (fs::create_directory(p))
            return p;
    }
    throw std::runtime_error("cannot make a working directory");
}

// The modification time and content of every file under dir, by path
// relative to dir: a file rewritten whole counts as written even when its
// bytes came out the same.
std::map<std::string, std::string> contents(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << e.last_write_time().time_since_epoch().count() << ":" << in.rdbuf();
        out[fs::relative(e.path(), dir).generic_string()] = s.str();
    }
    return out;
}

// The script of one program: what is due from start on, with the stick as it
// stands at start.
std::string script_from(const Options& o, double start)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(6);
    const StickAt* before = nullptr;
    for (const StickAt& st : o.stick)
        if (st.at < start)
            before = &st;
    auto stick_line = [&](double at, const StickAt& st) {
        s << at << " joy ";
        if (st.present)
            s << st.x << " " << st.y << "\n";
        else
            s << "none\n";
    };
    if (before)
        stick_line(start, *before);
    for (const StickAt& st : o.stick)
        if (st.at >= start)
            stick_line(st.at, st);
    for (const Timed& t : o.input)
        if (t.at >= start)
            s << t.at << " " << t.line << "\n";
    return s.str();
}

std::map<std::string, std::string> read_result(const fs::path& file)
{
    std::map<std::string, std::string> r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            r[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
}

// Runs a runner and waits for it; its exit status, -1 when it could not run.
int run_process(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        std::perror(argv[0]);
        ::_exit(127);
    }
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

std::string joined(const std::vector<std::string>& v)
{
    std::string out;
    for (const std::string& s : v)
        out += (out.empty() ? "" : ",") + s;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    if (!fs::is_directory(o.run_dir))
        usage("no run directory " + o.run_dir.string());
    const fs::path runners = fs::canonical("/proc/self/exe").parent_path() / "play-runners";
    auto runner_of = [&](const std::string& name) { return runners / name; };
    if (!fs::exists(runner_of(o.program)))
        usage("no program " + o.program + " in this build (no " + runner_of(o.program).string() + ")");

    const fs::path work = make_work_dir();
    const fs::path run = work / "run";
    fs::copy(o.run_dir, run, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (!o.out.empty())
        fs::create_directories(o.out);
    const auto before = contents(run);

    std::vector<std::string> programs, statuses, snaps;
    long frames = 0;
    std::string name = o.program, next = "none", stopped = "end";
    double seconds = 0.0;
    for (int n = 0;; ++n) {
        const fs::path script = work / ("script_" + std::to_string(n) + ".txt");
        const fs::path result = work / ("result_" + std::to_string(n) + ".txt");
        std::ofstream(script) << script_from(o, seconds);
        char start[32], until[32];
        std::snprintf(start, sizeof start, "%.6f", seconds);
        std::snprintf(until, sizeof until, "%.6f", o.until);
        std::vector<std::string> args = {runner_of(name).string(), "--run-dir", run.string(), "--start", start,
                                         "--script", script.string(), "--until", until, "--fps",
                                         std::to_string(o.fps), "--ramdisk", (work / "ramdisk").string(),
                                         "--result", result.string()};
        if (o.ramdisk_bytes > 0)
            args.insert(args.end(), {"--ramdisk-bytes", std::to_string(o.ramdisk_bytes)});
        if (!o.snap_at.empty())
            args.insert(args.end(), {"--snap-at", o.snap_at, "--out", o.out.string()});
        const int runner_status = run_process(args);
        const auto r = read_result(result);
        programs.push_back(name);
        if (runner_status != 0 || !r.count("status")) {
            statuses.push_back("runner-failed");
            stopped = "error";
            break;
        }
        statuses.push_back(r.at("status"));
        seconds = number(r.at("seconds"), "a runner's seconds");
        if (r.count("frames"))
            frames += long(number(r.at("frames"), "a runner's frames"));
        for (const std::string& s : split(r.count("snaps") ? r.at("snaps") : "", ','))
            snaps.push_back(fs::path(s).filename().string());
        const std::string exec = r.count("exec") ? r.at("exec") : "";
        next = exec.empty() ? "none" : fs::path(exec).filename().string();
        if (seconds >= o.until - 1e-6) {
            stopped = "until";
            break;
        }
        if (exec.empty()) {
            stopped = "end";
            break;
        }
        if (!o.follow) {
            stopped = "chain";
            break;
        }
        if (!fs::exists(runner_of(next))) {
            stopped = "no-entry";
            break;
        }
        name = next;
        next = "none";
    }

    std::vector<std::string> written;
    for (const auto& [path, bytes] : contents(run)) {
        auto it = before.find(path);
        if (it == before.end() || it->second != bytes)
            written.push_back(path);
    }

    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", seconds);
    std::cout << "programs=" << joined(programs) << "\n"
              << "statuses=" << joined(statuses) << "\n"
              << "next=" << next << "\n"
              << "stopped=" << stopped << "\n"
              << "files_written=" << joined(written) << "\n"
              << "snaps=" << joined(snaps) << "\n"
              << "frames=" << frames << "\n"
              << "seconds=" << secs << "\n";

    std::error_code ec;
    if (!o.keep.empty()) {
        fs::create_directories(o.keep.parent_path(), ec);
        fs::remove(o.keep, ec); // an empty directory
        fs::rename(run, o.keep, ec);
        if (ec) {
            ec.clear();
            fs::copy(run, o.keep, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            if (ec)
                std::cerr << "play: cannot keep the run directory at " << o.keep.string() << ": " << ec.message()
                          << "\n";
        }
    }
    fs::remove_all(work, ec);
    return stopped == "error" ? 1 : 0;
}
