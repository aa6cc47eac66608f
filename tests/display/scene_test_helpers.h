// A scene on the headless card for the tests: the simulator's palette, the
// runway placed at the scene's reference end, the eye and the attitude given
// in runway-end coordinates, and the installed scene and model files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/night_scene.h"
#include "display/orbiter_model.h"
#include "display/poly_list.h"
#include "display/runway_markings.h"
#include "display/scene.h"
#include "display/scene_file.h"
#include "core/scene_records.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/png.h"
#include "platform/program.h"
#include "platform/vga.h"
#include "core/frames.h"
#include "tests/display/card_test_helpers.h"

namespace scene_test {

constexpr double DEG = 3.14159265358979323846 / 180.0;
// The scene's reference end, runway 33 at the Shuttle Landing Facility.
constexpr float REF_LAT_DEG = 28.597000122070312f;
constexpr float REF_LON_DEG = -80.68270111083984f;
constexpr float RUNWAY_HEADING_DEG = 330.16f;

// The simulator's start-up palette: red + 256 green + 65536 blue, 0..63.
constexpr int32_t rgb(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
constexpr int32_t PALETTE[16] = {
    rgb(0, 0, 0),    rgb(0, 48, 56),  rgb(0, 0, 19),   rgb(0, 0, 24),  rgb(0, 23, 16),  rgb(50, 44, 34),
    rgb(16, 25, 16), rgb(37, 37, 37), rgb(19, 19, 19), rgb(0, 52, 55), rgb(0, 60, 0),   rgb(0, 42, 56),
    rgb(53, 43, 0),  rgb(63, 0, 0),   rgb(53, 43, 0),  rgb(53, 53, 53),
};

// The installed data of the build's run directory (mkdata writes it).
inline std::string installed_data()
{
    const std::string dir = std::string(VEXO_BINARY_DIR) + "/run/VEXODATA/";
    if (!std::filesystem::exists(dir + "KSC33HI.DAT"))
        ADD_FAILURE() << dir << " holds no scene files: build the run directory (the default target) first";
    return dir;
}

inline std::string output_dir()
{
    const std::string dir = std::string(VEXO_BINARY_DIR) + "/test-output/scene";
    std::filesystem::create_directories(dir);
    return dir;
}

// A scratch directory of its own for a test's files, as a DOS name ending in
// a separator.
inline std::string scratch_dir(const std::string& name)
{
    const std::string dir = std::string(VEXO_BINARY_DIR) + "/test-output/scene-files/" + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The runway-end axes (x along the runway, y right, z down) in scene axes.
inline Vec3D scene_of_runway(double x, double y, double z)
{
    const double h = RUNWAY_HEADING_DEG * DEG;
    return Vec3D{{x * std::cos(h) - y * std::sin(h), x * std::sin(h) + y * std::cos(h), z}};
}

// A camera for VISUAL2: the eye at (x, y) ft of the runway end and h ft above
// it, the body turned by heading (from the runway's heading), pitch and roll in
// degrees; the Earth turned by earth_angle rad.
struct View {
    Vec3D eye;
    float x = 0.0f;        // along-runway position passed to VISUAL2
    float altitude = 0.0f; // EYE_ALTITUDE
};

// Earth-fixed position of a scene-axes point (ft from the reference point).
inline Vec3D earth_fixed(const Vec3D& s)
{
    const Mat3D& n = VIEW_STATE.RUNWAY_ROTATION;
    Vec3D p;
    for (int k = 1; k <= 3; ++k) {
        // The reference point lies EARTH_RADIUS up the down axis.
        double v = -EARTH_RADIUS_FT * n.row_col(3, k);
        for (int b = 1; b <= 3; ++b) v += n.row_col(b, k) * s(b);
        p(k) = v;
    }
    return p;
}

// Inertial position of an Earth-fixed one for the current EARTH_ROTATION
// (Earth-fixed = EARTH_ROTATION x inertial).
inline Vec3D inertial(const Vec3D& e)
{
    const Mat3D& r = VIEW_STATE.EARTH_ROTATION;
    Vec3D p;
    for (int m = 1; m <= 3; ++m) {
        double v = 0.0;
        for (int k = 1; k <= 3; ++k) v += r.row_col(k, m) * e(k);
        p(m) = v;
    }
    return p;
}

inline void set_earth_angle(double a)
{
    Mat3D& r = VIEW_STATE.EARTH_ROTATION;
    r = Mat3D::identity();
    r.row_col(1, 1) = std::cos(a);
    r.row_col(1, 2) = std::sin(a);
    r.row_col(2, 1) = -std::sin(a);
    r.row_col(2, 2) = std::cos(a);
}

// ATT_MATRIX for a body attitude given against the runway: rows body x, y, z
// in inertial axes.
inline void set_attitude(double heading_deg, double pitch_deg, double roll_deg)
{
    const double psi = (RUNWAY_HEADING_DEG + heading_deg) * DEG, th = pitch_deg * DEG, ph = roll_deg * DEG;
    const double cps = std::cos(psi), sps = std::sin(psi), cth = std::cos(th), sth = std::sin(th), cph = std::cos(ph),
                 sph = std::sin(ph);
    // Body axes in north, east, down.
    const double ned[3][3] = {
        {cth * cps, cth * sps, -sth},
        {sph * sth * cps - cph * sps, sph * sth * sps + cph * cps, sph * cth},
        {cph * sth * cps + sph * sps, cph * sth * sps - sph * cps, cph * cth},
    };
    const Mat3D& n = VIEW_STATE.RUNWAY_ROTATION;
    for (int a = 1; a <= 3; ++a) {
        Vec3D e;
        for (int k = 1; k <= 3; ++k) {
            double v = 0.0;
            for (int b = 1; b <= 3; ++b) v += n.row_col(b, k) * ned[a - 1][b - 1];
            e(k) = v;
        }
        const Vec3D i = inertial(e);
        for (int k = 1; k <= 3; ++k) VIEW_STATE.ATT_MATRIX.row_col(a, k) = static_cast<float>(i(k));
    }
    VIEW_STATE.PITCH_ANGLE = static_cast<float>(th);
    VIEW_STATE.ROLL_ANGLE = static_cast<float>(ph);
}

inline View eye_at(double x, double y, double h)
{
    View v;
    const Vec3D s = scene_of_runway(x, y, -h);
    v.eye = inertial(earth_fixed(s));
    v.x = static_cast<float>(x);
    v.altitude = static_cast<float>(h);
    return v;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        vga::set_mode(vga::Mode::Graphics640x480x16);
        gfx::palette_using(PALETTE);
        PAGE_INDEX = 0;
        DRAW_BASE = 0;
        INITSPLITSCREEN();
        scene_program_start();
        VIEW_STATE = ViewState{};
        RUNWAY_PLACEMENT = RunwayPlacement{};
        place_runway();
        set_earth_angle(0.0);
        SCENE_OPTIONS = SceneOptions{};
        SCENE_OPTIONS.SCENE_DETAIL = 1;
        SCENE_OPTIONS.SCENE_FILE = "KSC33HI.DAT";
        SCENE_OPTIONS.DATA_PATH = installed_data();
        SCENE_OPTIONS.ORBITER_FACE_COUNT = ORBITER_FACES;
        basic::RANDOMIZE(1.0);
    }
    void TearDown() override { platform::set_host(nullptr); }

    // The scene's reference end as the simulator places it.
    static void place_runway()
    {
        const float lat = REF_LAT_DEG * float(DEG), lon = REF_LON_DEG * float(DEG);
        Vec3S origin;
        MY_LITL_RUNWAY(origin, RUNWAY_HEADING_DEG * float(DEG), 0.0f, lat, lon, double(lat), double(lon));
        RUNWAY_PLACEMENT.PAPI_X = -7500.0f;
        RUNWAY_PLACEMENT.RUNWAY_COLOR = 15;
        RUNWAY_PLACEMENT.RUNWAY_NAME = "KSC33";
    }

    // One frame; returns the picture of the page drawn.
    void frame(View v, float t = 0.0f)
    {
        VISUAL2(v.x, v.eye, view_mode, papi_state, rebuild, v.altitude, papi_count, t);
    }
    std::vector<uint32_t> shown()
    {
        SCREENSWITCH();
        auto rgb = card_test::scan();
        rgb.resize(size_t(640) * 240); // the view
        return rgb;
    }
    // The colour of pixel (x, y) of the page last drawn.
    int drawn_pixel(int x, int y) const { return card_test::pixel(DRAW_BASE / 80 + y, x); }

    void write_png(const std::string& name, const std::vector<uint32_t>& rgb)
    {
        std::string error;
        EXPECT_TRUE(platform::write_png(output_dir() + "/" + name + ".png", rgb.data(), 640, 240, &error)) << error;
    }

    platform::HeadlessHost host;
    int16_t view_mode = 1, papi_state = 2, rebuild = 1, papi_count = 0;
};

} // namespace scene_test
