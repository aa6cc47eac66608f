#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "display/panel.h"
#include "display/scene.h"
#include "platform/files.h"
#include "platform/program.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "sim/runway.h"
#include "sim/traj_params.h"
#include "tests/sim/runway_fixture.h"

using namespace runway_fixture;

namespace {

// a - b folded into (-pi, pi].
double angle_diff(double a, double b)
{
    double d = std::fmod(a - b, 2 * PI_D);
    if (d > PI_D) d -= 2 * PI_D;
    if (d <= -PI_D) d += 2 * PI_D;
    return d;
}

template <class T, class U>
double dot(const Vec<T, 3>& a, const Vec<U, 3>& b)
{
    return double(a(1)) * double(b(1)) + double(a(2)) * double(b(2)) + double(a(3)) * double(b(3));
}

// ---- Records --------------------------------------------------------------------

TEST(RunwayRecords, RunwayRecordFieldsLieAtTheirOffsets)
{
    const RunwayRecord r = site1();
    const auto bytes = encode_runway_record(r);
    ASSERT_EQ(bytes.size(), 56u);
    const std::span<const uint8_t> rec(bytes);
    EXPECT_EQ(dos::get_str(rec, 0, 5), "KSC15");
    EXPECT_EQ(dos::get_f32(rec, 7), 28.6328f);
    EXPECT_EQ(dos::get_f32(rec, 11), -80.7062f);
    EXPECT_EQ(dos::get_f32(rec, 15), 150.0f);
    EXPECT_EQ(dos::get_f32(rec, 19), 10.0f);
    EXPECT_EQ(dos::get_f32(rec, 23), -6.0f);
    EXPECT_EQ(dos::get_i16(rec, 27), 3);
    EXPECT_EQ(dos::get_str(rec, 29, 5), "KSC33");
    EXPECT_EQ(dos::get_f32(rec, 34), 28.5972f);
    EXPECT_EQ(dos::get_f32(rec, 38), -80.6828f);
    EXPECT_EQ(dos::get_f32(rec, 42), 330.0f);
    EXPECT_EQ(dos::get_f32(rec, 46), 10.0f);
    EXPECT_EQ(dos::get_f32(rec, 50), -6.0f);
    EXPECT_EQ(dos::get_i16(rec, 54), 3);
}

TEST(RunwayRecords, RunwayRecordDecodesWhatWasEncodedAndIgnoresTheUnreadBytes)
{
    auto bytes = encode_runway_record(site2());
    bytes[5] = 'X';
    bytes[6] = 0x7F;
    const RunwayRecord back = decode_runway_record(bytes);
    for (auto [got, want] : {std::pair{back.END1, site2().END1}, std::pair{back.END2, site2().END2}}) {
        EXPECT_EQ(got.RWY_NAME, want.RWY_NAME);
        EXPECT_EQ(got.RWY_LAT, want.RWY_LAT);
        EXPECT_EQ(got.RWY_LON, want.RWY_LON);
        EXPECT_EQ(got.RWY_HEADING, want.RWY_HEADING);
        EXPECT_EQ(got.RWY_ELEV, want.RWY_ELEV);
        EXPECT_EQ(got.RWY_HDG_OFFSET, want.RWY_HDG_OFFSET);
        EXPECT_EQ(got.RWY_CODE, want.RWY_CODE);
    }
}

TEST(RunwayRecords, ResetPointFieldsLieAtTheirOffsets)
{
    ResetPoint p = point("Slot title", 12000, 480, -70.5f, 8.25f, 150, 330, -12, 2, 1, 1, 0, 0, 3);
    const auto bytes = encode_reset_point(p);
    ASSERT_EQ(bytes.size(), 77u);
    const std::span<const uint8_t> rec(bytes);
    EXPECT_EQ(dos::get_str(rec, 0, 35), "Slot title" + std::string(25, ' '));
    EXPECT_EQ(dos::get_f32(rec, 35), 12000.0f);
    EXPECT_EQ(dos::get_f32(rec, 39), 480.0f);
    EXPECT_EQ(dos::get_f32(rec, 43), -70.5f);
    EXPECT_EQ(dos::get_f32(rec, 47), 8.25f);
    EXPECT_EQ(dos::get_f32(rec, 51), deg(150));
    EXPECT_EQ(dos::get_f32(rec, 55), deg(330));
    EXPECT_EQ(dos::get_i16(rec, 59), 2);
    EXPECT_EQ(dos::get_i16(rec, 61), 1);
    EXPECT_EQ(dos::get_i16(rec, 63), 1);
    EXPECT_EQ(dos::get_i16(rec, 65), 0);
    EXPECT_EQ(dos::get_f32(rec, 67), deg(-12));
    EXPECT_EQ(dos::get_i16(rec, 71), 9);
    EXPECT_EQ(dos::get_i16(rec, 73), 0);
    EXPECT_EQ(dos::get_i16(rec, 75), 3);
    EXPECT_EQ(encode_reset_point(decode_reset_point(bytes)), bytes);
}

TEST(RunwayRecords, ARecordCutShortReadsAsZerosAndBlanks)
{
    const auto full = encode_reset_point(point("Cut", 1000, 300, -10, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1));
    const ResetPoint p = decode_reset_point(std::span<const uint8_t>(full).first(39)); // title and altitude
    EXPECT_EQ(p.RP_TITLE, "Cut" + std::string(32, ' '));
    EXPECT_EQ(p.RP_ALT, 1000.0f);
    EXPECT_EQ(p.RP_VEL, 0.0f);
    EXPECT_EQ(p.RP_PHASE, 0);
    const RunwayRecord r = decode_runway_record({});
    EXPECT_EQ(r.END1.RWY_NAME, "     ");
    EXPECT_EQ(r.END2.RWY_LAT, 0.0f);
}

TEST(RunwayRecords, OnlyAltitudeSpeedAndSinkRateMakeASlotFull)
{
    struct {
        float alt, vel, hdot;
        bool empty;
    } cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 0, -1, false}, {-0.0f, 0, 0, true}};
    for (const auto& c : cases) {
        ResetPoint p = point("Anything", c.alt, c.vel, c.hdot, 5, 10, 20, 30, 1, 1, 1, 1, 1, 4);
        EXPECT_EQ(reset_point_empty(p), c.empty) << c.alt << " " << c.vel << " " << c.hdot;
    }
}

