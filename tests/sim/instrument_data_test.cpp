/*
 * Checks how the flight state becomes cockpit panel readings, by setting globals, calling an
 * update and reading the globals it leaves. NORMAL_ACCEL_UPDATE smooths the normal acceleration,
 * takes a snapshot of position and velocity and marks the trajectory update as due; TRAJ_UPDATE
 * derives airspeed, track and heading and leaves that mark cleared. fill_panel_values turns the
 * state into panel values and lights, and finish_instrument_data, called after it in a frame,
 * changes the display page. Smoothed and timed values carry over between calls, so the fixture
 * puts the state back before each test.
 */
#include "sim/instrument_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "display/panel.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/keyboard_unit.h"
#include "sim/runway.h"
#include "sim/traj_params.h"

namespace {

constexpr double PI_D = 3.14159265358979323846;
// Narrows to float because the globals it fills are float. deg() works in double, so results are
// compared without a further loss.
float rad(double degrees) { return float(degrees * PI_D / 180.0); }
double deg(double radians) { return radians * 180.0 / PI_D; }

// Fills the tables from the library functions. The index counts tenths of a degree, so entry 300
// holds the sine of 30 degrees and entry 900 belongs to 90 degrees. There the tangent has no
// finite value, and the table gets 1.0e6.
void build_trig_tables()
{
    for (int n = 0; n <= 900; ++n) {
        SIN_TABLE(n) = float(std::sin(n * PI_D / 1800.0));
        TAN_TABLE(n) = n == 900 ? 1.0e6f : float(std::tan(n * PI_D / 1800.0));
    }
}

// A quiet state: level flight on the approach, no guidance update pending.
class InstrumentData : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        set_angle_constants();
        set_vehicle_constants();

        PANEL_VALUES.fill(0.0f);
        PANEL_LIGHTS.fill(0);
        CSS_PITCH = CSS_ROLL = 0;
        ATT_MATRIX = Mat3S::identity();
        ACCEL_ECI = Vec3S{};
        // With no total acceleration and gravity along +z, the specific force is one g along -z.
        // That is why NORMAL_ACCEL starts at GRAVITY a few lines below: the filter is already at
        // rest.
        GRAVITY_VECTOR = Vec3S{{0.0f, 0.0f, GRAVITY}}; // down the body z axis
        PITCH_ANGLE = ROLL_ANGLE = 0.0f;
        BODY_RATES = Vec3S{};
        NOSE_GEAR_TIME = 0.0f;
        NORMAL_ACCEL = GRAVITY;
        // Several tables rely on this time, for example a NOSE_GEAR_TIME of 99.5 meaning half a
        // second since touchdown.
        SIM_TIME = 100.0f;

        GEAR_ALTITUDE = 5000.0f;
        ALTITUDE = 5000.0f;
        RUNWAY_POS = Vec3S{{-30000.0f, 0.0f, -5000.0f}};
        MACH = 0.4f;
        HDOT = -150.0f;
        KEAS = 280.0f;
        ALPHA_PANEL = 0.0f;
        SPEEDBRAKE_POS = SPEEDBRAKE_CMD = 0;

        RUNWAY_HEADING_RAD = 0.0f;
        RWY_HDG_OFFSET = 0.0f;
        DISPLAY_HEADING = 0.0f;

        H_ERR = 0.0f;
        AL_ENGAGED = 0;
        RANGE_TO_GO = 0.0f;
        HAC_DISTANCE = 0.0f;
        RANGE_READOUT_SCALE = 10.0f;

        // With no update pending, fill_panel_values leaves the flight director errors alone. A
        // test that wants them formed sets this flag itself.
        GUIDANCE_UPDATED = 0;
        GUIDANCE_TIME = SIM_TIME;
        NEEDLE_STARTED = 0;
        NEEDLE_TIME = -0.48f;
        ROLL_CMD = NZ_CMD = 0.0f;
        ROLL_ERROR = PITCH_ERROR = ROLL_ERROR_RATE = PITCH_ERROR_RATE = PITCH_NEEDLE = 0.0f;

        GEAR_LOWERED = 0;
        GEAR_TIMER = 0.0f;
        FRAME_CLOCK = 40000.0f;
        // Equal clocks make the elapsed time zero at the start, so the gear timer does not lose
        // the 40000 s that the frame clock already shows.
        GEAR_CLOCK = FRAME_CLOCK;
        OPS_DISPLAY = 3051;
        CRT_DISPLAY = 3051;
        PAPI_STATE = 0;
    }
    void TearDown() override { build_trig_tables(); }
};

// ---- Normal acceleration and the trajectory update ---------------------------------

struct FilterCase {
    // One step of the smoothing filter: the setting before, the new measurement and what should
    // come out. The smoothing is given directly and not derived from dt, but follows the formula:
    // 0.02 s gives 0.26, 0.1 s gives 0.5, and 0.5 s would give 1.7 and is held to 0.9.
    const char* what;
    float smoothing; // NZ_SMOOTHING: MIN(0.9, 3 SIM_DT + 0.2)
    float before;    // ft/s^2
    float raw;       // ft/s^2, specific force along -body z
    float dt;        // s since the last update
    float expected;
    float rate;      // ft/s^3
};

