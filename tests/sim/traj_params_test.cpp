#include "sim/traj_params.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/aero.h"
#include "sim/constants.h"
#include "core/frames.h"
#include "sim/runway.h"

namespace {

constexpr double PI_D = 3.14159265358979323846;
double rad(double degrees) { return degrees * PI_D / 180.0; }

// A place on the sphere and its local axes (inertial axes with the Earth's
// rotation angle at zero): up, east, north.
struct Place {
    double lat, lon;
    Vec3D up() const { return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)}; }
    Vec3D east() const { return {-std::sin(lon), std::cos(lon), 0.0}; }
    Vec3D north() const
    {
        return {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    }
};

Vec3D add(const Vec3D& a, double ka, const Vec3D& b, double kb)
{
    return {a(1) * ka + b(1) * kb, a(2) * ka + b(2) * kb, a(3) * ka + b(3) * kb};
}

Vec3S single(const Vec3D& v) { return {float(v(1)), float(v(2)), float(v(3))}; }

class TrajParms : public ::testing::Test {
protected:
    Place place{rad(28.6), rad(-80.7)};
    float hdot = 0.0f, qbar = 0.0f, speed = 0.0f, energy = 0.0f;

    void SetUp() override
    {
        set_angle_constants();
        set_vehicle_constants();
        RWY_ELEV = 0.0f;
        PITCH_ANGLE = 0.0f;
        level_heading_north(0.0);
        // A density reference at hand, so that no atmosphere call is made
        // unless a test moves away from it.
        ATMOS_ALT_TRAJ = 1000.0f;
        ATMOS_RHO_TRAJ = 0.002f;
    }

    // Body axes with the nose pitch rad above north, wings level.
    void level_heading_north(double pitch)
    {
        PITCH_ANGLE = float(pitch);
        const Vec3D x = add(place.north(), std::cos(pitch), place.up(), std::sin(pitch));
        const Vec3D z = add(place.north(), std::sin(pitch), place.up(), -std::cos(pitch));
        ATT_MATRIX = Mat3S::from_rows(single(x), single(place.east()), single(z));
    }

    // Position at cg_height above the sphere; inertial velocity: the ground's
    // motion plus `relative` (ft/s, Earth-centred axes).
    void run(double cg_height, const Vec3D& relative)
    {
        const Vec3D r = add(place.up(), EARTH_RADIUS_FT + cg_height, place.up(), 0.0);
        const Vec3D ground = {-EARTH_RATE * r(2), EARTH_RATE * r(1), 0.0};
        const Vec3D v = add(ground, 1.0, relative, 1.0);
        TRAJ_PARMS(r, v, hdot, qbar, speed, energy);
    }
};

// ft: the main gear below the centre of gravity when level.
constexpr double GEAR_BELOW_CG = (375.0 - 175.0) / 12.0;
// ft: the main gear behind the centre of gravity.
constexpr double GEAR_AFT_OF_CG = (1172.3 - 1090.0) / 12.0;

struct GearCase {
    const char* what;
    double cg_height; // ft
    double pitch;     // rad
    double expected;  // ft
};

TEST_F(TrajParms, GearAltitudeIsTheMainGearHeightWithNegativeHeightsRaised)
{
    const double p = rad(10);
    const GearCase cases[] = {
        {"level at 1000 ft", 1000.0 + GEAR_BELOW_CG, 0.0, 1000.0},
        {"nose up lowers the aft gear", 1000.0, p,
         1000.0 - GEAR_AFT_OF_CG * p - GEAR_BELOW_CG * (1.0 - p * p / 2.0)},
        {"nose down raises it", 1000.0, -p,
         1000.0 + GEAR_AFT_OF_CG * p - GEAR_BELOW_CG * (1.0 - p * p / 2.0)},
        {"-2 ft reads 0.1", GEAR_BELOW_CG - 2.0, 0.0, 0.1},
        {"0.05 ft stays", GEAR_BELOW_CG + 0.05, 0.0, 0.05},
    };
    for (const GearCase& c : cases) {
        level_heading_north(c.pitch);
        run(c.cg_height, {0, 0, 0});
        EXPECT_NEAR(GEAR_ALTITUDE, c.expected, 2e-3) << c.what;
    }
}

TEST_F(TrajParms, AltitudeRateIsTheRadialSpeed)
{
    const struct {
        double up, north;
        double expected;
    } cases[] = {{-50.0, 300.0, -50.0}, {20.0, 0.0, 20.0}, {0.0, 400.0, 0.0}};
    for (const auto& c : cases) {
        run(5000.0, add(place.up(), c.up, place.north(), c.north));
        EXPECT_NEAR(hdot, c.expected, 1e-3) << "up " << c.up << " north " << c.north;
    }
}

