// Whole frames of the out-the-window scene (drawn into the page not shown, not
// presented) over the installed scene and model files: by day in high detail on short final, at night, and the outside view
// with the gear and the chute. Run from the build directory or its tools/
// directory (the scene files are looked for in run/VEXODATA there).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "display/scene.h"
#include "core/scene_records.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/vga.h"
#include "core/frames.h"

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;
constexpr float REF_LAT = 28.597000122070312f * float(DEG);
constexpr float REF_LON = -80.68270111083984f * float(DEG);
constexpr double HEADING = 330.16 * DEG;

std::string data_dir()
{
    for (const char* dir : {"run/VEXODATA/", "../run/VEXODATA/", "build/run/VEXODATA/"})
        if (std::filesystem::exists(std::string(dir) + "KSC33HI.DAT")) return std::filesystem::absolute(dir).string();
    return "";
}

struct Eye {
    Vec3D position;
    float x, altitude;
};

// The eye at (x, y) ft of the runway end, h ft up, the Earth not turned.
Eye eye_at(double x, double y, double h)
{
    const double n = x * std::cos(HEADING) - y * std::sin(HEADING), e = x * std::sin(HEADING) + y * std::cos(HEADING);
    const Mat3D& r = VIEW_STATE.RUNWAY_ROTATION;
    Eye eye{};
    for (int k = 1; k <= 3; ++k)
        eye.position(k) = -EARTH_RADIUS_FT * r.row_col(3, k) + r.row_col(1, k) * n + r.row_col(2, k) * e -
                          r.row_col(3, k) * h;
    eye.x = float(x);
    eye.altitude = float(h);
    return eye;
}

// Body axes for a heading from the runway's and a pitch, wings level.
void attitude(double heading_deg, double pitch_deg)
{
    const double psi = HEADING + heading_deg * DEG, th = pitch_deg * DEG;
    const double ned[3][3] = {{std::cos(th) * std::cos(psi), std::cos(th) * std::sin(psi), -std::sin(th)},
                              {-std::sin(psi), std::cos(psi), 0.0},
                              {std::sin(th) * std::cos(psi), std::sin(th) * std::sin(psi), std::cos(th)}};
    const Mat3D& r = VIEW_STATE.RUNWAY_ROTATION;
    for (int a = 1; a <= 3; ++a)
        for (int k = 1; k <= 3; ++k) {
            double v = 0.0;
            for (int b = 1; b <= 3; ++b) v += r.row_col(b, k) * ned[a - 1][b - 1];
            VIEW_STATE.ATT_MATRIX.row_col(a, k) = float(v);
        }
    VIEW_STATE.PITCH_ANGLE = float(th);
    VIEW_STATE.ROLL_ANGLE = 0.0f;
}

void scene_frames(benchmark::State& state, int16_t detail, bool outside, Eye eye, double heading, double pitch)
{
    const std::string data = data_dir();
    if (data.empty()) {
        state.SkipWithError("no run/VEXODATA with the scene files here");
        return;
    }
    platform::HeadlessHost host;
    platform::set_host(&host);
    vga::set_mode(vga::Mode::Graphics640x480x16);
    INITSPLITSCREEN();
    scene_program_start();
    VIEW_STATE = ViewState{};
    VIEW_STATE.EARTH_ROTATION = Mat3D::identity();
    RUNWAY_PLACEMENT = RunwayPlacement{};
    Vec3S origin;
    MY_LITL_RUNWAY(origin, float(HEADING), 0.0f, REF_LAT, REF_LON, double(REF_LAT), double(REF_LON));
    RUNWAY_PLACEMENT.PAPI_X = -7500.0f;
    RUNWAY_PLACEMENT.RUNWAY_COLOR = 15;
    RUNWAY_PLACEMENT.RUNWAY_NAME = "KSC33";
    SCENE_OPTIONS = SceneOptions{};
    SCENE_OPTIONS.SCENE_DETAIL = detail;
    SCENE_OPTIONS.SCENE_FILE = "KSC33HI.DAT";
    SCENE_OPTIONS.DATA_PATH = data;
    SCENE_OPTIONS.ORBITER_FACE_COUNT = ORBITER_FACES;
    SCENE_OPTIONS.EXTERIOR_VIEW = outside ? 1 : 0;
    SCENE_OPTIONS.CHUTE_STATE = outside ? 2 : 0;
    SCENE_OPTIONS.HUD_POWER = outside ? 0 : 1;
    VIEW_STATE.GEAR_LOWERED = 1;
    attitude(heading, pitch);

    int16_t view_mode = 1, papi_state = 2, rebuild = 1, papi_count = 0;
    float t = 0.0f;
    // The first frame sets the scene up; the orbiter's roll moves every frame
    // so that the outside view transforms its model each time.
    VISUAL2(eye.x, eye.position, view_mode, papi_state, rebuild, eye.altitude, papi_count, t);
    int i = 0;
    for (auto _ : state) {
        t += 0.02f;
        if (outside) VIEW_STATE.ROLL_ANGLE = float(0.01 * (++i % 20));
        VISUAL2(eye.x, eye.position, view_mode, papi_state, rebuild, eye.altitude, papi_count, t);
        benchmark::ClobberMemory();
    }
    platform::set_host(nullptr);
}

void BM_SceneDayShortFinal(benchmark::State& state)
{
    scene_frames(state, 1, false, eye_at(-3000.0, 0.0, 300.0), 0.0, 0.0);
}
BENCHMARK(BM_SceneDayShortFinal)->Unit(benchmark::kMicrosecond);

void BM_SceneNight(benchmark::State& state)
{
    scene_frames(state, -1, false, eye_at(-4000.0, 0.0, 500.0), 0.0, 3.0);
}
BENCHMARK(BM_SceneNight)->Unit(benchmark::kMicrosecond);

void BM_SceneOutsideView(benchmark::State& state)
{
    scene_frames(state, 1, true, eye_at(5000.0, -358.333, 15.0), 90.0, 0.0);
}
BENCHMARK(BM_SceneOutsideView)->Unit(benchmark::kMicrosecond);

} // namespace