// The new value is the old one plus the smoothing times the difference, and the rate is that
// change over dt. From 32 toward 64 at 0.26 the value becomes 40.32, and 8.32 over 0.02 s is a
// rate of 416.
TEST_F(InstrumentData, NormalAccelerationMovesTowardTheSpecificForceByTheSmoothing)
{
    const FilterCase cases[] = {
        {"50 frames a second", 0.26f, 32.0f, 64.0f, 0.02f, 32.0f + 32.0f * 0.26f, 32.0f * 0.26f / 0.02f},
        {"10 frames a second", 0.5f, 32.0f, 0.0f, 0.1f, 16.0f, -160.0f},
        {"2 frames a second, held to 0.9", 0.9f, 0.0f, 10.0f, 0.5f, 9.0f, 18.0f},
        {"no time passed: rate kept", 0.5f, 32.0f, 64.0f, 0.0f, 48.0f, 7.0f},
    };
    for (const FilterCase& c : cases) {
        NZ_SMOOTHING = c.smoothing;
        NORMAL_ACCEL = c.before;
        // A recognisable earlier rate. With dt = 0 there is nothing to divide by, so the rate must
        // come back as this 7 although the value itself still moves to 48.
        NZ_RATE = 7.0f;
        NZ_PREV_TIME = SIM_TIME - c.dt;
        // The body z axis tilted 30 degrees; gravity straight down.
        const float cz = std::cos(rad(30)), sz = std::sin(rad(30));
        // Tilting the body axis makes the result depend on the projection onto body z. A
        // calculation that just took the third component would pass in level attitude and fail
        // here.
        ATT_MATRIX.set_row(3, Vec3S{{sz, 0.0f, cz}});
        GRAVITY_VECTOR = Vec3S{{0.0f, 0.0f, GRAVITY}};
        // Total acceleration that leaves `raw` along -z: specific force -raw z.
        for (int i = 1; i <= 3; ++i) ACCEL_ECI(i) = GRAVITY_VECTOR(i) - c.raw * ATT_MATRIX(i, 3);
        // Cleared first, so the 1 checked below must come from the call.
        TRAJ_DUE = 0;
        NORMAL_ACCEL_UPDATE();
        EXPECT_NEAR(NORMAL_ACCEL, c.expected, 1e-4) << c.what;
        EXPECT_NEAR(NZ_RATE, c.rate, 1e-3 * std::abs(c.rate) + 1e-3) << c.what;
        EXPECT_EQ(NZ_PREV_TIME, SIM_TIME) << c.what;
        EXPECT_EQ(NEXT_NZ_TIME, SIM_TIME) << c.what;
        EXPECT_EQ(TRAJ_DUE, 1) << c.what;
    }
}

// Each step leaves 0.74 of the difference. After 60 steps about 1e-8 of the starting error
// remains, far inside the tolerance.
TEST_F(InstrumentData, NormalAccelerationSettlesOnOneGInLevelFlight)
{
    NZ_SMOOTHING = 0.26f;
    NORMAL_ACCEL = 0.0f;
    ACCEL_ECI = Vec3S{}; // the centre of gravity keeps its speed: lift carries the weight
    for (int frame = 0; frame < 60; ++frame) NORMAL_ACCEL_UPDATE();
    EXPECT_NEAR(NORMAL_ACCEL, GRAVITY, 1e-3);
}

// The snapshot must equal the state exactly, hence no tolerance.
TEST_F(InstrumentData, UpdateTakesTheStateSnapshot)
{
    R_ECI = Vec3D{{2.0e7, 3.0e6, 1.0e6}};
    V_ECI = Vec3D{{1.5, -400.25, 30.125}};
    NORMAL_ACCEL_UPDATE();
    EXPECT_EQ(R_SNAP, R_ECI);
    EXPECT_EQ(V_SNAP, V_ECI);
}

// The trajectory update at latitude 0, longitude 0 (up = axis 1, east = axis
// 2, north = axis 3), with the nose at the given azimuth.
class TrajUpdate : public InstrumentData {
protected:
    void SetUp() override
    {
        // The base setup comes first because it writes many of the same globals; run later it
        // would undo parts of this state.
        InstrumentData::SetUp();
        // The centre of gravity 200/12 ft above the main gear, which is at
        // the density reference.
        R_ECI = Vec3D{{EARTH_RADIUS_FT + 5000.0 + 200.0 / 12.0, 0.0, 0.0}};
        R_SNAP = R_ECI;
        // The eastward part is the speed with which the turning Earth carries a point at this
        // radius. Taking it away leaves 300 ft/s over the ground, all of it north.
        V_SNAP = Vec3D{{0.0, EARTH_RATE * R_ECI(1) + 0.0, 300.0}}; // 300 ft/s north over the ground
        // The reference altitude equals the height of the main gear, so the density enters the
        // dynamic pressure unchanged and the expected values can be worked out by hand.
        ATMOS_ALT_TRAJ = 5000.0f;
        ATMOS_RHO_TRAJ = 0.0023769f;
        // Frame 4 is a multiple of the 2 set below, so a heading is formed unless a test changes
        // the count.
        FRAME_COUNT = 4;
        HALF_SECOND_FRAMES = 2;
        RUNWAY_VEL = Vec3S{{300.0f, 0.0f, 0.0f}};
    }
    // Sets just the body x axis, as east and north components. At 90 degrees it is (0, 1, 0), due
    // east. The other two rows keep the identity values.
    void nose_at(double azimuth_deg)
    {
        const float a = rad(azimuth_deg);
        ATT_MATRIX.set_row(1, Vec3S{{0.0f, std::sin(a), std::cos(a)}});
    }
};

