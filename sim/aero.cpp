#include "sim/aero.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/atmos.h"
#include "platform/basic.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/runway.h"
#include "sim/vexo.h"

float CL = 0.0f, CD = 0.0f, CM = 0.0f, CN = 0.0f;
int16_t STALL_FLAG = 0;
float SPEED_OF_SOUND = 0.0f;
int16_t STALL_ALPHA = 30;

namespace {

constexpr float UNIT = 1.0f / 8388608.0f; // 2^-23: one unit of the fixed-point sums
constexpr int64_t LONG_MIN_ = -2147483648LL;
constexpr int64_t LONG_MAX_ = 2147483647LL;

constexpr int AERO_ITEMS = 92;   // BP(1), A(1, ·), B(1, ·), ..., BP(7), A(7, ·), B(7, ·), BP(8)
constexpr int GROUND_ITEMS = 100; // 10 rows of 10

struct Tables {
    checked::Array<int32_t, 1, 8, "BP"> BP;              // 1/128 Mach
    checked::Array2<int32_t, 1, 7, 1, 6, "A"> A;          // lift of interval i: (value, slope) x 3
    checked::Array2<int32_t, 1, 7, 1, 6, "B"> B;          // drag of interval i
    checked::Array2<int32_t, 1, 10, 1, 10, "GROUND_EFFECT_TABLE"> GROUND_EFFECT_TABLE; // (row, column)
};

Tables tables;
bool loaded = false;
int mach_interval = 1; // i: BP(i) <= M < BP(i + 1) at the last call
int ground_row = 1;    // j: the elevon lies between rows j and j + 1
float ground_cm = 0.0f; // the ground-effect pitching-moment increment, kept above 120 ft

// ---- Reading the tables -------------------------------------------------------

std::string aero_item_name(int n)
{
    if (n == AERO_ITEMS) return "BP(8)";
    const int i = (n - 1) / 13 + 1, k = (n - 1) % 13;
    if (k == 0) return "BP(" + std::to_string(i) + ")";
    return std::string(k <= 6 ? "A(" : "B(") + std::to_string(i) + ", " + std::to_string(k <= 6 ? k : k - 6) + ")";
}

std::string ground_item_name(int n)
{
    return "C(" + std::to_string((n - 1) / 10 + 1) + ", " + std::to_string((n - 1) % 10 + 1) + ")";
}

[[noreturn]] void refuse(const std::string& file, const std::string& what) { program::runtime_error(file + ": " + what); }

// The whole numbers of a table file, separated by blanks, line ends or one
// comma each, as INPUT # takes them; a Ctrl-Z ends the file. Anything that is
// not a whole number of 32 bits, a missing item and a number beyond the
// table are refused, naming the item.
std::vector<int32_t> read_items(const std::string& file, int count, std::string (*item_name)(int))
{
    dos::BinaryFile f(file, dos::Create::MustExist);
    const std::vector<uint8_t> bytes = f.read_at(0, static_cast<size_t>(f.length()));
    f.close();
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0x1A}));

    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::vector<int32_t> items;
    size_t pos = 0;
    for (int n = 1; n <= count + 1; ++n) {
        while (pos < text.size() && blank(text[pos])) ++pos;
        const std::string item = n <= count ? "item " + std::to_string(n) + " of " + std::to_string(count) + ", " +
                                                  item_name(n) + ","
                                            : "";
        if (pos >= text.size()) {
            if (n <= count) refuse(file, item + " is missing (the file ends early)");
            break;
        }
        if (text[pos] == ',') {
            if (n <= count) refuse(file, item + " is empty");
            refuse(file, "more than " + std::to_string(count) + " numbers: the table ends at item " +
                             std::to_string(count));
        }
        const size_t start = pos;
        while (pos < text.size() && !blank(text[pos]) && text[pos] != ',') ++pos;
        const std::string word = text.substr(start, pos - start);
        if (n > count)
            refuse(file, "more than " + std::to_string(count) + " numbers: \"" + word + "\" follows item " +
                             std::to_string(count));
        size_t d = (word[0] == '-' || word[0] == '+') ? 1 : 0;
        const bool digits = d < word.size() && word.find_first_not_of("0123456789", d) == std::string::npos;
        if (!digits) refuse(file, item + " \"" + word + "\" is not a whole number");
        const double v = basic::VAL(word);
        if (v < static_cast<double>(LONG_MIN_) || v > static_cast<double>(LONG_MAX_))
            refuse(file, item + " " + word + " does not fit 32 bits");
        items.push_back(static_cast<int32_t>(v));
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos < text.size() && text[pos] == ',') ++pos;
    }
    return items;
}

