// The panel's drawing routines against the straightforward byte-by-byte path
// (a register write, a latch read and a byte write at a time, in screen
// order) from random card states: every plane byte, register and latch must
// come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/adi.h"
#include "display/crt_draw.h"
#include "display/crt_pages.h"
#include "display/hsi.h"
#include "display/planar_text.h"
#include "display/tapes.h"
#include "platform/gfx.h"
#include "platform/vga.h"

namespace {

using planar_detail::gc;
using planar_detail::seq;

// ---- the card ----------------------------------------------------------------

// Random planes and a random write path (modes, functions, masks, read map),
// as whatever drew last may have left them.
void scramble(std::mt19937& rng)
{
    vga::Card& c = vga::card();
    for (auto& plane : c.plane)
        for (size_t i = 0; i < plane.size(); i += 4) {
            const uint32_t w = rng(), zero = rng();
            for (size_t k = 0; k < 4; ++k) // a quarter of the bytes 0
                plane[i + k] = (zero >> (2 * k) & 3) ? static_cast<uint8_t>(w >> (8 * k)) : 0;
        }
    for (int i = 0; i < 4; ++i) c.latch[i] = static_cast<uint8_t>(rng());
    for (uint8_t i : {0, 1, 2, 3, 4, 5, 7, 8}) gc(i, static_cast<uint8_t>(rng()));
    seq(0x02, static_cast<uint8_t>(rng()));
    vga::outp(vga::PORT_GC_INDEX, static_cast<uint8_t>(rng() % 9));
    vga::outp(vga::PORT_SEQ_INDEX, static_cast<uint8_t>(rng() % 5));
}

::testing::AssertionResult same_card(const vga::Card& a, const vga::Card& b)
{
    for (int p = 0; p < 4; ++p)
        for (size_t i = 0; i < vga::PLANE_SIZE; ++i)
            if (a.plane[p][i] != b.plane[p][i])
                return ::testing::AssertionFailure() << "plane " << p << " byte " << i << " (line " << i / 80
                                                     << ", column " << i % 80 << "): " << int(a.plane[p][i])
                                                     << " against " << int(b.plane[p][i]);
    for (int p = 0; p < 4; ++p)
        if (a.latch[p] != b.latch[p]) return ::testing::AssertionFailure() << "latch " << p;
    for (int i = 0; i < 9; ++i)
        if (a.gc[i] != b.gc[i]) return ::testing::AssertionFailure() << "graphics register " << i;
    for (int i = 0; i < 5; ++i)
        if (a.seq[i] != b.seq[i]) return ::testing::AssertionFailure() << "sequencer register " << i;
    if (a.gc_index != b.gc_index) return ::testing::AssertionFailure() << "graphics index";
    if (a.seq_index != b.seq_index) return ::testing::AssertionFailure() << "sequencer index";
    return ::testing::AssertionSuccess();
}

// Runs the routine and the byte path from the same card; the card is left as
// the routine left it.
template <class Fast, class Reference>
::testing::AssertionResult same_as_byte_path(Fast fast, Reference reference)
{
    auto start = std::make_unique<vga::Card>(vga::card());
    fast();
    auto got = std::make_unique<vga::Card>(vga::card());
    vga::card() = *start;
    reference();
    const ::testing::AssertionResult r = same_card(*got, vga::card());
    vga::card() = *got;
    return r;
}

// The bit mask, a latch read and a write of one byte.
void masked_byte(uint16_t at, uint8_t mask)
{
    gc(0x08, mask);
    vga::mem_read8(at);
    vga::mem_write8(at, 0xFF);
}

class PanelPaths : public ::testing::Test {
protected:
    void SetUp() override { gfx::screen_mode(12); }
    void TearDown() override
    {
        reset_tapes();
        reset_adi();
        reset_hsi();
    }
    std::mt19937 rng{20240611};
};

// ---- tapes ---------------------------------------------------------------------

void ref_tape(const TapeStrip& strip, int offset, int byte_column, int bottom)
{
    seq(0x02, 0x0F);
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
    for (int k = 0; k < 98; ++k) {
        if (k == 49) continue;
        const uint8_t* row = strip.row(offset + k);
        const uint16_t at = static_cast<uint16_t>(80 * (bottom - k) + byte_column);
        for (int b = 0; b < strip.bytes_per_row; ++b) vga::mem_write8(static_cast<uint16_t>(at + b), row ? row[b] : 0);
    }
    const uint16_t at = static_cast<uint16_t>(80 * (bottom - 49) + byte_column);
    seq(0x02, 0x03);
    for (int b = 0; b < strip.bytes_per_row; ++b) vga::mem_write8(static_cast<uint16_t>(at + b), 0x00);
    seq(0x02, 0x0C);
    for (int b = 0; b < strip.bytes_per_row; ++b) vga::mem_write8(static_cast<uint16_t>(at + b), 0xFF);
    seq(0x02, 0x0F);
}

TapeStrip random_strip(std::mt19937& rng, int bytes_per_row, int rows)
{
    TapeStrip s{bytes_per_row, 1, 1, std::vector<uint8_t>(static_cast<size_t>(bytes_per_row * rows))};
    // Blank stretches, runs of one byte and noise, as the printed tapes have.
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const unsigned kind = rng() % 8;
        s.rows[i] = kind < 4 ? 0 : kind < 6 && i >= static_cast<size_t>(bytes_per_row) ? s.rows[i - bytes_per_row]
                                                                                          : static_cast<uint8_t>(rng());
    }
    return s;
}

