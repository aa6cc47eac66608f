// Display memory at A000h and the planar access path behind it: latches,
// write modes 0 to 3, rotate, function select, set/reset, bit mask and the
// sequencer's map mask; read modes 0 and 1. Wider accesses are successive
// byte accesses, low byte first, each through the graphics controller;
// offsets wrap at 64 KiB.
//
// The path works on the four planes at once: display memory keeps the four
// planes' bytes at one offset as one "lane word" (plane p in bits 8p..8p+7),
// and a write is one operation on the lane words it reaches.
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
    return c.plane.lanes[offset];
}

[[gnu::always_inline]] inline uint8_t rotate_right(uint8_t v, int n)
{
    return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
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

// A write of one offset's lane word in the form of every write here: each
// lane's new byte is (old & keep) ^ flip. Lanes the map mask leaves out keep
// their bytes.
using LaneOp = ByteWrite::Merge;

[[gnu::always_inline]] inline LaneOp through_map_mask(ByteWrite::Merge m, uint8_t map_mask)
{
    const uint32_t enabled = lanes_of(map_mask);
    return {m.keep | ~enabled, m.flip & enabled};
}

// The lane word lanes stored whole in the lanes of map_mask.
[[gnu::always_inline]] inline LaneOp store_of(uint32_t lanes, uint8_t map_mask)
{
    const uint32_t enabled = lanes_of(map_mask);
    return {~enabled, lanes & enabled};
}

// dst[i] = (dst[i] & keep) ^ flip[i & 3] for i = 0 .. n - 1, four words (one
// 16-byte block, which the compiler turns into vector code) a step.
[[gnu::always_inline]] inline void merge_words(uint32_t* dst, uint32_t n, uint32_t keep, const uint32_t (&flip)[4])
{
    uint32_t i = 0;
    if (keep == 0) {
        for (; i + 4 <= n; i += 4) std::memcpy(dst + i, flip, 16);
    } else {
        for (; i + 4 <= n; i += 4) {
            uint32_t block[4];
            std::memcpy(block, dst + i, sizeof block);
            for (int j = 0; j < 4; ++j) block[j] = (block[j] & keep) ^ flip[j];
            std::memcpy(dst + i, block, sizeof block);
        }
    }
    for (; i < n; ++i) dst[i] = (dst[i] & keep) ^ flip[i & 3];
}

// dst[i] = op(dst[i]) for i = 0 .. n - 1, where op gives the same result
// applied twice (its flip and keep share no bit: every write but XOR): the
// last block may overlap the one before it.
[[gnu::always_inline]] inline void merge_words_idempotent(uint32_t* dst, uint32_t n, LaneOp op)
{
    if (n < 4) {
        for (uint32_t i = 0; i < n; ++i) dst[i] = op(dst[i]);
        return;
    }
    const uint32_t flip[4] = {op.flip, op.flip, op.flip, op.flip};
    auto block_at = [&](uint32_t* at) {
        if (op.keep == 0) {
            std::memcpy(at, flip, 16);
            return;
        }
        uint32_t block[4];
        std::memcpy(block, at, sizeof block);
        for (int j = 0; j < 4; ++j) block[j] = (block[j] & op.keep) ^ flip[j];
        std::memcpy(at, block, sizeof block);
    };
    for (uint32_t i = 0; i + 4 <= n; i += 4) block_at(dst + i);
    block_at(dst + n - 4);
}

// count successive offsets from offset on, wrapping at 64 KiB (and going
// round again past 64 KiB), each through keep and flip[k & 3] for the k-th
// offset of the run.
void merge_run(Card& c, uint16_t offset, uint64_t count, uint32_t keep, const uint32_t (&flip)[4])
{
    uint32_t* const lanes = c.plane.lanes.data();
    uint32_t phase[4] = {flip[0], flip[1], flip[2], flip[3]};
    while (count > 0) {
        const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(count, PLANE_SIZE - offset));
        merge_words(lanes + offset, chunk, keep, phase);
        count -= chunk;
        offset = static_cast<uint16_t>(offset + chunk);
        if (chunk & 3) {
            const uint32_t was[4] = {phase[0], phase[1], phase[2], phase[3]};
            for (uint32_t k = 0; k < 4; ++k) phase[k] = was[(k + chunk) & 3];
        }
    }
}

