// Word, doubleword, block, span and masked writes at A000h against the byte
// accesses they stand for, in every write mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace {

using vga::Card;
using vga::card;

void gc(uint8_t index, uint8_t value) { vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8))); }
void map_mask(uint8_t planes) { vga::outpw(vga::PORT_SEQ_INDEX, static_cast<uint16_t>(0x02 | (planes << 8))); }

struct Regs {
    const char* name;
    uint8_t mode, set_reset, enable_sr, rotate_function, bit_mask, map_mask;
};

const Regs STATES[] = {
    {"set_reset_fill", 0, 0x06, 0x0F, 0x00, 0xFF, 0x0F},
    {"set_reset_some_planes_rotate_xor", 0, 0x05, 0x06, 0x1B, 0x3C, 0x0B},
    {"plain_rotate_and", 0, 0x00, 0x00, 0x0D, 0xA5, 0x0F},
    {"plain_one_plane", 0, 0x00, 0x00, 0x00, 0xFF, 0x04},
    {"latch_copy", 1, 0x0F, 0x0F, 0x18, 0x00, 0x06},
    {"colour_or", 2, 0x00, 0x00, 0x10, 0x81, 0x0F},
    {"colour_ignores_rotate", 2, 0x00, 0x0F, 0x07, 0xFF, 0x0F},
    {"rotated_mask_over_set_reset", 3, 0x09, 0x00, 0x02, 0xF0, 0x0D},
    {"rotated_mask_xor", 3, 0x0E, 0x00, 0x1C, 0xFF, 0x0F},
};

// Every plane byte from a fixed sequence; latches loaded from offset 0x4321;
// then the registers of s.
void prepare(const Regs& s)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    uint32_t x = 12345;
    for (auto& plane : card().plane) {
        for (auto& b : plane) {
            x = x * 1103515245u + 12345u;
            b = static_cast<uint8_t>(x >> 16);
        }
    }
    (void)vga::mem_read8(0x4321);
    gc(0x00, s.set_reset);
    gc(0x01, s.enable_sr);
    gc(0x03, s.rotate_function);
    gc(0x05, s.mode);
    gc(0x08, s.bit_mask);
    map_mask(s.map_mask);
}

bool same_card_memory(const Card& a, const Card& b)
{
    return a.plane == b.plane && std::memcmp(a.latch, b.latch, sizeof a.latch) == 0;
}

class WideWrites : public ::testing::TestWithParam<Regs> {
protected:
    std::unique_ptr<Card> expected = std::make_unique<Card>();
};

TEST_P(WideWrites, LeaveWhatTheirByteWritesLeave)
{
    const uint32_t value = 0x9C3A71E5u; // four different bytes, four different colours
    for (const uint16_t at : {uint16_t{1000}, uint16_t{0xFFFD}, uint16_t{0xFFFE}, uint16_t{0xFFFF}}) {
        for (const int width : {2, 4}) {
            prepare(GetParam());
            for (int i = 0; i < width; ++i)
                vga::mem_write8(static_cast<uint16_t>(at + i), static_cast<uint8_t>(value >> (8 * i)));
            *expected = card();

            prepare(GetParam());
            if (width == 2) vga::mem_write16(at, static_cast<uint16_t>(value));
            else vga::mem_write32(at, value);
            EXPECT_TRUE(same_card_memory(card(), *expected)) << "offset " << at << ", " << width << " bytes";
        }
    }
}

struct FillCase {
    uint16_t offset;
    int count;
};

TEST_P(WideWrites, FillLeavesWhatItsDwordWritesLeave)
{
    const uint32_t value = 0x9C3A71E5u;
    const FillCase cases[] = {
        {100, 5},
        {0xFFF6, 5},      // wraps after two stores
        {0xFFFE, 3},      // wraps inside the first store
        {0x1234, 16384},  // the whole plane
        {0x0001, 20000},  // round the plane and on over itself
    };
    for (const FillCase& k : cases) {
        prepare(GetParam());
        for (int i = 0; i < k.count; ++i) vga::mem_write32(static_cast<uint16_t>(k.offset + 4 * i), value);
        *expected = card();

        prepare(GetParam());
        vga::mem_fill32(k.offset, value, k.count);
        EXPECT_TRUE(same_card_memory(card(), *expected)) << "offset " << k.offset << ", " << k.count << " stores";
    }
}