TEST_F(PanelPaths, TapesDrawAsTheBytePathDoes)
{
    for (int trial = 0; trial < 60; ++trial) {
        scramble(rng);
        const int rows = 60 + static_cast<int>(rng() % 400); // some shorter than the window
        // The panel's widths, and now and then others.
        auto width = [&](int usual) { return trial % 6 == 5 ? 1 + static_cast<int>(rng() % 6) : usual; };
        const TapeStrip alt = random_strip(rng, width(4), rows), eas = random_strip(rng, width(3), rows),
                        acc = random_strip(rng, width(3), rows), hdt = random_strip(rng, width(3), rows),
                        mach = random_strip(rng, width(4), rows);
        auto offset = [&] { return static_cast<int16_t>(static_cast<int>(rng() % (rows + 200)) - 100); };
        const int16_t o[5] = {offset(), offset(), offset(), offset(), offset()};
        reset_tapes();
        EXPECT_TRUE(same_as_byte_path(
            [&] {
                TAPEDR(alt, o[0], eas, o[1], acc, o[2], hdt, o[3], 1);
                MACHTAPE(mach, o[4]);
            },
            [&] {
                ref_tape(acc, o[2], 34, 116);
                ref_tape(alt, o[0], 25, 234);
                ref_tape(eas, o[1], 30, 116);
                ref_tape(hdt, o[3], 30, 234);
                GRESET1();
                ref_tape(mach, o[4], 25, 117);
                GRESET1();
            }))
            << "trial " << trial << " rows " << rows;
    }
}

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

void ref_plain_writes()
{
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
}

void ref_band_pointer(int line, int band_bytes, int slot, int x)
{
    x = std::clamp(x, 0, 8 * band_bytes - 1);
    slot = slot ? 1 : 0;
    ref_plain_writes();
    seq(0x02, 0x0F);
    for (int l = 0; l < 8; ++l)
        for (int b = -1; b <= band_bytes; ++b) vga::mem_write8(static_cast<uint16_t>(80 * (line + l) + 43 + b), 0);
    const int byte = x / 8, bit = x % 8;
    auto put = [&](const uint16_t (&layer)[2][8], uint8_t planes) {
        seq(0x02, planes);
        for (int l = 0; l < 8; ++l) {
            const uint16_t w = layer[slot][l];
            const uint16_t v = bit < 5 ? static_cast<uint16_t>(w >> bit) : static_cast<uint16_t>(w << (8 - bit));
            const int at = bit < 5 ? byte - 1 : byte;
            const uint16_t o = static_cast<uint16_t>(80 * (line + l) + 43 + at);
            vga::mem_write8(o, static_cast<uint8_t>(v >> 8));
            vga::mem_write8(static_cast<uint16_t>(o + 1), static_cast<uint8_t>(v & 0xFF));
        }
    };
    put(BAND_LAYER1, 0x0F);
    put(BAND_LAYER2, 0x07);
    seq(0x02, 0x0F);
}

void ref_column_pointer(int byte_column, int old_top, int new_top)
{
    ref_plain_writes();
    seq(0x02, 0x0F);
    for (int l = 0; l < 8; ++l) vga::mem_write8(static_cast<uint16_t>(80 * (old_top + l) + byte_column), 0);
    for (int l = 0; l < 8; ++l) vga::mem_write8(static_cast<uint16_t>(80 * (new_top + l) + byte_column), COLUMN_LAYER1[l]);
    seq(0x02, 0x07);
    for (int l = 0; l < 8; ++l) vga::mem_write8(static_cast<uint16_t>(80 * (new_top + l) + byte_column), COLUMN_LAYER2[l]);
    seq(0x02, 0x0F);
}

