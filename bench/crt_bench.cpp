// The CRT pages on the card: one run of each page as the frame makes it every
// 0.96 s (the moving parts erased and redrawn), and a page drawn anew with
// its background after a page change.
#include <benchmark/benchmark.h>

#include <string>

#include "display/crt_pages.h"
#include "display/planar_text.h"
#include "platform/gfx.h"
#include "sim/aero.h"
#include "core/frames.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/traj_params.h"

namespace {

// A busy font: every glyph row sets pixels in both bytes it touches.
void bench_font()
{
    std::string f(1260, '\0');
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<char>(0xA5 ^ (i * 37));
    TEXT_FONT.FONT_BITMAPS = f;
}

// Turning on the heading alignment cone, 70000 ft to go, at 30000 ft.
void on_the_cone()
{
    RUNWAY_POS(1) = -58400.0f;
    RUNWAY_POS(2) = 14000.0f;
    RUNWAY_VEL(1) = 0.0f;
    RUNWAY_VEL(2) = -600.0f;
    TRACK_ANGLE = 4.712389f;
    ROLL_ANGLE = 0.5236f;
    NORMAL_ACCEL = 36.0f;
    RANGE_TO_GO = 70000.0f;
    HAC_X = -42400.0f;
    HAC_RADIUS = 16000.0f;
    HAC_TURN_ANGLE = 1.6f;
    HAC_BASE_RADIUS = 14000.0f;
    HAC_SIDE = 1;
    HAC_OVERHEAD = 1;
    HAC_SELECT_Y = -5000.0f;
    TAEM_PHASE = 2;
    AL_RANGE_REF_X = 1000.0f;
    GEAR_ALTITUDE = 30000.0f;
    REL_SPEED = 700.0f;
    PITCH_ANGLE = -0.2f;
    ALPHA_REF = 11.0f;
    E_REF = 30000.0f;
    RUNWAY_END1_NAME = "KSC15";
    RUNWAY_END2_NAME = "KSC33";
}

void setup()
{
    gfx::screen_mode(12);
    bench_font();
    crt::reset_pages();
    on_the_cone();
}

// Moves the orbiter a little, as from one run of the page to the next.
void step(int i)
{
    RUNWAY_POS(1) += (i & 1) ? 300.0f : -300.0f;
    RANGE_TO_GO += (i & 1) ? -300.0f : 300.0f;
    GEAR_ALTITUDE += (i & 1) ? -200.0f : 200.0f;
}

void BM_HorizontalPageRun(benchmark::State& state)
{
    setup();
    int16_t site = 1, end = 0, entry = 1, crashed = 0;
    HSD_PAGE_DRAWN = 0;
    HSD_DIP(site, end, HAC_OVERHEAD, entry, crashed);
    int i = 0;
    for (auto _ : state) {
        step(i++);
        HSD_DIP(site, end, HAC_OVERHEAD, entry, crashed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HorizontalPageRun)->Unit(benchmark::kMicrosecond);

void BM_VerticalPageRun(benchmark::State& state)
{
    setup();
    int16_t overhead = 1, entry = 1;
    VS2_PAGE_DRAWN = 0;
    VS2_DIP(VS2_PAGE_DRAWN, overhead, entry, E_REF);
    int i = 0;
    for (auto _ : state) {
        step(i++);
        VS2_DIP(VS2_PAGE_DRAWN, overhead, entry, E_REF);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VerticalPageRun)->Unit(benchmark::kMicrosecond);

// The page change: the CRT cleared, the chart, scale and labels, then the run.
void BM_VerticalPageWithBackground(benchmark::State& state)
{
    setup();
    int16_t overhead = 1, entry = 1;
    for (auto _ : state) {
        VS1_PAGE_DRAWN = 0;
        VS1_DIP(VS1_PAGE_DRAWN, overhead, entry, E_REF);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VerticalPageWithBackground)->Unit(benchmark::kMicrosecond);

} // namespace
