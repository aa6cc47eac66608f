// The BIOS mode set: the state a program finds after setting mode 12h or 03h.
#include <gtest/gtest.h>

#include "platform/vga.h"

namespace {

using vga::card;

TEST(VgaModeSet, Mode12hRegisters)
{
    card().plane[1][500] = 0x77;
    card().crtc[0x0C] = 0x4B;
    vga::set_mode(vga::Mode::Graphics640x480x16);
    const vga::Card& c = card();
    EXPECT_EQ(c.mode, vga::Mode::Graphics640x480x16);
    EXPECT_EQ(c.crtc[0x13], 40);
    EXPECT_EQ(c.crtc[0x0C], 0);
    EXPECT_EQ(c.seq[2], 0x0F);
    EXPECT_EQ(c.gc[5], 0x00);
    EXPECT_EQ(c.gc[8], 0xFF);
    EXPECT_EQ(c.attr[0x12], 0x0F);
    EXPECT_EQ(c.attr[0x14], 0x00);
    EXPECT_EQ(c.attr_index & 0x20, 0x20);
    EXPECT_EQ(c.plane[1][500], 0);
    const uint8_t palette[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.attr[i], palette[i]) << i;
}

TEST(VgaModeSet, LineCompareStartsBeyondTheScreen)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    const vga::Card& c = card();
    const int lc = c.crtc[0x18] | ((c.crtc[7] & 0x10) << 4) | ((c.crtc[9] & 0x40) << 3);
    EXPECT_EQ(lc, 0x3FF);
}

struct DacCase {
    int reg;
    uint8_t r, g, b;
};

TEST(VgaModeSet, DefaultDacHoldsTheEgaColours)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    const DacCase cases[] = {
        {0, 0, 0, 0},       {1, 0, 0, 42},      {2, 0, 42, 0},    {4, 42, 0, 0},
        {0x14, 42, 21, 0},  {7, 42, 42, 42},    {0x38, 21, 21, 21}, {0x39, 21, 21, 63},
        {0x3E, 63, 63, 21}, {0x3F, 63, 63, 63}, {64, 0, 0, 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(card().dac[k.reg][0], k.r) << k.reg;
        EXPECT_EQ(card().dac[k.reg][1], k.g) << k.reg;
        EXPECT_EQ(card().dac[k.reg][2], k.b) << k.reg;
    }
}

TEST(VgaModeSet, TextModeClearsTheCellsToGreyBlanks)
{
    card().text[100] = 0x1F41;
    vga::set_mode(vga::Mode::Text80x25);
    EXPECT_EQ(card().mode, vga::Mode::Text80x25);
    EXPECT_EQ(card().text[100], 0x0720);
    EXPECT_EQ(card().attr[0x10], 0x0C);
}

TEST(VgaModeSet, ModeSetResetsPortState)
{
    vga::set_mode(vga::Mode::Graphics640x480x16);
    vga::outp(vga::PORT_ATTR, 0x03); // leaves the flip-flop at data
    vga::outp(vga::PORT_DAC_MASK, 0x0F);
    vga::set_mode(vga::Mode::Graphics640x480x16);
    EXPECT_FALSE(card().attr_flipflop);
    EXPECT_EQ(card().dac_mask, 0xFF);
}

} // namespace

namespace {

// Display memory keeps the planes' bytes at one offset together; each plane
// is still seen as 64 KiB of its own, and a copied card sees its own memory.
TEST(VgaPlanes, EachPlaneIsItsOwnBytesInTheLaneWords)
{
    vga::Planes planes;
    planes.lanes[0x1234] = 0x44332211u;
    planes.lanes[0xFFFF] = 0xDDCCBBAAu;
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(planes[p][0x1234], 0x11 * (p + 1)) << p;
        EXPECT_EQ(planes[p][0xFFFF], 0xAA + 0x11 * p) << p;
        EXPECT_EQ(planes[p].end() - planes[p].begin(), 65536);
        EXPECT_EQ(planes[p].begin()[0x1234], planes[p][0x1234]);
    }
    planes[2][0x1234] = 0x99;
    EXPECT_EQ(planes.lanes[0x1234], 0x44992211u);
    planes[3].fill(0x5A);
    EXPECT_EQ(planes.lanes[0x1234], 0x5A992211u);
    EXPECT_EQ(planes.lanes[0], 0x5A000000u);

    vga::Planes copy = planes;
    copy[0][0x1234] = 0x01;
    EXPECT_EQ(planes[0][0x1234], 0x11) << "a copy writes its own memory";
    EXPECT_EQ(copy.lanes[0x1234], 0x5A992201u);
    planes = copy;
    planes[1][7] = 0x42;
    EXPECT_EQ(copy[1][7], 0) << "an assigned copy keeps its own views";
    EXPECT_EQ(planes.lanes[0x1234], 0x5A992201u);
    EXPECT_FALSE(planes == copy);
}

} // namespace