INSTANTIATE_TEST_SUITE_P(States, WideWrites, ::testing::ValuesIn(STATES),
                         [](const auto& s) { return std::string(s.param.name); });

TEST(MemFill, NoStoresChangeNothing)
{
    prepare(STATES[0]);
    const auto before = std::make_unique<Card>(card());
    vga::mem_fill32(0x2000, 0, 0);
    vga::mem_fill32(0x2000, 0, -4);
    EXPECT_TRUE(same_card_memory(card(), *before));
}

// The whole register state a program can see afterwards, and the memory.
bool same_card_state(const Card& a, const Card& b)
{
    return same_card_memory(a, b) && a.gc_index == b.gc_index && std::memcmp(a.gc, b.gc, sizeof a.gc) == 0 &&
           a.seq_index == b.seq_index && std::memcmp(a.seq, b.seq, sizeof a.seq) == 0;
}

// A random register state of the planar path (any write mode, read mode,
// rotate and function, set/reset, bit mask, map mask, latches), over planes
// filled as prepare() fills them.
void random_state(std::mt19937& rng)
{
    auto byte = [&]() { return static_cast<uint8_t>(rng() & 0xFF); };
    prepare(STATES[0]);
    gc(0x05, static_cast<uint8_t>(byte() & 0x0B));
    (void)vga::mem_read8(static_cast<uint16_t>(rng()));
    gc(0x00, byte());
    gc(0x01, byte());
    gc(0x02, byte());
    gc(0x03, byte());
    gc(0x04, byte());
    gc(0x07, byte());
    gc(0x08, byte());
    map_mask(byte());
    vga::outp(vga::PORT_GC_INDEX, byte());
}

// A span: mostly short ones inside a row, some across the 64 KiB wrap, some
// longer than a plane.
FillCase random_span(std::mt19937& rng)
{
    switch (rng() % 8) {
    case 0: return {static_cast<uint16_t>(0xFFFF - rng() % 40), static_cast<int>(rng() % 80)};
    case 1: return {static_cast<uint16_t>(rng()), static_cast<int>(65536 + rng() % 1000)};
    case 2: return {static_cast<uint16_t>(rng()), -static_cast<int>(rng() % 3)};
    default: return {static_cast<uint16_t>(rng()), static_cast<int>(rng() % 80)};
    }
}

// The byte path, then from the same card the one call that stands for it:
// whether both leave the same memory, latches and registers.
template <typename ByBytes, typename OneCall>
bool one_call_leaves_what_bytes_leave(ByBytes by_bytes, OneCall one_call)
{
    static const auto before = std::make_unique<Card>(), expected = std::make_unique<Card>();
    *before = card();
    by_bytes();
    *expected = card();
    card() = *before;
    one_call();
    return same_card_state(card(), *expected);
}

// A byte through the bit mask after a latch read, as a program writes one.
void masked_by_bytes(uint16_t at, uint8_t mask, uint8_t value)
{
    vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(0x08 | (mask << 8)));
    (void)vga::mem_read8(at);
    vga::mem_write8(at, value);
}

TEST(ByteByByte, SpanFillLeavesWhatItsByteWritesLeave)
{
    std::mt19937 rng(16);
    for (int trial = 0; trial < 300; ++trial) {
        random_state(rng);
        const FillCase span = random_span(rng);
        const uint8_t value = static_cast<uint8_t>(rng());
        const int mode = card().gc[5] & 3, planes = card().seq[2];
        ASSERT_TRUE(one_call_leaves_what_bytes_leave(
            [&] {
                for (int i = 0; i < span.count; ++i) vga::mem_write8(static_cast<uint16_t>(span.offset + i), value);
            },
            [&] { vga::mem_fill8(span.offset, value, span.count); }))
            << "trial " << trial << ": offset " << span.offset << ", " << span.count << " bytes of " << int(value)
            << ", write mode " << mode << ", map mask " << planes;
    }
}

