// A small landing site library, scene reference and reset point file in a
// directory of the test's own (drive X:), with the simulator's constants set
// as the start-up sets them; shared by the runway, recording and reset point
// store tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scene_records.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/keyboard.h"
#include "sim/constants.h"
#include "core/frames.h"
#include "sim/runway.h"
#include "sim/vexo.h"

namespace runway_fixture {

constexpr double PI_D = 3.14159265358979323846;
inline float deg(double d) { return float(d * PI_D / 180.0); }

// Site 1: a 15,000 ft runway whose ends face 150 and 330 degrees true (the
// 33 end is the scene's reference point); site 2: another field far away.
inline RunwayRecord site1()
{
    RunwayRecord r;
    r.END1 = RunwayEnd{"KSC15", 28.6328f, -80.7062f, 150.0f, 10.0f, -6.0f, 3};
    r.END2 = RunwayEnd{"KSC33", 28.5972f, -80.6828f, 330.0f, 10.0f, -6.0f, 3};
    return r;
}
inline RunwayRecord site2()
{
    RunwayRecord r;
    r.END1 = RunwayEnd{"EDW22", 34.9270f, -117.8540f, 220.0f, 2300.0f, 13.0f, 5};
    r.END2 = RunwayEnd{"EDW04", 34.8980f, -117.8860f, 40.0f, 2300.0f, 13.0f, 5};
    return r;
}

inline ResetPoint point(const std::string& title, float alt, float vel, float hdot, float range_nm,
                        double bearing_deg, double heading_deg, double roll_deg, int16_t site, int16_t end,
                        int16_t approach, int16_t entry, int16_t al_mode, int16_t phase)
{
    ResetPoint p;
    p.RP_TITLE = title;
    p.RP_ALT = alt;
    p.RP_VEL = vel;
    p.RP_HDOT = hdot;
    p.RP_RANGE = range_nm;
    p.RP_BEARING = deg(bearing_deg);
    p.RP_HEADING = deg(heading_deg);
    p.RP_ROLL = deg(roll_deg);
    p.RP_RUNWAY = site;
    p.RP_RWY_END = end;
    p.RP_APPROACH = approach;
    p.RP_ENTRY = entry;
    p.RP_RESERVED = 9;
    p.RP_AL_MODE = al_mode;
    p.RP_PHASE = phase;
    return p;
}

// A deleted slot: 35 blanks and zeros.
inline ResetPoint blank() { return ResetPoint{}; }

// Slots 1 to 20 of the fixture's reset point file.
inline std::vector<ResetPoint> fixture_points()
{
    std::vector<ResetPoint> v(20, blank());
    // Behind the 33 threshold and to the right of its extended centre line.
    v[0] = point("Straight-in right of centre", 30000, 750, -150, 20, 120, 300, 0, 1, 0, 0, 1, 0, 1);
    v[1] = point("Overhead, same place", 30000, 750, -150, 20, 120, 300, 0, 1, 0, 1, 1, 0, 1);
    v[2] = point("Left of centre, turning", 20000, 600, -120, 12, 175, 340, 30, 1, 0, 0, 0, 0, 2);
    v[3] = point("Knife edge", 15000, 500, -100, 10, 150, 330, 90, 1, 0, 0, 1, 0, 2);
    v[4] = point("Heading minus 0.1 rad", 12000, 450, -80, 8, 150, -0.1 * 180.0 / PI_D, -10, 1, 0, 0, 1,
                 0, 1);
    v[5] = point("The other end", 25000, 700, -140, 18, 300, 150, 0, 1, 1, 0, 1, 0, 1);
    v[7] = point("Sink beyond speed", 9000, 100, -200, 5, 150, 330, 0, 1, 0, 0, 1, 0, 1);
    v[8] = point("No such site", 9000, 400, -50, 5, 150, 330, 0, 99, 0, 0, 1, 0, 1);
    v[9] = point("Final", 4000, 480, -60, 3, 150, 330, 0, 1, 0, 0, 0, 1, 4);
    return v;
}

inline void write_reset_points(const std::string& dos_name, const std::vector<ResetPoint>& points)
{
    dos::RecordFile f(dos_name, RESET_POINT_BYTES);
    for (size_t i = 0; i < points.size(); ++i) f.put(int64_t(i + 1), encode_reset_point(points[i]));
    f.close();
}

inline void write_runway_library(const std::string& dos_name, const std::vector<RunwayRecord>& sites)
{
    dos::RecordFile f(dos_name, RUNWAY_RECORD_BYTES);
    for (size_t i = 0; i < sites.size(); ++i) f.put(int64_t(i + 1), encode_runway_record(sites[i]));
    f.close();
}

// The scene reference (rad) on the given end, as the selection computes it.
inline void write_scene_reference(const std::string& dos_name, const RunwayEnd& end)
{
    dos::TextOutput f(dos_name);
    f.print(double(end.RWY_LAT * DEG_TO_RAD)).newline();
    f.print(double(end.RWY_LON * DEG_TO_RAD)).newline();
    f.close();
}

// The program's start: constants set, the scene reference not yet known.
inline void start_program_state()
{
    set_angle_constants();
    set_message_constants();
    set_vehicle_constants();
    set_hac_constants();
    SCENE_REF_KNOWN = 0;
    SCENE_REF_LAT = SCENE_REF_LON = 0.0;
    RUNWAY_PLACEMENT.RUNWAY_CHANGED = 0;
    RUNWAY_PLACEMENT.RUNWAY_SHIFT_N = RUNWAY_PLACEMENT.RUNWAY_SHIFT_E = 0;
    STORE_PLAYBACK = 0;
}

// A headless machine in the graphics mode, and a data directory of the
// test's own on drive X: holding the fixture's three files.
class SiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        platform::keyboard_reset();
        gfx::screen_mode(12);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(VEXO_BINARY_DIR) / "test-output" / "sim_site" /
              (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dos::set_drive('X', dir.string());
        DATA_PATH = "X:\\";
        start_program_state();
        write_runway_library(DATA_PATH + "rwy_lib.dat", {site1(), site2()});
        write_scene_reference(DATA_PATH + "KSC33REF.DAT", site1().END2);
        write_reset_points(DATA_PATH + "ResetPts.DAT", fixture_points());
    }
    void TearDown() override
    {
        dos::close_all();
        dos::set_drive('X', "");
        platform::set_host(nullptr);
    }
    std::filesystem::path file(const std::string& name) const { return dir / name; }

    platform::HeadlessHost host;
    std::filesystem::path dir;
};

} // namespace runway_fixture
