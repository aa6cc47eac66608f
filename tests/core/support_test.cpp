#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/vga.h"
#include "core/support.h"
#include "tests/display/card_test_helpers.h"
#include "tests/display/test_font.h"

using namespace card_test;

namespace {

class Support : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        platform::keyboard_reset();
        gfx::screen_mode(12);
    }
    void TearDown() override { platform::set_host(nullptr); }
    platform::HeadlessHost host;
};

// ---- Files -------------------------------------------------------------------

class SupportFiles : public Support {
protected:
    void SetUp() override
    {
        Support::SetUp();
        // Tests run in parallel processes: each one gets a directory of its own.
        dir = std::filesystem::path(VEXO_BINARY_DIR) / "test-output" / "support_files" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "SUB");
        dos::set_drive('X', dir.string());
    }
    void TearDown() override
    {
        dos::set_drive('X', "");
        Support::TearDown();
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // The DOS name of a file of the test's directory, on drive X:.
    static std::string name(const std::string& n) { return "X:\\" + n; }
    std::filesystem::path dir;
};

std::vector<uint8_t> counting(size_t n, uint8_t first = 0)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

TEST_F(SupportFiles, FileExistFindsFilesOnly)
{
    write("Voice1.VOC", {1, 2, 3});
    EXPECT_EQ(FILEEXIST(name("Voice1.VOC")), 1);
    EXPECT_EQ(FILEEXIST(name("VOICE1.voc")), 1); // DOS names ignore case
    EXPECT_EQ(FILEEXIST(name("Voice2.VOC")), 0);
    EXPECT_EQ(FILEEXIST(name("SUB")), 0);        // a directory
    EXPECT_EQ(FILEEXIST(""), 0);
    EXPECT_EQ(FILEEXIST(name("bad\x01name")), 0);
    // 79 characters is the longest DOS name.
    write(std::string(70, 'L') + ".DAT", {1});
    EXPECT_EQ(FILEEXIST(name(std::string(70, 'L') + ".DAT")), 1);
    write(std::string(73, 'L') + ".DAT", {1});
    EXPECT_EQ(FILEEXIST(name(std::string(73, 'L') + ".DAT")), 0);
}

TEST_F(SupportFiles, DiskToMemOnAMissingFileGives1002AndLeavesTheBuffer)
{
    std::vector<uint8_t> dest(16, 0xEE);
    int16_t status = -1;
    DISKTOMEM(status, name("NOFILE.DAT"), dest, 16, 0, 0);
    EXPECT_EQ(status, 1002);
    EXPECT_EQ(dest, std::vector<uint8_t>(16, 0xEE));

    DISKTOMEM(status, name("SUB"), dest, 16, 1, 0);
    EXPECT_EQ(status, 1005); // a directory: access denied
}

TEST_F(SupportFiles, DiskToMemReadsFromTheStartAfterTheHeaderOrAtTheOffset)
{
    // A memory image: FDh, segment, offset and length words, then the bytes.
    std::vector<uint8_t> image = {0xFD, 0x00, 0xA0, 0x00, 0x00, 0x20, 0x00};
    const auto body = counting(32, 100);
    image.insert(image.end(), body.begin(), body.end());
    write("IMAGE.DAT", image);

    struct Case {
        int16_t header;
        int32_t offset;
        size_t first; // index into image of the first byte read
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 7}, {0, 10, 10}, {1, 10, 10}, {1, 7, 7}};
    for (const Case& k : cases) {
        std::vector<uint8_t> dest(8, 0);
        int16_t status = -1;
        DISKTOMEM(status, name("IMAGE.DAT"), dest, 8, k.header, k.offset);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(dest, std::vector<uint8_t>(image.begin() + k.first, image.begin() + k.first + 8))
            << "header " << k.header << " offset " << k.offset;
    }
}

