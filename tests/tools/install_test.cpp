// Installing the written data into a run directory: the user's files are
// installed where missing, updated where untouched since the last install and
// kept where changed; reset installs the written set again.
#include "tools/mkdata/install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/reset_points.h"
#include "platform/files.h"
#include "tools/mkdata/mkdata.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& p, const std::string& s)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

fs::path fresh_dir(const std::string& name)
{
    fs::path dir = fs::path(VEXO_BINARY_DIR) / "test-output" / "install" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool has(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Replaces the first occurrence of what in a text file; fails the test when
// it is not there.
void edit(const fs::path& file, const std::string& what, const std::string& with)
{
    std::string text = read_text(file);
    size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what << " in " << file;
    text.replace(at, what.size(), with);
    write_text(file, text);
}

} // namespace

TEST(Install, TheFilesTheProgramsWriteAreTheUsers)
{
    for (const char* name : {"VEXODATA/KADUOUT.DAT", "VEXODATA/resetpts.dat", "VEXODATA/WindTbls.dat",
                             "VEXODATA/sticker.dat", "PLBK.INI", "VEXOPATH.INI", "VEXODATA/PlbkArea.dat",
                             "VEXODATA/PLBK12.DAT"})
        EXPECT_TRUE(mkdata::is_user_file(name)) << name;
    for (const char* name : {"VEXODATA/Autoland.dat", "VEXODATA/SinTable.dat", "VEXODATA/rwy_lib.dat",
                             "VEXODATA/PLBKX.DAT", "VEXODATA/ORBPANEL.DAT"})
        EXPECT_FALSE(mkdata::is_user_file(name)) << name;
}

// One step of a file's history, from the written set and the run directory
// before the install to what the install does.
TEST(Install, EachFileIsInstalledUpdatedOrKeptByWhoChangedIt)
{
    struct Case {
        const char* what;
        std::string name;
        bool user_changed;   // the run directory's copy changed after the first install
        bool source_changed; // the written set changed before the second install
        const char* expect;  // "updated", "kept" or "same"
    };
    const Case cases[] = {
        {"user file left alone, new version", "VEXODATA/ResetPts.DAT", false, true, "updated"},
        {"user file changed, new version", "VEXODATA/ResetPts.DAT", true, true, "kept"},
        {"user file changed, same version", "VEXODATA/WindTbls.dat", true, false, "kept"},
        {"user file left alone, same version", "VEXODATA/KADUOUT.DAT", false, false, "same"},
        {"read-only file changed by hand", "VEXODATA/Autoland.dat", true, false, "updated"},
        {"read-only file, new version", "VEXODATA/Autoland.dat", false, true, "updated"},
        {"replay settings changed", "PLBK.INI", true, true, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = fresh_dir("case");
        const fs::path from = dir / "written", run = dir / "run";
        write_text(from / c.name, "installed 1");
        write_text(from / "VEXODATA/Other.dat", "other");
        mkdata::InstallResult first = mkdata::install(from.string(), run.string(), false);
        EXPECT_TRUE(has(first.installed, c.name));
        EXPECT_EQ(read_text(run / c.name), "installed 1");

        if (c.user_changed)
            write_text(run / c.name, "the user's");
        if (c.source_changed)
            write_text(from / c.name, "installed 2");
        const std::string written = read_text(from / c.name);
        const std::string before = read_text(run / c.name);
        mkdata::InstallResult second = mkdata::install(from.string(), run.string(), false);
        const std::string expect = c.expect;
        EXPECT_EQ(has(second.updated, c.name), expect == "updated");
        EXPECT_EQ(has(second.kept, c.name), expect == "kept");
        EXPECT_EQ(read_text(run / c.name), expect == "kept" ? before : written);
        EXPECT_FALSE(has(second.updated, "VEXODATA/Other.dat"));
        EXPECT_EQ(mkdata::kept_line(second).empty(), expect != "kept");

        // Kept stays kept at every later install, until a reset.
        mkdata::InstallResult third = mkdata::install(from.string(), run.string(), false);
        EXPECT_EQ(has(third.kept, c.name), expect == "kept");
        mkdata::install(from.string(), run.string(), true);
        EXPECT_EQ(read_text(run / c.name), written);
        EXPECT_TRUE(mkdata::install(from.string(), run.string(), false).kept.empty());
    }
}

TEST(Install, AUsersFileNoInstallRecordsIsKept)
{
    const fs::path dir = fresh_dir("unrecorded");
    write_text(dir / "written/VEXODATA/ResetPts.DAT", "installed");
    write_text(dir / "run/VEXODATA/ResetPts.DAT", "from before any record");
    write_text(dir / "run/VEXODATA/PLBK1.DAT", "a recording");
    mkdata::InstallResult r = mkdata::install((dir / "written").string(), (dir / "run").string(), false);
    EXPECT_TRUE(has(r.kept, "VEXODATA/ResetPts.DAT"));
    EXPECT_EQ(read_text(dir / "run/VEXODATA/ResetPts.DAT"), "from before any record");
    EXPECT_EQ(read_text(dir / "run/VEXODATA/PLBK1.DAT"), "a recording"); // never installed, never touched
    // A damaged record costs only the files it no longer names their record.
    write_text(dir / "run" / mkdata::INSTALL_RECORD, "garbage\n\n12 x\n");
    r = mkdata::install((dir / "written").string(), (dir / "run").string(), false);
    EXPECT_TRUE(has(r.kept, "VEXODATA/ResetPts.DAT"));
}

TEST(Install, AFileAProgramCreatedInAnotherCaseIsTheSameFile)
{
    const fs::path dir = fresh_dir("spelling");
    write_text(dir / "written/VEXODATA/ResetPts.DAT", "installed");
    write_text(dir / "run/vexodata/resetpts.dat", "created by the simulator");
    mkdata::InstallResult r = mkdata::install((dir / "written").string(), (dir / "run").string(), false);
    EXPECT_TRUE(has(r.kept, "VEXODATA/ResetPts.DAT"));
    EXPECT_FALSE(fs::exists(dir / "run/VEXODATA"));
    EXPECT_EQ(read_text(dir / "run/vexodata/resetpts.dat"), "created by the simulator");
    mkdata::install((dir / "written").string(), (dir / "run").string(), true);
    EXPECT_EQ(read_text(dir / "run/vexodata/resetpts.dat"), "installed");
}

// The whole round as a user meets it: F7 stores a point into the installed
// reset points, the data sources change, the build writes and installs again.
TEST(Install, ARebuildKeepsAStoredResetPointAndUpdatesAnUntouchedWindTable)
{
    const fs::path dir = fresh_dir("rebuild");
    const fs::path source = dir / "data", run = dir / "run";
    fs::copy(fs::path(VEXO_SOURCE_DIR) / "data", source, fs::copy_options::recursive);
    mkdata::run_all(source.string(), (dir / "written1").string());
    mkdata::install((dir / "written1").string(), run.string(), false);

    // F7: the first empty slot gets the flight's state.
    dos::set_drive('X', (run / "VEXODATA").string());
    ResetPoint stored;
    stored.RP_TITLE = "STORED IN FLIGHT";
    stored.RP_ALT = 12345.0f;
    stored.RP_VEL = 600.0f;
    stored.RP_HDOT = -150.0f;
    stored.RP_RUNWAY = 1;
    stored.RP_PHASE = 4;
    write_reset_point("X:\\", 7, stored);

    // New sources for both files.
    edit(source / "site/reset_points.txt", "altitude  42214", "altitude  42000");
    edit(source / "site/wind_tables.txt", "table \"Calm\"", "table \"Still air\"");
    mkdata::run_all(source.string(), (dir / "written2").string());
    const std::string new_points = read_text(dir / "written2/VEXODATA/ResetPts.DAT");
    const std::string new_winds = read_text(dir / "written2/VEXODATA/WindTbls.dat");
    ASSERT_NE(new_points, read_text(dir / "written1/VEXODATA/ResetPts.DAT"));
    ASSERT_NE(new_winds, read_text(dir / "written1/VEXODATA/WindTbls.dat"));

    mkdata::InstallResult r = mkdata::install((dir / "written2").string(), run.string(), false);
    EXPECT_EQ(r.kept, std::vector<std::string>{"VEXODATA/ResetPts.DAT"});
    EXPECT_NE(mkdata::kept_line(r).find("VEXODATA/ResetPts.DAT"), std::string::npos);
    EXPECT_NE(mkdata::kept_line(r).find("make reset-data"), std::string::npos);
    EXPECT_EQ(read_reset_point("X:\\", 7).RP_TITLE.substr(0, 16), "STORED IN FLIGHT");
    EXPECT_EQ(read_reset_point("X:\\", 7).RP_ALT, 12345.0f);
    EXPECT_TRUE(has(r.updated, "VEXODATA/WindTbls.dat"));
    EXPECT_EQ(read_text(run / "VEXODATA/WindTbls.dat"), new_winds);

    // make reset-data: the written set, the stored point gone.
    mkdata::install((dir / "written2").string(), run.string(), true);
    EXPECT_EQ(read_text(run / "VEXODATA/ResetPts.DAT"), new_points);
    EXPECT_TRUE(reset_point_empty(read_reset_point("X:\\", 7)));
}
