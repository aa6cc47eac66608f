// Bitmap text in planes 1 and 3, and the screen-picture record writer.
#include "display/planar_text.h"

#include <algorithm>
#include <string>

#include "platform/program.h"
#include "platform/vga.h"

struct TEXT_FONT TEXT_FONT;

namespace {

using planar_detail::gc;
using planar_detail::seq;

// One text drawer, two fonts. window: the 16-bit bit mask of one glyph row at
// bit shift 0, the glyph's byte in its high byte.
struct TextStyle {
    int rows;        // bytes per glyph
    uint16_t window; // pixels of a row that are written
    int advance;     // pixels from one character to the next
};
constexpr TextStyle PANEL_TEXT = {10, 0xFF00, 6};
constexpr TextStyle CONSOLE_TEXT = {12, 0xFE00, 8};


void draw_text(const TextStyle& style, int x, int y, std::string_view font,
               std::string_view text, int length)
{
    seq(0x02, 0x0A); // planes 1 and 3
    gc(0x05, 0x00);
    gc(0x01, 0x00);
    gc(0x03, 0x00);

    // Display-memory offsets are 16-bit, as on the card: they wrap.
    uint16_t dest = static_cast<uint16_t>(80 * y + x / 8);
    int shift = x % 8;
    if (shift < 0) { // a negative x: the byte to its left
        shift += 8;
        dest = static_cast<uint16_t>(dest - 1);
    }
    const size_t n = length > 0 ? std::min(static_cast<size_t>(length), text.size()) : 0;
    for (size_t i = 0; i < n; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        const size_t glyph = static_cast<size_t>(code - 1) * style.rows;
        if (code >= 1 && glyph + style.rows <= font.size()) {
            const uint8_t mask_hi = static_cast<uint8_t>((style.window >> shift) >> 8);
            const uint8_t mask_lo = static_cast<uint8_t>((style.window >> shift) & 0xFF);
            uint16_t row = dest;
            for (int r = 0; r < style.rows; ++r) {
                const uint8_t g = static_cast<uint8_t>(font[glyph + r]);
                const uint16_t bits = static_cast<uint16_t>((g << 8) >> shift);
                // Bit mask, a read to load the latches, then the write: only
                // the bit-mask pixels change.
                vga::mem_write_masked(static_cast<uint16_t>(row + 1), mask_lo, static_cast<uint8_t>(bits & 0xFF));
                vga::mem_write_masked(row, mask_hi, static_cast<uint8_t>(bits >> 8));
                row = static_cast<uint16_t>(row + 80);
            }
        }
        shift += style.advance;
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

} // namespace

void GPRINT(int x, int y, std::string_view font, std::string_view text, int length)
{
    draw_text(PANEL_TEXT, x, y, font, text, length);
}

namespace console {
void GPRINT(int x, int y, std::string_view font, std::string_view text, int length)
{
    draw_text(CONSOLE_TEXT, x, y, font, text, length);
}
} // namespace console

void RITE(std::span<const uint8_t> source, int count, int advance, uint16_t& offset)
{
    if (count < 0 || source.size() < 4 * static_cast<size_t>(count))
        program::runtime_error("picture record of " + std::to_string(source.size()) +
                               " bytes is too short for 4 planes of " + std::to_string(count));
    // The bytes go in as they are: no set/reset, all pixels of each byte.
    gc(0x08, 0xFF);
    gc(0x05, 0x00);
    gc(0x03, 0x00);
    gc(0x01, 0x00);
    for (int p = 0; p < 4; ++p) {
        seq(0x02, static_cast<uint8_t>(1 << p));
        const uint8_t* bytes = source.data() + static_cast<size_t>(p) * count;
        // Four bytes a word, low byte first, as successive byte writes.
        int i = 0;
        for (; i + 4 <= count; i += 4)
            vga::mem_write32(static_cast<uint16_t>(offset + i),
                             uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 | uint32_t{bytes[i + 2]} << 16 |
                                 uint32_t{bytes[i + 3]} << 24);
        for (; i < count; ++i)
            vga::mem_write8(static_cast<uint16_t>(offset + i), bytes[i]);
    }
    offset = static_cast<uint16_t>(offset + advance);
    GRESET();
}