TEST_F(SupportFiles, DiskToMemOfAShortFileKeepsTheRestOfTheDestination)
{
    write("SHORT.DAT", counting(5, 1));
    std::vector<uint8_t> dest(10, 0xAA);
    int16_t status = -1;
    DISKTOMEM(status, name("SHORT.DAT"), dest, 10, 0, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dest, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));

    // Reading from beyond the end is no error either, and reads nothing.
    DISKTOMEM(status, name("SHORT.DAT"), dest, 10, 0, 100);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dest[0], 1);
}

TEST_F(SupportFiles, DiskToMemUsesTheLowSixteenBitsOfCountAndStaysInTheDestination)
{
    write("BIG.DAT", counting(200, 0));
    std::vector<uint8_t> buffer(24, 0xCC);
    int16_t status = -1;
    // 65536 + 4: four bytes.
    DISKTOMEM(status, name("BIG.DAT"), std::span(buffer).first(16), 65536 + 4, 0, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(buffer[3], 3);
    EXPECT_EQ(buffer[4], 0xCC);
    // A count beyond the destination fills the destination and no more.
    DISKTOMEM(status, name("BIG.DAT"), std::span(buffer).first(16), 100, 0, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(buffer[15], 15);
    EXPECT_EQ(buffer[16], 0xCC);
}

// ---- Time --------------------------------------------------------------------

TEST(SupportWait, WaitAcrossMidnightEndsAfterTheRequestedTime)
{
    platform::HeadlessHost host(platform::LocalTime{2000, 1, 1, 86399.9});
    platform::set_host(&host);
    platform::keyboard_reset();
    WAITTIME2(500000);
    const double waited = host.elapsed();
    EXPECT_GT(waited, 0.5);
    EXPECT_LT(waited, 0.51);
    EXPECT_LT(basic::timer_precise(), 1.0); // after midnight
    platform::set_host(nullptr);
}

TEST(SupportWait, WaitLengthsOnTheVirtualClock)
{
    for (int32_t us : {0, 1000, 100000, 2500000}) {
        platform::HeadlessHost host;
        platform::set_host(&host);
        platform::keyboard_reset();
        WAITTIME2(us);
        EXPECT_GT(host.elapsed(), us * 1e-6) << us;
        EXPECT_LT(host.elapsed(), us * 1e-6 + 0.01) << us;
        platform::set_host(nullptr);
    }
}

TEST(SupportWait, EventChecksRunWhileWaiting)
{
    platform::HeadlessHost host;
    platform::set_host(&host);
    platform::keyboard_reset();
    platform::InputEvent key;
    key.type = platform::InputEvent::Type::KeyDown;
    key.scancode = platform::key_code("A");
    host.add_event(0.05, key);
    WAITTIME2(100000);
    EXPECT_EQ(platform::INKEY(), "a");
    platform::set_host(nullptr);
}

// ---- Memory copy -----------------------------------------------------------------

TEST(SupportMemcopy, CopiesCountBytesIncludingTheOddLast)
{
    const auto src = counting(9, 1);
    std::vector<uint8_t> dst(10, 0);
    MEMCOPY(src, dst, 7);
    EXPECT_EQ(dst, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}));
}

TEST(SupportMemcopy, OverlappingCopiesGoAscendingTwoBytesAtATime)
{
    // Destination one below the source: a clean move down.
    auto buf = counting(6, 10);
    MEMCOPY(std::span<const uint8_t>(buf).subspan(1), buf, 5);
    EXPECT_EQ(buf, (std::vector<uint8_t>{11, 12, 13, 14, 15, 15}));
    // Destination one above: each word is read whole before it is written,
    // which gives neither a byte-by-byte smear nor a move.
    buf = counting(6, 10);
    MEMCOPY(buf, std::span<uint8_t>(buf).subspan(1), 4);
    EXPECT_EQ(buf, (std::vector<uint8_t>{10, 10, 11, 11, 13, 15}));
}

