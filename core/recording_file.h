// The recorded flight: the numbered recording files PLBK1.DAT, PLBK2.DAT,
// ... in the data directory, each a memory image of 120 samples, and
// PlbkArea.dat, three text lines naming the scene reference file, the scene
// file and the runway end of the recording. The simulator writes them; the
// setup console's playback page and the playback program read them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/checked.h"

// Fields of a sample (PLBK_SAMPLE), 13 signed 32-bit integers, each a value
// rounded to the nearest integer. A sample whose three PS_POS are 0 is empty.
constexpr int PS_POS = 1;    // 1 to 3: R_ECI, ft
constexpr int PS_XAXIS = 4;  // 4 to 6: body x axis (ATT_MATRIX row 1) x 10000
constexpr int PS_YAXIS = 7;  // 7 to 9: body y axis (ATT_MATRIX row 2) x 10000
constexpr int PS_PITCH = 10; // PITCH_ANGLE x 1000, rad
constexpr int PS_ROLL = 11;  // ROLL_ANGLE x 1000, rad
constexpr int PS_TIME = 12;  // SIM_TIME x 1000, s
constexpr int PS_FLAGS = 13; // GEAR_LOWERED x 4 or CHUTE_STATE
constexpr int PLBK_FIELDS = 13;
constexpr int PLBK_SAMPLES = 120;
constexpr int PLBK_BUFFER_BYTES = PLBK_FIELDS * PLBK_SAMPLES * 4; // 6240

// Element (f, n) is field f of sample n; the first index varies fastest, so
// the buffer is 120 consecutive samples of 13 integers.
using PlbkBuffer = checked::Array2<int32_t, 1, PLBK_FIELDS, 1, PLBK_SAMPLES, "PLBK_BUFFER">;

// The name of recording file n: "PLBK" + n + ".DAT".
std::string plbk_file_name(int n);
// "PLBK", one or more decimal digits, ".DAT", in any case.
bool is_recording_file(const std::string& name);

// The buffer's bytes as the file holds them: little-endian, element (1, 1) first.
std::vector<uint8_t> encode_plbk_buffer(const PlbkBuffer& buffer);
// Writes data_path + PLBK<n>.DAT (memory image, replaced as a whole).
void write_plbk_file(const std::string& data_path, int n, const PlbkBuffer& buffer);

// What reading a recording file found.
enum class PlbkRead { Ok, Missing, Damaged };
// Reads data_path + PLBK<n>.DAT into buffer. Missing: no such file (the
// buffer is left as it was). Damaged: not a memory image of exactly 6240
// bytes (the buffer is left as it was); why says what is wrong, naming the
// file.
PlbkRead read_plbk_file(const std::string& data_path, int n, PlbkBuffer& buffer, std::string& why);

// A sample whose three PS_POS fields are 0 is empty.
bool plbk_sample_empty(const PlbkBuffer& buffer, int sample);

struct PlbkArea {
    std::string SCENE_REF_FILE; // e.g. "KSC33REF.DAT"
    std::string SCENE_FILE;     // e.g. "KSC33HI.DAT"
    std::string RUNWAY_NAME;    // the recorded runway end
};
constexpr const char* PLBK_AREA_FILE = "PlbkArea.dat";
// Replaces data_path + PlbkArea.dat as a whole.
void write_plbk_area(const std::string& data_path, const PlbkArea& area);
// Nothing when the file is missing or holds fewer than three lines.
std::optional<PlbkArea> read_plbk_area(const std::string& data_path);
