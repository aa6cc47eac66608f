// CIRCLE: outline, symmetry, arcs, radius lines, aspect and clipping.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/platform/gfx_fixture.h"

namespace {

using namespace gfx_test;
using gfx::at;

constexpr double PI = 3.14159265358979;
constexpr int CX = 320, CY = 240;

class GfxCircle : public GfxTest {};

// Offsets from the centre of every lit pixel.
Pixels offsets()
{
    Pixels out;
    // y grows downward, so a pixel above the centre has a negative second offset.
    for (const auto& [x, y] : lit()) out.emplace(x - CX, y - CY);
    return out;
}

TEST_F(GfxCircle, FullCircleIsSymmetricClosedAndOnItsRadius)
{
    for (int r : {1, 2, 5, 36, 100, 200}) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::circle(at(CX, CY), r, 15);
        const Pixels p = offsets();
        for (const auto& [dx, dy] : p) {
            // Besides both mirror images, the swapped pair has to be lit, which holds because the
            // default aspect gives equal radii.
            EXPECT_TRUE(p.count({-dx, dy}) && p.count({dx, -dy}) && p.count({dy, dx})) << r << ": " << dx << "," << dy;
            EXPECT_LT(std::fabs(std::hypot(dx, dy) - r), 0.75) << r << ": " << dx << "," << dy;
            // Counts lit pixels among the eight around this one; the (i || j) factor leaves out
            // the pixel itself. In a closed outline each pixel has one on either side, so a count
            // below 2 means a gap or a stray pixel.
            int neighbours = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) neighbours += (i || j) && p.count({dx + i, dy + j});
            EXPECT_GE(neighbours, 2) << r << ": " << dx << "," << dy;
        }
        for (auto [dx, dy] : {std::pair{r, 0}, {-r, 0}, {0, r}, {0, -r}}) EXPECT_TRUE(p.count({dx, dy})) << r;
    }
}

TEST_F(GfxCircle, RadiusZeroIsTheCentrePixelAndTheCentreBecomesTheLastPoint)
{
    gfx::circle(at(10, 20), 0, 4);
    EXPECT_EQ(lit(), (Pixels{{10, 20}}));
    EXPECT_EQ(gfx::last_point().x, 10);
    EXPECT_EQ(gfx::last_point().y, 20);
}

TEST_F(GfxCircle, QuarterArcsStayInTheirQuadrantAndReachBothEnds)
{
    // The quarter arcs of a rounded box; y grows downward on the screen.
    struct Case {
        double start, end;
        int sx, sy;                    // signs of the quadrant's offsets
        std::pair<int, int> end_a, end_b;
    };
    const int r = 24;
    // The angles are rounded, and 4.7120 stops a little short of three quarter turns (4.71239). At
    // radius 24 that is about a hundredth of a pixel, so the pixel on the axis must be drawn all
    // the same.
    const Case cases[] = {
        {0.0, 1.5708, 1, -1, {r, 0}, {0, -r}},
        {1.5708, 3.1416, -1, -1, {0, -r}, {-r, 0}},
        {3.1416, 4.7120, -1, 1, {-r, 0}, {0, r}},
        {4.7120, 6.2831, 1, 1, {0, r}, {r, 0}},
    };
    for (const Case& c : cases) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::circle(at(CX, CY), r, 13, c.start, c.end);
        const Pixels p = offsets();
        EXPECT_TRUE(p.count(c.end_a) && p.count(c.end_b)) << c.start;
        for (const auto& [dx, dy] : p) {
            // The product is negative only on the wrong side of the axis. Zero passes, because the
            // end pixels lie on the axes themselves.
            EXPECT_GE(dx * c.sx, 0) << c.start << ": " << dx << "," << dy;
            EXPECT_GE(dy * c.sy, 0) << c.start << ": " << dx << "," << dy;
        }
        // A quarter of the full outline, give or take the shared end pixels.
        gfx::cls(gfx::ClsArea::Screen);
        gfx::circle(at(CX, CY), r, 13);
        const int full = static_cast<int>(lit().size());
        // The four axis pixels are each shared by two quarters. One quarter therefore has (full -
        // 4) / 4 pixels of its own plus 2 ends, which is full / 4 + 1.
        EXPECT_NEAR(static_cast<double>(p.size()), full / 4.0 + 1, 2.0) << c.start;
    }
}

