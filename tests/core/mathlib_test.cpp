/*
 * Checks the table-driven trigonometry, the scalar helpers, the vector and matrix procedures and
 * the loading of the two table files. SIN_TABLE and TAN_TABLE are shared globals that the
 * trigonometric procedures read, and some tests overwrite them, so the fixture rebuilds both
 * before and after each test. Expected table results are given as an element number and a sign,
 * which allows exact comparison. Matrix tests use small integers, whose products are exact in
 * single precision. File tests write their inputs into a temporary directory that is removed when
 * its owner goes out of scope.
 */
#include "core/mathlib.h"

#include <gtest/gtest.h>

#include "tests/runtime_error_of.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/files.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float TAN_90 = 1.0e6f; // the large finite tangent of 90 degrees

// The tables as their definition gives them: element n belongs to n tenths of a degree.
void build_tables()
{
    // The upper bound is included: 0 to 900 is 901 elements, with both 0 and 90 degrees present.
    for (int n = 0; n <= 900; ++n) {
        SIN_TABLE(n) = float(std::sin(n * PI / 1800.0));
        // The library's tangent of the double nearest to 90 degrees is about 1.6e16, so the last
        // element is set by hand. It still exceeds element 899, about 573, which keeps the table
        // increasing.
        TAN_TABLE(n) = n == 900 ? TAN_90 : float(std::tan(n * PI / 1800.0));
    }
}

float rad(double degrees) { return float(degrees * PI / 180.0); }

class MathLib : public ::testing::Test {
protected:
    void SetUp() override { build_tables(); }
    // Rebuilding here as well keeps a test that loaded a file or planted bad elements from
    // affecting whatever runs next in the same process.
    void TearDown() override { build_tables(); }
};

// ---- Table trigonometry ------------------------------------------------------

enum class Proc { Sine, Cosine, Tangent };

// Describes a lookup by the element it must read rather than by a numeric result, so a
// neighbouring element fails even where the values are nearly equal.
struct LookupCase {
    const char* what;
    Proc proc;
    float angle;
    int element;  // table element read
    float sign;   // +1 or -1 applied to it
};

TEST_F(MathLib, TableProceduresReadTheFoldedElement)
{
    // Sine folds about 90 degrees: 150 degrees is 1500 tenths, and 1800 - 1500 = 300. Cosine is
    // the sine a quarter turn on, so 240 becomes 330 degrees and reads -300. Tangent repeats every
    // half turn: 910 - 1800 = -890, while 2700 - 1800 = 900 keeps its plus sign.
    const LookupCase cases[] = {
        {"sine 90 deg is element 900", Proc::Sine, rad(90), 900, 1},
        {"sine 270 deg folds to -900", Proc::Sine, rad(270), 900, -1},
        {"sine -90.1 deg wraps to 2699, folds to -899", Proc::Sine, rad(-90.1), 899, -1},
        {"sine 30 deg", Proc::Sine, rad(30), 300, 1},
        {"sine 150 deg folds to 30", Proc::Sine, rad(150), 300, 1},
        {"sine 180 deg is 0", Proc::Sine, rad(180), 0, 1},
        {"sine 300 deg is -(60 deg)", Proc::Sine, rad(300), 600, -1},
        {"sine 360 deg wraps to 0", Proc::Sine, rad(360), 0, 1},
        {"sine -45 deg", Proc::Sine, rad(-45), 450, -1},
        {"sine 400 deg wraps to 40", Proc::Sine, rad(400), 400, 1},
        {"cosine 0 is element 900", Proc::Cosine, 0.0f, 900, 1},
        {"cosine pi reads -900", Proc::Cosine, PI_S, 900, -1},
        {"cosine 60 deg is sine of 30", Proc::Cosine, rad(60), 300, 1},
        {"cosine -60 deg is sine of 30", Proc::Cosine, rad(-60), 300, 1},
        {"cosine 240 deg", Proc::Cosine, rad(240), 300, -1},
        {"tangent 90 deg is element 900", Proc::Tangent, rad(90), 900, 1},
        {"tangent 91 deg is -(89 deg)", Proc::Tangent, rad(91), 890, -1},
        {"tangent 225 deg is 45", Proc::Tangent, rad(225), 450, 1},
        {"tangent 270 deg is element 900", Proc::Tangent, rad(270), 900, 1},
        {"tangent 300 deg is -(60 deg)", Proc::Tangent, rad(300), 600, -1},
        {"tangent -30 deg", Proc::Tangent, rad(-30), 300, -1},
    };
    for (const LookupCase& c : cases) {
        // A value that none of the cases expects, so a procedure that writes nothing fails.
        float r = 99.0f;
        switch (c.proc) {
        case Proc::Sine: SINE(c.angle, r); break;
        case Proc::Cosine: COSINE(c.angle, r); break;
        case Proc::Tangent: TANGENT(c.angle, r); break;
        }
        // Cosine has no table of its own and shares the sine table.
        const TrigTable& t = c.proc == Proc::Tangent ? TAN_TABLE : SIN_TABLE;
        EXPECT_EQ(r, c.sign * t(c.element)) << c.what;
    }
}