TEST_F(PanelPaths, PointersDrawAsTheBytePathDoes)
{
    for (int trial = 0; trial < 40; ++trial) {
        scramble(rng);
        const int line = static_cast<int>(rng() % 232), slot = static_cast<int>(rng() % 2);
        const int band = trial % 2 ? 8 : 11, x = static_cast<int>(rng() % 110) - 10;
        EXPECT_TRUE(same_as_byte_path([&] { draw_band_pointer(line, band, slot, x); },
                                      [&] { ref_band_pointer(line, band, slot, x); }))
            << "band pointer at line " << line << " x " << x;
        const int column = static_cast<int>(rng() % 80), old_top = static_cast<int>(rng() % 232),
                  new_top = old_top + static_cast<int>(rng() % 9) - 4;
        EXPECT_TRUE(same_as_byte_path([&] { draw_column_pointer(column, old_top, new_top); },
                                      [&] { ref_column_pointer(column, old_top, new_top); }))
            << "column pointer " << column << " from " << old_top << " to " << new_top;
    }
}

// ---- attitude indicator ------------------------------------------------------------

void ref_run(int y, int x1, int x2, int colour)
{
    if (x1 > x2) std::swap(x1, x2);
    gc(0x00, static_cast<uint8_t>(colour));
    const int b1 = x1 / 8, b2 = x2 / 8;
    for (int b = b1; b <= b2; ++b) {
        uint8_t mask = 0xFF;
        if (b == b1) mask &= static_cast<uint8_t>(0xFF >> (x1 % 8));
        if (b == b2) mask &= static_cast<uint8_t>(0xFF << (7 - x2 % 8));
        masked_byte(static_cast<uint16_t>(80 * y + b), mask);
    }
}

void ref_set_reset_writes(int colour)
{
    seq(0x02, 0x0F);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x0F);
    gc(0x00, static_cast<uint8_t>(colour));
}

constexpr int HORIZON_A[10] = {0, -24, -45, -61, -69, -69, -61, -45, -24, 0};
constexpr int HORIZON_B[10] = {-70, -66, -54, -35, -12, 12, 35, 54, 66, 70};
constexpr uint8_t SYMBOL[9][8] = {
    {0x03, 0xFF, 0xFF, 0xC0, 0x03, 0xFF, 0xFF, 0xC0}, {0x00, 0x00, 0x00, 0xC0, 0x03, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x03, 0x00, 0x00, 0xC0, 0x00, 0x00}, {0x00, 0x00, 0x06, 0x00, 0x00, 0x60, 0x00, 0x00},
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x20, 0x00, 0x00}, {0x00, 0x00, 0x04, 0x00, 0x00, 0x20, 0x00, 0x00},
    {0x00, 0x00, 0x06, 0x00, 0x00, 0x60, 0x00, 0x00}, {0x00, 0x00, 0x03, 0x00, 0x00, 0xC0, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00},
};

int ref_half(int i)
{
    const int d = i - 70;
    return std::abs(d) <= 49 ? static_cast<int>(std::nearbyint(std::sqrt(2500.0 - d * d))) : -1;
}
int ref_colour(int k) { return (k & 1) ? 8 : 7; }