// ---- Runway library -------------------------------------------------------------

class Runway : public SiteTest {};

TEST_F(Runway, SelectTakesTheChosenEndOfTheLoadedSite)
{
    RUNWAY_SITE = 1;
    LOAD_RUNWAY();
    EXPECT_EQ(RUNWAY_SITE_LOADED, 1);
    for (int16_t select : {1, 0}) {
        SCENE_REBUILD = 0;
        RUNWAY_END_SELECT = select;
        SELECT_RUNWAY_END();
        const RunwayEnd want = select ? site1().END1 : site1().END2;
        EXPECT_EQ(RUNWAY_NAME, want.RWY_NAME);
        EXPECT_EQ(RUNWAY_END1_NAME, "KSC15");
        EXPECT_EQ(RUNWAY_END2_NAME, "KSC33");
        EXPECT_EQ(RUNWAY_HEADING_RAD, want.RWY_HEADING * DEG_TO_RAD);
        EXPECT_EQ(RUNWAY_LAT, want.RWY_LAT * DEG_TO_RAD);
        EXPECT_EQ(RUNWAY_LON, want.RWY_LON * DEG_TO_RAD);
        EXPECT_EQ(RWY_HDG_OFFSET, -6.0f);
        EXPECT_EQ(RWY_ELEV, 10.0f);
        EXPECT_EQ(RUNWAY_COLOR, 3);
        EXPECT_EQ(RUNWAY_HEIGHT, 0.0f);
        EXPECT_EQ(SCENE_REBUILD, 1);
        EXPECT_EQ(RUNWAY_END_LOADED, select);
        // The frame of the end: row 1 along its heading, in the local
        // horizontal plane at the end.
        const double lat = RUNWAY_LAT, lon = RUNWAY_LON, h = RUNWAY_HEADING_RAD;
        const Vec3D north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
        const Vec3D east{-std::sin(lon), std::cos(lon), 0.0};
        EXPECT_NEAR(dot(RUNWAY_AXES.row(1), north), std::cos(h), 1e-6);
        EXPECT_NEAR(dot(RUNWAY_AXES.row(1), east), std::sin(h), 1e-6);
        EXPECT_NEAR(std::sqrt(dot(RUNWAY_ORIGIN, RUNWAY_ORIGIN)), EARTH_RADIUS_FT, 4.0);
    }
    // An end number other than 0 means the first end.
    RUNWAY_END_SELECT = 7;
    SELECT_RUNWAY_END();
    EXPECT_EQ(RUNWAY_NAME, "KSC15");
}