TEST_F(TrajUpdate, EquivalentAirspeedComesFromTheDynamicPressure)
{
    nose_at(0);
    TRAJ_UPDATE();
    // Sea-level density 0.0023769 slug/ft^3 at 300 ft/s: 106.96 psf, 182.0 kt.
    EXPECT_NEAR(QBAR_TRAJ, 0.5 * 0.0023769 * 90000.0, 1e-3);
    EXPECT_NEAR(KEAS, 17.6 * std::sqrt(0.5 * 0.0023769 * 90000.0), 1e-3);
    EXPECT_NEAR(REL_SPEED, 300.0, 1e-3);
    EXPECT_EQ(TRAJ_DUE, 0);
}

// The angle runs from the x axis toward y and is brought into 0 to 360 degrees. A velocity of (0,
// -10) would give -90 and has to read 270; (100, -100) reads 315.
TEST_F(TrajUpdate, TrackAngleIsTheRunwayFrameVelocityDirection)
{
    const struct {
        float x, y;
        double expected; // degrees, 0 to 360
    } cases[] = {{300, 0, 0}, {0, 50, 90}, {-10, 0, 180}, {0, -10, 270}, {100, -100, 315}};
    for (const auto& c : cases) {
        RUNWAY_VEL = Vec3S{{c.x, c.y, 0.0f}};
        TRAJ_UPDATE();
        EXPECT_NEAR(deg(TRACK_ANGLE), c.expected, 1e-3) << c.x << ", " << c.y;
    }
}

struct HeadingCase {
    const char* what;
    double azimuth;   // degrees, nose from north toward east
    float offset;     // RWY_HDG_OFFSET, degrees
    double expected;  // DISPLAY_HEADING
};

// The offset is subtracted and the result wrapped by one turn: 10 - 12 = -2 becomes 358, and 350 +
// 15 = 365 becomes 5.
TEST_F(TrajUpdate, DisplayHeadingIsTheNoseAzimuthLessTheOffsetWithinATurn)
{
    const HeadingCase cases[] = {
        {"east", 90.0, 0.0f, 90.0},
        {"north", 0.0, 0.0f, 0.0},
        {"offset below zero wraps up", 10.0, 12.0f, 358.0},
        {"offset past 360 wraps down", 350.0, -15.0f, 5.0},
        {"south-west", 225.0, -6.0f, 231.0},
    };
    for (const HeadingCase& c : cases) {
        nose_at(c.azimuth);
        RWY_HDG_OFFSET = c.offset;
        TRAJ_UPDATE();
        EXPECT_NEAR(DISPLAY_HEADING, c.expected, 1e-3) << c.what;
        EXPECT_GE(DISPLAY_HEADING, 0.0f) << c.what;
        EXPECT_LT(DISPLAY_HEADING, 360.0f) << c.what;
    }
    // At latitude and longitude zero, east is exactly axis 2 and north axis 3, so one component of
    // each unit vector must be 1.
    EXPECT_NEAR(LOCAL_EAST(2), 1.0f, 1e-6);
    EXPECT_NEAR(LOCAL_NORTH(3), 1.0f, 1e-6);
}

TEST_F(TrajUpdate, HeadingIsFormedOnlyEveryHalfSecondOfFrames)
{
    nose_at(90);
    // A value that the nose azimuth of 90 would not give, so leaving the heading alone can be told
    // from computing it again.
    DISPLAY_HEADING = 17.0f;
    FRAME_COUNT = 3; // not a multiple of HALF_SECOND_FRAMES = 2
    TRAJ_UPDATE();
    EXPECT_EQ(DISPLAY_HEADING, 17.0f);
    FRAME_COUNT = 6;
    TRAJ_UPDATE();
    EXPECT_NEAR(DISPLAY_HEADING, 90.0f, 1e-3);
}

TEST_F(TrajUpdate, HeadingJustWestOfNorthStaysBelow360)
{
    // A nose due north less an offset of a hair: a hair below 0 degrees, which
    // a whole turn added would round up to 360.
    nose_at(0);
    // Floats near 360 are about 3e-5 apart, so 360 - 0.000001 cannot be held and becomes 360
    // itself, which lies outside the permitted range.
    RWY_HDG_OFFSET = 1.0e-6f;
    TRAJ_UPDATE();
    EXPECT_GE(DISPLAY_HEADING, 0.0f);
    EXPECT_LT(DISPLAY_HEADING, 360.0f);
}

// ---- Panel values and lights -----------------------------------------------------

TEST_F(InstrumentData, ValuesCarryTheStateInThePanelsUnits)
{
    MACH = 0.62f;
    GEAR_ALTITUDE = 4321.0f;
    HDOT = -180.0f;
    KEAS = 290.0f;
    PITCH_ANGLE = rad(-12);
    ROLL_ANGLE = rad(25);
    SPEEDBRAKE_POS = 50;
    SPEEDBRAKE_CMD = 65;
    ALPHA_PANEL = rad(7.5);
    BODY_RATES = Vec3S{{0.1f, -0.02f, 0.03f}};
    // The deviation is 250 x 0.0008 = 0.2 outside approach and landing, and the pointer moves 17
    // pixels per unit.
    H_ERR = -250.0f; // above the reference: deviation 0.2, pointer 3.4 px
    fill_panel_values();

    // Speedbrake percentages are scaled by 0.92: 50 becomes 46 and 65 becomes 59.8. Alpha is shown
    // in degrees while pitch and roll stay in radians, and the descent rate and the three body
    // rates change sign.
    EXPECT_FLOAT_EQ(PANEL_VALUES(1), 46.0f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(2), 59.8f);
    EXPECT_NEAR(PANEL_VALUES(3), 7.5f, 1e-4);
    EXPECT_FLOAT_EQ(PANEL_VALUES(4), 0.62f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(5), 4321.0f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(6), 180.0f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(7), 290.0f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(10), rad(-12));
    EXPECT_FLOAT_EQ(PANEL_VALUES(11), rad(25));
    EXPECT_NEAR(PANEL_VALUES(13), 3.4f, 1e-4);
    EXPECT_FLOAT_EQ(PANEL_VALUES(14), -0.1f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(15), 0.02f);
    EXPECT_FLOAT_EQ(PANEL_VALUES(16), -0.03f);
}