void ref_eightback(const AttitudeMatrix& M)
{
    int xs[10], ys[10];
    for (int j = 0; j < 10; ++j) {
        const int32_t s = HORIZON_A[j] * M[3] + HORIZON_B[j] * M[4];
        const int32_t t = HORIZON_A[j] * M[6] + HORIZON_B[j] * M[7];
        xs[j] = 376 - (s >= 0 ? (s + 256) >> 9 : (s - 256) >> 9);
        ys[j] = 70 - (t >= 0 ? (t + 256) >> 9 : (t - 256) >> 9);
    }
    const int k0 = xs[0] >= xs[9] ? 0 : 1;
    const int switch_row = xs[0] >= xs[9] ? ys[9] : ys[0];
    int cross1[141] = {}, cross2[141] = {}, count[141] = {};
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
            if (i < 0 || i >= 141) continue;
            const int x = x1 + (((i - y1) * slope) >> 10);
            if (count[i] == 0) {
                cross1[i] = x;
            } else if (x >= cross1[i]) {
                cross2[i] = x;
            } else {
                cross2[i] = cross1[i];
                cross1[i] = x;
            }
            ++count[i];
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    ref_set_reset_writes(7);
    auto whole = [](int i, int colour) {
        if (ref_half(i) >= 0) ref_run(84 + i, 376 - ref_half(i), 376 + ref_half(i), colour);
    };
    if (first == INT_MAX) {
        for (int i = 0; i < 141; ++i) whole(i, ref_colour(i <= 70 ? k0 : k0 + 1));
    } else {
        int k = k0;
        bool advanced = false;
        auto advance_at = [&](int row) {
            if (!advanced && row >= switch_row) {
                ++k;
                advanced = true;
            }
        };
        for (int i = 0; i < first; ++i) whole(i, ref_colour(k));
        advance_at(first);
        for (int i = first; i <= last; ++i) {
            const int w = ref_half(i);
            if (w >= 0) {
                const int left = 376 - w, right = 376 + w;
                auto m = [&](int x) { return std::clamp(x, left, right); };
                auto piece = [&](int a, int b, int colour) {
                    if (a != b) ref_run(84 + i, a, b, colour);
                };
                if (count[i] == 2) {
                    piece(left, m(cross1[i]), ref_colour(k));
                    piece(m(cross1[i]), m(cross2[i]), ref_colour(k + 1));
                    piece(m(cross2[i]), right, ref_colour(k + 2));
                } else if (count[i] > 0) {
                    piece(left, m(cross1[i]), ref_colour(k));
                    piece(m(cross1[i]), right, ref_colour(k + 1));
                } else {
                    ref_run(84 + i, left, right, ref_colour(k));
                }
            }
            advance_at(i + 1);
        }
        for (int i = last + 1; i < 141; ++i) whole(i, ref_colour(k));
    }
    gc(0x00, 15);
    for (int r = 0; r < 9; ++r)
        for (int b = 0; b < 8; ++b)
            if (SYMBOL[r][b]) masked_byte(static_cast<uint16_t>(80 * (155 + r) + 43 + b), SYMBOL[r][b]);
    GRESET4();
}

TEST_F(PanelPaths, BallDrawsAsTheBytePathDoes)
{
    std::uniform_real_distribution<float> angle(-3.5f, 3.5f);
    for (int trial = 0; trial < 60; ++trial) {
        scramble(rng);
        const float pitch = trial < 4 ? 0.0f : angle(rng), roll = trial < 2 ? 0.0f : angle(rng);
        const AttitudeMatrix M = attitude_matrix(pitch, roll);
        EXPECT_TRUE(same_as_byte_path([&] { EIGHTBACK(M, 0, M); }, [&] { ref_eightback(M); }))
            << "pitch " << pitch << " roll " << roll;
    }
}

constexpr int RIM[51] = {6, 6, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6};

// The needles' saved backgrounds of the byte path.
struct RefNeedles {
    struct Column {
        int byte_column = 0, top = 0;
        uint8_t bytes[4][64] = {};
    } roll, yaw;
    int pitch_line = 0;
    uint8_t pitch[4][8] = {};

    void save(Column& s, int byte_column, int top)
    {
        s.byte_column = byte_column;
        s.top = top;
        for (int p = 0; p < 4; ++p) {
            gc(0x04, static_cast<uint8_t>(p));
            for (int l = 0; l < 64; ++l) s.bytes[p][l] = vga::mem_read8(static_cast<uint16_t>(80 * (top + l) + byte_column));
        }
    }
    void restore(const Column& s)
    {
        for (int p = 0; p < 4; ++p) {
            seq(0x02, static_cast<uint8_t>(1 << p));
            for (int l = 0; l < 64; ++l)
                vga::mem_write8(static_cast<uint16_t>(80 * (s.top + l) + s.byte_column), s.bytes[p][l]);
        }
    }
    void errors(int r, int y, int p)
    {
        const int roll_x = 351 + r, roll_top = 105 + RIM[r];
        const int yaw_x = 351 + y, yaw_top = 153 - RIM[y];
        pitch_line = 128 + p;
        const int pitch_left = 376 - RIM[p];
        save(roll, roll_x / 8, roll_top);
        save(yaw, yaw_x / 8, yaw_top);
        for (int pl = 0; pl < 4; ++pl) {
            gc(0x04, static_cast<uint8_t>(pl));
            for (int b = 0; b < 8; ++b) pitch[pl][b] = vga::mem_read8(static_cast<uint16_t>(80 * pitch_line + 46 + b));
        }
        gc(0x04, 0x00);
        ref_set_reset_writes(12);
        ref_run(pitch_line, pitch_left, pitch_left + 50, 12);
        auto column = [](int x, int top) {
            for (int l = top; l <= top + 50; ++l)
                masked_byte(static_cast<uint16_t>(80 * l + x / 8), static_cast<uint8_t>(0x80 >> (x % 8)));
        };
        column(yaw_x, yaw_top);
        column(roll_x, roll_top);
        GRESET3();
    }
    void restorb()
    {
        gc(0x08, 0xFF);
        gc(0x05, 0x00);
        gc(0x03, 0x00);
        gc(0x01, 0x00);
        restore(roll);
        restore(yaw);
        for (int p = 0; p < 4; ++p) {
            seq(0x02, static_cast<uint8_t>(1 << p));
            for (int b = 0; b < 8; ++b)
                vga::mem_write8(static_cast<uint16_t>(80 * pitch_line + 46 + b), pitch[p][b]);
        }
        GRESET();
    }
};