void read_aero_file(const std::string& file, Tables& t)
{
    const auto v = read_items(file, AERO_ITEMS, aero_item_name);
    size_t n = 0;
    for (int i = 1; i <= 8; ++i) {
        t.BP(i) = v[n++];
        if (i == 8) break;
        for (int k = 1; k <= 6; ++k) t.A(i, k) = v[n++];
        for (int k = 1; k <= 6; ++k) t.B(i, k) = v[n++];
    }
    // The interval search needs increasing breakpoints; BP(1) + 1 must lie
    // inside interval 1.
    for (int i = 2; i <= 8; ++i)
        if (int64_t{t.BP(i)} - t.BP(i - 1) < 2)
            refuse(file, "BP(" + std::to_string(i) + ") = " + std::to_string(t.BP(i)) + " must exceed BP(" +
                             std::to_string(i - 1) + ") = " + std::to_string(t.BP(i - 1)) + " by at least 2");
    // Each coefficient, interpolated over its interval, stays a 32-bit value.
    for (int i = 1; i <= 7; ++i)
        for (int k = 1; k <= 5; k += 2)
            for (int table = 0; table < 2; ++table) {
                auto c = [&](int kk) { return int64_t{table ? t.B(i, kk) : t.A(i, kk)}; };
                const int64_t end = c(k) + (int64_t{t.BP(i + 1)} - t.BP(i)) * c(k + 1);
                if (end < LONG_MIN_ || end > LONG_MAX_)
                    refuse(file, std::string(table ? "B(" : "A(") + std::to_string(i) + ", " + std::to_string(k) +
                                     ") with its slope reaches " + std::to_string(end) + " at BP(" +
                                     std::to_string(i + 1) + "), beyond 32 bits");
            }
}

void read_ground_file(const std::string& file, Tables& t)
{
    const auto v = read_items(file, GROUND_ITEMS, ground_item_name);
    for (int j = 1; j <= 10; ++j)
        for (int k = 1; k <= 10; ++k) t.GROUND_EFFECT_TABLE(j, k) = v[static_cast<size_t>((j - 1) * 10 + k - 1)];
    const auto& C = t.GROUND_EFFECT_TABLE;
    for (int j = 2; j <= 10; ++j)
        if (int64_t{C(j, 1)} - C(j - 1, 1) < 2)
            refuse(file, "C(" + std::to_string(j) + ", 1) = " + std::to_string(C(j, 1)) + " must exceed C(" +
                             std::to_string(j - 1) + ", 1) = " + std::to_string(C(j - 1, 1)) + " by at least 2");
}

// ---- Searches -----------------------------------------------------------------

// Moves i one step at a time from its last value until lo(i) <= x < lo(i + 1);
// below the first breakpoint x becomes lo(1) + 1 in interval 1, at or above
// the last lo(last) - 1 in the last interval.
template <class Lo>
void search(int& i, int32_t& x, int last, Lo lo)
{
    while (!(lo(i) <= x && x < lo(i + 1))) {
        if (x < lo(1)) {
            x = lo(1) + 1;
            i = 1;
        } else if (x >= lo(last)) {
            x = lo(last) - 1;
            i = last - 1;
        } else {
            i += x - lo(i) > 0 ? 1 : -1;
        }
    }
}

// One row's lift increment: the three quadratics in the angle of attack give
// the coefficients of a quadratic in the span-to-height ratio.
int64_t ground_row_lift(int j, int64_t a2, int64_t a128, int64_t h2, int64_t h128)
{
    const auto& C = tables.GROUND_EFFECT_TABLE;
    int64_t q[3];
    for (int k = 0; k < 3; ++k)
        q[k] = a2 * C(j, 2 + 3 * k) + (a128 * C(j, 3 + 3 * k)) / 128 + C(j, 4 + 3 * k);
    return q[0] * h2 + (h128 * q[1]) / 128 + q[2];
}

} // namespace

void load_aero_tables(const std::string& data_path)
{
    Tables t;
    read_aero_file(data_path + "aerofst2.dat", t);
    read_ground_file(data_path + "clgefast.dat", t);
    tables = t;
    loaded = true;
}

void reset_aero()
{
    tables = Tables{};
    loaded = false;
    mach_interval = 1;
    ground_row = 1;
    ground_cm = 0.0f;
}

