// Display memory at A000h and the planar access path behind it: latches,
// write modes 0 to 3, rotate, function select, set/reset, bit mask and the
// sequencer's map mask; read modes 0 and 1. Wider accesses are successive
// byte accesses, low byte first, each through the graphics controller;
// offsets wrap at 64 KiB.
//
// The path works on the four planes at once. A "lane word" holds one byte of
// each plane at one offset (plane p in bits 8p..8p+7); a "run word" holds the
// bytes of one plane at offset, offset + 1, ... (byte i in bits 8i..8i+7).
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace vga {

namespace {

constexpr uint32_t every_byte(uint8_t v) { return v * 0x01010101u; }

// A register with one bit per plane, as the lane word with FFh in each lane
// whose bit is set.
struct LaneMasks {
    uint32_t of[16];
};
constexpr LaneMasks LANE_MASKS = [] {
    LaneMasks t{};
    for (int bits = 0; bits < 16; ++bits) {
        for (int p = 0; p < 4; ++p) {
            if (bits & (1 << p)) t.of[bits] |= 0xFFu << (8 * p);
        }
    }
    return t;
}();
constexpr uint32_t lanes_of(uint8_t planes) { return LANE_MASKS.of[planes & 0x0F]; }

[[gnu::always_inline]] inline uint32_t latch_lanes(const Card& c)
{
    return uint32_t{c.latch[0]} | uint32_t{c.latch[1]} << 8 | uint32_t{c.latch[2]} << 16 |
           uint32_t{c.latch[3]} << 24;
}

// The four planes' bytes at offset as a lane word.
[[gnu::always_inline]] inline uint32_t plane_lanes(const Card& c, uint16_t offset)
{
    return uint32_t{c.plane[0][offset]} | uint32_t{c.plane[1][offset]} << 8 | uint32_t{c.plane[2][offset]} << 16 |
           uint32_t{c.plane[3][offset]} << 24;
}

// The registers and latches a write depends on. They are read before any
// plane store: the stores may alias them as far as the compiler knows.
struct WriteRegs {
    int write_mode;
    int function;       // 0 replace, 1 AND, 2 OR, 3 XOR with the latches
    int rotate;
    uint32_t set_reset; // lane word
    uint32_t enable_sr; // lane word: lanes that take set/reset in write mode 0
    uint8_t bit_mask;
    uint8_t map_mask;
    uint32_t latch;     // lane word
};

[[gnu::always_inline]] inline WriteRegs write_regs(const Card& c)
{
    return {c.gc[5] & 3,
            (c.gc[3] >> 3) & 3,
            c.gc[3] & 7,
            lanes_of(c.gc[0]),
            lanes_of(c.gc[1]),
            c.gc[8],
            static_cast<uint8_t>(c.seq[2] & 0x0F),
            latch_lanes(c)};
}

[[gnu::always_inline]] inline uint8_t rotate_right(uint8_t v, int n)
{
    return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

// Each byte of v rotated right by n within itself.
[[gnu::always_inline]] inline uint32_t rotate_bytes_right(uint32_t v, int n)
{
    if (n == 0) return v;
    const uint32_t low = every_byte(static_cast<uint8_t>(0xFF >> n));
    return ((v >> n) & low) | ((v << (8 - n)) & ~low);
}

[[gnu::always_inline]] inline uint32_t apply_function(uint32_t data, uint32_t latched, int function)
{
    switch (function) {
    case 1: return data & latched;
    case 2: return data | latched;
    case 3: return data ^ latched;
    default: return data;
    }
}

[[gnu::always_inline]] inline void store_lanes(Card& c, uint16_t offset, uint32_t lanes, uint8_t map_mask)
{
    if (map_mask == 0x0F) {
        c.plane[0][offset] = static_cast<uint8_t>(lanes);
        c.plane[1][offset] = static_cast<uint8_t>(lanes >> 8);
        c.plane[2][offset] = static_cast<uint8_t>(lanes >> 16);
        c.plane[3][offset] = static_cast<uint8_t>(lanes >> 24);
        return;
    }
    for (int p = 0; p < 4; ++p) {
        if (map_mask & (1 << p)) c.plane[p][offset] = static_cast<uint8_t>(lanes >> (8 * p));
    }
}

// A byte write of one value decoded once. Whatever the write mode, function
// and bit mask, each plane's new byte is (old & keep) ^ flip for two constant
// bytes: replace keeps ~take and flips in data & take; AND keeps data | ~take;
// OR keeps ~(data & take) and flips that in; XOR flips data & take; write
// mode 1 keeps everything.
struct ByteWrite {
    uint8_t mode;
    uint8_t function;
    uint8_t mask_and; // mode 3: the rotated value, ANDed into the bit mask
    uint8_t map_mask;
    uint32_t data;    // lane word before the function: set/reset, the rotated value or the colour

    struct Merge {
        uint32_t keep, flip; // lane words
        [[gnu::always_inline]] uint32_t operator()(uint32_t latch) const { return (latch & keep) ^ flip; }
    };

    [[gnu::always_inline]] Merge merge(uint8_t bit_mask) const
    {
        if (mode == 1) return {~0u, 0}; // latches copied as they are
        const uint32_t take = every_byte(static_cast<uint8_t>(bit_mask & mask_and));
        const uint32_t in = data & take;
        switch (function) {
        case 1: return {data | ~take, 0};
        case 2: return {~in, in};
        case 3: return {~0u, in};
        default: return {~take, in};
        }
    }

    // The lane word stored, given the latches as a lane word.
    [[gnu::always_inline]] uint32_t lanes(uint32_t latch, uint8_t bit_mask) const { return merge(bit_mask)(latch); }
};

[[gnu::always_inline]] inline ByteWrite byte_write(const Card& c, uint8_t value)
{
    // Only what the write mode needs is decoded.
    ByteWrite w{static_cast<uint8_t>(c.gc[5] & 3), static_cast<uint8_t>((c.gc[3] >> 3) & 3), 0xFF,
                static_cast<uint8_t>(c.seq[2] & 0x0F), 0};
    switch (w.mode) {
    case 0: {
        const uint32_t enabled = lanes_of(c.gc[1]);
        w.data = (lanes_of(c.gc[0]) & enabled) | (every_byte(rotate_right(value, c.gc[3] & 7)) & ~enabled);
        break;
    }
    case 2: w.data = lanes_of(value); break;
    case 3: // set/reset through the rotated mask
        w.data = lanes_of(c.gc[0]);
        w.mask_and = rotate_right(value, c.gc[3] & 7);
        break;
    default: break;
    }
    return w;
}

// Bytes dst[0 .. n - 1] set to v; short runs without a call.
[[gnu::always_inline]] inline void fill_bytes(uint8_t* dst, uint8_t v, uint32_t n)
{
    if (n > 64) {
        std::memset(dst, v, n);
        return;
    }
    if (n >= 16) {
        uint8_t w16[16];
        std::memset(w16, v, sizeof w16);
        for (uint32_t i = 0; i + 16 < n; i += 16) std::memcpy(dst + i, w16, 16);
        std::memcpy(dst + n - 16, w16, 16);
        return;
    }
    const uint64_t w8 = v * 0x0101010101010101ull;
    if (n >= 8) {
        std::memcpy(dst, &w8, 8);
        std::memcpy(dst + n - 8, &w8, 8);
    } else if (n >= 4) {
        const uint32_t w4 = static_cast<uint32_t>(w8);
        std::memcpy(dst, &w4, 4);
        std::memcpy(dst + n - 4, &w4, 4);
    } else {
        if (n > 0) dst[0] = v;
        if (n > 1) dst[1] = v;
        if (n > 2) dst[2] = v;
    }
}

// count bytes (at most a plane) of each plane of map_mask from offset on,
// wrapping at 64 KiB, each plane its lane of lanes.
[[gnu::always_inline]] inline void fill_lanes(Card& c, uint16_t offset, uint32_t count, uint32_t lanes,
                                              uint8_t map_mask)
{
    const uint32_t before_wrap = std::min(count, PLANE_SIZE - offset);
    for (int p = 0; p < 4; ++p) {
        if (!(map_mask & (1 << p))) continue;
        uint8_t* const bytes = c.plane[p].data();
        const uint8_t v = static_cast<uint8_t>(lanes >> (8 * p));
        fill_bytes(bytes + offset, v, before_wrap);
        if (count > before_wrap) fill_bytes(bytes, v, count - before_wrap);
    }
}

// A latch read of the byte at offset, then a write through m; returns the
// latches loaded.
[[gnu::always_inline]] inline uint32_t read_then_write(Card& c, uint16_t offset, ByteWrite::Merge m,
                                                       uint8_t map_mask)
{
    const uint32_t latch = plane_lanes(c, offset);
    store_lanes(c, offset, m(latch), map_mask);
    return latch;
}

// offset + i * stride, wrapped at 64 KiB (unsigned arithmetic: no overflow
// however far a run goes).
[[gnu::always_inline]] inline uint16_t step_offset(uint16_t offset, int i, int stride)
{
    return static_cast<uint16_t>(offset + static_cast<uint32_t>(i) * static_cast<uint32_t>(stride));
}

[[gnu::always_inline]] inline void set_latches(Card& c, uint32_t latch)
{
    for (int p = 0; p < 4; ++p) c.latch[p] = static_cast<uint8_t>(latch >> (8 * p));
}

[[gnu::always_inline]] inline void write8(Card& c, uint16_t offset, uint8_t value)
{
    // Every load comes before the plane stores.
    const ByteWrite w = byte_write(c, value);
    store_lanes(c, offset, w.lanes(latch_lanes(c), c.gc[8]), w.map_mask);
}

// Lane p of a lane word repeated into every byte: a run word of plane p.
[[gnu::always_inline]] inline uint32_t run_of_lane(uint32_t lanes, int p)
{
    return every_byte(static_cast<uint8_t>(lanes >> (8 * p)));
}

// The run words count (2 to 4) successive bytes of value (low byte first)
// turn into. Writes leave the registers and the latches as they are, so one
// reading of them serves every byte.
template <int Count>
[[gnu::always_inline]] inline void runs_for(const WriteRegs& r, uint32_t value, uint32_t run[4])
{
    if (r.write_mode == 1) {
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p) run[p] = run_of_lane(r.latch, p); // latches copied as they are
        return;
    }
    const uint32_t rotated = rotate_bytes_right(value, r.rotate);
    uint32_t take = every_byte(r.bit_mask);
    if (r.write_mode == 3) take &= rotated;
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
        const uint32_t set_reset = run_of_lane(r.set_reset, p);
        const uint32_t latched = run_of_lane(r.latch, p);
        uint32_t data;
        switch (r.write_mode) {
        case 0: {
            const uint32_t enabled = run_of_lane(r.enable_sr, p);
            data = (set_reset & enabled) | (rotated & ~enabled);
            break;
        }
        case 2: data = ((value >> p) & 0x01010101u) * 0xFFu; break;
        default: data = set_reset; break;
        }
        data = apply_function(data, latched, r.function);
        run[p] = (data & take) | (latched & ~take);
    }
}

// Run word bytes into plane p from offset on, wrapping at 64 KiB.
template <int Count>
[[gnu::always_inline]] inline void store_run(Card& c, int p, uint16_t offset, uint32_t run)
{
    uint8_t* const bytes = c.plane[p].data();
    if (std::endian::native == std::endian::little && offset <= PLANE_SIZE - Count) {
        std::memcpy(bytes + offset, &run, Count);
    } else {
        for (int i = 0; i < Count; ++i) bytes[static_cast<uint16_t>(offset + i)] = static_cast<uint8_t>(run >> (8 * i));
    }
}

template <int Count>
void write_run(Card& c, uint16_t offset, uint32_t value)
{
    const WriteRegs r = write_regs(c);
    uint32_t run[4];
    runs_for<Count>(r, value, run);
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
        if (r.map_mask & (1 << p)) store_run<Count>(c, p, offset, run[p]);
    }
}

