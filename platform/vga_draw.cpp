// Scan-out: what a monitor shows of the card now, 640 x 480, 0x00RRGGBB.
#include <array>
#include <bit>
#include <cstring>

#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace vga {

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int BYTES_PER_LINE = WIDTH / 8;

// Pixels are stored two at a time as one 64-bit value, the left one in the low half.
static_assert(std::endian::native == std::endian::little);

struct TextFont {
    std::array<uint8_t, 256 * 16> glyphs{};
    bool loaded = false;
};
TextFont& text_font()
{
    static TextFont f;
    return f;
}

// The 16 colours of this frame, through plane enable, attribute palette and DAC.
void colour_table(const Card& c, uint32_t (&rgb)[16])
{
    const uint8_t enable = c.attr[0x12] & 0x0F;
    for (int i = 0; i < 16; ++i)
        rgb[i] = detail::dac_rgb(c, detail::colour_to_dac(c, static_cast<uint8_t>(i & enable)));
}

// The pair indices of a byte column's four pairs (pair k: pixels 2k and
// 2k + 1 from the left), pair 0 in the high byte: bits 2p + 1 and 2p of an
// index hold the left and the right pixel's bit of plane p. A lane word is a
// 4 x 4 matrix of two-bit groups (row p: plane p's byte, group j at bits 2j,
// pair 3 - j), and the indices are its transpose: shifts and masks only, so
// that a line's columns go through vector code.
[[gnu::always_inline]] inline uint32_t pair_indices(uint32_t lanes)
{
    uint32_t t = ((lanes >> 6) ^ lanes) & 0x00CC00CCu; // the 2 x 2 blocks of groups transposed
    lanes ^= t ^ (t << 6);
    t = ((lanes >> 12) ^ lanes) & 0x0000F0F0u;         // then the blocks of blocks
    return lanes ^ t ^ (t << 12);
}

void scan_out_graphics(const Card& c, uint32_t* out, ScanOutMemo* memo)
{
    uint32_t rgb[16];
    colour_table(c, rgb);
    // Two neighbouring pixels at once, by pair index (see pair_indices).
    uint64_t pair[256];
    for (int i = 0; i < 256; ++i) {
        int left = 0, right = 0;
        for (int p = 0; p < 4; ++p) {
            right |= ((i >> (2 * p)) & 1) << p;
            left |= ((i >> (2 * p + 1)) & 1) << p;
        }
        pair[i] = rgb[left] | (static_cast<uint64_t>(rgb[right]) << 32);
    }
    // With a memo of the same colours, a line made from the lane words it
    // holds for that line is in out already.
    bool reuse = false;
    if (memo) {
        reuse = memo->valid && std::memcmp(memo->colours, rgb, sizeof rgb) == 0;
        if (!reuse) {
            std::memcpy(memo->colours, rgb, sizeof rgb);
            memo->lanes.resize(size_t(HEIGHT) * BYTES_PER_LINE);
        }
        memo->valid = true;
    }
    const uint32_t pitch = detail::line_pitch(c);
    const uint32_t compare = detail::line_compare(c);
    uint32_t addr = detail::start_address(c);

    for (int line = 0; line < HEIGHT; ++line) {
        // This line's lane words, gathered first (and wrapped at 64 KiB) so
        // that the stores below cannot be taken to alias display memory.
        uint32_t lanes[BYTES_PER_LINE];
        if (addr + BYTES_PER_LINE <= PLANE_SIZE) {
            std::memcpy(lanes, c.plane.lanes.data() + addr, sizeof lanes);
        } else {
            for (int col = 0; col < BYTES_PER_LINE; ++col) lanes[col] = c.plane.lanes[(addr + static_cast<uint32_t>(col)) & 0xFFFF];
        }
        // After the line compare line the address counter restarts at 0.
        const uint32_t next = (static_cast<uint32_t>(line) == compare) ? 0 : (addr + pitch) & 0xFFFF;
        if (memo) {
            uint32_t* const made_from = memo->lanes.data() + size_t(line) * BYTES_PER_LINE;
            if (reuse && std::memcmp(made_from, lanes, sizeof lanes) == 0) {
                addr = next;
                continue;
            }
            std::memcpy(made_from, lanes, sizeof lanes);
        }
        uint32_t index[BYTES_PER_LINE];
        for (int col = 0; col < BYTES_PER_LINE; ++col) index[col] = pair_indices(lanes[col]);
        uint32_t* row = out + line * WIDTH;
        for (int col = 0; col < BYTES_PER_LINE; ++col) {
            const uint32_t four = index[col];
            uint32_t* const px = row + col * 8;
            std::memcpy(px, &pair[four >> 24], sizeof(uint64_t));
            std::memcpy(px + 2, &pair[(four >> 16) & 0xFF], sizeof(uint64_t));
            std::memcpy(px + 4, &pair[(four >> 8) & 0xFF], sizeof(uint64_t));
            std::memcpy(px + 6, &pair[four & 0xFF], sizeof(uint64_t));
        }
        addr = next;
    }
}

