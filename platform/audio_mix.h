// The mixer behind the sound layer and the speaker (used by those two only).
// Positions are counted in device samples written to the host since start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::mix {

// The device's rate, 0 without a device.
int rate();

// Replaces the voice block; the samples are copied and resampled.
void start_voice(const uint8_t* samples, size_t count, int rate);
// True until the device has played the voice block's last sample.
bool voice_playing();
// Drops the voice block and everything the host still holds.
void stop_voice();

// Appends a square-wave tone (frequency 0: a rest) after the waiting tones.
void add_tone(double frequency, double seconds);
// Drops every tone not yet written.
void clear_tones();
bool tones_playing();

// A mix level as the 16-bit sample written: rounded to the nearest integer,
// halves away from zero, and held to -32768..32767.
int16_t sample_of(double level);

} // namespace platform::mix
