/*
 * Packs start states into 77-byte records, reads and writes them by slot, and decides whether one
 * can start a flight. The decoder and encoder repeat the same byte offsets, so a layout change
 * must be made in both. The refusal check works on a point already read and returns the first
 * reason it finds, so the order of its tests decides which message appears.
 */
#include "core/reset_points.h"

#include <cmath>

#include "core/record_bytes.h"
#include "platform/files.h"

namespace {
std::string digits(long n) { return std::to_string(n); }
} // namespace

ResetPoint decode_reset_point(std::span<const uint8_t> bytes)
{
    const auto rec = whole_record<RESET_POINT_BYTES>(bytes);
    ResetPoint p;
    // Fields lie end to end: 35 title bytes, six floats to 59, four 16-bit words to 67, the roll
    // float to 71, then three words ending at 77.
    p.RP_TITLE = dos::get_str(rec, 0, 35);
    p.RP_ALT = dos::get_f32(rec, 35);
    p.RP_VEL = dos::get_f32(rec, 39);
    p.RP_HDOT = dos::get_f32(rec, 43);
    p.RP_RANGE = dos::get_f32(rec, 47);
    p.RP_BEARING = dos::get_f32(rec, 51);
    p.RP_HEADING = dos::get_f32(rec, 55);
    p.RP_RUNWAY = dos::get_i16(rec, 59);
    p.RP_RWY_END = dos::get_i16(rec, 61);
    p.RP_APPROACH = dos::get_i16(rec, 63);
    p.RP_ENTRY = dos::get_i16(rec, 65);
    p.RP_ROLL = dos::get_f32(rec, 67);
    p.RP_RESERVED = dos::get_i16(rec, 71);
    p.RP_AL_MODE = dos::get_i16(rec, 73);
    p.RP_PHASE = dos::get_i16(rec, 75);
    return p;
}

std::array<uint8_t, RESET_POINT_BYTES> encode_reset_point(const ResetPoint& p)
{
    std::array<uint8_t, RESET_POINT_BYTES> rec{};
    dos::put_str(rec, 0, 35, p.RP_TITLE);
    dos::put_f32(rec, 35, p.RP_ALT);
    dos::put_f32(rec, 39, p.RP_VEL);
    dos::put_f32(rec, 43, p.RP_HDOT);
    dos::put_f32(rec, 47, p.RP_RANGE);
    dos::put_f32(rec, 51, p.RP_BEARING);
    dos::put_f32(rec, 55, p.RP_HEADING);
    dos::put_i16(rec, 59, p.RP_RUNWAY);
    dos::put_i16(rec, 61, p.RP_RWY_END);
    dos::put_i16(rec, 63, p.RP_APPROACH);
    dos::put_i16(rec, 65, p.RP_ENTRY);
    dos::put_f32(rec, 67, p.RP_ROLL);
    dos::put_i16(rec, 71, p.RP_RESERVED);
    dos::put_i16(rec, 73, p.RP_AL_MODE);
    dos::put_i16(rec, 75, p.RP_PHASE);
    return rec;
}

bool reset_point_empty(const ResetPoint& p)
{
    // A NaN is not equal to 0, so a record with a NaN in one of these fields does not count as
    // empty and goes on to the finite test in reset_point_refusal.
    return p.RP_ALT == 0.0f && p.RP_VEL == 0.0f && p.RP_HDOT == 0.0f;
}

ResetPoint read_reset_point(const std::string& data_path, int16_t slot)
{
    dos::RecordFile file(data_path + RESET_POINT_FILE, RESET_POINT_BYTES);
    ResetPoint point;
    // A slot below 1 skips the file read and keeps the default point, whose zero altitude, speed
    // and vertical speed make it count as empty.
    if (slot >= 1) point = decode_reset_point(file.get(slot));
    file.close();
    return point;
}

void write_reset_point(const std::string& data_path, int16_t slot, const ResetPoint& point)
{
    dos::RecordFile file(data_path + RESET_POINT_FILE, RESET_POINT_BYTES);
    file.put(slot, encode_reset_point(point));
    file.close();
}

int64_t reset_point_records(const std::string& data_path)
{
    dos::RecordFile file(data_path + RESET_POINT_FILE, RESET_POINT_BYTES);
    const int64_t n = file.records();
    file.close();
    return n;
}

std::string reset_point_refusal(int16_t slot, const ResetPoint& p, int16_t sites)
{
    const std::string name = "RESET POINT " + digits(slot);
    // Comes before the range test, which would also catch 0, so that having no selection gets its
    // own message.
    if (slot == 0) return "NO RESET POINT SELECTED";
    if (slot < 1 || slot > RESET_SLOTS) return name + " IS OUT OF RANGE (1 TO " + digits(RESET_SLOTS) + ")";
    if (reset_point_empty(p)) return name + " IS EMPTY";
    // Must stay ahead of the speed test at the end: an infinite speed would pass that comparison.
    for (float v : {p.RP_ALT, p.RP_VEL, p.RP_HDOT, p.RP_RANGE, p.RP_BEARING, p.RP_HEADING, p.RP_ROLL})
        if (!std::isfinite(v)) return name + " IS DAMAGED";
    if (p.RP_RUNWAY < 1 || p.RP_RUNWAY > sites) return name + ": NO RUNWAY SITE " + digits(p.RP_RUNWAY);
    if (p.RP_RWY_END != 0 && p.RP_RWY_END != 1) return name + ": NO RUNWAY END " + digits(p.RP_RWY_END);
    if (p.RP_PHASE < 1 || p.RP_PHASE > 4) return name + ": NO GUIDANCE PHASE " + digits(p.RP_PHASE);
    // With no horizontal speed left there is no heading to fly and no
    // local-vertical frame to start the attitude from.
    if (!(p.RP_VEL > std::fabs(p.RP_HDOT))) return name + ": SINK RATE NOT BELOW SPEED";
    return "";
}
