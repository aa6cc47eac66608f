// The mixer's samples against the sample formula worked out position by
// position: the voice block read at p * block rate / device rate and
// interpolated, the square-wave tones, the sum rounded halves away from zero
// and held to 16 bits.
#include "platform/audio_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "platform/sound.h"

using namespace platform;

namespace {

int16_t held_lround(double level)
{
    return static_cast<int16_t>(std::clamp(std::lround(level), -32768L, 32767L));
}

TEST(AudioSample, RoundsAsTheLibraryDoesAndHoldsTo16Bits)
{
    const double edges[] = {0.0,      -0.0,      0.5,      -0.5,     1.5,      -1.5,     2.5,
                            -2.5,     0.49999999999999994, -0.49999999999999994, 1e-300, -1e-300,
                            32766.5,  32766.49999999999,   32767.0,  32767.5,  -32767.5, -32767.50000000001,
                            -32768.0, -32768.5, 1e9,       -1e9,     4503599627370495.5, -4503599627370495.5};
    for (double x : edges) EXPECT_EQ(mix::sample_of(x), held_lround(x)) << x;
    // Beyond what a long holds the library's result is unspecified; these hold.
    EXPECT_EQ(mix::sample_of(1e300), 32767);
    EXPECT_EQ(mix::sample_of(std::numeric_limits<double>::infinity()), 32767);
    EXPECT_EQ(mix::sample_of(-1e300), -32768);
    EXPECT_EQ(mix::sample_of(-std::numeric_limits<double>::infinity()), -32768);

    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> wide(-40000.0, 40000.0);
    for (int i = 0; i < 200000; ++i) {
        double x = wide(rng);
        if (i % 4 == 1) x = std::round(x) + 0.5;  // halves
        if (i % 4 == 2) x = std::nextafter(std::round(x) + 0.5, 0.0);
        ASSERT_EQ(mix::sample_of(x), held_lround(x)) << x;
    }
}

constexpr double VOICE_GAIN = 0.9 * 256.0;
constexpr int TONE_LEVEL = 6000;

// The level of device position p, straight from the formula.
double voice_formula(const std::vector<uint8_t>& s, uint64_t block_rate, uint64_t device_rate, uint64_t p)
{
    const uint64_t num = p * block_rate;
    const size_t i = size_t(num / device_rate);
    const double frac = double(num % device_rate) / double(device_rate);
    const size_t last = s.size() - 1;
    const double s0 = s[std::min(i, last)], s1 = s[std::min(i + 1, last)];
    return (s0 + (s1 - s0) * frac - 128.0) * VOICE_GAIN;
}

int tone_formula(double frequency, uint64_t since_start, int device_rate)
{
    if (frequency <= 0.0 || frequency * 2.0 > device_rate) return 0;
    const double cycles = double(since_start) * frequency / device_rate;
    return cycles - std::floor(cycles) < 0.5 ? TONE_LEVEL : -TONE_LEVEL;
}

struct MixCase {
    int device_rate;
    int block_rate;
    size_t block_samples;
    double tone_hz;       // a tone added once the block has started; 0 none
    double tone_seconds;
};

class AudioMixFormula : public ::testing::TestWithParam<MixCase> {};

TEST_P(AudioMixFormula, EverySampleIsTheFormulasSample)
{
    const MixCase c = GetParam();
    HeadlessHost host{LocalTime{2000, 1, 1, 43200.0}, c.device_rate};
    set_host(&host);
    keyboard_reset();
    audio_reset();
    host.set_audio_capture(true);

    std::mt19937 rng(static_cast<unsigned>(c.block_rate * 31 + c.device_rate));
    std::vector<uint8_t> block(c.block_samples);
    for (auto& b : block) b = static_cast<uint8_t>(rng());
    ASSERT_TRUE(sound::play_pcm8(block.data(), block.size(), c.block_rate));
    // The block's first pump has queued its lead; the tone follows that.
    const uint64_t tone_start = host.audio_queued();
    if (c.tone_hz > 0.0) mix::add_tone(c.tone_hz, c.tone_seconds);
    // Uneven steps, so that the pumps start and stop at every kind of place.
    for (int i = 0; i < 100000 && (sound::pending() || mix::tones_playing()); ++i) {
        host.advance((1 + rng() % 97) / 20000.0);
        EVENT_CHECK();
    }
    const uint64_t length =
        (uint64_t(c.block_samples) * uint64_t(c.device_rate) + uint64_t(c.block_rate) - 1) / uint64_t(c.block_rate);
    const uint64_t tone_length =
        c.tone_hz > 0.0 ? std::max<uint64_t>(1, uint64_t(std::llround(c.tone_seconds * c.device_rate))) : 0;
    const std::vector<int16_t>& a = host.captured_audio();
    ASSERT_EQ(a.size(), std::max(length, tone_start + tone_length));
    for (uint64_t p = 0; p < a.size(); ++p) {
        double level = 0.0;
        if (p < length) level += voice_formula(block, uint64_t(c.block_rate), uint64_t(c.device_rate), p);
        if (p >= tone_start && p < tone_start + tone_length)
            level += tone_formula(c.tone_hz, p - tone_start, c.device_rate);
        ASSERT_EQ(a[p], held_lround(level)) << "device sample " << p;
    }
    audio_reset();
    set_host(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioMixFormula,
                         ::testing::Values(MixCase{22050, 11025, 3000, 0, 0}, MixCase{22050, 22050, 2000, 0, 0},
                                           MixCase{22050, 8000, 1777, 800, 0.05}, MixCase{22050, 44100, 5001, 0, 0},
                                           MixCase{22050, 22051, 997, 0, 0}, MixCase{22050, 22049, 997, 0, 0},
                                           MixCase{8000, 96000, 12000, 440, 0.3}, MixCase{44100, 7, 3, 0, 0},
                                           MixCase{48000, 123457, 40000, 1234.5, 0.2},
                                           MixCase{11025, 1, 2, 5000, 0.01}));

} // namespace
