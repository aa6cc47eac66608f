/*
 * Checks the conversions between yaw, pitch, roll and direction matrices, the local-vertical frame
 * and the runway placement against references worked out separately, mostly in double precision.
 * The helpers supply those references: exact_ypr builds a matrix from the angle definition, and
 * north_east_by_motion finds compass directions by moving a point on a sphere. Several procedures
 * leave results in globals such as R_MAG, RUNWAY_AXES and RUNWAY_PLACEMENT, so a test must read
 * them after its own call and before the next one replaces them. Some tests plant a wrong value
 * first to prove that the call writes it.
 */
#include "core/frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NAUTICAL_MILE_FT = 6076.116;

// Rounds to single only at the end. Where a tolerance is tight, the tests widen this rounded value
// back to double for the reference, so that both sides start from the same angle.
float rad(double degrees) { return float(degrees * PI / 180.0); }

// Difference of two directions, folded into (-pi, pi].
double angle_diff(double a, double b)
{
    // fmod keeps the sign of a - b and stays within one turn of zero, so a single correction is
    // enough. For a = 6.2 and b = 0.1 it gives 6.1, which becomes about -0.183.
    double d = std::fmod(a - b, 2 * PI);
    if (d > PI) d -= 2 * PI;
    if (d <= -PI) d += 2 * PI;
    return d;
}

// Two element types let a single-precision matrix row be multiplied with a double reference.
// Widening before the multiplication keeps the check's own rounding far below the tolerances.
template <class T, class U>
double dot(const Vec<T, 3>& a, const Vec<U, 3>& b)
{
    return double(a(1)) * b(1) + double(a(2)) * b(2) + double(a(3)) * b(3);
}

template <class T, class U>
Vec3D cross(const Vec<T, 3>& a, const Vec<U, 3>& b)
{
    return {double(a(2)) * b(3) - double(a(3)) * b(2), double(a(3)) * b(1) - double(a(1)) * b(3),
            double(a(1)) * b(2) - double(a(2)) * b(1)};
}

// Rows unit length, mutually perpendicular, row 1 x row 2 = row 3.
template <class T>
void expect_right_handed_orthonormal(const Mat3<T>& m, double tol, const std::string& what)
{
    // This is the squared length, so a row may be off in length by about half of tol.
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(dot(m.row(k), m.row(k)), 1.0, tol) << what << " row " << k;
    EXPECT_NEAR(dot(m.row(1), m.row(2)), 0.0, tol) << what;
    EXPECT_NEAR(dot(m.row(1), m.row(3)), 0.0, tol) << what;
    EXPECT_NEAR(dot(m.row(2), m.row(3)), 0.0, tol) << what;
    // Perpendicular unit rows can still form a mirrored set. The cross product tells the two
    // apart, since a mirrored set would give minus row 3.
    const Vec3D c = cross(m.row(1), m.row(2));
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(c(i), m.row(3)(i), tol) << what << " handedness";
}

// The 3-2-1 matrix of yaw, pitch, roll, straight from its definition, in double.
Mat3S exact_ypr(double yaw, double pitch, double roll)
{
    const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const double cr = std::cos(roll), sr = std::sin(roll);
    Mat3S m;
    // Row k holds body axis k in parent components. Column 3 holds no yaw: it is -sin(pitch), then
    // sin(roll) and cos(roll) scaled by cos(pitch), which is how pitch and roll can be read back.
    const double rows[3][3] = {
        {cp * cy, cp * sy, -sp},
        {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp},
        {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp},
    };
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) m.row_col(r, c) = float(rows[r - 1][c - 1]);
    return m;
}

// ---- Attitude angles ------------------------------------------------------------

TEST(Frames, ZeroAnglesGiveTheIdentityAndBack)
{
    Mat3S c;
    YPR_TO_MAT(0.0f, 0.0f, 0.0f, c);
    EXPECT_EQ(c, Mat3S::identity());
    // Starting from 9 makes an output that is left unwritten fail the zero checks.
    float yaw = 9, pitch = 9, roll = 9;
    MAT_TO_YPR(Mat3S::identity(), yaw, pitch, roll);
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(roll, 0.0f);
}

