#include <gtest/gtest.h>

#include <cmath>

#include "console/profile_place.h"
#include "console/profile_plot.h"
#include "console/profile_solver.h"

namespace {

constexpr double PI = 3.14159265358979;
constexpr double DEG = 57.29577951308232;

RunwayEnd ksc33()
{
    RunwayEnd e;
    e.RWY_NAME = "KSC33";
    e.RWY_HEADING = 330.16f;
    e.RWY_HDG_OFFSET = -7.27f; // the magnetic declination: no part of a true bearing
    return e;
}

// A start 45,000 ft right of the centre line abeam the threshold, straight-in
// to the nominal entry point's cone.
ResetPoint acquisition_start()
{
    ResetPoint p;
    p.RP_RANGE = float(std::hypot(10000.0, 45000.0) / 6076.116);
    p.RP_BEARING = float((330.16 + std::atan2(45000.0, 10000.0) * DEG) / DEG);
    p.RP_APPROACH = 0;
    p.RP_ENTRY = 1;
    p.RP_PHASE = 1;
    p.RP_RWY_END = 0;
    return p;
}

ProfilePick pick_for(const ResetPoint& p, float range_nm)
{
    const Vec<float, 2> at = profile_start_position(p, ksc33());
    ProfilePick pick;
    float range_now;
    NOMINAL_PROFILE(at, pick.side, p.RP_PHASE, p.RP_APPROACH, p.RP_ENTRY, range_now, pick.cone_x, pick.turn_angle,
                    pick.radius);
    pick.range = range_nm * FT_PER_NM;
    pick.altitude = h_nom(pick.range);
    pick.speed = 600.0f;
    pick.sink_rate = -200.0f;
    return pick;
}

TEST(ProfilePlace, StartPositionInTheRunwayFrame)
{
    const Vec<float, 2> at = profile_start_position(acquisition_start(), ksc33());
    EXPECT_NEAR(at(1), 10000.0f, 2.0f);
    EXPECT_NEAR(at(2), 45000.0f, 2.0f);
}

TEST(ProfilePlace, CloseToTheConeStartsPrefinalOnTheCentreLine)
{
    ResetPoint p = acquisition_start();
    ProfilePick pick = pick_for(p, 6.0f);
    apply_profile_pick(p, pick, ksc33());
    EXPECT_EQ(p.RP_PHASE, 3);
    EXPECT_EQ(p.RP_ROLL, 0.0f);
    EXPECT_NEAR(p.RP_RANGE, 6.0f, 1e-4f);
    EXPECT_NEAR(p.RP_HEADING * DEG, 330.16, 1e-3);
    EXPECT_NEAR(p.RP_BEARING * DEG, 150.16, 1e-3); // straight out behind the approach end
    EXPECT_EQ(p.RP_ALT, pick.altitude);
    EXPECT_EQ(p.RP_VEL, 600.0f);
    EXPECT_EQ(p.RP_HDOT, -200.0f);
}

TEST(ProfilePlace, ShortOfHalfATurnBecomesStraightIn)
{
    ResetPoint p = acquisition_start();
    p.RP_APPROACH = 1; // overhead, from the left of the centre line
    p.RP_BEARING = float((330.16 + std::atan2(-45000.0, 10000.0) * DEG) / DEG);
    const ProfilePick pick = pick_for(p, 10.0f);
    ASSERT_EQ(pick.side, 1);
    const double t = (double(pick.range) - 42400.0) / double(pick.radius);
    ASSERT_LT(t, PI);
    apply_profile_pick(p, pick, ksc33());
    EXPECT_EQ(p.RP_APPROACH, 0);
    // Heading: the turn left, t less 30 degrees, before the runway heading.
    EXPECT_NEAR(p.RP_HEADING * DEG, 330.16 - (t - PI / 6.0) * DEG, 0.01);
    EXPECT_EQ(p.RP_PHASE, 1); // 30 degrees short of the cone: a straight leg first
    EXPECT_EQ(p.RP_ROLL, 0.0f);
}

TEST(ProfilePlace, PlacedStartsLieOnTheNominalGroundTrack)
{
    // Placed anywhere from the cone to 24 nm, the start gives the solver back
    // the range it was placed at (the arc is laid out at the placing radius,
    // a little off the solver's spiral), and flies toward the cone.
    for (float nm : {8.0f, 10.0f, 15.0f, 20.0f, 24.0f}) {
        ResetPoint p = acquisition_start();
        const ProfilePick pick = pick_for(p, nm);
        apply_profile_pick(p, pick, ksc33());
        ASSERT_TRUE(p.RP_PHASE == 1 || p.RP_PHASE == 2) << nm;
        const Vec<float, 2> at = profile_start_position(p, ksc33());
        int16_t side;
        float range, cone_x, turn, radius;
        NOMINAL_PROFILE(at, side, p.RP_PHASE, p.RP_APPROACH, p.RP_ENTRY, range, cone_x, turn, radius);
        EXPECT_EQ(side, 1) << nm;
        EXPECT_NEAR(range / pick.range, 1.0f, 0.04f) << nm;
        // The heading turns right around the cone to the runway heading;
        // the start's circle of the placing radius meets the spiral of the
        // solver within a few degrees.
        const double track = std::fmod(p.RP_HEADING * DEG - 330.16 + 720.0, 360.0);
        EXPECT_NEAR(360.0 - track, turn * DEG, 15.0) << nm;
    }
}

TEST(ProfilePlace, OnTheCentreLineTheRightHandConeServes)
{
    // A stored start exactly on the centre line has no cone side (0).
    ResetPoint p = acquisition_start();
    ProfilePick pick;
    pick.side = 0;
    pick.cone_x = -42400.0f;
    pick.turn_angle = float(2.0 * PI);
    pick.radius = 26053.0f;
    pick.range = 10.0f * FT_PER_NM;
    apply_profile_pick(p, pick, ksc33());
    const Vec<float, 2> at = profile_start_position(p, ksc33());
    EXPECT_GT(at(2), 1000.0f); // off the centre line, on the right
    EXPECT_LT(std::fmod(p.RP_HEADING * DEG - 330.16 + 360.0, 360.0), 360.0 - 5.0);
    int16_t side;
    float range, cone_x, turn, radius;
    NOMINAL_PROFILE(at, side, p.RP_PHASE, p.RP_APPROACH, p.RP_ENTRY, range, cone_x, turn, radius);
    EXPECT_EQ(side, 1);
    EXPECT_NEAR(range / pick.range, 1.0f, 0.05f);
}

// The solver's view of a placed start: side and range to go.
struct Solved {
    int16_t side;
    float range;
};
Solved solve_placed(const ResetPoint& p)
{
    const Vec<float, 2> at = profile_start_position(p, ksc33());
    Solved s;
    float cone_x, turn, radius;
    NOMINAL_PROFILE(at, s.side, p.RP_PHASE, p.RP_APPROACH, p.RP_ENTRY, s.range, cone_x, turn, radius);
    return s;
}

ProfilePick cone_pick(int16_t side, float turn, float radius, float range_nm)
{
    ProfilePick pick;
    pick.side = side;
    pick.cone_x = -42400.0f;
    pick.turn_angle = turn;
    pick.radius = radius;
    pick.range = range_nm * FT_PER_NM;
    return pick;
}

TEST(ProfilePlace, OverheadStartOnTheConesOwnSideBecomesStraightIn)
{
    // Three quarters of a turn around the right-hand cone: the start lies
    // right of the centre line, where an overhead approach would take the
    // left-hand cone.
    ResetPoint p = acquisition_start();
    p.RP_APPROACH = 1;
    const ProfilePick pick = cone_pick(1, 2.0f, 20000.0f, 18.0f);
    apply_profile_pick(p, pick, ksc33());
    EXPECT_EQ(p.RP_APPROACH, 0);
    EXPECT_GT(profile_start_position(p, ksc33())(2), 0.0f);
    EXPECT_EQ(solve_placed(p).side, 1);
}

TEST(ProfilePlace, OverheadStartAcrossTheCentreLineStaysOverhead)
{
    // Far enough out that the tangent to the turn crosses the centre line.
    ResetPoint p = acquisition_start();
    p.RP_APPROACH = 1;
    const ProfilePick pick = cone_pick(1, 2.0f, 14000.0f, 24.0f);
    apply_profile_pick(p, pick, ksc33());
    EXPECT_EQ(p.RP_APPROACH, 1);
    EXPECT_LT(profile_start_position(p, ksc33())(2), 0.0f);
    EXPECT_EQ(solve_placed(p).side, 1);
}

TEST(ProfilePlace, StraightInTurnNeverExceedsWhatTheRangeLeaves)
{
    // The stored start just inside the cone's x on the centre line has the
    // whole turn still to fly; placed at 24 nm, the start keeps the
    // marker's range to go instead of sitting at the cone's exit.
    ResetPoint p = acquisition_start();
    const ProfilePick pick = cone_pick(-1, float(2.0 * PI) - 0.01f, 26050.0f, 24.0f);
    apply_profile_pick(p, pick, ksc33());
    EXPECT_GT(p.RP_RANGE, 7.5f); // not at the cone's exit, 7 nm out
    // On the cone with the turn the range leaves, t = (range - |x|) / radius.
    const double t = (double(pick.range) - 42400.0) / 26050.0;
    EXPECT_EQ(p.RP_PHASE, 2);
    EXPECT_NEAR(std::fmod(p.RP_HEADING * DEG - 330.16 + 720.0, 360.0), t * DEG, 0.01);
    EXPECT_EQ(solve_placed(p).side, -1);
}

} // namespace
