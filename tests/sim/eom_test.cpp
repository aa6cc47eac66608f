// The equations of motion and the integration: the wind table and its
// callout, free fall, a held glide against the tables' lift-to-drag ratio,
// ground contact and the touchdown sink, braking to a stop on the runway,
// the drag chute, nosewheel steering, and attitude increments too small for
// one step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/panel.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/stick.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"
#include "sim/wind.h"

namespace fs = std::filesystem;

namespace {

constexpr double PI_D = 3.14159265358979323846;
constexpr double DEG = PI_D / 180.0;
// Near the 33 threshold of the scene's runway.
constexpr double SITE_LAT = 28.5975 * DEG;
constexpr double SITE_LON = -80.6895 * DEG;
constexpr double RUNWAY_33 = 330.0 * DEG;
constexpr double KNOT = 1.6878; // ft/s

// ---- A state to fly from and the frame's work after each step -------------------

struct Axes {
    Vec3S north, east, up;
};

Axes local_axes(const Vec3D& r)
{
    Axes a;
    const double len = std::sqrt(r(1) * r(1) + r(2) * r(2) + r(3) * r(3));
    for (int i = 1; i <= 3; ++i) a.up(i) = float(r(i) / len);
    const double h = std::hypot(r(1), r(2));
    a.east = Vec3S{{float(-r(2) / h), float(r(1) / h), 0.0f}};
    CROSSS(a.up, a.east, a.north);
    return a;
}

Vec3S omega_cross(const Vec3D& r) { return Vec3S{{float(-EARTH_RATE * r(2)), float(EARTH_RATE * r(1)), 0.0f}}; }

Vec3S earth_relative()
{
    const Vec3S w = omega_cross(R_ECI);
    return Vec3S{{float(V_ECI(1) - w(1)), float(V_ECI(2) - w(2)), float(V_ECI(3) - w(3))}};
}

float dot(const Vec3S& a, const Vec3S& b) { return a(1) * b(1) + a(2) * b(2) + a(3) * b(3); }
float norm(const Vec3S& a) { return std::sqrt(dot(a, a)); }

// The horizontal direction of a heading (rad from north toward east).
Vec3S horizontal(const Axes& a, double heading)
{
    Vec3S d;
    for (int i = 1; i <= 3; ++i)
        d(i) = float(a.north(i) * std::cos(heading) + a.east(i) * std::sin(heading));
    return d;
}

// What the frame does between two steps: the local axes, the body's yaw,
// pitch and roll against north, east and down, and the trajectory values
// the next step reads.
void observe()
{
    const Axes a = local_axes(R_ECI);
    LOCAL_NORTH = a.north;
    LOCAL_EAST = a.east;
    Vec3S down;
    for (int i = 1; i <= 3; ++i) down(i) = -a.up(i);
    const Mat3S ned = Mat3S::from_rows(a.north, a.east, down);
    Mat3S ned_t;
    TRANSS(ned, ned_t);
    Mat3S body;
    MULT3X3(ATT_MATRIX, ned_t, body);
    MAT_TO_YPR(body, YAW_ANGLE, PITCH_ANGLE, ROLL_ANGLE);
    V_REL_SAVED = earth_relative();
    REL_SPEED = norm(V_REL_SAVED);
    HDOT = dot(V_REL_SAVED, a.up);
}

// The orbiter at alt ft above the sphere, its Earth-relative velocity speed
// ft/s horizontally along heading plus hdot vertically, the body at that
// heading, pitch and roll (rad).
void place(double alt, double heading, double speed, double hdot, double pitch, double roll)
{
    const double r = EARTH_RADIUS + alt;
    R_ECI = Vec3D{{r * std::cos(SITE_LAT) * std::cos(SITE_LON), r * std::cos(SITE_LAT) * std::sin(SITE_LON),
                   r * std::sin(SITE_LAT)}};
    const Axes a = local_axes(R_ECI);
    const Vec3S along = horizontal(a, heading);
    const Vec3S right = horizontal(a, heading + PI_D / 2.0);
    const Vec3S w = omega_cross(R_ECI);
    for (int i = 1; i <= 3; ++i)
        V_ECI(i) = double(along(i)) * speed + double(a.up(i)) * hdot + double(w(i));
    Vec3S down;
    for (int i = 1; i <= 3; ++i) down(i) = -a.up(i);
    Mat3S level = Mat3S::from_rows(along, right, down);
    Mat3S turn;
    YPR_TO_MAT(0.0f, float(pitch), float(roll), turn);
    MULT3X3(turn, level, ATT_MATRIX);
    ALTITUDE = float(alt);
    observe();
}

void step()
{
    EOM();
    AVERAGE_G();
    observe();
}

// Great-circle distance (ft) over the ground between two positions, the
// second taken seconds later: the Earth has turned under it meanwhile.
double ground_distance(const Vec3D& a, const Vec3D& b, double seconds)
{
    const double turn = -EARTH_RATE * seconds;
    const double b1 = std::cos(turn) * b(1) - std::sin(turn) * b(2);
    const double b2 = std::sin(turn) * b(1) + std::cos(turn) * b(2);
    const double d = a(1) * b1 + a(2) * b2 + a(3) * b(3);
    const double la = a(1) * a(1) + a(2) * a(2) + a(3) * a(3);
    const double lb = b1 * b1 + b2 * b2 + b(3) * b(3);
    return EARTH_RADIUS * std::acos(std::min(1.0, d / std::sqrt(la * lb)));
}

// ---- The fixture: a data directory of the test's own on drive X: ------------------

void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct WindPoint {
    int altitude_ft;
    int from_deg;
    float speed; // ft/s
};

std::vector<uint8_t> wind_table(const std::string& title, const std::vector<WindPoint>& points)
{
    std::vector<uint8_t> t(192, 0);
    for (size_t i = 0; i < 32; ++i) t[i] = uint8_t(i < title.size() ? title[i] : ' ');
    for (size_t k = 0; k < points.size() && k < 20; ++k) {
        const size_t at = 32 + 8 * k;
        dos::put_i16(t, at, int16_t(points[k].altitude_ft / 10));
        dos::put_i16(t, at + 2, int16_t(points[k].from_deg));
        dos::put_f32(t, at + 4, points[k].speed);
    }
    return t;
}

// Twenty points 1000 ft apart from the surface, the wind from from_deg at
// speed(k) ft/s.
std::vector<WindPoint> rising_table(int from_deg, float first, float step_per_point)
{
    std::vector<WindPoint> p;
    for (int k = 0; k < 20; ++k) p.push_back({k * 1000, from_deg, first + step_per_point * float(k)});
    return p;
}

class Eom : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        gfx::screen_mode(12);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(VEXO_BINARY_DIR) / "test-output" / "eom" /
              (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path built = fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA";
        for (const char* name : {"SinTable.dat", "TanTable.dat", "aerofst2.dat", "clgefast.dat"})
            fs::copy_file(built / name, dir / name, fs::copy_options::overwrite_existing);
        dos::set_drive('X', dir.string());
        DATA_PATH = "X:\\";
        load_trig_tables(DATA_PATH);
        reset_aero();
        set_angle_constants();
        set_vehicle_constants();
        EARTH_RADIUS = EARTH_RADIUS_FT;
        eom_program_start();

        SIM_DT = 0.05f;
        SIM_TIME = 100.0f;
        RWY_ELEV = 0.0f;
        RUNWAY_POS = Vec3S{};
        ON_GROUND = 0;
        TOUCHDOWN_SINK = 0.0f;
        NOSE_GEAR_TIME = 0.0f;
        PANEL_LIGHTS.fill(0);
        BODY_RATES = Vec3S{};
        QDOT = RDOT = 0.0f;
        NOSE_STEER = 0.0f;
        ROLL_ACCEL_CMD = 0.0f;
        CHUTE_STATE = 0;
        CHUTE_DEPLOY_TIME = 0.0f;
        WIND_ON = 0;
        WIND_TABLE_NO = 1;
        BRAKE_FORCE = 0.0f;
        CSS_ROLL = 0;
        ROLL_STICK_CMD = 0.0f;
        ROLLOUT_STEER_CMD = 0.0f;
        GEAR_LOWERED = 0;
        SPEEDBRAKE_POS = 0;
        ELEVON_POS = 0.0f;
    }
    void TearDown() override
    {
        dos::close_all();
        dos::set_drive('X', "");
        GEAR_LOWERED = 0;
        CHUTE_STATE = 0;
        WIND_ON = 0;
        platform::set_host(nullptr);
        fs::remove_all(dir);
    }

