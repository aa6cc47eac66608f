// How the view routines reach the card: graphics controller registers, and
// bytes of the draw page written through the latches (a read loads them, the
// write then changes only the pixels of the bit mask).
//
// Colour fills and lines run in write mode 0 with set/reset enabled for all
// four planes and the colour in the set/reset register; single pixels run in
// write mode 2, where the byte written is the colour.
#pragma once

#include <cstdint>

#include "display/screen.h"
#include "platform/vga.h"

namespace view_card {

// Graphics controller registers (port 3CEh index, 3CFh data).
enum : uint8_t {
    GC_SET_RESET = 0x00,
    GC_ENABLE_SET_RESET = 0x01,
    GC_ROTATE_FUNCTION = 0x03,
    GC_MODE = 0x05,
    GC_BIT_MASK = 0x08,
};

inline void gc(uint8_t index, uint8_t value)
{
    vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8)));
}

// Offset of byte `column` (0..79) of row y (0..239) of the draw page.
inline uint16_t page_offset(int y, int column)
{
    return static_cast<uint16_t>(DRAW_BASE + 80 * y + column);
}

// The pixels of mask in one byte of the draw page: bit mask, latch read, write
// (one card call).
inline void write_masked(uint16_t offset, uint8_t mask, uint8_t value = 0xFF)
{
    vga::mem_write_masked(offset, mask, value);
}

// The pixels of mask in byte `column` of every row from ya to yb of the draw
// page, as write_masked row by row (one card call).
inline void write_masked_column(int column, uint8_t mask, int ya, int yb)
{
    vga::mem_write_masked_run(page_offset(ya, column), yb - ya + 1, 80, mask, 0xFF);
}

// Bit mask FFh, write mode 0, function select 0 (plain write).
inline void plain_writes()
{
    gc(GC_BIT_MASK, 0xFF);
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
}

} // namespace view_card