TEST_F(MathLib, TableProceduresHaveNoInterpolation)
{
    // 30.04 and 29.96 degrees both land on element 300.
    float a, b;
    // The indices are 300.4 and 299.6; rounding to the nearest sends both to 300, where truncation
    // would send the second to 299.
    SINE(rad(30.04), a);
    SINE(rad(29.96), b);
    EXPECT_EQ(a, SIN_TABLE(300));
    EXPECT_EQ(b, SIN_TABLE(300));
}

TEST_F(MathLib, AnglesBeyondTheIndexRangeAreReducedByWholeTurns)
{
    // 100 rad = 57295.78 index units, beyond 16 bits; minus 15 turns: 3295.78,
    // rounded 3296, one turn down: -304.
    float s = 99.0f, c = 99.0f;
    SINE(100.0f, s);
    EXPECT_EQ(s, -SIN_TABLE(304));
    // Rounding to a tenth of a degree costs at most 0.05 degree, about 0.0009 rad, so 0.002 leaves
    // room while still catching a lost turn.
    EXPECT_NEAR(s, std::sin(100.0), 0.002);
    COSINE(-100.0f, c);
    EXPECT_NEAR(c, std::cos(100.0), 0.002);
}

TEST_F(MathLib, NonFiniteAngleIsARuntimeError)
{
    float r;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_THROW(SINE(nan, r), program::RuntimeError);
    EXPECT_THROW(COSINE(inf, r), program::RuntimeError);
    EXPECT_THROW(TANGENT(-inf, r), program::RuntimeError);
    // ARCTAN refuses a NaN, but unlike the other three it has an answer for infinity, as the next
    // test shows.
    EXPECT_THROW(ARCTAN(nan, r), program::RuntimeError);
}

