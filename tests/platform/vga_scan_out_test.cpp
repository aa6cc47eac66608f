// The mode 12h scan-out against the plain byte-at-a-time one it replaced, kept
// here as the reference: random planes, start addresses, line offsets, split
// lines, attribute maps and DACs.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace {

using vga::Card;
using vga::card;

constexpr int WIDTH = 640, HEIGHT = 480, BYTES_PER_LINE = WIDTH / 8;

// The reference: each plane byte spread to 8 pixel bytes, the four planes
// shifted together, neighbouring pixels folded into one pair index.
void reference_scan_out(const Card& c, uint32_t* out)
{
    static_assert(std::endian::native == std::endian::little);
    if ((c.seq[1] & 0x20) || !vga::detail::video_enabled(c)) {
        std::memset(out, 0, sizeof(uint32_t) * WIDTH * HEIGHT);
        return;
    }
    std::array<uint64_t, 256> spread{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) spread[b] |= uint64_t{1} << (8 * i);
    uint32_t rgb[16];
    const uint8_t enable = c.attr[0x12] & 0x0F;
    for (int i = 0; i < 16; ++i)
        rgb[i] = vga::detail::dac_rgb(c, vga::detail::colour_to_dac(c, static_cast<uint8_t>(i & enable)));
    uint64_t pair[256];
    for (int i = 0; i < 256; ++i) pair[i] = rgb[i & 0x0F] | (static_cast<uint64_t>(rgb[i >> 4]) << 32);
    const uint32_t pitch = vga::detail::line_pitch(c);
    const uint32_t compare = vga::detail::line_compare(c);
    uint32_t addr = vga::detail::start_address(c);
    for (int line = 0; line < HEIGHT; ++line) {
        uint32_t* row = out + line * WIDTH;
        for (int col = 0; col < BYTES_PER_LINE; ++col) {
            const uint32_t at = (addr + static_cast<uint32_t>(col)) & 0xFFFF;
            const uint64_t px = spread[c.plane[0][at]] | (spread[c.plane[1][at]] << 1) |
                                (spread[c.plane[2][at]] << 2) | (spread[c.plane[3][at]] << 3);
            const uint64_t folded = px | (px >> 4);
            for (int i = 0; i < 4; ++i)
                std::memcpy(row + col * 8 + 2 * i, &pair[(folded >> (16 * i)) & 0xFF], sizeof(uint64_t));
        }
        addr = (static_cast<uint32_t>(line) == compare) ? 0 : (addr + pitch) & 0xFFFF;
    }
}

// A card in mode 12h with everything the picture depends on at random. Planes
// are either noise or long runs (so that whole bytes of one colour appear too).
void random_card(std::mt19937& rng)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    Card& c = card();
    auto byte = [&]() { return static_cast<uint8_t>(rng() & 0xFF); };
    const bool runs = rng() % 2 == 0;
    for (auto& plane : c.plane) {
        uint8_t v = byte();
        for (auto& b : plane) {
            if (!runs || rng() % 64 == 0) v = runs ? (rng() % 2 ? 0xFF : 0x00) : byte();
            b = v;
        }
    }
    c.crtc[0x0C] = byte();
    c.crtc[0x0D] = rng() % 4 == 0 ? static_cast<uint8_t>(0xFF - rng() % 80) : byte();
    c.crtc[0x13] = rng() % 2 ? 0x28 : byte();
    c.crtc[0x18] = byte();
    c.crtc[0x07] = static_cast<uint8_t>(rng() % 2 ? 0x10 : 0x00);
    c.crtc[0x09] = static_cast<uint8_t>(rng() % 3 ? 0x40 : 0x00);
    for (int i = 0; i < 16; ++i) c.attr[i] = byte() & 0x3F;
    c.attr[0x10] = rng() % 2 ? 0x81 : 0x01;
    c.attr[0x12] = rng() % 2 ? 0x0F : byte() & 0x0F;
    c.attr[0x14] = byte() & 0x0F;
    for (auto& reg : c.dac)
        for (auto& k : reg) k = byte() & 0x3F;
    c.dac_mask = rng() % 2 ? 0xFF : byte();
}

TEST(ScanOut, GivesWhatTheByteAtATimeScanOutGives)
{
    std::mt19937 rng(12);
    std::vector<uint32_t> got(WIDTH * HEIGHT), want(WIDTH * HEIGHT);
    for (int trial = 0; trial < 40; ++trial) {
        random_card(rng);
        reference_scan_out(card(), want.data());
        vga::scan_out(got.data());
        int first_bad = -1;
        for (int i = 0; i < WIDTH * HEIGHT && first_bad < 0; ++i)
            if (got[size_t(i)] != want[size_t(i)]) first_bad = i;
        ASSERT_EQ(first_bad, -1) << "trial " << trial << ": pixel (" << first_bad % WIDTH << ", "
                                 << first_bad / WIDTH << ") start " << vga::detail::start_address(card())
                                 << ", pitch " << vga::detail::line_pitch(card()) << ", line compare "
                                 << vga::detail::line_compare(card());
    }
}

// Pictures made over the last one with a memo are the whole ones, through a
// sequence of changes: a few lines' bytes, a colour, the start address, the
// split, the screen off, text mode and back, and a memo forgotten over a
// buffer written by someone else.
TEST(ScanOut, OverTheLastPictureGivesTheWholeOne)
{
    std::mt19937 rng(21);
    std::vector<uint32_t> got(WIDTH * HEIGHT), want(WIDTH * HEIGHT);
    vga::ScanOutMemo memo;
    random_card(rng);
    for (int step = 0; step < 60; ++step) {
        Card& c = card();
        switch (step % 8) {
        case 0: // a few bytes on a few lines
        case 1:
        case 2:
            for (int k = 0; k < 5; ++k) c.plane[rng() % 4][rng() % vga::PLANE_SIZE] = static_cast<uint8_t>(rng());
            break;
        case 3: // a colour the picture shows
            c.dac_mask = 0xFF;
            c.attr[0x12] = 0x0F;
            c.dac[vga::detail::colour_to_dac(c, static_cast<uint8_t>(rng() % 16))][rng() % 3] ^= 0x15;
            break;
        case 4: c.crtc[0x0D] = static_cast<uint8_t>(c.crtc[0x0D] + 80); break;
        case 5: c.crtc[0x18] = static_cast<uint8_t>(rng()); break;
        case 6:
            if (step % 16 == 6) {
                c.seq[1] ^= 0x20; // the screen off, then on again
            } else {
                c.mode = c.mode == vga::Mode::Text80x25 ? vga::Mode::Graphics640x480x16 : vga::Mode::Text80x25;
            }
            break;
        default:
            std::fill(got.begin(), got.end(), 0xABCDEFu); // written by someone else
            memo.forget();
            break;
        }
        const std::vector<uint32_t> before = want;
        vga::scan_out(want.data());
        if (step % 8 == 3 && c.mode != vga::Mode::Text80x25 && !(c.seq[1] & 0x20)) {
            ASSERT_FALSE(want == before) << "step " << step << " changes no colour shown";
        }
        vga::scan_out(got.data(), memo);
        ASSERT_TRUE(got == want) << "step " << step;
    }
    // Nothing changed: every line is left, and still right.
    vga::scan_out(got.data(), memo);
    vga::scan_out(want.data());
    EXPECT_TRUE(got == want);
}

} // namespace
