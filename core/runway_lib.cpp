/*
 * Converts 56-byte library records to and from pairs of runway ends, and reads a single record or
 * the record count from the file. One pair of helpers serves both ends; the name and field offsets
 * are passed separately because the gap after the name differs between them. Those offsets appear
 * in both the record decoder and the encoder and must agree.
 */
#include "core/runway_lib.h"

#include "core/record_bytes.h"
#include "platform/files.h"

namespace {

// The first end's fields follow its name after two unread bytes (name at 0,
// fields from 7); the second end's follow its name at once (29, from 34).
RunwayEnd decode_end(std::span<const uint8_t> rec, size_t name_at, size_t fields_at)
{
    // The fields take 22 bytes, five floats and a 16-bit word. The first end therefore fills 7 to
    // 28 and the second 34 to 55, the last byte of the record.
    RunwayEnd end;
    end.RWY_NAME = dos::get_str(rec, name_at, 5);
    end.RWY_LAT = dos::get_f32(rec, fields_at);
    end.RWY_LON = dos::get_f32(rec, fields_at + 4);
    end.RWY_HEADING = dos::get_f32(rec, fields_at + 8);
    end.RWY_ELEV = dos::get_f32(rec, fields_at + 12);
    end.RWY_HDG_OFFSET = dos::get_f32(rec, fields_at + 16);
    end.RWY_CODE = dos::get_i16(rec, fields_at + 20);
    return end;
}

void encode_end(std::span<uint8_t> rec, size_t name_at, size_t fields_at, const RunwayEnd& end)
{
    dos::put_str(rec, name_at, 5, end.RWY_NAME);
    dos::put_f32(rec, fields_at, end.RWY_LAT);
    dos::put_f32(rec, fields_at + 4, end.RWY_LON);
    dos::put_f32(rec, fields_at + 8, end.RWY_HEADING);
    dos::put_f32(rec, fields_at + 12, end.RWY_ELEV);
    dos::put_f32(rec, fields_at + 16, end.RWY_HDG_OFFSET);
    dos::put_i16(rec, fields_at + 20, end.RWY_CODE);
}

} // namespace

RunwayRecord decode_runway_record(std::span<const uint8_t> bytes)
{
    const auto rec = whole_record<RUNWAY_RECORD_BYTES>(bytes);
    RunwayRecord r;
    r.END1 = decode_end(rec, 0, 7);
    r.END2 = decode_end(rec, 29, 34);
    return r;
}

std::array<uint8_t, RUNWAY_RECORD_BYTES> encode_runway_record(const RunwayRecord& record)
{
    // Zeroed first because no field covers bytes 5 and 6; whatever a decoded record held there is
    // not carried over.
    std::array<uint8_t, RUNWAY_RECORD_BYTES> rec{};
    encode_end(rec, 0, 7, record.END1);
    encode_end(rec, 29, 34, record.END2);
    return rec;
}

RunwayRecord read_runway_record(const std::string& data_path, int16_t site)
{
    dos::RecordFile file(data_path + RUNWAY_LIBRARY_FILE, RUNWAY_RECORD_BYTES, dos::Create::MustExist);
    // A site below 1 never reaches the file read and yields the default record.
    const RunwayRecord record = site >= 1 ? decode_runway_record(file.get(site)) : RunwayRecord{};
    file.close();
    return record;
}

int16_t runway_record_count(const std::string& data_path)
{
    dos::RecordFile file(data_path + RUNWAY_LIBRARY_FILE, RUNWAY_RECORD_BYTES, dos::Create::MustExist);
    const int64_t n = file.records();
    file.close();
    // Capped because site numbers are 16-bit: 40000 records would otherwise turn into -25536.
    return int16_t(n > 32767 ? 32767 : n);
}