void AERO()
{
    if (!loaded) load_aero_tables(DATA_PATH);

    if (MACH < 0.95f)
        STALL_ALPHA = 30;
    else if (MACH > 5.0f)
        STALL_ALPHA = 60;
    else
        STALL_ALPHA = static_cast<int16_t>(basic::CLNG((MACH - 0.95f) * 7.5f + 30.0f));

    const float alpha_deg = ANGLE_OF_ATTACK * 57.296f;
    const int64_t a64 = basic::CLNG(alpha_deg * 64.0f); // 1/64 degree

    if (a64 >= 64 * int64_t{STALL_ALPHA}) {
        STALL_FLAG = 1;
        CL = 0.0f;
        CD = 2.0f;
        CM = -0.0006667f * alpha_deg;
    } else {
        const int64_t s = SPEEDBRAKE_POS; // degrees
        ALPHA_REF = static_cast<float>(SPEEDBRAKE_POS) * 0.046f + 11.0f;

        int32_t m32 = basic::CLNG(MACH * 128.0f); // 1/128 Mach
        search(mach_interval, m32, 8, [](int k) { return tables.BP(k); });
        const int i = mach_interval;
        const int64_t m = m32;
        const int64_t dm = m - tables.BP(i);
        int64_t c[3], d[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = tables.A(i, 2 * k + 1) + dm * tables.A(i, 2 * k + 2);
            d[k] = tables.B(i, 2 * k + 1) + dm * tables.B(i, 2 * k + 2);
        }

        const int64_t a2 = basic::CLNG(alpha_deg * alpha_deg); // degrees squared
        int64_t lift = c[0] * a2 + (c[1] * a64) / 64 + c[2];
        int64_t drag = d[0] * a2 + (d[1] * a64) / 64 + d[2];
        const int64_t ai = a64 / 64; // whole degrees

        if (GEAR_LOWERED != 0) {
            lift += -7934 * ai + 118 * a2 + 54166;
            drag += -3058 * ai + 61 * a2 + 192281;
        }
        lift += s * (-2097 - 33 * m);
        CL = std::clamp(static_cast<float>(lift) * UNIT, -1.6f, 1.6f);
        drag += s * (7298 - 19 * m - ai * (183 - (7 * m) / 10));
        CD = std::min(static_cast<float>(drag) * UNIT * 0.95f, 2.0f);

        if (ALTITUDE < 120.0f) {
            const float th = PITCH_ANGLE;
            // ft: height of the wing's reference point, small-angle attitude
            const float hw = std::max(ALTITUDE - (CG_Z - 23.9f) * (1.0f - th * th / 2.0f) - (127.67f - CG_X) * th,
                                      2.0f);
            const auto& C = tables.GROUND_EFFECT_TABLE;
            int32_t e = basic::CLNG(ELEVON_POS) * 8; // 1/8 degree
            search(ground_row, e, 10, [](int k) { return tables.GROUND_EFFECT_TABLE(k, 1); });
            const int j = ground_row;

            const float ac = std::clamp(alpha_deg, -4.0f, 20.0f);
            const int64_t ac2 = basic::CLNG(ac * ac);
            const int64_t ac128 = int64_t{basic::CLNG(ac)} * 128;
            const float hc = std::clamp(78.056f / hw, 1.0f, 40.0f); // wing span over height
            const int64_t h2 = basic::CLNG(hc * hc);
            const int64_t h128 = int64_t{basic::CLNG(hc)} * 128;
            const int64_t g1 = ground_row_lift(j, ac2, ac128, h2, h128);
            const int64_t g2 = ground_row_lift(j + 1, ac2, ac128, h2, h128);
            // The product is exact in double wherever it fits 32 bits.
            const double g = static_cast<double>(g1) + static_cast<double>(int64_t{e} - C(j, 1)) *
                                                           static_cast<double>(g2 - g1) /
                                                           static_cast<double>(C(j + 1, 1) - C(j, 1));
            const float dcl = std::min(static_cast<float>(std::nearbyint(g)) * UNIT, 0.3f);
            CL += dcl;
            ground_cm = std::exp(-5.0f / hc) * (0.1262f - (0.000504687f * alpha_deg + 0.001875f) * alpha_deg);
        }

        STALL_FLAG = 0;
        const float q = std::clamp(BODY_RATES(2), -0.17453f, 0.17453f);
        CM = 0.0193f - 0.0006667f * alpha_deg + 0.00061f * static_cast<float>(s) - 2.0f * q +
             std::min(0.168f, -0.009f * ELEVON_POS) + ground_cm;
    }
    CN = 2.0f * BETA - 1.2f * BODY_RATES(3);
}

// Three bands of the standard atmosphere ("U.S. Standard Atmosphere, 1976"):
// the troposphere's temperature lapse, the isothermal layer from 36089 ft
// (11 km) and the warming layer from 65617 ft (20 km). Sea level: density
// 0.0023769 slug/ft^3, speed of sound 1116.425 ft/s.
void ATMOS(float h, float& rho)
{
    atmosphere(h + RWY_ELEV, rho, SPEED_OF_SOUND);
}