// The limit is written back to the global as well as to the panel, so code that reads
// GEAR_ALTITUDE after this call also sees zero.
TEST_F(InstrumentData, GearAltitudeBelowZeroIsShownAndKeptAsZero)
{
    GEAR_ALTITUDE = -3.0f;
    fill_panel_values();
    EXPECT_EQ(GEAR_ALTITUDE, 0.0f);
    EXPECT_EQ(PANEL_VALUES(5), 0.0f);
}

// Pitch steering drives light 1 and roll steering light 2, independently of each other. Lights 3
// and 4 are set to 10 beforehand so that any write to them would show.
TEST_F(InstrumentData, StickSteeringLightsTheLeftLights)
{
    const struct {
        int16_t pitch, roll, light1, light2;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 13, 0}, {0, 1, 0, 12}, {1, 1, 13, 12}};
    for (const auto& c : cases) {
        CSS_PITCH = c.pitch;
        CSS_ROLL = c.roll;
        PANEL_LIGHTS(3) = 10;
        PANEL_LIGHTS(4) = 10;
        fill_panel_values();
        EXPECT_EQ(PANEL_LIGHTS(1), c.light1);
        EXPECT_EQ(PANEL_LIGHTS(2), c.light2);
        EXPECT_EQ(PANEL_LIGHTS(3), 10) << "the speedbrake light is not this module's";
        EXPECT_EQ(PANEL_LIGHTS(4), 10) << "the touchdown light is not this module's";
    }
}

struct CardCase {
    float heading;
    float expected;
};

// Headings below 1 degree would give more than 359 and are held there: 0.5 gives 359.5 and 0 gives
// 360, and both read 359. From 1 degree up the plain difference stands, as 359.5 gives 0.5.
TEST_F(InstrumentData, CardRotationIs360LessTheHeadingAtMost359)
{
    const CardCase cases[] = {{0.5f, 359.0f}, {90.0f, 270.0f}, {0.0f, 359.0f}, {359.5f, 0.5f}, {180.0f, 180.0f}};
    for (const CardCase& c : cases) {
        DISPLAY_HEADING = c.heading;
        fill_panel_values();
        EXPECT_FLOAT_EQ(PANEL_VALUES(9), c.expected) << "heading " << c.heading;
    }
}

struct AccelCase {
    const char* what;
    float nose_gear_time; // s, 0 before the nose comes down
    float normal_accel;   // ft/s^2
    float decel;          // ft/s^2 of braking along -body x
    float expected;
};

// After the nose comes down the reading is the normal acceleration less 20 per second, but not
// below the deceleration. At 2 s the ramp would be 40 - 40 = 0, so the deceleration of 10 shows. A
// touchdown time of 0 means still in flight, where the limits -50 and 85 apply.
TEST_F(InstrumentData, AccelerationReadingPassesToTheDecelerationAfterNoseTouchdown)
{
    // SIM_TIME is 100 s.
    const AccelCase cases[] = {
        {"in flight: the normal acceleration", 0.0f, 40.0f, 10.0f, 40.0f},
        {"in flight, held to 85", 0.0f, 100.0f, 0.0f, 85.0f},
        {"in flight, held to -50", 0.0f, -60.0f, 0.0f, -50.0f},
        {"nose down 0.5 s: ramp 40 - 10", 99.5f, 40.0f, 10.0f, 30.0f},
        {"nose down 1.25 s: ramp 40 - 25", 98.75f, 40.0f, 10.0f, 15.0f},
        {"nose down 2 s: the ramp met the deceleration", 98.0f, 40.0f, 10.0f, 10.0f},
        {"at the moment of touchdown", 100.0f, 35.0f, 12.0f, 35.0f},
    };
    for (const AccelCase& c : cases) {
        NOSE_GEAR_TIME = c.nose_gear_time;
        NORMAL_ACCEL = c.normal_accel;
        // Braking: total acceleration backward along the nose (body x = axis 1).
        ACCEL_ECI = Vec3S{{-c.decel, 0.0f, 0.0f}};
        fill_panel_values();
        EXPECT_NEAR(PANEL_VALUES(8), c.expected, 1e-4) << c.what;
    }
}

TEST_F(InstrumentData, AccelerationReadingRampsAt20PerSecondFrameByFrame)
{
    NOSE_GEAR_TIME = SIM_TIME;
    NORMAL_ACCEL = 32.0f;
    ACCEL_ECI = Vec3S{{-8.0f, 0.0f, 0.0f}};
    // Starts above any possible reading so that the first frame passes the check for a falling
    // value.
    float last = 1000.0f;
    for (int frame = 0; frame <= 30; ++frame) {
        fill_panel_values();
        // Uses the same accumulated time as the code under test, so the rounding of repeated 0.05
        // steps enters both sides alike. The ramp meets 8 after 1.2 s, at frame 24 of 30.
        const float expected = std::max(8.0f, 32.0f - 20.0f * (SIM_TIME - NOSE_GEAR_TIME));
        EXPECT_NEAR(PANEL_VALUES(8), expected, 1e-3) << "frame " << frame;
        EXPECT_LE(PANEL_VALUES(8), last);
        last = PANEL_VALUES(8);
        SIM_TIME += 0.05f;
    }
    EXPECT_NEAR(last, 8.0f, 1e-4);
}

