#include "display/tapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "display/panel.h"
#include "display/planar_text.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/vga.h"

namespace {

using planar_detail::gc;
using planar_detail::seq;

constexpr int ROWS_PER_RECORD = 50;
constexpr int WINDOW_ROWS = 98;
constexpr int INDEX_ROW = 49; // window row under the index line

// Strip files: record length, records the panel needs.
constexpr int EAS_RECORDS = 18, HDT_RECORDS = 72, ACC_RECORDS = 16, MACH_LAST = 10;
constexpr int MACH_FIRST = 2;

// Screen places: byte column of the window's left edge and its bottom line.
struct TapePlace {
    int byte_column;
    int bottom;
};
constexpr TapePlace AIRSPEED_PLACE{30, 116};     // x 240-263, lines 19-116
constexpr TapePlace ACCEL_PLACE{34, 116};        // x 272-295
constexpr TapePlace MACH_PLACE{25, 117};         // x 200-231, lines 20-117
constexpr TapePlace ALTITUDE_PLACE{25, 234};     // x 200-231, lines 137-234
constexpr TapePlace RATE_PLACE{30, 234};         // x 240-263

constexpr int LAST_NONE = 9999;

// The strip files kept open for the program (TAPEFPS is opened, never read).
struct TapeFiles {
    std::optional<dos::RecordFile> alt_file, hdt_file, eas_file, fps_file;
};
TapeFiles F;

struct TapeState {
    TapeStrip alt{4, 0, 0, {}}, hdt{3, 0, 0, {}}, eas{3, 0, 0, {}}, acc{3, 0, 0, {}}, mach{4, 0, 0, {}};
    AltitudeBands bands{};
    int airspeed_band = 0;  // band loaded, 0 none
    int rate_index = 0;     // record index loaded, 0 none
    int alt_offset = 0;     // kept when a band has no feet per row
    // Offsets drawn last.
    int drawn_alt = LAST_NONE, drawn_eas = LAST_NONE, drawn_acc = LAST_NONE, drawn_hdt = LAST_NONE,
        drawn_mach = LAST_NONE;
    int alpha_last = LAST_NONE;
    int alpha_top = 202;
};
TapeState T;

float INT(float x) { return std::floor(x); }
int nearest(float x) { return round_held(x, -32768, 32767); }

// The records first..last of an open strip file, concatenated.
void load_records(TapeStrip& strip, const dos::RecordFile& file, int first, int last)
{
    strip.first = first;
    strip.last = last;
    const size_t reclen = static_cast<size_t>(file.record_length());
    strip.rows.assign(static_cast<size_t>(last - first + 1) * reclen, 0);
    for (int r = first; r <= last; ++r)
        file.get(r, std::span<uint8_t>(strip.rows).subspan(static_cast<size_t>(r - first) * reclen, reclen));
}

void need_records(const dos::RecordFile& file, int64_t records)
{
    if (file.records() < records)
        program::runtime_error(file.name() + " is short: " + std::to_string(file.records()) + " records of " +
                               std::to_string(file.record_length()) + " bytes, the panel needs " +
                               std::to_string(records));
}

// A 98-row window whose bottom row is offset, held inside a strip of rows.
int held_in(int offset, int rows) { return std::clamp(offset, 0, std::max(0, rows - WINDOW_ROWS)); }

void draw_tape(const TapeStrip& strip, int offset, TapePlace place, int& drawn)
{
    if (offset == drawn) return;
    drawn = offset;
    seq(0x02, 0x0F);
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
    // Plain writes: every byte of the window takes the value written to it
    // and nothing else changes, so the order of the writes does not matter.
    const int top = place.bottom - (WINDOW_ROWS - 1);
    constexpr int INDEX_LINE = WINDOW_ROWS - 1 - INDEX_ROW; // lines below the top
    const int bytes = strip.bytes_per_row;
    auto at = [&](int line, int b) { return static_cast<uint16_t>(80 * (top + line) + place.byte_column + b); };
    if (bytes > 4) { // wider than the panel's strips: byte by byte
        for (int line = 0; line < WINDOW_ROWS; ++line) {
            if (line == INDEX_LINE) continue;
            const uint8_t* row = strip.row(offset + WINDOW_ROWS - 1 - line);
            for (int b = 0; b < bytes; ++b) vga::mem_write8(at(line, b), row ? row[b] : 0);
        }
    }
    // The window's bytes line by line from the top, rows outside the loaded
    // strip blank.
    uint8_t window[WINDOW_ROWS][4] = {};
    if (bytes <= 4)
        for (int line = 0; line < WINDOW_ROWS; ++line)
            if (const uint8_t* row = strip.row(offset + WINDOW_ROWS - 1 - line))
                std::memcpy(window[line], row, static_cast<size_t>(bytes));
    if (bytes == 4) {
        // A row is one word.
        for (int line = 0; line < WINDOW_ROWS; ++line) {
            if (line == INDEX_LINE) continue;
            const uint8_t* w = window[line];
            vga::mem_write32(at(line, 0),
                             uint32_t{w[0]} | uint32_t{w[1]} << 8 | uint32_t{w[2]} << 16 | uint32_t{w[3]} << 24);
        }
    } else if (bytes < 4) {
        // Each byte column down the screen in runs of equal bytes, one call a
        // run (a tape is mostly blank).
        for (int b = 0; b < bytes; ++b) {
            int from = 0;
            while (from < WINDOW_ROWS) {
                if (from == INDEX_LINE) {
                    ++from;
                    continue;
                }
                const uint8_t v = window[from][b];
                int to = from + 1;
                while (to < WINDOW_ROWS && to != INDEX_LINE && window[to][b] == v) ++to;
                if (to - from == 1)
                    vga::mem_write8(at(from, b), v);
                else
                    vga::mem_write_run(at(from, b), to - from, 80, v);
                from = to;
            }
        }
    }
    // The index line: planes 0 and 1 clear, 2 and 3 set (colour 12).
    const uint16_t index_at = at(INDEX_LINE, 0);
    seq(0x02, 0x03);
    vga::mem_fill8(index_at, 0x00, bytes);
    seq(0x02, 0x0C);
    vga::mem_fill8(index_at, 0xFF, bytes);
    seq(0x02, 0x0F);
}

// Pointer patterns, bit 15 (horizontal) or bit 7 (vertical) leftmost; the
// tip of a horizontal pointer is column 8 (bit 7), of a vertical one row 4.
constexpr uint16_t BAND_LAYER1[2][8] = {
    {0x07F0, 0x03E0, 0x03E0, 0x03E0, 0x01C0, 0x01C0, 0x0080, 0x0080},
    {0x0080, 0x0080, 0x01C0, 0x01C0, 0x03E0, 0x03E0, 0x03E0, 0x07F0},
};
constexpr uint16_t BAND_LAYER2[2][8] = {
    {0x07F0, 0x07F0, 0x07F0, 0x03E0, 0x03E0, 0x01C0, 0x01C0, 0x0080},
    {0x0080, 0x01C0, 0x01C0, 0x03E0, 0x03E0, 0x07F0, 0x07F0, 0x07F0},
};
constexpr uint8_t COLUMN_LAYER1[8] = {0x00, 0x03, 0x0F, 0x3F, 0xFF, 0x3F, 0x0F, 0x03};
constexpr uint8_t COLUMN_LAYER2[8] = {0x00, 0x07, 0x1F, 0x7F, 0xFF, 0x7F, 0x1F, 0x07};

constexpr int BAND_BYTE = 43; // x 344

void plain_writes()
{
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
}

} // namespace

