// A start placed on the nominal profile in the setup console, saved and
// flown: the console's profile page (through play) hands the simulator (through
// fly) a start that the automatic approach lands from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

// Runs a tool; its key=value lines.
std::map<std::string, std::string> run(const std::string& command, int& status)
{
    const fs::path out = fs::temp_directory_path() / ("vexo-profile-start-" + std::to_string(::getpid()) + ".out");
    const int raw = std::system((command + " > " + out.string() + " 2>&1").c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::map<std::string, std::string> fields;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (const size_t eq = line.find('='); eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    fs::remove(out);
    return fields;
}

TEST(ProfileStart, PlacedAtTenMilesAndSavedItLands)
{
    const fs::path kept = fs::temp_directory_path() / ("vexo-profile-start-run-" + std::to_string(::getpid()));
    fs::remove_all(kept);
    // R, slot 1 highlighted, EDIT; slot 0 (the first empty one), altitude
    // "pr": the profile page; a click on the nominal profile at 10 nm,
    // ACCEPT, END (saved into slot 7); X and Quit.
    const std::string keys = "3:r,5:e,6:F2,6.2:0,6.4:Enter,6.6:Enter,6.8:F2,7:p,7.2:r,7.4:End,9:a,10:End,12:Esc,13:q";
    const std::string clicks = "4.5:300,191,8.5:361,285";
    int status = 0;
    auto play = run((BUILD / "tools" / "play").string() + " --run-dir " + (BUILD / "run").string() +
                        " --program _KADU --until 20 --keys \"" + keys + "\" --clicks \"" + clicks + "\" --keep " +
                        kept.string(),
                    status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(play["stopped"], "end");
    EXPECT_NE(play["files_written"].find("ResetPts.DAT"), std::string::npos) << play["files_written"];

    // Wheel brakes full from the first seconds, as an automatic brake.
    std::string brakes;
    for (int n = 0; n < 10; ++n) brakes += (n ? "," : "") + std::to_string(1.0 + 0.2 * n).substr(0, 3) + ":F5";
    auto fly = run((BUILD / "tools" / "fly").string() + " --run-dir " + kept.string() + " --slot 7 --until stop --keys \"" +
                       brakes + "\"",
                   status);
    fs::remove_all(kept);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(fly["result"], "landed");
    EXPECT_EQ(fly["eval_codes"], "none");
    const double x = std::stod(fly["touchdown_x_ft"]);
    EXPECT_GT(x, 2000.0);
    EXPECT_LT(x, 3000.0);
}

TEST(ProfileStart, AnEmptySlotIsNeverHandedOff)
{
    const fs::path kept = fs::temp_directory_path() / ("vexo-empty-slot-run-" + std::to_string(::getpid()));
    fs::remove_all(kept);
    // Slot 7 (installed empty) highlighted, then G: refused with the
    // empty-slot message; then Q from the page with it still highlighted.
    int status = 0;
    auto play = run((BUILD / "tools" / "play").string() + " --run-dir " + (BUILD / "run").string() +
                        " --program _KADU --until 20 --keys \"3:r,5:g,6:Space,8:q\" --clicks \"4.5:300,270\" --keep " +
                        kept.string(),
                    status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(play["programs"], "_KADU");
    EXPECT_EQ(play["stopped"], "end");
    std::ifstream handoff(kept / "VEXODATA" / "KADUOUT.DAT");
    int first = -1, slot = -1;
    handoff >> first >> slot;
    EXPECT_EQ(slot, 1); // the installed slot, still the confirmed one
    fs::remove_all(kept);
}

} // namespace
