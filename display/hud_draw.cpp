// The head-up display in the view's draw page: the combiner frame and the
// frame's display list of lines, labels and symbols.
//
// Characters and symbols are written as shifted bytes through the bit mask
// with the colour in the set/reset register, so only their set pixels change.
// A byte that falls outside the view window is left out.
#include "display/hud_draw.h"

#include <cstdint>

#include "display/line_draw.h"
#include "display/screen.h"
#include "display/view_card.h"
#include "platform/vga.h"

using namespace view_card;

namespace {

constexpr uint8_t HUD_COLOUR = 10;
constexpr int GLYPH_BYTES = 10; // bytes a character in the font
constexpr int GLYPH_ROWS = 7;   // rows of a character the labels use
constexpr int ADVANCE = 6;      // pixels from one character to the next
constexpr int LABEL_ANCHOR = 54; // label j is anchored at point 54 + j

// Symbol pictures: 32-bit rows (bit 31 at the anchor column) or 8-bit rows
// (bit 7 at the anchor column).
constexpr uint32_t FLIGHT_PATH[] = {0x00010000, 0x00010000, 0x00010000, 0x00010000, 0x00038000, 0x00044000,
                                    0x00082000, 0x00F83E00, 0x00082000, 0x00044000, 0x00038000};
constexpr uint32_t DIAMOND[] = {0x00010000, 0x00028000, 0x00044000, 0x00082000, 0x00101000, 0x00200800,
                                0x00101000, 0x00082000, 0x00044000, 0x00028000, 0x00010000};
constexpr uint8_t POINT_RIGHT[] = {0x08, 0x0C, 0x0A, 0x09, 0x0A, 0x0C, 0x08};
constexpr uint8_t POINT_LEFT[] = {0x10, 0x30, 0x50, 0x90, 0x50, 0x30, 0x10};
constexpr uint32_t POINT_UP[] = {0x00010000, 0x00028000, 0x00044000, 0x000FE000};
constexpr uint32_t POINT_DOWN[] = {0x000FE000, 0x00044000, 0x00028000, 0x00010000};
constexpr uint8_t ALTITUDE_MARK[] = {0x10, 0x30, 0x50, 0x90, 0x50, 0x30, 0x10, 0x00};

// Writes the set pixels of bits into byte `column` of row y.
void put_byte(int y, int column, uint8_t bits)
{
    if (bits == 0 || y < 0 || y > 239 || column < 0 || column > 79) return;
    write_masked(page_offset(y, column), bits);
}

// An 8-bit row at pixel x: the bits that spill into the right byte first.
void put_row8(int x, int y, uint8_t row)
{
    const int column = x >> 3;
    const int shift = x & 7;
    put_byte(y, column + 1, static_cast<uint8_t>((row << (8 - shift)) & 0xFF));
    put_byte(y, column, static_cast<uint8_t>(row >> shift));
}

// A 32-bit row at pixel x as four bytes; bits shifted out at the right are lost.
void put_row32(int x, int y, uint32_t row)
{
    const uint32_t shifted = row >> (x & 7);
    const int column = x >> 3;
    for (int i = 0; i < 4; ++i) put_byte(y, column + i, static_cast<uint8_t>(shifted >> (24 - 8 * i)));
}

template <size_t N>
void symbol32(int x, int y, const uint32_t (&rows)[N])
{
    for (size_t r = 0; r < N; ++r) put_row32(x, y + int(r), rows[r]);
}

template <size_t N>
void symbol8(int x, int y, const uint8_t (&rows)[N])
{
    for (size_t r = 0; r < N; ++r) put_row8(x, y + int(r), rows[r]);
}

void character(int x, int y, unsigned char code, std::string_view font)
{
    if (code == 0) return;
    const size_t at = size_t(GLYPH_BYTES) * (code - 1u);
    if (at + GLYPH_ROWS > font.size()) return;
    for (int r = 0; r < GLYPH_ROWS; ++r) put_row8(x, y + r, static_cast<uint8_t>(font[at + size_t(r)]));
}

// Labels and symbols.
void HUDGPRINT(const HudPoints& points, std::string_view text, std::string_view font, int16_t label_count,
               const HudLabelLen& label_len, const HudSymbols& symbols)
{
    size_t next = 0;
    for (int j = 1; j <= label_count && j <= HudLabelLen::high && LABEL_ANCHOR + j <= HudPoints::high2; ++j) {
        int x = points(1, LABEL_ANCHOR + j);
        const int y = points(2, LABEL_ANCHOR + j);
        for (int c = 0; c < label_len(j) && next < text.size(); ++c, ++next, x += ADVANCE)
            character(x, y, static_cast<unsigned char>(text[next]), font);
    }
    for (int s = 1; s <= 7; ++s) {
        const int x = symbols(1, s), y = symbols(2, s);
        switch (s) {
        case 1: symbol32(x, y, FLIGHT_PATH); break;
        case 2: symbol32(x, y, DIAMOND); break;
        case 3: symbol8(x, y, POINT_RIGHT); break;
        case 4: symbol8(x, y, POINT_LEFT); break;
        case 5: symbol32(x, y, POINT_UP); break;
        case 6: symbol32(x, y, POINT_DOWN); break;
        default:
            for (int r = 0; r < 8; ++r) put_byte(y + r, x >> 3, ALTITUDE_MARK[r]);
            break;
        }
    }
}

} // namespace

