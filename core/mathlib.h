// The scalar, vector, matrix and trigonometry procedures shared by the
// simulator, the scene and the playback program, and the 0.1-degree sine and
// tangent tables behind SINE, COSINE, TANGENT and ARCTAN.
//
// Every procedure returns its result in its last argument. Names without a
// suffix or ending in S work in single precision (float), their D twins in
// double precision; every sum is formed in that precision, term by term in the
// order written here.
//
// Matrix convention (the same for every matrix of the system): M(i, j) has the
// SECOND index selecting the row and the first the column, and each row is
// stored as three consecutive values. A frame matrix holds its k-th axis in
// row k, so axis k is M(1, k), M(2, k), M(3, k). S3X1 gives r = M v (parent
// components to frame components) and MULT3X3 gives C = A B.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/checked.h"

// A vector indexed from 1 to N.
template <class T, int N>
struct Vec {
    static constexpr int UBOUND = N;
    T e[N] = {};

    T& operator()(int i)
    {
        if (i < 1 || i > N) checked::out_of_range("vector", i);
        return e[i - 1];
    }
    const T& operator()(int i) const
    {
        if (i < 1 || i > N) checked::out_of_range("vector", i);
        return e[i - 1];
    }
    friend bool operator==(const Vec&, const Vec&) = default;
};

using Vec3S = Vec<float, 3>;
using Vec3D = Vec<double, 3>;

// A 3 x 3 matrix: M(i, j) is row j, column i (see the convention above).
// row_col(r, c) names the same element by row and column, for code that reads
// better that way; e is the storage, row after row.
template <class T>
struct Mat3 {
    T e[9] = {};

    T& operator()(int i, int j) { return e[at(i, j)]; }
    const T& operator()(int i, int j) const { return e[at(i, j)]; }
    T& row_col(int r, int c) { return e[at(c, r)]; }
    const T& row_col(int r, int c) const { return e[at(c, r)]; }

    // Row k (the frame's k-th axis in parent components).
    Vec<T, 3> row(int k) const
    {
        Vec<T, 3> v;
        for (int i = 1; i <= 3; ++i) v(i) = (*this)(i, k);
        return v;
    }
    void set_row(int k, const Vec<T, 3>& v)
    {
        for (int i = 1; i <= 3; ++i) (*this)(i, k) = v(i);
    }
    static Mat3 from_rows(const Vec<T, 3>& r1, const Vec<T, 3>& r2, const Vec<T, 3>& r3)
    {
        Mat3 m;
        m.set_row(1, r1);
        m.set_row(2, r2);
        m.set_row(3, r3);
        return m;
    }
    static Mat3 identity()
    {
        Mat3 m;
        m(1, 1) = m(2, 2) = m(3, 3) = T(1);
        return m;
    }
    friend bool operator==(const Mat3&, const Mat3&) = default;

private:
    static int at(int i, int j)
    {
        if (i < 1 || i > 3 || j < 1 || j > 3) checked::out_of_range("matrix", i, j);
        return (j - 1) * 3 + (i - 1);
    }
};

using Mat3S = Mat3<float>;
using Mat3D = Mat3<double>;

// A look-up table indexed 0 to 900: element n belongs to n tenths of a degree.
struct TrigTable {
    static constexpr int LAST = 900;
    static constexpr int COUNT = LAST + 1;
    float e[COUNT] = {};
    const char* name = "table"; // in index errors

    float& operator()(int n)
    {
        if (n < 0 || n > LAST) checked::out_of_range(name, n);
        return e[n];
    }
    const float& operator()(int n) const
    {
        if (n < 0 || n > LAST) checked::out_of_range(name, n);
        return e[n];
    }
};

// Sine and tangent of n tenths of a degree. TAN_TABLE(900) holds a large
// finite value standing for the tangent of 90 degrees; TAN_TABLE must be
// strictly increasing. All zero until load_trig_tables.
extern TrigTable SIN_TABLE;
extern TrigTable TAN_TABLE;

constexpr float ANGLE_TO_INDEX = 572.9578f;             // 1800 / pi: rad to table index
constexpr double INDEX_TO_ANGLE = 0.00174532900564373;  // pi / 1800: table index to rad
constexpr double HALF_PI = 1.570796327;
constexpr float PI_S = 3.14159274f;
constexpr float TWO_PI_S = 6.28318548f;

// Table trigonometry at 0.1-degree resolution, no interpolation. Angles in rad.
// An angle beyond the 16-bit index range (about +-57 rad) is first reduced by
// whole turns; a non-finite angle is a runtime error.
void SINE(float angle, float& s);
void COSINE(float angle, float& c);
void TANGENT(float angle, float& t);
// Arc tangent from TAN_TABLE: a multiple of 0.1 degree in [-pi/2, pi/2].
void ARCTAN(float x, float& a);

// Library-based. ASN in [-pi/2, pi/2], ACS in [0, pi], ATAN2 (y first) in [0, 2pi).
void ASN(float x, float& a);
void ACS(float x, float& a);
void ATAN2(float y, float x, float& a);
// r = a - floor(a / b) * b, or a unchanged when |b| is not above 0.000001.
void MODULO(float a, float b, float& r);
// Both return a when a equals b.
void MIN(float a, float b, float& r);
void MAX(float a, float b, float& r);

// Sum of a(i) b(i) for i = 1 to N, accumulated from 0.
template <int N>
void DOT(const Vec<float, N>& a, const Vec<float, N>& b, float& s)
{
    float sum = 0.0f;
    for (int i = 1; i <= N; ++i) sum = sum + a(i) * b(i);
    s = sum;
}
template <int N>
void DOTD(const Vec<double, N>& a, const Vec<double, N>& b, double& s)
{
    double sum = 0.0;
    for (int i = 1; i <= N; ++i) sum = sum + a(i) * b(i);
    s = sum;
}

// c = a x b. c may be a or b: the result is formed before it is stored.
void CROSSS(const Vec3S& a, const Vec3S& b, Vec3S& c);
void CROSSD(const Vec3D& a, const Vec3D& b, Vec3D& c);
// u = a / |a|, or the zero vector when |a|^2 is not above 1E-12. u may be a.
void UNITVS(const Vec3S& a, Vec3S& u);
void UNITVD(const Vec3D& a, Vec3D& u);

// r = M v. r may be v: the result is formed before it is stored.
void S3X1(const Mat3S& m, const Vec3S& v, Vec3S& r);
void D3X1(const Mat3D& m, const Vec3D& v, Vec3D& r);
// C = A B (MULT3X3 and S3X3 are the same product): row i of C is row i of A
// times B. C may be A or B: the result is formed before it is stored.
void MULT3X3(const Mat3S& a, const Mat3S& b, Mat3S& c);
void S3X3(const Mat3S& a, const Mat3S& b, Mat3S& c);
void D3X3(const Mat3D& a, const Mat3D& b, Mat3D& c);
// B = transpose of A. B may be A.
void TRANSS(const Mat3S& a, Mat3S& b);
void TRANSD(const Mat3D& a, Mat3D& b);

// The bytes of a table's memory image (901 little-endian floats, element 0
// first) into table. Any other length is a runtime error naming name.
void decode_trig_table(std::span<const uint8_t> bytes, std::string_view name, TrigTable& table);
// Loads SIN_TABLE and TAN_TABLE from the memory images SinTable.dat and
// TanTable.dat in the data directory (a DOS path ending in a backslash). A
// missing, short or malformed file is a runtime error naming it.
void load_trig_tables(const std::string& data_path);
