// Scan-out of a split 640 x 480 mode 12h frame, and the memory floor under it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/vga.h"

namespace {

void make_split_picture()
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    vga::Card& c = vga::card();
    // Every plane different and busy, so no colour dominates the frame.
    for (uint32_t a = 0; a < vga::PLANE_SIZE; ++a)
        for (int p = 0; p < 4; ++p) c.plane[p][a] = static_cast<uint8_t>((a * (2 * p + 3)) ^ (a >> (p + 5)));
    // View page 0 above, the panel area below line compare 239.
    vga::outpw(vga::PORT_CRTC_INDEX, 0x000D);
    vga::outpw(vga::PORT_CRTC_INDEX, 0x4B0C);
    vga::outpw(vga::PORT_CRTC_INDEX, 0xEF18);
    for (uint8_t reg : {uint8_t{0x07}, uint8_t{0x09}}) {
        vga::outp(vga::PORT_CRTC_INDEX, reg);
        const uint8_t bit = reg == 0x07 ? 0x10 : 0x40;
        vga::outp(vga::PORT_CRTC_DATA, static_cast<uint8_t>(vga::inp(vga::PORT_CRTC_DATA) & ~bit));
    }
    vga::bios_set_dac(20, 50, 30, 10);
}

void BM_ScanOutSplitFrame(benchmark::State& state)
{
    make_split_picture();
    std::vector<uint32_t> rgb(640 * 480);
    for (auto _ : state) {
        vga::scan_out(rgb.data());
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ScanOutSplitFrame)->Unit(benchmark::kMicrosecond);

// The floor under any scan-out: storing the 1.2 MB of a frame, nothing computed.
void BM_FrameStoresOnly(benchmark::State& state)
{
    std::vector<uint32_t> rgb(640 * 480);
    int v = 0;
    for (auto _ : state) {
        std::memset(rgb.data(), ++v & 0xFF, rgb.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FrameStoresOnly)->Unit(benchmark::kMicrosecond);

void BM_ScanOutTextFrame(benchmark::State& state)
{
    vga::set_mode(vga::Mode::Text80x25);
    std::vector<uint8_t> font(256 * 16);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i * 37);
    vga::set_text_font(font.data());
    for (int i = 0; i < 80 * 25; ++i) vga::card().text[i] = static_cast<uint16_t>((i & 0xFF) | ((i * 7) & 0x7F) << 8);
    std::vector<uint32_t> rgb(640 * 480);
    for (auto _ : state) {
        vga::scan_out(rgb.data());
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    vga::set_text_font(nullptr);
}
BENCHMARK(BM_ScanOutTextFrame)->Unit(benchmark::kMicrosecond);

} // namespace
