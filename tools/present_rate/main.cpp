// present_rate: what it costs to bring frames to the window.
//
//   present_rate [SECONDS]
//
// Opens the SDL host as the programs do, presents a changing 640 x 480
// picture back to back for SECONDS (default 5) and prints the present path
// the host chose and, as key=value lines, presents a second, CPU
// milliseconds a present (every thread of the process), the threads the
// process ended with and its peak resident memory. SDL_RENDER_DRIVER chooses
// another path (opengl, software, ...).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/host_sdl.h"

namespace {

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string status_field(const std::string& name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", name.size() + 1));
    return "n/a";
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!(seconds > 0.0)) {
        std::cerr << "usage: present_rate [SECONDS]\n";
        return 2;
    }
    std::unique_ptr<platform::Host> host = platform::make_sdl_host("VEXO");
    if (!host)
        return 1;
    std::vector<uint32_t> frame(size_t(platform::SCREEN_W) * platform::SCREEN_H);
    std::vector<platform::InputEvent> events;
    using Clock = std::chrono::steady_clock;
    const double cpu0 = cpu_seconds();
    const Clock::time_point t0 = Clock::now();
    long presents = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        // A band that moves a row a frame, so that every present carries a new picture.
        for (int y = 0; y < platform::SCREEN_H; ++y) {
            uint32_t colour = ((y + presents) / 16) % 2 ? 0x3355AAu : 0x55AA33u;
            std::fill_n(frame.begin() + long(y) * platform::SCREEN_W, platform::SCREEN_W, colour);
        }
        host->present(frame.data());
        events.clear();
        host->poll(events);
        ++presents;
        elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double cpu = cpu_seconds() - cpu0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::cout << "present_path=" << platform::sdl_present_path(*host) << "\n"
              << "presents_per_second=" << double(presents) / elapsed << "\n"
              << "cpu_ms_per_present=" << 1000.0 * cpu / double(presents) << "\n"
              << "threads=" << status_field("Threads") << "\n"
              << "peak_resident_mb=" << double(u.ru_maxrss) / 1024.0 << "\n";
    return 0;
}