    void write_wind_file(const std::vector<std::vector<uint8_t>>& tables)
    {
        std::vector<uint8_t> all;
        for (const auto& t : tables) all.insert(all.end(), t.begin(), t.end());
        write_bytes(dir / "WindTbls.dat", all);
    }

    // The wind along north and east at altitude ft (the gust factor 1).
    std::pair<float, float> wind_at(float altitude)
    {
        ALTITUDE = altitude;
        PITCH_MOMENT = 0.0f;
        wind_step();
        return {dot(WIND_VECTOR, LOCAL_NORTH), dot(WIND_VECTOR, LOCAL_EAST)};
    }

    platform::HeadlessHost host;
    fs::path dir;
};

// ---- Wind ---------------------------------------------------------------------------

TEST_F(Eom, WindIsInterpolatedInsideTheTableAndHeldBeyondItsEnds)
{
    // From the west (blowing east) at 10 ft/s at the surface, 2 ft/s more
    // each 1000 ft up to 48 ft/s at 19000 ft.
    write_wind_file({wind_table("Other", rising_table(90, 5, 0)), wind_table("West", rising_table(270, 10, 2))});
    WIND_TABLE_NO = 2;
    place(5000, 0, 400, 0, 0, 0);
    struct Case {
        float altitude;
        float east;
    };
    // The search starts in the top segment and walks both ways.
    const Case cases[] = {
        {18500, 47}, // inside the top segment at the first call
        {30000, 48}, // above the last point: its wind holds
        {1500, 13},  {1000, 12}, {999, 11.998f},
        {-50, 10},   // below the surface point: its wind holds
        {0, 10},     {12250, 34.5f}, {19000, 48},
    };
    for (const Case& c : cases) {
        const auto [north, east] = wind_at(c.altitude);
        EXPECT_NEAR(east, c.east, 0.01f) << "at " << c.altitude << " ft";
        EXPECT_NEAR(north, 0.0f, 0.01f) << "at " << c.altitude << " ft";
    }
    EXPECT_EQ(WIND_MESSAGE, "");
}