TEST(Frames, YawComesBackInZeroToTwoPiAndRollInMinusPiToPi)
{
    // The inputs cover both seams: yaw 350 must come out as 6.1087 rather than -0.1745, and roll
    // -30 must stay negative rather than become 330. Roll 180 sits right on the seam and has to
    // come out as +pi.
    const struct {
        double yaw, pitch, roll;     // degrees in
        double eyaw, epitch, eroll;  // rad out
    } cases[] = {
        {350, 0, 0, 6.1087, 0, 0},
        {0, 0, -30, 0, 0, -0.5236},
        {350, 10, -30, 6.1087, 0.1745, -0.5236},
        {10, -20, 179, 0.1745, -0.3491, 3.1241},
        {0, 0, 180, 0, 0, PI},
        {270, 45, -179, 4.7124, 0.7854, -3.1241},
    };
    for (const auto& c : cases) {
        float yaw, pitch, roll;
        MAT_TO_YPR(exact_ypr(c.yaw * PI / 180, c.pitch * PI / 180, c.roll * PI / 180), yaw, pitch, roll);
        EXPECT_NEAR(yaw, c.eyaw, 1e-4) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(pitch, c.epitch, 1e-4) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(roll, c.eroll, 1e-4) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LT(yaw, TWO_PI_S);
        EXPECT_GT(roll, -PI_S);
        EXPECT_LE(roll, PI_S);
    }
}

TEST(Frames, EveryYawOfAFullTurnIsRecovered)
{
    for (int deg = 0; deg < 360; deg += 10) {
        float yaw, pitch, roll;
        // The matrix comes from exact_ypr because YPR_TO_MAT folds yaws between 90 and 270 degrees
        // onto their mirror, so it could not supply a full turn.
        MAT_TO_YPR(exact_ypr(deg * PI / 180, 0.3, -0.4), yaw, pitch, roll);
        // Compared as directions, because yaw 0 could come back just under two pi and still be
        // right.
        EXPECT_NEAR(angle_diff(yaw, deg * PI / 180), 0.0, 1e-5) << deg;
        EXPECT_NEAR(pitch, 0.3, 1e-5) << deg;
        EXPECT_NEAR(roll, -0.4, 1e-5) << deg;
    }
}

TEST(Frames, NearVerticalPitchTakesYawFromTheZAxisWithRollZero)
{
    Mat3S c;
    // With pitch near 90 degrees, sin(pitch) is about 1 and the first two elements of row 3
    // approach cos(yaw - roll) and sin(yaw - roll). Yaw and roll can then no longer be told apart,
    // so roll is fixed at 0 and yaw takes the combined angle, here 30 - 20 = 10 degrees.
    YPR_TO_MAT(rad(30), rad(89), rad(20), c);
    float yaw, pitch, roll;
    MAT_TO_YPR(c, yaw, pitch, roll);
    EXPECT_EQ(roll, 0.0f);
    EXPECT_NEAR(pitch, rad(89), 1e-4);
    float from_z;
    ATAN2(c.row_col(3, 2), c.row_col(3, 1), from_z);
    // Exact equality holds only if the conversion passes these same two elements to ATAN2, with no
    // further rounding.
    EXPECT_EQ(yaw, from_z);
    // Pointing up, the z axis lies along yaw minus roll.
    EXPECT_NEAR(yaw, rad(10), 0.01);
}

