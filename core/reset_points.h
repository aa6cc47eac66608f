// The reset points ResetPts.DAT in the data directory: fixed-length
// records, slot n is record n. The setup console selects and edits them, the
// simulator starts from one and stores new ones into empty slots (F7).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// A start state of ResetPts.DAT (slot n is record n). Angles in rad.
struct ResetPoint {
    std::string RP_TITLE = std::string(35, ' ');
    float RP_ALT = 0.0f;     // ft
    float RP_VEL = 0.0f;     // ft/s, Earth-relative speed including the vertical part
    float RP_HDOT = 0.0f;    // ft/s, positive upward
    float RP_RANGE = 0.0f;   // nautical miles from the runway end
    float RP_BEARING = 0.0f; // of the start point seen from the runway end, from true north toward east
    float RP_HEADING = 0.0f; // true direction of the horizontal velocity
    int16_t RP_RUNWAY = 0;   // record of rwy_lib.dat
    int16_t RP_RWY_END = 0;  // 1 first end, 0 second end
    int16_t RP_APPROACH = 0; // 1 overhead, 0 straight-in
    int16_t RP_ENTRY = 0;    // 1 nominal entry point, 0 minimum entry point
    float RP_ROLL = 0.0f;
    int16_t RP_RESERVED = 0; // copied unchanged; no meaning is read from it
    int16_t RP_AL_MODE = 0;  // 1 start in approach-and-landing guidance
    int16_t RP_PHASE = 0;    // 1 acquisition, 2 heading alignment, 3 pre-final, 4 approach and landing
};

constexpr int RESET_POINT_BYTES = 77;
// The slots the system uses (two pages of ten on the setup console).
constexpr int16_t RESET_SLOTS = 20;

ResetPoint decode_reset_point(std::span<const uint8_t> bytes);
std::array<uint8_t, RESET_POINT_BYTES> encode_reset_point(const ResetPoint& point);
// A slot is empty when its altitude, speed and vertical speed are all exactly 0.
bool reset_point_empty(const ResetPoint& point);

constexpr const char* RESET_POINT_FILE = "resetpts.dat";

// Slot of data_path + ResetPts.DAT (created empty when missing); a slot below
// 1 or past the end of the file reads as an empty record.
ResetPoint read_reset_point(const std::string& data_path, int16_t slot);
// Writes the slot's record; the file holds the old or the new record, never
// a mix.
void write_reset_point(const std::string& data_path, int16_t slot, const ResetPoint& point);
// Records the file holds.
int64_t reset_point_records(const std::string& data_path);

// Why the reset point of slot cannot start a flight ("" when it can): a slot
// of 0 or outside 1 to RESET_SLOTS, an empty slot, a record that names no
// runway site of the library (sites: the library's record count) or no
// runway end, or holds numbers that are not finite or a starting phase
// outside 1 to 4, or a sink rate beyond its speed.
std::string reset_point_refusal(int16_t slot, const ResetPoint& point, int16_t sites);