TEST_F(Eom, WindPointsAreStoredAsWholeFeetPerSecondTowardWhereTheyBlow)
{
    std::vector<WindPoint> p = {{0, 0, 20.0f}, {1000, 90, 10.4f}, {2000, 225, 14.142136f}, {3000, 300, 8.0f}};
    for (int k = 4; k < 20; ++k) p.push_back({k * 1000, 0, 0.0f});
    write_wind_file({wind_table("Mixed", p)});
    load_wind_table();
    // (north, east): from the north it blows south; from the east, west;
    // from the south-west, north-east; from 300, toward 120.
    const int expected[4][2] = {{-20, 0}, {0, -10}, {10, 10}, {-4, 7}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(WIND_PROFILE(1, k), int16_t((k - 1) * 100)) << "point " << k;
        EXPECT_EQ(WIND_PROFILE(2, k), expected[k - 1][0]) << "point " << k;
        EXPECT_EQ(WIND_PROFILE(3, k), expected[k - 1][1]) << "point " << k;
    }
}

TEST_F(Eom, SurfaceWindGivesTheCalloutTokens)
{
    struct Case {
        int from;
        float speed;
        const char* callout;
    };
    const Case cases[] = {
        {0, 20.0f, "WAZ360:WVEL15:"},   // CINT(2.9) x 5
        {350, 80.0f, "WAZ360:WVEL35:"}, // 50 capped at 35
        {100, 30.0f, "WAZ90:WVEL20:"},
        {44, 16.0f, "WAZ30:WVEL10:"},   // CINT(2.42) x 5
        {45, 8.0f, "WAZ60:WVEL5:"},
        {270, 0.0f, "WVEL0:"},          // calm: CINT(0.5) is 0
        {270, 3.0f, "WAZ270:WVEL5:"},
    };
    for (const Case& c : cases) {
        std::vector<WindPoint> p = rising_table(c.from, 0, 0);
        p[0].speed = c.speed;
        write_wind_file({wind_table("Surface", p)});
        load_wind_table();
        EXPECT_EQ(WIND_CALLOUT, c.callout) << "from " << c.from << " at " << c.speed;
    }
}

TEST_F(Eom, TableWhoseAltitudesDoNotRiseIsCalmWithAMessage)
{
    std::vector<WindPoint> flat = rising_table(330, 30, 1);
    flat[12].altitude_ft = flat[11].altitude_ft; // two points at one altitude
    std::vector<WindPoint> deleted(20, WindPoint{0, 0, 0.0f});
    deleted[0] = {0, 330, 30.0f}; // a surface wind over zero altitudes
    write_wind_file({wind_table("Flat", flat), wind_table("Zeros", deleted)});
    place(3000, 0, 400, 0, 0, 0);
    for (int16_t table : {1, 2}) {
        eom_program_start();
        WIND_TABLE_NO = table;
        for (float alt : {0.0f, 5000.0f, 11500.0f, 40000.0f}) {
            const auto [north, east] = wind_at(alt);
            EXPECT_EQ(north, 0.0f) << "table " << table << " at " << alt;
            EXPECT_EQ(east, 0.0f) << "table " << table << " at " << alt;
        }
        EXPECT_EQ(WIND_CALLOUT, "WVEL0:");
        EXPECT_EQ(WIND_MESSAGE, "WIND TBL " + std::to_string(table) + " BAD ALTS - CALM");
        EXPECT_LE(WIND_MESSAGE.size(), 28u); // the CRT message line
    }
}

TEST_F(Eom, MissingFileOrTableIsCalm)
{
    place(3000, 0, 400, 0, 0, 0);
    // No file: created empty, calm, nothing said.
    WIND_TABLE_NO = 1;
    const auto [n1, e1] = wind_at(2000);
    EXPECT_EQ(n1, 0.0f);
    EXPECT_EQ(e1, 0.0f);
    EXPECT_EQ(WIND_CALLOUT, "WVEL0:");
    EXPECT_EQ(WIND_MESSAGE, "");
    EXPECT_TRUE(fs::exists(dir / "WindTbls.dat"));
    EXPECT_EQ(fs::file_size(dir / "WindTbls.dat"), 0u);

    // A table past the end of the file reads as zeros: calm, nothing said.
    write_wind_file({wind_table("Only", rising_table(330, 30, 0))});
    eom_program_start();
    WIND_TABLE_NO = 2;
    EXPECT_EQ(wind_at(2000).first, 0.0f);
    EXPECT_EQ(WIND_MESSAGE, "");

    // No table chosen at all.
    eom_program_start();
    WIND_TABLE_NO = 0;
    EXPECT_EQ(wind_at(2000).first, 0.0f);
    EXPECT_EQ(WIND_MESSAGE, "WIND TBL 0 MISSING - CALM");
}