TEST(Frames, TwoDegreeGimbalLimitSeparatesTheBranches)
{
    // The pitches lie 0.1 degree to either side of 88, for nose up and nose down: sin(87.9) is
    // about 0.99933 and sin(88.1) about 0.99945, with the limit 0.999390781 between them.
    const struct {
        double pitch;
        bool gimbal;
    } cases[] = {{87.9, false}, {-87.9, false}, {88.1, true}, {-88.1, true}, {90, true}, {60, false}};
    for (const auto& c : cases) {
        float yaw, pitch, roll;
        MAT_TO_YPR(exact_ypr(rad(40), c.pitch * PI / 180, rad(25)), yaw, pitch, roll);
        if (c.gimbal) {
            EXPECT_EQ(roll, 0.0f) << c.pitch;
        } else {
            EXPECT_NEAR(roll, rad(25), 1e-3) << c.pitch;
            EXPECT_NEAR(yaw, rad(40), 1e-3) << c.pitch;
        }
        // Pitch has to survive in both branches; only the split between yaw and roll is lost near
        // the vertical.
        EXPECT_NEAR(pitch, c.pitch * PI / 180, 1e-3) << c.pitch;
    }
    // Right at the limit, single precision values either side of it. Only the
    // elements that the branches read matter here.
    float below = float(0.999390781), above = below;
    while (double(below) >= 0.999390781) below = std::nextafter(below, 0.0f);
    while (double(above) < 0.999390781) above = std::nextafter(above, 2.0f);
    // The cast lands on one side of the limit, so just one of the two loops takes a step. The
    // assertion confirms that no other single-precision value lies between the pair, which pins
    // the comparison to the last bit.
    ASSERT_EQ(std::nextafter(below, 2.0f), above);
    for (float nose_z : {below, above}) {
        Mat3S m;
        // Element (1, 3) is -sin(pitch), hence the minus sign. The equal values in (2, 3) and (3,
        // 3) make the ordinary branch return a roll of pi/4, which cannot be mistaken for the
        // forced 0 of the other branch.
        m.row_col(1, 3) = -nose_z;
        m.row_col(2, 3) = 0.5f;
        m.row_col(3, 3) = 0.5f;
        float yaw, pitch, roll;
        MAT_TO_YPR(m, yaw, pitch, roll);
        if (nose_z == below) {
            EXPECT_FLOAT_EQ(roll, float(PI / 4)) << "below the limit";
        } else {
            EXPECT_EQ(roll, 0.0f) << "at the limit";
        }
    }
}

TEST(Frames, YawBeyondNinetyDegreesComesOutMirrored)
{
    Mat3S c120, c60;
    // The sines of 120 and 60 degrees are both 0.866, and the cosine is taken as +0.5 instead of
    // -0.5 for 120. Both calls therefore build the same matrix.
    YPR_TO_MAT(rad(120), rad(10), rad(5), c120);
    YPR_TO_MAT(rad(60), rad(10), rad(5), c60);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(c120.e[k], c60.e[k], 1e-6) << k;
}

TEST(Frames, AnglesToMatrixAndBackRoundTrip)
{
    for (int yd = 0; yd <= 350; yd += 10) {
        // Pitch stops at 80 degrees to stay clear of the near-vertical branch, where roll would be
        // lost. The roll steps, from -170 by 20, miss the seam at 180.
        for (int pd = -80; pd <= 80; pd += 20) {
            for (int rd = -170; rd <= 170; rd += 20) {
                const std::string what = std::to_string(yd) + " " + std::to_string(pd) + " " + std::to_string(rd);
                Mat3S c;
                YPR_TO_MAT(rad(yd), rad(pd), rad(rd), c);
                expect_right_handed_orthonormal(c, 2e-6, what);
                // The yaw's cosine is taken non-negative: a yaw between 90 and
                // 270 degrees comes back as its mirror about the 90-degree line.
                const double yaw_in = yd * PI / 180;
                // Yaw 120 is expected back as 60. Yaw 200 gives -20, while the procedure returns
                // 340; angle_diff counts these as the same direction.
                const double expected_yaw = std::cos(yaw_in) >= 0 ? yaw_in : PI - yaw_in;
                float yaw, pitch, roll;
                MAT_TO_YPR(c, yaw, pitch, roll);
                EXPECT_NEAR(angle_diff(yaw, expected_yaw), 0.0, 2e-5) << what;
                EXPECT_NEAR(pitch, pd * PI / 180, 2e-5) << what;
                EXPECT_NEAR(roll, rd * PI / 180, 2e-5) << what;
            }
        }
    }
}