TEST_F(TrajParms, EarthRelativeVelocityLeavesOutTheGroundsMotion)
{
    const Vec3D rel = add(place.north(), 300.0, place.up(), -20.0);
    run(5000.0, rel);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(V_REL_SAVED(i), rel(i), 2e-3) << "component " << i;
    EXPECT_NEAR(speed, std::sqrt(300.0 * 300.0 + 20.0 * 20.0), 1e-3);
}

TEST_F(TrajParms, EnergyHeightAddsTheSpeedHeight)
{
    run(1000.0 + GEAR_BELOW_CG, add(place.north(), 300.0, place.up(), 0.0));
    EXPECT_NEAR(GEAR_ALTITUDE, 1000.0, 1e-3);
    EXPECT_NEAR(energy, 2398.645, 0.01); // 1000 + 90000 x 0.0155405
}

struct QbarCase {
    const char* what;
    double gear_height; // ft
    double v;           // ft/s
    double expected;    // psf
};

TEST_F(TrajParms, DynamicPressureExtrapolatesTheReferenceDensity)
{
    // Reference 0.002 slug/ft^3 at 1000 ft; within 300 ft it is not renewed.
    const QbarCase cases[] = {
        {"at the reference", 1000.0, 300.0, 0.5 * 0.002 * 90000.0},
        {"250 ft above", 1250.0, 300.0, 0.5 * 0.002 * (1.0 - 250.0 * 3.85081985e-5) * 90000.0},
        {"300 ft below, still the same reference", 700.0, 200.0,
         0.5 * 0.002 * (1.0 + 300.0 * 3.85081985e-5) * 40000.0},
    };
    for (const QbarCase& c : cases) {
        ATMOS_ALT_TRAJ = 1000.0f;
        ATMOS_RHO_TRAJ = 0.002f;
        run(c.gear_height + GEAR_BELOW_CG, add(place.north(), c.v, place.up(), 0.0));
        EXPECT_NEAR(qbar, c.expected, c.expected * 1e-5) << c.what;
        EXPECT_EQ(ATMOS_ALT_TRAJ, 1000.0f) << c.what;
    }
}

TEST_F(TrajParms, DensityIsRenewedBeyond300FtOfTheReference)
{
    ATMOS_ALT_TRAJ = -10000.0f; // as the run reset leaves it
    ATMOS_RHO_TRAJ = -1.0f;
    run(8000.0 + GEAR_BELOW_CG, add(place.north(), 400.0, place.up(), 0.0));
    EXPECT_NEAR(ATMOS_ALT_TRAJ, 8000.0f, 1e-3);
    float rho = -2.0f;
    ATMOS(ATMOS_ALT_TRAJ, rho);
    EXPECT_EQ(ATMOS_RHO_TRAJ, rho);
    EXPECT_GT(rho, 0.0f);
    EXPECT_NEAR(qbar, 0.5 * rho * 160000.0, 1e-3);
}

TEST_F(TrajParms, AtRestTheSpeedIsKeptAndTheAngleOfAttackIsZero)
{
    level_heading_north(rad(8));
    speed = 123.0f;
    ALPHA_PANEL = 0.5f;
    run(5000.0, add(place.north(), 0.6, place.up(), -0.6)); // 0.85 ft/s
    EXPECT_EQ(speed, 123.0f);
    EXPECT_EQ(ALPHA_PANEL, 0.0f);
}

struct AlphaCase {
    const char* what;
    double pitch;   // degrees
    double gamma;   // degrees, flight path angle
    double sideways; // ft/s along the right wing
    double expected; // degrees
};

TEST_F(TrajParms, PanelAngleOfAttackIsTheNoseAboveTheVelocity)
{
    const AlphaCase cases[] = {
        {"level, along the nose", 0.0, 0.0, 0.0, 0.0},
        {"nose 8 degrees up, level flight", 8.0, 0.0, 0.0, 8.0},
        {"on a 20 degree glide at pitch -10", -10.0, -20.0, 0.0, 10.0},
        // The sideways part stays out of the numerator but not the speed.
        {"sideslip", 8.0, 0.0, 100.0,
         std::asin(300.0 * std::sin(rad(8)) / std::sqrt(300.0 * 300.0 + 100.0 * 100.0)) * 180.0 / PI_D},
    };
    for (const AlphaCase& c : cases) {
        level_heading_north(rad(c.pitch));
        const Vec3D along = add(place.north(), 300.0 * std::cos(rad(c.gamma)), place.up(),
                                300.0 * std::sin(rad(c.gamma)));
        run(5000.0, add(along, 1.0, place.east(), c.sideways));
        EXPECT_NEAR(ALPHA_PANEL * 180.0 / PI_D, c.expected, 0.01) << c.what;
    }
}

} // namespace
