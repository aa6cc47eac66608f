// The replay settings PLBK.INI in the current directory (the bare name): one
// text line of the start altitude (32-bit integer, ft), the speed factor
// (0.5, 1, 2, 5 or 10) and the viewpoint (0 cockpit, 1 outside), each in its
// print zone. The setup console's playback page writes it; the playback
// program reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct PlaybackSettings {
    int32_t PLBK_START_ALT = 0; // ft
    float PLBK_SPEED = 1.0f;    // times real time
    int16_t PLBK_VIEW = 0;      // EXTERIOR_VIEW of the replay
};

constexpr const char* PLBK_INI_FILE = "PLBK.INI";

// The speed factors the console offers, choice 1 to 5.
constexpr float PLBK_SPEEDS[5] = {0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
// 1 to 5 for a speed of the list, 0 for any other.
int16_t plbk_speed_choice(float speed);

// Nothing when the file is missing (start at the top, speed 1, cockpit
// view). A file with fewer than three numbers or a number out of its type's
// range ends the program with a runtime error naming the file and the item.
std::optional<PlaybackSettings> read_plbk_ini(const std::string& name = PLBK_INI_FILE);
// Replaces the file as a whole.
void write_plbk_ini(const PlaybackSettings& s, const std::string& name = PLBK_INI_FILE);