TEST(Frames, AnglesToMatrixMatchesTheThreeTwoOneRotation)
{
    Mat3S c;
    // Yaw -35 has a positive cosine, so the mirroring of larger yaws plays no part and the full
    // matrix can be compared.
    YPR_TO_MAT(rad(-35), rad(12), rad(-70), c);
    const Mat3S e = exact_ypr(rad(-35), rad(12), rad(-70));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(c.e[k], e.e[k], 1e-6) << k;
}

// ---- Local-vertical frame -----------------------------------------------------

struct State {
    // Position from the centre of the sphere, and velocity, in the same axes.
    Vec3S r, v;
};

TEST(Frames, LocalVerticalFrameIsOrthonormalDownAndAlongTheVelocity)
{
    // The states include positions on an axis, where components are zero, and motion close to the
    // radius. In the last one just 0.01 of a speed of 200 is horizontal, and that small part alone
    // decides where rows 1 and 2 point.
    const State states[] = {
        {{20925741.0f + 10000.0f, 0, 0}, {0, 400, -50}},
        {{0, -20940000.0f, 0}, {1300, 0, 20}},
        {{1.2e7f, -1.3e7f, 1.0e7f}, {-300, 900, 1200}},
        {{-5.0e6f, 8.0e6f, -1.87e7f}, {50, 10, 3}},
        {{1.837e7f, -1.0e6f, 1.0e7f}, {-500, -200, 900}},   // climbing steeply
        {{0, 0, 20935741.0f}, {0.01f, 0.0f, -200.0f}},      // nearly vertical descent
    };
    for (const State& s : states) {
        Mat3S m;
        RV_TO_LVLH(s.r, s.v, m);
        const double len = std::sqrt(dot(s.r, s.r));
        const std::string what = "r = (" + std::to_string(s.r(1)) + ", " + std::to_string(s.r(2)) + ", " +
                                 std::to_string(s.r(3)) + ")";
        // The tolerance scales with the length because neighbouring single-precision values near
        // 2.1e7 are 2 apart.
        EXPECT_NEAR(R_MAG, len, len * 1e-6) << what;
        expect_right_handed_orthonormal(m, 3e-6, what);
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(m.row(3)(i), -s.r(i) / len, 1e-6) << what;
        const double vmag = std::sqrt(dot(s.v, s.v));
        // Dividing by the speed makes the tolerance one of angle, so fast and slow states are
        // judged alike.
        EXPECT_NEAR(dot(m.row(2), s.v) / vmag, 0.0, 1e-5) << what << ": row 2 across the velocity";
        EXPECT_GT(dot(m.row(1), s.v), 0.0) << what << ": row 1 forward";
        // Row 2 to the right: velocity x row 2 points down.
        EXPECT_GT(dot(cross(s.v, m.row(2)), m.row(3)), 0.0) << what;
    }
}

TEST(Frames, LocalVerticalFrameKeepsItsMatrixWithoutAPosition)
{
    const Mat3S before = Mat3S::from_rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    Mat3S m = before;
    // A stale length shows that R_MAG is written even when the matrix is left alone.
    R_MAG = 5;
    RV_TO_LVLH(Vec3S{}, Vec3S{1, 2, 3}, m);
    EXPECT_EQ(m, before);
    EXPECT_EQ(R_MAG, 0.0f);
    // Velocity along the radius: no horizontal direction.
    RV_TO_LVLH(Vec3S{0, 0, 2.1e7f}, Vec3S{0, 0, -100}, m);
    // Position and velocity are parallel here, so their cross product is zero and fixes no
    // sideways axis. The old matrix stays, yet R_MAG takes the new length.
    EXPECT_EQ(m, before);
    EXPECT_EQ(R_MAG, 2.1e7f);
}

