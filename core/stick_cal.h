// The joystick calibration sticker.dat in the data directory: one text line
// of six game-port counts. Written by the setup console's calibration, read
// by the simulator's stick set-up.
#pragma once

#include <cstdint>
#include <string>

struct StickCal {
    int16_t X_CENTER = 0;
    int16_t Y_CENTER = 0;
    int16_t Y_AFT = 0;
    int16_t Y_FWD = 0;
    int16_t X_LEFT = 0;
    int16_t X_RIGHT = 0;
};

constexpr const char* STICK_CAL_FILE = "sticker.dat";

// A missing file or fewer than six integers ends the program with a runtime
// error naming the file and the count.
StickCal read_stick_cal(const std::string& data_path);
// Replaces the file as a whole (the old calibration stays until the new one
// is complete).
void write_stick_cal(const std::string& data_path, const StickCal& cal);
