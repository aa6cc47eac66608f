// fly: a headless flight from the built run directory, its printed outcome,
// and the installed files it leaves alone.
#include <gtest/gtest.h>

#include "platform/png.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

struct Flight {
    int status = -1;
    std::map<std::string, std::string> fields;
    std::vector<std::string> order;
};

Flight fly(const std::string& options)
{
    // Each test its own file: ctest runs the tests of this file side by side.
    static int calls = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path out = fs::temp_directory_path() /
                         ("vexo-fly-test-" + std::string(info->name()) + "-" + std::to_string(++calls) + ".txt");
    const std::string command = (BUILD / "tools" / "fly").string() + " --run-dir " +
                                (BUILD / "run").string() + " " + options + " > " + out.string() +
                                " 2>/dev/null";
    Flight f;
    int raw = std::system(command.c_str());
    f.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        f.order.push_back(line.substr(0, eq));
        f.fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    fs::remove(out);
    return f;
}

std::string file_text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Fly, AFewSecondsFromASlotPrintEveryField)
{
    const fs::path handoff = BUILD / "run" / "VEXODATA" / "KADUOUT.DAT";
    const std::string installed = file_text(handoff);
    const fs::path snaps = fs::temp_directory_path() / "vexo-fly-test-snaps-fields";
    fs::remove_all(snaps);

    Flight f = fly("--slot 1 --until 3 --snap-at 0 --out " + snaps.string());
    ASSERT_EQ(f.status, 0);
    const std::vector<std::string> expected = {
        "result",     "touchdown_s", "touchdown_x_ft", "touchdown_y_ft", "touchdown_keas",
        "touchdown_sink_fps", "rollout_ft", "stop_x_ft", "eval_codes", "sim_seconds",
        "frames",     "cpu_seconds", "callouts",       "chain"};
    EXPECT_EQ(f.order, expected);
    const std::string result = f.fields["result"];
    EXPECT_TRUE(result == "timeout" || result == "crashed" || result == "stalled" ||
                result == "ended" || result == "landed")
        << result;
    EXPECT_GT(std::stol(f.fields["frames"]), 30);
    EXPECT_TRUE(fs::exists(snaps / "snap_0.png")); // the first frame
    // The installed run directory is never changed.
    EXPECT_EQ(file_text(handoff), installed);
    fs::remove_all(snaps);
}

TEST(Fly, AnEmptySlotIsRefusedBeforeAnyFrame)
{
    Flight f = fly("--slot 0 --until 3");
    ASSERT_EQ(f.status, 0);
    EXPECT_EQ(f.fields["result"], "refused");
    EXPECT_EQ(f.fields["frames"], "0");
    EXPECT_EQ(f.fields["touchdown_x_ft"], "n/a");
}

TEST(Fly, BadOptionsAreRefusedWithStatusTwo)
{
    EXPECT_EQ(fly("").status, 2);                       // no slot
    EXPECT_EQ(fly("--slot 1 --keys 3:NoSuchKey").status, 2);
    EXPECT_EQ(fly("--slot 1 --snap-at 2").status, 2);   // no --out
    EXPECT_EQ(fly("--slot one").status, 2);
    for (const char* fps : {"0", "-30", "1001", "59.5", "sixty", "nan"})
        EXPECT_EQ(fly(std::string("--slot 1 --until 1 --fps ") + fps).status, 2) << fps;
}

TEST(Fly, TheFrameRateGivenPacesTheFlight)
{
    // The run reset's 0.1-s step holds for the first five frames (0.5 s);
    // from then on the simulator steps by the measured frame time.
    for (int fps : {30, 60, 120}) {
        Flight f = fly("--slot 1 --until 3 --fps " + std::to_string(fps));
        ASSERT_EQ(f.status, 0) << fps;
        EXPECT_NEAR(std::stod(f.fields["frames"]), 5.0 + 2.5 * fps, 5.0) << fps;
        EXPECT_NEAR(std::stod(f.fields["sim_seconds"]), 3.0, 0.05) << fps;
    }
}

} // namespace

namespace {

std::vector<std::string> split_commas(const std::string& s)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(item);
    return out;
}

} // namespace

