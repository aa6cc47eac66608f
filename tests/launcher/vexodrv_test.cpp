// The launcher on the headless host: its directory and VEXOPATH.INI, the
// command line, the title screen's fades and its key, the title picture, and
// the one program it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/vexodrv.h"
#include "platform/host_headless.h"
#include "platform/png.h"
#include "platform/program.h"
#include "platform/vga.h"

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class Vexodrv : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::temp_directory_path() / ("vexo-launch-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "VEXODATA");
        const fs::path built = fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA";
        for (const char* f : {"Bpfnt26.dat", "front.dat"})
            fs::copy_file(built / f, dir_ / "VEXODATA" / f, fs::copy_options::overwrite_existing);
        for (const char* p : {"_KADU", "_VEXO"}) install(p);
        old_cwd_ = fs::current_path();
        // Started from another directory: everything is found from its own.
        fs::current_path(fs::temp_directory_path());
    }
    void TearDown() override
    {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }

    void install(const char* program)
    {
        write_text(dir_ / program, "#!/bin/sh\n");
        fs::permissions(dir_ / program, fs::perms::owner_all);
    }

    int run(platform::HeadlessHost& host, std::vector<std::string> args = {})
    {
        const std::string self = (dir_ / "VEXODRV").string();
        std::vector<const char*> argv = {self.c_str()};
        for (const std::string& a : args) argv.push_back(a.c_str());
        return program::run(host, argv, vexodrv_main);
    }

    static platform::InputEvent key(const char* name)
    {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::KeyDown;
        e.scancode = platform::key_code(name);
        return e;
    }

    // The only program started, and from where.
    void expect_started(const platform::HeadlessHost& host, const char* program)
    {
        ASSERT_EQ(host.execs().size(), 1u);
        EXPECT_EQ(fs::path(host.execs()[0].path).filename(), program);
        EXPECT_EQ(fs::path(host.execs()[0].path).parent_path(), dir_);
        EXPECT_TRUE(host.execs()[0].args.empty());
        EXPECT_EQ(fs::current_path(), dir_);
    }

    fs::path dir_;
    fs::path old_cwd_;
};

TEST(LauncherCommand, UpperCaseTrimmedAndJoined)
{
    struct Case {
        std::vector<std::string> args;
        const char* command;
    };
    const Case cases[] = {
        {{}, ""},        {{"g"}, "G"},     {{"/g"}, "/G"}, {{"  G  "}, "G"}, {{"g1"}, "G1"},
        {{"-G"}, "-G"}, {{"go"}, "GO"},  {{"a", "b"}, "A B"}, {{"\xe4g"}, "\xe4G"},
    };
    for (const Case& c : cases) EXPECT_EQ(launcher_command(c.args), c.command);
}

TEST(LauncherRunDir, CutAfterTheLastSeparatorWhichStays)
{
    EXPECT_EQ(run_dir_of("C:\\SIM\\VEXODRV.EXE"), "C:\\SIM\\");
    EXPECT_EQ(run_dir_of("/opt/vexo/run/VEXODRV"), "\\opt\\vexo\\run\\");
    EXPECT_EQ(run_dir_of("VEXODRV"), ".\\");
}

TEST(LauncherFades, LevelsOfTheFadeInAndOut)
{
    EXPECT_EQ(fade_in_levels(), (std::vector<int>{0, 3, 7, 10, 14, 17, 21, 24, 27, 31, 34, 38, 41, 44, 48, 51, 55}));
    EXPECT_EQ(fade_out_levels(), (std::vector<int>{55, 51, 48, 44, 41, 38, 34, 31, 27, 24, 21, 17, 14, 10, 7, 3}));
}

TEST_F(Vexodrv, WritesItsDirectoryAndTheDataDirectoryIntoVexopathIni)
{
    platform::HeadlessHost host;
    EXPECT_EQ(run(host, {"G"}), 0);
    std::string d = dir_.string();
    for (char& c : d)
        if (c == '/') c = '\\';
    EXPECT_EQ(file_text(dir_ / "VEXOPATH.INI"), d + "\\\r\n" + d + "\\VEXODATA\\\r\n");
}

TEST_F(Vexodrv, GStartsTheSimulatorAtOnce)
{
    for (const char* arg : {"g", "/g", " G ", "/G"}) {
        platform::HeadlessHost host;
        EXPECT_EQ(run(host, {arg}), 0) << arg;
        expect_started(host, "_VEXO");
        EXPECT_LT(host.elapsed(), 0.1) << arg; // no title screen
        fs::current_path(fs::temp_directory_path());
    }
}