TapeWindow airspeed_window(float keas)
{
    // A value that is not a number is shown as the tape's low end.
    const float e = !std::isnan(keas) ? std::clamp(keas, 0.0f, 400.0f) : 0.0f;
    const float u = 400.0f - e;
    TapeWindow w;
    w.band = static_cast<int>(INT(u * 0.04f)) + 2;
    w.first = std::max(w.band - 3, 1);
    w.last = std::min(w.band + 3, EAS_RECORDS);
    const float base = static_cast<float>(25 * (w.first - 1) - 25);
    w.offset = nearest(2.0f * (u - base) - 49.0f);
    return w;
}

TapeWindow rate_window(float descent_rate)
{
    const float h = !std::isnan(descent_rate) ? std::clamp(descent_rate, -2500.0f, 2500.0f) : -2500.0f;
    int n = 0;
    float base = 0, rows_per = 0;
    if (h >= 100.0f) {
        n = nearest(0.01f * h + 44.0f);
        base = 100.0f * static_cast<float>(n - 44);
        rows_per = 0.5f;
    } else if (h >= 20.0f) {
        n = nearest(0.05f * h + 40.0f);
        base = 20.0f * static_cast<float>(n - 40);
        rows_per = 2.5f;
    } else if (h >= -20.0f) {
        n = nearest(0.2f * h + 37.0f);
        base = 5.0f * static_cast<float>(n - 37);
        rows_per = 10.0f;
    } else if (h >= -100.0f) {
        n = nearest(0.05f * h + 34.0f);
        base = 20.0f * static_cast<float>(n - 34);
        rows_per = 2.5f;
    } else {
        n = nearest(0.01f * h + 30.0f);
        base = 100.0f * static_cast<float>(n - 30);
        rows_per = 0.5f;
    }
    TapeWindow w;
    w.band = n;
    w.first = std::max(n - 3, 1);
    w.last = std::min(n + 3, HDT_RECORDS);
    w.offset = nearest((h - base) * rows_per + static_cast<float>(ROWS_PER_RECORD * (n - w.first)) - 49.0f);
    return w;
}

