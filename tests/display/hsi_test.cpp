// The horizontal situation indicator: card phases, numerals, readouts and
// the glide-slope pointer, with the installed compass card.
#include "display/hsi.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/program.h"
#include "tests/display/card_test_helpers.h"
#include "tests/display/panel_fixture.h"

using card_test::pixel;
using panel_test::installed_data;

namespace {

std::vector<int16_t> image_words(const std::string& name)
{
    const std::vector<uint8_t> b = dos::bload(installed_data().string() + "/" + name);
    std::vector<int16_t> w(b.size() / 2);
    for (size_t i = 0; i < w.size(); ++i) w[i] = int16_t(b[2 * i] | (b[2 * i + 1] << 8));
    return w;
}

class Hsi : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::screen_mode(12);
        reset_hsi();
        load_hsi(installed_data().string() + "/");
        offsets = image_words("$HSIBYTE.DAT");
        patterns = image_words("$HSI_BYT.DAT");
        xs = image_words("$HSI_BYX.DAT");
        ys = image_words("$HSI_BYY.DAT");
        labels = image_words("$HSI_NUM.DAT");
    }
    void TearDown() override { reset_hsi(); }

    std::vector<int16_t> offsets, patterns, xs, ys, labels;
};

} // namespace

TEST(HsiSteps, PhaseLabelSetAndRingIndexOfTheCardRotation)
{
    struct Case {
        int h, phase, set, ring;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 1}, {14, 5, 0, 5}, {15, 6, 1, 6},
        {29, 11, 1, 11}, {30, 0, 1, 12}, {200, 8, 7, 80}, {345, 6, 0, 138}, {359, 11, 0, 143},
    };
    for (const Case& c : cases) {
        const CardStep s = card_step(c.h);
        EXPECT_EQ(s.phase, c.phase) << c.h;
        EXPECT_EQ(s.label_set, c.set) << c.h;
        EXPECT_EQ(s.ring, c.ring) << c.h;
        EXPECT_EQ(s.phase, s.ring % 12) << c.h;
    }
}

// For a table of headings, the card shows its phase's ticks and every
// numeral of the label set at its ring position, in colour 15.
TEST_F(Hsi, CardPhaseAndNumeralsForATableOfHeadings)
{
    const size_t n = offsets.size();
    for (int h : {0, 14, 15, 42, 200, 359}) {
        card_test::fill_bytes(0, 19200, 0);
        reset_hsi();
        load_hsi(installed_data().string() + "/");
        HSIEXEC(int16_t(h), "0000", 0, "0000");
        const CardStep s = card_step(h);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t pattern = uint8_t(patterns[size_t(s.phase) * n + i] & 0xFF);
            const uint8_t shown = vga::card().plane[0][uint16_t(offsets[i])];
            ASSERT_EQ(shown & pattern, pattern) << "heading " << h << " card byte " << i;
            for (int p = 1; p < 4; ++p) ASSERT_EQ(vga::card().plane[size_t(p)][uint16_t(offsets[i])], shown);
        }
        for (int j = 0; j < 12; ++j) {
            const size_t q = size_t((s.ring + 12 * j) % 144);
            const int x = xs[q] + 535, y = ys[q] + 150;
            int set_pixels = 0;
            for (int r = 0; r < 16; ++r) {
                const uint16_t w = uint16_t(labels[size_t(192 * s.label_set + 16 * j + r)]);
                for (int c = 0; c < 15; ++c)
                    if (w & (0x8000 >> c)) {
                        ++set_pixels;
                        ASSERT_EQ(pixel(y + r, x + c), 15) << "heading " << h << " numeral " << j;
                    }
            }
            EXPECT_GT(set_pixels, 8) << "numeral " << j << " of set " << s.label_set;
        }
    }
}

