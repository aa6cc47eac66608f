// One call of the aerodynamic coefficients: in flight, and near the runway
// where the ground effect is added, on tables of the installed shape.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim/aero.h"
#include "bench/bench_tables.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/runway.h"

namespace fs = std::filesystem;

namespace {

void fly_at(float altitude)
{
    static const fs::path dir = fs::temp_directory_path() / "vexo-aero-bench";
    static const bool ready = [] {
        install_bench_aero_tables(dir);
        reset_aero();
        load_aero_tables(dir.string() + "/");
        return true;
    }();
    (void)ready;
    MACH = 0.5f;
    ANGLE_OF_ATTACK = 0.11f;
    BETA = 0.001f;
    ALTITUDE = altitude;
    PITCH_ANGLE = 0.12f;
    BODY_RATES = Vec3S{};
    SPEEDBRAKE_POS = 57;
    ELEVON_POS = -3.5f;
    GEAR_LOWERED = 1;
    CG_X = 1090.0f / 12.0f;
    CG_Z = 375.0f / 12.0f;
}

void BM_AeroInFlight(benchmark::State& state)
{
    fly_at(8000.0f);
    for (auto _ : state) {
        AERO();
        benchmark::DoNotOptimize(CL);
        benchmark::DoNotOptimize(CD);
        benchmark::DoNotOptimize(CM);
    }
}
BENCHMARK(BM_AeroInFlight);

void BM_AeroInGroundEffect(benchmark::State& state)
{
    fly_at(40.0f);
    for (auto _ : state) {
        AERO();
        benchmark::DoNotOptimize(CL);
        benchmark::DoNotOptimize(CM);
    }
}
BENCHMARK(BM_AeroInGroundEffect);

} // namespace