TEST_F(PanelPaths, NeedlesDrawAndRestoreAsTheBytePathDoes)
{
    for (int trial = 0; trial < 60; ++trial) {
        scramble(rng);
        // Ball-like columns: long runs of a few colours under the needles.
        vga::Card& c = vga::card();
        for (int line = 100; line < 230; ++line)
            for (int col = 40; col < 56; ++col)
                for (int p = 0; p < 4; ++p)
                    if (rng() % 3) c.plane[p][80 * line + col] = c.plane[p][80 * (line - 1) + col];
        // Close positions make the saved blocks overlap.
        const int r = static_cast<int>(rng() % 51), y = trial % 3 ? 25 : static_cast<int>(rng() % 51),
                  p = static_cast<int>(rng() % 51);
        RefNeedles ref;
        EXPECT_TRUE(same_as_byte_path([&] { ERRORS(static_cast<int16_t>(r), static_cast<int16_t>(y),
                                                   static_cast<int16_t>(p)); },
                                      [&] { ref.errors(r, y, p); }))
            << "needles " << r << " " << y << " " << p;
        // Something drawn over the needles meanwhile: the restore order shows.
        for (int k = 0; k < 200; ++k)
            c.plane[rng() % 4][80 * (100 + rng() % 130) + 40 + rng() % 16] = static_cast<uint8_t>(rng());
        EXPECT_TRUE(same_as_byte_path([&] { RESTORB(); }, [&] { ref.restorb(); }))
            << "restore of needles " << r << " " << y << " " << p;
    }
}

// ---- horizontal situation indicator ---------------------------------------------------

constexpr uint8_t DIGITS[10][12] = {
    {0x00, 0x78, 0xFC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFC, 0x78, 0x00},
    {0x00, 0x30, 0x70, 0xF0, 0x30, 0x30, 0x30, 0x30, 0x30, 0xFC, 0xFC, 0x00},
    {0x00, 0x78, 0xFC, 0x8C, 0x18, 0x30, 0x60, 0xC0, 0xC0, 0xFC, 0xFC, 0x00},
    {0x00, 0x78, 0xFC, 0x8C, 0x0C, 0x38, 0x38, 0x0C, 0x8C, 0xFC, 0x78, 0x00},
    {0x00, 0x0C, 0x1C, 0x3C, 0x6C, 0xCC, 0xFC, 0xFC, 0x0C, 0x0C, 0x0C, 0x00},
    {0x00, 0xFC, 0xFC, 0xC0, 0xF8, 0xFC, 0x0C, 0x0C, 0x8C, 0xFC, 0x78, 0x00},
    {0x00, 0x18, 0x30, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0xCC, 0x78, 0x30, 0x00},
    {0x00, 0xFC, 0xFC, 0x0C, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0xC0, 0xC0, 0x00},
    {0x00, 0x78, 0xFC, 0xCC, 0xCC, 0x78, 0x78, 0xCC, 0xCC, 0xFC, 0x78, 0x00},
    {0x00, 0x78, 0xFC, 0xCC, 0xCC, 0xCC, 0x7C, 0x18, 0x30, 0x60, 0xC0, 0x00},
};
constexpr uint8_t GLIDE_POINTER[7] = {0x3F, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x3F};