TEST_F(Runway, ASiteOutsideTheLibraryReadsAsABlankRecord)
{
    for (int16_t site : {3, 25, 0, -4}) {
        RUNWAY_SITE = site;
        LOAD_RUNWAY();
        EXPECT_EQ(RUNWAY_SITE_LOADED, site);
        EXPECT_EQ(RUNWAY_RECORD.END1.RWY_NAME, "     ") << site;
        EXPECT_EQ(RUNWAY_RECORD.END2.RWY_HEADING, 0.0f) << site;
    }
    EXPECT_EQ(runway_site_count(), 2);
}

TEST_F(Runway, AMissingLibraryEndsTheProgramNamingIt)
{
    std::filesystem::remove(file("rwy_lib.dat"));
    RUNWAY_SITE = 1;
    try {
        LOAD_RUNWAY();
        FAIL() << "no error";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("rwy_lib.dat"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(file("rwy_lib.dat"))); // not created
}

// ---- Scene shift ----------------------------------------------------------------

TEST_F(Runway, TheFirstOffsetOfTheProgramNeverShiftsTheScene)
{
    SCENE_REF_LAT = 0.1;
    SCENE_REF_LON = 0.2;
    RUNWAY_LAT = 0.5f;
    RUNWAY_LON = -1.4f;
    RUNWAY_OFFSET();
    EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_CHANGED, 0);
    EXPECT_EQ(SCENE_REF_KNOWN, 1);
    EXPECT_EQ(SCENE_REF_LAT, 0.1);
}

TEST_F(Runway, OnlyAnEndAwayFromTheReferenceShiftsTheScene)
{
    const double ref_lat = 0.49911, ref_lon = -1.40818;
    const struct {
        double dlat, dlon;
        bool shifts;
    } cases[] = {
        {0, 0, false},
        {0.0000009, -0.0000009, false},
        {0.0000011, 0, true},
        {0, -0.0000011, true},
        {-0.000621, 0.000408, true},
    };
    for (const auto& c : cases) {
        SCENE_REF_KNOWN = 1;
        SCENE_REF_LAT = ref_lat;
        SCENE_REF_LON = ref_lon;
        RUNWAY_LAT = float(ref_lat - c.dlat);
        RUNWAY_LON = float(ref_lon - c.dlon);
        RUNWAY_PLACEMENT.RUNWAY_CHANGED = 0;
        RUNWAY_PLACEMENT.RUNWAY_SHIFT_N = RUNWAY_PLACEMENT.RUNWAY_SHIFT_E = 0;
        // What the difference really is once the end's angles are singles.
        const double dlat = ref_lat - double(RUNWAY_LAT), dlon = ref_lon - double(RUNWAY_LON);
        const bool shifts = std::fabs(dlat) > 1e-6 || std::fabs(dlon) > 1e-6;
        ASSERT_EQ(shifts, c.shifts) << c.dlat << " " << c.dlon;
        RUNWAY_OFFSET();
        EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_CHANGED, c.shifts ? 1 : 0) << c.dlat << " " << c.dlon;
        if (c.shifts) {
            EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_SHIFT_N, std::lround(dlat * EARTH_RADIUS_FT));
            EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_SHIFT_E,
                      std::lround(std::cos(double(RUNWAY_LAT)) * dlon * EARTH_RADIUS_FT));
            EXPECT_EQ(SCENE_REF_LAT, double(RUNWAY_LAT));
            EXPECT_EQ(SCENE_REF_LON, double(RUNWAY_LON));
        } else {
            EXPECT_EQ(SCENE_REF_LAT, ref_lat);
        }
    }
    // -0.000621 rad of latitude is about 13,000 ft north.
    EXPECT_NEAR(RUNWAY_PLACEMENT.RUNWAY_SHIFT_N, -0.000621 * EARTH_RADIUS_FT, 30);
}

// ---- Runway frame and cone --------------------------------------------------------