TEST_F(Eom, WindTableIsReadOncePerProgramRun)
{
    write_wind_file({wind_table("Steady", rising_table(360, 20, 0))});
    place(3000, 0, 400, 0, 0, 0);
    EXPECT_NEAR(wind_at(2000).first, -20.0f, 1e-4f);
    write_wind_file({wind_table("Steady", rising_table(360, 40, 0))});
    EXPECT_NEAR(wind_at(2000).first, -20.0f, 1e-4f);
    eom_program_start();
    EXPECT_NEAR(wind_at(2000).first, -40.0f, 1e-4f);
}

TEST_F(Eom, GustFactorComesFromThePitchingMomentOnceASecond)
{
    write_wind_file({wind_table("Steady", rising_table(360, 30, 0))});
    place(3000, 0, 400, 0, 0, 0);
    ALTITUDE = 2000.0f;
    struct Case {
        float time_step; // s since the last call
        float moment;    // ft lb, the last step's
        float factor;
    };
    const Case cases[] = {
        {0.0f, 1000007.0f, 1.0f + 7.0f / 150.0f}, // first call: drawn
        {0.5f, 15.0f, 1.0f + 7.0f / 150.0f},      // within the second: kept
        {0.5f, 15.0f, 1.1f},                      // a second on: drawn again
        {1.0f, -1.0f, 1.1f},                      // two's complement: 15
        {1.0f, 32.4f, 1.0f},
        {1.0f, 2.5f, 1.0f + 2.0f / 150.0f},       // rounded half to even
    };
    for (const Case& c : cases) {
        SIM_TIME += c.time_step;
        PITCH_MOMENT = c.moment;
        wind_step();
        EXPECT_NEAR(GUST_FACTOR, c.factor, 1e-6f) << "moment " << c.moment;
        EXPECT_NEAR(dot(WIND_VECTOR, LOCAL_NORTH), -30.0f * c.factor, 1e-3f);
    }
}

TEST_F(Eom, AirDataAreTakenInTheAirMassTheWindMoves)
{
    // A 40 ft/s wind from the north against 400 ft/s northward over the ground.
    write_wind_file({wind_table("Head", rising_table(360, 40, 0))});
    place(5000, 0, 400, 0, 2 * DEG, 0);
    EOM();
    const float still = QBAR;
    const float mach_still = MACH;
    ASSERT_GT(still, 0.0f);
    WIND_ON = 1;
    PITCH_MOMENT = 0.0f;
    EOM();
    EXPECT_NEAR(QBAR / still, 1.21f, 1e-3f);
    EXPECT_NEAR(MACH / mach_still, 1.1f, 1e-4f);
    // Wind from behind the wing: the angle of attack is as before.
    EXPECT_NEAR(ANGLE_OF_ATTACK, float(2 * DEG), 2e-3f);
}

// ---- Flight -------------------------------------------------------------------------

TEST_F(Eom, FreeFallInNearVacuumFollowsTheClosedForm)
{
    // A million feet up the air is nearly gone; at rest in inertial axes.
    place(1.0e6, 0, 0, 0, 0, 0);
    V_ECI = Vec3D{};
    observe();
    const Vec3D r0 = R_ECI;
    const double r0_len = std::sqrt(r0(1) * r0(1) + r0(2) * r0(2) + r0(3) * r0(3));
    const double g0 = EARTH_MU / (r0_len * r0_len);
    SIM_DT = 0.02f;
    const int steps = 100;
    for (int n = 0; n < steps; ++n) step();
    const double t = double(steps) * double(SIM_DT);
    for (int i = 1; i <= 3; ++i) {
        const double up = r0(i) / r0_len;
        EXPECT_NEAR(R_ECI(i), r0(i) - 0.5 * g0 * t * t * up, 2e-3) << "axis " << i;
        EXPECT_NEAR(V_ECI(i), -g0 * t * up, 1e-3) << "axis " << i;
    }
    // The altitude is the one the last step started from.
    const double t_last = t - double(SIM_DT);
    EXPECT_NEAR(ALTITUDE, float(1.0e6 - 0.5 * g0 * t_last * t_last), 0.1f);
    EXPECT_NEAR(SIM_TIME, 100.0f + float(t), 2e-3f);
}

