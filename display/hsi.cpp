#include "display/hsi.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/planar_text.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/vga.h"

namespace {

using planar_detail::gc;
using planar_detail::seq;

constexpr int RING = 144;
constexpr int LABEL_WORDS = 2304; // 12 sets x 12 labels x 16 rows
constexpr int MAX_CARD_BYTES = 1000;
constexpr int MAX_PATTERN_BYTES = 7000;
constexpr int PANEL_BYTES = 19200;
constexpr int NONE = 32767;

// Readout digits, 12 rows of 8 pixels.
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
constexpr int READOUT_LINE = 80;
constexpr int READOUT_BYTE[2] = {61, 71}; // x 488-519 and 568-599

constexpr uint8_t GLIDE_POINTER[7] = {0x3F, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x3F};
constexpr int GLIDE_LIMIT = 34;

struct HsiState {
    int n = 0, eleven_n = 0;
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> patterns;
    std::array<uint16_t, RING> ring_byte{};
    std::array<uint8_t, RING> ring_shift{};
    std::array<uint16_t, LABEL_WORDS> labels{};
    int ring_drawn = NONE;
    bool labels_drawn = false;
    int labels_ring = 0; // ring index of the labels on screen
    std::array<std::array<char, 4>, 2> readouts{}; // zero bytes: none drawn
    int glide = NONE;
    int glide_offset = NONE;
};
HsiState H;

// A memory image of 16-bit words: exactly `words` of them are needed.
std::vector<int16_t> load_words(const std::string& name, size_t words, size_t capacity)
{
    std::vector<uint8_t> bytes(2 * capacity);
    const size_t got = dos::bload(name, bytes);
    if (got < 2 * words)
        program::runtime_error(name + " is short: " + std::to_string(got) + " bytes, the compass card needs " +
                               std::to_string(2 * words));
    std::vector<int16_t> out(words);
    for (size_t i = 0; i < words; ++i)
        out[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return out;
}

int read_count(const std::string& name)
{
    dos::TextInput f(name);
    const int v = f.input_int16();
    f.close();
    return v;
}

} // namespace

CardStep card_step(int h)
{
    h = std::clamp(h, 0, 359);
    CardStep s;
    s.phase = ((h % 30) * 4) / 10;
    const int turned = h + 15 >= 360 ? h + 15 - 360 : h + 15;
    s.label_set = turned / 30;
    s.ring = (h * 4) / 10;
    return s;
}

void HSIINIT(const int16_t* offsets, const int16_t* patterns, int16_t n, int16_t p)
{
    H.n = n;
    H.eleven_n = 11 * n;
    H.offsets.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) H.offsets[static_cast<size_t>(i)] = static_cast<uint16_t>(offsets[i]);
    H.patterns.assign(static_cast<size_t>(p), 0);
    for (int i = 0; i < p; ++i) H.patterns[static_cast<size_t>(i)] = static_cast<uint8_t>(patterns[i] & 0xFF);
}

void FORINIT(const int16_t* shifts, const int16_t* byte_offsets, const int16_t* labels)
{
    for (int i = 0; i < RING; ++i) {
        H.ring_shift[static_cast<size_t>(i)] = static_cast<uint8_t>(shifts[i] & 7);
        H.ring_byte[static_cast<size_t>(i)] = static_cast<uint16_t>(byte_offsets[i]);
    }
    for (int i = 0; i < LABEL_WORDS; ++i) H.labels[static_cast<size_t>(i)] = static_cast<uint16_t>(labels[i]);
}

void load_hsi(const std::string& data_path)
{
    const std::string n_name = data_path + "hsibyte.dat", p_name = data_path + "hsi_byte.dat";
    const int n = read_count(n_name);
    const int p = read_count(p_name);
    if (n < 1 || n > MAX_CARD_BYTES || 12 * n > MAX_PATTERN_BYTES)
        program::runtime_error(n_name + ": " + std::to_string(n) +
                               " card bytes; the card holds 1 to 583 (12 phases of at most 7000 bytes)");
    // The two counts must agree; either file may be the damaged one, so the
    // message names both with what each holds.
    if (p != 12 * n)
        program::runtime_error(n_name + " and " + p_name + " disagree: " + std::to_string(n) +
                               " card bytes in " + n_name + " need " + std::to_string(12 * n) +
                               " pattern bytes (12 phases), " + p_name + " counts " + std::to_string(p));

    const std::string off_name = data_path + "$HSIBYTE.DAT";
    const auto offsets = load_words(off_name, static_cast<size_t>(n), MAX_CARD_BYTES);
    for (int16_t o : offsets)
        if (o < 0 || o >= PANEL_BYTES)
            program::runtime_error(off_name + ": card byte at offset " + std::to_string(o) +
                                   " lies outside the panel area");
    const auto patterns = load_words(data_path + "$HSI_BYT.DAT", static_cast<size_t>(p), MAX_PATTERN_BYTES);
    const std::string x_name = data_path + "$HSI_BYX.DAT", y_name = data_path + "$HSI_BYY.DAT";
    const auto xs = load_words(x_name, RING, RING);
    const auto ys = load_words(y_name, RING, RING);
    const auto labels = load_words(data_path + "$HSI_NUM.DAT", LABEL_WORDS, LABEL_WORDS);

    std::array<int16_t, RING> shifts{}, bytes{};
    for (int i = 0; i < RING; ++i) {
        const int x = xs[static_cast<size_t>(i)] + 535, y = ys[static_cast<size_t>(i)] + 150;
        // A label covers 3 bytes on 16 lines from its top-left pixel.
        if (x < 0 || x / 8 + 2 > 79)
            program::runtime_error(x_name + ": ring position " + std::to_string(i + 1) + " at x " +
                                   std::to_string(x) + " puts its label outside the panel");
        if (y < 0 || y + 15 > 239)
            program::runtime_error(y_name + ": ring position " + std::to_string(i + 1) + " at y " +
                                   std::to_string(y) + " puts its label outside the panel");
        bytes[static_cast<size_t>(i)] = static_cast<int16_t>(80 * y + x / 8);
        shifts[static_cast<size_t>(i)] = static_cast<int16_t>(x % 8);
    }
    HSIINIT(offsets.data(), patterns.data(), static_cast<int16_t>(n), static_cast<int16_t>(p));
    FORINIT(shifts.data(), bytes.data(), labels.data());
}