TapeWindow acceleration_window(float accel)
{
    TapeWindow w;
    w.first = 1;
    w.last = ACC_RECORDS;
    const int rows = ACC_RECORDS * ROWS_PER_RECORD;
    w.offset = held_in(round_held(4.0 * accel + 400.0 - 49.0, -rows, rows), rows);
    return w;
}

TapeWindow mach_window(float mach)
{
    TapeWindow w;
    w.first = MACH_FIRST;
    w.last = MACH_LAST;
    const int rows = (MACH_LAST - MACH_FIRST + 1) * ROWS_PER_RECORD;
    w.offset = held_in(round_held(350.0f - 200.0f * mach, -rows, rows), rows);
    return w;
}

TapeWindow altitude_window(float gear_altitude, const AltitudeBands& bands, int previous_offset)
{
    const float z = std::min(gear_altitude, static_cast<float>(bands[0].top));
    // The first band whose top lies below z, shown with the band above it.
    int i = 12;
    for (int k = 1; k <= 12; ++k)
        if (static_cast<float>(bands[static_cast<size_t>(k - 1)].top) < z) {
            i = k;
            break;
        }
    if (i == 1) i = 2;
    const AltitudeBand& shown = bands[static_cast<size_t>(i - 2)];
    TapeWindow w;
    w.band = i - 1;
    w.first = shown.first - 1;
    w.last = shown.last + 1;
    w.offset = previous_offset;
    if (shown.feet_per_row != 0) {
        const int32_t below = round_held(static_cast<float>(bands[static_cast<size_t>(i - 1)].top) - z,
                                         INT32_MIN + 1, INT32_MAX);
        w.offset = static_cast<int16_t>(below / shown.feet_per_row + shown.base);
    }
    const int rows = (w.last - w.first + 1) * ROWS_PER_RECORD;
    w.offset = held_in(w.offset, rows);
    return w;
}

void reset_tapes()
{
    for (auto* f : {&F.alt_file, &F.hdt_file, &F.eas_file, &F.fps_file}) {
        if (*f) (*f)->close();
        f->reset();
    }
    T = TapeState{};
}

