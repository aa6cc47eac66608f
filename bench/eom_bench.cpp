// One step of the equations of motion: in flight under a wind table, and on
// the runway with brakes, chute and nosewheel steering; and one integration
// step. Tables of the installed shape, in a directory of the benchmark's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "bench/bench_tables.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/stick.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"
#include "sim/wind.h"

namespace fs = std::filesystem;

namespace {

void install(const fs::path& dir)
{
    install_bench_aero_tables(dir);

    // One table: from 330 degrees, 10 ft/s at the surface, 2 ft/s more
    // every 1000 ft.
    std::vector<uint8_t> wind(192, ' ');
    for (size_t k = 0; k < 20; ++k) {
        const size_t at = 32 + 8 * k;
        dos::put_i16(wind, at, int16_t(100 * k));
        dos::put_i16(wind, at + 2, 330);
        dos::put_f32(wind, at + 4, 10.0f + 2.0f * float(k));
    }
    std::ofstream(dir / "WindTbls.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(wind.data()), std::streamsize(wind.size()));
}

void set_up()
{
    static const bool ready = [] {
        const fs::path dir = fs::temp_directory_path() / "vexo-eom-bench";
        install(dir);
        DATA_PATH = dir.string() + "/";
        reset_aero();
        load_aero_tables(DATA_PATH);
        for (int n = 0; n <= TrigTable::LAST; ++n) {
            SIN_TABLE(n) = float(std::sin(n * INDEX_TO_ANGLE));
            TAN_TABLE(n) = float(std::tan((n == TrigTable::LAST ? 899.5 : n) * INDEX_TO_ANGLE));
        }
        set_angle_constants();
        set_vehicle_constants();
        return true;
    }();
    (void)ready;
    eom_program_start();
    SIM_DT = 0.02f;
    SIM_TIME = 100.0f;
    WIND_TABLE_NO = 1;
    RUNWAY_POS = Vec3S{};
}

// At lat, lon (rad) and altitude (ft), flying at speed ft/s toward heading
// (rad from north), pitched and banked (rad).
void place(double altitude, double speed, double heading, double pitch, double roll)
{
    const double lat = 28.6 * 3.14159265358979 / 180.0, lon = -80.69 * 3.14159265358979 / 180.0;
    const double r = EARTH_RADIUS + altitude;
    R_ECI = Vec3D{{r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)}};
    LOCAL_EAST = Vec3S{{float(-std::sin(lon)), float(std::cos(lon)), 0.0f}};
    LOCAL_NORTH = Vec3S{{float(-std::sin(lat) * std::cos(lon)), float(-std::sin(lat) * std::sin(lon)),
                         float(std::cos(lat))}};
    const Vec3S up{{float(std::cos(lat) * std::cos(lon)), float(std::cos(lat) * std::sin(lon)), float(std::sin(lat))}};
    Vec3S along, right, down;
    for (int i = 1; i <= 3; ++i) {
        along(i) = float(LOCAL_NORTH(i) * std::cos(heading) + LOCAL_EAST(i) * std::sin(heading));
        right(i) = float(-LOCAL_NORTH(i) * std::sin(heading) + LOCAL_EAST(i) * std::cos(heading));
        down(i) = -up(i);
        V_ECI(i) = double(along(i)) * speed;
    }
    V_ECI(1) += -EARTH_RATE * R_ECI(2);
    V_ECI(2) += EARTH_RATE * R_ECI(1);
    Mat3S turn;
    YPR_TO_MAT(0.0f, float(pitch), float(roll), turn);
    MULT3X3(turn, Mat3S::from_rows(along, right, down), ATT_MATRIX);
    ALTITUDE = float(altitude);
    PITCH_ANGLE = float(pitch);
    ROLL_ANGLE = float(roll);
    for (int i = 1; i <= 3; ++i) V_REL_SAVED(i) = float(along(i) * speed);
    REL_SPEED = float(speed);
    HDOT = 0.0f;
}

void BM_EomInFlightUnderWind(benchmark::State& state)
{
    set_up();
    WIND_ON = 1;
    GEAR_LOWERED = 0;
    CHUTE_STATE = 0;
    SPEEDBRAKE_POS = 57;
    ELEVON_POS = 1.0f;
    place(8000.0, 500.0, 5.76, 0.05, 0.3);
    for (auto _ : state) {
        EOM();
        benchmark::DoNotOptimize(ACCEL_ECI);
    }
    WIND_ON = 0;
}
BENCHMARK(BM_EomInFlightUnderWind);

void BM_EomOnTheRunway(benchmark::State& state)
{
    set_up();
    WIND_ON = 0;
    GEAR_LOWERED = 1;
    CHUTE_STATE = 2;
    BRAKE_FORCE = 18000.0f;
    CSS_ROLL = 0;
    ROLLOUT_STEER_CMD = 0.4f;
    place(16.0, 250.0, 5.76, -0.08, 0.0);
    for (auto _ : state) {
        EOM();
        benchmark::DoNotOptimize(ACCEL_ECI);
    }
    CHUTE_STATE = 0;
    BRAKE_FORCE = 0.0f;
    GEAR_LOWERED = 0;
}
BENCHMARK(BM_EomOnTheRunway);

void BM_AverageGInFlight(benchmark::State& state)
{
    set_up();
    place(8000.0, 500.0, 5.76, 0.05, 0.3);
    ON_GROUND = 0;
    ACCEL_ECI = Vec3S{};
    ROLL_ACCEL_CMD = 0.01f;
    BODY_RATES = Vec3S{{0.001f, 0.002f, 0.0005f}};
    QDOT = 0.001f;
    RDOT = 0.0f;
    for (auto _ : state) {
        AVERAGE_G();
        benchmark::DoNotOptimize(ATT_MATRIX);
    }
    ROLL_ACCEL_CMD = 0.0f;
    BODY_RATES = Vec3S{};
}
BENCHMARK(BM_AverageGInFlight);

} // namespace