class RunwayFrame : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        RUNWAY_SITE = 1;
        RUNWAY_END_SELECT = 0;
        LOAD_RUNWAY();
        SELECT_RUNWAY_END();
        EARTH_ROTATION = Mat3D::identity();
        V_REL_SAVED = Vec3S{};
    }
    // ft along, right of and below the runway end, as an Earth-fixed point.
    Vec3D earth_fixed(double x, double y, double z) const
    {
        Vec3D p;
        for (int i = 1; i <= 3; ++i)
            p(i) = double(RUNWAY_ORIGIN(i)) + x * RUNWAY_AXES.row(1)(i) + y * RUNWAY_AXES.row(2)(i) +
                   z * RUNWAY_AXES.row(3)(i);
        return p;
    }
    // The Earth turned by angle about the polar axis.
    void turn_earth(double angle)
    {
        EARTH_ROTATION = Mat3D::identity();
        EARTH_ROTATION(1, 1) = std::cos(angle);
        EARTH_ROTATION(2, 1) = std::sin(angle);
        EARTH_ROTATION(1, 2) = -std::sin(angle);
        EARTH_ROTATION(2, 2) = std::cos(angle);
    }
    // Inertial components of an Earth-fixed vector (the rotation transposed).
    Vec3D to_inertial(const Vec3D& e) const
    {
        Vec3D r;
        for (int j = 1; j <= 3; ++j)
            r(j) = EARTH_ROTATION(j, 1) * e(1) + EARTH_ROTATION(j, 2) * e(2) + EARTH_ROTATION(j, 3) * e(3);
        return r;
    }
};

TEST_F(RunwayFrame, TheThresholdIsTheOriginAndTheRunwayRunsAlongX)
{
    R_SNAP = earth_fixed(0, 0, 0);
    RUNWAY_FRAME();
    EXPECT_EQ(RUNWAY_POS, (Vec3S{{0.0f, 0.0f, 0.0f}}));

    // Single-precision Earth-fixed positions carry about 2 ft of rounding.
    R_SNAP = earth_fixed(1000, 0, 0);
    RUNWAY_FRAME();
    EXPECT_NEAR(RUNWAY_POS(1), 1000.0, 2.5);
    EXPECT_NEAR(RUNWAY_POS(2), 0.0, 2.5);
    EXPECT_NEAR(RUNWAY_POS(3), 0.0, 2.5);

    R_SNAP = earth_fixed(-20000, 3000, -1500);
    RUNWAY_FRAME();
    EXPECT_NEAR(RUNWAY_POS(1), -20000.0, 2.5);
    EXPECT_NEAR(RUNWAY_POS(2), 3000.0, 2.5);
    EXPECT_NEAR(RUNWAY_POS(3), -1500.0, 2.5);
}

TEST_F(RunwayFrame, TheEarthsRotationIsTakenOutOfPositionAndVelocity)
{
    turn_earth(0.3);
    R_SNAP = to_inertial(earth_fixed(1000, -200, -50));
    const Vec3D v = to_inertial(Vec3D{{100.0 * RUNWAY_AXES.row(1)(1), 100.0 * RUNWAY_AXES.row(1)(2),
                                       100.0 * RUNWAY_AXES.row(1)(3)}});
    for (int i = 1; i <= 3; ++i) V_REL_SAVED(i) = float(v(i));
    RUNWAY_FRAME();
    EXPECT_NEAR(RUNWAY_POS(1), 1000.0, 2.5);
    EXPECT_NEAR(RUNWAY_POS(2), -200.0, 2.5);
    EXPECT_NEAR(RUNWAY_POS(3), -50.0, 2.5);
    EXPECT_NEAR(RUNWAY_VEL(1), 100.0, 1e-3);
    EXPECT_NEAR(RUNWAY_VEL(2), 0.0, 1e-3);
    EXPECT_NEAR(RUNWAY_VEL(3), 0.0, 1e-3);
}

