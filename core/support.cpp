// File, timer, palette and text support routines.
#include "core/support.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/vga.h"

std::array<uint8_t, 48> SAVED_PALETTE{};
std::array<uint8_t, 48> FADE_PALETTE{};
const std::array<uint8_t, 16> ATTRIBUTE_MAP = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

namespace {

using vga::inp;
using vga::outp;

// ---- Files -----------------------------------------------------------------

constexpr size_t IMAGE_HEADER_BYTES = 7;

// ---- Palette -----------------------------------------------------------------

// Set once the attribute controller's palette registers hold ATTRIBUTE_MAP.
bool attribute_map_loaded = false;

uint16_t status_port()
{
    return static_cast<uint16_t>(vga::bios_crtc_port() + 6);
}

// Input status 1 bit 0: the display is disabled (a blanking interval). The
// count only bounds the wait on a card that never blanks.
void wait_display_disabled()
{
    for (int i = 0; i < 1000000; ++i)
        if (inp(status_port()) & 0x01) return;
}

// Reading the status register resets the attribute flip-flop to "index";
// index 20h gives the palette back to the display.
void attribute_video_on()
{
    wait_display_disabled();
    (void)inp(status_port());
    outp(vga::PORT_ATTR, 0x20);
}

// The DAC register that colour k shows now.
uint8_t attribute_palette(int k)
{
    wait_display_disabled();
    (void)inp(status_port());
    outp(vga::PORT_ATTR, static_cast<uint8_t>(k));
    const uint8_t reg = inp(vga::PORT_ATTR_READ) & 0x3F;
    attribute_video_on();
    return reg;
}

void write_palette(const std::array<uint8_t, 48>& rgb)
{
    for (int k = 0; k < 16; ++k) {
        wait_display_disabled();
        outp(vga::PORT_DAC_WRITE_INDEX, ATTRIBUTE_MAP[k]);
        for (int i = 0; i < 3; ++i) outp(vga::PORT_DAC_DATA, rgb[3 * k + i]);
        if (!attribute_map_loaded) {
            wait_display_disabled();
            (void)inp(status_port());
            outp(vga::PORT_ATTR, static_cast<uint8_t>(k));
            outp(vga::PORT_ATTR, ATTRIBUTE_MAP[k]);
        }
        attribute_video_on();
    }
    attribute_map_loaded = true;
}

// ---- Text --------------------------------------------------------------------

void gc(uint8_t index, uint8_t value)
{
    vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8)));
}

// Read to load the latches, then write: only the bit-mask pixels change.
void merge(uint16_t offset)
{
    (void)vga::mem_read8(offset);
    vga::mem_write8(offset, 0xFF);
}

} // namespace

int16_t FILEEXIST(const std::string& name)
{
    // A name that DOS would refuse (too long, invalid characters) finds nothing.
    return dos::file_exists(name) ? 1 : 0;
}

void DISKTOMEM(int16_t& status, const std::string& name, std::span<uint8_t> destination,
               int32_t count, int16_t header, int32_t offset)
{
    status = 0;
    // The file position as DOS keeps it: 32 bits, unsigned.
    int64_t position = 0;
    bool opened = false;
    if (header != 0) {
        std::array<uint8_t, IMAGE_HEADER_BYTES> scratch{};
        const dos::ReadResult r = dos::read_part(name, 0, scratch);
        if (r.dos_error != 0) {
            status = static_cast<int16_t>(1000 + r.dos_error);
            return;
        }
        opened = true;
        position = static_cast<int64_t>(r.bytes);
    }
    if (offset != 0) position = static_cast<uint32_t>(offset);

    const size_t wanted = std::min<size_t>(static_cast<uint32_t>(count) & 0xFFFF, destination.size());
    const dos::ReadResult r = dos::read_part(name, position, destination.first(wanted));
    if (r.dos_error != 0)
        status = static_cast<int16_t>((opened ? 3000 : 1000) + r.dos_error);
}

void WAITTIME2(int32_t microseconds)
{
    const double limit = microseconds * 0.000001;
    const double t0 = basic::timer_precise();
    for (;;) {
        // A day is added when the clock has passed midnight since t0.
        const double elapsed = basic::elapsed_since(t0);
        if (elapsed > limit) return;
        platform::EVENT_CHECK();
        // The time passes in small sleeps rather than on a spinning processor.
        basic::sleep_seconds(std::min(0.001, limit - elapsed + 1e-6));
    }
}

void MEMCOPY(std::span<const uint8_t> source, std::span<uint8_t> destination, uint16_t count)
{
    if (count > source.size() || count > destination.size())
        program::runtime_error("memory copy of " + std::to_string(count) + " bytes from " +
                               std::to_string(source.size()) + " into " +
                               std::to_string(destination.size()) + " bytes");
    const uint8_t* s = source.data();
    uint8_t* d = destination.data();
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const uint8_t lo = s[i], hi = s[i + 1];
        d[i] = lo;
        d[i + 1] = hi;
    }
    if (i < count) d[i] = s[i];
}

