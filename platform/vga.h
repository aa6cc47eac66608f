// The VGA card: four 64 KiB planes behind the graphics controller, the
// sequencer, the CRT controller, the attribute controller and the DAC, as a
// program sees them through port I/O and display memory at segment A000h.
// Mode 12h (640 x 480, 16 colours) and the 80 x 25 text mode are modelled.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace vga {

constexpr uint32_t PLANE_SIZE = 65536;

// Ports, as a colour adapter decodes them.
enum : uint16_t {
    PORT_ATTR = 0x3C0,      // attribute controller index/data (flip-flop)
    PORT_ATTR_READ = 0x3C1,
    PORT_MISC_WRITE = 0x3C2,
    PORT_SEQ_INDEX = 0x3C4,
    PORT_SEQ_DATA = 0x3C5,
    PORT_DAC_MASK = 0x3C6,
    PORT_DAC_READ_INDEX = 0x3C7,
    PORT_DAC_WRITE_INDEX = 0x3C8,
    PORT_DAC_DATA = 0x3C9,
    PORT_MISC_READ = 0x3CC,
    PORT_GC_INDEX = 0x3CE,
    PORT_GC_DATA = 0x3CF,
    PORT_CRTC_INDEX = 0x3D4,
    PORT_CRTC_DATA = 0x3D5,
    PORT_STATUS1 = 0x3DA,   // input status 1: bit 0 display disabled, bit 3 vertical retrace
};

enum class Mode { Text80x25, Graphics640x480x16 };

// Display memory: the four planes' bytes at one offset kept side by side as
// one 32-bit "lane word", plane p in bits 8p..8p+7, so that the graphics
// controller's four planes are read and written at once. plane[p] is a view
// of plane p's 64 KiB as bytes.
struct Planes {
    alignas(64) std::array<uint32_t, PLANE_SIZE> lanes{};

    // The byte of plane p at offset i within the lane words' storage.
    static constexpr size_t byte_index(size_t p, size_t i)
    {
        return 4 * i + (std::endian::native == std::endian::little ? p : 3 - p);
    }

    template <typename Byte>
    class Plane {
    public:
        class iterator {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = uint8_t;
            using difference_type = std::ptrdiff_t;
            using pointer = Byte*;
            using reference = Byte&;
            iterator() = default;
            explicit iterator(Byte* at) : at_(at) {}
            Byte& operator*() const { return *at_; }
            Byte& operator[](difference_type n) const { return at_[4 * n]; }
            iterator& operator++() { at_ += 4; return *this; }
            iterator operator++(int) { iterator t = *this; at_ += 4; return t; }
            iterator& operator--() { at_ -= 4; return *this; }
            iterator operator--(int) { iterator t = *this; at_ -= 4; return t; }
            iterator& operator+=(difference_type n) { at_ += 4 * n; return *this; }
            iterator& operator-=(difference_type n) { at_ -= 4 * n; return *this; }
            friend iterator operator+(iterator a, difference_type n) { return a += n; }
            friend iterator operator+(difference_type n, iterator a) { return a += n; }
            friend iterator operator-(iterator a, difference_type n) { return a -= n; }
            friend difference_type operator-(iterator a, iterator b) { return (a.at_ - b.at_) / 4; }
            friend bool operator==(iterator a, iterator b) { return a.at_ == b.at_; }
            friend auto operator<=>(iterator a, iterator b) { return a.at_ <=> b.at_; }

        private:
            Byte* at_ = nullptr;
        };

        explicit Plane(Byte* first) : first_(first) {}
        Byte& operator[](size_t i) const { return first_[4 * i]; }
        static constexpr size_t size() { return PLANE_SIZE; }
        iterator begin() const { return iterator(first_); }
        iterator end() const { return iterator(first_ + 4 * PLANE_SIZE); }
        void fill(uint8_t v) const
            requires(!std::is_const_v<Byte>)
        {
            for (size_t i = 0; i < PLANE_SIZE; ++i) first_[4 * i] = v;
        }

    private:
        Byte* first_;
    };

    Planes() { point_views(); }
    Planes(const Planes& o) : lanes(o.lanes) { point_views(); }
    Planes& operator=(const Planes& o)
    {
        lanes = o.lanes;
        return *this;
    }
    bool operator==(const Planes& o) const { return lanes == o.lanes; }

    Plane<uint8_t>& operator[](size_t p) { return view_[p]; }
    Plane<const uint8_t> operator[](size_t p) const { return Plane<const uint8_t>(bytes() + byte_index(p, 0)); }
    Plane<uint8_t>* begin() { return view_; }
    Plane<uint8_t>* end() { return view_ + 4; }

    // Byte access to the lane words is access to their object representation.
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(lanes.data()); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(lanes.data()); }

private:
    void point_views()
    {
        for (size_t p = 0; p < 4; ++p) view_[p] = Plane<uint8_t>(bytes() + byte_index(p, 0));
    }
    Plane<uint8_t> view_[4]{Plane<uint8_t>(nullptr), Plane<uint8_t>(nullptr), Plane<uint8_t>(nullptr),
                            Plane<uint8_t>(nullptr)};
};

struct Card {
    Planes plane;
    uint8_t latch[4] = {0, 0, 0, 0};

