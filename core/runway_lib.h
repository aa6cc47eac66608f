// The runway library rwy_lib.dat in the data directory: fixed-length
// records, record n the two runway ends of landing site n. Read by the
// simulator, the setup console and the playback program.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>


// One runway end of a RUNWAY_RECORD. Angles in degrees, elevation in ft.
struct RunwayEnd {
    std::string RWY_NAME = "     "; // 5 characters; the 4th and 5th are the runway number
    float RWY_LAT = 0.0f;           // positive north
    float RWY_LON = 0.0f;           // positive east
    float RWY_HEADING = 0.0f;       // true heading of the runway, from north toward east
    float RWY_ELEV = 0.0f;          // field elevation, ft
    float RWY_HDG_OFFSET = 0.0f;    // added to the displayed heading to give the true heading
    int16_t RWY_CODE = 0;           // colour of the runway markings the scene builds
};

// Record n of rwy_lib.dat is landing site n: its two runway ends.
struct RunwayRecord {
    RunwayEnd END1; // name at byte 0
    RunwayEnd END2; // name at byte 29
};

constexpr int RUNWAY_RECORD_BYTES = 56;

// Fields of a 56-byte record; the two bytes after the first name are not read.
// Bytes beyond a shorter span read as zeros (a record past the end of the file).
RunwayRecord decode_runway_record(std::span<const uint8_t> bytes);
// The 56 bytes of a record (the unread bytes 0, names blank padded or cut).
std::array<uint8_t, RUNWAY_RECORD_BYTES> encode_runway_record(const RunwayRecord& record);

constexpr const char* RUNWAY_LIBRARY_FILE = "rwy_lib.dat";

// Record site of data_path + rwy_lib.dat; a site below 1 or past the end of
// the file reads as a blank record. A missing file ends the program with a
// runtime error naming it.
RunwayRecord read_runway_record(const std::string& data_path, int16_t site);
// Records the library holds (the landing sites 1 to that number).
int16_t runway_record_count(const std::string& data_path);
