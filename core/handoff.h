// The hand-off record KADUOUT.DAT in the data directory: one text line of
// twelve integers. The setup console writes it every time it starts another
// program or ends, and reads it back at its start (it is also the console's
// settings store); the simulator and the playback program read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ConsoleOptions {
    int16_t PASSTHROUGH = 0;    // carried along unchanged, read by nobody
    int16_t RESET_SLOT = 0;     // 0 none, 1 to 20
    int16_t JOYSTICK_ON = 0;
    int16_t SCENE_DETAIL = 0;   // +1 high, 0 low, -1 night
    int16_t HUD_POWER = 0;
    int16_t WIND_ON = 0;
    int16_t WIND_TABLE_NO = 0;  // 0 none, else a table of WindTbls.dat
    int16_t STORE_PLAYBACK = 0; // record the flight
    int16_t SOUND_ON = 0;       // negative: no sound card in this machine
    int16_t VOICE_DRIVE = 0;    // drive of the voice files (1 = A:), 0 the data directory
    int16_t EXTERIOR_VIEW = 0;  // fly or replay from outside the orbiter
    int16_t RAM_DRIVE = 0;      // the RAM disk's drive, below 1 none; never changed
};

constexpr int CONSOLE_OPTION_FIELDS = 12;
constexpr const char* HANDOFF_FILE = "KADUOUT.DAT";

// The fields in file order.
std::array<int16_t, CONSOLE_OPTION_FIELDS> console_option_fields(const ConsoleOptions& o);
ConsoleOptions console_options_from(const std::array<int16_t, CONSOLE_OPTION_FIELDS>& f);

// Reads data_path + KADUOUT.DAT. A missing file, fewer than twelve integers
// or a number beyond 16 bits ends the program with a runtime error naming
// the file and the field.
ConsoleOptions read_console_options(const std::string& data_path);

// Replaces data_path + KADUOUT.DAT as a whole: fields 1 to 8 one after the
// other, 9 to 12 each at the next print zone, CR LF.
void write_console_options(const std::string& data_path, const ConsoleOptions& o);
