// Split screen, page flipping, page clears and display blanking.
#include "display/screen.h"

#include "platform/present.h"
#include "platform/vga.h"

int16_t PAGE_INDEX = 0;
uint16_t DRAW_BASE = 0;

namespace {

using vga::outp;
using vga::outpw;

// Graphics controller registers (port 3CEh index, 3CFh data).
enum : uint8_t {
    GC_SET_RESET = 0x00,
    GC_ENABLE_SET_RESET = 0x01,
    GC_ROTATE_FUNCTION = 0x03,
    GC_MODE = 0x05,
    GC_BIT_MASK = 0x08,
};
// Sequencer registers (port 3C4h index, 3C5h data).
enum : uint8_t {
    SEQ_CLOCKING_MODE = 0x01,
    SEQ_MAP_MASK = 0x02,
};
constexpr uint8_t SCREEN_OFF_BIT = 0x20;
// CRT controller registers.
enum : uint8_t {
    CRTC_OVERFLOW = 0x07,       // bit 4: line compare bit 8
    CRTC_MAX_SCAN_LINE = 0x09,  // bit 6: line compare bit 9
    CRTC_START_HIGH = 0x0C,
    CRTC_START_LOW = 0x0D,
    CRTC_LINE_COMPARE = 0x18,   // bits 0..7
};

// Bytes of one view page: 240 lines of 80 bytes.
constexpr uint16_t PAGE_BYTES = 19200;

void gc(uint8_t index, uint8_t value)
{
    outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8)));
}

// Index and data go out as one word to the port that the BIOS data area names.
void crtc(uint8_t index, uint8_t value)
{
    outpw(vga::bios_crtc_port(), static_cast<uint16_t>(index | (value << 8)));
}

uint8_t crtc_read(uint8_t index)
{
    const uint16_t port = vga::bios_crtc_port();
    outp(port, index);
    return vga::inp(static_cast<uint16_t>(port + 1));
}

// Replaces one bit of a CRT controller register, keeping the others.
void crtc_set_bit(uint8_t index, uint8_t bit, bool on)
{
    uint8_t v = crtc_read(index);
    v = static_cast<uint8_t>(on ? (v | bit) : (v & ~bit));
    crtc(index, v);
}

void show(uint16_t start)
{
    crtc(CRTC_START_HIGH, static_cast<uint8_t>(start >> 8));
    crtc(CRTC_START_LOW, static_cast<uint8_t>(start & 0xFF));
}

// Colour 0 into bytes from..from + 4 stores - 1 of all planes, through
// set/reset; 32 pixels of every plane per store.
void clear_stores(uint16_t from, int stores)
{
    gc(GC_SET_RESET, 0);
    gc(GC_ENABLE_SET_RESET, 0x0F);
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_BIT_MASK, 0xFF);
    vga::mem_fill32(from, 0, stores);
}

// Both view pages; leaves set/reset enabled.
void GCLARE()
{
    clear_stores(page_table[0], 2 * PAGE_BYTES / 4);
}

void sequencer_bit(uint8_t bit, bool on)
{
    outp(vga::PORT_SEQ_INDEX, SEQ_CLOCKING_MODE);
    uint8_t v = vga::inp(vga::PORT_SEQ_DATA);
    v = static_cast<uint8_t>(on ? (v | bit) : (v & ~bit));
    outp(vga::PORT_SEQ_DATA, v);
}

} // namespace

void INITSPLITSCREEN()
{
    crtc(CRTC_START_LOW, static_cast<uint8_t>(page_table[0] & 0xFF));
    crtc(CRTC_START_HIGH, static_cast<uint8_t>(page_table[0] >> 8));
    crtc(CRTC_LINE_COMPARE, static_cast<uint8_t>(split_line_compare & 0xFF));
    crtc_set_bit(CRTC_OVERFLOW, 0x10, (split_line_compare & 0x100) != 0);
    crtc_set_bit(CRTC_MAX_SCAN_LINE, 0x40, (split_line_compare & 0x200) != 0);

    gc(GC_ENABLE_SET_RESET, 0x0F);
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    GCLARE();
    gc(GC_ENABLE_SET_RESET, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_BIT_MASK, 0xFF);
}

void SCREENCLEAR()
{
    GCLARE();
}

void SCREENFLIP()
{
    PAGE_INDEX = static_cast<int16_t>(1 - PAGE_INDEX);
    DRAW_BASE = page_table[PAGE_INDEX & 1];
    gc(GC_BIT_MASK, 0xFF);
    gc(GC_MODE, 0);
    gc(GC_ROTATE_FUNCTION, 0);
    gc(GC_ENABLE_SET_RESET, 0);
}

// The finished page is the frame: it reaches the host's screen now.
void SCREENSWITCH()
{
    show(DRAW_BASE);
    platform::present_now();
}

void RESETTOPHALF()
{
    show(page_table[0]);
}

void NIGHTSKY()
{
    outpw(vga::PORT_SEQ_INDEX, static_cast<uint16_t>(SEQ_MAP_MASK | (0x0F << 8)));
    clear_stores(DRAW_BASE, PAGE_BYTES / 4);
}

void SCREENOFF()
{
    sequencer_bit(SCREEN_OFF_BIT, true);
}

void SCREENON()
{
    sequencer_bit(SCREEN_OFF_BIT, false);
}

const ColumnTables& column_tables()
{
    static const ColumnTables tables = [] {
        ColumnTables t{};
        for (int x = 0; x < 640; ++x) {
            const int bit = x % 8;
            t.byte_column[x] = static_cast<uint16_t>(x / 8);
            t.left_mask[x] = static_cast<uint8_t>(0xFF >> bit);
            t.right_mask[x] = static_cast<uint8_t>(0xFF << (7 - bit));
            t.pixel_mask[x] = static_cast<uint8_t>(0x80 >> bit);
        }
        return t;
    }();
    return tables;
}
