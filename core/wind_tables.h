// The wind tables WindTbls.dat in the data directory: 192-byte tables
// without a file header; table t starts at byte (t - 1) x 192 with a 32-byte
// title, then 20 points of 8 bytes: the altitude (16-bit, tens of feet), the
// direction the wind comes from (16-bit, degrees) and the speed (32-bit
// float, ft/s), little-endian. The setup console selects and edits them; the
// simulator flies one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

constexpr int WIND_POINTS = 20;
constexpr int64_t WIND_TABLE_BYTES = 192;
constexpr int64_t WIND_TITLE_BYTES = 32;
constexpr int64_t WIND_POINT_BYTES = 8;
constexpr const char* WIND_TABLE_FILE = "WindTbls.dat";

struct WindPoint {
    int16_t ALT10 = 0;     // tens of feet
    int16_t DIRECTION = 0; // degrees, where the wind comes from
    float SPEED = 0.0f;    // ft/s
};

struct WindTable {
    std::string TITLE = std::string(WIND_TITLE_BYTES, ' ');
    std::array<WindPoint, WIND_POINTS> POINTS{}; // point k is POINTS[k - 1]
};

WindTable decode_wind_table(std::span<const uint8_t> bytes);
std::array<uint8_t, WIND_TABLE_BYTES> encode_wind_table(const WindTable& table);

// Tables of data_path + WindTbls.dat that the file holds whole.
int64_t wind_table_count(const std::string& data_path);
// Bytes of the file (0 when missing); a length that is not a whole number of
// tables means a damaged file.
int64_t wind_file_length(const std::string& data_path);
// Table t, or nothing when t is below 1 or the file ends before the table
// starts (a table cut short reads its missing bytes as zeros). The file is
// created empty when missing.
std::optional<WindTable> read_wind_table(const std::string& data_path, int64_t t);
// Writes table t (the file holds the old or the new bytes, never a mix); a
// table past the end lengthens the file, the gap reading as zeros.
void write_wind_table(const std::string& data_path, int64_t t, const WindTable& table);

// The wind toward which point p blows, ft/s north and east, rounded to whole
// ft/s; nothing when a component does not fit 16 bits (or is not a number).
bool wind_point_components(const WindPoint& p, int16_t& north, int16_t& east);

// Why the simulator cannot fly the table ("" when it can): "BAD SPEED" when a
// speed does not fit, "BAD ALTS" when the altitudes do not rise from point to
// point.
std::string wind_table_refusal(const WindTable& table);