TEST(SupportMemcopy, CountBeyondEitherBufferIsARuntimeError)
{
    const auto src = counting(4);
    std::vector<uint8_t> dst(8, 0);
    EXPECT_THROW(MEMCOPY(src, dst, 5), program::RuntimeError);
    EXPECT_THROW(MEMCOPY(counting(8), std::span<uint8_t>(dst).first(4), 5), program::RuntimeError);
    EXPECT_EQ(dst, std::vector<uint8_t>(8, 0));
}

// ---- Palette -------------------------------------------------------------------

// A palette as the simulator sets it (red + 256 green + 65536 blue), with
// one component at 63.
std::vector<int32_t> test_palette()
{
    std::vector<int32_t> p;
    for (int k = 0; k < 16; ++k) {
        const int r = (k * 4) % 64, g = (k * 7 + 3) % 64, b = (k == 15) ? 63 : (k * 11) % 50;
        p.push_back(r + 256 * g + 65536 * b);
    }
    return p;
}

std::vector<uint32_t> shown_colours()
{
    std::vector<uint32_t> c;
    for (int k = 0; k < 16; ++k) c.push_back(colour_rgb(k));
    return c;
}

TEST_F(Support, FadeOfAPaletteWithComponent63Takes64Calls)
{
    gfx::palette_using(test_palette());
    READPALETTE();
    int16_t state = 1;
    int calls = 0;
    std::array<uint8_t, 48> previous = SAVED_PALETTE;
    while (state != -1 && calls < 100) {
        if (calls == 63) {
            // Already black after 63 steps; the 64th writes black again.
            EXPECT_EQ(shown_colours(), std::vector<uint32_t>(16, 0));
            vga::bios_set_dac(ATTRIBUTE_MAP[15], 9, 9, 9);
        }
        FADEPALETTE(state);
        ++calls;
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(FADE_PALETTE[i], previous[i] > 0 ? previous[i] - 1 : 0) << "call " << calls;
        previous = FADE_PALETTE;
    }
    EXPECT_EQ(calls, 64);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(shown_colours(), std::vector<uint32_t>(16, 0));
}

