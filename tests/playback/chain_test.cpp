// The whole chain headless with play --follow-chain: from the launcher
// through the console into a recorded flight to its stop and back, then the
// replay of that recording to its end, back to the console, and Quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/handoff.h"
#include "core/plbk_ini.h"
#include "platform/program.h"

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

std::map<std::string, std::string> play(const std::string& options)
{
    const fs::path out = fs::temp_directory_path() / ("vexo-chain-" + std::to_string(::getpid()) + ".txt");
    const std::string command = (BUILD / "tools" / "play").string() + " " + options + " > " + out.string() + " 2>&1";
    std::map<std::string, std::string> fields;
    fields["exit"] = std::to_string(std::system(command.c_str()));
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    fs::remove(out);
    return fields;
}

bool has_item(const std::string& list, const std::string& item)
{
    std::stringstream s(list);
    std::string part;
    while (std::getline(s, part, ','))
        if (part == item) return true;
    return false;
}

TEST(WholeChain, LauncherConsoleFlightConsoleReplayConsoleQuit)
{
    const fs::path work = fs::temp_directory_path() / ("vexo-chain-run-" + std::to_string(::getpid()));
    const fs::path kept = work.string() + "-kept";
    fs::remove_all(work);
    fs::remove_all(kept);
    fs::copy(BUILD / "run", work, fs::copy_options::recursive);
    // Recording on, as the console's options would set it.
    {
        const fs::path old = fs::current_path();
        fs::current_path(work);
        ConsoleOptions o = read_console_options("VEXODATA\\");
        o.STORE_PLAYBACK = 1;
        write_console_options("VEXODATA\\", o);
        fs::current_path(old);
    }

    // Space ends the title screen and the picture; G starts the flight,
    // which lands and stops after about 320 s; Enter leaves its debriefing
    // page; Q ends the console.
    std::string keys = "1:Space,2.5:Space,6:g";
    for (int t = 300; t <= 420; t += 3) keys += "," + std::to_string(t) + ":Enter";
    keys += ",440:q";
    auto first = play("--run-dir " + work.string() + " --program VEXODRV --follow-chain --until 600 --keys \"" +
                      keys + "\" --keep " + kept.string());
    EXPECT_EQ(first["exit"], "0");
    EXPECT_EQ(first["programs"], "VEXODRV,_KADU,_VEXO,_KADU");
    EXPECT_EQ(first["statuses"], "0,0,0,0");
    EXPECT_EQ(first["stopped"], "end");
    for (const char* f : {"VEXOPATH.INI", "VEXODATA/KADUOUT.DAT", "VEXODATA/PLBK1.DAT", "VEXODATA/PLBK3.DAT",
                          "VEXODATA/PlbkArea.dat"})
        EXPECT_TRUE(has_item(first["files_written"], f)) << f << " in " << first["files_written"];

    // The replay, at ten times real time, as the console's Go starts it in
    // the same directory; it ends at the recording's end and hands back.
    {
        const fs::path old = fs::current_path();
        fs::current_path(kept);
        write_plbk_ini(PlaybackSettings{999999, 10.0f, 0});
        fs::current_path(old);
    }
    auto second = play("--run-dir " + kept.string() + " --program _MOLVERN --follow-chain --until 200 --keys \"60:q\"");
    EXPECT_EQ(second["exit"], "0");
    EXPECT_EQ(second["programs"], "_MOLVERN,_KADU");
    EXPECT_EQ(second["statuses"], "0,0");
    EXPECT_EQ(second["stopped"], "end");
    // The playback program writes nothing; the console its hand-off file.
    EXPECT_EQ(second["files_written"], "VEXODATA/KADUOUT.DAT");
    fs::remove_all(work);
    fs::remove_all(kept);
}

// The same chain with the replay chosen on the console's playback page: P,
// Tab to the speed, three times Down to 10 times real time, G.
TEST(WholeChain, ThroughTheConsolesPlaybackPage)
{
#if !__has_include("console/playback_page.h")
    GTEST_SKIP() << "the console's playback page is not built in this tree";
#else
    const fs::path work = fs::temp_directory_path() / ("vexo-chain-page-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::copy(BUILD / "run", work, fs::copy_options::recursive);
    {
        const fs::path old = fs::current_path();
        fs::current_path(work);
        ConsoleOptions o = read_console_options("VEXODATA\\");
        o.STORE_PLAYBACK = 1;
        write_console_options("VEXODATA\\", o);
        fs::current_path(old);
    }
    std::string keys = "1:Space,2.5:Space,6:g";
    for (int t = 300; t <= 420; t += 3) keys += "," + std::to_string(t) + ":Enter";
    keys += ",430:p,432:Tab,433:Down,434:Down,435:Down,437:g,530:q";
    auto r = play("--run-dir " + work.string() + " --program VEXODRV --follow-chain --until 700 --keys \"" + keys + "\"");
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["programs"], "VEXODRV,_KADU,_VEXO,_KADU,_MOLVERN,_KADU");
    EXPECT_EQ(r["statuses"], "0,0,0,0,0,0");
    EXPECT_EQ(r["stopped"], "end");
    for (const char* f : {"PLBK.INI", "VEXOPATH.INI", "VEXODATA/KADUOUT.DAT", "VEXODATA/PLBK1.DAT", "VEXODATA/PlbkArea.dat"})
        EXPECT_TRUE(has_item(r["files_written"], f)) << f << " in " << r["files_written"];
    fs::remove_all(work);
#endif
}

} // namespace
