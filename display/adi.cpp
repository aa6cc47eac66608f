#include "display/adi.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "display/panel.h"
#include "display/planar_text.h"
#include "display/tapes.h"
#include "platform/vga.h"

namespace {

using planar_detail::gc;
using planar_detail::seq;

constexpr int CENTRE_X = 376;
constexpr int BALL_TOP = 84;   // panel line of ball row 0
constexpr int BALL_ROWS = 141; // rows 0 to 140; 21 to 119 hold pixels
constexpr int LEVEL_ROW = 70;

constexpr int NEEDLE_COLOUR = 12;
constexpr int SAVED_LINES = 64;
constexpr int PITCH_SAVE_BYTE = 46; // x 368-431
constexpr int PITCH_SAVE_BYTES = 8;

// The horizon's half circle: (round(-70 sin 20j), round(-70 cos 20j)).
constexpr int HORIZON_A[10] = {0, -24, -45, -61, -69, -69, -61, -45, -24, 0};
constexpr int HORIZON_B[10] = {-70, -66, -54, -35, -12, 12, 35, 54, 66, 70};

// Aircraft symbol, x 344-407 (byte columns 43-50), lines 155-163.
constexpr uint8_t SYMBOL[9][8] = {
    {0x03, 0xFF, 0xFF, 0xC0, 0x03, 0xFF, 0xFF, 0xC0},
    {0x00, 0x00, 0x00, 0xC0, 0x03, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x03, 0x00, 0x00, 0xC0, 0x00, 0x00},
    {0x00, 0x00, 0x06, 0x00, 0x00, 0x60, 0x00, 0x00},
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x20, 0x00, 0x00},
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x20, 0x00, 0x00},
    {0x00, 0x00, 0x06, 0x00, 0x00, 0x60, 0x00, 0x00},
    {0x00, 0x00, 0x03, 0x00, 0x00, 0xC0, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00},
};
constexpr int SYMBOL_LINE = 155;
constexpr int SYMBOL_BYTE = 43;

// Needle n starts this many pixels inside the ball's rim (n = 0 to 50).
constexpr int RIM[51] = {6, 6, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6};

// Half-width of each ball row, -1 for a row without pixels.
struct BallRows {
    int half[BALL_ROWS];
    BallRows()
    {
        for (int i = 0; i < BALL_ROWS; ++i) {
            const int d = i - LEVEL_ROW;
            half[i] = std::abs(d) <= 49 ? static_cast<int>(std::nearbyint(std::sqrt(2500.0 - d * d))) : -1;
        }
    }
};
const BallRows ROWS;

int ball_colour(int k) { return (k & 1) ? 8 : 7; }

struct SavedColumn {
    int byte_column = 0, top = 0;
    uint8_t bytes[4][SAVED_LINES] = {};
};
struct SavedLine {
    int line = 0;
    uint8_t bytes[4][PITCH_SAVE_BYTES] = {};
};

struct AdiState {
    float pitch = 0, roll = 0; // attitude of the ball on screen
    NeedlePositions needles{}; // drawn last
    bool needles_drawn = false;
    RatePointers pointers{};   // drawn last
    int pitch_rate_top = 125;
    SavedColumn roll_saved, yaw_saved;
    SavedLine pitch_saved;
    // Per-row horizon crossings, cleared after each fill.
    int cross1[BALL_ROWS] = {}, cross2[BALL_ROWS] = {}, count[BALL_ROWS] = {};
};
AdiState A;

// A horizontal run x1..x2 (both ends) of line y in colour, set/reset through
// the bit mask; set/reset is left enabled. Every byte is a bit mask, a latch
// read and a write; with set/reset on every plane and the function "replace"
// an inner byte's latches make no difference, so the span goes in one call.
// set_reset: the colour the set/reset register holds, -1 unknown; the write
// is left out when it would not change it (the span call sets the index
// register the write would have left).
void run(int y, int x1, int x2, int colour, int& set_reset)
{
    if (x1 > x2) std::swap(x1, x2);
    if (colour != set_reset) {
        gc(0x00, static_cast<uint8_t>(colour));
        set_reset = colour;
    }
    const int b1 = x1 / 8, b2 = x2 / 8;
    vga::mem_fill_span(static_cast<uint16_t>(80 * y + b1), b2 - b1 + 1, static_cast<uint8_t>(0xFF >> (x1 % 8)),
                       static_cast<uint8_t>(0xFF << (7 - x2 % 8)), 0xFF);
}

