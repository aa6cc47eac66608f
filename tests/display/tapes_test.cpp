// Tape windows, strip drawing and the pointer scales.
#include "display/tapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "data/panel/strips.h"
#include "display/panel.h"
#include "platform/gfx.h"
#include "platform/vga.h"
#include "tests/display/card_test_helpers.h"
#include "tests/display/panel_fixture.h"

using card_test::pixel;

namespace {

struct WindowCase {
    float value;
    int band, first, last, offset;
};

void expect_window(const TapeWindow& w, const WindowCase& c)
{
    EXPECT_EQ(w.band, c.band) << "value " << c.value;
    EXPECT_EQ(w.first, c.first) << "value " << c.value;
    EXPECT_EQ(w.last, c.last) << "value " << c.value;
    EXPECT_EQ(w.offset, c.offset) << "value " << c.value;
}

// The strip row under the index line, counted from row 0 of record 1.
int index_row(const TapeWindow& w) { return 50 * (w.first - 1) + w.offset + 49; }

} // namespace

TEST(TapeWindows, AirspeedBandsRecordsAndOffsets)
{
    const WindowCase cases[] = {
        {400.0f, 2, 1, 5, 1},      // record 2 begins at 400 kt
        {450.0f, 2, 1, 5, 1},      // above 400 kt shown as 400
        {250.0f, 8, 5, 11, 101},
        {287.25f, 6, 3, 9, 126},   // 2 x 87.75 - 49 = 126.5, to the even 126
        {0.0f, 18, 15, 18, 101},
        {-10.0f, 18, 15, 18, 101}, // below the tape: held at 0 kt
    };
    for (const WindowCase& c : cases) expect_window(airspeed_window(c.value), c);
}

TEST(TapeWindows, AltitudeRateBandsRecordsAndOffsets)
{
    const WindowCase cases[] = {
        {-2600.0f, 5, 2, 8, 101}, // limited to -2500
        {2600.0f, 69, 66, 72, 101},
        {99.0f, 45, 42, 48, 98},   // the 2.5 rows-per-ft/s band, record 45 begins at 100
        {0.0f, 37, 34, 40, 101},   // the index shows the start of record 37
        {-20.0f, 33, 30, 36, 101},
        {150.0f, 46, 43, 49, 76},  // 46 - 44 = 2: base 200, (150 - 200) x 0.5 + 150 - 49
    };
    for (const WindowCase& c : cases) expect_window(rate_window(c.value), c);
}

TEST(TapeWindows, AValueThatIsNotANumberIsHeldAtTheLowEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [w, low] : {std::pair{airspeed_window(nan), airspeed_window(0.0f)},
                                 std::pair{rate_window(nan), rate_window(-2500.0f)},
                                 std::pair{rate_window(-nan), rate_window(-2500.0f)}}) {
        EXPECT_EQ(w.band, low.band);
        EXPECT_EQ(w.first, low.first);
        EXPECT_EQ(w.last, low.last);
        EXPECT_EQ(w.offset, low.offset);
        EXPECT_LE(w.first, w.last);
    }
    for (const TapeWindow& w : {acceleration_window(nan), mach_window(nan)}) {
        EXPECT_LE(w.first, w.last);
        EXPECT_GE(w.offset, 0);
        EXPECT_LE(w.offset, 50 * (w.last - w.first + 1) - 98);
    }
}

TEST(TapeWindows, AccelerationAndMachOffsetsAreHeldInsideTheirStrips)
{
    EXPECT_EQ(acceleration_window(0.0f).offset, 351);
    EXPECT_EQ(acceleration_window(-50.0f).offset, 151);
    EXPECT_EQ(acceleration_window(85.0f).offset, 691);
    EXPECT_EQ(acceleration_window(120.0f).offset, 702); // 800 rows: the top of the strip
    EXPECT_EQ(acceleration_window(-120.0f).offset, 0);
    EXPECT_EQ(mach_window(0.0f).offset, 350); // Mach 0 at index row 399
    EXPECT_EQ(mach_window(1.75f).offset, 0);
    EXPECT_EQ(mach_window(2.5f).offset, 0);
    EXPECT_EQ(mach_window(-0.5f).offset, 352); // 450 rows loaded
    EXPECT_EQ(mach_window(0.6f).first, 2);
    EXPECT_EQ(mach_window(0.6f).last, 10);
}