// The polygon filler's own state (write mode 0, replace, set/reset on every
// plane, every plane enabled), which has paths of its own.
void filler_state(std::mt19937& rng)
{
    gc(0x05, static_cast<uint8_t>(rng() & 0x08)); // write mode 0, either read mode
    gc(0x01, static_cast<uint8_t>(0x0F | (rng() & 0xF0)));
    gc(0x03, static_cast<uint8_t>(rng() & 0xE7)); // any rotate, replace
    map_mask(static_cast<uint8_t>(0x0F | (rng() & 0xF0)));
}

// Random masked writes against the byte path, each from a random state that
// set_state may then narrow.
template <typename SetState>
void masked_writes_against_byte_path(uint32_t seed, int trials, SetState set_state)
{
    std::mt19937 rng(seed);
    for (int trial = 0; trial < trials; ++trial) {
        random_state(rng);
        set_state(rng);
        const uint16_t at = static_cast<uint16_t>(rng());
        const uint8_t mask = static_cast<uint8_t>(rng()), value = static_cast<uint8_t>(rng());
        const int mode = card().gc[5] & 3, read_mode = (card().gc[5] >> 3) & 1;
        ASSERT_TRUE(one_call_leaves_what_bytes_leave([&] { masked_by_bytes(at, mask, value); },
                                                     [&] { vga::mem_write_masked(at, mask, value); }))
            << "trial " << trial << ": offset " << at << ", mask " << int(mask) << ", value " << int(value)
            << ", write mode " << mode << ", read mode " << read_mode;
    }
}

// A byte write in the filler's state against the card's general byte path.
TEST(ByteByByte, ByteWriteInTheFillersStateIsTheGeneralOne)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 1000; ++trial) {
        random_state(rng);
        filler_state(rng);
        const uint16_t at = static_cast<uint16_t>(rng());
        const uint8_t value = static_cast<uint8_t>(rng());
        ASSERT_TRUE(one_call_leaves_what_bytes_leave([&] { vga::detail::write_byte(card(), at, value); },
                                                     [&] { vga::mem_write8(at, value); }))
            << "trial " << trial << ": offset " << at;
    }
}

TEST(ByteByByte, MaskedWriteLeavesWhatBitMaskReadAndWriteLeave)
{
    masked_writes_against_byte_path(61, 500, [](std::mt19937&) {});
    masked_writes_against_byte_path(62, 500, filler_state);
}

TEST(ByteByByte, ColumnLeavesWhatItsByteWritesLeave)
{
    std::mt19937 rng(26);
    for (int trial = 0; trial < 300; ++trial) {
        random_state(rng);
        const FillCase span = random_span(rng);
        const int count = span.count; // some beyond 64 K steps, where the offsets repeat
        const int stride = rng() % 2 ? 80 : static_cast<int>(rng() % 5);
        const uint8_t value = static_cast<uint8_t>(rng());
        const int mode = card().gc[5] & 3;
        ASSERT_TRUE(one_call_leaves_what_bytes_leave(
            [&] {
                for (int i = 0; i < count; ++i)
                    vga::mem_write8(static_cast<uint16_t>(span.offset + i * stride), value);
            },
            [&] { vga::mem_write_run(span.offset, count, stride, value); }))
            << "trial " << trial << ": offset " << span.offset << ", " << count << " bytes " << stride
            << " apart, write mode " << mode;
    }
}