struct RefHsi {
    int n = 0;
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> patterns;
    std::array<uint16_t, 144> ring_byte{};
    std::array<uint8_t, 144> ring_shift{};
    std::array<uint16_t, 2304> labels{};
    int ring_drawn = 32767;
    bool labels_drawn = false;
    int labels_ring = 0;
    std::array<std::array<char, 4>, 2> readouts{};
    int glide = 32767, glide_offset = 32767;

    void exec(int h, const std::string& r1, int g, const std::string& r2)
    {
        gc(0x08, 0xFF);
        gc(0x05, 0x00);
        gc(0x04, 0x00);
        gc(0x03, 0x00);
        gc(0x01, 0x00);
        seq(0x02, 0x0F);
        const CardStep step = card_step(h);
        if (step.ring != ring_drawn && n > 0) {
            ring_drawn = step.ring;
            if (labels_drawn)
                for (int j = 0; j < 12; ++j) {
                    const uint16_t at = ring_byte[static_cast<size_t>((labels_ring + 12 * j) % 144)];
                    for (int r = 0; r < 16; ++r)
                        for (int b = 0; b < 3; ++b) vga::mem_write8(static_cast<uint16_t>(at + 80 * r + b), 0);
                }
            int start = step.phase * n;
            if (start > 11 * n) start = 0;
            for (int i = 0; i < n; ++i)
                vga::mem_write8(offsets[static_cast<size_t>(i)], patterns[static_cast<size_t>(start + i)]);
            labels_ring = step.ring;
            for (int j = 0; j < 12; ++j) {
                const size_t pos = static_cast<size_t>((step.ring + 12 * j) % 144);
                const int s = ring_shift[pos];
                for (int r = 0; r < 16; ++r) {
                    const uint32_t v = uint32_t{labels[static_cast<size_t>(step.label_set * 192 + 16 * j + r)]} << (8 - s);
                    const uint8_t part[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                             static_cast<uint8_t>(v)};
                    for (int b = 0; b < (s >= 2 ? 3 : 2); ++b) {
                        const uint16_t o = static_cast<uint16_t>(ring_byte[pos] + 80 * r + b);
                        vga::mem_write8(o, static_cast<uint8_t>(vga::mem_read8(o) | part[b]));
                    }
                }
            }
            labels_drawn = true;
        }
        const std::string texts[2] = {r1, r2};
        for (int k = 0; k < 2; ++k) {
            std::array<char, 4> t{};
            for (size_t c = 0; c < 4 && c < texts[k].size(); ++c) t[c] = texts[k][c];
            if (t == readouts[static_cast<size_t>(k)]) continue;
            readouts[static_cast<size_t>(k)] = t;
            gc(0x01, 0x0F);
            gc(0x00, 0x0F);
            gc(0x08, 0xFF);
            for (int l = 0; l < 12; ++l)
                for (int b = 0; b < 4; ++b) {
                    const uint16_t o = static_cast<uint16_t>(80 * (80 + l) + (k ? 71 : 61) + b);
                    vga::mem_read8(o);
                    vga::mem_write8(o, 0xFF);
                }
            gc(0x00, 0x08);
            for (int c = 0; c < 4; ++c) {
                const int digit = t[static_cast<size_t>(c)] - '0';
                if (digit < 0 || digit > 9) continue;
                for (int l = 0; l < 12; ++l)
                    if (DIGITS[digit][l])
                        masked_byte(static_cast<uint16_t>(80 * (80 + l) + (k ? 71 : 61) + c), DIGITS[digit][l]);
            }
        }
        gc(0x08, 0xFF);
        gc(0x01, 0x00);
        const int gl = std::clamp(g, -34, 34);
        if (gl != glide) {
            glide = gl;
            seq(0x02, 0x0C);
            if (glide_offset != 32767)
                for (int l = 0; l < 7; ++l) vga::mem_write8(static_cast<uint16_t>(glide_offset + 80 * l), 0);
            glide_offset = 80 * (160 + gl) + 77;
            for (int l = 0; l < 7; ++l) vga::mem_write8(static_cast<uint16_t>(glide_offset + 80 * l), GLIDE_POINTER[l]);
        }
        GRESETO();
    }
};