// The same op for every offset of the run.
[[gnu::always_inline]] inline void merge_run(Card& c, uint16_t offset, uint64_t count, LaneOp op)
{
    if ((op.keep & op.flip) == 0 && offset + count <= PLANE_SIZE) {
        merge_words_idempotent(c.plane.lanes.data() + offset, static_cast<uint32_t>(count), op);
        return;
    }
    const uint32_t flip[4] = {op.flip, op.flip, op.flip, op.flip};
    merge_run(c, offset, count, op.keep, flip);
}

// The byte at offset through op; returns the lane word it held (what a latch
// read before the write loads).
[[gnu::always_inline]] inline uint32_t read_then_write(Card& c, uint16_t offset, LaneOp op)
{
    uint32_t& lanes = c.plane.lanes[offset];
    const uint32_t old = lanes;
    lanes = op(old);
    return old;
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

// The polygon filler's state: write mode 0, replace, every plane from
// set/reset and every plane enabled. A byte written is then the set/reset
// colour in the bit mask's pixels, whatever the value and the latches.
[[gnu::always_inline]] inline bool filler_state(const Card& c)
{
    return (c.gc[5] & 3) == 0 && (c.gc[3] & 0x18) == 0 && (c.gc[1] & 0x0F) == 0x0F && (c.seq[2] & 0x0F) == 0x0F;
}

// What a byte write of value at offset stores, given the registers and latches now.
[[gnu::always_inline]] inline LaneOp write_op(const Card& c, uint8_t value)
{
    const ByteWrite w = byte_write(c, value);
    return store_of(w.lanes(latch_lanes(c), c.gc[8]), w.map_mask);
}

[[gnu::always_inline]] inline void write8(Card& c, uint16_t offset, uint8_t value)
{
    uint32_t& lanes = c.plane.lanes[offset];
    lanes = write_op(c, value)(lanes);
}

// Count successive bytes of value, low byte first. A write changes no
// register or latch, so each byte is decoded against the same state.
template <int Count>
[[gnu::always_inline]] inline void write_run(Card& c, uint16_t offset, uint32_t value)
{
    LaneOp op[Count];
    for (int i = 0; i < Count; ++i) op[i] = write_op(c, static_cast<uint8_t>(value >> (8 * i)));
    for (int i = 0; i < Count; ++i) {
        uint32_t& lanes = c.plane.lanes[static_cast<uint16_t>(offset + i)];
        lanes = op[i](lanes);
    }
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
    Card& c = the_card();
    if (filler_state(c)) {
        const uint32_t take = every_byte(c.gc[8]);
        c.plane.lanes[offset] = (latch_lanes(c) & ~take) | (lanes_of(c.gc[0]) & take);
        return;
    }
    write8(c, offset, value);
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
    // The same four stores repeat: writes change no register or latch.
    uint32_t flip[4];
    uint32_t keep = 0;
    for (int i = 0; i < 4; ++i) {
        const LaneOp op = write_op(c, static_cast<uint8_t>(value >> (8 * i)));
        keep = op.keep; // the map mask's, the same for every byte
        flip[i] = op.flip;
    }
    // Beyond 64 KiB the stores land on bytes already written, with the same values.
    const uint32_t length = count >= static_cast<int>(PLANE_SIZE / 4) ? PLANE_SIZE : 4u * static_cast<uint32_t>(count);
    merge_run(c, offset, length, keep, flip);
}

void mem_fill8(uint16_t offset, uint8_t value, int count)
{
    if (count <= 0) return;
    Card& c = the_card();
    // Whole stores: past 64 KiB they repeat what is there.
    merge_run(c, offset, std::min<uint32_t>(static_cast<uint32_t>(count), PLANE_SIZE), write_op(c, value));
}

void mem_write_run(uint16_t offset, int count, int stride, uint8_t value)
{
    if (count <= 0) return;
    Card& c = the_card();
    const LaneOp op = write_op(c, value);
    if (stride == 1) {
        merge_run(c, offset, std::min<uint32_t>(static_cast<uint32_t>(count), PLANE_SIZE), op);
        return;
    }
    // Every byte takes the same value: past 64 K steps the offsets only repeat.
    count = std::min(count, static_cast<int>(PLANE_SIZE));
    uint32_t* const lanes = c.plane.lanes.data();
    for (int i = 0; i < count; ++i) {
        uint32_t& l = lanes[step_offset(offset, i, stride)];
        l = op(l);
    }
}

void mem_write_masked(uint16_t offset, uint8_t mask, uint8_t value)
{
    Card& c = the_card();
    if (filler_state(c)) {
        uint32_t& lanes = c.plane.lanes[offset];
        const uint32_t old = lanes, take = every_byte(mask);
        lanes = (old & ~take) | (lanes_of(c.gc[0]) & take);
        c.gc_index = 0x08;
        c.gc[8] = mask;
        set_latches(c, old);
        return;
    }
    const ByteWrite w = byte_write(c, value);
    c.gc_index = 0x08;
    c.gc[8] = mask;
    set_latches(c, read_then_write(c, offset, through_map_mask(w.merge(mask), w.map_mask)));
}

void mem_write_masked_run(uint16_t offset, int count, int stride, uint8_t mask, uint8_t value)
{
    if (count <= 0) return;
    Card& c = the_card();
    const ByteWrite w = byte_write(c, value);
    const LaneOp op = through_map_mask(w.merge(mask), w.map_mask);
    c.gc_index = 0x08;
    c.gc[8] = mask;
    uint32_t* const lanes = c.plane.lanes.data();
    if (stride == 1 && offset + static_cast<uint32_t>(count) <= PLANE_SIZE) {
        // No offset comes twice: the last byte's latch read sees it as it is now.
        const uint32_t latch = lanes[offset + count - 1];
        merge_run(c, offset, static_cast<uint32_t>(count), op);
        set_latches(c, latch);
        return;
    }
    uint32_t latch = 0;
    for (int i = 0; i < count; ++i) latch = read_then_write(c, step_offset(offset, i, stride), op);
    set_latches(c, latch);
}

void mem_fill_span(uint16_t offset, int length, uint8_t first_mask, uint8_t last_mask, uint8_t value)
{
    if (length <= 0) return;
    Card& c = the_card();
    c.gc_index = 0x08;
    if (filler_state(c) && length >= 2 && offset + static_cast<uint32_t>(length) <= PLANE_SIZE) {
        const uint32_t colour = lanes_of(c.gc[0]);
        uint32_t* const lanes = c.plane.lanes.data() + offset;
        const uint32_t first_take = every_byte(first_mask), last_take = every_byte(last_mask);
        lanes[0] = (lanes[0] & ~first_take) | (colour & first_take);
        if (length > 2) merge_words_idempotent(lanes + 1, static_cast<uint32_t>(length - 2), {0, colour});
        const uint32_t last_old = lanes[length - 1];
        lanes[length - 1] = (last_old & ~last_take) | (colour & last_take);
        c.gc[8] = last_mask;
        set_latches(c, last_old);
        return;
    }
    const ByteWrite w = byte_write(c, value);
    if (length == 1) {
        const uint8_t mask = first_mask & last_mask;
        c.gc[8] = mask;
        set_latches(c, read_then_write(c, offset, through_map_mask(w.merge(mask), w.map_mask)));
        return;
    }
    // The inner bytes are written with the latches the first byte loaded.
    const uint32_t first_latch = read_then_write(c, offset, through_map_mask(w.merge(first_mask), w.map_mask));
    if (length > 2)
        merge_run(c, static_cast<uint16_t>(offset + 1), std::min<uint32_t>(static_cast<uint32_t>(length - 2), PLANE_SIZE),
                  store_of(w.lanes(first_latch, 0xFF), w.map_mask));
    c.gc[8] = last_mask;
    set_latches(c, read_then_write(c, static_cast<uint16_t>(offset + length - 1),
                                   through_map_mask(w.merge(last_mask), w.map_mask)));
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
    // Each byte's new value depends on its own old bytes only; in order, so
    // that a span longer than 64 KiB meets its own writes as the byte path does.
    read_then_write(c, offset, through_map_mask(w.merge(first_mask), w.map_mask));
    if (length > 2)
        merge_run(c, static_cast<uint16_t>(offset + 1), static_cast<uint32_t>(length - 2),
                  through_map_mask(w.merge(inner_mask), w.map_mask));
    set_latches(c, read_then_write(c, static_cast<uint16_t>(offset + length - 1),
                                   through_map_mask(w.merge(last_mask), w.map_mask)));
}

} // namespace vga