TEST_F(GfxCircle, ArcWithStartAboveEndRunsThroughZero)
{
    // Angles run counterclockwise from the right, so this arc starts at the bottom, passes angle 0
    // and ends at the top.
    gfx::circle(at(CX, CY), 30, 9, 3 * PI / 2, PI / 2); // the right half
    const Pixels p = offsets();
    for (const auto& [dx, dy] : p) EXPECT_GE(dx, 0) << dx << "," << dy;
    EXPECT_TRUE(p.count({30, 0}) && p.count({0, -30}) && p.count({0, 30}));
}

TEST_F(GfxCircle, NegativeAnglesAlsoDrawTheRadiusToThatEnd)
{
    // The minus sign is a request for a radius line, not a direction: the arc runs from PI/2 to
    // PI, as it would with positive angles.
    gfx::circle(at(CX, CY), 20, 11, -PI / 2, -PI); // upper-left quarter, both radii
    const Pixels p = offsets();
    for (int k = 0; k <= 20; ++k) {
        EXPECT_TRUE(p.count({0, -k})) << k;
        EXPECT_TRUE(p.count({-k, 0})) << k;
    }
    EXPECT_FALSE(p.count({20, 0}));
    EXPECT_FALSE(p.count({0, 20}));

    gfx::cls(gfx::ClsArea::Screen);
    // A start of 0.0 carries no sign and so can't ask for a radius. The probes at half the radius,
    // 10 of 20, would hit a radius line but not the arc.
    gfx::circle(at(CX, CY), 20, 11, 0.0, -PI / 2); // only the end gets a radius
    const Pixels q = offsets();
    EXPECT_TRUE(q.count({0, -10}));
    EXPECT_FALSE(q.count({10, 0}));
}

TEST_F(GfxCircle, AspectSquashesOrStretchesTheOtherRadius)
{
    struct Case {
        double aspect;
        int rx, ry;
    };
    // The longer axis keeps the given radius. An aspect of 0.5 makes the vertical one 40 * 0.5 =
    // 20, and 2.0 makes the horizontal one 40 / 2 = 20.
    for (const Case& c : {Case{0.5, 40, 20}, Case{2.0, 20, 40}, Case{1.0, 40, 40}}) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::circle(at(CX, CY), 40, 15, 0.0, gfx::FULL_TURN, c.aspect);
        int max_x = 0, max_y = 0;
        for (const auto& [dx, dy] : offsets()) {
            max_x = std::max(max_x, std::abs(dx));
            max_y = std::max(max_y, std::abs(dy));
        }
        EXPECT_EQ(max_x, c.rx) << c.aspect;
        EXPECT_EQ(max_y, c.ry) << c.aspect;
    }
}

TEST_F(GfxCircle, ClipsToTheScreenWithoutWrapping)
{
    gfx::circle(at(-1000, 240), 1010, 15); // only its rightmost 11 columns show
    // The right edge lies at -1000 + 1010 = 10, so a lit pixel further right would have wrapped in
    // from the left.
    for (const auto& [x, y] : lit()) EXPECT_LE(x, 10) << x << "," << y;
    EXPECT_GT(count_colour(15), 0);
    EXPECT_TRUE(beyond_screen_untouched());

    gfx::cls(gfx::ClsArea::Screen);
    gfx::circle(at(320, 470), 30, 15);
    for (const auto& [x, y] : lit()) EXPECT_GE(y, 440) << x << "," << y; // nothing wrapped to the top
    EXPECT_TRUE(beyond_screen_untouched());

    gfx::cls(gfx::ClsArea::Screen);
    gfx::circle(at(5000, 5000), 100, 15);
    EXPECT_EQ(count_colour(15), 0);
}