// Bytes dst[0 .. length - 1] from the four bytes of run repeated, byte 0 first.
void fill_pattern(uint8_t* dst, uint32_t length, uint32_t run)
{
    const uint8_t pattern[4] = {static_cast<uint8_t>(run), static_cast<uint8_t>(run >> 8),
                                static_cast<uint8_t>(run >> 16), static_cast<uint8_t>(run >> 24)};
    if (run == every_byte(pattern[0])) {
        std::memset(dst, pattern[0], length);
        return;
    }
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) std::memcpy(dst + i, pattern, 4);
    for (; i < length; ++i) dst[i] = pattern[i & 3];
}

[[gnu::always_inline]] inline uint8_t read8(Card& c, uint16_t offset)
{
    const uint32_t bytes = plane_lanes(c, offset);
    const uint8_t mode = c.gc[5], read_map = c.gc[4], compare = c.gc[2], dont_care = c.gc[7];
    for (int p = 0; p < 4; ++p) c.latch[p] = static_cast<uint8_t>(bytes >> (8 * p));
    if (!(mode & 0x08)) return static_cast<uint8_t>(bytes >> (8 * (read_map & 3)));

    // Read mode 1: a bit is 1 where every plane that takes part (colour don't
    // care) matches the colour compare register; the others count as matching.
    uint32_t match = ~(bytes ^ lanes_of(compare)) | ~lanes_of(dont_care);
    match &= match >> 16;
    match &= match >> 8;
    return static_cast<uint8_t>(match);
}

