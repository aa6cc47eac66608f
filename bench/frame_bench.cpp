// Whole frames of the simulator on the headless host, from the installed start:
// flight model, guidance, panel, CRT page and out-the-window scene, and the page
// flip presented. With the picture the host keeps every frame it is shown (the
// card scanned out each time); without it the host keeps none. Run from the
// build directory or its tools/ directory (the installed run directory is
// looked for in run/ there and copied, so that nothing in it changes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/host_headless.h"
#include "platform/program.h"
#include "sim/frame.h"
#include "sim/vexo.h"

namespace fs = std::filesystem;

namespace {

fs::path installed_run_dir()
{
    for (const char* dir : {"run", "../run", "build/run"})
        if (fs::exists(fs::path(dir) / "VEXODATA" / "KADUOUT.DAT")) return fs::absolute(dir);
    return {};
}

void whole_frames(benchmark::State& state, bool keep_frames)
{
    const fs::path run = installed_run_dir();
    if (run.empty()) {
        state.SkipWithError("no installed run directory here");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("vexo-bench-" + std::to_string(std::random_device{}()));
    fs::copy(run, work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path old_cwd = fs::current_path();
    fs::current_path(work);

    platform::HeadlessHost host;
    host.keep_frames(keep_frames);
    bool timing = true, dismissing = false;
    // One iteration per frame; when the count is reached the run ends as F1 ends
    // it in the air (no debriefing page). A flight that ends first has its
    // debriefing page dismissed.
    set_frame_listener([&]() {
        if (timing && RUN_ENDED == 0 && !state.KeepRunning()) {
            timing = false;
            RUN_ENDED = 1;
        }
        if (timing && RUN_ENDED != 0 && !dismissing) {
            dismissing = true;
            platform::InputEvent e;
            e.scancode = platform::key_code("Enter");
            for (int n = 0; n < 60; ++n) {
                e.type = platform::InputEvent::Type::KeyDown;
                host.add_event(host.elapsed() + 2.0 * (n + 1), e);
                e.type = platform::InputEvent::Type::KeyUp;
                host.add_event(host.elapsed() + 2.0 * (n + 1) + 0.05, e);
            }
        }
    });
    const std::string self = (work / "_VEXO").string();
    const char* args[] = {self.c_str()};
    program::run(host, args, vexo_main);
    set_frame_listener(nullptr);
    platform::set_host(nullptr);
    if (timing) state.SkipWithError("the flight ended before the benchmark did");

    fs::current_path(old_cwd);
    std::error_code ec;
    fs::remove_all(work, ec);
}

void BM_HeadlessFrameWithPicture(benchmark::State& state)
{
    whole_frames(state, true);
}
// The installed start flies about 10,000 frames before it ends.
BENCHMARK(BM_HeadlessFrameWithPicture)->Unit(benchmark::kMicrosecond)->Iterations(4000);

void BM_HeadlessFrameWithoutPicture(benchmark::State& state)
{
    whole_frames(state, false);
}
BENCHMARK(BM_HeadlessFrameWithoutPicture)->Unit(benchmark::kMicrosecond)->Iterations(4000);

} // namespace