// For every value the panel can be given, the index line lies on the strip
// row at which the installed strip drew that value.
TEST(TapeWindows, TheIndexShowsTheStripRowOfTheValue)
{
    for (int i = 0; i <= 800; ++i) {
        const float e = 0.5f * i;
        EXPECT_EQ(index_row(airspeed_window(e)), 850 - 2 * e) << e << " kt";
    }
    for (int a = -87; a <= 87; ++a) EXPECT_EQ(index_row(acceleration_window(float(a))), 400 + 4 * a) << a;
    for (int m = 0; m <= 175; ++m) {
        const TapeWindow w = mach_window(m / 100.0f);
        EXPECT_EQ(50 * (w.first - 1) + w.offset + 49, 449 - 2 * m) << m / 100.0 << " Mach";
    }
    for (int h = -2500; h <= 2500; ++h)
        EXPECT_NEAR(index_row(rate_window(float(h))), panel_art::rate_row(h), 0.5) << h << " ft/s";
}

namespace {

AltitudeBands bands_of(const std::vector<panel_art::AltitudeBandEntry>& e)
{
    AltitudeBands b{};
    for (size_t i = 0; i < 12; ++i) b[i] = AltitudeBand{e[i].top, e[i].feet_per_row, e[i].first, e[i].last, e[i].base};
    return b;
}

} // namespace

TEST(TapeWindows, AltitudeFollowsTheInstalledBandsFromTheGroundToTheTop)
{
    const AltitudeBands bands = bands_of(panel_art::altitude_bands());
    for (int z = 0; z <= 150000; z += 7) {
        const TapeWindow w = altitude_window(float(z), bands, 0);
        const int rows = 50 * (w.last - w.first + 1);
        ASSERT_GE(w.offset, 0) << z;
        ASSERT_LT(w.offset + 97, rows) << z;
        EXPECT_NEAR(50 * (w.first - 1) + w.offset + 49, panel_art::altitude_row(z), 1.0) << z << " ft";
    }
}

TEST(TapeWindows, AltitudeBandCases)
{
    AltitudeBands b{};
    // Tops 10000, 5000, 2000, 1000, 900 ... 200; band 2 has no feet per row.
    b[0] = {10000, 10, 2, 12, 600};
    b[1] = {5000, 0, 13, 20, 0};
    b[2] = {2000, 5, 21, 30, 300};
    for (size_t i = 3; i < 12; ++i) b[i] = {int32_t(1000 - 100 * int(i - 3)), 1, 31, 40, 0};

    // In band 1 (10000 down to 5000): records 1 to 13, offset counts down from the base.
    TapeWindow w = altitude_window(7000.0f, b, 0);
    EXPECT_EQ(w.band, 1);
    EXPECT_EQ(w.first, 1);
    EXPECT_EQ(w.last, 13);
    EXPECT_EQ(w.offset, 600 - 200);
    // Above the first band's top: band 1 with the second band's top, held at the top.
    EXPECT_EQ(altitude_window(12000.0f, b, 0).offset, altitude_window(10000.0f, b, 0).offset);
    EXPECT_EQ(altitude_window(12000.0f, b, 0).band, 1);
    // A band without feet per row keeps the window where it was.
    w = altitude_window(3000.0f, b, 77);
    EXPECT_EQ(w.band, 2);
    EXPECT_EQ(w.first, 12);
    EXPECT_EQ(w.last, 21);
    EXPECT_EQ(w.offset, 77);
    // Band 3, truncated toward zero: (1000 - 1003) / 5 is 0, (1000 - 1006) / 5 is -1.
    EXPECT_EQ(altitude_window(1003.0f, b, 0).offset, 300);
    EXPECT_EQ(altitude_window(1006.0f, b, 0).offset, 299);
    EXPECT_EQ(altitude_window(1006.0f, b, 0).first, 20);
}