TEST_F(RunwayFrame, TheConeSideFollowsTheSideOfTheCentreLineAndTheApproach)
{
    const struct {
        double y;
        int16_t overhead, side;
    } cases[] = {{5000, 0, 1}, {5000, 1, -1}, {-5000, 0, -1}, {-5000, 1, 1}, {0, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        // y = 0 only at the end itself, where the frame gives exactly 0.
        R_SNAP = c.y == 0 ? earth_fixed(0, 0, 0) : earth_fixed(-30000, c.y, -10000);
        HAC_OVERHEAD = c.overhead;
        HAC_OVERHEAD_LAST = -9;
        HAC_SIDE_SELECT();
        EXPECT_EQ(HAC_SIDE, c.side) << c.y << " " << c.overhead;
        EXPECT_NEAR(HAC_SELECT_Y, c.y, 2.5);
        EXPECT_EQ(HAC_OVERHEAD_LAST, c.overhead);
    }
}

TEST_F(RunwayFrame, TheNominalEntryPointPutsTheConeFurtherOut)
{
    const struct {
        int16_t entry;
        float hac_x, alt;
    } cases[] = {{1, -42400, 12000}, {0, -22700, 6000}, {2, -22700, 6000}, {-1, -22700, 6000}};
    for (const auto& c : cases) {
        ENTRY_POINT_NEP = c.entry;
        HAC_ENTRY_SELECT();
        EXPECT_EQ(HAC_X, c.hac_x) << c.entry;
        EXPECT_EQ(AL_ENTRY_ALT, c.alt) << c.entry;
        EXPECT_EQ(ENTRY_POINT_LAST, c.entry);
    }
}

// ---- Refusals ---------------------------------------------------------------------

TEST(RunResetRefusal, AResetPointThatCannotFlyIsRefusedWithItsReason)
{
    set_angle_constants();
    const ResetPoint good = point("Good", 10000, 500, -100, 5, 150, 330, 0, 1, 0, 0, 1, 0, 1);
    auto with = [&](auto change) {
        ResetPoint p = good;
        change(p);
        return p;
    };
    const float nan = std::nanf("");
    const struct {
        int16_t slot;
        ResetPoint p;
        std::string why;
    } cases[] = {
        {1, good, ""},
        {20, good, ""},
        {0, good, "NO RESET POINT SELECTED"},
        {21, good, "RESET POINT 21 IS OUT OF RANGE (1 TO 20)"},
        {-3, good, "RESET POINT -3 IS OUT OF RANGE (1 TO 20)"},
        {7, blank(), "RESET POINT 7 IS EMPTY"},
        {7, with([](ResetPoint& p) { p.RP_HDOT = -600; }), "RESET POINT 7: SINK RATE NOT BELOW SPEED"},
        {7, with([](ResetPoint& p) { p.RP_HDOT = 500; }), "RESET POINT 7: SINK RATE NOT BELOW SPEED"},
        {7, with([](ResetPoint& p) { p.RP_VEL = -500; p.RP_HDOT = 0; }), "RESET POINT 7: SINK RATE NOT BELOW SPEED"},
        {7, with([&](ResetPoint& p) { p.RP_BEARING = nan; }), "RESET POINT 7 IS DAMAGED"},
        {7, with([](ResetPoint& p) { p.RP_ROLL = INFINITY; }), "RESET POINT 7 IS DAMAGED"},
        {7, with([](ResetPoint& p) { p.RP_RUNWAY = 0; }), "RESET POINT 7: NO RUNWAY SITE 0"},
        {7, with([](ResetPoint& p) { p.RP_RUNWAY = 3; }), "RESET POINT 7: NO RUNWAY SITE 3"},
        {7, with([](ResetPoint& p) { p.RP_RWY_END = 2; }), "RESET POINT 7: NO RUNWAY END 2"},
        {7, with([](ResetPoint& p) { p.RP_PHASE = 0; }), "RESET POINT 7: NO GUIDANCE PHASE 0"},
        {7, with([](ResetPoint& p) { p.RP_PHASE = 5; }), "RESET POINT 7: NO GUIDANCE PHASE 5"},
        {7, with([](ResetPoint& p) { p.RP_RWY_END = 1; p.RP_PHASE = 4; }), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(reset_point_refusal(c.slot, c.p, 2), c.why) << c.slot;
}

// ---- The run reset ----------------------------------------------------------------

class RunReset : public SiteTest {
protected:
    void reset_from(int16_t slot)
    {
        start_program_state();
        RESET_SLOT = slot;
        RUN_RESET();
    }
};

// The state the reset must leave for reset point p, checked against the
// point's own numbers by geometry of our own.
void expect_placed_as(const ResetPoint& p, const std::string& what)
{
    SCOPED_TRACE(what);
    const RunwayEnd& end = p.RP_RWY_END != 0 ? RUNWAY_RECORD.END1 : RUNWAY_RECORD.END2;
    const double lat0 = end.RWY_LAT * DEG_TO_RAD, lon0 = end.RWY_LON * DEG_TO_RAD;
    const double range = p.RP_RANGE, bearing = p.RP_BEARING;

    // Start point: range and bearing from the end, on a sphere of 3443.934 nm.
    const double r = std::sqrt(dot(R_ECI, R_ECI));
    const double lat = std::asin(R_ECI(3) / r), lon = std::atan2(R_ECI(2), R_ECI(1));
    const double want_lat = lat0 + std::cos(bearing) * range / 3443.934;
    const double want_lon = lon0 + std::sin(bearing) * range / (std::cos(want_lat) * 3443.934);
    EXPECT_NEAR(lat, want_lat, 2e-6);
    EXPECT_NEAR(angle_diff(lon, want_lon), 0.0, 2e-6);
    EXPECT_NEAR(r - EARTH_RADIUS_FT, p.RP_ALT, 0.01);

    // Seen from the runway frame: the same range (the frame is a plane,
    // the start point above a sphere) and bearing.
    const double x = RUNWAY_POS(1), y = RUNWAY_POS(2);
    EXPECT_NEAR(std::hypot(x, y) / 6076.116, range, 0.006 * range + 0.01);
    if (range > 0.5) {
        EXPECT_NEAR(angle_diff(std::atan2(y, x) + RUNWAY_HEADING_RAD, bearing), 0.0, 6e-3);
    }

    // Velocity: the speed includes the sink rate; the heading is that of the
    // horizontal part.
    const Vec3D up{R_ECI(1) / r, R_ECI(2) / r, R_ECI(3) / r};
    const Vec3D north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    const Vec3D east{-std::sin(lon), std::cos(lon), 0.0};
    EXPECT_NEAR(std::sqrt(dot(V_REL, V_REL)), p.RP_VEL, 1e-4 * p.RP_VEL);
    EXPECT_NEAR(dot(V_REL, up), p.RP_HDOT, 0.02);
    EXPECT_NEAR(angle_diff(std::atan2(dot(V_REL, east), dot(V_REL, north)), p.RP_HEADING), 0.0, 1e-4);
    EXPECT_EQ(V_REL_SAVED, V_REL);
    // Inertial velocity: the Earth's surface speed at the start latitude added.
    const double surface = EARTH_RATE * EARTH_RADIUS_FT * std::cos(lat);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(V_ECI(i) - V_REL(i), surface * east(i), 0.01);
    EXPECT_EQ(R_SNAP, R_ECI);
    EXPECT_EQ(V_SNAP, V_ECI);
    EXPECT_EQ(REL_SPEED, p.RP_VEL);
    EXPECT_EQ(ALTITUDE, p.RP_ALT);
    EXPECT_EQ(GEAR_ALTITUDE, p.RP_ALT);

    // Attitude: nose along the horizontal velocity, 9 degrees down, the
    // point's roll.
    const Vec3S nose = ATT_MATRIX.row(1);
    EXPECT_NEAR(dot(nose, up), std::sin(-9.0 * PI_D / 180.0), 1e-4);
    EXPECT_NEAR(angle_diff(std::atan2(dot(nose, east), dot(nose, north)), p.RP_HEADING), 0.0, 1e-3);
    Mat3S lvlh_t, body_in_lvlh;
    TRANSS(LVLH_MATRIX, lvlh_t);
    MULT3X3(ATT_MATRIX, lvlh_t, body_in_lvlh);
    float yaw, pitch, roll;
    MAT_TO_YPR(body_in_lvlh, yaw, pitch, roll);
    EXPECT_NEAR(angle_diff(yaw, 0.0), 0.0, 1e-3);
    EXPECT_NEAR(pitch, -9.0 * PI_D / 180.0, 1e-4);
    EXPECT_NEAR(angle_diff(roll, p.RP_ROLL), 0.0, 1e-3);
    EXPECT_EQ(ROLL_ANGLE, p.RP_ROLL);

    float heading = p.RP_HEADING * RAD_TO_DEG;
    if (heading < 0) heading += 360;
    if (heading >= 360) heading -= 360;
    EXPECT_EQ(DISPLAY_HEADING, heading);
    EXPECT_GE(DISPLAY_HEADING, 0.0f);
    EXPECT_LT(DISPLAY_HEADING, 360.0f);

    // The cone's side from where the orbiter was placed.
    const int16_t y_side = y > 0 ? 1 : y < 0 ? -1 : 0;
    EXPECT_EQ(HAC_SIDE, p.RP_APPROACH == 0 ? y_side : -y_side);
    EXPECT_EQ(HAC_SELECT_Y, RUNWAY_POS(2));
    EXPECT_EQ(HAC_OVERHEAD, p.RP_APPROACH);
    EXPECT_EQ(HAC_X, p.RP_ENTRY == 1 ? -42400.0f : -22700.0f);
    EXPECT_EQ(AL_ENTRY_ALT, p.RP_ENTRY == 1 ? 12000.0f : 6000.0f);

    const float c = std::cos(p.RP_ROLL);
    EXPECT_EQ(NORMAL_ACCEL, std::fabs(c) > 0.01f ? 32.0f / c : 112.0f);
    EXPECT_EQ(AL_ENGAGED, p.RP_AL_MODE);
    EXPECT_EQ(TAEM_PHASE, p.RP_PHASE);
    EXPECT_EQ(RUNWAY_SITE, p.RP_RUNWAY);
    EXPECT_EQ(RUNWAY_END_SELECT, p.RP_RWY_END);
    EXPECT_EQ(RUNWAY_NAME, end.RWY_NAME);
}

TEST_F(RunReset, EverySlotThatCanFlyStartsWhereItsNumbersSay)
{
    // The installed reset points when the run directory holds them, else the
    // fixture's.
    const std::filesystem::path installed = std::filesystem::path(VEXO_BINARY_DIR) / "run" / "VEXODATA";
    bool use_installed = true;
    for (const char* name : {"ResetPts.DAT", "rwy_lib.dat", "KSC33REF.DAT"})
        use_installed = use_installed && std::filesystem::exists(installed / name);
    if (use_installed) {
        dos::set_drive('Y', installed.string());
        DATA_PATH = "Y:\\";
    }
    const int16_t sites = runway_site_count();
    int flown = 0;
    for (int16_t slot = 1; slot <= RESET_SLOTS; ++slot) {
        dos::RecordFile f(DATA_PATH + "ResetPts.DAT", RESET_POINT_BYTES, dos::Create::MustExist);
        const ResetPoint p = decode_reset_point(f.get(slot));
        f.close();
        if (!reset_point_refusal(slot, p, sites).empty()) {
            if (use_installed) {
                EXPECT_GT(slot, 6) << "protected slot " << slot << " cannot fly";
            }
            continue;
        }
        reset_from(slot);
        expect_placed_as(p, (use_installed ? "installed slot " : "fixture slot ") + std::to_string(slot));
        ++flown;
    }
    EXPECT_GE(flown, 6);
    dos::set_drive('Y', "");
}

TEST_F(RunReset, AKnifeEdgeStartHoldsTheCapOnTheLoadFactor)
{
    reset_from(4); // RP_ROLL 90 degrees
    EXPECT_EQ(NORMAL_ACCEL, 112.0f);
}

TEST_F(RunReset, AHeadingBelowZeroIsShownWithinACircle)
{
    reset_from(5); // RP_HEADING -0.1 rad
    EXPECT_NEAR(DISPLAY_HEADING, 354.27, 0.01);
}

TEST_F(RunReset, TheSceneMovesOnlyForAnEndThatIsNotItsReference)
{
    reset_from(1); // the 33 end, the reference
    EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_CHANGED, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(SCENE_OFFSET(i), 0.0, 1e-3); // the reference text has 16 digits

    reset_from(6); // the 15 end, 15,000 ft away
    EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_CHANGED, 1);
    const double ref_lat = site1().END2.RWY_LAT * DEG_TO_RAD, ref_lon = site1().END2.RWY_LON * DEG_TO_RAD;
    const double lat = site1().END1.RWY_LAT * DEG_TO_RAD, lon = site1().END1.RWY_LON * DEG_TO_RAD;
    EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_SHIFT_N, std::lround((ref_lat - lat) * EARTH_RADIUS_FT));
    EXPECT_EQ(RUNWAY_PLACEMENT.RUNWAY_SHIFT_E, std::lround(std::cos(lat) * (ref_lon - lon) * EARTH_RADIUS_FT));
    // The scene's reference has moved to the 15 end.
    EXPECT_EQ(SCENE_REF_LAT, lat);
    EXPECT_EQ(SCENE_REF_LON, lon);
    EXPECT_NEAR(std::hypot(RUNWAY_PLACEMENT.RUNWAY_SHIFT_N, RUNWAY_PLACEMENT.RUNWAY_SHIFT_E), 15000, 300);
}

TEST_F(RunReset, TheConeSideIsChosenFromThePlacedOrbiter)
{
    // Slots 1 and 2 start at the same place right of the centre line; slot 3
    // starts left of it.
    const struct {
        int16_t slot, side;
    } cases[] = {{1, 1}, {2, -1}, {3, -1}};
    for (const auto& c : cases) {
        // Whatever the state before, the side comes from the new start point.
        R_SNAP = Vec3D{};
        HAC_SIDE = 0;
        reset_from(c.slot);
        EXPECT_EQ(HAC_SIDE, c.side) << "slot " << c.slot;
        EXPECT_GT(std::fabs(HAC_SELECT_Y), 10000.0f) << "slot " << c.slot;
    }
}

TEST_F(RunReset, TheRunStartsFromCleanClocksAndTheSetUpPages)
{
    SIM_TIME = 55;
    MISSION_TIME = 40;
    GEAR_LOWERED = 1;
    ON_GROUND = 1;
    TOUCHDOWN_LATCHED = 1;
    MESSAGE_TEXT = "ILLEGAL ENTRY";
    PANEL_VALUES(7) = 3;
    SCENE_OPTIONS.SCENE_DETAIL = -1;
    reset_from(10);
    EXPECT_EQ(GUIDANCE_RESTART, 1);
    EXPECT_EQ(FRAME_DT, double(0.1f));
    EXPECT_EQ(SIM_DT, 0.1f);
    EXPECT_EQ(SIM_TIME, 0.0f);
    EXPECT_EQ(MISSION_TIME, 0.0f);
    EXPECT_EQ(GUIDANCE_TIME, -0.48f);
    EXPECT_EQ(NEEDLE_TIME, -0.48f);
    EXPECT_EQ(GEAR_LOWERED, 0);
    EXPECT_EQ(ON_GROUND, 0);
    EXPECT_EQ(TOUCHDOWN_LATCHED, 0);
    EXPECT_EQ(MESSAGE_TEXT, "");
    EXPECT_EQ(PANEL_VALUES(7), 0.0f);
    EXPECT_EQ(ATMOS_ALT_EOM, -10000.0f);
    EXPECT_EQ(ATMOS_ALT_TRAJ, -10000.0f);
    EXPECT_EQ(ELEVON_POS, 3.5f);
    EXPECT_EQ(ELEVON_CMD, 3.5f);
    EXPECT_EQ(OPS_MODE, 305);
    EXPECT_EQ(OPS_DISPLAY, 3051);
    EXPECT_EQ(CRT_DISPLAY, 50);
    EXPECT_EQ(NZ_CMD_VALID, 1);
    EXPECT_EQ(SPEEDBRAKE_POS, 57);
    EXPECT_EQ(FRAME_TARGET, 5);
    EXPECT_EQ(MEASURE_INTERVAL, 0.5f);
    EXPECT_EQ(FRAME_T0, FRAME_CLOCK);
    EXPECT_EQ(SCENE_REBUILD, 1);
    EXPECT_EQ(EARTH_ROTATION, Mat3D::identity());
    EXPECT_EQ(SCENE_REF_FILE, "KSC33REF.DAT");
    EXPECT_EQ(SCENE_OPTIONS.SCENE_FILE, "KSC33HI.DAT"); // night uses the high-detail scene
    SCENE_OPTIONS.SCENE_DETAIL = 0;
    reset_from(10);
    EXPECT_EQ(SCENE_OPTIONS.SCENE_FILE, "KSC33LO.DAT");
    // The record stays in its buffer for the reset point store.
    EXPECT_EQ(RESET_POINT.RP_TITLE, "Final" + std::string(30, ' '));
    EXPECT_EQ(RESET_POINT.RP_RESERVED, 9);
}

TEST_F(RunReset, AMissingSceneReferenceEndsTheProgramNamingIt)
{
    std::filesystem::remove(file("KSC33REF.DAT"));
    try {
        reset_from(1);
        FAIL() << "no error";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("KSC33REF.DAT"), std::string::npos) << e.what();
    }
}

} // namespace