void load_tapes(const std::string& data_path)
{
    F.alt_file.emplace(data_path + "TAPEALT.DAT", 200, dos::Create::MustExist);
    F.fps_file.emplace(data_path + "TAPEFPS.DAT", 200, dos::Create::MustExist);

    const std::string bands_name = data_path + "alt_tape.dat";
    AltitudeBands bands{};
    std::array<int32_t, 60> words{};
    const size_t got = dos::bload(bands_name, std::span<uint8_t>(reinterpret_cast<uint8_t*>(words.data()),
                                                                 sizeof words));
    if (got < sizeof words)
        program::runtime_error(bands_name + " is short: " + std::to_string(got) + " bytes of 240");
    for (size_t b = 0; b < 12; ++b)
        bands[b] = AltitudeBand{words[5 * b], words[5 * b + 1], words[5 * b + 2], words[5 * b + 3],
                                words[5 * b + 4]};
    // Bands 1 to 11 are the ones shown; each is read with a record either side.
    int64_t needed = 0;
    for (size_t b = 0; b < 11; ++b) {
        if (bands[b].first < 2 || bands[b].last < bands[b].first || bands[b].feet_per_row < 0)
            program::runtime_error(bands_name + ": band " + std::to_string(b + 1) + " has records " +
                                   std::to_string(bands[b].first) + " to " + std::to_string(bands[b].last));
        needed = std::max<int64_t>(needed, bands[b].last + 1);
    }
    need_records(*F.alt_file, needed);
    T.bands = bands;

    {
        dos::RecordFile acc(data_path + "TAPEACC.DAT", 150, dos::Create::MustExist);
        need_records(acc, ACC_RECORDS);
        load_records(T.acc, acc, 1, ACC_RECORDS);
        acc.close();
    }
    {
        dos::RecordFile mach(data_path + "TAPEMACH.DAT", 200, dos::Create::MustExist);
        need_records(mach, MACH_LAST);
        load_records(T.mach, mach, MACH_FIRST, MACH_LAST);
        mach.close();
    }
    F.eas_file.emplace(data_path + "TAPEEAS2.DAT", 150, dos::Create::MustExist);
    need_records(*F.eas_file, EAS_RECORDS);
    F.hdt_file.emplace(data_path + "TAPEHDT.DAT", 150, dos::Create::MustExist);
    need_records(*F.hdt_file, HDT_RECORDS);
}

const AltitudeBands& altitude_bands() { return T.bands; }

const TapeStrip& tape_strip(Tape t)
{
    switch (t) {
    case Tape::Altitude: return T.alt;
    case Tape::Rate: return T.hdt;
    case Tape::Airspeed: return T.eas;
    case Tape::Acceleration: return T.acc;
    case Tape::Mach: return T.mach;
    }
    return T.mach;
}

void update_tapes(float mach, float gear_altitude, float descent_rate, float keas, float accel)
{
    if (!F.eas_file || !F.hdt_file || !F.alt_file)
        program::runtime_error("the panel's tapes are used before they are loaded");

    const TapeWindow eas = airspeed_window(keas);
    if (eas.band != T.airspeed_band) {
        T.airspeed_band = eas.band;
        load_records(T.eas, *F.eas_file, eas.first, eas.last);
    }
    const TapeWindow hdt = rate_window(descent_rate);
    if (hdt.band != T.rate_index) {
        T.rate_index = hdt.band;
        load_records(T.hdt, *F.hdt_file, hdt.first, hdt.last);
    }
    const TapeWindow acc = acceleration_window(accel);
    const TapeWindow alt = altitude_window(gear_altitude, T.bands, T.alt_offset);
    T.alt_offset = alt.offset;
    if (alt.first != T.alt.first || alt.last != T.alt.last)
        load_records(T.alt, *F.alt_file, alt.first, alt.last);

    const int16_t sign = descent_rate >= 0.0f ? 1 : 0;
    TAPEDR(T.alt, static_cast<int16_t>(alt.offset), T.eas, static_cast<int16_t>(eas.offset), T.acc,
           static_cast<int16_t>(acc.offset), T.hdt, static_cast<int16_t>(hdt.offset), sign);
    MACHTAPE(T.mach, static_cast<int16_t>(mach_window(mach).offset));
}