TEST_F(GfxCircle, AHugeCircleDrawsJustItsVisibleArc)
{
    // The top of the circle touches row 240. At the screen's edge, 320 columns away, the curve has
    // dropped by just 320 * 320 / 2000000, about 0.05 pixels, so each column must have one pixel
    // in that same row.
    gfx::circle(at(320, 240 + 1000000), 1000000, 15);
    int per_column[640] = {};
    for (const auto& [x, y] : lit()) {
        EXPECT_EQ(y, 240) << x;
        ++per_column[x];
    }
    for (int x = 0; x < 640; ++x) EXPECT_EQ(per_column[x], 1) << x;
}

TEST_F(GfxCircle, AnglesBeyondAFullTurnAndNegativeRadiiAreRefused)
{
    // A full turn is about 6.283, so 7.0 is too large, and -6.5 is too large by its magnitude. An
    // aspect of zero is refused as well.
    EXPECT_THROW(gfx::circle(at(CX, CY), 10, 1, 7.0, 1.0), program::RuntimeError);
    EXPECT_THROW(gfx::circle(at(CX, CY), 10, 1, 0.0, -6.5), program::RuntimeError);
    EXPECT_THROW(gfx::circle(at(CX, CY), -3, 1), program::RuntimeError);
    EXPECT_THROW(gfx::circle(at(CX, CY), 10, 1, 0.0, 1.0, 0.0), program::RuntimeError);
    // Still a blank screen: the arguments have to be checked before the first pixel is drawn.
    EXPECT_EQ(count_colour(0), 640 * 480);
}

} // namespace

namespace {

// The outline as every offset of both sides visits it, the mirrored points
// clipped to the screen.
Pixels outline_visiting_both_sides(int cx, int cy, double radius, double a0, double a1, double aspect)
{
    // The aspect shortens one radius and leaves the other alone, and both are rounded before any
    // point is computed. Radius 5000 with aspect 0.3 gives 5000 and 1500.
    const double rx_real = aspect <= 1.0 ? radius : radius / aspect;
    const double ry_real = aspect <= 1.0 ? radius * aspect : radius;
    const long long rx = std::llround(rx_real), ry = std::llround(ry_real);
    const bool full = a0 == 0.0 && a1 >= gfx::FULL_TURN;
    // Half a pixel, expressed as an angle at the larger radius: about 0.014 for radius 36. The
    // lower bound of 1 avoids a division by zero for radius 0.
    const double tol = 0.5 / static_cast<double>(std::max({rx, ry, 1LL}));
    auto on_arc = [&](double t) {
        auto within = [&](double v) { return v >= a0 - tol && v <= a1 + tol; };
        // Also tries the angle a full turn up and down, so the tolerance reaches across zero: an
        // arc that starts at 0 accepts a pixel at 6.28.
        if (a0 <= a1) return within(t) || within(t + gfx::FULL_TURN) || within(t - gfx::FULL_TURN);
        // A start above the end means the arc passes through zero. From 5.0 to 1.0, the angles 5.5
        // and 0.5 are on it and 3.0 is not.
        return t >= a0 - tol || t <= a1 + tol;
    };
    Pixels out;
    // Mirrors one offset into four quadrants, with bit 0 of m flipping x and bit 1 flipping y. An
    // offset of zero is its own mirror image and is skipped.
    auto emit = [&](long long qx, long long qy) {
        for (int m = 0; m < 4; ++m) {
            if ((m & 1) && qx == 0) continue;
            if ((m & 2) && qy == 0) continue;
            const long long dx = (m & 1) ? -qx : qx, dy = (m & 2) ? -qy : qy;
            if (!full) {
                // Scaling each offset by the other radius gives the ellipse's own angle rather
                // than the one seen on the screen. With radii 40 and 20, the offset 28 right and
                // 14 up gives atan2(560, 560), an eighth of a turn. dy is negated because y grows
                // downward.
                double t = std::atan2(static_cast<double>(-dy) * static_cast<double>(std::max(rx, 1LL)),
                                      static_cast<double>(dx) * static_cast<double>(std::max(ry, 1LL)));
                if (t < 0) t += gfx::FULL_TURN;
                if (!on_arc(t)) continue;
            }
            const long long x = cx + dx, y = cy + dy;
            if (x >= 0 && x < gfx::WIDTH && y >= 0 && y < gfx::HEIGHT) out.emplace(int(x), int(y));
        }
    };
    // Walks the offsets whose pixel is on the screen to one side of the centre, then those on the
    // other, so the work is bounded by the screen and not by the radius. For centre 320, radius
    // 5000 and width 640 the ranges are 0 to 319 and 0 to 320. Offsets in both are emitted twice,
    // which the set absorbs.
    auto both_sides = [](long long mid, long long r, long long size, auto&& each) {
        const long long ranges[2][2] = {{std::max(0LL, -mid), std::min(r, size - 1 - mid)},
                                        {std::max(0LL, mid - (size - 1)), std::min(r, mid)}};
        for (const auto& range : ranges)
            for (long long k = range[0]; k <= range[1]; ++k) each(k);
    };
    // One pass over columns and one over rows: where the curve is steep, stepping by column alone
    // would leave gaps between rows.
    both_sides(cx, rx, gfx::WIDTH, [&](long long x) {
        const double u = rx == 0 ? 0.0 : static_cast<double>(x) / static_cast<double>(rx);
        emit(x, std::llround(static_cast<double>(ry) * std::sqrt(std::max(0.0, 1.0 - u * u))));
    });
    both_sides(cy, ry, gfx::HEIGHT, [&](long long y) {
        const double v = ry == 0 ? 0.0 : static_cast<double>(y) / static_cast<double>(ry);
        emit(std::llround(static_cast<double>(rx) * std::sqrt(std::max(0.0, 1.0 - v * v))), y);
    });
    return out;
}

} // namespace

