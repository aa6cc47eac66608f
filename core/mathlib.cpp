#include "core/mathlib.h"

#include <cmath>
#include <cstring>

#include "platform/basic.h"
#include "platform/files.h"

TrigTable SIN_TABLE{{}, "SIN_TABLE"};
TrigTable TAN_TABLE{{}, "TAN_TABLE"};

namespace {

// The 16-bit index range of the table procedures.
constexpr double INDEX_LIMIT = 32767.0;
constexpr int FULL_TURN = 3600; // table index units in 360 degrees

int sign_of(int n) { return (n > 0) - (n < 0); }

// The index n of an angle scaled to tenths of a degree, as a 16-bit integer.
// An index beyond 16 bits is reduced by whole turns first (a whole turn is
// 3600 units, so the folding below gives the same table element).
int table_index(float scaled, const char* who)
{
    if (!std::isfinite(scaled))
        program::runtime_error(std::string("Overflow in ") + who + ": the angle is not a finite number");
    double x = scaled;
    if (std::fabs(x) > INDEX_LIMIT) x = std::fmod(x, double(FULL_TURN));
    return basic::CINT(x);
}

// n into [-900, 3600) by whole turns.
int wrap_index(int n)
{
    while (n < -900 || n >= FULL_TURN) n -= sign_of(n) * FULL_TURN;
    return n;
}

float signed_lookup(const TrigTable& table, int n)
{
    return n >= 0 ? table(n) : -table(-n);
}

float sine_of_index(int n)
{
    n = wrap_index(n);
    const int m = n;
    if (m >= 901 && m <= 2700)
        n = 1800 - n;
    else if (m >= 2701)
        n = n - FULL_TURN;
    return signed_lookup(SIN_TABLE, n);
}

} // namespace

void SINE(float angle, float& s)
{
    const float scaled = angle * ANGLE_TO_INDEX;
    s = sine_of_index(table_index(scaled, "SINE"));
}

void COSINE(float angle, float& c)
{
    // The sine of 90 degrees minus the angle; the subtraction comes before the rounding.
    const float scaled = 900.0f - angle * ANGLE_TO_INDEX;
    c = sine_of_index(table_index(scaled, "COSINE"));
}

void TANGENT(float angle, float& t)
{
    const float scaled = angle * ANGLE_TO_INDEX;
    int n = wrap_index(table_index(scaled, "TANGENT"));
    const int m = n;
    if (m >= 901 && m <= 2700)
        n = n - 1800;
    else if (m >= 2701)
        n = n - FULL_TURN;
    t = signed_lookup(TAN_TABLE, n);
}

void ARCTAN(float x, float& a)
{
    if (std::isnan(x)) program::runtime_error("Overflow in ARCTAN: the argument is not a number");
    const float s = float((x > 0.0f) - (x < 0.0f));
    const float mag = std::fabs(x);
    if (mag >= TAN_TABLE(TrigTable::LAST)) {
        a = float(s * HALF_PI);
        return;
    }
    // Start near the answer; any start at 899.5 or above rounds to 900 or more
    // and is lowered to 899 (which also keeps the 32-bit rounding in range
    // whatever TAN_TABLE(900) holds).
    const float scaled = mag * ANGLE_TO_INDEX;
    int n = scaled >= 899.5f ? 899 : basic::CLNG(scaled);
    // Search for TAN_TABLE(n) <= mag < TAN_TABLE(n + 1). With an increasing
    // table each step moves toward the answer; a table that is not increasing
    // would stall or walk off the end, so the steps are bounded.
    for (int steps = 0;; ++steps) {
        const float here = TAN_TABLE(n);
        if (!(here > mag) && !(TAN_TABLE(n + 1) <= mag)) break;
        const float d = mag - here;
        const int step = (d > 0.0f) - (d < 0.0f);
        if (step == 0 || steps > TrigTable::COUNT)
            program::runtime_error("ARCTAN: the tangent table is not increasing near element " +
                                   std::to_string(n));
        n += step;
    }
    a = float(double(n) * s * INDEX_TO_ANGLE);
}

void ASN(float x, float& a)
{
    if (std::fabs(x) < 0.999999f) {
        a = std::atan(x / std::sqrt(1.0f - x * x));
    } else {
        const float s = float((x > 0.0f) - (x < 0.0f));
        a = float(s * HALF_PI);
    }
}

void ACS(float x, float& a)
{
    if (std::fabs(x) < 0.999999f) {
        const float t = std::atan(x / std::sqrt(1.0f - x * x));
        a = float(HALF_PI - double(t));
    } else {
        a = x > 0.0f ? 0.0f : PI_S;
    }
}