// The card, looked up once: these run for every byte a program draws.
[[gnu::always_inline]] inline Card& the_card()
{
    static Card& c = card();
    return c;
}

} // namespace

namespace detail {

void write_byte(Card& c, uint16_t offset, uint8_t value)
{
    write8(c, offset, value);
}

uint8_t read_byte(Card& c, uint16_t offset)
{
    return read8(c, offset);
}

} // namespace detail

uint8_t mem_read8(uint16_t offset)
{
    return read8(the_card(), offset);
}

uint16_t mem_read16(uint16_t offset)
{
    Card& c = the_card();
    const uint8_t lo = read8(c, offset);
    const uint8_t hi = read8(c, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(lo | (hi << 8));
}

void mem_write8(uint16_t offset, uint8_t value)
{
    write8(the_card(), offset, value);
}

void mem_write16(uint16_t offset, uint16_t value)
{
    write_run<2>(the_card(), offset, value);
}

void mem_write32(uint16_t offset, uint32_t value)
{
    write_run<4>(the_card(), offset, value);
}

void mem_fill32(uint16_t offset, uint32_t value, int count)
{
    if (count <= 0) return;
    Card& c = the_card();
    const WriteRegs r = write_regs(c);
    uint32_t run[4];
    runs_for<4>(r, value, run); // the same for every store: writes change no register or latch
    // Beyond 64 KiB the stores land on bytes already written, with the same values.
    const uint32_t length = count >= static_cast<int>(PLANE_SIZE / 4) ? PLANE_SIZE : 4u * static_cast<uint32_t>(count);
    const uint32_t before_wrap = std::min(length, PLANE_SIZE - offset);
    for (int p = 0; p < 4; ++p) {
        if (!(r.map_mask & (1 << p))) continue;
        uint8_t* const bytes = c.plane[p].data();
        fill_pattern(bytes + offset, before_wrap, run[p]);
        if (length > before_wrap) fill_pattern(bytes, length - before_wrap, std::rotr(run[p], 8 * (before_wrap & 3)));
    }
}

void mem_fill8(uint16_t offset, uint8_t value, int count)
{
    if (count <= 0) return;
    Card& c = the_card();
    // Writes change no register or latch: every byte takes the same lanes.
    const ByteWrite w = byte_write(c, value);
    fill_lanes(c, offset, std::min<uint32_t>(static_cast<uint32_t>(count), PLANE_SIZE),
               w.lanes(latch_lanes(c), c.gc[8]), w.map_mask);
}

void mem_write_run(uint16_t offset, int count, int stride, uint8_t value)
{
    if (count <= 0) return;
    Card& c = the_card();
    const ByteWrite w = byte_write(c, value);
    const uint32_t lanes = w.lanes(latch_lanes(c), c.gc[8]);
    // Every byte takes the same value: past 64 K steps the offsets only repeat.
    count = std::min(count, static_cast<int>(PLANE_SIZE));
    for (int p = 0; p < 4; ++p) {
        if (!(w.map_mask & (1 << p))) continue;
        uint8_t* const bytes = c.plane[p].data();
        const uint8_t v = static_cast<uint8_t>(lanes >> (8 * p));
        for (int i = 0; i < count; ++i) bytes[step_offset(offset, i, stride)] = v;
    }
}

void mem_write_masked(uint16_t offset, uint8_t mask, uint8_t value)
{
    Card& c = the_card();
    const ByteWrite w = byte_write(c, value);
    c.gc_index = 0x08;
    c.gc[8] = mask;
    set_latches(c, read_then_write(c, offset, w.merge(mask), w.map_mask));
}

void mem_write_masked_run(uint16_t offset, int count, int stride, uint8_t mask, uint8_t value)
{
    if (count <= 0) return;
    Card& c = the_card();
    const ByteWrite w = byte_write(c, value);
    const ByteWrite::Merge m = w.merge(mask);
    c.gc_index = 0x08;
    c.gc[8] = mask;
    // A byte's new value depends on that plane's old byte only, so the planes
    // are run one after another; each ends with the latch its last read loaded.
    const uint16_t last = step_offset(offset, count - 1, stride);
    uint32_t latch = plane_lanes(c, last);
    const bool straight = stride == 1 && offset + static_cast<uint32_t>(count) <= PLANE_SIZE;
    for (int p = 0; p < 4; ++p) {
        if (!(w.map_mask & (1 << p))) continue;
        const uint8_t keep = static_cast<uint8_t>(m.keep >> (8 * p)), flip = static_cast<uint8_t>(m.flip >> (8 * p));
        uint8_t* const bytes = c.plane[p].data();
        uint8_t old = 0;
        if (straight) {
            uint8_t* const run = bytes + offset;
            old = run[count - 1];
            for (int i = 0; i < count; ++i) run[i] = static_cast<uint8_t>((run[i] & keep) ^ flip);
        } else {
            for (int i = 0; i < count; ++i) {
                uint8_t& b = bytes[step_offset(offset, i, stride)];
                old = b;
                b = static_cast<uint8_t>((b & keep) ^ flip);
            }
        }
        latch = (latch & ~(0xFFu << (8 * p))) | uint32_t{old} << (8 * p);
    }
    set_latches(c, latch);
}

void mem_fill_span(uint16_t offset, int length, uint8_t first_mask, uint8_t last_mask, uint8_t value)
{
    if (length <= 0) return;
    Card& c = the_card();
    const ByteWrite w = byte_write(c, value);
    c.gc_index = 0x08;
    if (length == 1) {
        const uint8_t mask = first_mask & last_mask;
        c.gc[8] = mask;
        set_latches(c, read_then_write(c, offset, w.merge(mask), w.map_mask));
        return;
    }
    // The inner bytes are written with the latches the first byte loaded.
    const uint32_t first_latch = read_then_write(c, offset, w.merge(first_mask), w.map_mask);
    if (length > 2)
        fill_lanes(c, static_cast<uint16_t>(offset + 1), std::min<uint32_t>(static_cast<uint32_t>(length - 2), PLANE_SIZE),
                   w.lanes(first_latch, 0xFF), w.map_mask);
    c.gc[8] = last_mask;
    set_latches(c, read_then_write(c, static_cast<uint16_t>(offset + length - 1), w.merge(last_mask), w.map_mask));
}

void mem_write_masked_span(uint16_t offset, int length, uint8_t first_mask, uint8_t inner_mask, uint8_t last_mask,
                           uint8_t value)
{
    if (length <= 0) return;
    if (length == 1) {
        mem_write_masked(offset, first_mask & last_mask, value);
        return;
    }
    Card& c = the_card();
    const ByteWrite w = byte_write(c, value);
    c.gc_index = 0x08;
    c.gc[8] = last_mask;
    const ByteWrite::Merge first = w.merge(first_mask), inner = w.merge(inner_mask), last = w.merge(last_mask);
    const uint16_t last_offset = static_cast<uint16_t>(offset + length - 1);
    const int inner_count = length - 2;
    const bool straight = offset + static_cast<uint32_t>(length) <= PLANE_SIZE;
    // Plane by plane, as the masked run: each byte's new value depends on that
    // plane's old byte only.
    uint32_t latch = plane_lanes(c, last_offset);
    for (int p = 0; p < 4; ++p) {
        if (!(w.map_mask & (1 << p))) continue;
        const int shift = 8 * p;
        uint8_t* const bytes = c.plane[p].data();
        const uint8_t keep = static_cast<uint8_t>(inner.keep >> shift), flip = static_cast<uint8_t>(inner.flip >> shift);
        bytes[offset] = static_cast<uint8_t>((bytes[offset] & (first.keep >> shift)) ^ (first.flip >> shift));
        if (straight) {
            uint8_t* const run = bytes + offset + 1;
            for (int i = 0; i < inner_count; ++i) run[i] = static_cast<uint8_t>((run[i] & keep) ^ flip);
        } else {
            for (int i = 0; i < inner_count; ++i) {
                uint8_t& b = bytes[step_offset(offset, i + 1, 1)];
                b = static_cast<uint8_t>((b & keep) ^ flip);
            }
        }
        const uint8_t last_old = bytes[last_offset];
        bytes[last_offset] = static_cast<uint8_t>((last_old & (last.keep >> shift)) ^ (last.flip >> shift));
        latch = (latch & ~(0xFFu << shift)) | uint32_t{last_old} << shift;
    }
    set_latches(c, latch);
}

} // namespace vga