TEST(ByteByByte, MaskedRunLeavesWhatItsMaskedWritesLeave)
{
    std::mt19937 rng(80);
    for (int trial = 0; trial < 300; ++trial) {
        random_state(rng);
        const FillCase span = random_span(rng);
        const int count = std::min(span.count, 300);
        const int stride = rng() % 2 ? 80 : static_cast<int>(rng() % 5);
        const uint8_t mask = static_cast<uint8_t>(rng()), value = static_cast<uint8_t>(rng());
        const int mode = card().gc[5] & 3;
        ASSERT_TRUE(one_call_leaves_what_bytes_leave(
            [&] {
                for (int i = 0; i < count; ++i)
                    masked_by_bytes(static_cast<uint16_t>(span.offset + i * stride), mask, value);
            },
            [&] { vga::mem_write_masked_run(span.offset, count, stride, mask, value); }))
            << "trial " << trial << ": offset " << span.offset << ", " << count << " bytes " << stride
            << " apart, mask " << int(mask) << ", write mode " << mode;
    }
}

TEST(ByteByByte, MaskedSpanLeavesWhatItsMaskedWritesLeave)
{
    std::mt19937 rng(104);
    for (int trial = 0; trial < 300; ++trial) {
        random_state(rng);
        const FillCase span = random_span(rng);
        const uint8_t first = static_cast<uint8_t>(rng()), inner = static_cast<uint8_t>(rng());
        const uint8_t last = static_cast<uint8_t>(rng()), value = static_cast<uint8_t>(rng());
        const int mode = card().gc[5] & 3;
        auto by_bytes = [&] {
            auto at = [&](int i) { return static_cast<uint16_t>(span.offset + i); };
            if (span.count == 1) {
                masked_by_bytes(at(0), first & last, value);
            } else if (span.count > 1) {
                masked_by_bytes(at(0), first, value);
                for (int i = 1; i + 1 < span.count; ++i) masked_by_bytes(at(i), inner, value);
                masked_by_bytes(at(span.count - 1), last, value);
            }
        };
        ASSERT_TRUE(one_call_leaves_what_bytes_leave(
            by_bytes, [&] { vga::mem_write_masked_span(span.offset, span.count, first, inner, last, value); }))
            << "trial " << trial << ": offset " << span.offset << ", " << span.count << " bytes, masks "
            << int(first) << " " << int(inner) << " " << int(last) << ", write mode " << mode;
    }
}

// A span as the byte path writes it: the end bytes through the bit mask and
// a latch read, the inner ones whole.
void span_by_bytes(const FillCase& span, uint8_t first, uint8_t last, uint8_t value)
{
    auto at = [&](int i) { return static_cast<uint16_t>(span.offset + i); };
    if (span.count == 1) {
        masked_by_bytes(at(0), first & last, value);
    } else if (span.count > 1) {
        masked_by_bytes(at(0), first, value);
        vga::outpw(vga::PORT_GC_INDEX, 0xFF08);
        for (int i = 1; i + 1 < span.count; ++i) vga::mem_write8(at(i), value);
        masked_by_bytes(at(span.count - 1), last, value);
    }
}

// Random spans against the byte path, each from a random state that
// set_state may then narrow.
template <typename SetState>
void spans_against_byte_path(uint32_t seed, int trials, SetState set_state)
{
    std::mt19937 rng(seed);
    for (int trial = 0; trial < trials; ++trial) {
        random_state(rng);
        set_state(rng);
        const FillCase span = random_span(rng);
        const uint8_t first = static_cast<uint8_t>(rng()), last = static_cast<uint8_t>(rng());
        const uint8_t value = static_cast<uint8_t>(rng());
        const int mode = card().gc[5] & 3;
        ASSERT_TRUE(one_call_leaves_what_bytes_leave(
            [&] { span_by_bytes(span, first, last, value); },
            [&] { vga::mem_fill_span(span.offset, span.count, first, last, value); }))
            << "trial " << trial << ": offset " << span.offset << ", " << span.count << " bytes, masks "
            << int(first) << " " << int(last) << ", write mode " << mode;
    }
}

TEST(ByteByByte, SpanLeavesWhatItsEndsAndInnerFillLeave)
{
    spans_against_byte_path(40, 300, [](std::mt19937&) {});
}

TEST(ByteByByte, SpanInTheFillersStateLeavesWhatItsByteWritesLeave)
{
    spans_against_byte_path(33, 3000, filler_state);
}

} // namespace
