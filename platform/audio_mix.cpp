#include "platform/audio_mix.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/host.h"
#include "platform/sound.h"

namespace platform {

namespace {

// How far ahead of the device the queue is kept, seconds.
constexpr double LEAD_SECONDS = 0.050;
// Tones that may wait; more are dropped (a key held down does not pile up
// minutes of beeps).
constexpr size_t MAX_TONES = 32;
// Peak levels of the two sources in the 16-bit mix.
constexpr double VOICE_GAIN = 0.9 * 256.0;
constexpr int TONE_LEVEL = 6000;

struct Voice {
    bool active = false;
    std::vector<uint8_t> samples;
    int64_t rate = 0;     // the block's own rate
    uint64_t start = 0;   // device position of its first sample
    uint64_t length = 0;  // in device samples
};

struct Tone {
    double frequency = 0.0;
    uint64_t start = 0, end = 0; // device positions
};

struct Mixer {
    uint64_t written = 0; // device samples handed to the host
    Voice voice;
    std::deque<Tone> tones;
    uint64_t tones_end = 0;
    std::vector<int16_t> scratch;
};

Mixer m;

uint64_t played()
{
    uint64_t queued = host().audio_queued();
    return queued >= m.written ? 0 : m.written - queued;
}

// The voice block's read position at a device position: sample index and the
// remainder of p * block rate / device rate, stepped without a division.
struct VoiceCursor {
    uint64_t index = 0, rem = 0;
    uint64_t step_index = 0, step_rem = 0, device_rate = 1;

    VoiceCursor(uint64_t p, uint64_t block_rate, uint64_t device)
        : index(p * block_rate / device), rem(p * block_rate % device), step_index(block_rate / device),
          step_rem(block_rate % device), device_rate(device)
    {
    }
    void next()
    {
        index += step_index;
        rem += step_rem;
        if (rem >= device_rate) {
            rem -= device_rate;
            ++index;
        }
    }
};

// Voice sample at the cursor (inside the block), linearly interpolated
// between the block's samples, as a 16-bit level.
[[gnu::always_inline]] inline double voice_level(const VoiceCursor& at)
{
    const Voice& v = m.voice;
    size_t i = size_t(at.index);
    double frac = double(at.rem) / double(at.device_rate);
    size_t last = v.samples.size() - 1;
    double s0 = v.samples[std::min(i, last)];
    double s1 = v.samples[std::min(i + 1, last)];
    return (s0 + (s1 - s0) * frac - 128.0) * VOICE_GAIN;
}

int tone_level(const Tone& t, uint64_t p, int device_rate)
{
    if (t.frequency <= 0.0 || t.frequency * 2.0 > device_rate)
        return 0; // a rest, or above what the device can carry
    double cycles = double(p - t.start) * t.frequency / device_rate;
    return cycles - std::floor(cycles) < 0.5 ? TONE_LEVEL : -TONE_LEVEL;
}

} // namespace

namespace mix {

int16_t sample_of(double level)
{
    // std::lround (halves away from zero) then held to 16 bits, without the
    // library call and without branches on the level (its fraction is as
    // good as random): held first, which rounding inside the range keeps;
    // below 2^52 the truncation and the fraction left are exact.
    if (!(level == level))
        return -32768; // what lround's out-of-range result is held to
    const double held = std::min(std::max(level, -32768.0), 32767.0);
    const long whole = static_cast<long>(held);
    const double rest = held - static_cast<double>(whole);
    return static_cast<int16_t>(whole + static_cast<long>(rest >= 0.5) - static_cast<long>(rest <= -0.5));
}

} // namespace mix

namespace {

using mix::sample_of;

void drop_written_tones()
{
    while (!m.tones.empty() && m.tones.front().end <= m.written)
        m.tones.pop_front();
}

} // namespace

namespace mix {

int rate() { return std::max(0, host().audio_rate()); }

void start_voice(const uint8_t* samples, size_t count, int block_rate)
{
    if (m.voice.active)
        stop_voice();
    int device_rate = rate();
    if (device_rate <= 0 || !samples || count == 0 || block_rate <= 0)
        return;
    Voice& v = m.voice;
    v.samples.assign(samples, samples + count);
    v.rate = block_rate;
    v.start = m.written;
    // Device samples that cover the block: ceil(count * device / block).
    v.length = (uint64_t(count) * uint64_t(device_rate) + uint64_t(block_rate) - 1) /
               uint64_t(block_rate);
    v.active = true;
    audio_pump();
}

bool voice_playing()
{
    if (!m.voice.active)
        return false;
    if (played() >= m.voice.start + m.voice.length) {
        m.voice = Voice{};
        return false;
    }
    return true;
}

void stop_voice()
{
    uint64_t now = played();
    host().audio_clear();
    m.written = now;
    m.voice = Voice{};
}

void add_tone(double frequency, double seconds)
{
    int device_rate = rate();
    if (device_rate <= 0 || !(seconds > 0.0) || m.tones.size() >= MAX_TONES)
        return;
    uint64_t length = std::max<uint64_t>(1, uint64_t(std::llround(seconds * device_rate)));
    uint64_t start = std::max(m.written, m.tones_end);
    m.tones.push_back({frequency, start, start + length});
    m.tones_end = start + length;
    audio_pump();
}

void clear_tones()
{
    m.tones.clear();
    m.tones_end = m.written;
}

bool tones_playing() { return played() < m.tones_end; }

} // namespace mix

void audio_pump()
{
    int device_rate = mix::rate();
    if (device_rate <= 0)
        return;
    drop_written_tones();
    uint64_t end = m.tones_end;
    if (m.voice.active)
        end = std::max(end, m.voice.start + m.voice.length);
    if (m.written >= end)
        return;
    uint64_t queued = std::min<uint64_t>(host().audio_queued(), m.written);
    uint64_t lead = uint64_t(LEAD_SECONDS * device_rate);
    if (queued >= lead)
        return;
    size_t n = size_t(std::min(lead - queued, end - m.written));
    m.scratch.assign(n, 0);
    int16_t* const out = m.scratch.data();
    const Voice& v = m.voice;
    // Device positions from..to - 1 hold the block (none when it is not active).
    const uint64_t voice_from = v.active ? v.start : 0, voice_to = v.active ? v.start + v.length : 0;
    // The cursor is only read for positions inside the block.
    VoiceCursor cursor(v.active ? std::max(m.written, v.start) - v.start : 0, v.active ? uint64_t(v.rate) : 0,
                       uint64_t(device_rate));
    if (m.tones.empty()) {
        // The block alone: silence (the zeroed scratch) outside it, and a
        // level of the block's sample alone (0.0 + x rounds as x) inside.
        const uint64_t from = std::clamp(voice_from, m.written, m.written + n) - m.written;
        const uint64_t to = std::clamp(voice_to, m.written, m.written + n) - m.written;
        for (uint64_t k = from; k < to; ++k) {
            out[k] = sample_of(voice_level(cursor));
            cursor.next();
        }
        host().audio_write(m.scratch.data(), n);
        m.written += n;
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        uint64_t p = m.written + k;
        double level = 0.0;
        if (p - voice_from < voice_to - voice_from) { // voice_from <= p < voice_to
            level += voice_level(cursor);
            cursor.next();
        }
        for (const Tone& t : m.tones) {
            if (t.start > p)
                break;
            if (p < t.end)
                level += tone_level(t, p, device_rate);
        }
        out[k] = sample_of(level);
    }
    host().audio_write(m.scratch.data(), n);
    m.written += n;
}

void audio_reset() { m = Mixer{}; }

} // namespace platform
