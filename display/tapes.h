// The panel's moving tapes (altitude, altitude rate, equivalent airspeed,
// acceleration, Mach) and its pointer scales (speedbrake, angle of attack),
// with the two-layer pointer drawing that the attitude indicator's rate
// pointers share.
//
// A tape is a one-bit strip kept in a file of fixed-length records, 50 strip
// rows a record, bit 7 of a row's first byte its leftmost pixel. A 98-line
// window of the loaded strip is shown: strip row offset + k on line
// bottom - k, so higher rows are higher on the screen; row offset + 49 lies
// under the colour-12 index line. Offsets are strip rows of the loaded part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The records of a strip file that are in memory.
struct TapeStrip {
    int bytes_per_row = 0;
    int first = 0; // records loaded, 0 for none
    int last = 0;
    std::vector<uint8_t> rows; // the records in record order

    int row_count() const { return bytes_per_row ? static_cast<int>(rows.size()) / bytes_per_row : 0; }
    // Strip row r, or nullptr outside what is loaded (drawn blank).
    const uint8_t* row(int r) const
    {
        if (r < 0 || r >= row_count()) return nullptr;
        return rows.data() + static_cast<size_t>(r) * static_cast<size_t>(bytes_per_row);
    }
};

// One band of the altitude tape (alt_tape.dat, 12 of them, tops decreasing).
struct AltitudeBand {
    int32_t top = 0;          // ft
    int32_t feet_per_row = 0; // 0: not used for positioning
    int32_t first = 0;        // records of TAPEALT.DAT for the band
    int32_t last = 0;
    int32_t base = 0;         // window offset at the band's lowest altitude
};
using AltitudeBands = std::array<AltitudeBand, 12>;

// Where a tape's window is and which records it needs.
struct TapeWindow {
    int band = 0;   // airspeed band, altitude-rate record index, altitude band shown
    int first = 0;  // records to have loaded
    int last = 0;
    int offset = 0; // strip row at the window's bottom line
};

// The windows for the values, as the tapes are laid out. Values beyond a
// tape are held at its end: airspeed 0 to 400 kt, altitude rate +-2500 ft/s,
// altitude at most the first band's top; the acceleration and Mach windows
// stay inside their strips. A value that is not a number is held at the
// tape's low end.
TapeWindow airspeed_window(float keas);
TapeWindow rate_window(float descent_rate);
TapeWindow acceleration_window(float accel);
TapeWindow mach_window(float mach);
// previous_offset stays when the band shown has no feet per row.
TapeWindow altitude_window(float gear_altitude, const AltitudeBands& bands, int previous_offset);

// The panel's first call: opens the strip files (TAPEALT, TAPEHDT, TAPEEAS2
// and TAPEFPS stay open), reads the acceleration and Mach strips whole and
// the band table. Missing or short files end the program naming them.
void load_tapes(const std::string& data_path);
// Closes the files and forgets the strips and the offsets drawn.
void reset_tapes();
const AltitudeBands& altitude_bands();

// Every call: the windows for elements 4 to 8, strips read again when a value
// crosses into other records, then the tapes drawn where their window moved.
void update_tapes(float mach, float gear_altitude, float descent_rate, float keas, float accel);

// The loaded strips (for tests).
enum class Tape { Altitude, Rate, Airspeed, Acceleration, Mach };
const TapeStrip& tape_strip(Tape t);

// Draws the acceleration, altitude, airspeed and altitude-rate tapes whose
// offset differs from the one each last drew. rate_sign is not used.
void TAPEDR(const TapeStrip& alt, int16_t alt_offset, const TapeStrip& airspeed, int16_t airspeed_offset,
            const TapeStrip& accel, int16_t accel_offset, const TapeStrip& rate, int16_t rate_offset,
            int16_t rate_sign);
void MACHTAPE(const TapeStrip& mach, int16_t offset);

// Speedbrake pointer with its tip x pixels right of the band's left edge
// (344): slot 0 the position (line 37, tip down), slot 1 the command (line
// 59, tip up). x is held to the band.
void SPEEDB(int16_t x, int16_t slot);
// Angle-of-attack pointer for alpha whole degrees (-20 to 60): tip at line
// 206 - alpha. Nothing is drawn when alpha is the last value drawn.
void ALPHA(int16_t alpha);

// The pointer drawing. A pointer is two layers of 8 rows: layer 1 to all
// planes, then layer 2 to planes 0 to 2, giving colour 15 where both are set,
// 8 where only layer 1 is, 7 where only layer 2 is.
//
// A horizontal pointer in a band of 8 lines from `line`, band_bytes bytes from
// byte column 43 (x 344): the band and the byte on each side of it (which a
// pointer near either end reaches) are cleared, then the pattern of slot 0
// (tip down) or 1 (tip up) is written with its tip column on band pixel x.
void draw_band_pointer(int line, int band_bytes, int slot, int x);
// A vertical pointer pointing left in byte column `byte_column`: the 8 lines
// at old_top are cleared, the pattern written from new_top.
void draw_column_pointer(int byte_column, int old_top, int new_top);

// True while the strip files the tapes keep are open: from load_tapes until
// the program ends (which closes every file) or reset_tapes.
bool tapes_open();