void reset_hsi() { H = HsiState{}; }

void HSIEXEC(int16_t h, std::string_view readout1, int16_t g, std::string_view readout2)
{
    const CardStep step = card_step(h);
    const bool card_moved = step.ring != H.ring_drawn && H.n > 0;
    const std::string_view texts[2] = {readout1, readout2};
    std::array<std::array<char, 4>, 2> shown{};
    bool readout_changed[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        for (size_t c = 0; c < 4 && c < texts[k].size(); ++c) shown[static_cast<size_t>(k)][c] = texts[k][c];
        readout_changed[k] = shown[static_cast<size_t>(k)] != H.readouts[static_cast<size_t>(k)];
    }
    const int gl = std::clamp<int>(g, -GLIDE_LIMIT, GLIDE_LIMIT);
    // With nothing to redraw, the register writes before and between the
    // drawings set the same registers to the same values as the reset at the
    // end, which alone leaves the card as all of them would.
    if (!card_moved && !readout_changed[0] && !readout_changed[1] && gl == H.glide) {
        GRESETO();
        return;
    }

    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x04, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
    seq(0x02, 0x0F);

    if (card_moved) {
        H.ring_drawn = step.ring;
        // The old labels cleared (plain writes of 0: their order does not
        // matter), a byte column of a label at a time.
        if (H.labels_drawn)
            for (int j = 0; j < 12; ++j) {
                const uint16_t at = H.ring_byte[static_cast<size_t>((H.labels_ring + 12 * j) % RING)];
                for (int b = 0; b < 3; ++b) vga::mem_write_run(static_cast<uint16_t>(at + b), 16, 80, 0);
            }
        int start = step.phase * H.n;
        if (start > H.eleven_n) start = 0;
        for (int i = 0; i < H.n; ++i)
            vga::mem_write8(H.offsets[static_cast<size_t>(i)], H.patterns[static_cast<size_t>(start + i)]);

        H.labels_ring = step.ring;
        for (int j = 0; j < 12; ++j) {
            const size_t pos = static_cast<size_t>((step.ring + 12 * j) % RING);
            const uint16_t at = H.ring_byte[pos];
            const int s = H.ring_shift[pos];
            for (int r = 0; r < 16; ++r) {
                const uint32_t w = H.labels[static_cast<size_t>(step.label_set * 192 + 16 * j + r)];
                const uint32_t v = w << (8 - s); // 24 bits: the label's leftmost pixel at bit s of byte 0
                const uint8_t part[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                         static_cast<uint8_t>(v)};
                const int count = s >= 2 ? 3 : 2;
                for (int b = 0; b < count; ++b) {
                    const uint16_t o = static_cast<uint16_t>(at + 80 * r + b);
                    const uint8_t under = vga::mem_read8(o); // plane 0
                    vga::mem_write8(o, static_cast<uint8_t>(under | part[b]));
                }
            }
        }
        H.labels_drawn = true;
    }

    // Readouts: colour-8 digits on a colour-15 field.
    for (int k = 0; k < 2; ++k) {
        if (!readout_changed[k]) continue;
        const std::array<char, 4>& t = shown[static_cast<size_t>(k)];
        H.readouts[static_cast<size_t>(k)] = t;
        gc(0x01, 0x0F);
        gc(0x00, 0x0F);
        gc(0x08, 0xFF);
        // Set/reset on every plane through a full bit mask: a line of the
        // field is one span (each byte's latch read as before).
        for (int l = 0; l < 12; ++l)
            vga::mem_fill_span(static_cast<uint16_t>(80 * (READOUT_LINE + l) + READOUT_BYTE[k]), 4, 0xFF, 0xFF, 0xFF);
        gc(0x00, 0x08);
        for (int c = 0; c < 4; ++c) {
            const int digit = t[static_cast<size_t>(c)] - '0';
            if (digit < 0 || digit > 9) continue; // the font has digits only
            for (int l = 0; l < 12; ++l) {
                if (!DIGITS[digit][l]) continue;
                vga::mem_write_masked(static_cast<uint16_t>(80 * (READOUT_LINE + l) + READOUT_BYTE[k] + c),
                                      DIGITS[digit][l], 0xFF);
            }
        }
    }
    gc(0x08, 0xFF);
    gc(0x01, 0x00);

    if (gl != H.glide) {
        H.glide = gl;
        seq(0x02, 0x0C);
        if (H.glide_offset != NONE) vga::mem_write_run(static_cast<uint16_t>(H.glide_offset), 7, 80, 0);
        H.glide_offset = 80 * (160 + gl) + 77;
        for (int l = 0; l < 7; ++l)
            vga::mem_write8(static_cast<uint16_t>(H.glide_offset + 80 * l), GLIDE_POINTER[l]);
    }
    GRESETO();
}
