// The machine's card and the video BIOS mode set (INT 10h AH=00h).
#include <algorithm>
#include <cstring>

#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace vga {

Card& card()
{
    static Card the_card;
    return the_card;
}

namespace {

struct ModeTable {
    uint8_t misc;
    uint8_t seq[5];
    uint8_t crtc[25];
    uint8_t gc[9];
    uint8_t attr[21];
};

// Register values the BIOS loads for mode 12h (640 x 480, 16 colours).
// CRTC 07h and 09h carry bits 8 and 9 of line compare (both set: no split);
// 11h bit 7 write-protects CRTC 00h..07h.
constexpr ModeTable MODE_12H = {
    0xE3,
    {0x03, 0x01, 0x0F, 0x00, 0x06},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
     0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
};

// Mode 03h (80 x 25 colour text, 400 lines). Attribute mode 0Ch: blink enabled,
// line graphics enabled.
constexpr ModeTable MODE_03H = {
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
     0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
};

// The EGA-compatible colours of DAC registers 0..63: register bits 2/1/0 add
// two thirds of red/green/blue, bits 5/4/3 one third.
void load_ega_dac(Card& c)
{
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) c.dac[i][k] = 0;
    }
    for (int i = 0; i < 64; ++i) {
        const int r = ((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21;
        const int g = ((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21;
        const int b = (i & 1) * 42 + ((i >> 3) & 1) * 21;
        c.dac[i][0] = static_cast<uint8_t>(r);
        c.dac[i][1] = static_cast<uint8_t>(g);
        c.dac[i][2] = static_cast<uint8_t>(b);
    }
}

} // namespace

void set_mode(Mode m)
{
    Card& c = card();
    const ModeTable& t = (m == Mode::Graphics640x480x16) ? MODE_12H : MODE_03H;

    c.mode = m;
    c.misc = t.misc;
    std::memcpy(c.seq, t.seq, sizeof c.seq);
    std::memcpy(c.crtc, t.crtc, sizeof c.crtc);
    std::memcpy(c.gc, t.gc, sizeof c.gc);
    std::memcpy(c.attr, t.attr, sizeof c.attr);
    c.gc_index = c.seq_index = c.crtc_index = 0;
    // The BIOS ends its attribute programming with index 20h: video on.
    c.attr_index = 0x20;
    c.attr_flipflop = false;
    for (auto& l : c.latch) l = 0;

    load_ega_dac(c);
    c.dac_write_index = c.dac_read_index = 0;
    c.dac_component = c.dac_read_component = 0;
    c.dac_mask = 0xFF;

    c.plane.lanes.fill(0);
    // A cleared text screen: blanks in light grey on black.
    c.text.fill(0x0720);
    c.cursor_row = c.cursor_col = 0;
}

} // namespace vga