TEST_F(Support, FadePaletteAfterTheEndDoesNothing)
{
    gfx::palette_using(test_palette());
    READPALETTE();
    FADE_PALETTE.fill(7);
    const auto before = shown_colours();
    int16_t state = -1;
    FADEPALETTE(state);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(FADE_PALETTE, (std::array<uint8_t, 48>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                     7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                     7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(shown_colours(), before);
}

TEST_F(Support, FadeOutEndsBlackAndResetGivesBackTheShownColours)
{
    gfx::palette_using(test_palette());
    const auto before = shown_colours();
    const double start = host.elapsed();
    FADEOUT();
    EXPECT_EQ(shown_colours(), std::vector<uint32_t>(16, 0));
    // 64 steps of about 15 ms.
    EXPECT_GT(host.elapsed() - start, 0.9);
    EXPECT_LT(host.elapsed() - start, 1.3);
    EXPECT_GT(host.present_count(), 10); // the fade was shown as it went
    RESETPALETTE();
    EXPECT_EQ(shown_colours(), before);
    const auto& c = vga::card();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(c.attr[k], ATTRIBUTE_MAP[k]) << k;
    EXPECT_NE(c.attr_index & 0x20, 0); // video on
}

TEST_F(Support, SetPaletteChangesTheColourOfThatNumber)
{
    for (int16_t k : {4, 6, 9, 15}) {
        SETPALETTE(k, 10, 20, 30);
        EXPECT_EQ(colour_rgb(k), 0x285179u) << k; // 6-bit 10, 20, 30 as 8-bit 40, 81, 121
    }
}

// ---- Text ----------------------------------------------------------------------

void vsgprint(int x, int y, const std::string& text)
{
    static const std::string font = test_font_10();
    VSGPRINT(x, y, font, text, static_cast<int>(text.size()));
}

TEST_F(Support, VsgprintDrawsInColour15Transparently)
{
    fill_bytes(0, 19200, 0);
    for (int x = 0; x < 640; ++x) set_pixel(13, x, 6); // a line through the text
    vsgprint(13, 10, "-");
    // The '-' glyph is row 4 (line 14), columns 0..4 of the cell at x 13.
    for (int x = 13; x < 18; ++x) EXPECT_EQ(pixel(14, x), 15) << x;
    EXPECT_EQ(pixel(14, 18), 0);
    EXPECT_EQ(pixel(14, 12), 0);
    for (int x = 10; x < 24; ++x) EXPECT_EQ(pixel(13, x), 6) << x; // background stays
    const auto& c = vga::card();
    EXPECT_EQ(c.gc[0x00], 0x00);
    EXPECT_EQ(c.gc[0x01], 0x00);
    EXPECT_EQ(c.gc[0x03], 0x00);
    EXPECT_EQ(c.gc[0x05] & 0x03, 0x00);
    EXPECT_EQ(c.gc[0x08], 0xFF);
    EXPECT_EQ(c.seq[0x02], 0x0F);
}

TEST_F(Support, VsgprintColourPrefixIsTheColourAndIsNotDrawn)
{
    fill_bytes(0, 19200, 0);
    vsgprint(0, 0, std::string("\x04") + "--");
    // Drawn from x 0: the prefix takes no place.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(4, x), 4) << x;
    for (int x = 6; x < 11; ++x) EXPECT_EQ(pixel(4, x), 4) << x;

    // Code 0 first: colour 0, over a colour-9 background.
    fill_bytes(0, 19200, 9);
    vsgprint(0, 20, std::string(1, '\0') + "-");
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(24, x), 0) << x;
    EXPECT_EQ(pixel(24, 5), 9);

    // A text of only the colour draws nothing.
    vsgprint(0, 40, "\x02");
    for (int y = 40; y < 50; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(y, x), 9);
}

TEST_F(Support, VsgprintAdvancesSixPixelsAcrossBytes)
{
    fill_bytes(0, 19200, 0);
    vsgprint(3, 0, "\x0E" "111");
    // The '1' glyph's stem is column 2 of its cell: x 5, 11, 17.
    for (int x : {5, 11, 17}) EXPECT_EQ(pixel(5, x), 14) << x;
    for (int x : {4, 6, 10, 12, 16, 18}) EXPECT_EQ(pixel(5, x), 0) << x;
}

TEST_F(Support, VsgprintCharacterWithoutGlyphDrawsNothingAndAdvances)
{
    fill_bytes(0, 19200, 0);
    const std::string font = test_font_10();
    const std::string text = std::string("\x0C") + char(0) + char(200) + "-";
    VSGPRINT(0, 0, font, text, 4);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(pixel(4, x), 0) << x;
    for (int x = 12; x < 17; ++x) EXPECT_EQ(pixel(4, x), 12) << x;
}

// ---- Drag-chute legend ------------------------------------------------------------

TEST_F(Support, FillChuteRecoloursEveryNonZeroRunOfTheItemsRows)
{
    struct Case {
        int16_t item;
        int top; // first row recoloured, -1 for none
    };
    const Case cases[] = {{1, 15}, {2, 24}, {3, 33}, {4, -1}, {0, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        // Lettering in colours 7 and 13 on 0 over rows 10..45, and colour 5 just
        // outside the columns.
        for (int y = 10; y < 46; ++y)
            for (int x = 580; x < 630; ++x) {
                const bool lit = ((x * 3 + y) % 7) < 3;
                set_pixel(y, x, (x < 585 || x > 624) ? 5 : lit ? (x % 2 ? 7 : 13) : 0);
            }
        FILLCHUTEDDD(k.item, 12);
        for (int y = 10; y < 46; ++y)
            for (int x = 580; x < 630; ++x) {
                const bool lit = ((x * 3 + y) % 7) < 3;
                int want = (x < 585 || x > 624) ? 5 : lit ? (x % 2 ? 7 : 13) : 0;
                if (k.top >= 0 && y >= k.top && y < k.top + 7 && want != 0 && want != 5) want = 12;
                ASSERT_EQ(pixel(y, x), want) << x << "," << y;
            }
    }
}

} // namespace