    uint8_t gc_index = 0;
    uint8_t gc[9] = {};       // 0 set/reset, 1 enable s/r, 2 colour compare, 3 rotate/function,
                              // 4 read map, 5 mode, 6 misc, 7 colour don't care, 8 bit mask
    uint8_t seq_index = 0;
    uint8_t seq[5] = {};      // 0 reset, 1 clocking mode (bit 5 screen off), 2 map mask, 3, 4 memory mode
    uint8_t crtc_index = 0;
    uint8_t crtc[25] = {};    // 07h overflow, 09h max scan line, 0Ch/0Dh start address, 13h offset, 18h line compare
    uint8_t attr_index = 0;   // bit 5 of the index written: palette address source (video on)
    bool attr_flipflop = false; // false: next write to 3C0h is an index
    uint8_t attr[21] = {};    // 00h..0Fh palette, 10h mode, 11h overscan, 12h plane enable, 13h pan, 14h colour select
    uint8_t dac[256][3] = {}; // 6-bit components
    uint8_t dac_write_index = 0, dac_read_index = 0, dac_component = 0;
    uint8_t dac_read_component = 0;
    uint8_t dac_mask = 0xFF;
    uint8_t misc = 0xE3;
    uint32_t status_reads = 0; // drives the display-enable and retrace bits of input status 1

    Mode mode = Mode::Text80x25;
    // Text mode: 80 x 25 cells of character and attribute (segment B800h).
    std::array<uint16_t, 80 * 25> text{};
    int cursor_row = 0, cursor_col = 0;
};

// The machine's one card.
Card& card();

// Power-on state and the BIOS mode set (INT 10h AH=00h) for mode 12h or 03h:
// registers, default attribute map and DAC, planes cleared.
void set_mode(Mode m);

// Port I/O. outpw writes the low byte to port and the high byte to port + 1.
void outp(uint16_t port, uint8_t value);
void outpw(uint16_t port, uint16_t value);
uint8_t inp(uint16_t port);

// Display memory at A000h:offset, through the graphics controller: reads load
// the latches and honour read mode and read map select; writes go through
// write modes 0 to 3, rotate, function, set/reset, bit mask and map mask.
uint8_t mem_read8(uint16_t offset);
void mem_write8(uint16_t offset, uint8_t value);
void mem_write16(uint16_t offset, uint16_t value); // low byte at offset
void mem_write32(uint16_t offset, uint32_t value);
// What count calls of mem_write32(offset + 4 * i, value) leave, for i = 0 up
// (offsets wrap at 64 KiB), in one call: page clears and block fills.
void mem_fill32(uint16_t offset, uint32_t value, int count);
// What count calls of mem_write8(offset + i, value) leave, for i = 0 up
// (offsets wrap at 64 KiB), in one call: the inner bytes of a filled span.
void mem_fill8(uint16_t offset, uint8_t value, int count);
// What count calls of mem_write8(offset + i * stride, value) leave, for i = 0
// up (offsets wrap at 64 KiB), in one call: a column of whole bytes.
void mem_write_run(uint16_t offset, int count, int stride, uint8_t value);
// What outpw(PORT_GC_INDEX, 0x08 | mask << 8), mem_read8(offset) and then
// mem_write8(offset, value) leave, in one call: the pixels of mask in one
// byte (the bit mask register and the latches are left as those calls leave
// them).
void mem_write_masked(uint16_t offset, uint8_t mask, uint8_t value);
// What count calls of mem_write_masked(offset + i * stride, mask, value) leave,
// for i = 0 up (offsets wrap at 64 KiB), in one call: a pattern run, a column.
void mem_write_masked_run(uint16_t offset, int count, int stride, uint8_t mask, uint8_t value);
// A span of length bytes from offset written with value, in one call: what
//   mem_write_masked(offset, first_mask, value),
//   outpw(PORT_GC_INDEX, 0xFF08), mem_fill8(offset + 1, value, length - 2),
//   mem_write_masked(offset + length - 1, last_mask, value)
// leave, or for one byte mem_write_masked(offset, first_mask & last_mask, value).
void mem_fill_span(uint16_t offset, int length, uint8_t first_mask, uint8_t last_mask, uint8_t value);
// A span of length bytes from offset whose every byte goes through its own
// latch read, in one call: what
//   mem_write_masked(offset, first_mask, value),
//   mem_write_masked_run(offset + 1, length - 2, 1, inner_mask, value),
//   mem_write_masked(offset + length - 1, last_mask, value)
// leave, or for one byte mem_write_masked(offset, first_mask & last_mask, value).
void mem_write_masked_span(uint16_t offset, int length, uint8_t first_mask, uint8_t inner_mask, uint8_t last_mask,
                           uint8_t value);
uint16_t mem_read16(uint16_t offset);

// Scan-out: the 640 x 480 picture a monitor shows now, 0x00RRGGBB per pixel.
// Graphics mode honours the start address, offset, line compare (with its
// overflow bits), screen off, the attribute map, the DAC and its mask.
void scan_out(uint32_t* rgb);

// What scan-out made last in one picture buffer: the lane words each of the
// 480 lines was made from, and the 16 colours. Its owner keeps it beside the
// buffer and forgets it whenever anything else writes the buffer.
struct ScanOutMemo {
    bool valid = false;
    uint32_t colours[16] = {};
    std::vector<uint32_t> lanes; // 480 lines of 80 lane words
    void forget() { valid = false; }
};
// scan_out(rgb) for a buffer that holds what the last call with memo made
// there (when memo is valid): a line whose bytes and colours are as they were
// then is left as it is.
void scan_out(uint32_t* rgb, ScanOutMemo& memo);

// The 8 x 16 character font that text mode draws with: 256 glyphs of 16 rows,
// one byte a row, bit 7 the leftmost pixel (copied). Until it is set, text
// cells show their background only.
void set_text_font(const uint8_t* glyphs_8x16);

// Video BIOS services.
void bios_set_dac(int reg, int red, int green, int blue);            // INT 10h AX=1010h
void bios_read_dac_block(int first, int count, uint8_t* rgb_out);   // INT 10h AX=1017h
uint16_t bios_crtc_port();                                          // word at 0040:0063

} // namespace vga