void TAPEDR(const TapeStrip& alt, int16_t alt_offset, const TapeStrip& airspeed, int16_t airspeed_offset,
            const TapeStrip& accel, int16_t accel_offset, const TapeStrip& rate, int16_t rate_offset,
            int16_t rate_sign)
{
    (void)rate_sign;
    draw_tape(accel, accel_offset, ACCEL_PLACE, T.drawn_acc);
    draw_tape(alt, alt_offset, ALTITUDE_PLACE, T.drawn_alt);
    draw_tape(airspeed, airspeed_offset, AIRSPEED_PLACE, T.drawn_eas);
    draw_tape(rate, rate_offset, RATE_PLACE, T.drawn_hdt);
    GRESET1();
}

void MACHTAPE(const TapeStrip& mach, int16_t offset)
{
    if (offset == T.drawn_mach) return;
    draw_tape(mach, offset, MACH_PLACE, T.drawn_mach);
    GRESET1();
}

void draw_band_pointer(int line, int band_bytes, int slot, int x)
{
    x = std::clamp(x, 0, 8 * band_bytes - 1);
    slot = slot ? 1 : 0;
    plain_writes();
    seq(0x02, 0x0F);
    for (int l = 0; l < 8; ++l)
        vga::mem_fill8(static_cast<uint16_t>(80 * (line + l) + BAND_BYTE - 1), 0, band_bytes + 2);
    const int byte = x / 8, bit = x % 8;
    auto put = [&](const uint16_t (&layer)[2][8], uint8_t planes) {
        seq(0x02, planes);
        for (int l = 0; l < 8; ++l) {
            const uint16_t w = layer[slot][l];
            uint16_t v;
            int at;
            if (bit < 5) {
                v = static_cast<uint16_t>(w >> bit);
                at = byte - 1;
            } else {
                v = static_cast<uint16_t>(w << (8 - bit));
                at = byte;
            }
            // The pattern's left byte (its high byte) first on the screen.
            const uint16_t o = static_cast<uint16_t>(80 * (line + l) + BAND_BYTE + at);
            vga::mem_write16(o, static_cast<uint16_t>((v >> 8) | ((v & 0xFF) << 8)));
        }
    };
    put(BAND_LAYER1, 0x0F);
    put(BAND_LAYER2, 0x07);
    seq(0x02, 0x0F);
}

void draw_column_pointer(int byte_column, int old_top, int new_top)
{
    plain_writes();
    seq(0x02, 0x0F);
    vga::mem_write_run(static_cast<uint16_t>(80 * old_top + byte_column), 8, 80, 0);
    for (int l = 0; l < 8; ++l) vga::mem_write8(static_cast<uint16_t>(80 * (new_top + l) + byte_column), COLUMN_LAYER1[l]);
    seq(0x02, 0x07);
    for (int l = 0; l < 8; ++l) vga::mem_write8(static_cast<uint16_t>(80 * (new_top + l) + byte_column), COLUMN_LAYER2[l]);
    seq(0x02, 0x0F);
}

void SPEEDB(int16_t x, int16_t slot)
{
    draw_band_pointer(slot ? 59 : 37, 11, slot, x);
    GRESET1();
}

void ALPHA(int16_t alpha)
{
    if (alpha == T.alpha_last) return;
    const int v = std::clamp<int>(alpha, -20, 60);
    const int top = 202 - v;
    draw_column_pointer(36, T.alpha_top, top); // x 288-295
    T.alpha_last = alpha;
    T.alpha_top = top;
    GRESET1();
}

bool tapes_open()
{
    return F.alt_file && F.alt_file->is_open() && F.eas_file && F.eas_file->is_open() && F.hdt_file &&
           F.hdt_file->is_open();
}