// 80 x 25 cells of 8 x 16 pixels, 400 lines centred in 480.
void scan_out_text(const Card& c, uint32_t* out)
{
    uint32_t rgb[16];
    colour_table(c, rgb);
    const TextFont& font = text_font();
    const bool blink = (c.attr[0x10] & 0x08) != 0;
    constexpr int TOP = (HEIGHT - 25 * 16) / 2;

    std::memset(out, 0, sizeof(uint32_t) * WIDTH * TOP);
    std::memset(out + (TOP + 400) * WIDTH, 0, sizeof(uint32_t) * WIDTH * (HEIGHT - TOP - 400));
    for (int r = 0; r < 25; ++r) {
        for (int col = 0; col < 80; ++col) {
            const uint16_t cell = c.text[r * 80 + col];
            const uint8_t ch = cell & 0xFF;
            const uint8_t at = static_cast<uint8_t>(cell >> 8);
            const uint32_t fg = rgb[at & 0x0F];
            // With blink enabled attribute bit 7 blinks instead of brightening
            // the background; the blink itself is not animated.
            const uint32_t bg = rgb[(at >> 4) & (blink ? 0x07 : 0x0F)];
            // Two pixels at once, indexed by two glyph bits (left pixel in bit 1).
            const uint64_t pair[4] = {
                bg | uint64_t{bg} << 32, bg | uint64_t{fg} << 32,
                fg | uint64_t{bg} << 32, fg | uint64_t{fg} << 32,
            };
            for (int y = 0; y < 16; ++y) {
                const uint8_t bits = font.loaded ? font.glyphs[ch * 16 + y] : 0;
                uint32_t* p = out + (TOP + r * 16 + y) * WIDTH + col * 8;
                for (int i = 0; i < 4; ++i)
                    std::memcpy(p + 2 * i, &pair[(bits >> (6 - 2 * i)) & 3], sizeof(uint64_t));
            }
        }
    }
}

} // namespace

void set_text_font(const uint8_t* glyphs_8x16)
{
    TextFont& f = text_font();
    if (glyphs_8x16 == nullptr) {
        f.loaded = false;
        return;
    }
    std::memcpy(f.glyphs.data(), glyphs_8x16, f.glyphs.size());
    f.loaded = true;
}

namespace {

void scan_out_into(uint32_t* rgb, ScanOutMemo* memo)
{
    const Card& c = card();
    const bool shown = !(c.seq[1] & 0x20) && detail::video_enabled(c);
    if (!shown || c.mode == Mode::Text80x25) {
        if (memo) memo->forget(); // the memo stands for graphics lines only
        if (shown)
            scan_out_text(c, rgb);
        else
            std::memset(rgb, 0, sizeof(uint32_t) * WIDTH * HEIGHT);
        return;
    }
    scan_out_graphics(c, rgb, memo);
}

} // namespace

void scan_out(uint32_t* rgb)
{
    scan_out_into(rgb, nullptr);
}

void scan_out(uint32_t* rgb, ScanOutMemo& memo)
{
    scan_out_into(rgb, &memo);
}

} // namespace vga