void HUDEXEC(const HudPoints& points, int16_t line_count, std::string_view text, std::string_view font,
             int16_t label_count, const HudLabelLen& label_len, const HudSymbols& symbols)
{
    gc(GC_SET_RESET, HUD_COLOUR);
    gc(GC_BIT_MASK, 0xFF);
    gc(GC_MODE, 0);
    gc(GC_ENABLE_SET_RESET, 0x0F);
    gc(GC_ROTATE_FUNCTION, 0);

    for (int k = 1; k <= line_count && 2 * k <= HudPoints::high2; ++k)
        DLINE10(points(1, 2 * k - 1), points(2, 2 * k - 1), points(1, 2 * k), points(2, 2 * k));
    if (label_count > 0) HUDGPRINT(points, text, font, label_count, label_len, symbols);

    gc(GC_SET_RESET, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_BIT_MASK, 0xFF);
    gc(GC_ENABLE_SET_RESET, 0);
    gc(GC_MODE, 0);
}

void DRAWHUD()
{
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_BIT_MASK, 0xFF);
    // The posts: bytes 26-27 and 51-52 (columns 208..223 and 408..423) of
    // rows 120..239, colour 8 framed in colour 0: two columns of pixels at
    // each side and two rows at each end. Colours 8 and 0 differ in plane 3
    // only, so with set/reset (colour 0) on planes 0..2 and plane 3 taken
    // from the byte written, one store gives a byte both colours.
    gc(GC_ENABLE_SET_RESET, 0x07);
    gc(GC_SET_RESET, 0);
    for (int column : {26, 51}) {
        vga::mem_write_run(page_offset(122, column), 116, 80, 0x3F);
        vga::mem_write_run(page_offset(122, column + 1), 116, 80, 0xFC);
        for (int y : {120, 121, 238, 239}) vga::mem_write16(page_offset(y, column), 0x0000);
    }
    gc(GC_ENABLE_SET_RESET, 0x0F);

    // The uprights, colour 15: x 210 and 212 (byte 26) and x 419 and 421
    // (byte 52), each pair of one byte written together row by row.
    gc(GC_SET_RESET, 15);
    gc(GC_BIT_MASK, 0xFF);
    constexpr uint8_t X210 = 0x20, X212 = 0x08, X419 = 0x10, X421 = 0x04;
    write_masked_column(26, X212, 50, 59);
    write_masked_column(26, X210 | X212, 60, 119);
    write_masked_column(52, X419, 50, 59);
    write_masked_column(52, X419 | X421, 60, 119);
    DLINE10(210, 60, 258, 12);
    DLINE10(212, 50, 258, 4);
    DLINE10(421, 60, 373, 12);
    DLINE10(419, 50, 373, 4);
    DLINE10(258, 12, 373, 12);
    DLINE10(259, 11, 372, 11);
    DLINE10(258, 4, 373, 4);
    DLINE10(259, 3, 372, 3);

    gc(GC_BIT_MASK, 0xFF);
    gc(GC_SET_RESET, 15);
    gc(GC_ENABLE_SET_RESET, 0);
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
}