void READPALETTE()
{
    // Colour k by the DAC register its attribute register names: the same
    // as DAC k when the palette registers map each colour to its own number,
    // and still the shown colour when they hold the BIOS map.
    for (int k = 0; k < 16; ++k)
        vga::bios_read_dac_block(attribute_palette(k), 1, &SAVED_PALETTE[3 * k]);
}

void FADEPALETTE(int16_t& state)
{
    if (state == -1) return;
    if (state != 0) {
        state = 0;
        FADE_PALETTE = SAVED_PALETTE;
    }
    int lowered = 0;
    for (uint8_t& v : FADE_PALETTE) {
        if (v > 0) {
            --v;
            ++lowered;
        }
    }
    PALETTEUPDATE();
    if (lowered == 0) state = -1;
}

void PALETTEUPDATE()
{
    write_palette(FADE_PALETTE);
}

void RESETPALETTE()
{
    write_palette(SAVED_PALETTE);
}

void FADEOUT()
{
    constexpr double STEP_SECONDS = 0.015;
    READPALETTE();
    int16_t state = 1;
    const double t0 = basic::timer_precise();
    int steps = 0;
    do {
        FADEPALETTE(state);
        platform::EVENT_CHECK(); // shows the step
        // Steps keep their pace however long showing one takes.
        ++steps;
        basic::sleep_seconds(steps * STEP_SECONDS - basic::elapsed_since(t0));
    } while (state != -1);
}

void SETPALETTE(int16_t reg, int16_t red, int16_t green, int16_t blue)
{
    // Registers 0..15 are the colours' own: the DAC register that the colour's
    // attribute register selects, so that the change shows on that colour.
    const int dac = (reg >= 0 && reg < 16) ? attribute_palette(reg) : reg;
    vga::bios_set_dac(dac, red, green, blue);
}

void VSGPRINT(int x, int y, std::string_view font, std::string_view text, int length)
{
    gc(0x05, 0x00);
    gc(0x01, 0x0F);
    gc(0x03, 0x00);
    gc(0x00, 0x0F);

    // Display-memory offsets are 16-bit, as on the card: they wrap.
    uint16_t dest = static_cast<uint16_t>(y * 80 + x / 8);
    int shift = x % 8;
    if (shift < 0) {
        shift += 8;
        dest = static_cast<uint16_t>(dest - 1);
    }
    size_t n = length > 0 ? std::min(static_cast<size_t>(length), text.size()) : 0;
    size_t i = 0;
    if (n > 0 && static_cast<unsigned char>(text[0]) <= 15) {
        gc(0x00, static_cast<uint8_t>(text[0]));
        i = 1;
    }
    for (; i < n; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        const size_t glyph = static_cast<size_t>(code - 1) * 10;
        if (code >= 1 && glyph + 10 <= font.size()) {
            uint16_t row = dest;
            for (int r = 0; r < 10; ++r) {
                const uint16_t bits =
                    static_cast<uint16_t>((static_cast<uint8_t>(font[glyph + r]) << 8) >> shift);
                gc(0x08, static_cast<uint8_t>(bits & 0xFF));
                merge(static_cast<uint16_t>(row + 1));
                gc(0x08, static_cast<uint8_t>(bits >> 8));
                merge(row);
                row = static_cast<uint16_t>(row + 80);
            }
        }
        shift += 6;
        if (shift >= 8) {
            shift -= 8;
            dest = static_cast<uint16_t>(dest + 1);
        }
    }

    gc(0x00, 0x00);
    gc(0x03, 0x00);
    gc(0x08, 0xFF);
    gc(0x01, 0x00);
    gc(0x05, 0x00);
    vga::outpw(vga::PORT_SEQ_INDEX, 0x0F02);
}

void FILLCHUTEDDD(int16_t item, int16_t colour)
{
    constexpr int FIRST_COLUMN = 585, LAST_COLUMN = 624, ROWS = 7;
    int top;
    switch (item) {
    case 1: top = 15; break;
    case 2: top = 24; break;
    case 3: top = 33; break;
    default: return;
    }
    for (int y = top; y < top + ROWS; ++y) {
        int x = FIRST_COLUMN;
        while (x <= LAST_COLUMN) {
            if (gfx::point(x, y) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x + 1 <= LAST_COLUMN && gfx::point(x + 1, y) != 0) ++x;
            gfx::line(gfx::at(start, y), gfx::at(x, y), colour);
            ++x;
        }
    }
}