namespace {

class TapeDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::screen_mode(12);
        reset_tapes();
    }
    void TearDown() override { reset_tapes(); }

    // Row r of the strip holds r in its first two bytes and A5h after.
    static TapeStrip numbered(int bytes_per_row, int rows)
    {
        TapeStrip s;
        s.bytes_per_row = bytes_per_row;
        s.first = 1;
        s.last = rows / 50;
        for (int r = 0; r < rows; ++r) {
            s.rows.push_back(uint8_t(r & 0xFF));
            s.rows.push_back(uint8_t(r >> 8));
            for (int b = 2; b < bytes_per_row; ++b) s.rows.push_back(0xA5);
        }
        return s;
    }
    static int plane_byte(int p, int line, int byte) { return vga::card().plane[size_t(p)][size_t(80 * line + byte)]; }
};

} // namespace

TEST_F(TapeDrawing, WindowRowsGoBottomUpWithTheIndexLineInColour12)
{
    const TapeStrip s = numbered(3, 400);
    TAPEDR(s, 0, s, 120, s, 0, s, 0, 1);
    // Airspeed window: byte column 30, bottom line 116.
    for (int k = 0; k < 98; ++k) {
        const int line = 116 - k;
        if (k == 49) {
            for (int x = 240; x < 264; ++x) EXPECT_EQ(pixel(line, x), 12) << x;
            continue;
        }
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(plane_byte(p, line, 30), (120 + k) & 0xFF) << "line " << line;
            EXPECT_EQ(plane_byte(p, line, 31), (120 + k) >> 8);
            EXPECT_EQ(plane_byte(p, line, 32), 0xA5);
        }
    }
    EXPECT_TRUE(card_test::bytes_clear(80 * 117 + 30, 80 * 117 + 33)); // nothing below the window
}

TEST_F(TapeDrawing, ATapeIsRedrawnOnlyWhenItsOffsetMoves)
{
    const TapeStrip s3 = numbered(3, 400), s4 = numbered(4, 450);
    TAPEDR(s4, 10, s3, 20, s3, 30, s3, 40, 1);
    MACHTAPE(s4, 50);
    card_test::fill_bytes(0, 19200, 5);
    TAPEDR(s4, 10, s3, 20, s3, 30, s3, 40, 0);
    MACHTAPE(s4, 50);
    for (int y = 0; y < 240; y += 3)
        for (int x = 200; x < 300; ++x) ASSERT_EQ(pixel(y, x), 5) << x << "," << y;
    TAPEDR(s4, 10, s3, 21, s3, 30, s3, 40, 0); // only the airspeed moved
    EXPECT_EQ(plane_byte(0, 116, 30), 21);
    EXPECT_EQ(pixel(116, 272), 5); // acceleration untouched
    EXPECT_EQ(pixel(234, 200), 5); // altitude untouched
}

TEST_F(TapeDrawing, RowsOutsideTheLoadedStripAreBlank)
{
    const TapeStrip s = numbered(4, 100);
    MACHTAPE(s, 60); // rows 60 to 157 of 100
    EXPECT_EQ(plane_byte(0, 117, 25), 60);
    EXPECT_TRUE(card_test::bytes_clear(80 * (117 - 50) + 25, 80 * (117 - 50) + 29));
}