TEST(Fly, ScriptedKeysGiveTheirCalloutsInOrder)
{
    if (!fs::exists(BUILD / "run" / "VEXODATA" / "GEARARMD.VOC"))
        GTEST_SKIP() << "the voice set was not built (no espeak-ng or sox)";
    // Gear armed then lowered, head-up display off, chute armed then out,
    // stick steering in pitch and roll from the arrows, the space bar back to
    // automatic on both axes.
    Flight f = fly("--slot 5 --until 30 --keys \"2:F3,4:F3,6:F8,8:F11,10:F12,12:Up,13:Left,15:Space\"");
    ASSERT_EQ(f.status, 0);
    const std::vector<std::string> played = split_commas(f.fields["callouts"]);
    const std::vector<std::string> expected = {"COMM5BY",  "GEARARMD", "GEARCUMN", "HUDPWROF", "CHUTEARM",
                                               "GEARDOWN", "CHUTEOUT", "CSSPITCH", "CSSROLL",  "AUTOBOTH"};
    size_t at = 0;
    for (const std::string& token : played)
        if (at < expected.size() && token == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << "played: " << f.fields["callouts"] << "; missing from "
                                   << (at < expected.size() ? expected[at] : std::string("-"));
}

TEST(Fly, AFlightSteeredByTheArrowKeysLands)
{
    // Both axes under stick steering from the arrow keys for the first part of
    // the approach, then the space bar hands them back; the wheel brakes are
    // set before touchdown.
    const std::string brakes = "1:F5,1.2:F5,1.4:F5,1.6:F5,1.8:F5,2:F5,2.2:F5,2.4:F5,2.6:F5,2.8:F5";
    Flight f = fly("--slot 6 --until stop --keys \"" + brakes +
                   ",4:Left,6:Right,8:Up,10:Down,12:Left,13:Right,20:Space\"");
    ASSERT_EQ(f.status, 0);
    EXPECT_EQ(f.fields["result"], "landed");
    EXPECT_EQ(f.fields["eval_codes"], "none");
    const std::string played = f.fields["callouts"];
    EXPECT_NE(played.find("CSSROLL"), std::string::npos) << played;
    EXPECT_NE(played.find("CSSPITCH"), std::string::npos) << played;
    EXPECT_NE(played.find("AUTOBOTH"), std::string::npos) << played;
}

TEST(Fly, TheDebriefingPageIsKeptAsAPicture)
{
    const std::string brakes = "1:F5,1.2:F5,1.4:F5,1.6:F5,1.8:F5,2:F5,2.2:F5,2.4:F5,2.6:F5,2.8:F5";
    const fs::path png = fs::temp_directory_path() / "vexo-fly-test-debrief.png";
    fs::remove(png);
    Flight f = fly("--slot 6 --until stop --keys \"" + brakes + "\" --snap-debrief " + png.string());
    ASSERT_EQ(f.status, 0);
    ASSERT_EQ(f.fields["result"], "landed");
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(platform::read_png(png.string(), rgb, w, h, &error)) << error;
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // The page's box is black inside its outline, in the middle of the view.
    EXPECT_EQ(rgb[size_t(56) * 640 + 320] & 0xFFFFFF, 0u) << "the runway view shows through";
    fs::remove(png);
}

// Site 2 (Edwards, about 2,000 miles west) chosen on the horizontal situation
// page 20 s into the flight from slot 1. The guidance cannot reach it, but
// every later view is a whole picture of its own: the head-up display, drawn
// over the scene each frame, shows once, never piled up on older pictures
// where nothing was painted under it. The run ends as runs do.
TEST(Fly, AFarSiteChangeInFlightKeepsTheViewWholeAndTheRunEnds)
{
    const fs::path snaps = fs::temp_directory_path() / "vexo-fly-test-snaps-site-change";
    fs::remove_all(snaps);
    const std::vector<std::string> times = {"19", "22", "25", "30", "40", "60", "100", "150", "200"};
    std::string at;
    for (const std::string& t : times)
        at += (at.empty() ? "" : ",") + t;
    Flight f = fly("--slot 1 --until stop --keys \"20:Ins,20.2:4,20.4:1,20.6:2,20.8:Enter\" --snap-at " + at +
                   " --out " + snaps.string());
    ASSERT_EQ(f.status, 0);
    const std::string result = f.fields["result"];
    EXPECT_TRUE(result == "crashed" || result == "landed" || result == "stalled" || result == "ended") << result;
    // The site did change: the flight comes down nowhere near its runway.
    const std::string x = f.fields["touchdown_x_ft"];
    if (x != "n/a") {
        EXPECT_GT(std::fabs(std::stod(x)), 1.0e6) << x;
    }

    // Pixels of the head-up display's colour (palette 10, 0/60/0 of 63) in
    // the view.
    auto hud_pixels = [&](const std::string& t) {
        std::vector<uint32_t> rgb;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(platform::read_png((snaps / ("snap_" + t + ".png")).string(), rgb, w, h, &error)) << error;
        long n = 0;
        for (size_t p = 0; p < rgb.size() && p < size_t(640) * 240; ++p)
            n += (rgb[p] & 0xFFFFFF) == 0x00F300 ? 1 : 0;
        return n;
    };
    const long before = hud_pixels(times.front());
    EXPECT_GT(before, 300);
    // Every picture of the flight after the change (the run may end before
    // the last times), at least four.
    const double ended = std::stod(f.fields["sim_seconds"]);
    int after = 0;
    for (size_t i = 1; i < times.size() && std::stod(times[i]) < ended; ++i, ++after) {
        const long n = hud_pixels(times[i]);
        EXPECT_GT(n, 300) << times[i] << " s: no head-up display";
        EXPECT_LT(n, 2 * before) << times[i] << " s: the head-up display piles up";
    }
    EXPECT_GE(after, 4);
    fs::remove_all(snaps);
}