struct RangeCase {
    const char* what;
    float range_ft;
    float hac_ft;
    int16_t al;
    float scale;
    float e12, e21;
};

// Both readouts are nautical miles times the scale, held between 0 and 9999: 12.5 miles at 10
// gives 125, and 1500 miles would give 15000. In approach and landing element 21 drops the cone
// distance and repeats the range.
TEST_F(InstrumentData, RangeReadoutsInTenthsOfANauticalMileWithinFourDigits)
{
    const float nm = 6076.116f;
    const RangeCase cases[] = {
        {"TAEM: range and cone distance", 12.5f * nm, 3.2f * nm, 0, 10.0f, 125.0f, 32.0f},
        {"approach and landing: both the range", 4.0f * nm, 3.2f * nm, 1, 10.0f, 40.0f, 40.0f},
        {"before the first guidance cycle, whole miles", 12.5f * nm, 3.0f * nm, 0, 1.0f, 12.5f, 3.0f},
        {"past the reference: no minus sign", -0.5f * nm, 0.0f, 1, 10.0f, 0.0f, 0.0f},
        {"beyond four digits", 1500.0f * nm, 1200.0f * nm, 0, 10.0f, 9999.0f, 9999.0f},
    };
    for (const RangeCase& c : cases) {
        RANGE_TO_GO = c.range_ft;
        HAC_DISTANCE = c.hac_ft;
        AL_ENGAGED = c.al;
        RANGE_READOUT_SCALE = c.scale;
        fill_panel_values();
        EXPECT_NEAR(PANEL_VALUES(12), c.e12, 1e-3) << c.what;
        EXPECT_NEAR(PANEL_VALUES(21), c.e21, 1e-3) << c.what;
    }
}

// ---- Glide slope and PAPI ----------------------------------------------------------

struct GlideCase {
    const char* what;
    float gear_altitude;
    float h_err; // ft, reference less altitude
    int16_t al;
    float expected;
};

// The deviation is the height above the path times 0.0008 in TAEM or 0.004 in approach and
// landing, held to 2 either way. So 1000 ft high gives 0.8 in the first and 4, cut to 2, in the
// second. Below 1500 ft it is forced to 0.
TEST_F(InstrumentData, GlideSlopeDeviationAboveBelowAndOnThePath)
{
    const GlideCase cases[] = {
        {"1499 ft: 0 whatever the error", 1499.0f, -1000.0f, 1, 0.0f},
        {"1500 ft, 1000 ft high in A/L: 2 (from 4)", 1500.0f, -1000.0f, 1, 2.0f},
        {"1000 ft high in TAEM", 1500.0f, -1000.0f, 0, 0.8f},
        {"on the path", 8000.0f, 0.0f, 1, 0.0f},
        {"250 ft low in A/L", 8000.0f, 250.0f, 1, -1.0f},
        {"far below in A/L: -2", 8000.0f, 2000.0f, 1, -2.0f},
        {"500 ft high in TAEM", 20000.0f, -500.0f, 0, 0.4f},
    };
    for (const GlideCase& c : cases) {
        GEAR_ALTITUDE = c.gear_altitude;
        H_ERR = c.h_err;
        AL_ENGAGED = c.al;
        fill_panel_values();
        EXPECT_NEAR(GLIDE_DEVIATION, c.expected, 1e-5) << c.what;
        EXPECT_NEAR(PANEL_VALUES(13), c.expected * 17.0f, 1e-4) << c.what;
    }
}

struct PapiCase {
    const char* what;
    double d; // degrees above the reference path (difference of tangents)
    int16_t expected;
};

// The altitude over the distance from the reference is compared with PAPI_GLIDE_TAN. Exactly on
// the path still counts as all red; above it the red lights go out one at a time as the difference
// grows.
TEST_F(InstrumentData, PapiRedLightsFallFromFourToNoneAboveThePath)
{
    // 8192 ft from the PAPI reference: an exact power of two, so that the
    // reference path itself is formed exactly.
    RUNWAY_POS(1) = PAPI_X - 8192.0f;
    ALTITUDE = -PAPI_GLIDE_TAN * 8192.0f;
    fill_panel_values();
    EXPECT_EQ(PAPI_STATE, 4) << "on the reference path";

    const PapiCase cases[] = {
        {"far below", -5.0, 4}, {"just below", -0.5, 4}, {"just above", 0.5, 3},  {"d 1.9", 1.9, 3},
        {"d 3 (near 19 degrees)", 3.0, 2}, {"d 4.5", 4.5, 1}, {"d 5.9", 5.9, 1}, {"d 6.5", 6.5, 0},
        {"d 7", 7.0, 0}, {"far above", 20.0, 0},
    };
    for (const PapiCase& c : cases) {
        // Ahead of the reference the distance is negative, so the slope is negative too, and
        // subtracting d makes the aircraft higher. At 12500 ft from the reference, d = 0.5 adds
        // about 109 ft.
        const double path = PAPI_GLIDE_TAN - c.d * PI_D / 180.0;
        RUNWAY_POS(1) = -20000.0f;
        ALTITUDE = float(path * (RUNWAY_POS(1) - PAPI_X));
        fill_panel_values();
        EXPECT_EQ(PAPI_STATE, c.expected) << c.what;
    }
}

