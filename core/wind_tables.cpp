/*
 * Converts wind tables between 192-byte records and WindTable, moves single records in and out of
 * the data file, and tests whether a table can be flown. Reading passes the file's bytes to
 * decode_wind_table and writing starts from encode_wind_table, so the two must keep the same
 * offsets. The file is opened and closed within one call, so no handle is shared.
 */
#include "core/wind_tables.h"

#include <cmath>

#include "core/record_bytes.h"
#include "platform/basic.h"
#include "platform/files.h"

namespace {
// Single precision, as the simulator forms its angles.
constexpr float PI_F = 3.14159274f;
constexpr float DEG_TO_RAD_F = PI_F / 180.0f;
} // namespace

WindTable decode_wind_table(std::span<const uint8_t> bytes)
{
    const auto rec = whole_record<WIND_TABLE_BYTES>(bytes);
    WindTable t;
    t.TITLE = dos::get_str(rec, 0, WIND_TITLE_BYTES);
    for (int k = 0; k < WIND_POINTS; ++k) {
        // The last point, k = 19, starts at 32 + 19 x 8 = 184, and its speed fills bytes 188 to
        // 191, the record's end.
        const size_t at = size_t(WIND_TITLE_BYTES) + size_t(k) * size_t(WIND_POINT_BYTES);
        t.POINTS[size_t(k)].ALT10 = dos::get_i16(rec, at);
        t.POINTS[size_t(k)].DIRECTION = dos::get_i16(rec, at + 2);
        t.POINTS[size_t(k)].SPEED = dos::get_f32(rec, at + 4);
    }
    return t;
}

std::array<uint8_t, WIND_TABLE_BYTES> encode_wind_table(const WindTable& t)
{
    std::array<uint8_t, WIND_TABLE_BYTES> rec{};
    dos::put_str(rec, 0, WIND_TITLE_BYTES, t.TITLE);
    for (int k = 0; k < WIND_POINTS; ++k) {
        const size_t at = size_t(WIND_TITLE_BYTES) + size_t(k) * size_t(WIND_POINT_BYTES);
        dos::put_i16(rec, at, t.POINTS[size_t(k)].ALT10);
        dos::put_i16(rec, at + 2, t.POINTS[size_t(k)].DIRECTION);
        dos::put_f32(rec, at + 4, t.POINTS[size_t(k)].SPEED);
    }
    return rec;
}

int64_t wind_file_length(const std::string& data_path)
{
    const std::string name = data_path + WIND_TABLE_FILE;
    if (!dos::file_exists(name)) return 0;
    dos::BinaryFile file(name, dos::Create::MustExist);
    const int64_t n = file.length();
    file.close();
    return n;
}

// Integer division drops a cut-off last table: 400 bytes count as 2.
int64_t wind_table_count(const std::string& data_path) { return wind_file_length(data_path) / WIND_TABLE_BYTES; }

std::optional<WindTable> read_wind_table(const std::string& data_path, int64_t t)
{
    dos::BinaryFile file(data_path + WIND_TABLE_FILE);
    if (t < 1) {
        file.close();
        return std::nullopt;
    }
    const int64_t start = (t - 1) * WIND_TABLE_BYTES;
    // Table 3 starts at byte 384: a 384-byte file has no such table, a 385-byte one does.
    const bool present = file.length() > start;
    const std::vector<uint8_t> bytes = file.read_at(start, size_t(WIND_TABLE_BYTES));
    file.close();
    if (!present) return std::nullopt;
    return decode_wind_table(bytes);
}

void write_wind_table(const std::string& data_path, int64_t t, const WindTable& table)
{
    dos::BinaryFile file(data_path + WIND_TABLE_FILE);
    const auto bytes = encode_wind_table(table);
    file.write_at((t - 1) * WIND_TABLE_BYTES, bytes);
    file.close();
}

bool wind_point_components(const WindPoint& p, int16_t& north, int16_t& east)
{
    // Toward which the wind blows: the reverse of where it comes from.
    const float toward = float(p.DIRECTION + 180) * DEG_TO_RAD_F;
    // With DIRECTION 270 and SPEED 20, toward is 450 degrees: cosine near 0 and sine 1 give north
    // 0, east 20.
    const auto n = basic::try_round<int16_t>(std::cos(toward) * p.SPEED);
    const auto e = basic::try_round<int16_t>(std::sin(toward) * p.SPEED);
    // Both outputs keep their old values when either component fails to fit.
    if (!n || !e) return false;
    north = *n;
    east = *e;
    return true;
}

std::string wind_table_refusal(const WindTable& table)
{
    for (const WindPoint& p : table.POINTS) {
        int16_t n = 0, e = 0;
        if (!wind_point_components(p, n, e)) return "BAD SPEED";
    }
    // Equal neighbours are refused too; speeds were tested first, so a table with both faults
    // reports BAD SPEED.
    for (int k = 1; k < WIND_POINTS; ++k)
        if (table.POINTS[size_t(k)].ALT10 <= table.POINTS[size_t(k - 1)].ALT10) return "BAD ALTS";
    return "";
}
