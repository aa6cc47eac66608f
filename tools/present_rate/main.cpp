// present_rate: what it costs to bring frames to the window.
//
//   present_rate [SECONDS] [--full-screen]
//
// Opens the SDL host as the programs do, presents a changing 640 x 480
// picture back to back for SECONDS (default 5) and prints the present path
// the host chose and, as key=value lines, presents a second, CPU
// milliseconds a present (every thread of the process), the threads the
// process ended with and its peak resident memory. SDL_RENDER_DRIVER chooses
// another path (opengl, software, ...). --full-screen presses Alt+Enter
// first, as a user would, and measures the picture scaled to the screen.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>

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
    double seconds = 5.0;
    bool full_screen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--full-screen")
            full_screen = true;
        else
            seconds = std::atof(argv[i]);
    }
    if (!(seconds > 0.0)) {
        std::cerr << "usage: present_rate [SECONDS] [--full-screen]\n";
        return 2;
    }
    std::unique_ptr<platform::Host> host = platform::make_sdl_host("VEXO");
    if (!host)
        return 1;
    std::vector<uint32_t> frame(size_t(platform::SCREEN_W) * platform::SCREEN_H);
    std::vector<platform::InputEvent> events;
    if (full_screen) {
        SDL_Event alt_enter{};
        alt_enter.type = SDL_KEYDOWN;
        alt_enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
        alt_enter.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&alt_enter);
        host->poll(events);
        host->present(frame.data());
        host->sleep(0.5);
        host->poll(events);
    }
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
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetKeyboardFocus() ? SDL_GetKeyboardFocus() : SDL_GetWindowFromID(1), &w, &h);
    std::cout << "present_path=" << platform::sdl_present_path(*host) << "\n"
              << "window=" << w << "x" << h << "\n"
              << "presents_per_second=" << double(presents) / elapsed << "\n"
              << "cpu_ms_per_present=" << 1000.0 * cpu / double(presents) << "\n"
              << "threads=" << status_field("Threads") << "\n"
              << "peak_resident_mb=" << double(u.ru_maxrss) / 1024.0 << "\n";
    return 0;
}
