// One whole frame of the playback program (the replayed state, panel, scene
// and page flip on the headless host), measured inside a running replay of a
// flight that fly recorded from the first installed reset point; beside the
// simulator's frame of vexo_bench_sim_frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_run_dir.h"
#include "core/plbk_ini.h"
#include "platform/host_headless.h"
#include "platform/program.h"
#include "playback/molvern.h"
#include "playback/replay.h"

namespace {

namespace fs = std::filesystem;

void BM_ReplayFrame(benchmark::State& state)
{
    bench_run_dir::Copy copy("replay");
    const std::string fly = (fs::path(VEXO_BINARY_DIR) / "tools" / "fly").string() + " --run-dir " +
                            (fs::path(VEXO_BINARY_DIR) / "run").string() +
                            " --slot 1 --set 9=0 --until 100 --record VEXODATA > /dev/null";
    if (std::system(fly.c_str()) != 0) {
        state.SkipWithError("fly could not record a flight");
        return;
    }
    write_plbk_ini(PlaybackSettings{999999, 1.0f, 0});
    platform::HeadlessHost host;
    bool measured = false;
    set_replay_listener([&]() {
        if (measured) return;
        measured = true;
        for (auto _ : state) {
            if (!replay_frame()) {
                state.SkipWithError("the recording ended during the measurement");
                break;
            }
        }
        QUIT_KEY();
    });
    const std::string self = (copy.dir / "_MOLVERN").string();
    const char* argv[] = {self.c_str()};
    program::run(host, argv, molvern_main);
    set_replay_listener(nullptr);
    platform::set_host(nullptr);
    if (!measured) state.SkipWithError("the replay did not start");
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond);

} // namespace