TEST_F(InstrumentData, PapiPastTheReferenceShowsAllRedAndAbeamKeepsTheState)
{
    // Past the reference the distance changes sign, and a positive altitude gives a positive
    // slope, which counts as below the path: four red lights.
    RUNWAY_POS(1) = -2000.0f; // beyond PAPI_X = -7500
    ALTITUDE = 300.0f;
    fill_panel_values();
    EXPECT_EQ(PAPI_STATE, 4);

    // Exactly abeam the distance is zero and no slope can be formed, so the earlier state has to
    // stay. The value 2 differs from the 4 just shown, which makes a recomputation visible.
    PAPI_STATE = 2;
    RUNWAY_POS(1) = PAPI_X;
    ALTITUDE = 0.0f;
    fill_panel_values();
    EXPECT_EQ(PAPI_STATE, 2);
}

// ---- Flight director ---------------------------------------------------------------

TEST_F(InstrumentData, FirstGuidanceUpdateTakesRatesOver048Seconds)
{
    // With NEEDLE_STARTED still 0 there is no earlier cycle to measure from, so the rates are
    // taken over a fixed 0.48 s: 0.05236 rad becomes 0.109 rad/s. The call then records the
    // guidance time and clears the update flag.
    GUIDANCE_UPDATED = 1;
    GUIDANCE_TIME = 50.0f;
    SIM_TIME = 50.0f;
    ROLL_CMD = 3.0f;        // degrees: 0.05236 rad from wings level
    NZ_CMD = 0.2f;          // g
    NORMAL_ACCEL = GRAVITY; // 1 g now: pitch error 0.2 g
    fill_panel_values();

    EXPECT_EQ(NEEDLE_STARTED, 1);
    EXPECT_EQ(NEEDLE_TIME, 50.0f);
    EXPECT_EQ(GUIDANCE_UPDATED, 0);
    EXPECT_NEAR(ROLL_ERROR, rad(3), 1e-6);
    EXPECT_NEAR(PITCH_ERROR, 0.2f * GRAVITY, 1e-4);
    EXPECT_NEAR(ROLL_ERROR_RATE, rad(3) / 0.48f, 1e-4);
    EXPECT_NEAR(PITCH_ERROR_RATE, 0.2f * GRAVITY / 0.48f, 1e-3);

    // The next cycle 0.16 s later with nothing changed: rates 0.
    GUIDANCE_UPDATED = 1;
    GUIDANCE_TIME = SIM_TIME = 50.16f;
    fill_panel_values();
    EXPECT_NEAR(ROLL_ERROR_RATE, 0.0f, 1e-5);
    EXPECT_NEAR(PITCH_ERROR_RATE, 0.0f, 1e-3);
    EXPECT_EQ(NEEDLE_TIME, 50.16f);
}

struct ErrorCase {
    const char* what;
    float roll_cmd; // degrees
    float roll;     // degrees
    float pitch;    // degrees
    float nz_cmd;   // g
    float normal_accel; // ft/s^2
    double roll_error;  // rad
    double pitch_error; // ft/s^2
    double roll_rate;   // rad/s over 0.48 s from zero errors
    double pitch_rate;  // ft/s^3
};

// The pitch error is the commanded g plus 1/cos of the bank, times gravity, less the present
// acceleration. In a 30 degree bank that is 0.155 g. At 90 degrees the cosine vanishes and the
// error is set to 0. A roll error of 0.5236 rad over 0.48 s would be 1.09 rad/s and is cut to
// 0.1745.
TEST_F(InstrumentData, FlightDirectorErrorsAndRatesAreLimited)
{
    const double g = GRAVITY;
    const double c30 = std::cos(PI_D / 6);
    const ErrorCase cases[] = {
        {"bank 30 commanded: rate held to 0.1745", 30.0f, 0.0f, 0.0f, 0.0f, float(g), rad(30), 0.0, 0.1745, 0.0},
        {"in a 30 degree bank: 1/cos of it wanted", 30.0f, 30.0f, 0.0f, 0.0f, float(g), 0.0, g / c30 - g, 0.0,
         (g / c30 - g) / 0.48},
        {"5 g asked: 100 at most, rate held to g", 0.0f, 0.0f, 0.0f, 5.0f, float(g), 0.0, 100.0, 0.0, g},
        {"pulling too hard: -100 at least", 0.0f, 0.0f, 0.0f, -3.0f, float(2 * g), 0.0, -100.0, 0.0, -g},
        {"knife edge: pitch error held at 0", 0.0f, 90.0f, 0.0f, 1.0f, 0.0f, -PI_D / 2, 0.0, -0.1745, 0.0},
    };
    for (const ErrorCase& c : cases) {
        // Returns to the state before the first cycle, so each case uses the 0.48 s interval and
        // zero earlier errors instead of what the previous case left.
        NEEDLE_STARTED = 0;
        ROLL_ERROR = PITCH_ERROR = 0.0f;
        GUIDANCE_UPDATED = 1;
        ROLL_CMD = c.roll_cmd;
        ROLL_ANGLE = rad(c.roll);
        PITCH_ANGLE = rad(c.pitch);
        NZ_CMD = c.nz_cmd;
        NORMAL_ACCEL = c.normal_accel;
        fill_panel_values();
        EXPECT_NEAR(ROLL_ERROR, c.roll_error, 1e-5) << c.what;
        EXPECT_NEAR(PITCH_ERROR, c.pitch_error, 2e-3) << c.what;
        EXPECT_NEAR(ROLL_ERROR_RATE, c.roll_rate, 1e-4) << c.what;
        EXPECT_NEAR(PITCH_ERROR_RATE, c.pitch_rate, 5e-3) << c.what;
    }
}

