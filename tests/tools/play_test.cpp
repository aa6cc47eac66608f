// play: any program of the system headless, one virtual clock across the
// chain; the console's choices reach the simulator through the hand-off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

struct PlayRun {
    int status = -1;
    std::map<std::string, std::string> fields;
    std::string errors;
};

fs::path scratch(const std::string& what)
{
    static int calls = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return fs::temp_directory_path() /
           ("vexo-play-test-" + std::string(info->name()) + "-" + what + "-" + std::to_string(++calls));
}

PlayRun play(const std::string& options)
{
    const fs::path out = scratch("out"), err = scratch("err");
    const std::string command = (BUILD / "tools" / "play").string() + " --run-dir " + (BUILD / "run").string() +
                                " " + options + " > " + out.string() + " 2> " + err.string();
    PlayRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            r.fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    std::ifstream e(err);
    r.errors.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    fs::remove(out);
    fs::remove(err);
    return r;
}

std::vector<int> handoff_fields(const fs::path& run_dir)
{
    std::ifstream in(run_dir / "VEXODATA" / "KADUOUT.DAT");
    std::vector<int> v;
    int x;
    while (in >> x) v.push_back(x);
    return v;
}

// Mean brightness (0..255) of the out-the-window half of a picture.
double upper_brightness(const fs::path& png)
{
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    std::string error;
    if (!platform::read_png(png.string(), rgb, w, h, &error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    double sum = 0;
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = rgb[size_t(y * w + x)];
            sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
        }
    return sum / (3.0 * w * (h / 2));
}

// Options page: Night, HUD off, wind on, sound off; then Go, fly a few
// seconds, Esc, and Quit in the console the simulator hands back to.
const std::string OPTIONS_THEN_GO =
    "1:s,1.5:Down,1.6:Down,1.7:Down,1.8:Down,1.9:Space,2.0:Down,2.1:Space,2.2:Down,2.3:Space,"
    "2.4:Down,2.5:Down,2.6:Space,3:Esc,4:g,10:Esc,16:q";

TEST(Play, TheOptionsChosenInTheConsoleAreTheOnesTheSimulatorFlies)
{
    const fs::path keep = scratch("keep"), snaps = scratch("snaps");
    PlayRun r = play("--program _KADU --follow-chain --until 60 --keys \"" + OPTIONS_THEN_GO +
                       "\" --snap-at 8 --out " + snaps.string() + " --keep " + keep.string());
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.fields["programs"], "_KADU,_VEXO,_KADU");
    EXPECT_EQ(r.fields["statuses"], "0,0,0");
    EXPECT_EQ(r.fields["stopped"], "end");
    EXPECT_NE(r.fields["files_written"].find("VEXODATA/KADUOUT.DAT"), std::string::npos);
    const double seconds = std::stod(r.fields["seconds"]);
    EXPECT_GT(seconds, 16.0);
    EXPECT_LT(seconds, 20.0);
    // Scene detail night, HUD power off, wind on, sound off.
    const std::vector<int> f = handoff_fields(keep);
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[3], -1);
    EXPECT_EQ(f[4], 0);
    EXPECT_EQ(f[5], 1);
    EXPECT_EQ(f[8], 0);

    // The same flight with the installed options flies by day.
    const fs::path day = scratch("day");
    PlayRun d = play("--program _KADU --follow-chain --until 12 --keys \"4:g\" --snap-at 8 --out " + day.string());
    EXPECT_EQ(d.fields["programs"], "_KADU,_VEXO");
    const double night_light = upper_brightness(snaps / "snap_8.png");
    const double day_light = upper_brightness(day / "snap_8.png");
    EXPECT_LT(night_light, 0.5 * day_light) << night_light << " at night, " << day_light << " by day";
    fs::remove_all(keep);
    fs::remove_all(snaps);
    fs::remove_all(day);
}

TEST(Play, WithoutFollowChainTheRunStopsAtTheFirstHandOver)
{
    PlayRun r = play("--program _KADU --until 30 --keys \"1:g\"");
    EXPECT_EQ(r.fields["programs"], "_KADU");
    EXPECT_EQ(r.fields["statuses"], "0");
    EXPECT_EQ(r.fields["stopped"], "chain");
    EXPECT_EQ(r.fields["next"], "_VEXO");
}

TEST(Play, AClickOnQuitEndsTheConsoleAndTheInstalledFilesStayAsTheyWere)
{
    const fs::path handoff = BUILD / "run" / "VEXODATA" / "KADUOUT.DAT";
    const auto before = fs::last_write_time(handoff);
    PlayRun r = play("--program _KADU --until 30 --clicks \"1:87,437\"");
    EXPECT_EQ(r.fields["programs"], "_KADU");
    EXPECT_EQ(r.fields["statuses"], "0");
    EXPECT_EQ(r.fields["stopped"], "end");
    EXPECT_EQ(r.fields["files_written"], "VEXODATA/KADUOUT.DAT");
    EXPECT_EQ(fs::last_write_time(handoff), before);
}

TEST(Play, UntilStopsAProgramThatWaits)
{
    PlayRun r = play("--program _KADU --until 3");
    EXPECT_EQ(r.fields["programs"], "_KADU");
    EXPECT_EQ(r.fields["stopped"], "until");
    EXPECT_NEAR(std::stod(r.fields["seconds"]), 3.0, 0.1);
    EXPECT_EQ(r.fields["files_written"], "");
}

TEST(Play, TheStickIsThereFromItsTimeOn)
{
    // The options page switches the joystick row on when a stick answers.
    const std::pair<std::string, int> cases[] = {{"0:128,128", 1}, {"0:none", 0}, {"0:200,60,1.5:none", 0},
                                                 {"2.5:1,255", 0}};
    for (const auto& [stick, on] : cases) {
        const fs::path keep = scratch("keep");
        PlayRun r = play("--program _KADU --until 30 --keys \"2:s,3:Esc,4:q\" --stick \"" + stick +
                               "\" --keep " + keep.string());
        EXPECT_EQ(r.fields["stopped"], "end") << stick << ": " << r.errors;
        const std::vector<int> f = handoff_fields(keep);
        ASSERT_EQ(f.size(), 12u) << stick;
        EXPECT_EQ(f[2], on) << stick;
        fs::remove_all(keep);
    }
}

TEST(Play, FramesArePacedAtTheRateGiven)
{
    double last = 0.0;
    for (int fps : {30, 60, 120}) {
        PlayRun r = play("--program _VEXO --until 6 --fps " + std::to_string(fps));
        EXPECT_EQ(r.fields["stopped"], "until") << fps;
        const double frames = std::stod(r.fields["frames"]);
        EXPECT_LE(frames, 6.0 * fps) << fps; // never more than fps a virtual second
        EXPECT_GT(frames, 1.5 * last) << fps;
        last = frames;
    }
}

TEST(Play, BadRequestsAreRefusedNamingWhat)
{
    const std::pair<std::string, std::string> cases[] = {
        {"--program NOSUCH", "NOSUCH"},
        {"--program _KADU --keys \"1:Banana\"", "Banana"},
        {"--program _KADU --clicks \"1:700,10\"", "700,10"},
        {"--program _KADU --stick \"1:0,300\"", "1 to 255"},
        {"--program _KADU --snap-at 1", "--out"},
    };
    for (const auto& [options, named] : cases) {
        PlayRun r = play(options);
        EXPECT_EQ(r.status, 2) << options;
        EXPECT_NE(r.errors.find(named), std::string::npos) << options << ": " << r.errors;
    }
}

} // namespace
