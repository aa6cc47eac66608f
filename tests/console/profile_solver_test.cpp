#include <gtest/gtest.h>

#include <cmath>

#include "console/profile_solver.h"

namespace {

struct Solved {
    int16_t side = 99;
    float range = 0, cone_x = 0, turn = 0, radius = 0;
};

Solved solve(float x, float y, int16_t phase, int16_t approach, int16_t entry)
{
    Solved s;
    Vec<float, 2> p;
    p(1) = x;
    p(2) = y;
    NOMINAL_PROFILE(p, s.side, phase, approach, entry, s.range, s.cone_x, s.turn, s.radius);
    return s;
}

constexpr double PI = 3.14159265358979;

double arc(double psi) { return 14000.0 * psi + 305.3 * psi * psi * psi / 3.0; }

TEST(NominalProfile, StraightOutOnTheCentreLineTurnsTheWholeCone)
{
    for (int16_t approach : {0, 1}) {
        const Solved s = solve(-80000.0f, 0.0f, 1, approach, 1);
        EXPECT_EQ(s.side, 0);
        EXPECT_FLOAT_EQ(s.cone_x, -42400.0f);
        EXPECT_NEAR(s.turn, 2.0 * PI, 1e-5);
        EXPECT_NEAR(s.radius, 26053.0, 1.0);
        // Tangent from 37,600 ft out to the cone of the full turn, the
        // spiral, and the 42,400 ft final.
        const double tangent = std::sqrt(37600.0 * 37600.0 - 26052.7 * 26052.7);
        EXPECT_NEAR(s.range, tangent + arc(2.0 * PI) + 42400.0, 5.0);
    }
}

TEST(NominalProfile, ConeSideFollowsTheApproach)
{
    struct Case {
        float y;
        int16_t approach, side;
    } cases[] = {{5000, 0, 1}, {5000, 1, -1}, {-5000, 0, -1}, {-5000, 1, 1}, {0, 0, 0}, {0, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(solve(-90000.0f, c.y, 1, c.approach, 1).side, c.side) << c.y << " " << c.approach;
}

TEST(NominalProfile, EntryPointChoosesTheConeCentre)
{
    EXPECT_FLOAT_EQ(solve(-90000.0f, 3000.0f, 1, 0, 1).cone_x, -42400.0f);
    EXPECT_FLOAT_EQ(solve(-90000.0f, 3000.0f, 1, 0, 0).cone_x, -22700.0f);
    EXPECT_FLOAT_EQ(solve(-90000.0f, 3000.0f, 1, 0, 7).cone_x, -22700.0f);
}

TEST(NominalProfile, PrefinalCloseToTheConeFliesStraightIn)
{
    struct Case {
        float x, y;
        int16_t phase;
        bool straight;
    } cases[] = {
        {-41000.0f, 300.0f, 3, true},   // 1,400 ft inside the cone's x
        {-44300.0f, 300.0f, 3, true},   // 1,900 ft before it
        {-44500.0f, 300.0f, 3, false},  // 2,100 ft before it
        {-41000.0f, 300.0f, 1, false},  // acquisition never takes the shortcut
        {-41000.0f, 300.0f, 2, false},
    };
    for (const Case& c : cases) {
        const Solved s = solve(c.x, c.y, c.phase, 0, 1);
        if (c.straight) {
            EXPECT_FLOAT_EQ(s.range, std::hypot(c.x, c.y)) << c.x;
            EXPECT_EQ(s.turn, 0.0f);
            EXPECT_EQ(s.radius, 14000.0f);
        } else {
            EXPECT_GT(s.turn, 0.0f) << c.x << " phase " << c.phase;
            EXPECT_GT(s.range, 42400.0f);
        }
    }
}

TEST(NominalProfile, PointInsideTheConeHasNoTangent)
{
    // Straight-in from the right: the cone's centre is (-42400, 14000), 8,352
    // ft from the point, well inside the smallest radius. The tangent's angle
    // is a right angle, so the turn left is 2 pi less the direction of the
    // centre minus pi / 2.
    const Solved s = solve(-40000.0f, 6000.0f, 1, 0, 1);
    ASSERT_EQ(s.side, 1);
    const double theta = PI - std::atan(8000.0 / 2400.0);
    EXPECT_NEAR(s.turn, 2.0 * PI - (theta - PI / 2.0), 1e-4);
    EXPECT_NEAR(s.range, arc(s.turn) + 42400.0, 2.0);
    EXPECT_NEAR(s.radius, 14000.0 + 305.3 * double(s.turn) * double(s.turn), 1.0);
}

TEST(NominalProfile, PointAtTheConeCentreGivesFiniteResults)
{
    // Only a straight-in approach puts the cone on the point's own side.
    for (float y : {14000.0f, -14000.0f}) {
        const Solved s = solve(-42400.0f, y, 1, 0, 1);
        ASSERT_EQ(s.side, y > 0 ? 1 : -1);
        EXPECT_TRUE(std::isfinite(s.range) && std::isfinite(s.turn) && std::isfinite(s.radius));
        EXPECT_GE(s.turn, 0.0f);
        EXPECT_LE(s.turn, float(2.0 * PI) + 1e-5f);
        EXPECT_NEAR(s.range, arc(s.turn) + 42400.0, 2.0);
    }
}

TEST(NominalProfile, TangentPointOnTheRightTurnsTheRemainingAngle)
{
    // A point on the cone of the final radius, a quarter turn before its
    // exit, moving along it: straight-in from the right side.
    // Centre (-42400, 14000); radius at a quarter turn 14000 + 305.3 (pi/2)^2.
    const double psi = PI / 2.0;
    const double r = 14000.0 + 305.3 * psi * psi;
    // Far out along the tangent of that point so that the refinement settles.
    const float x = float(-42400.0 - r);
    const float y = float(14000.0);
    const Solved s = solve(x - 1.0f, y + 30000.0f, 1, 0, 1);
    EXPECT_EQ(s.side, 1);
    EXPECT_GT(s.turn, 0.0f);
    EXPECT_LT(s.turn, float(PI));
    EXPECT_GT(s.range, std::hypot(x, y + 30000.0f));
}

} // namespace
