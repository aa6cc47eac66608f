// PSET, PRESET, POINT and LINE: pixels, boxes, styles, STEP and clipping.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <functional>

#include "tests/platform/gfx_fixture.h"

namespace {

using namespace gfx_test;
using gfx::at;
using gfx::LineKind;
using gfx::step;

class GfxLine : public GfxTest {};

TEST_F(GfxLine, PsetLandsAtMemoryLineBitAndPointReadsItBack)
{
    struct Case { int x, y, colour; };
    const Case cases[] = {{0, 0, 1}, {639, 0, 2}, {0, 479, 4}, {639, 479, 8}, {13, 100, 5}, {322, 241, 15}};
    for (const Case& c : cases) {
        gfx::pset(at(c.x, c.y), c.colour);
        const int off = c.y * 80 + c.x / 8;
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ((vga::card().plane[p][off] >> (7 - c.x % 8)) & 1, (c.colour >> p) & 1) << c.x << "," << c.y;
        EXPECT_EQ(gfx::point(c.x, c.y), c.colour);
    }
    EXPECT_EQ(static_cast<int>(lit().size()), 6);
}

TEST_F(GfxLine, PixelAddressIgnoresTheDisplayStart)
{
    // Show the second half of memory; statements still address lines from 0.
    vga::outp(vga::PORT_CRTC_INDEX, 0x0C);
    vga::outp(vga::PORT_CRTC_DATA, 0x4B);
    vga::outp(vga::PORT_CRTC_INDEX, 0x0D);
    vga::outp(vga::PORT_CRTC_DATA, 0x00);
    gfx::pset(at(9, 3), 15);
    EXPECT_EQ(vga::card().plane[0][3 * 80 + 1], 0x40);
}

TEST_F(GfxLine, PointOutsideTheScreenIsMinusOne)
{
    for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {100000, 5}, {5, -100000}})
        EXPECT_EQ(gfx::point(x, y), -1) << x << "," << y;
}

TEST_F(GfxLine, PresetDrawsTheBackgroundUnlessGivenAColour)
{
    gfx::line(at(0, 0), at(9, 0), 12);
    gfx::preset(at(3, 0));
    gfx::preset(at(4, 0), 6);
    EXPECT_EQ(gfx::point(2, 0), 12);
    EXPECT_EQ(gfx::point(3, 0), 0);
    EXPECT_EQ(gfx::point(4, 0), 6);
}

TEST_F(GfxLine, LineHasOnePixelPerMajorStepAndBothEnds)
{
    struct Case { int x1, y1, x2, y2; };
    const Case cases[] = {
        {10, 10, 50, 10}, {10, 50, 10, 10}, {0, 0, 30, 30}, {100, 100, 60, 120}, {200, 10, 207, 90}, {5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::line(at(c.x1, c.y1), at(c.x2, c.y2), 9);
        const Pixels p = lit();
        const int adx = std::abs(c.x2 - c.x1), ady = std::abs(c.y2 - c.y1);
        EXPECT_EQ(static_cast<int>(p.size()), std::max(adx, ady) + 1) << c.x1 << "," << c.y1;
        EXPECT_TRUE(p.count({c.x1, c.y1}));
        EXPECT_TRUE(p.count({c.x2, c.y2}));
        // Connected: every pixel but the ends has a neighbour on both sides.
        for (const auto& [x, y] : p) {
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && p.count({x + dx, y + dy});
            const bool end = (x == c.x1 && y == c.y1) || (x == c.x2 && y == c.y2);
            EXPECT_GE(neighbours, end ? (p.size() > 1 ? 1 : 0) : 2) << x << "," << y;
        }
    }
}

TEST_F(GfxLine, LinesClipAtEveryEdgeWithoutWrapping)
{
    struct Case {
        int x1, y1, x2, y2;
        int visible; // pixels expected on the screen
    };
    const Case cases[] = {
        {-20, 100, 19, 100, 20},      // through the left edge
        {620, 100, 700, 100, 20},     // through the right edge: nothing wraps onto line 101
        {300, -50, 300, 9, 10},       // through the top
        {300, 470, 300, 600, 10},     // through the bottom: nothing lands in memory past line 479
        {-5000, -5000, 5000, 5000, 480},
        {-30000, 240, 30000, 240, 640},
        {700, 0, 900, 479, 0},        // wholly right of the screen
        {-40000, -40000, -1, -1, 0},  // wholly above and left
    };
    for (const Case& c : cases) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::line(at(c.x1, c.y1), at(c.x2, c.y2), 15);
        EXPECT_EQ(count_colour(15), c.visible) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_TRUE(beyond_screen_untouched());
    }
    gfx::cls(gfx::ClsArea::Screen);
    gfx::line(at(620, 100), at(700, 100), 15);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(gfx::point(x, 101), 0) << x;
}

