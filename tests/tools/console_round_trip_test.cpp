// Round trips through the real programs with play: the setup console writes
// a file, the simulator flies by it, and the console reads what the
// simulator left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/plbk_ini.h"
#include "core/recording_file.h"
#include "core/stick_cal.h"
#include "platform/files.h"
#include "platform/host_headless.h"

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

struct ToolRun {
    int status = -1;
    std::map<std::string, std::string> fields; // its key=value lines
};

// Runs a tool's command line, its output into out.
ToolRun run_tool(const std::string& command, const fs::path& out)
{
    ToolRun r;
    const int raw = std::system((command + " > " + out.string() + " 2>&1").c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) r.fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
}

// Runs play on a copy of the installed run directory whose hand-off file is
// handoff; the working copy is kept in kept.
ToolRun play(const std::string& handoff, const std::string& options, const fs::path& kept)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path base = fs::path(VEXO_BINARY_DIR) / "test-output" / ("vexo-round-trip-" + std::string(info->name()));
    const fs::path run = base / "run";
    fs::remove_all(base);
    fs::create_directories(base);
    fs::copy(BUILD / "run", run, fs::copy_options::recursive);
    std::ofstream(run / "VEXODATA" / "KADUOUT.DAT", std::ios::binary) << handoff;
    fs::remove_all(kept);
    return run_tool((BUILD / "tools" / "play").string() + " --run-dir " + run.string() +
                        " --program _KADU --follow-chain " + options + " --keep " + kept.string(),
                    base / "play.txt");
}

// fly on run directory dir.
ToolRun fly(const fs::path& dir, const std::string& options)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return run_tool((BUILD / "tools" / "fly").string() + " --run-dir " + dir.string() + " " + options,
                    fs::path(VEXO_BINARY_DIR) / "test-output" /
                        ("vexo-round-trip-fly-" + std::string(info->name()) + "-" + dir.filename().string() + ".txt"));
}

double altitude(const PlbkBuffer& b, int n)
{
    const double x = b(PS_POS, n), y = b(PS_POS + 1, n), z = b(PS_POS + 2, n);
    return std::sqrt(x * x + y * y + z * z) - 20925741.0;
}
double pitch(const PlbkBuffer& b, int n) { return b(PS_PITCH, n) / 1000.0; }

// The console calibrates a stick whose released position is far off the
// installed centre; the simulator then flies by that stick: held at the new
// centre it commands nothing, pulled to the new aft stop it pitches the nose
// up. The recorded flight's range is what the playback page offers next.
TEST(ConsoleRoundTrip, ACalibratedStickFliesAndTheRecordingReachesThePlaybackPage)
{
    // Slot 1, joystick on, recording on, calm.
    const std::string handoff = " 0  1  1  1  1  0  1  1      1             4             0             4 \r\n";
    const fs::path kept = fs::path(VEXO_BINARY_DIR) / "test-output" / "vexo-round-trip-stick-kept";
    // Console: J, the corners (20, 30) and (230, 240), released at (60, 200),
    // the charts, Go. Simulator (from about 13 s): Up takes pitch under stick
    // steering at 25 s, the stick is pulled half way to the new aft stop from 40 s to 44 s, Esc ends
    // the flight at 50 s. Console again: P, Esc (saves PLBK.INI), Quit.
    ToolRun r = play(handoff,
                       "--keys \"1.0:j,3.0:Enter,5.0:Enter,8.0:Enter,11:Enter,13:g,25:Up,50:Esc,60:p,63:Esc,65:q\""
                       " --stick \"0.5:20,30,3.5:230,240,5.5:60,200,40:60,220,44:60,200\" --until 120",
                       kept);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.fields["programs"], "_KADU,_VEXO,_KADU");
    EXPECT_EQ(r.fields["stopped"], "end");

    platform::HeadlessHost host;
    platform::set_host(&host);
    dos::set_drive('K', kept.string());
    const StickCal cal = read_stick_cal("K:\\VEXODATA\\");
    EXPECT_EQ(cal.X_CENTER, 60);
    EXPECT_EQ(cal.Y_CENTER, 200);
    EXPECT_EQ(cal.Y_AFT, 240);
    EXPECT_EQ(cal.Y_FWD, 30);
    EXPECT_EQ(cal.X_LEFT, 20);
    EXPECT_EQ(cal.X_RIGHT, 230);

    PlbkBuffer rec;
    std::string why;
    ASSERT_EQ(read_plbk_file("K:\\VEXODATA\\", 1, rec, why), PlbkRead::Ok) << why;
    // One sample a simulated second from about 13 s of play's clock: stick
    // steering from sample 13, the pull from sample 28.
    const double before = pitch(rec, 12);
    for (int n = 14; n <= 27; ++n) EXPECT_NEAR(pitch(rec, n), before, 0.05) << "sample " << n;
    EXPECT_GT(pitch(rec, 34) - pitch(rec, 27), 0.1);

    const auto ini = read_plbk_ini((kept / "PLBK.INI").string());
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->PLBK_START_ALT, std::lround(altitude(rec, 1)));
    EXPECT_EQ(ini->PLBK_SPEED, 1.0f);

    dos::close_all();
    dos::set_drive('K', "");
    platform::set_host(nullptr);
}

// A wind table edited in the console is the wind the simulator flies: the
// calm table 1 given a surface wind from 090 at 20 kt, the pre-HAC call
// announces it.
TEST(ConsoleRoundTrip, AnEditedWindTableIsFlownAsEdited)
{
    const std::string handoff = " 0  1  1  1  1  0  1  0      1             4             0             4 \r\n";
    const fs::path kept = fs::path(VEXO_BINARY_DIR) / "test-output" / "vexo-round-trip-wind-kept";
    // W (table 1 lit), EDIT; point 1: direction 90, speed 20 kt; End; Yes;
    // EXIT; Quit.
    ToolRun r = play(handoff,
                     "--keys \"1.0:w,2.0:e,3.0:Down,3.1:Down,3.2:F2,3.3:9,3.4:0,3.5:Enter,3.6:F2,3.7:2,3.8:0,"
                     "3.9:End,4.5:y,5.5:x,7:q\" --until 20",
                     kept);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fields["programs"], "_KADU");
    EXPECT_NE(r.fields["files_written"].find("VEXODATA/WindTbls.dat"), std::string::npos);

    ToolRun calm = fly(BUILD / "run", "--slot 1 --wind 1 --until 60");
    ASSERT_EQ(calm.status, 0);
    EXPECT_NE(calm.fields["callouts"].find("PREHACNM,WVEL0,"), std::string::npos) << calm.fields["callouts"];
    ToolRun edited = fly(kept, "--slot 1 --wind 1 --until 60");
    ASSERT_EQ(edited.status, 0);
    EXPECT_NE(edited.fields["callouts"].find("PREHACNM,WAZ90,WVEL"), std::string::npos) << edited.fields["callouts"];
}

} // namespace