TEST_F(InstrumentData, ErrorsChangeOnlyAtAGuidanceUpdate)
{
    ROLL_ERROR = 0.2f;
    PITCH_ERROR = -5.0f;
    ROLL_ERROR_RATE = 0.01f;
    PITCH_ERROR_RATE = 1.0f;
    // A command that would give a large roll error if the errors were formed, so the unchanged
    // values show that the flag alone decides.
    ROLL_CMD = 40.0f;
    GUIDANCE_UPDATED = 0;
    fill_panel_values();
    EXPECT_EQ(ROLL_ERROR, 0.2f);
    EXPECT_EQ(PITCH_ERROR, -5.0f);
    EXPECT_EQ(ROLL_ERROR_RATE, 0.01f);
    EXPECT_EQ(PITCH_ERROR_RATE, 1.0f);
}

TEST_F(InstrumentData, UpdateAtTheSameGuidanceTimeKeepsTheRates)
{
    // A started needle with the same guidance time makes the interval zero. The errors are still
    // formed from the new command, but the rates keep their earlier values because nothing can be
    // divided by.
    NEEDLE_STARTED = 1;
    NEEDLE_TIME = GUIDANCE_TIME;
    ROLL_ERROR_RATE = 0.05f;
    PITCH_ERROR_RATE = 2.0f;
    ROLL_CMD = 10.0f;
    GUIDANCE_UPDATED = 1;
    fill_panel_values();
    EXPECT_NEAR(ROLL_ERROR, rad(10), 1e-6);
    EXPECT_EQ(ROLL_ERROR_RATE, 0.05f);
    EXPECT_EQ(PITCH_ERROR_RATE, 2.0f);
}

// The errors are first carried forward by their rates since the guidance time: 0.1 + 0.05 x 0.25 =
// 0.1125. Each call then closes 0.368 of the gap between needle and target. The pitch needle has
// the opposite sign to its error.
TEST_F(InstrumentData, NeedlesMoveAByEOfTheWayToTheExtrapolatedErrors)
{
    ROLL_ERROR = 0.1f;
    ROLL_ERROR_RATE = 0.05f;
    PITCH_ERROR = 10.0f;
    PITCH_ERROR_RATE = -4.0f;
    GUIDANCE_TIME = 100.0f;
    SIM_TIME = 100.25f; // extrapolated: roll 0.1125, pitch 9
    // Element 17 is both output and memory of the roll filter, so it has to be set before the
    // first step. The pitch filter remembers in PITCH_NEEDLE, and element 18 is a copy.
    PANEL_VALUES(17) = 0.0f;
    PITCH_NEEDLE = 0.0f;
    fill_panel_values();
    EXPECT_NEAR(PANEL_VALUES(17), 0.1125 * 0.367879, 1e-6);
    EXPECT_NEAR(PITCH_NEEDLE, -9.0 * 0.367879, 1e-5);
    EXPECT_EQ(PANEL_VALUES(18), PITCH_NEEDLE);

    // Time stands still here, so the target stays fixed. With 0.632 of the gap left by each call,
    // 41 calls reduce it to under 1e-8 of its first size.
    for (int frame = 0; frame < 40; ++frame) fill_panel_values();
    EXPECT_NEAR(PANEL_VALUES(17), 0.1125, 1e-6);
    EXPECT_NEAR(PITCH_NEEDLE, -9.0, 1e-5);
}

// ---- Course pointer ----------------------------------------------------------------

// The bars the panel draws from element 19: each bar as the direction from
// its first end to its second, screen y downward.
struct Bars {
    double p1x, p1y, p2x, p2y, p3x, p3y, p4x, p4y;
};
// Turns four corners, (34, 12), (-34, 12), (34, -12) and (-34, -12), by the angle in element 19.
// The bars are therefore 68 pixels long and 24 apart at any angle. At angle 0 they lie across the
// screen, and a quarter turn sets them upright.
Bars bars_of(float element19)
{
    const double c = std::cos(element19), s = std::sin(element19);
    return {34 * c - 12 * s, 34 * s + 12 * c, -34 * c - 12 * s, -34 * s + 12 * c,
            34 * c + 12 * s, 34 * s - 12 * c, -34 * c + 12 * s, -34 * s - 12 * c};
}

struct CourseCase {
    const char* what;
    float runway_heading; // degrees true
    float offset;         // RWY_HDG_OFFSET
    float display_heading;
    double error;         // degrees, runway against the nose
};

