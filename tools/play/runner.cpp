// The headless runner's host and command line.
#include "tools/play/runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/png.h"

namespace fs = std::filesystem;

namespace {

// The headless host with its frames paced at a given rate and pictures kept
// at given virtual times.
class PlayHost : public platform::HeadlessHost {
public:
    PlayHost(int fps, std::vector<std::pair<double, std::string>> snaps, fs::path out)
        : frame_seconds_(1.0 / fps), snaps_(std::move(snaps)), out_(std::move(out)), frame_(640 * 480, 0)
    {
    }

    void present(const uint32_t* rgb) override
    {
        std::copy(rgb, rgb + frame_.size(), frame_.begin());
        advance(frame_seconds_);
        last_present_ = elapsed();
        ++frames_;
        while (next_snap_ < snaps_.size() && snaps_[next_snap_].first <= elapsed() + 1e-9) {
            const fs::path file = out_ / ("snap_" + snaps_[next_snap_].second + ".png");
            std::string error;
            if (platform::write_png(file.string(), frame_.data(), 640, 480, &error))
                written_.push_back(file.string());
            else
                std::cerr << "play: " << error << "\n";
            ++next_snap_;
        }
    }
    bool frame_due() override { return elapsed() - last_present_ >= frame_seconds_ - 1e-9; }

    const std::vector<std::string>& written() const { return written_; }
    long frames() const { return frames_; }

private:
    double frame_seconds_;
    double last_present_ = -1.0;
    long frames_ = 0;
    std::vector<std::pair<double, std::string>> snaps_;
    size_t next_snap_ = 0;
    fs::path out_;
    std::vector<uint32_t> frame_;
    std::vector<std::string> written_;
};

[[noreturn]] void usage(const std::string& why)
{
    std::cerr << "play runner: " << why << "\n";
    std::exit(2);
}

double number(const std::string& s, const std::string& what)
{
    double v = 0.0;
    if (!play_args::to_number(s, v))
        usage("not a number for " + what + ": \"" + s + "\"");
    return v;
}

} // namespace

namespace play_args {

bool to_number(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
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

} // namespace play_args

int play_runner_main(int argc, char** argv, const char* program_name, program::Entry entry)
{
    fs::path run_dir, script, out, result, ramdisk;
    double start = 0.0, until = -1.0;
    int fps = 60;
    long long ramdisk_bytes = 0;
    std::vector<std::pair<double, std::string>> snaps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--run-dir") run_dir = value();
        else if (a == "--start") start = number(value(), a);
        else if (a == "--script") script = value();
        else if (a == "--until") until = number(value(), a);
        else if (a == "--fps") fps = int(number(value(), a));
        else if (a == "--out") out = value();
        else if (a == "--result") result = value();
        else if (a == "--ramdisk") ramdisk = value();
        else if (a == "--ramdisk-bytes") ramdisk_bytes = (long long)number(value(), a);
        else if (a == "--snap-at") {
            for (const std::string& t : play_args::split(value(), ','))
                snaps.emplace_back(number(t, "--snap-at"), t);
        } else usage("unknown option " + a);
    }
    if (run_dir.empty() || result.empty())
        usage("--run-dir and --result are required");
    if (fps < 1 || fps > 1000)
        usage("--fps must be 1 to 1000");

    fs::current_path(run_dir);
    // Pictures due before this program started belong to an earlier one.
    std::erase_if(snaps, [&](const auto& s) { return s.first < start; });
    PlayHost host(fps, snaps, out);
    host.advance(start);
    if (!script.empty()) {
        std::string error;
        if (!host.load_script_file(script.string(), error))
            usage(error);
    }
    if (until >= 0.0) {
        platform::InputEvent quit;
        quit.type = platform::InputEvent::Type::Quit;
        host.add_event(until, quit);
    }
    if (!ramdisk.empty()) {
        fs::create_directories(ramdisk);
        dos::set_drive(dos::RAMDISK_DRIVE, ramdisk.string());
        if (ramdisk_bytes > 0)
            dos::set_drive_capacity(dos::RAMDISK_DRIVE, ramdisk_bytes);
    }

    const std::string self = (fs::absolute(run_dir) / program_name).string();
    const char* args[] = {self.c_str()};
    const int status = program::run(host, args, entry);

    std::ofstream r(result);
    r << "status=" << status << "\n";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", host.elapsed());
    r << "seconds=" << seconds << "\n";
    r << "frames=" << host.frames() << "\n";
    r << "exec=" << (host.execs().empty() ? "" : host.execs().back().path) << "\n";
    std::string written;
    for (const std::string& w : host.written())
        written += (written.empty() ? "" : ",") + w;
    r << "snaps=" << written << "\n";
    r.close();
    platform::set_host(nullptr);
    return 0;
}