namespace {

// Colours of pattern columns 0 to 15 on the 8 lines of a band, for a
// pointer whose tip column 8 is at screen x.
std::vector<std::string> pointer_rows(int line, int x)
{
    std::vector<std::string> rows;
    for (int l = 0; l < 8; ++l) {
        std::string r;
        for (int c = 0; c < 16; ++c) {
            const int k = pixel(line + l, x + c - 8);
            r += k == 15 ? '#' : k == 8 ? '1' : k == 7 ? '2' : '.';
        }
        rows.push_back(r);
    }
    return rows;
}

const std::vector<std::string> TIP_DOWN = {
    ".....#######....", ".....2#####2....", ".....2#####2....", "......#####.....",
    "......2###2.....", ".......###......", ".......2#2......", "........#.......",
};

} // namespace

TEST_F(TapeDrawing, SpeedbrakePointerPatternLandsOnItsTipWhateverTheBit)
{
    for (int x : {0, 4, 5, 40, 45, 80}) {
        card_test::fill_bytes(0, 19200, 0);
        SPEEDB(int16_t(x), 0);
        EXPECT_EQ(pointer_rows(37, 344 + x), TIP_DOWN) << "x = " << x;
    }
    card_test::fill_bytes(0, 19200, 0);
    SPEEDB(40, 1);
    std::vector<std::string> up(TIP_DOWN.rbegin(), TIP_DOWN.rend());
    EXPECT_EQ(pointer_rows(59, 384), up);
}

TEST_F(TapeDrawing, SpeedbrakePointerLeavesNothingBehindAtTheBandsEnds)
{
    SPEEDB(0, 0); // reaches x 341-343, left of the band
    EXPECT_EQ(pixel(37, 341), 15);
    SPEEDB(40, 0);
    for (int y = 37; y < 45; ++y)
        for (int x = 336; x < 344; ++x) EXPECT_EQ(pixel(y, x), 0) << x << "," << y;
    // The bands' bytes and the byte either side: nothing else on those lines.
    card_test::fill_bytes(0, 19200, 5);
    SPEEDB(87, 1);
    for (int x = 320; x < 336; ++x) EXPECT_EQ(pixel(59, x), 5);
    for (int x = 440; x < 460; ++x) EXPECT_EQ(pixel(59, x), 5);
    EXPECT_EQ(pixel(58, 380), 5);
    EXPECT_EQ(pixel(67, 380), 5);
}

TEST_F(TapeDrawing, AlphaPointerTipFollowsTheAngleAndErasesTheOldOne)
{
    ALPHA(10); // tip at line 196
    EXPECT_EQ(pixel(196, 288), 15);
    EXPECT_EQ(pixel(195, 288), 0);
    EXPECT_EQ(pixel(195, 295), 15);
    card_test::fill_bytes(80 * 190 + 36, 80 * 190 + 37, 5);
    ALPHA(10); // the same value: nothing drawn
    EXPECT_EQ(pixel(190, 290), 5);
    ALPHA(-20);
    EXPECT_EQ(pixel(226, 288), 15);
    for (int y = 192; y < 200; ++y)
        for (int x = 288; x < 296; ++x) EXPECT_EQ(pixel(y, x), 0) << y;
    ALPHA(60);
    EXPECT_EQ(pixel(146, 288), 15);
    for (int y = 222; y < 230; ++y) EXPECT_EQ(pixel(y, 295), 0);
}

TEST_F(TapeDrawing, VerticalPointerLayersGiveItsFourColours)
{
    draw_column_pointer(36, 100, 100);
    // Layer 1 00 03 0F 3F FF 3F 0F 03 over layer 2 00 07 1F 7F FF 7F 1F 07.
    const char* rows[8] = {"........", ".....2##", "...2####", ".2######", "########",
                           ".2######", "...2####", ".....2##"};
    for (int l = 0; l < 8; ++l) {
        std::string r;
        for (int x = 288; x < 296; ++x) {
            const int k = pixel(100 + l, x);
            r += k == 15 ? '#' : k == 8 ? '1' : k == 7 ? '2' : '.';
        }
        EXPECT_EQ(r, rows[l]) << "row " << l;
    }
}