TEST_F(GfxLine, BoxOutlineHasItsCornersAndAnEmptyInside)
{
    for (auto [a, b] : {std::pair{at(10, 20), at(30, 25)}, {at(30, 25), at(10, 20)}}) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::line(a, b, 7, LineKind::Box);
        for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {10, 25}, {30, 25}, {20, 20}, {10, 22}, {30, 23}, {17, 25}})
            EXPECT_EQ(gfx::point(x, y), 7) << x << "," << y;
        for (auto [x, y] : {std::pair{11, 21}, {29, 24}, {20, 22}, {9, 20}, {31, 25}, {10, 19}, {10, 26}})
            EXPECT_EQ(gfx::point(x, y), 0) << x << "," << y;
        EXPECT_EQ(count_colour(7), 2 * 21 + 2 * 4);
    }
}

TEST_F(GfxLine, FilledBoxCoversExactlyItsRectangleAcrossByteEdges)
{
    struct Case {
        int x1, y1, x2, y2;
        int area;
    };
    const Case cases[] = {
        {5, 10, 17, 12, 13 * 3}, // partial bytes at both ends
        {8, 0, 15, 0, 8},        // exactly one byte
        {3, 3, 4, 3, 2},         // inside one byte
        {-5, -5, 3, 3, 16},      // clipped at the top-left corner
        {630, 470, 700, 900, 10 * 10},
        {-100, -100, 1000, 1000, 640 * 480},
        {700, 10, 800, 20, 0},
    };
    for (const Case& c : cases) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::line(at(c.x1, c.y1), at(c.x2, c.y2), 3, LineKind::FilledBox);
        EXPECT_EQ(count_colour(3), c.area) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_TRUE(beyond_screen_untouched());
    }
    gfx::cls(gfx::ClsArea::Screen);
    gfx::line(at(5, 10), at(17, 12), 3, LineKind::FilledBox);
    for (int x = 0; x < 24; ++x) EXPECT_EQ(gfx::point(x, 11), (x >= 5 && x <= 17) ? 3 : 0) << x;
}

TEST_F(GfxLine, FilledBoxReplacesWhatWasThere)
{
    gfx::line(at(0, 0), at(20, 5), 15, LineKind::FilledBox);
    gfx::line(at(4, 1), at(10, 3), 8, LineKind::FilledBox);
    EXPECT_EQ(gfx::point(5, 2), 8);
    EXPECT_EQ(gfx::point(11, 2), 15);
}

TEST_F(GfxLine, StyleDrawsOnlyItsOneBitsFromTheFirstPixel)
{
    gfx::line(at(0, 50), at(40, 50), 2, LineKind::FilledBox); // existing colour under the gaps
    gfx::line(at(0, 50), at(31, 50), 14, LineKind::Line, 0xF0F0);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(gfx::point(x, 50), (x % 8) < 4 ? 14 : 2) << x;

    // Bit 15 is the first pixel, whichever way the line runs.
    gfx::line(at(100, 60), at(84, 60), 14, LineKind::Line, 0x8000);
    EXPECT_EQ(gfx::point(100, 60), 14);
    EXPECT_EQ(gfx::point(99, 60), 0);
    EXPECT_EQ(gfx::point(84, 60), 14); // pixel 16 starts the pattern again
    EXPECT_EQ(count_colour(14), 16 + 2);
}