TEST_F(Eom, HeldGlideFliesTheTablesLiftToDragRatio)
{
    // The elevon that trims near 8 degrees angle of attack, gear and
    // speedbrake up, wings level, no commands.
    const float alpha = float(8.0 * DEG);
    ELEVON_POS = (0.0193f - 0.0006667f * 8.0f) / 0.009f;
    const double alt0 = 15000.0;
    float rho = 0.0f;
    ATMOS(float(alt0), rho);
    // The equilibrium glide at that angle: lift and drag from the tables.
    double speed = 450.0, gamma = 0.0;
    for (int i = 0; i < 4; ++i) {
        MACH = float(speed / SPEED_OF_SOUND);
        ANGLE_OF_ATTACK = alpha;
        BETA = 0.0f;
        ALTITUDE = float(alt0);
        PITCH_ANGLE = 0.0f;
        BODY_RATES = Vec3S{};
        AERO();
        gamma = -std::atan(double(CD) / double(CL));
        speed = std::sqrt(2.0 * 195955.0 * std::cos(gamma) / (double(rho) * double(CL) * 2690.0));
    }
    ASSERT_GT(CL, 0.1f);
    place(alt0, 0.0, speed * std::cos(gamma), speed * std::sin(gamma), double(alpha) + gamma, 0.0);

    SIM_DT = 0.05f;
    auto energy = [] {
        const double r = std::sqrt(R_ECI(1) * R_ECI(1) + R_ECI(2) * R_ECI(2) + R_ECI(3) * R_ECI(3));
        return double(ALTITUDE) + double(REL_SPEED) * double(REL_SPEED) / (2.0 * EARTH_MU / (r * r));
    };
    for (int n = 0; n < 400; ++n) step(); // 20 s to settle
    const Vec3D r_start = R_ECI;
    const float t_start = SIM_TIME;
    const double e_start = energy();
    double ratio_sum = 0.0;
    const int steps = 600; // 30 s
    for (int n = 0; n < steps; ++n) {
        step();
        ratio_sum += double(CL) / double(CD);
        EXPECT_EQ(STALL_FLAG, 0);
    }
    // Lift-to-drag is ground covered per foot of energy height lost.
    const double glide = ground_distance(r_start, R_ECI, SIM_TIME - t_start) / (e_start - energy());
    const double tables = ratio_sum / steps;
    EXPECT_NEAR(glide / tables, 1.0, 0.05) << "glide " << glide << ", tables " << tables;
    EXPECT_NEAR(ANGLE_OF_ATTACK, alpha, float(1.0 * DEG));
    // Nothing holds the roll: the attitude stays fixed in inertial axes
    // while the Earth turns under it, about 3e-3 rad in these 50 s.
    EXPECT_NEAR(ROLL_ANGLE, 0.0f, 5e-3f);
    EXPECT_EQ(ON_GROUND, 0);
}

// ---- Ground contact -----------------------------------------------------------------