// ---- Runway frame and scene placement ----------------------------------------

// North and east at a point of the sphere, from how the point moves when its
// latitude and longitude change (central differences), independent of the
// frame's own formula.
void north_east_by_motion(double lat, double lon, Vec3D& north, Vec3D& east)
{
    auto at = [](double la, double lo) {
        return Vec3D{std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
    };
    // The step balances two errors: the difference formula's own is near 1e-12 and the rounding
    // near 1e-10, both well under the 1e-8 the callers ask for.
    const double h = 1e-6;
    for (int i = 1; i <= 3; ++i) {
        north(i) = at(lat + h, lon)(i) - at(lat - h, lon)(i);
        east(i) = at(lat, lon + h)(i) - at(lat, lon - h)(i);
    }
    // Normalising removes the step size and, for east, the factor cos(lat). At a pole the east
    // difference would vanish, so callers must stay away from there.
    UNITVD(north, north);
    UNITVD(east, east);
}

TEST(Frames, RunwayFrameLiesAlongTheHeadingAtARealSite)
{
    // A runway end near 28.63 N, 80.70 W with a true heading of 150 degrees.
    const float lat = rad(28.6298), lon = rad(-80.7012), heading = rad(150.0);
    const double ref_lat = 28.615 * PI / 180, ref_lon = -80.6945 * PI / 180;
    // Cleared so that the check after the call proves that the procedure sets the radius itself.
    EARTH_RADIUS = 0;
    Vec3S p;
    MY_LITL_RUNWAY(p, heading, 0.0f, lat, lon, ref_lat, ref_lon);
    EXPECT_EQ(EARTH_RADIUS, 20925741.0);

    expect_right_handed_orthonormal(RUNWAY_AXES, 2e-6, "runway axes");
    Vec3D north, east;
    north_east_by_motion(lat, lon, north, east);
    const double ch = std::cos(double(heading)), sh = std::sin(double(heading));
    for (int i = 1; i <= 3; ++i) {
        // For a heading of 150 degrees, row 1 is about -0.866 north + 0.5 east and row 2 about
        // -0.5 north - 0.866 east.
        EXPECT_NEAR(RUNWAY_AXES.row(1)(i), ch * north(i) + sh * east(i), 1e-6) << "along the heading";
        EXPECT_NEAR(RUNWAY_AXES.row(2)(i), -sh * north(i) + ch * east(i), 1e-6) << "to the right";
    }
    // Row 3 down: toward the centre, opposite the end's position.
    const double plen = std::sqrt(dot(p, p));
    // Two feet is one single-precision step at this magnitude.
    EXPECT_NEAR(plen, 20925741.0, 2.0);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(RUNWAY_AXES.row(3)(i), -p(i) / plen, 1e-6);

    // The scene's reference frame: rows north, east, down at the reference point.
    Vec3D rn, re;
    north_east_by_motion(ref_lat, ref_lon, rn, re);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(VIEW_STATE.RUNWAY_ROTATION.row(1)(i), rn(i), 1e-8);
        EXPECT_NEAR(VIEW_STATE.RUNWAY_ROTATION.row(2)(i), re(i), 1e-8);
    }
    // Rows 1 and 2 are already known to be north and east, so a right-handed set leaves down as
    // the one possible row 3.
    expect_right_handed_orthonormal(VIEW_STATE.RUNWAY_ROTATION, 1e-12, "reference frame");
}