TEST_F(PanelPaths, CompassCardReadoutsAndGlideSlopeDrawAsTheBytePathDoes)
{
    // Random tables: card bytes anywhere in the panel area, labels on a ring.
    const int n = 300;
    std::vector<int16_t> offsets(n), patterns(12 * n), shifts(144), bytes(144), labels(2304);
    for (auto& o : offsets) o = static_cast<int16_t>(rng() % 19200);
    for (auto& p : patterns) p = static_cast<int16_t>(rng() % 256);
    for (int i = 0; i < 144; ++i) {
        const int x = 470 + static_cast<int>(rng() % 120), y = 100 + static_cast<int>(rng() % 120);
        shifts[static_cast<size_t>(i)] = static_cast<int16_t>(x % 8);
        bytes[static_cast<size_t>(i)] = static_cast<int16_t>(80 * y + x / 8);
    }
    for (auto& l : labels) l = static_cast<int16_t>(rng() % 65536);
    reset_hsi();
    HSIINIT(offsets.data(), patterns.data(), static_cast<int16_t>(n), static_cast<int16_t>(12 * n));
    FORINIT(shifts.data(), bytes.data(), labels.data());
    RefHsi ref;
    ref.n = n;
    for (int i = 0; i < n; ++i) ref.offsets.push_back(static_cast<uint16_t>(offsets[static_cast<size_t>(i)]));
    for (int i = 0; i < 12 * n; ++i) ref.patterns.push_back(static_cast<uint8_t>(patterns[static_cast<size_t>(i)]));
    for (int i = 0; i < 144; ++i) {
        ref.ring_shift[static_cast<size_t>(i)] = static_cast<uint8_t>(shifts[static_cast<size_t>(i)] & 7);
        ref.ring_byte[static_cast<size_t>(i)] = static_cast<uint16_t>(bytes[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 2304; ++i) ref.labels[static_cast<size_t>(i)] = static_cast<uint16_t>(labels[static_cast<size_t>(i)]);

    int h = 0, g = 0;
    std::string r1 = "0000", r2 = "0000";
    for (int call = 0; call < 300; ++call) {
        if (call % 25 == 0) scramble(rng);
        // Mostly small moves and repeats, as from frame to frame.
        const unsigned what = rng() % 6;
        if (what == 0) h = std::clamp(h + static_cast<int>(rng() % 7) - 3, 0, 359);
        if (what == 1) r1 = std::to_string(rng() % 10000);
        if (what == 2) r2 = call % 7 ? std::to_string(rng() % 100) : std::string("1x");
        if (what == 3) g = static_cast<int>(rng() % 90) - 45;
        EXPECT_TRUE(same_as_byte_path(
            [&] { HSIEXEC(static_cast<int16_t>(h), r1, static_cast<int16_t>(g), r2); },
            [&] { ref.exec(h, r1, g, r2); }))
            << "call " << call << ": h " << h << " g " << g << " readouts " << r1 << " " << r2;
    }
}

// ---- text and pictures ---------------------------------------------------------------

void ref_text(int x, int y, const std::string& font, const std::string& text, int length)
{
    seq(0x02, 0x0A);
    gc(0x05, 0x00);
    gc(0x01, 0x00);
    gc(0x03, 0x00);
    uint16_t dest = static_cast<uint16_t>(80 * y + x / 8);
    int shift = x % 8;
    if (shift < 0) {
        shift += 8;
        dest = static_cast<uint16_t>(dest - 1);
    }
    const size_t n = length > 0 ? std::min(static_cast<size_t>(length), text.size()) : 0;
    for (size_t i = 0; i < n; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        const size_t glyph = static_cast<size_t>(code - 1) * 10;
        if (code >= 1 && glyph + 10 <= font.size()) {
            const uint8_t mask_hi = static_cast<uint8_t>((0xFF00 >> shift) >> 8);
            const uint8_t mask_lo = static_cast<uint8_t>((0xFF00 >> shift) & 0xFF);
            uint16_t row = dest;
            for (int r = 0; r < 10; ++r) {
                const uint16_t bits = static_cast<uint16_t>((static_cast<uint8_t>(font[glyph + r]) << 8) >> shift);
                gc(0x08, mask_lo);
                vga::mem_read8(static_cast<uint16_t>(row + 1));
                vga::mem_write8(static_cast<uint16_t>(row + 1), static_cast<uint8_t>(bits & 0xFF));
                gc(0x08, mask_hi);
                vga::mem_read8(row);
                vga::mem_write8(row, static_cast<uint8_t>(bits >> 8));
                row = static_cast<uint16_t>(row + 80);
            }
        }
        shift += 6;
        dest = static_cast<uint16_t>(dest + shift / 8);
        shift %= 8;
    }
    gc(0x00, 0x00);
    gc(0x03, 0x00);
    gc(0x08, 0xFF);
    gc(0x01, 0x00);
    gc(0x05, 0x00);
    seq(0x02, 0x0F);
}

TEST_F(PanelPaths, TextAndPictureRecordsWriteAsTheBytePathDoes)
{
    std::string font(1260, '\0');
    for (auto& b : font) b = static_cast<char>(rng());
    for (int trial = 0; trial < 40; ++trial) {
        scramble(rng);
        std::string text;
        for (int i = 0; i < 12; ++i) text += static_cast<char>(rng() % 140); // some codes beyond the font
        const int x = static_cast<int>(rng() % 700) - 20, y = static_cast<int>(rng() % 830) - 10;
        const int length = static_cast<int>(rng() % 14) - 1;
        EXPECT_TRUE(same_as_byte_path([&] { GPRINT(x, y, font, text, length); },
                                      [&] { ref_text(x, y, font, text, length); }))
            << "text at " << x << "," << y;

        // Counts that are not a multiple of four, offsets that wrap.
        const int count = static_cast<int>(rng() % 300);
        std::vector<uint8_t> record(static_cast<size_t>(4 * count));
        for (auto& b : record) b = static_cast<uint8_t>(rng());
        const uint16_t start = static_cast<uint16_t>(trial % 5 ? rng() % 19200 : 65536 - rng() % 200);
        uint16_t fast_offset = start, ref_offset = start;
        EXPECT_TRUE(same_as_byte_path([&] { RITE(record, count, 240, fast_offset); },
                                      [&] {
                                          ref_plain_writes();
                                          for (int p = 0; p < 4; ++p) {
                                              seq(0x02, static_cast<uint8_t>(1 << p));
                                              for (int i = 0; i < count; ++i)
                                                  vga::mem_write8(static_cast<uint16_t>(ref_offset + i),
                                                                  record[static_cast<size_t>(p * count + i)]);
                                          }
                                          ref_offset = static_cast<uint16_t>(ref_offset + 240);
                                          GRESET();
                                      }))
            << "record of " << count << " at " << start;
        EXPECT_EQ(fast_offset, ref_offset);
    }
}

TEST_F(PanelPaths, CrtCirclesDrawAsTheBytePathDoes)
{
    for (int trial = 0; trial < 40; ++trial) {
        scramble(rng);
        int16_t x = static_cast<int16_t>(static_cast<int>(rng() % 400) - 100),
                y = static_cast<int16_t>(static_cast<int>(rng() % 400) - 100),
                r = static_cast<int16_t>(rng() % 200), colour = static_cast<int16_t>(rng() % 16);
        const int cx = x, cy = y, radius = r, col = colour;
        // Where the page's circle may set pixels: the plot window's lines and
        // its byte columns 1 to 21, as the page clips them.
        auto pixel = [](int64_t px, int64_t py) {
            if (py < crt::PLOT_Y1 || py > crt::PLOT_Y2 || px < crt::PLOT_X1 || px > crt::CIRCLE_X2) return;
            masked_byte(static_cast<uint16_t>(80 * py + (px >> 3)), static_cast<uint8_t>(0x80 >> (px & 7)));
        };
        EXPECT_TRUE(same_as_byte_path([&] { DCIRCLE(x, y, r, colour); },
                                      [&] {
                                          vga::outpw(vga::PORT_SEQ_INDEX, 0x0F02);
                                          gc(0x00, static_cast<uint8_t>(col & 0x0F));
                                          gc(0x01, 0x0F);
                                          gc(0x04, 0x03);
                                          gc(0x03, 0x00);
                                          gc(0x05, 0x00);
                                          int64_t px = 0, py = radius, d = 3 - 2 * int64_t(radius);
                                          do {
                                              for (int m = 0; m < 8; ++m) {
                                                  const int64_t a = m & 4 ? py : px, b = m & 4 ? px : py;
                                                  pixel(cx + (m & 1 ? -a : a), cy + (m & 2 ? -b : b));
                                              }
                                              if (d < 0) {
                                                  d += 4 * px + 6;
                                              } else {
                                                  d += 4 * (px - py) + 10;
                                                  --py;
                                              }
                                              ++px;
                                          } while (px < py);
                                          gc(0x00, 0x00);
                                          gc(0x01, 0x00);
                                          gc(0x03, 0x00);
                                          gc(0x08, 0xFF);
                                      }))
            << "circle at " << cx << "," << cy << " radius " << radius;
    }
}

} // namespace