TEST_F(MathLib, ArctanAtTheEndsOfTheTable)
{
    const float half_pi = float(HALF_PI);
    // A value at or beyond the last element returns the end angle without needing an interval
    // above it. The sign is applied to the result, so the negative side needs no table entries.
    const struct {
        float x, expected;
    } cases[] = {
        {TAN_90, half_pi},
        {2.0f * TAN_90, half_pi},
        {std::numeric_limits<float>::infinity(), half_pi},
        {-TAN_90, -half_pi},
        {0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        float a = 99.0f;
        ARCTAN(c.x, a);
        EXPECT_EQ(a, c.expected) << "x = " << c.x;
    }
}

TEST_F(MathLib, ArctanFindsTheTableIntervalHoldingTheValue)
{
    // Element 899 is about 573, so 5000 and 999999 both fall into the wide last interval, which
    // ends at 1.0e6. They must still give 899, not 900.
    for (float x : {0.0001f, 0.1f, 0.5f, 0.99f, 1.0f, 1.5f, 10.0f, 300.0f, 5000.0f, 999999.0f}) {
        for (float s : {1.0f, -1.0f}) {
            float a;
            ARCTAN(s * x, a);
            // Recovers the element number from the angle so that the table can be asked whether it
            // brackets x.
            const int n = int(std::lround(std::fabs(a) / INDEX_TO_ANGLE));
            // Exact equality requires the product to be formed in double and rounded to single
            // once.
            EXPECT_EQ(a, float(n * double(s) * INDEX_TO_ANGLE)) << "a multiple of 0.1 degree, x = " << s * x;
            ASSERT_LT(n, 900);
            EXPECT_LE(TAN_TABLE(n), x) << "x = " << s * x;
            EXPECT_LT(x, TAN_TABLE(n + 1)) << "x = " << s * x;
            // The result is the lower edge of the interval, with no interpolation, so it can fall
            // short by up to 0.1 degree, or 0.00175 rad.
            EXPECT_NEAR(a, std::atan(double(s * x)), 0.0018);
        }
    }
}

TEST_F(MathLib, NonIncreasingTangentTableIsAnErrorNotAHang)
{
    // 0.5 starts the search at element 286 (0.5 x 572.9578 rounded); two equal
    // elements there give no direction to step in.
    TAN_TABLE(286) = 0.5f;
    TAN_TABLE(287) = 0.5f;
    float a;
    EXPECT_THROW(ARCTAN(0.5f, a), program::RuntimeError);
}

// ---- Library-based scalar procedures ----------------------------------------

TEST_F(MathLib, ArcSineAndArcCosineAtTheirLimits)
{
    const float half_pi = float(HALF_PI);
    float a;
    ASN(1.0f, a);
    EXPECT_EQ(a, half_pi);
    // The true arc sine here is about 0.001 below pi/2. Exact equality shows that arguments this
    // close to 1 are given the limit itself, and the same is asked at -1 for the arc cosine.
    ASN(0.9999995f, a);
    EXPECT_EQ(a, half_pi);
    ASN(-1.0f, a);
    EXPECT_EQ(a, -half_pi);
    ASN(0.5f, a);
    EXPECT_NEAR(a, PI / 6, 1e-6);
    ACS(-1.0f, a);
    EXPECT_EQ(a, PI_S);
    ACS(-0.9999995f, a);
    EXPECT_EQ(a, PI_S);
    ACS(1.0f, a);
    EXPECT_EQ(a, 0.0f);
    ACS(0.0f, a);
    EXPECT_EQ(a, half_pi);
    ACS(0.5f, a);
    EXPECT_NEAR(a, PI / 3, 1e-6);
}

TEST_F(MathLib, Atan2IsADirectionInZeroToTwoPi)
{
    // Arguments run y first, as in std::atan2, but negative angles are moved up by a full turn:
    // (-1, 0) gives 3pi/2 rather than -pi/2. The origin differs too, giving pi/2 where the library
    // gives 0.
    const struct {
        float y, x, expected;
        const char* what;
    } cases[] = {
        {0.0f, 0.0f, float(HALF_PI), "origin: pi/2"},
        {1.0f, 0.0f, float(HALF_PI), "straight up"},
        {-1.0f, 0.0f, float(3 * HALF_PI), "straight down: 3pi/2"},
        {0.0f, -1.0f, PI_S, "negative x axis: pi"},
        {1.0f, 1.0f, float(PI / 4), "first quadrant"},
        {1.0f, -1.0f, float(3 * PI / 4), "second quadrant"},
        {-1.0f, -1.0f, float(5 * PI / 4), "third quadrant"},
        {-1.0f, 1.0f, float(7 * PI / 4), "fourth quadrant"},
    };
    for (const auto& c : cases) {
        float a;
        ATAN2(c.y, c.x, a);
        EXPECT_NEAR(a, c.expected, 1e-6) << c.what;
    }
    float a;
    ATAN2(-0.001f, 1.0f, a);
    EXPECT_LT(a, TWO_PI_S);
    // The expected angle is two pi - 0.001, so the bound lies just below it and a result near zero
    // fails.
    EXPECT_GT(a, TWO_PI_S - 0.0011f);
}

TEST_F(MathLib, Atan2OfATinyNegativeAngleIsZeroNotTwoPi)
{
    float a = 99.0f;
    // Adding a full turn to -1e-9 rounds to two pi in single precision, where neighbouring values
    // are about 5e-7 apart. That would fall outside the half-open range, so 0 is required.
    ATAN2(-1e-9f, 1.0f, a);
    EXPECT_EQ(a, 0.0f);
}

TEST_F(MathLib, ModuloFloorsAndLeavesANearZeroDivisorAlone)
{
    // The quotient is floored, so the remainder takes the divisor's sign. For -7.5 and 2 the floor
    // of -3.75 is -4, leaving -7.5 + 8 = 0.5; for 7.5 and -2 it leaves 7.5 - 8 = -0.5. A divisor
    // of 1e-7 counts as zero and returns the first argument.
    const struct {
        float a, b, expected;
    } cases[] = {
        {7.0f, 0.0f, 7.0f},
        {7.0f, 1e-7f, 7.0f},
        {-1.0f, TWO_PI_S, TWO_PI_S - 1.0f},
        {7.5f, 2.0f, 1.5f},
        {-7.5f, 2.0f, 0.5f},
        {7.5f, -2.0f, -0.5f},
        {6.0f, 3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        float r;
        MODULO(c.a, c.b, r);
        EXPECT_FLOAT_EQ(r, c.expected) << c.a << " mod " << c.b;
    }
}

TEST_F(MathLib, MinAndMaxReturnTheFirstOnEquality)
{
    float r;
    MIN(1.0f, 2.0f, r);
    EXPECT_EQ(r, 1.0f);
    MIN(2.0f, 1.0f, r);
    EXPECT_EQ(r, 1.0f);
    MAX(1.0f, 2.0f, r);
    EXPECT_EQ(r, 2.0f);
    MAX(2.0f, 1.0f, r);
    EXPECT_EQ(r, 2.0f);
    // +0 and -0 compare equal: the first argument comes back.
    MIN(0.0f, -0.0f, r);
    // The sign bit has to be read because an equality check cannot tell +0 from -0.
    EXPECT_FALSE(std::signbit(r));
    MIN(-0.0f, 0.0f, r);
    EXPECT_TRUE(std::signbit(r));
    MAX(-0.0f, 0.0f, r);
    EXPECT_TRUE(std::signbit(r));
    MAX(0.0f, -0.0f, r);
    EXPECT_FALSE(std::signbit(r));
}

// ---- Vectors -------------------------------------------------------------------

TEST_F(MathLib, DotAccumulatesInItsOwnPrecisionInOrder)
{
    // The order of the terms matters: adding 1e8 and -1e8 first would leave the 1 and give 1
    // instead of 0. A sum kept in double would also give 1.
    const Vec3S a{1e8f, 1.0f, -1e8f};
    const Vec3S ones{1.0f, 1.0f, 1.0f};
    float s;
    DOT(a, ones, s);
    EXPECT_EQ(s, 0.0f); // 1e8 + 1 is 1e8 in single precision
    const Vec3D ad{1e8, 1.0, -1e8};
    const Vec3D onesd{1.0, 1.0, 1.0};
    double sd;
    DOTD(ad, onesd, sd);
    EXPECT_EQ(sd, 1.0);
    // Up to the vector's upper bound.
    const Vec<float, 5> u{1, 2, 3, 4, 5};
    // The length comes from the vector type, not from a fixed three: 1 + 4 + 9 + 16 + 25 = 55.
    DOT(u, u, s);
    EXPECT_EQ(s, 55.0f);
}

TEST_F(MathLib, UnitVectorOfZeroOrTinyVectorIsZero)
{
    const Vec3S zero{};
    Vec3S u{9, 9, 9};
    UNITVS(zero, u);
    EXPECT_EQ(u, zero);
    // Dividing by the length would give (1, 0, 0). The cutoff treats so short a vector as having
    // no direction, and the result is written as zero instead of being left at 9.
    const Vec3S tiny{3e-7f, 0.0f, 0.0f}; // squared length 9e-14
    u = Vec3S{9, 9, 9};
    UNITVS(tiny, u);
    EXPECT_EQ(u, zero);
    Vec3D ud{9, 9, 9};
    UNITVD(Vec3D{}, ud);
    EXPECT_EQ(ud, Vec3D{});
}

TEST_F(MathLib, UnitVectorMayOverwriteItsInput)
{
    Vec3S a{3.0f, 0.0f, -4.0f};
    // The length, 5, has to be taken before the first component is replaced, or the later ones
    // would be scaled by a wrong value.
    UNITVS(a, a);
    EXPECT_FLOAT_EQ(a(1), 0.6f);
    EXPECT_FLOAT_EQ(a(2), 0.0f);
    EXPECT_FLOAT_EQ(a(3), -0.8f);
    Vec3D d{0.0, 2.0, 0.0};
    UNITVD(d, d);
    EXPECT_EQ(d, (Vec3D{0.0, 1.0, 0.0}));
}

TEST_F(MathLib, CrossProductIsRightHandedAndSafeInPlace)
{
    const Vec3S x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Vec3S c;
    CROSSS(x, y, c);
    EXPECT_EQ(c, z);
    CROSSS(y, z, c);
    EXPECT_EQ(c, x);
    CROSSS(z, x, c);
    EXPECT_EQ(c, y);
    Vec3S a{1, 2, 3};
    const Vec3S b{4, 5, 6};
    // Components written straight into a would spoil the later ones: with a(1) already -3, the
    // second would be 3 x 4 + 3 x 6 = 30 instead of 6.
    CROSSS(a, b, a);
    EXPECT_EQ(a, (Vec3S{-3, 6, -3}));
    Vec3D ad{1, 2, 3};
    CROSSD(ad, Vec3D{4, 5, 6}, ad);
    EXPECT_EQ(ad, (Vec3D{-3, 6, -3}));
}

TEST_F(MathLib, VectorIndexOutsideOneToThreeIsARuntimeError)
{
    Vec3S v;
    EXPECT_THROW(v(0), program::RuntimeError);
    EXPECT_THROW(v(4), program::RuntimeError);
    Mat3S m;
    EXPECT_THROW(m(0, 1), program::RuntimeError);
    EXPECT_THROW(m(1, 4), program::RuntimeError);
    // The tables start at 0 and end at 900, unlike vectors and matrices, which count from 1 to 3.
    EXPECT_THROW(SIN_TABLE(901), program::RuntimeError);
    EXPECT_THROW(TAN_TABLE(-1), program::RuntimeError);
}

// ---- Matrices ------------------------------------------------------------------

// A frame turned 90 degrees about axis 3: its axis 1 is the parent's axis 2,
// its axis 2 the parent's -axis 1.
Mat3S yawed_frame()
{
    return Mat3S::from_rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
}

TEST_F(MathLib, SecondIndexIsTheRowAndRowsAreContiguous)
{
    // The digits spell the position: 21 is row 2, column 1. A swapped index pair therefore shows
    // up as swapped digits.
    const Mat3S m = Mat3S::from_rows({11, 12, 13}, {21, 22, 23}, {31, 32, 33});
    // M(i, j): column i of row j.
    EXPECT_EQ(m(1, 2), 21.0f);
    EXPECT_EQ(m(2, 1), 12.0f);
    EXPECT_EQ(m(3, 1), 13.0f);
    // row_col takes the usual row-first order, the reverse of the plain index operator.
    EXPECT_EQ(m.row_col(2, 1), 21.0f);
    // Stored row after row: the frame's axes one after another.
    const float expected[9] = {11, 12, 13, 21, 22, 23, 31, 32, 33};
    EXPECT_EQ(std::memcmp(m.e, expected, sizeof expected), 0);
    EXPECT_EQ(m.row(3), (Vec3S{31, 32, 33}));
}

TEST_F(MathLib, S3x1GivesFrameComponentsOfAParentVector)
{
    const Mat3S frame = yawed_frame();
    Vec3S r;
    S3X1(frame, Vec3S{0, 1, 0}, r); // the parent's axis 2 is the frame's axis 1
    EXPECT_EQ(r, (Vec3S{1, 0, 0}));
    S3X1(frame, Vec3S{1, 0, 0}, r); // the parent's axis 1 is the frame's -axis 2
    EXPECT_EQ(r, (Vec3S{0, -1, 0}));
    // The components are the products with rows 1, 2 and 3: 3, -2 and 5.
    S3X1(frame, Vec3S{2, 3, 5}, r);
    EXPECT_EQ(r, (Vec3S{3, -2, 5}));
    Vec3S v{2, 3, 5};
    // Output and input are the same vector, so the three products must be finished before v is
    // overwritten.
    S3X1(frame, v, v);
    EXPECT_EQ(v, (Vec3S{3, -2, 5}));
    Vec3D rd;
    Mat3D framed = Mat3D::from_rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    D3X1(framed, Vec3D{2, 3, 5}, rd);
    EXPECT_EQ(rd, (Vec3D{3, -2, 5}));
}

TEST_F(MathLib, SingleAndDoubleProductsKeepTheirPrecision)
{
    const Mat3S m = Mat3S::from_rows({1, 1, 0}, {0, 1, 0}, {0, 0, 1});
    Vec3S r;
    S3X1(m, Vec3S{1e8f, 1.0f, 0.0f}, r);
    // The 1 is lost when added to 1e8, which shows that the sum is kept in single. The double
    // version below must retain it.
    EXPECT_EQ(r(1), 1e8f);
    const Mat3D md = Mat3D::from_rows({1, 1, 0}, {0, 1, 0}, {0, 0, 1});
    Vec3D rd;
    D3X1(md, Vec3D{1e8, 1.0, 0.0}, rd);
    EXPECT_EQ(rd(1), 100000001.0);
}

TEST_F(MathLib, ProductRowIIsRowIOfATimesB)
{
    const Mat3S a = Mat3S::from_rows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    const Mat3S b = Mat3S::from_rows({2, 0, 1}, {-1, 3, 0}, {4, 1, -2});
    Mat3S c, c2;
    MULT3X3(a, b, c);
    // S3X3 is held to the same result as MULT3X3, including the order of its arguments.
    S3X3(a, b, c2);
    for (int i = 1; i <= 3; ++i) {
        // row i of A times B: sum over k of A[i][k] * (row k of B)
        Vec3S expected;
        // The sums start from zero because a Vec3S is zero when created. Small integers add
        // without rounding, so exact comparison is valid in any order of summation.
        for (int j = 1; j <= 3; ++j)
            for (int k = 1; k <= 3; ++k) expected(j) += a.row_col(i, k) * b.row_col(k, j);
        EXPECT_EQ(c.row(i), expected) << "row " << i;
    }
    EXPECT_EQ(c, c2);
    // Worked by hand: 1 x (2, 0, 1) + 2 x (-1, 3, 0) + 3 x (4, 1, -2) = (12, 9, -5). The reversed
    // product would begin with (9, 12, 16).
    EXPECT_EQ(c.row(1), (Vec3S{12, 9, -5}));

    Mat3D ad, bd, cd;
    for (int k = 0; k < 9; ++k) {
        ad.e[k] = a.e[k];
        bd.e[k] = b.e[k];
    }
    D3X3(ad, bd, cd);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(cd.e[k], double(c.e[k]));
}

TEST_F(MathLib, FrameProductTurnsThroughBothFrames)
{
    // frame-in-parent times parent-in-grandparent is frame-in-grandparent:
    // S3X1 of the product equals S3X1 of one after the other.
    const Mat3S a = yawed_frame();
    // A quarter turn about axis 1. Turns about different axes do not commute, so a product taken
    // in the wrong order would be noticed.
    const Mat3S b = Mat3S::from_rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    Mat3S ab;
    MULT3X3(a, b, ab);
    const Vec3S v{2, 3, 5};
    Vec3S in_b, in_a, direct;
    // Step by step, (2, 3, 5) becomes (2, 5, -3) in b and then (5, -2, -3) in a. The combined
    // matrix must reach the same in one step.
    S3X1(b, v, in_b);
    S3X1(a, in_b, in_a);
    S3X1(ab, v, direct);
    EXPECT_EQ(direct, in_a);
}

TEST_F(MathLib, IdentityIsNeutralOnEitherSide)
{
    const Mat3S i = Mat3S::identity();
    const Mat3S b = Mat3S::from_rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    Mat3S c;
    MULT3X3(i, b, c);
    EXPECT_EQ(c, b);
    MULT3X3(b, i, c);
    EXPECT_EQ(c, b);
}

TEST_F(MathLib, ProductMayOverwriteAnInput)
{
    const Mat3S a0 = Mat3S::from_rows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    const Mat3S b = Mat3S::from_rows({2, 0, 1}, {-1, 3, 0}, {4, 1, -2});
    Mat3S expected;
    MULT3X3(a0, b, expected);
    Mat3S a = a0;
    // With the output in a, element (1, 1) turns from 1 into 12 while the rest of row 1 still
    // needs the old value.
    MULT3X3(a, b, a);
    EXPECT_EQ(a, expected);
    Mat3S b2 = b;
    // Here the second factor is overwritten. Its row 1 is needed for each row of the product, so
    // storing row 1 early would spoil rows 2 and 3.
    MULT3X3(a0, b2, b2);
    EXPECT_EQ(b2, expected);
}

TEST_F(MathLib, TransposeSwapsIndicesAndWorksInPlace)
{
    const Mat3S a = Mat3S::from_rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    Mat3S t;
    TRANSS(a, t);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(t(i, j), a(j, i));
    Mat3S m = a;
    // In place, elements must be exchanged in pairs; plain copying would lose one of each pair.
    TRANSS(m, m);
    EXPECT_EQ(m, t);
    Mat3D d = Mat3D::from_rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    TRANSD(d, d);
    EXPECT_EQ(d.row(1), (Vec3D{1, 4, 7}));
}

// ---- Table files ----------------------------------------------------------------

namespace fs = std::filesystem;

// values floats n + first, little-endian.
std::vector<uint8_t> table_bytes(size_t values, float first = 0.0f)
{
    std::vector<uint8_t> bytes;
    for (size_t n = 0; n < values; ++n) {
        const float v = first + float(n);
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        // Shifting out the low byte first gives little-endian data whatever the byte order of the
        // host.
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(bits >> (8 * k)));
    }
    return bytes;
}

// Owns a temporary directory for the length of a scope. It takes the current test's name, so it
// can be created only while a test is running.
struct DataDir {
    fs::path path;
    DataDir()
    {
        // Process number and test name together keep tests that run in parallel out of each
        // other's files.
        path = fs::temp_directory_path() /
               ("mathlib_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process number may have left behind.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DataDir() { fs::remove_all(path); }
    // The trailing slash is needed because file names are appended directly.
    std::string dos() const { return path.string() + "/"; }
};

TEST_F(MathLib, TableFilesLoadElementZeroFirst)
{
    DataDir d;
    dos::bsave(d.dos() + "SinTable.dat", table_bytes(901, 0.25f));
    // The different first value reveals a mix-up of the two files. The last two arguments also
    // differ from the first call, and the loaded elements must not depend on them.
    dos::bsave(d.dos() + "TanTable.dat", table_bytes(901, 0.5f), 0x1234, 0x10);
    load_trig_tables(d.dos());
    EXPECT_EQ(SIN_TABLE(0), 0.25f);
    EXPECT_EQ(SIN_TABLE(900), 900.25f);
    EXPECT_EQ(TAN_TABLE(0), 0.5f);
    EXPECT_EQ(TAN_TABLE(1), 1.5f);
    EXPECT_EQ(TAN_TABLE(900), 900.5f);
}

TEST_F(MathLib, MissingShortOrLongTableFileIsAnErrorNamingIt)
{
    const struct {
        const char* what;
        // The largest 32-bit value marks a file that exists but carries no data, as opposed to 0,
        // where no file is written.
        size_t sin_values, tan_values; // 0: no file
        const char* named;
    } cases[] = {
        {"no sine table", 0, 901, "SinTable.dat"},
        {"no tangent table", 901, 0, "TanTable.dat"},
        {"sine table one value short", 900, 901, "SinTable.dat"},
        {"tangent table one value too many", 901, 902, "TanTable.dat"},
        {"empty tangent image", 901, 0xFFFFFFFF, "TanTable.dat"},
    };
    for (const auto& c : cases) {
        // A new directory for each case, so that a file from the previous one cannot stand in for
        // a missing file.
        DataDir d;
        if (c.sin_values) dos::bsave(d.dos() + "SinTable.dat", table_bytes(c.sin_values));
        if (c.tan_values == 0xFFFFFFFF)
            dos::bsave(d.dos() + "TanTable.dat", {});
        else if (c.tan_values)
            dos::bsave(d.dos() + "TanTable.dat", table_bytes(c.tan_values));
        // Copied before the load because the failed call must leave the sine table byte for byte
        // as it was.
        const TrigTable before = SIN_TABLE;
        const std::string error = error_of([&] { load_trig_tables(d.dos()); });
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
        // In three of the cases the sine file is good and the tangent file is at fault. This check
        // fails if the loader stores the sines before it has accepted both files.
        EXPECT_EQ(std::memcmp(SIN_TABLE.e, before.e, sizeof before.e), 0) << c.what << ": tables kept";
    }
}

TEST_F(MathLib, TableFileCutShortOfItsLengthWordIsAnError)
{
    DataDir d;
    dos::bsave(d.dos() + "SinTable.dat", table_bytes(901));
    dos::bsave(d.dos() + "TanTable.dat", table_bytes(901));
    // The values take 901 x 4 = 3604 bytes, while the whole file is cut to 3601. The length
    // recorded when it was written still promises all of them, so the loader has to notice that
    // the data ends early.
    fs::resize_file(d.path / "SinTable.dat", 7 + 3604 - 10);
    EXPECT_NE(error_of([&] { load_trig_tables(d.dos()); }).find("SinTable.dat"), std::string::npos);
}

// The tables the installed data carries, when the build has written them.
TEST_F(MathLib, InstalledTablesGiveTheFunctionsTheyStandFor)
{
    const fs::path dir = fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA";
    // Skipping rather than failing lets the suite run in a build that has not produced the data
    // yet.
    if (!fs::exists(dir / "SinTable.dat") || !fs::exists(dir / "TanTable.dat"))
        GTEST_SKIP() << "no installed data in " << dir;
    load_trig_tables(dir.string() + "/");
    // Stops at 899 because the tangent of 90 degrees has no true value to compare with; element
    // 900 still takes part through n + 1.
    for (int n = 0; n < 900; ++n) {
        EXPECT_NEAR(SIN_TABLE(n), std::sin(n * PI / 1800), 1e-7) << n;
        // The tolerance grows with the tangent once that exceeds 1. Near 573 single-precision
        // values are about 6e-5 apart, so a fixed 1e-6 could not be met.
        EXPECT_NEAR(TAN_TABLE(n), std::tan(n * PI / 1800), 1e-6 * std::max(1.0, std::tan(n * PI / 1800))) << n;
        // ARCTAN needs a strictly increasing table to find its interval; two equal neighbours can
        // make it throw.
        EXPECT_LT(TAN_TABLE(n), TAN_TABLE(n + 1)) << n;
    }
    EXPECT_EQ(SIN_TABLE(900), 1.0f);
    float s, c, t, a;
    SINE(rad(30), s);
    COSINE(rad(60), c);
    TANGENT(rad(45), t);
    EXPECT_NEAR(s, 0.5, 1e-7);
    EXPECT_NEAR(c, 0.5, 1e-7);
    EXPECT_NEAR(t, 1.0, 1e-6);
    // Feeding the stored last element back must give exactly 90 degrees, whatever large value the
    // file holds there.
    ARCTAN(TAN_TABLE(900), a);
    EXPECT_EQ(a, float(HALF_PI));
    ARCTAN(1.0f, a);
    // The wide tolerance allows for a result one table step low: if element 450 were stored
    // slightly above 1, the search would settle on 449.
    EXPECT_NEAR(a, PI / 4, 0.0018);
}

} // namespace