TEST_F(Hsi, NumeralsOfTheLastTurnAreErasedAndTheCardRedrawnOnlyOnANewStep)
{
    HSIEXEC(0, "0000", 0, "0000");
    // Numeral 0 at ring 0 (the top); after a turn to 45 (ring 18) it moves away.
    const int x0 = xs[0] + 535, y0 = ys[0] + 150;
    int lit = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 15; ++c) lit += pixel(y0 + r, x0 + c) == 15;
    EXPECT_GT(lit, 0);
    HSIEXEC(45, "0000", 0, "0000");
    const CardStep s = card_step(45);
    // What is left at the old place is the new card's ticks, or numerals now there.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 24; ++c) {
            const int x = 8 * (x0 / 8) + c, y = y0 + r;
            if (pixel(y, x) == 0) continue;
            bool explained = false;
            const uint16_t at = uint16_t(80 * y + x / 8);
            for (size_t i = 0; i < offsets.size(); ++i)
                if (uint16_t(offsets[i]) == at &&
                    (patterns[size_t(s.phase) * offsets.size() + i] & (0x80 >> (x % 8))))
                    explained = true;
            for (int j = 0; j < 12 && !explained; ++j) {
                const size_t q = size_t((s.ring + 12 * j) % 144);
                const int lx = xs[q] + 535, ly = ys[q] + 150;
                if (y >= ly && y < ly + 16 && x >= lx && x < lx + 16 &&
                    (uint16_t(labels[size_t(192 * s.label_set + 16 * j + (y - ly))]) & (0x8000 >> (x - lx))))
                    explained = true;
            }
            EXPECT_TRUE(explained) << "a stale pixel at (" << x << ", " << y << ")";
        }
    // A rotation in the same 2.5-degree step writes nothing.
    card_test::fill_bytes(80 * 100, 80 * 235, 5);
    HSIEXEC(46, "0000", 0, "0000");
    EXPECT_EQ(pixel(120, 535), 5);
    EXPECT_EQ(pixel(165, 590), 5);
}

TEST_F(Hsi, ReadoutsRedrawOnlyWhenTheirTextChanges)
{
    HSIEXEC(0, "0100", 0, "0007");
    // Left readout x 488-519, lines 80-91: colour-8 digits on colour 15.
    EXPECT_EQ(pixel(80, 488), 15);
    EXPECT_EQ(pixel(81, 498), 8);  // "1": row 1 is 30h, pixels 2 and 3 of the second digit
    EXPECT_EQ(pixel(81, 497), 15);
    EXPECT_EQ(pixel(81, 592), 8); // right readout's fourth digit "7": row 1 FCh at x 592-597
    EXPECT_EQ(pixel(81, 598), 15);
    card_test::fill_bytes(80 * 80 + 61, 80 * 80 + 65, 5);
    HSIEXEC(0, "0100", 0, "0007");
    EXPECT_EQ(pixel(80, 490), 5); // untouched
    HSIEXEC(0, "0101", 0, "0007");
    EXPECT_EQ(pixel(80, 490), 15);
    // Fourth digit now "1": row 3 F0h at x 512-515.
    EXPECT_EQ(pixel(83, 512), 8);
    EXPECT_EQ(pixel(83, 516), 15);
    // Only the first four characters count; a non-digit draws nothing.
    HSIEXEC(0, "010-9", 0, "0007");
    for (int y = 80; y < 92; ++y)
        for (int x = 512; x < 520; ++x) EXPECT_EQ(pixel(y, x), 15);
}

TEST_F(Hsi, GlideSlopePointerWritesPlanes2And3AndMovesCleanly)
{
    HSIEXEC(0, "0000", 0, "0000");
    // g = 0: top line 160; rows 3F 7F FF FF FF 7F 3F at x 616-623.
    EXPECT_EQ(pixel(160, 617), 0);
    EXPECT_EQ(pixel(160, 618), 12);
    EXPECT_EQ(pixel(162, 616), 12);
    EXPECT_EQ(pixel(166, 623), 12);
    EXPECT_EQ(pixel(167, 623), 0);
    HSIEXEC(0, "0000", 20, "0000");
    for (int y = 160; y < 167; ++y) EXPECT_EQ(pixel(y, 620), 0) << y;
    EXPECT_EQ(pixel(182, 616), 12);
    HSIEXEC(0, "0000", 99, "0000"); // held at the scale's end, 34
    EXPECT_EQ(pixel(196, 616), 12);
    EXPECT_EQ(pixel(202, 616), 0);
}

TEST(HsiFiles, BadCardFilesEndTheProgramNamingThem)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(VEXO_BINARY_DIR) / "test-output" / "vexo-hsi-files";
    struct Case {
        const char* file;
        std::string content; // replaces the file; empty: removed
        const char* says;
    };
    const Case cases[] = {
        {"$HSI_NUM.DAT", std::string("\xFD\0\0\0\0\x10\0", 7) + std::string(16, '\0'), "$HSI_NUM.DAT is short"},
        {"hsi_byte.dat", " 12\r\n", "hsi_byte.dat"},
        {"hsibyte.dat", " 700\r\n", "hsibyte.dat"},
        {"$HSI_BYX.DAT", "", "File not found"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(installed_data())) fs::copy_file(e.path(), dir / e.path().filename());
        if (c.content.empty())
            fs::remove(dir / c.file);
        else
            std::ofstream(dir / c.file, std::ios::binary) << c.content;
        reset_hsi();
        try {
            load_hsi(dir.string() + "/");
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const program::RuntimeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
    reset_hsi();
}