TEST_F(Vexodrv, AnyOtherCommandLineShowsTheTitleAndStartsTheConsoleAndNothingElse)
{
    for (const char* arg : {"", "G1", "-G", "GO"}) {
        platform::HeadlessHost host;
        host.add_event(1.0, key("Space"));
        EXPECT_EQ(run(host, {arg}), 0) << arg;
        expect_started(host, "_KADU");
        EXPECT_GT(host.elapsed(), 4.0) << arg;
        fs::current_path(fs::temp_directory_path());
    }
}

TEST_F(Vexodrv, WithoutTheConsoleTheSimulatorStartsAfterThePicture)
{
    fs::remove(dir_ / "_KADU");
    platform::HeadlessHost host;
    host.add_event(1.0, key("Space"));
    EXPECT_EQ(run(host), 0);
    expect_started(host, "_VEXO");
}

TEST_F(Vexodrv, KeyTimingOfTheTitleScreenAndThePicture)
{
    struct Case {
        const char* what;
        std::vector<double> keys; // s
        double lo, hi;            // s: when the next program starts
    };
    // The fade in takes 17 steps, the fade out 16, each at least 15 ms (a
    // frame of the host at most); the picture
    // stays 3 s unless a key ends it.
    const Case cases[] = {
        {"KeyDuringTheFadeInEndsTheTitleAtOnce", {0.05}, 3.05, 3.2},
        {"KeyAfterTheFadeInFadesOutThenThePicture", {1.0}, 4.2, 4.7},
        {"KeyDuringThePictureEndsIt", {1.0, 2.5}, 2.5, 2.6},
    };
    for (const Case& c : cases) {
        platform::HeadlessHost host;
        for (double t : c.keys) host.add_event(t, key("Space"));
        EXPECT_EQ(run(host), 0) << c.what;
        EXPECT_GE(host.elapsed(), c.lo) << c.what;
        EXPECT_LE(host.elapsed(), c.hi) << c.what;
        expect_started(host, "_KADU");
        fs::current_path(fs::temp_directory_path());
    }
}

TEST_F(Vexodrv, GoldenFramesOfTheTitleScreenAndThePicture)
{
    const fs::path out = fs::path(VEXO_BINARY_DIR) / "test-output" / "launcher";
    fs::remove_all(out);
    fs::create_directories(out);
    platform::HeadlessHost host;
    // Faded in at 0.3 s; the key at 1 s fades out; the picture from 1.3 s.
    host.capture_at({0.9, 3.0}, out.string());
    host.add_event(1.0, key("Space"));
    EXPECT_EQ(run(host), 0);
    ASSERT_EQ(host.captured_files().size(), 2u);
    const char* golden[] = {"title_screen", "title_picture"};
    for (int i = 0; i < 2; ++i) {
        std::vector<uint32_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::read_png(host.captured_files()[size_t(i)], rgb, w, h));
        std::string report;
        EXPECT_TRUE(platform::matches_reference(std::string(VEXO_SOURCE_DIR) + "/tests/launcher/golden/" +
                                                    golden[i] + ".png",
                                                rgb.data(), w, h, 4, 40, (out / golden[i]).string(), report))
            << report;
    }
}

TEST_F(Vexodrv, MissingOrShortPictureEndsWithAMessageNamingItAndCreatesNothing)
{
    fs::remove(dir_ / "VEXODATA" / "front.dat");
    {
        platform::HeadlessHost host;
        host.add_event(1.0, key("Space"));
        EXPECT_EQ(run(host), 1);
        EXPECT_TRUE(host.execs().empty());
        EXPECT_FALSE(fs::exists(dir_ / "VEXODATA" / "front.dat"));
    }
    write_text(dir_ / "VEXODATA" / "front.dat", std::string(960 * 20, '\0'));
    fs::current_path(fs::temp_directory_path());
    platform::HeadlessHost host;
    host.add_event(1.0, key("Space"));
    EXPECT_EQ(run(host), 1);
    std::string text;
    for (int c = 0; c < 160; ++c) text += char(vga::card().text[size_t(c)] & 0xFF);
    EXPECT_NE(text.find("front.dat"), std::string::npos) << text;
    EXPECT_TRUE(host.execs().empty());
}

} // namespace
