// The automatic approach from every installed reset point in calm air, at 60
// and at 120 frames a second (the usual display refresh and the window's
// most): fly lands it with no evaluation code, every touchdown value in the
// debriefing page's best band, and stops it on the runway. Guards the tuning
// of the guidance, pitch-law and aerodynamic tables, and its independence of
// the frame rate, against silent regressions. Each flight is a test of its
// own, so that they run side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;
const fs::path SOURCE = VEXO_SOURCE_DIR;

// The filled slots of the installed reset points.
std::vector<int> installed_slots()
{
    std::vector<int> slots;
    std::ifstream in(SOURCE / "data" / "site" / "reset_points.txt");
    const std::regex slot_line(R"(\s*slot\s+(\d+)\s*)");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, m, slot_line))
            slots.push_back(std::stoi(m[1]));
    return slots;
}

std::map<std::string, std::string> fly_calm(int slot, int fps)
{
    // The wheel brakes set full before touchdown, as tools/flying_qualities
    // sets them: ten F5 presses from 1 s on.
    std::string keys;
    for (int n = 0; n < 10; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "%s%.1f:F5", n ? "," : "", 1.0 + 0.2 * n);
        keys += key;
    }
    const fs::path out = fs::temp_directory_path() / ("vexo-flying-qualities-" + std::to_string(slot) + "-" +
                                                      std::to_string(fps) + "-" + std::to_string(::getpid()) +
                                                      ".txt");
    const std::string command = (BUILD / "tools" / "fly").string() + " --run-dir " + (BUILD / "run").string() +
                                " --slot " + std::to_string(slot) + " --fps " + std::to_string(fps) +
                                " --until stop --keys " + keys + " > " + out.string() + " 2>/dev/null";
    std::map<std::string, std::string> fields;
    if (std::system(command.c_str()) != 0)
        return fields;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    fs::remove(out);
    return fields;
}

double number(const std::map<std::string, std::string>& f, const std::string& key)
{
    const auto it = f.find(key);
    if (it == f.end())
        return NAN;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' && end != it->second.c_str() ? v : NAN;
}

struct CalmRun {
    int fps;
    int slot;
};

void PrintTo(const CalmRun& r, std::ostream* os) { *os << r.fps << " fps, slot " << r.slot; }

std::vector<CalmRun> calm_runs()
{
    std::vector<CalmRun> runs;
    for (int fps : {60, 120})
        for (int slot : installed_slots())
            runs.push_back({fps, slot});
    return runs;
}

class CalmApproach : public ::testing::TestWithParam<CalmRun> {};

TEST(CalmApproachSlots, AllSixProtectedStartsAreFlown)
{
    EXPECT_EQ(installed_slots(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_P(CalmApproach, LandsInTheBestBandAndStopsOnTheRunway)
{
    const auto f = fly_calm(GetParam().slot, GetParam().fps);
    ASSERT_FALSE(f.empty()) << "fly did not run";
    EXPECT_EQ(f.at("result"), "landed");
    EXPECT_EQ(f.at("eval_codes"), "none");
    const double x = number(f, "touchdown_x_ft"), y = number(f, "touchdown_y_ft");
    const double keas = number(f, "touchdown_keas"), sink = number(f, "touchdown_sink_fps");
    const double stop = number(f, "stop_x_ft");
    EXPECT_GE(x, 2000.0);
    EXPECT_LE(x, 3000.0);
    EXPECT_LE(std::abs(y), 50.0);
    EXPECT_GE(keas, 175.0);
    EXPECT_LE(keas, 210.0);
    EXPECT_GE(sink, -3.5);
    EXPECT_LE(sink, 0.0);
    EXPECT_GE(stop, x);
    EXPECT_LE(stop, 15000.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, CalmApproach, ::testing::ValuesIn(calm_runs()),
                         [](const ::testing::TestParamInfo<CalmRun>& p) {
                             return "Fps" + std::to_string(p.param.fps) + "Slot" + std::to_string(p.param.slot);
                         });

} // namespace
