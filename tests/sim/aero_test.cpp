// Aerodynamic coefficients and the atmosphere: the stall limit, the Mach
// interval and elevon row clamps, the lift limit and the ground effect above
// and below 120 ft, the moments, 64-bit sums, the atmosphere's bands, the
// lift-to-drag ratios of the installed tables, and refused table files.
#include "sim/aero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/program.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/runway.h"
#include "sim/vexo.h"

namespace fs = std::filesystem;

namespace {

constexpr double UNIT = 1.0 / 8388608.0; // 2^-23
constexpr double RAD_PER_DEG = 1.0 / 57.296;

// Lift and drag of interval i at angle 0: i/8 plus 100 units per 1/128 Mach
// above BP(i), so that a coefficient shows the interval and the Mach offset.
struct AeroFile {
    int32_t bp[8] = {20, 40, 60, 80, 100, 120, 140, 160};
    int32_t a[7][6] = {}, b[7][6] = {};
    AeroFile()
    {
        for (int i = 0; i < 7; ++i) {
            a[i][4] = b[i][4] = (i + 1) << 20;
            a[i][5] = b[i][5] = 100;
        }
    }
    std::string text() const
    {
        std::string t;
        for (int i = 0; i < 8; ++i) {
            t += std::to_string(bp[i]);
            if (i < 7) {
                for (int32_t v : a[i]) t += "," + std::to_string(v);
                for (int32_t v : b[i]) t += "," + std::to_string(v);
            }
            t += "\r\n";
        }
        return t;
    }
};

// Rows at elevons -40 to 50 degrees (1/8 degree); each row's increment is its
// constant C(j, 10) = j/64 unless a case sets other columns.
struct GroundFile {
    int32_t c[10][10] = {};
    GroundFile()
    {
        for (int j = 0; j < 10; ++j) {
            c[j][0] = -320 + 80 * j;
            c[j][9] = (j + 1) << 17;
        }
    }
    std::string text() const
    {
        std::string t;
        for (const auto& row : c) {
            for (int k = 0; k < 10; ++k) t += (k ? "," : "") + std::to_string(row[k]);
            t += "\r\n";
        }
        return t;
    }
};

void write_text(const fs::path& p, const std::string& s)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

void set_alpha(double degrees) { ANGLE_OF_ATTACK = static_cast<float>(degrees * RAD_PER_DEG); }

class Aero : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("vexo-aero-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_path_ = DATA_PATH;
        DATA_PATH = dir_.string() + "/";
        reset_aero();
        MACH = 0.5f;
        set_alpha(5.0);
        BETA = 0.0f;
        ALTITUDE = 5000.0f;
        PITCH_ANGLE = 0.0f;
        BODY_RATES = Vec3S{};
        SPEEDBRAKE_POS = 0;
        ELEVON_POS = 0.0f;
        GEAR_LOWERED = 0;
        CG_X = 1090.0f / 12.0f;
        CG_Z = 375.0f / 12.0f;
        RWY_ELEV = 0.0f;
    }
    void TearDown() override
    {
        reset_aero();
        DATA_PATH = old_path_;
        fs::remove_all(dir_);
    }
    void install(const AeroFile& a = AeroFile{}, const GroundFile& g = GroundFile{})
    {
        write_text(dir_ / "aerofst2.dat", a.text());
        write_text(dir_ / "clgefast.dat", g.text());
    }
    // The runtime error that loading the tables ends with ("" when none).
    std::string load_error()
    {
        try {
            load_aero_tables(DATA_PATH);
        } catch (const program::RuntimeError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir_;
    std::string old_path_;
};

// ---- Stall --------------------------------------------------------------------

TEST_F(Aero, StallLimitGrowsWithMachAndCutsLift)
{
    install();
    struct Case {
        float mach;
        double alpha;
        int limit;
        bool stalled;
    } cases[] = {
        {0.9f, 29.99, 30, false}, {0.9f, 30.0, 30, true},   {0.95f, 29.9, 30, false},
        {2.0f, 37.9, 38, false},  {2.0f, 38.0, 38, true},   {5.0f, 59.9, 60, false},
        {5.5f, 60.0, 60, true},   {0.5f, -60.0, 30, false}, {0.5f, -179.0, 30, false},
    };
    for (const Case& c : cases) {
        MACH = c.mach;
        set_alpha(c.alpha);
        SPEEDBRAKE_POS = 20;
        ALPHA_REF = -1.0f;
        BETA = 0.1f;
        BODY_RATES(3) = 0.05f;
        AERO();
        SCOPED_TRACE("Mach " + std::to_string(c.mach) + " alpha " + std::to_string(c.alpha));
        EXPECT_EQ(STALL_ALPHA, c.limit);
        EXPECT_EQ(STALL_FLAG, c.stalled ? 1 : 0);
        EXPECT_NEAR(CN, 2 * 0.1 - 1.2 * 0.05, 1e-6);
        if (c.stalled) {
            EXPECT_EQ(CL, 0.0f);
            EXPECT_EQ(CD, 2.0f);
            EXPECT_NEAR(CM, -0.0006667 * c.alpha, 1e-5);
            EXPECT_EQ(ALPHA_REF, -1.0f) << "the stall leaves the reference angle alone";
        } else {
            EXPECT_NE(CD, 2.0f);
            EXPECT_NEAR(ALPHA_REF, 20 * 0.046 + 11, 1e-5);
        }
    }
}

// ---- Mach interval --------------------------------------------------------------

TEST_F(Aero, MachIntervalSearchClampsToTheEndIntervals)
{
    install();
    set_alpha(0.0);
    struct Case {
        float mach;
        int interval;
        int offset; // 1/128 Mach above BP(interval)
    } cases[] = {
        {20.0f / 128, 1, 0}, {0.05f, 1, 1},       {59.0f / 128, 2, 19}, {60.0f / 128, 3, 0},
        {2.0f, 7, 19},        {159.0f / 128, 7, 19}, {0.0f, 1, 1},       {100.0f / 128, 5, 0},
        {1.0f / 128, 1, 1},   {20.0f, 7, 19},
    };
    // In this order the search moves up and down across several intervals.
    for (const Case& c : cases) {
        MACH = c.mach;
        AERO();
        SCOPED_TRACE("Mach " + std::to_string(c.mach));
        EXPECT_FLOAT_EQ(CL, static_cast<float>(((c.interval << 20) + 100 * c.offset) * UNIT));
        EXPECT_FLOAT_EQ(CD, static_cast<float>(((c.interval << 20) + 100 * c.offset) * UNIT * 0.95));
    }
}

TEST_F(Aero, SpeedbrakeTermsUseTheClampedMach)
{
    AeroFile zero;
    for (auto& row : zero.a) row[4] = row[5] = 0;
    for (auto& row : zero.b) row[4] = row[5] = 0;
    install(zero);
    set_alpha(10.0);
    SPEEDBRAKE_POS = 50;
    MACH = 3.0f; // 384/128, above BP(8) = 160: M becomes 159
    AERO();
    EXPECT_FLOAT_EQ(CL, static_cast<float>(50 * (-2097 - 33 * 159) * UNIT));
    EXPECT_FLOAT_EQ(CD, static_cast<float>(50 * (7298 - 19 * 159 - 10 * (183 - 1113 / 10)) * UNIT * 0.95f));
}

// ---- Gear and whole degrees -------------------------------------------------------

TEST_F(Aero, GearIncrementsTakeWholeDegreesTowardZero)
{
    AeroFile zero;
    for (auto& row : zero.a) row[4] = row[5] = 0;
    for (auto& row : zero.b) row[4] = row[5] = 0;
    install(zero);
    GEAR_LOWERED = 1;
    struct Case {
        double alpha;
        int whole;   // alpha64 \ 64
        int squared; // CLNG(alpha^2)
    } cases[] = {{10.0, 10, 100}, {10.9, 10, 119}, {-10.5, -10, 110}, {-0.5, 0, 0}};
    for (const Case& c : cases) {
        set_alpha(c.alpha);
        AERO();
        SCOPED_TRACE("alpha " + std::to_string(c.alpha));
        EXPECT_FLOAT_EQ(CL, static_cast<float>((-7934 * c.whole + 118 * c.squared + 54166) * UNIT));
        EXPECT_FLOAT_EQ(CD, static_cast<float>((-3058 * c.whole + 61 * c.squared + 192281) * UNIT * 0.95f));
    }
}

// The alpha term 300000 x (-179 x 64) overflows 32 bits; wrapped, it would
// turn the lift positive.
TEST_F(Aero, LargeNegativeAngleOfAttackKeepsTheSignOfItsLift)
{
    AeroFile f;
    for (auto& row : f.a) {
        for (auto& v : row) v = 0;
        row[2] = 300000;
    }
    for (auto& row : f.b) {
        row[0] = 5679;
        row[2] = 56;
        row[4] = 163250;
    }
    install(f);
    set_alpha(-179.0);
    AERO();
    EXPECT_EQ(STALL_FLAG, 0);
    EXPECT_EQ(CL, -1.6f);
    EXPECT_EQ(CD, 2.0f);
}

// ---- Lift limit and ground effect -----------------------------------------------

TEST_F(Aero, LiftLimitComesBeforeTheGroundEffect)
{
    struct Case {
        int32_t lift;   // the lift sum, 2^-23
        int32_t ground; // every row's ground-effect increment, 2^-23
        float altitude;
        float cl;
    } cases[] = {
        {2 << 23, 1677722, 50.0f, 1.6f + 0.2f},     // limited to 1.6, then 0.2 added
        {2 << 23, 1 << 23, 50.0f, 1.6f + 0.3f},     // the increment is at most 0.3
        {-(2 << 23), 1677722, 50.0f, -1.6f + 0.2f}, // the lower limit as well
        {2 << 23, 1677722, 120.0f, 1.6f},           // no increment at 120 ft
        {1 << 22, 1677722, 119.9f, 0.5f + 0.2f},
    };
    for (const Case& c : cases) {
        AeroFile f;
        for (auto& row : f.a) {
            row[4] = c.lift;
            row[5] = 0;
        }
        GroundFile g;
        for (auto& row : g.c) row[9] = c.ground;
        install(f, g);
        reset_aero();
        ALTITUDE = c.altitude;
        AERO();
        SCOPED_TRACE("lift " + std::to_string(c.lift) + " ground " + std::to_string(c.ground) + " at " +
                     std::to_string(c.altitude) + " ft");
        EXPECT_NEAR(CL, c.cl, 1e-6);
    }
}

TEST_F(Aero, GroundEffectInterpolatesBetweenElevonRowsAndClampsAtTheEnds)
{
    install();
    ALTITUDE = 60.0f;
    struct Case {
        float elevon;
        double g; // the interpolated increment, 2^-23
    } cases[] = {
        {0.0f, 5 << 17},                                   // on row 5
        {5.0f, 5.5 * (1 << 17)},                           // halfway to row 6
        {-45.0f, std::nearbyint((1 + 1.0 / 80) * (1 << 17))}, // below row 1: C(1, 1) + 1
        {60.0f, std::nearbyint((9 + 79.0 / 80) * (1 << 17))}, // at or above row 10: C(10, 1) - 1
        {-39.6f, 1 << 17},                                 // CLNG(-39.6) x 8 = -320, row 1
        {12.4f, std::nearbyint((6 + 16.0 / 80) * (1 << 17))}, // CLNG(12.4) x 8 = 96
    };
    for (const Case& c : cases) {
        ELEVON_POS = c.elevon;
        AERO();
        const double base = ((3 << 20) + 400) * UNIT; // interval 3 at Mach 0.5: BP(3) 60, M 64
        SCOPED_TRACE("elevon " + std::to_string(c.elevon));
        EXPECT_NEAR(CL, base + c.g * UNIT, 1e-6);
    }
}

TEST_F(Aero, GroundEffectQuadraticsUseWholeDegreesAndTheSpanToHeightRatio)
{
    GroundFile g;
    for (auto& row : g.c) {
        row[1] = 0;
        row[3] = 100;  // q1 = 100: times CLNG(hc^2)
        row[5] = 7;    // q2 = 7 per whole degree: times CLNG(hc)
        row[7] = 1000; // q3 = 1000 per degree squared
        row[9] = 0;
    }
    install(AeroFile{}, g);
    struct Case {
        float altitude, pitch;
        double alpha;
        double g;
    } cases[] = {
        // hw = 30 - 7.35 = 22.65 ft: hc 3.446, CLNG(hc^2) 12, CLNG(hc) 3.
        {30.0f, 0.0f, 5.0, 100 * 12 + 3 * 7 * 5 + 1000 * 25},
        // Pitch 0.2 rad: hw = 30 - 7.35 (1 - 0.02) - 36.8367 x 0.2 = 15.43 ft: hc 5.059.
        {30.0f, 0.2f, 5.0, 100 * 26 + 5 * 7 * 5 + 1000 * 25},
        // The angle is limited to 20 degrees; its whole degrees are rounded.
        {30.0f, 0.0f, 25.0, 100 * 12 + 3 * 7 * 20 + 1000 * 400},
        {30.0f, 0.0f, 4.6, 100 * 12 + 3 * 7 * 5 + 1000 * 21},
        {30.0f, 0.0f, -9.0, 100 * 12 + 3 * 7 * -4 + 1000 * 16},
        // The wing's height is at least 2 ft: hc 39.03, CLNG(hc^2) 1523.
        {3.0f, 0.0f, 5.0, 100 * 1523 + 39 * 7 * 5 + 1000 * 25},
        // A span or more above the runway: hc 1.
        {110.0f, 0.0f, 5.0, 100 * 1 + 1 * 7 * 5 + 1000 * 25},
    };
    for (const Case& c : cases) {
        ALTITUDE = c.altitude;
        PITCH_ANGLE = c.pitch;
        set_alpha(c.alpha);
        AERO();
        SCOPED_TRACE("altitude " + std::to_string(c.altitude) + " pitch " + std::to_string(c.pitch) + " alpha " +
                     std::to_string(c.alpha));
        const double base = ((3 << 20) + 400) * UNIT; // the lift table's constant at Mach 0.5
        EXPECT_NEAR(CL, base + c.g * UNIT, 1e-6);
    }
}

TEST_F(Aero, GroundEffectPitchingMomentStaysAbove120Feet)
{
    install();
    set_alpha(5.0);
    const double inner = 0.1262 - (0.000504687 * 5 + 0.001875) * 5;
    const double clean = 0.0193 - 0.0006667 * 5;
    struct Case {
        float altitude;
        double ground_cm; // expected increment in CM
    } cases[] = {
        {500.0f, 0.0},                                     // none yet
        {30.0f, std::exp(-5 / (78.056 / 22.65)) * inner},  // hc 3.446
        {500.0f, std::exp(-5 / (78.056 / 22.65)) * inner}, // kept
        {119.9f, std::exp(-5.0) * inner},                  // hc 1
        {120.0f, std::exp(-5.0) * inner},
    };
    for (const Case& c : cases) {
        ALTITUDE = c.altitude;
        AERO();
        SCOPED_TRACE("altitude " + std::to_string(c.altitude));
        EXPECT_NEAR(CM, clean + c.ground_cm, 2e-6);
    }
}

// ---- Moments ------------------------------------------------------------------------

TEST_F(Aero, PitchingMomentLimitsRateAndElevon)
{
    install();
    ALTITUDE = 5000.0f;
    set_alpha(8.0);
    struct Case {
        float q, elevon;
        int16_t speedbrake;
        double cm;
    } cases[] = {
        {0.0f, 0.0f, 0, 0.0193 - 0.0006667 * 8},
        {0.1f, 0.0f, 0, 0.0193 - 0.0006667 * 8 - 0.2},
        {0.5f, 0.0f, 0, 0.0193 - 0.0006667 * 8 - 2 * 0.17453},
        {-0.5f, 0.0f, 0, 0.0193 - 0.0006667 * 8 + 2 * 0.17453},
        {0.0f, -10.0f, 0, 0.0193 - 0.0006667 * 8 + 0.09},
        {0.0f, -30.0f, 0, 0.0193 - 0.0006667 * 8 + 0.168},
        {0.0f, 15.0f, 40, 0.0193 - 0.0006667 * 8 - 0.135 + 0.00061 * 40},
    };
    for (const Case& c : cases) {
        BODY_RATES(2) = c.q;
        ELEVON_POS = c.elevon;
        SPEEDBRAKE_POS = c.speedbrake;
        AERO();
        SCOPED_TRACE("q " + std::to_string(c.q) + " elevon " + std::to_string(c.elevon));
        EXPECT_NEAR(CM, c.cm, 2e-6);
    }
}

// ---- Atmosphere -----------------------------------------------------------------------

TEST(Atmosphere, SeaLevelAndStandardValues)
{
    RWY_ELEV = 0.0f;
    // The last two from the tables of "U.S. Standard Atmosphere, 1976" (10,000 ft).
    struct Case {
        float h;
        double rho, a, tolerance;
    } cases[] = {
        {0.0f, 0.0023769, 1116.425, 1e-6},
        {10000.0f, 0.0017556, 1077.39, 1e-3},
    };
    for (const Case& c : cases) {
        float rho = 0;
        ATMOS(c.h, rho);
        EXPECT_NEAR(rho / c.rho, 1.0, c.tolerance) << c.h;
        EXPECT_NEAR(SPEED_OF_SOUND / c.a, 1.0, c.tolerance) << c.h;
    }
}

TEST(Atmosphere, BandsJoinAndFieldElevationCounts)
{
    for (float join : {36089.0f, 65617.0f}) {
        RWY_ELEV = 0.0f;
        float below = 0, above = 0;
        ATMOS(join - 0.01f, below);
        const float a_below = SPEED_OF_SOUND;
        ATMOS(join, above);
        EXPECT_NEAR(above / below, 1.0, 0.002) << join;
        EXPECT_NEAR(SPEED_OF_SOUND / a_below, 1.0, 0.002) << join;
        // The same air 100 ft lower over a field 100 ft high.
        RWY_ELEV = 100.0f;
        float over_field = 0;
        ATMOS(join - 100.0f, over_field);
        EXPECT_FLOAT_EQ(over_field, above) << join;
    }
    RWY_ELEV = 0.0f;
}

// ---- Installed tables ---------------------------------------------------------------------

class InstalledAero : public Aero {
protected:
    void SetUp() override
    {
        Aero::SetUp();
        DATA_PATH = (fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA").string() + "/";
        ASSERT_TRUE(fs::exists(DATA_PATH + "aerofst2.dat")) << "build the run_dir target first";
    }
    double ratio(float mach, double alpha, int gear, int16_t speedbrake)
    {
        MACH = mach;
        set_alpha(alpha);
        GEAR_LOWERED = static_cast<int16_t>(gear);
        SPEEDBRAKE_POS = speedbrake;
        AERO();
        return CL / CD;
    }
};

TEST_F(InstalledAero, LiftToDragTargetsAtTenDegrees)
{
    for (float mach : {0.3f, 0.6f, 0.9f}) {
        EXPECT_NEAR(ratio(mach, 10.0, 0, 0), 5.0, 0.25) << "clean at Mach " << mach;
        EXPECT_NEAR(ratio(mach, 10.0, 1, 87), 2.5, 0.125) << "gear down and speedbrake open at Mach " << mach;
        // Each alone lies between.
        const double gear = ratio(mach, 10.0, 1, 0), brake = ratio(mach, 10.0, 0, 87);
        EXPECT_LT(gear, 5.0);
        EXPECT_GT(gear, 2.5);
        EXPECT_LT(brake, 5.0);
        EXPECT_GT(brake, 2.5);
    }
}

// A point mass on a 20-degree glide at 300 KEAS: lift W cos(gamma) and drag
// W sin(gamma), with the weight and wing area of the vehicle constants.
TEST_F(InstalledAero, OuterGlideSlopeHoldsAt300KeasWithAPartlyOpenSpeedbrake)
{
    const double weight = 195955, area = 2690, gamma = 20 * 3.14159265358979 / 180;
    const double qs = 0.5 * 0.0023769 * std::pow(300 * 1.6878099, 2) * area;
    const double cl_need = weight * std::cos(gamma) / qs, cd_need = weight * std::sin(gamma) / qs;
    for (float h : {2000.0f, 10000.0f}) {
        float rho = 0;
        ATMOS(h, rho);
        const float mach = static_cast<float>(300 * 1.6878099 * std::sqrt(0.0023769 / rho) / SPEED_OF_SOUND);
        int found = -1;
        double found_alpha = 0;
        for (int16_t s = 0; s <= 87 && found < 0; ++s) {
            double lo = -5, hi = 29.9;
            for (int n = 0; n < 40; ++n) {
                const double mid = (lo + hi) / 2;
                ratio(mach, mid, 0, s);
                (CL < cl_need ? lo : hi) = mid;
            }
            ratio(mach, hi, 0, s);
            if (CD >= cd_need) found = s, found_alpha = hi;
        }
        SCOPED_TRACE("altitude " + std::to_string(h));
        EXPECT_GE(found, 20) << "the glide needs a partly open speedbrake";
        EXPECT_LE(found, 80);
        EXPECT_GT(found_alpha, 3.0);
        EXPECT_LT(found_alpha, 12.0);
    }
}

// ---- Refused tables -------------------------------------------------------------------------

TEST_F(Aero, DamagedTablesAreRefusedNamingTheFileAndTheItem)
{
    const std::string good_aero = AeroFile{}.text(), good_ground = GroundFile{}.text();
    auto without_last = [](std::string t) {
        t.erase(t.find_last_of(',', t.size()));
        return t + "\r\n";
    };
    AeroFile order;
    order.bp[2] = 41; // BP(2) = 40
    AeroFile wide;
    wide.a[1][1] = 200000000; // A(2, 1) + 20 x slope leaves 32 bits
    GroundFile rows;
    rows.c[4][0] = rows.c[3][0] + 1;
    std::string word = good_aero;
    word.replace(word.find("1048576"), 7, "1O48576");
    std::string empty = good_ground;
    empty.replace(empty.find(",0,"), 3, ",,");
    struct Case {
        std::string aero, ground, message;
    } cases[] = {
        {good_aero.substr(0, good_aero.rfind("160")), good_ground,
         "aerofst2.dat: item 92 of 92, BP(8), is missing (the file ends early)"},
        {good_aero, without_last(good_ground), "clgefast.dat: item 100 of 100, C(10, 10), is missing"},
        {word, good_ground, "aerofst2.dat: item 6 of 92, A(1, 5), \"1O48576\" is not a whole number"},
        {good_aero, empty, "clgefast.dat: item 2 of 100, C(1, 2), is empty"},
        {good_aero + "7\r\n", good_ground, "aerofst2.dat: more than 92 numbers: \"7\" follows item 92"},
        {"3000000000" + good_aero.substr(2), good_ground,
         "aerofst2.dat: item 1 of 92, BP(1), 3000000000 does not fit 32 bits"},
        {order.text(), good_ground, "aerofst2.dat: BP(3) = 41 must exceed BP(2) = 40 by at least 2"},
        {wide.text(), good_ground, "aerofst2.dat: A(2, 1) with its slope reaches"},
        {good_aero, rows.text(), "clgefast.dat: C(5, 1) = -79 must exceed C(4, 1) = -80 by at least 2"},
    };
    for (const Case& c : cases) {
        write_text(dir_ / "aerofst2.dat", c.aero);
        write_text(dir_ / "clgefast.dat", c.ground);
        const std::string error = load_error();
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        EXPECT_NE(error.find(DATA_PATH), std::string::npos) << error;
    }
}

TEST_F(Aero, MissingTableEndsTheFirstCallAndABadOneKeepsTheTablesInUse)
{
    write_text(dir_ / "aerofst2.dat", AeroFile{}.text());
    try {
        AERO();
        FAIL() << "AERO ran without clgefast.dat";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("File not found"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("clgefast.dat"), std::string::npos) << e.what();
    }
    install();
    set_alpha(0.0);
    MACH = 0.5f;
    AERO();
    const float before = CL;
    write_text(dir_ / "clgefast.dat", "1,2,3\r\n");
    EXPECT_NE(load_error(), "");
    AERO();
    EXPECT_EQ(CL, before);
}

} // namespace