void set_reset_writes(int colour)
{
    seq(0x02, 0x0F);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x0F);
    gc(0x00, static_cast<uint8_t>(colour));
}

void save_column(SavedColumn& s, int byte_column, int top)
{
    s.byte_column = byte_column;
    s.top = top;
    for (int p = 0; p < 4; ++p) {
        gc(0x04, static_cast<uint8_t>(p));
        for (int l = 0; l < SAVED_LINES; ++l)
            s.bytes[p][l] = vga::mem_read8(static_cast<uint16_t>(80 * (top + l) + byte_column));
    }
}

// The saved bytes go back plane by plane with plain writes; a plane's runs of
// equal bytes down the column (the ball's colours) go in one call each.
void restore_column(const SavedColumn& s)
{
    for (int p = 0; p < 4; ++p) {
        seq(0x02, static_cast<uint8_t>(1 << p));
        const uint8_t* bytes = s.bytes[p];
        int from = 0;
        while (from < SAVED_LINES) {
            int to = from + 1;
            while (to < SAVED_LINES && bytes[to] == bytes[from]) ++to;
            vga::mem_write_run(static_cast<uint16_t>(80 * (s.top + from) + s.byte_column), to - from, 80,
                               bytes[from]);
            from = to;
        }
    }
}

// Bytes b..b+3 of a saved row as the word written (low byte first).
uint32_t row_word(const uint8_t* b)
{
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

int floor_held(float x, int lo, int hi)
{
    if (!(x == x)) return lo;
    const float f = std::floor(x);
    if (f <= static_cast<float>(lo)) return lo;
    if (f >= static_cast<float>(hi)) return hi;
    return static_cast<int>(f);
}

int16_t times512(double m) { return static_cast<int16_t>(std::floor(512.0 * m)); }

} // namespace

int needle_rim_offset(int n) { return RIM[std::clamp(n, 0, 50)]; }

AttitudeMatrix attitude_matrix(float pitch, float roll)
{
    const float ct = std::cos(pitch), st = std::sin(pitch), cf = std::cos(roll), sf = std::sin(roll);
    return {times512(ct),      0,              times512(-st),
            times512(st * sf), times512(cf),   times512(ct * sf),
            times512(st * cf), times512(-sf),  times512(ct * cf)};
}

RatePointers rate_pointers(float roll_rate, float pitch_rate, float yaw_rate)
{
    RatePointers r;
    r.p = round_held(roll_rate * 286.5f + 32.0f, 7, 57);
    r.q = round_held(pitch_rate * 286.5f - 25.0f, -50, 0);
    r.r = round_held(yaw_rate * 286.5f + 32.0f, 7, 57);
    return r;
}

NeedlePositions needle_positions(float roll_error, float pitch_error)
{
    NeedlePositions n;
    n.roll = floor_held((roll_error + 0.17453f) * 143.25f, 0, 50);
    n.yaw = floor_held((0.0f + 0.17453f) * 143.25f, 0, 50);
    n.pitch = floor_held((pitch_error + 50.0f) * 0.5f, 0, 50);
    return n;
}

void PERROR(int16_t v)
{
    const int top = 125 - std::clamp<int>(v, -50, 0);
    draw_column_pointer(54, A.pitch_rate_top, top);
    A.pitch_rate_top = top;
    GRESET3();
}

void RERROR(int16_t x, int16_t slot)
{
    draw_band_pointer(slot ? 218 : 87, 8, slot, x);
    GRESET3();
}

