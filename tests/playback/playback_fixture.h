// A run directory of our own for whole-program tests of the playback
// program: the installed data of the build, a recording written here (a
// steady glide down the approach to the installed runway end KSC33, one
// sample a second), PLBK.INI, and a stand-in for the console. The test runs
// with it as the current directory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/plbk_ini.h"
#include "core/recording_file.h"
#include "core/runway_lib.h"
#include "platform/host_headless.h"
#include "platform/program.h"
#include "platform/vga.h"
#include "playback/molvern.h"
#include "playback/replay.h"

namespace playback_test {

namespace fs = std::filesystem;

constexpr double R_EARTH = 20925741.0;
constexpr double OMEGA = 7.29211514E-05;

// A recorded sample in the runway frame of the installed end KSC33: ft along
// the runway from its end (negative on the approach), to its right, height
// above the sphere; pitch and roll in rad; time in s.
struct Sample {
    double x = 0, y = 0, h = 0, pitch = 0, roll = 0, t = 0;
    int flags = 0;
};

// A steady glide along the centre line at 450 ft/s, sinking 60 ft/s, from
// height h0 at t = 0, one sample a second.
constexpr double GLIDE_SPEED = 450.0, GLIDE_SINK = 60.0;
inline std::vector<Sample> glide(int count, double h0 = 12000.0)
{
    std::vector<Sample> s;
    const double x0 = -h0 * GLIDE_SPEED / GLIDE_SINK;
    for (int i = 0; i < count; ++i) {
        Sample p;
        p.t = i;
        p.x = x0 + GLIDE_SPEED * i;
        p.h = h0 - GLIDE_SINK * i;
        p.pitch = -0.25;
        p.flags = p.h < 300 ? 4 : 0;
        s.push_back(p);
    }
    return s;
}

// Axes of the runway end KSC33 in Earth-fixed components.
struct RunwayAxes {
    double origin[3], along[3], right[3], up[3];
};

inline RunwayAxes ksc33()
{
    const RunwayRecord rec = read_runway_record("VEXODATA\\", 1);
    const RunwayEnd& end = rec.END2;
    const double d = 3.14159265358979323846 / 180.0;
    const double lat = double(end.RWY_LAT) * d, lon = double(end.RWY_LON) * d, hdg = double(end.RWY_HEADING) * d;
    const double up[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    const double north[3] = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    const double east[3] = {-std::sin(lon), std::cos(lon), 0.0};
    RunwayAxes a{};
    for (int i = 0; i < 3; ++i) {
        a.up[i] = up[i];
        a.origin[i] = R_EARTH * up[i];
        a.along[i] = std::cos(hdg) * north[i] + std::sin(hdg) * east[i];
        a.right[i] = -std::sin(hdg) * north[i] + std::cos(hdg) * east[i];
    }
    return a;
}

// Earth-fixed to inertial axes at time t (the Earth turned by OMEGA t).
inline void to_inertial(const double e[3], double t, double out[3])
{
    const double c = std::cos(OMEGA * t), s = std::sin(OMEGA * t);
    out[0] = c * e[0] - s * e[1];
    out[1] = s * e[0] + c * e[1];
    out[2] = e[2];
}

// Sample n (1-based) of buffer from s, as the simulator records it.
inline void put_sample(PlbkBuffer& b, int n, const Sample& s, const RunwayAxes& a)
{
    double fixed[3], x_axis[3], y_axis[3];
    // On the sphere's tangent plane at the runway end, then lifted to the
    // height above the sphere.
    double len2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        fixed[i] = a.origin[i] + a.along[i] * s.x + a.right[i] * s.y;
        len2 += fixed[i] * fixed[i];
    }
    const double lift = (R_EARTH + s.h) / std::sqrt(len2);
    for (int i = 0; i < 3; ++i) {
        fixed[i] *= lift;
        const double cr = std::cos(s.roll), sr = std::sin(s.roll);
        const double fwd = std::cos(s.pitch) * a.along[i] + std::sin(s.pitch) * a.up[i];
        const double down = std::sin(s.pitch) * a.along[i] - std::cos(s.pitch) * a.up[i];
        x_axis[i] = fwd;
        y_axis[i] = cr * a.right[i] + sr * down;
    }
    double p[3], xa[3], ya[3];
    to_inertial(fixed, s.t, p);
    to_inertial(x_axis, s.t, xa);
    to_inertial(y_axis, s.t, ya);
    for (int i = 0; i < 3; ++i) {
        b(PS_POS + i, n) = int32_t(std::lround(p[i]));
        b(PS_XAXIS + i, n) = int32_t(std::lround(xa[i] * 10000.0));
        b(PS_YAXIS + i, n) = int32_t(std::lround(ya[i] * 10000.0));
    }
    b(PS_PITCH, n) = int32_t(std::lround(s.pitch * 1000.0));
    b(PS_ROLL, n) = int32_t(std::lround(s.roll * 1000.0));
    b(PS_TIME, n) = int32_t(std::lround(s.t * 1000.0));
    b(PS_FLAGS, n) = s.flags;
}

inline void write_text(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class PlaybackRunDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("vexo-play-") + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "VEXODATA");
        const fs::path built = fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA";
        for (const fs::directory_entry& e : fs::directory_iterator(built)) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() && name[0] != '.' && !is_recording_file(name) && name != "PlbkArea.dat")
                fs::copy_file(e.path(), data() / name, fs::copy_options::overwrite_existing);
        }
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        write_plbk_area(DATA, PlbkArea{"KSC33REF.DAT", "KSC33HI.DAT", "KSC33"});
        settings(999999, 1.0f, 0);
    }
    void TearDown() override
    {
        set_replay_listener(nullptr);
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }

    static constexpr const char* DATA = "VEXODATA\\";
    fs::path data() const { return dir_ / "VEXODATA"; }

    void settings(int32_t start, float speed, int16_t view)
    {
        write_plbk_ini(PlaybackSettings{start, speed, view});
    }

    // The samples as recording files of 120, the last one part-filled; the
    // empty samples keep the times of the file before, as the simulator's
    // buffer does.
    void record(const std::vector<Sample>& samples)
    {
        const RunwayAxes a = ksc33();
        PlbkBuffer b;
        int n = 0;
        size_t i = 0;
        do {
            for (int k = 1; k <= PLBK_SAMPLES; ++k)
                for (int f = PS_POS; f < PS_POS + 3; ++f) b(f, k) = 0;
            for (int k = 1; k <= PLBK_SAMPLES && i < samples.size(); ++k) put_sample(b, k, samples[i++], a);
            write_plbk_file(DATA, ++n, b);
        } while (i < samples.size());
        // A run that filled its last buffer exactly leaves an empty file after it.
        if (samples.size() % PLBK_SAMPLES == 0) {
            for (int k = 1; k <= PLBK_SAMPLES; ++k)
                for (int f = PS_POS; f < PS_POS + 3; ++f) b(f, k) = 0;
            write_plbk_file(DATA, ++n, b);
        }
    }

    void install_console()
    {
        write_text(dir_ / "_KADU", "#!/bin/sh\n");
        fs::permissions(dir_ / "_KADU", fs::perms::owner_all);
    }

    // Runs the playback program as it would start; returns its status.
    int run(platform::HeadlessHost& host)
    {
        const std::string self = (dir_ / "_MOLVERN").string();
        const char* argv[] = {self.c_str()};
        return program::run(host, argv, molvern_main);
    }

    static platform::InputEvent key(const char* name)
    {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::KeyDown;
        e.scancode = platform::key_code(name);
        return e;
    }

    // The characters of one row of the text screen (1-based).
    static std::string text_row(int row)
    {
        std::string s;
        for (int c = 0; c < 80; ++c) s += char(vga::card().text[size_t(row - 1) * 80 + size_t(c)] & 0xFF);
        return s;
    }
    static std::string screen_text()
    {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += text_row(r) + "\n";
        return all;
    }

    fs::path dir_;
    fs::path old_cwd_;
};

} // namespace playback_test
