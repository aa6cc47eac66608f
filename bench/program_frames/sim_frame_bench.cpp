// One whole frame of the simulator (flight model, guidance, panel, head-up
// display, scene and page flip on the headless host), measured inside a
// running flight from the first installed reset point.
#include <benchmark/benchmark.h>

#include "bench_run_dir.h"
#include "core/handoff.h"
#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "sim/frame.h"
#include "sim/vexo.h"

namespace {

void BM_SimulatorFrame(benchmark::State& state)
{
    bench_run_dir::Copy copy("sim");
    ConsoleOptions o = read_console_options("VEXODATA\\");
    o.RESET_SLOT = 1;
    o.SOUND_ON = 0;
    write_console_options("VEXODATA\\", o);
    platform::HeadlessHost host;
    bool measured = false;
    set_frame_listener([&]() {
        if (measured) return;
        measured = true;
        for (auto _ : state) {
            platform::EVENT_CHECK();
            run_frame();
        }
        RUN_ENDED = 1;
    });
    const std::string self = (copy.dir / "_VEXO").string();
    const char* argv[] = {self.c_str()};
    program::run(host, argv, vexo_main);
    set_frame_listener(nullptr);
    platform::set_host(nullptr);
    if (!measured) state.SkipWithError("the flight did not start");
}
BENCHMARK(BM_SimulatorFrame)->Unit(benchmark::kMicrosecond);

} // namespace