TEST_F(GfxLine, StepIsTakenFromTheFirstPointOrTheLastPoint)
{
    gfx::line(at(100, 100), step(3, 3), 10);
    EXPECT_EQ(gfx::point(103, 103), 10);
    gfx::line_to(step(0, 6), 10); // from the end of the last line
    EXPECT_EQ(gfx::point(103, 109), 10);
    EXPECT_EQ(gfx::last_point().x, 103);
    EXPECT_EQ(gfx::last_point().y, 109);
    gfx::line(step(10, 0), step(5, 0), 11); // first point from the last point
    EXPECT_EQ(gfx::point(113, 109), 11);
    EXPECT_EQ(gfx::point(118, 109), 11);
    EXPECT_EQ(gfx::point(112, 109), 0);
    gfx::pset(step(1, 1), 12);
    EXPECT_EQ(gfx::point(119, 110), 12);
}

TEST_F(GfxLine, OmittedColourIsTheForeground)
{
    gfx::color(6);
    gfx::line(at(0, 0), at(5, 0));
    gfx::pset(at(7, 0));
    EXPECT_EQ(gfx::point(3, 0), 6);
    EXPECT_EQ(gfx::point(7, 0), 6);
}

TEST_F(GfxLine, BadColoursAndTextModeAreRefused)
{
    const std::function<void()> bad[] = {
        [] { gfx::pset(at(1, 1), 16); },
        [] { gfx::line(at(1, 1), at(2, 2), -2); },
        [] { gfx::color(16); },
    };
    for (const auto& f : bad) EXPECT_THROW(f(), program::RuntimeError);
    EXPECT_EQ(count_colour(0), 640 * 480);

    gfx::screen_mode(0);
    EXPECT_THROW(gfx::line(at(0, 0), at(5, 5), 1), program::RuntimeError);
    EXPECT_THROW(gfx::point(0, 0), program::RuntimeError);
}

} // namespace

namespace {

// The pixels of a line as the formula gives them pixel by pixel: pixel i of
// the n + 1 along the major axis at minor offset (2 i minor + n) / (2 n).
Pixels line_by_formula(long long x1, long long y1, long long x2, long long y2, uint16_t style)
{
    const long long dx = x2 - x1, dy = y2 - y1, adx = std::llabs(dx), ady = std::llabs(dy);
    const long long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool x_major = adx >= ady;
    const long long n = x_major ? adx : ady, minor_len = x_major ? ady : adx;
    Pixels out;
    for (long long i = 0; i <= n; ++i) {
        if (style != 0xFFFF && !((style >> (15 - (i & 15))) & 1)) continue;
        const long long minor = n == 0 ? 0 : (2 * i * minor_len + n) / (2 * n);
        const long long x = x_major ? x1 + sx * i : x1 + sx * minor, y = x_major ? y1 + sy * minor : y1 + sy * i;
        if (x >= 0 && x < gfx::WIDTH && y >= 0 && y < gfx::HEIGHT) out.emplace(int(x), int(y));
    }
    return out;
}

} // namespace

TEST_F(GfxLine, SteppedMinorOffsetsAreTheFormulasOffsets)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 120; ++trial) {
        // Mostly on the screen, some reaching far outside it.
        const int span = trial % 5 == 0 ? 6000 : 800;
        auto coord = [&](int size) { return static_cast<int>(rng() % span) - (span - size) / 2; };
        const int x1 = coord(640), y1 = coord(480), x2 = trial % 7 == 0 ? x1 : coord(640), y2 = coord(480);
        const uint16_t style = trial % 3 == 0 ? static_cast<uint16_t>(rng()) : 0xFFFF;
        gfx::cls(gfx::ClsArea::Screen);
        gfx::line(gfx::at(x1, y1), gfx::at(x2, y2), 15, gfx::LineKind::Line, style);
        EXPECT_EQ(lit(), line_by_formula(x1, y1, x2, y2, style))
            << x1 << "," << y1 << " to " << x2 << "," << y2 << " style " << style;
    }
}
