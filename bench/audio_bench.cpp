// The audio mix as the simulator runs it: a callout (8-bit samples at
// 11025 a second) played on the headless host's 22050 a second device, the
// queue topped up at every event check of 60 frames a second (26 checks a
// frame). One iteration is one second of audio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "platform/sound.h"

namespace {

void BM_AudioMixOneSecondOfCallout(benchmark::State& state)
{
    platform::HeadlessHost host{platform::LocalTime{2000, 1, 1, 43200.0}, 22050};
    platform::set_host(&host);
    platform::keyboard_reset();
    platform::audio_reset();
    std::vector<uint8_t> callout(11025 * 2);
    for (size_t i = 0; i < callout.size(); ++i) callout[i] = static_cast<uint8_t>(128 + 60 * ((i / 25) % 2 ? 1 : -1));
    for (auto _ : state) {
        platform::sound::play_pcm8(callout.data(), callout.size(), 11025);
        for (int frame = 0; frame < 60; ++frame) {
            for (int check = 0; check < 26; ++check) platform::audio_pump();
            host.advance(1.0 / 60.0);
        }
        benchmark::ClobberMemory();
    }
    platform::audio_reset();
    platform::set_host(nullptr);
}
BENCHMARK(BM_AudioMixOneSecondOfCallout);

} // namespace