TEST_F(Eom, GroundContactFromGearHeightAndNearTheGroundFromCrashes)
{
    const float gear_below_cg = (375.0f - 175.0f) / 12.0f; // ft at level pitch
    struct Case {
        const char* what;
        float gear_height; // ft, level pitch
        float hdot;
        double pitch_deg, roll_deg;
        float x, y; // runway frame
        int16_t on_ground;
    };
    const Case cases[] = {
        {"0.09 ft", 0.09f, -2, 0, 0, 0, 0, 1},
        {"0.11 ft", 0.11f, -2, 0, 0, 0, 0, 0},
        {"30 ft over the runway", 30, -10, 0, 0, 0, 0, 0},
        {"30 ft short of the runway", 30, -10, 0, 0, -8000, 0, 1},
        {"30 ft beside the runway", 30, -10, 0, 0, 1000, 1200, 1},
        {"60 ft short of the runway", 60, -10, 0, 0, -8000, 0, 0},
        {"hard and nose down", 30, -31, -1, 0, 0, 0, 1},
        {"hard and banked", 30, -31, 0.1, 40, 0, 0, 1},
        {"hard and banked left", 30, -31, 0.1, -40, 0, 0, 1},
        {"hard, nose up, wings level", 30, -31, 5, 0, 0, 0, 0},
        {"hard at 55 ft", 55, -31, -1, 0, 0, 0, 0},
        {"firm and nose down", 30, -29, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        place(c.gear_height + gear_below_cg, RUNWAY_33, 300, c.hdot, c.pitch_deg * DEG, c.roll_deg * DEG);
        RUNWAY_POS = Vec3S{{c.x, c.y, 0.0f}};
        HDOT = c.hdot;
        TOUCHDOWN_SINK = 0.0f;
        EOM();
        EXPECT_EQ(ON_GROUND, c.on_ground) << c.what << " (gear height " << GEAR_HEIGHT << ")";
        if (c.pitch_deg == 0) {
            EXPECT_NEAR(GEAR_HEIGHT, c.gear_height, 2e-3f) << c.what;
        }
    }
}

TEST_F(Eom, FirstContactKeepsTheSinkRateAndPutsTheGearOnTheRunway)
{
    GEAR_LOWERED = 1;
    const double pitch = 6.0 * DEG;
    const double gear_height =
        0.05 + (1172.3 - 1090.0) / 12.0 * std::sin(pitch) + (375.0 - 175.0) / 12.0 * std::cos(pitch);
    place(gear_height, RUNWAY_33, 320, -4.0, pitch, 0);
    EOM();
    ASSERT_EQ(ON_GROUND, 1);
    EXPECT_NEAR(TOUCHDOWN_SINK, -4.0f, 0.01f);
    EXPECT_EQ(PANEL_LIGHTS(4), 10);
    // No radial motion left; the gear on the surface.
    double rv = 0, rr = 0;
    for (int i = 1; i <= 3; ++i) {
        rv += R_ECI(i) * V_ECI(i);
        rr += R_ECI(i) * R_ECI(i);
    }
    EXPECT_NEAR(rv / std::sqrt(rr), 0.0, 1e-6);
    EXPECT_NEAR(ALTITUDE, float(gear_height - 0.05), 0.02f);

    // Later ground steps leave it alone, whatever the sink.
    for (int n = 0; n < 20; ++n) {
        AVERAGE_G();
        observe();
        for (int i = 1; i <= 3; ++i) V_ECI(i) += -2.0 * R_ECI(i) / std::sqrt(rr); // pushed down 2 ft/s
        EOM();
        EXPECT_EQ(ON_GROUND, 1);
    }
    EXPECT_NEAR(TOUCHDOWN_SINK, -4.0f, 0.01f);
}

TEST_F(Eom, MainGearRunLowersTheNoseAndNoseGearStopsPitchAndYaw)
{
    // Nose up on the main gear at low speed: the normal force behind the
    // centre of gravity pitches the nose down as fast as allowed.
    GEAR_LOWERED = 1;
    place(17.0, RUNWAY_33, 30, 0, 5 * DEG, 0);
    EOM();
    ASSERT_EQ(ON_GROUND, 1);
    EXPECT_FLOAT_EQ(QDOT, -0.08727f);
    EXPECT_EQ(NOSE_GEAR_TIME, 0.0f);

    // At -4 degrees or lower the nose gear holds the pitch.
    place(16.0, RUNWAY_33, 30, 0, -4.5 * DEG, 0);
    BODY_RATES = Vec3S{{0.0f, 0.05f, 0.02f}};
    SIM_TIME = 123.0f;
    for (int n = 0; n < 3; ++n) {
        EOM();
        EXPECT_EQ(QDOT, 0.0f);
        EXPECT_EQ(RDOT, 0.0f);
        EXPECT_EQ(BODY_RATES(2), 0.0f);
        AVERAGE_G();
        observe();
    }
    EXPECT_EQ(NOSE_GEAR_TIME, 123.0f);
    EXPECT_EQ(STALL_FLAG, 0);
}

TEST_F(Eom, BrakesStopTheRollAtTheRateOfBrakesAndFriction)
{
    GEAR_LOWERED = 1;
    BRAKE_FORCE = 18000.0f;
    SIM_DT = 0.02f;
    const double v0 = 30.0;
    place(16.0, RUNWAY_33, v0, 0, -4.5 * DEG, 0);
    const Vec3D start = R_ECI;
    // Normal force: the weight less the centrifugal part of the inertial
    // speed over the Earth's curve; lift and drag are small at this speed.
    const double r = EARTH_RADIUS + 16.0;
    double vv = 0;
    for (int i = 1; i <= 3; ++i) vv += V_ECI(i) * V_ECI(i);
    const double mass = 195955.0 / (EARTH_MU / (EARTH_RADIUS * EARTH_RADIUS));
    const double normal = mass * (EARTH_MU / (r * r) - vv / r);
    const double decel = (18000.0 + 0.03 * normal) / mass;

    double t = 0.0, v_at_1 = 0.0, v_at_3 = 0.0;
    while (REL_SPEED > 2.0f && t < 60.0) {
        step();
        t += double(SIM_DT);
        ASSERT_EQ(ON_GROUND, 1) << "at " << t << " s";
        if (std::fabs(t - 1.0) < 1e-6) v_at_1 = REL_SPEED;
        if (std::fabs(t - 3.0) < 1e-6) v_at_3 = REL_SPEED;
    }
    EXPECT_NEAR((v_at_1 - v_at_3) / 2.0 / decel, 1.0, 0.02);
    EXPECT_NEAR(t / ((v0 - 2.0) / decel), 1.0, 0.03);
    const double distance = ground_distance(start, R_ECI, t);
    EXPECT_NEAR(distance / ((v0 * v0 - 4.0) / (2.0 * decel)), 1.0, 0.04);
    EXPECT_NEAR(PITCH_ANGLE, float(-4.5 * DEG), float(0.1 * DEG));
}

TEST_F(Eom, RolloutWithBrakesAndChuteStopsWithinTheRunway)
{
    // Nose gear down 5000 ft past the threshold at 160 knots: 10000 ft of
    // concrete are left.
    GEAR_LOWERED = 1;
    BRAKE_FORCE = 18000.0f;
    CHUTE_STATE = 2;
    SIM_DT = 0.05f;
    place(16.0, RUNWAY_33, 160 * KNOT, 0, -4.5 * DEG, 0);
    const Vec3D start = R_ECI;
    double t = 0.0;
    float last = REL_SPEED;
    while (REL_SPEED > 2.0f && t < 200.0) {
        step();
        t += double(SIM_DT);
        ASSERT_EQ(ON_GROUND, 1) << "at " << t << " s";
        ASSERT_LT(REL_SPEED, last + 1e-3f) << "at " << t << " s";
        last = REL_SPEED;
    }
    EXPECT_LE(REL_SPEED, 2.0f);
    EXPECT_LT(ground_distance(start, R_ECI, t), 10000.0);
    EXPECT_GT(CHUTE_DEPLOY_TIME, 0.0f);
}

TEST_F(Eom, StopRuleZeroesFrictionAndGroundSpeedForThatStep)
{
    GEAR_LOWERED = 1;
    BRAKE_FORCE = 18000.0f;
    SIM_DT = 0.1f;
    place(16.0, RUNWAY_33, 20, 0, -4.5 * DEG, 0);
    step();
    ASSERT_LT(FRICTION_FORCE, -18000.0f);
    // Slower than the friction would take away in one step.
    const float limit = std::fabs(FRICTION_FORCE) * SIM_DT / VEHICLE_MASS;
    const Axes a = local_axes(R_ECI);
    const Vec3S along = horizontal(a, RUNWAY_33);
    const Vec3S w = omega_cross(R_ECI);
    for (int i = 1; i <= 3; ++i) V_ECI(i) = double(w(i)) + double(along(i)) * 0.5 * double(limit);
    observe();
    EOM();
    EXPECT_EQ(V_REL, Vec3S{});
    EXPECT_EQ(FRICTION_FORCE, 0.0f);
    EXPECT_NEAR(dot(ACCEL_ECI, along), 0.0f, 0.01f);
}

TEST_F(Eom, DragChuteAddsReefedThenFullDrag)
{
    GEAR_LOWERED = 1;
    struct Case {
        float seconds; // since deployment
        float dcd;
    };
    const Case cases[] = {{0.0f, 0.0f}, {1.4f, 0.0f}, {1.5f, 0.12f}, {5.0f, 0.12f}, {5.1f, 0.30f}, {30.0f, 0.30f}};
    // In the air, away from the ground effect, so that the tables give the
    // same coefficients at every call.
    place(2000.0, RUNWAY_33, 250, 0, 2 * DEG, 0);
    EOM();
    const float cd = CD;
    const float cm = CM;
    CHUTE_STATE = 2;
    const float deployed = 200.0f;
    for (const Case& c : cases) {
        SIM_TIME = deployed + c.seconds;
        EOM();
        EXPECT_EQ(CHUTE_DEPLOY_TIME, deployed);
        EXPECT_NEAR(CD - cd, c.dcd, 1e-5f) << c.seconds << " s";
        EXPECT_NEAR(CM - cm, 0.3f * c.dcd, 1e-5f) << c.seconds << " s";
    }
    // Jettisoned: no more.
    CHUTE_STATE = 3;
    EOM();
    EXPECT_NEAR(CD, cd, 1e-5f);
}

TEST_F(Eom, NosewheelSteeringIsLimitedByCommandSpeedAndThree)
{
    GEAR_LOWERED = 1;
    CSS_ROLL = 1;
    struct Case {
        float speed, command, steer;
    };
    const Case cases[] = {{100, 2, 2}, {20, 2, 1.0472f}, {100, -5, -3}, {100, 0, -3}};
    for (const Case& c : cases) {
        place(16.0, RUNWAY_33, c.speed, 0, -4.5 * DEG, 0);
        ROLL_STICK_CMD = c.command;
        const float before = NOSE_STEER;
        EOM();
        EXPECT_NEAR(NOSE_STEER, c.steer, 1e-4f) << c.command;
        // Sideways along the right wing; nothing when the command is 0.
        const float side = dot(ACCEL_ECI, ATT_MATRIX.row(2));
        EXPECT_NEAR(side, c.command != 0 ? c.steer : 0.0f, 2e-3f) << c.command;
        if (c.command == 0) {
            EXPECT_EQ(NOSE_STEER, before);
        }
    }
    // Without stick steering the rollout guidance steers.
    CSS_ROLL = 0;
    ROLL_STICK_CMD = 2;
    ROLLOUT_STEER_CMD = 0.5f;
    EOM();
    EXPECT_NEAR(NOSE_STEER, 0.5f, 1e-5f);
}

TEST_F(Eom, NoseFollowsTheTrackOfASteeredRoll)
{
    // 1 ft/s^2 sideways at 100 ft/s: about 0.01 rad/s, 1e-4 rad a step at
    // 100 steps a second.
    GEAR_LOWERED = 1;
    CSS_ROLL = 1;
    ROLL_STICK_CMD = 1.0f;
    SIM_DT = 0.01f;
    place(16.0, RUNWAY_33, 100, 0, -4.5 * DEG, 0);
    auto track = [] { return std::atan2(dot(V_REL_SAVED, LOCAL_EAST), dot(V_REL_SAVED, LOCAL_NORTH)); };
    const double track0 = track();
    const double yaw0 = YAW_ANGLE;
    for (int n = 0; n < 500; ++n) step();
    const double turned = track() - track0;
    EXPECT_GT(turned, 0.04);
    EXPECT_NEAR((double(YAW_ANGLE) - yaw0) / turned, 1.0, 0.02);
    EXPECT_NEAR(ROLL_ANGLE, 0.0f, 1e-3f);
}

// ---- Integration --------------------------------------------------------------------

TEST_F(Eom, GroundStepLevelsTheWingsAndLimitsThePitch)
{
    place(300.0, RUNWAY_33, 300, 0, 16.9 * DEG, 12 * DEG);
    ON_GROUND = 1;
    ACCEL_ECI = Vec3S{};
    V_REL = earth_relative();
    BODY_RATES = Vec3S{{0.0f, 0.1f, 0.0f}};
    QDOT = 0.0f;
    SIM_DT = 0.1f;
    AVERAGE_G();
    observe();
    EXPECT_NEAR(ROLL_ANGLE, 0.0f, 1e-3f);
    EXPECT_NEAR(PITCH_ANGLE, float(17.0 * DEG), 2e-4f);
}

TEST_F(Eom, AlmostStillAirframeStopsRotating)
{
    place(300.0, RUNWAY_33, 0.5, 0, 2 * DEG, 0);
    ACCEL_ECI = Vec3S{};
    BODY_RATES = Vec3S{{0.1f, 0.1f, 0.1f}};
    QDOT = RDOT = 0.05f;
    const Mat3S before = ATT_MATRIX;
    AVERAGE_G();
    EXPECT_EQ(BODY_RATES, Vec3S{});
    EXPECT_EQ(QDOT, 0.0f);
    EXPECT_EQ(RDOT, 0.0f);
    EXPECT_EQ(ATT_MATRIX, before);
}

TEST_F(Eom, IncrementBelowTheSmallestIsHeldNotApplied)
{
    place(5000.0, 0, 400, 0, 0, 0);
    ACCEL_ECI = Vec3S{};
    SIM_DT = 0.0625f;
    // 0.9e-4 rad in one step: not applied now.
    BODY_RATES = Vec3S{{0.0f, 0.0f, 0.00144f}};
    const Mat3S before = ATT_MATRIX;
    AVERAGE_G();
    EXPECT_EQ(ATT_MATRIX, before);
    // 1e-4 rad in one step: applied.
    eom_program_start();
    BODY_RATES = Vec3S{{0.0f, 0.0f, 0.0016f}};
    AVERAGE_G();
    EXPECT_NE(ATT_MATRIX, before);
    EXPECT_NEAR(dot(ATT_MATRIX.row(1), before.row(2)), 1.0e-4f, 2e-6f);
}

TEST_F(Eom, SlowRotationOverManySmallStepsTurnsTheWholeAngle)
{
    struct Case {
        int axis; // 1 roll, 2 pitch, 3 yaw
        int steps;
        float dt;
    };
    // 5e-5 rad a step: every single increment is too small to apply.
    const Case cases[] = {{1, 2000, 0.005f}, {2, 2000, 0.005f}, {3, 2000, 0.005f}, {3, 400, 0.02f}};
    for (const Case& c : cases) {
        eom_program_start();
        place(5000.0, 0, 400, 0, 0, 0);
        ACCEL_ECI = Vec3S{};
        QDOT = RDOT = 0.0f;
        SIM_DT = c.dt;
        const float rate = 5.0e-5f / c.dt; // rad/s
        BODY_RATES = Vec3S{};
        BODY_RATES(c.axis) = rate;
        const Mat3S start = ATT_MATRIX;
        for (int n = 0; n < c.steps; ++n) AVERAGE_G();
        const double expected = double(rate) * double(c.dt) * c.steps; // 0.1 or 0.02 rad
        // The axis about which it turned stays; the other two turn by the angle.
        const int a = c.axis == 1 ? 2 : 1;
        const double turned = std::acos(std::min(1.0f, dot(ATT_MATRIX.row(a), start.row(a))));
        EXPECT_NEAR(turned / expected, 1.0, 0.01) << "axis " << c.axis;
        EXPECT_NEAR(dot(ATT_MATRIX.row(c.axis), start.row(c.axis)), 1.0f, 1e-5f) << "axis " << c.axis;
    }
}

} // namespace