// The error is the runway heading less the offset less the displayed heading, brought within half
// a turn. Runway 10 against nose 350 gives -340, which is 20 degrees to the right.
TEST_F(InstrumentData, CoursePointerLiesAlongTheRunwayAgainstTheNose)
{
    const CourseCase cases[] = {
        {"on the centre line, nose down the runway", 330.0f, -6.0f, 336.0f, 0.0},
        {"runway 30 degrees right of the nose", 150.0f, 0.0f, 120.0f, 30.0},
        {"runway 45 degrees left", 90.0f, 0.0f, 135.0f, -45.0},
        {"across north: runway 010, nose 350", 10.0f, 0.0f, 350.0f, 20.0},
        {"across north: runway 350, nose 010", 350.0f, 0.0f, 10.0f, -20.0},
        {"runway behind", 0.0f, 0.0f, 180.0f, 180.0},
    };
    for (const CourseCase& c : cases) {
        RUNWAY_HEADING_RAD = rad(c.runway_heading);
        RWY_HDG_OFFSET = c.offset;
        DISPLAY_HEADING = c.display_heading;
        fill_panel_values();
        EXPECT_NEAR(std::abs(deg(RUNWAY_HEADING_ERROR)), std::abs(c.error), 1e-3) << c.what;
        // At half a turn, 180 and -180 are the same direction, so the sign is checked just for the
        // smaller errors.
        if (std::abs(c.error) < 179.0) {
            EXPECT_NEAR(deg(RUNWAY_HEADING_ERROR), c.error, 1e-3) << c.what;
        }

        // Both bars point along the runway as seen from the nose (up the
        // screen turned clockwise by the error), 24 px apart.
        const Bars b = bars_of(PANEL_VALUES(19));
        const double e = c.error * PI_D / 180.0;
        // Unit vector along the runway on a screen whose y points down: error 0 gives (0, -1),
        // straight up, and a positive error leans it to the right.
        const double ux = std::sin(e), uy = -std::cos(e);
        for (const auto& [ax, ay, bx, by] :
             {std::array{b.p1x, b.p1y, b.p2x, b.p2y}, std::array{b.p3x, b.p3y, b.p4x, b.p4y}}) {
            const double dx = bx - ax, dy = by - ay;
            // The length along the runway must be the full 68, in either sense, since a bar has no
            // front end. The cross product below must vanish, which makes the bar parallel to the
            // runway.
            EXPECT_NEAR(std::abs(dx * ux + dy * uy), 68.0, 1e-3) << c.what;
            EXPECT_NEAR(dx * uy - dy * ux, 0.0, 1e-3) << c.what;
        }
        // Measures from the first bar to the second at right angles to the runway, so the spacing
        // comes out the same at any heading.
        const double apart = (b.p3x - b.p1x) * -uy + (b.p3y - b.p1y) * ux;
        EXPECT_NEAR(std::abs(apart), 24.0, 1e-3) << c.what;
    }
}

// Rounds to whole pixels as a drawing would need. The cosine of a quarter turn held in float is
// not quite zero, and without rounding the two ends of a bar would differ by a tiny amount in x.
TEST_F(InstrumentData, CoursePointerOnTheCentreLineIsUpright)
{
    RUNWAY_HEADING_RAD = rad(330.0);
    RWY_HDG_OFFSET = -6.0f;
    DISPLAY_HEADING = 336.0f;
    fill_panel_values();
    const Bars b = bars_of(PANEL_VALUES(19));
    EXPECT_EQ(std::lround(b.p1x), std::lround(b.p2x)) << "first bar vertical";
    EXPECT_EQ(std::lround(b.p3x), std::lround(b.p4x)) << "second bar vertical";
    EXPECT_EQ(std::abs(std::lround(b.p1y) - std::lround(b.p2y)), 68);
    EXPECT_EQ(std::abs(std::lround(b.p1x) - std::lround(b.p3x)), 24);
}

// ---- Gear indicator and the vertical situation page --------------------------------

TEST_F(InstrumentData, GearIndicatorShowsTransitFor5SecondsOfFrameClock)
{
    // The timer is counted down by the frame clock: 5 s at 0.125 s a frame is 40 frames. The
    // indicator shows 2 in transit and 1 once down, first seen at frame 41.
    GEAR_LOWERED = 1;
    GEAR_TIMER = 5.0f;
    // Frame clock at 0.125 s a frame (exact in binary, so the count is exact).
    int transit_frames = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        FRAME_CLOCK += 0.125f;
        fill_panel_values();
        finish_instrument_data();
        if (PANEL_VALUES(20) == 2.0f) {
            ++transit_frames;
            EXPECT_LE(frame, 40);
        } else {
            EXPECT_EQ(PANEL_VALUES(20), 1.0f) << "frame " << frame;
        }
    }
    EXPECT_EQ(transit_frames, 40); // the timer reaches exactly 0 at 5 s, still in transit
}

TEST_F(InstrumentData, GearUpLeavesTheIndicatorAsTheResetLeftIt)
{
    GEAR_LOWERED = 0;
    GEAR_TIMER = 5.0f;
    for (int frame = 0; frame < 10; ++frame) {
        FRAME_CLOCK += 1.0f;
        fill_panel_values();
        finish_instrument_data();
    }
    // With the gear up the timer must stay at its full 5 s. GEAR_CLOCK still follows the frame
    // clock, so the time before the gear is lowered is not charged to the transit.
    EXPECT_EQ(PANEL_VALUES(20), 0.0f);
    EXPECT_EQ(GEAR_TIMER, 5.0f);
    EXPECT_EQ(GEAR_CLOCK, FRAME_CLOCK);
}

struct PageCase {
    const char* what;
    int16_t ops, crt;
    float gear_altitude;
    int16_t ops_after, crt_after;
};

// The change depends on OPS_DISPLAY being 3051 and the altitude lying strictly below 30000 ft.
// CRT_DISPLAY follows if it showed 3051 at that moment; another page on the screen is left alone.
// Once OPS_DISPLAY is 3052, a screen still at 3051 stays there.
TEST_F(InstrumentData, Below30000FtTheVerticalSituationPage2Takes1sPlace)
{
    const PageCase cases[] = {
        {"vertical situation 1 shown", 3051, 3051, 29999.0f, 3052, 3052},
        {"horizontal situation shown: only OPS_DISPLAY", 3051, 50, 29999.0f, 3052, 50},
        {"at 30000 ft nothing changes", 3051, 3051, 30000.0f, 3051, 3051},
        {"already page 2", 3052, 3051, 10000.0f, 3052, 3051},
    };
    for (const PageCase& c : cases) {
        OPS_DISPLAY = c.ops;
        CRT_DISPLAY = c.crt;
        GEAR_ALTITUDE = c.gear_altitude;
        finish_instrument_data();
        EXPECT_EQ(OPS_DISPLAY, c.ops_after) << c.what;
        EXPECT_EQ(CRT_DISPLAY, c.crt_after) << c.what;
    }
}

} // namespace