void ERRORS(int16_t r, int16_t y, int16_t p)
{
    r = static_cast<int16_t>(std::clamp<int>(r, 0, 50));
    y = static_cast<int16_t>(std::clamp<int>(y, 0, 50));
    p = static_cast<int16_t>(std::clamp<int>(p, 0, 50));
    const int roll_x = 351 + r, roll_top = 105 + RIM[r];
    const int yaw_x = 351 + y, yaw_top = 153 - RIM[y];
    const int pitch_line = 128 + p, pitch_left = 376 - RIM[p];

    // Everything is saved before any needle is drawn: the blocks overlap.
    save_column(A.roll_saved, roll_x / 8, roll_top);
    save_column(A.yaw_saved, yaw_x / 8, yaw_top);
    A.pitch_saved.line = pitch_line;
    for (int pl = 0; pl < 4; ++pl) {
        gc(0x04, static_cast<uint8_t>(pl));
        for (int b = 0; b < PITCH_SAVE_BYTES; ++b)
            A.pitch_saved.bytes[pl][b] =
                vga::mem_read8(static_cast<uint16_t>(80 * pitch_line + PITCH_SAVE_BYTE + b));
    }
    gc(0x04, 0x00);

    set_reset_writes(NEEDLE_COLOUR);
    int set_reset = -1;
    run(pitch_line, pitch_left, pitch_left + 50, NEEDLE_COLOUR, set_reset);
    // 51 lines of one pixel: bit mask, latch read and write on each.
    auto column = [](int x, int top) {
        vga::mem_write_masked_run(static_cast<uint16_t>(80 * top + x / 8), 51, 80,
                                  static_cast<uint8_t>(0x80 >> (x % 8)), 0xFF);
    };
    column(yaw_x, yaw_top);
    column(roll_x, roll_top);
    GRESET3();
}

void RESTORB()
{
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
    restore_column(A.roll_saved);
    restore_column(A.yaw_saved);
    static_assert(PITCH_SAVE_BYTES == 8);
    for (int p = 0; p < 4; ++p) {
        seq(0x02, static_cast<uint8_t>(1 << p));
        const uint16_t at = static_cast<uint16_t>(80 * A.pitch_saved.line + PITCH_SAVE_BYTE);
        vga::mem_write32(at, row_word(A.pitch_saved.bytes[p]));
        vga::mem_write32(static_cast<uint16_t>(at + 4), row_word(A.pitch_saved.bytes[p] + 4));
    }
    GRESET();
}

