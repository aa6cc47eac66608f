// The screen routines on the card: page clears through set/reset, a filled
// box, and a line of coloured planar text.
#include <benchmark/benchmark.h>

#include <string>

#include "display/planar_text.h"
#include "display/screen.h"
#include "platform/gfx.h"
#include "platform/vga.h"
#include "core/support.h"

namespace {

// A font in which every glyph is a busy 8 x 10 pattern, so that every row
// writes both bytes.
const std::string& bench_font()
{
    static const std::string font = [] {
        std::string f(1260, '\0');
        for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<char>(0xA5 ^ (i * 37));
        return f;
    }();
    return font;
}

const std::string LINE_40 = "RWY 33 KSC  ALT 12345  KEAS 285  NZ 1.0 ";

void BM_NightSkyPageClear(benchmark::State& state)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    INITSPLITSCREEN();
    SCREENFLIP();
    for (auto _ : state) {
        NIGHTSKY();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 19200 * 4);
}
BENCHMARK(BM_NightSkyPageClear)->Unit(benchmark::kMicrosecond);

void BM_ScreenClearBothPages(benchmark::State& state)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    INITSPLITSCREEN();
    for (auto _ : state) {
        SCREENCLEAR();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 38400 * 4);
}
BENCHMARK(BM_ScreenClearBothPages)->Unit(benchmark::kMicrosecond);

// The runtime's filled box, 320 x 120 pixels at an odd x.
void BM_FilledBox(benchmark::State& state)
{
    gfx::screen_mode(12);
    int colour = 1;
    for (auto _ : state) {
        gfx::line(gfx::at(101, 300), gfx::at(420, 419), colour, gfx::LineKind::FilledBox);
        colour = colour % 15 + 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 320 * 120);
}
BENCHMARK(BM_FilledBox)->Unit(benchmark::kMicrosecond);

// A 40-character line of coloured text (colour prefix and 40 glyphs).
void BM_VsgprintLine(benchmark::State& state)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    const std::string text = std::string("\x0B") + LINE_40;
    for (auto _ : state) {
        VSGPRINT(61, 200, bench_font(), text, static_cast<int>(text.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_VsgprintLine)->Unit(benchmark::kMicrosecond);

// The panel's readout text, for comparison: the same line through GPRINT.
void BM_GprintLine(benchmark::State& state)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    for (auto _ : state) {
        GPRINT(61, 200, bench_font(), LINE_40, static_cast<int>(LINE_40.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_GprintLine)->Unit(benchmark::kMicrosecond);

} // namespace