TEST_F(GfxCircle, EachOffsetVisitedOnceDrawsWhatVisitingBothSidesDraws)
{
    struct Case {
        int cx, cy;
        double r, a0, a1, aspect;
    };
    // Hand-picked positions: corners, centres beyond each edge, radius 0, circles larger than the
    // screen, and arcs including one through zero.
    std::vector<Case> cases = {
        {535, 165, 36, 0, gfx::FULL_TURN, 1},  {320, 240, 0, 0, gfx::FULL_TURN, 1},
        {0, 0, 50, 0, gfx::FULL_TURN, 1},      {639, 479, 50, 0, gfx::FULL_TURN, 1},
        {-30, 200, 40, 0, gfx::FULL_TURN, 1},  {700, 200, 80, 0, gfx::FULL_TURN, 1},
        {320, -20, 30, 0, gfx::FULL_TURN, 1},  {320, 500, 30, 0, gfx::FULL_TURN, 1},
        {320, 240, 400, 0, gfx::FULL_TURN, 1}, {320, 240, 5000, 0, gfx::FULL_TURN, 0.3},
        {100, 100, 60, 1.0, 2.5, 1},           {600, 20, 90, 5.0, 1.0, 2.0},
    };
    // The fixed seed makes each run draw the same cases, so a failure can be repeated.
    std::mt19937 rng(5);
    // Odd rounds draw full outlines. Even rounds draw arcs with random ends up to 6.27, just under
    // a full turn, so none is refused, and the start may lie above the end.
    for (int i = 0; i < 40; ++i)
        cases.push_back({int(rng() % 900) - 130, int(rng() % 700) - 110, double(rng() % 500),
                         i % 2 ? 0.0 : (rng() % 628) / 100.0, i % 2 ? gfx::FULL_TURN : (rng() % 628) / 100.0,
                         0.2 + (rng() % 30) / 10.0});
    for (const Case& c : cases) {
        gfx::cls(gfx::ClsArea::Screen);
        gfx::circle(at(c.cx, c.cy), c.r, 15, c.a0, c.a1, c.aspect);
        EXPECT_EQ(lit(), outline_visiting_both_sides(c.cx, c.cy, c.r, c.a0, c.a1, c.aspect))
            << "centre " << c.cx << "," << c.cy << " radius " << c.r << " arc " << c.a0 << " to " << c.a1
            << " aspect " << c.aspect;
    }
}