void EIGHTBACK(const AttitudeMatrix& M, int16_t k_unused, const AttitudeMatrix& W_unused)
{
    (void)k_unused;
    (void)W_unused;
    // Horizon points in ball rows and columns; M21, M22, M31, M32.
    int xs[10], ys[10];
    for (int j = 0; j < 10; ++j) {
        const int32_t s = HORIZON_A[j] * M[3] + HORIZON_B[j] * M[4];
        const int32_t t = HORIZON_A[j] * M[6] + HORIZON_B[j] * M[7];
        const int32_t S = s >= 0 ? (s + 256) >> 9 : (s - 256) >> 9;
        const int32_t T = t >= 0 ? (t + 256) >> 9 : (t - 256) >> 9;
        xs[j] = CENTRE_X - S;
        ys[j] = LEVEL_ROW - T;
    }
    int k0, switch_row;
    if (xs[0] >= xs[9]) {
        k0 = 0;
        switch_row = ys[9];
    } else {
        k0 = 1;
        switch_row = ys[0];
    }

    int first = INT_MAX, last = INT_MIN;
    for (int j = 0; j < 9; ++j) {
        if (ys[j] == ys[j + 1]) continue;
        int x1 = xs[j], y1 = ys[j], x2 = xs[j + 1], y2 = ys[j + 1];
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t slope = (x2 - x1) * 1024 / (y2 - y1);
        for (int i = y1; i < y2; ++i) {
            if (i < 0 || i >= BALL_ROWS) continue;
            const int x = x1 + (((i - y1) * slope) >> 10);
            if (A.count[i] == 0) {
                A.cross1[i] = x;
            } else if (x >= A.cross1[i]) {
                A.cross2[i] = x;
            } else {
                A.cross2[i] = A.cross1[i];
                A.cross1[i] = x;
            }
            ++A.count[i];
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }

    set_reset_writes(7);
    int set_reset = 7;
    auto whole = [&set_reset](int i, int colour) {
        const int w = ROWS.half[i];
        if (w >= 0) run(BALL_TOP + i, CENTRE_X - w, CENTRE_X + w, colour, set_reset);
    };
    if (first == INT_MAX) {
        for (int i = 0; i < BALL_ROWS; ++i) whole(i, ball_colour(i <= LEVEL_ROW ? k0 : k0 + 1));
    } else {
        int k = k0;
        bool advanced = false;
        auto advance_at = [&](int row) {
            if (!advanced && row >= switch_row) {
                ++k;
                advanced = true;
            }
        };
        for (int i = 0; i < first; ++i) whole(i, ball_colour(k));
        advance_at(first);
        for (int i = first; i <= last; ++i) {
            const int w = ROWS.half[i];
            if (w >= 0) {
                const int left = CENTRE_X - w, right = CENTRE_X + w;
                auto m = [&](int x) { return std::clamp(x, left, right); };
                auto piece = [&](int a, int b, int colour) {
                    if (a != b) run(BALL_TOP + i, a, b, colour, set_reset);
                };
                if (A.count[i] == 2) {
                    piece(left, m(A.cross1[i]), ball_colour(k));
                    piece(m(A.cross1[i]), m(A.cross2[i]), ball_colour(k + 1));
                    piece(m(A.cross2[i]), right, ball_colour(k + 2));
                } else if (A.count[i] > 0) {
                    piece(left, m(A.cross1[i]), ball_colour(k));
                    piece(m(A.cross1[i]), right, ball_colour(k + 1));
                } else {
                    run(BALL_TOP + i, left, right, ball_colour(k), set_reset);
                }
            }
            A.count[i] = 0;
            advance_at(i + 1);
        }
        for (int i = last + 1; i < BALL_ROWS; ++i) whole(i, ball_colour(k));
    }

    // The aircraft symbol: its set pixels in colour 15.
    gc(0x00, 15);
    for (int r = 0; r < 9; ++r)
        for (int b = 0; b < 8; ++b) {
            if (!SYMBOL[r][b]) continue;
            vga::mem_write_masked(static_cast<uint16_t>(80 * (SYMBOL_LINE + r) + SYMBOL_BYTE + b), SYMBOL[r][b], 0xFF);
        }
    GRESET4();
}

void update_adi(float roll_rate, float pitch_rate, float yaw_rate, float pitch, float roll, float roll_error,
                float pitch_error)
{
    const RatePointers rp = rate_pointers(roll_rate, pitch_rate, yaw_rate);
    if (rp.q != A.pointers.q) {
        PERROR(static_cast<int16_t>(rp.q));
        A.pointers.q = rp.q;
    }
    if (rp.r != A.pointers.r) {
        RERROR(static_cast<int16_t>(rp.r), 1);
        A.pointers.r = rp.r;
    }
    if (rp.p != A.pointers.p) {
        RERROR(static_cast<int16_t>(rp.p), 0);
        A.pointers.p = rp.p;
    }

    const NeedlePositions n = needle_positions(roll_error, pitch_error);
    const bool moved = n.roll != A.needles.roll || n.yaw != A.needles.yaw || n.pitch != A.needles.pitch;
    if (moved) A.needles = n;

    // An attitude that is not a number leaves the ball as it is.
    if (!std::isfinite(pitch)) pitch = A.pitch;
    if (!std::isfinite(roll)) roll = A.roll;
    const float d = std::fabs(pitch - A.pitch) + std::fabs(roll - A.roll);
    const bool redraw = !(d < 0.01745f);
    if (!redraw && !moved) return;
    if (A.needles_drawn)
        RESTORB();
    else
        A.needles_drawn = true;
    if (redraw) {
        const AttitudeMatrix M = attitude_matrix(pitch, roll);
        EIGHTBACK(M, 0, M);
        A.pitch = pitch;
        A.roll = roll;
    }
    ERRORS(static_cast<int16_t>(n.roll), static_cast<int16_t>(n.yaw), static_cast<int16_t>(n.pitch));
}

void reset_adi() { A = AdiState{}; }