void ATAN2(float y, float x, float& a)
{
    float t;
    if (std::fabs(x) > 0.000001f) {
        t = std::atan(y / x);
        if (x < 0.0f) t = t + PI_S;
    } else {
        t = y >= 0.0f ? float(HALF_PI) : float(3.0 * HALF_PI);
    }
    float r;
    MODULO(t, TWO_PI_S, r);
    // A tiny negative t comes back as exactly 2 pi after rounding; the same
    // direction inside the range is 0.
    if (r >= TWO_PI_S) r = 0.0f;
    a = r;
}

void MODULO(float a, float b, float& r)
{
    if (std::fabs(b) > 0.000001f)
        r = a - std::floor(a / b) * b;
    else
        r = a;
}

void MIN(float a, float b, float& r) { r = a > b ? b : a; }

void MAX(float a, float b, float& r) { r = a < b ? b : a; }

namespace {

template <class T>
void cross(const Vec<T, 3>& a, const Vec<T, 3>& b, Vec<T, 3>& c)
{
    Vec<T, 3> out;
    out(1) = a(2) * b(3) - a(3) * b(2);
    out(2) = a(3) * b(1) - a(1) * b(3);
    out(3) = a(1) * b(2) - a(2) * b(1);
    c = out;
}

template <class T>
void mat_vec(const Mat3<T>& m, const Vec<T, 3>& v, Vec<T, 3>& r)
{
    Vec<T, 3> out;
    for (int i = 1; i <= 3; ++i) out(i) = m(1, i) * v(1) + m(2, i) * v(2) + m(3, i) * v(3);
    r = out;
}

template <class T>
void mat_mat(const Mat3<T>& a, const Mat3<T>& b, Mat3<T>& c)
{
    Mat3<T> out;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            out(j, i) = a(1, i) * b(j, 1) + a(2, i) * b(j, 2) + a(3, i) * b(j, 3);
    c = out;
}

template <class T>
void transpose(const Mat3<T>& a, Mat3<T>& b)
{
    Mat3<T> out;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) out(i, j) = a(j, i);
    b = out;
}

} // namespace

void CROSSS(const Vec3S& a, const Vec3S& b, Vec3S& c) { cross(a, b, c); }
void CROSSD(const Vec3D& a, const Vec3D& b, Vec3D& c) { cross(a, b, c); }

void UNITVS(const Vec3S& a, Vec3S& u)
{
    float s;
    DOT(a, a, s);
    const float k = s > 1E-12f ? 1.0f / std::sqrt(s) : 0.0f;
    for (int i = 1; i <= 3; ++i) u(i) = a(i) * k;
}

void UNITVD(const Vec3D& a, Vec3D& u)
{
    double s;
    DOTD(a, a, s);
    const double k = s > 1E-12 ? 1.0 / std::sqrt(s) : 0.0;
    for (int i = 1; i <= 3; ++i) u(i) = a(i) * k;
}

void S3X1(const Mat3S& m, const Vec3S& v, Vec3S& r) { mat_vec(m, v, r); }
void D3X1(const Mat3D& m, const Vec3D& v, Vec3D& r) { mat_vec(m, v, r); }
void MULT3X3(const Mat3S& a, const Mat3S& b, Mat3S& c) { mat_mat(a, b, c); }
void S3X3(const Mat3S& a, const Mat3S& b, Mat3S& c) { mat_mat(a, b, c); }
void D3X3(const Mat3D& a, const Mat3D& b, Mat3D& c) { mat_mat(a, b, c); }
void TRANSS(const Mat3S& a, Mat3S& b) { transpose(a, b); }
void TRANSD(const Mat3D& a, Mat3D& b) { transpose(a, b); }

void decode_trig_table(std::span<const uint8_t> bytes, std::string_view name, TrigTable& table)
{
    constexpr size_t BYTES = sizeof(float) * TrigTable::COUNT;
    if (bytes.size() != BYTES)
        program::runtime_error(std::string(name) + ": a table of " + std::to_string(BYTES) +
                               " bytes was expected, the memory image holds " +
                               std::to_string(bytes.size()));
    for (int n = 0; n < TrigTable::COUNT; ++n) {
        const uint8_t* p = bytes.data() + size_t(n) * 4;
        const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        table(n) = v;
    }
}

void load_trig_tables(const std::string& data_path)
{
    const std::string sin_name = data_path + "SinTable.dat";
    const std::string tan_name = data_path + "TanTable.dat";
    // Both are read before either table changes, so a bad file leaves the
    // tables as they were.
    TrigTable sin_table, tan_table;
    decode_trig_table(dos::bload(sin_name), sin_name, sin_table);
    decode_trig_table(dos::bload(tan_name), tan_name, tan_table);
    std::memcpy(SIN_TABLE.e, sin_table.e, sizeof SIN_TABLE.e);
    std::memcpy(TAN_TABLE.e, tan_table.e, sizeof TAN_TABLE.e);
}