TEST(Frames, RunwayEndAtTheReferencePointHasNoOffset)
{
    for (double hdg : {0.0, 33.0, 150.0, 330.0}) {
        const float lat = rad(28.615), lon = rad(-80.6945), heading = rad(hdg);
        Vec3S p;
        // The reference is the widened single value, so both points are identical and the offset
        // can be exactly zero. The unrounded longitude could differ by about a foot on the ground.
        MY_LITL_RUNWAY(p, heading, 0.0f, lat, lon, double(lat), double(lon));
        EXPECT_EQ(RUNWAY_PLACEMENT.SCENE_OFFSET, Vec3S{}) << hdg;
        // The scene rotation is H(heading) transposed.
        const double c = std::cos(double(heading)), s = std::sin(double(heading));
        const Mat3S ht = Mat3S::from_rows({float(c), float(-s), 0}, {float(s), float(c), 0}, {0, 0, 1});
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(RUNWAY_PLACEMENT.SCENE_ROTATION.e[k], ht.e[k], 1e-6) << hdg;
    }
}

TEST(Frames, RunwayEndOneNauticalMileNorthOfTheReference)
{
    const double ref_lat = double(rad(28.6)), ref_lon = double(rad(-80.7));
    // Rounding the latitude to single can shift the end by about 0.3 ft, far more than the 0.01
    // allowed below. The expected distances therefore use delta, the step that remains after
    // rounding.
    const float lat = float(ref_lat + NAUTICAL_MILE_FT / 20925741.0);
    const double delta = double(lat) - ref_lat; // the angle the single latitude really gives
    const double r = 20925741.0;
    const double ahead = r * std::sin(delta);          // along the arc's chord, horizontal part
    // About 0.88 ft for one nautical mile.
    const double drop = r * (1.0 - std::cos(delta));   // the sphere's curvature over 1 nm
    ASSERT_NEAR(ahead, NAUTICAL_MILE_FT, 2.0);
    // The offset runs from the reference to the runway end, in the end's own axes. Its z is
    // negative because the reference lies below the end's horizontal plane.
    const struct {
        double heading;
        double x, y, z; // expected offset in runway-end axes
    } cases[] = {
        {0, ahead, 0, -drop},    // facing north: the end is ahead of the reference
        {90, 0, -ahead, -drop},  // facing east: the reference lies to the left (south)
        {180, -ahead, 0, -drop},
    };
    for (const auto& c : cases) {
        Vec3S p;
        MY_LITL_RUNWAY(p, rad(c.heading), 0.0f, lat, float(ref_lon), ref_lat, ref_lon);
        const Vec3S& off = RUNWAY_PLACEMENT.SCENE_OFFSET;
        EXPECT_NEAR(off(1), c.x, 0.01) << c.heading;
        EXPECT_NEAR(off(2), c.y, 0.01) << c.heading;
        EXPECT_NEAR(off(3), c.z, 0.01) << c.heading;
        // The scene turns the offset into north, east, down at the reference:
        // the end is 1 nm north and below the reference's level by the curvature.
        Vec3S ned;
        S3X1(RUNWAY_PLACEMENT.SCENE_ROTATION, off, ned);
        EXPECT_NEAR(ned(1), ahead, 0.01) << c.heading;
        EXPECT_NEAR(ned(2), 0.0, 0.01) << c.heading;
        // The sign is opposite to that of off(3): seen from the reference, it is the end that lies
        // below the horizontal plane.
        EXPECT_NEAR(ned(3), drop, 0.01) << c.heading;
    }
}

TEST(Frames, RunwayEndPositionIncludesItsHeight)
{
    Vec3S p;
    // The height adds about 696, 123 and 707 ft to the three components, so leaving it out would
    // far exceed the tolerance of 2.
    MY_LITL_RUNWAY(p, 0.0f, 1000.0f, rad(45), rad(10), 0.0, 0.0);
    const double expected = 20925741.0 + 1000.0;
    EXPECT_NEAR(p(1), expected * std::cos(double(rad(45))) * std::cos(double(rad(10))), 2.0);
    EXPECT_NEAR(p(2), expected * std::cos(double(rad(45))) * std::sin(double(rad(10))), 2.0);
    EXPECT_NEAR(p(3), expected * std::sin(double(rad(45))), 2.0);
}

} // namespace
