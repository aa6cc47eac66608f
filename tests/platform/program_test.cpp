#include "platform/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/vga.h"

namespace fs = std::filesystem;
using platform::HeadlessHost;

namespace {

fs::path fresh_dir(const std::string& name)
{
    fs::path dir = fs::path(VEXO_BINARY_DIR) / "test_out" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string text_row(int row)
{
    std::string s;
    for (int col = 0; col < 80; ++col)
        s += char(vga::card().text[size_t(row) * 80 + size_t(col)] & 0xFF);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

int run_entry(platform::Host& host, const std::string& self, program::Entry entry,
              std::vector<std::string> args = {})
{
    std::vector<const char*> argv{self.c_str()};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return program::run(host, argv, entry);
}

// A host that a person looks at, for the wait after a runtime error.
struct ScreenHost : HeadlessHost {
    bool interactive() const override { return true; }
};

// A host whose exec fails, as a missing executable does.
struct FailingExecHost : HeadlessHost {
    bool exec(const std::string&, const std::vector<std::string>&) override { return false; }
};

std::string chain_target;

int chain_entry(std::span<const std::string>)
{
    program::chain(chain_target);
}

int missing_file_entry(std::span<const std::string>)
{
    program::runtime_error("KSC33REF.DAT: file not found");
}

std::unique_ptr<dos::TextOutput> left_open;
std::string left_open_name;

int chain_with_open_file_entry(std::span<const std::string>)
{
    left_open = std::make_unique<dos::TextOutput>(left_open_name);
    left_open->print("HANDOFF").newline();
    program::chain("_KADU.EXE");
}

// Reads the hand-off file at the moment the next program would start.
struct ReadingExecHost : HeadlessHost {
    std::string seen;
    bool exec(const std::string& path, const std::vector<std::string>& args) override
    {
        std::ifstream in(left_open_name, std::ios::binary);
        seen.assign(std::istreambuf_iterator<char>(in), {});
        return HeadlessHost::exec(path, args);
    }
};

int end_entry(std::span<const std::string>) { program::end(3); }

int context_entry(std::span<const std::string> args)
{
    const program::Context& c = program::context();
    EXPECT_EQ(args.size(), 2u);
    EXPECT_EQ(c.args, (std::vector<std::string>{"G", ""}));
    EXPECT_TRUE(fs::path(c.self).is_absolute()) << c.self;
    EXPECT_EQ(fs::path(c.self).filename(), "VEXODRV");
    EXPECT_EQ(fs::path(c.run_dir), fs::path(c.self).parent_path());
    return 7;
}

} // namespace

TEST(Program, TheEntrysResultAndContextAreItsRun)
{
    HeadlessHost h;
    fs::path cwd = fs::current_path();
    EXPECT_EQ(run_entry(h, "run/VEXODRV", context_entry, {"G", ""}), 7);
    EXPECT_EQ(fs::path(program::context().run_dir), (cwd / "run").lexically_normal());
    EXPECT_EQ(&platform::host(), &h);
}

TEST(Program, EndGivesItsStatus)
{
    HeadlessHost h;
    EXPECT_EQ(run_entry(h, "/x/_VEXO", end_entry), 3);
    EXPECT_EQ(h.present_count(), 0);
}

TEST(Program, ARuntimeErrorIsShownOnStderrAndTheTextScreenWithStatusOne)
{
    HeadlessHost h;
    vga::set_mode(vga::Mode::Graphics640x480x16);
    testing::internal::CaptureStderr();
    int status = run_entry(h, "/x/_VEXO", missing_file_entry);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Runtime error: KSC33REF.DAT: file not found\n");
    EXPECT_EQ(vga::card().mode, vga::Mode::Text80x25);
    EXPECT_EQ(text_row(0), "Runtime error: KSC33REF.DAT: file not found");
    EXPECT_EQ(text_row(1), "");
    EXPECT_EQ(h.present_count(), 1);
    const std::vector<uint32_t>& shown = h.last_frame();
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0u), long(shown.size())); // letters visible
    EXPECT_LT(h.elapsed(), 0.1); // no one to wait for
}

TEST(Program, AFileNotFoundOutsideTheRunDirectorySaysWhereTheSystemIsLaidOut)
{
    const fs::path run = fresh_dir("program_where") / "run";
    fs::create_directories(run);
    const fs::path elsewhere = run.parent_path();
    const std::string self = (run / "_VEXO").string();
    struct Case {
        std::string message;
        fs::path cwd;
        bool hint;
    };
    const Case cases[] = {
        {"File not found: .\\VEXODATA\\kaduout.dat", elsewhere, true},
        {"File not found: .\\VEXODATA\\kaduout.dat", run, false}, // truly missing
        {"Overflow", elsewhere, false},
    };
    const fs::path old_cwd = fs::current_path();
    for (const Case& c : cases) {
        static std::string message;
        message = c.message;
        fs::current_path(c.cwd);
        HeadlessHost h;
        testing::internal::CaptureStderr();
        int status = run_entry(h, self, [](std::span<const std::string>) -> int {
            program::runtime_error(message);
        });
        std::string err = testing::internal::GetCapturedStderr();
        fs::current_path(old_cwd);
        EXPECT_EQ(status, 1);
        std::string first = "Runtime error: " + c.message + "\n";
        EXPECT_EQ(err.substr(0, first.size()), first);
        if (c.hint) {
            EXPECT_NE(err.find(run.string()), std::string::npos) << err;
            EXPECT_NE(err.find("make run"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        } else {
            EXPECT_EQ(err, first);
        }
    }
}

TEST(Program, ALongMessageWrapsAtEightyColumns)
{
    HeadlessHost h;
    static std::string long_message;
    long_message = std::string(100, 'x');
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_entry(h, "/x/_VEXO",
                        [](std::span<const std::string>) -> int {
                            program::runtime_error(long_message);
                        }),
              1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(text_row(0), "Runtime error: " + std::string(65, 'x'));
    EXPECT_EQ(text_row(1), std::string(35, 'x'));
}

TEST(Program, OnAScreenTheErrorWaitsForAKeyOrTenSeconds)
{
    ScreenHost keyed;
    platform::InputEvent key;
    key.scancode = 0x39;
    keyed.add_event(2.0, key);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_entry(keyed, "/x/_VEXO", missing_file_entry), 1);
    EXPECT_NEAR(keyed.elapsed(), 2.0, 0.1);
    EXPECT_EQ(text_row(2), "Press any key to continue");

    ScreenHost idle;
    EXPECT_EQ(run_entry(idle, "/x/_VEXO", missing_file_entry), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_GE(idle.elapsed(), 10.0);
    EXPECT_LT(idle.elapsed(), 12.0);
}

TEST(Program, AChainIsRecordedWithTheResolvedPathAndNoExe)
{
    fs::path dir = fresh_dir("program_chain");
    std::ofstream(dir / "_KADU") << "";
    fs::create_directories(dir / "Sub");
    std::ofstream(dir / "Sub" / "Tool") << "";
    std::string self = (dir / "_VEXO").string();
    const struct {
        const char* dos_name;
        fs::path expect;
    } cases[] = {
        {"_KADU.EXE", dir / "_KADU"},
        {"_kadu.exe", dir / "_KADU"},          // the existing spelling wins
        {"Sub\\TOOL.Exe", dir / "Sub" / "Tool"},
        {"_MOLVERN.EXE", dir / "_MOLVERN"},    // missing: recorded as named
        {"PLAIN", dir / "PLAIN"},
    };
    for (const auto& c : cases) {
        HeadlessHost h;
        chain_target = c.dos_name;
        EXPECT_EQ(run_entry(h, self, chain_entry), 0) << c.dos_name;
        ASSERT_EQ(h.execs().size(), 1u) << c.dos_name;
        EXPECT_EQ(h.execs()[0].path, c.expect.string()) << c.dos_name;
        EXPECT_TRUE(h.execs()[0].args.empty());
    }
}

TEST(Program, AChainThatCannotStartIsARuntimeError)
{
    FailingExecHost h;
    chain_target = "_KADU.EXE";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_entry(h, "/nowhere/_VEXO", chain_entry), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error: cannot start /nowhere/_KADU\n");
}

TEST(Program, FilesAreWrittenOutBeforeTheNextProgramStarts)
{
    fs::path dir = fresh_dir("program_chain_files");
    left_open_name = (dir / "KADUOUT.DAT").string();
    ReadingExecHost h;
    EXPECT_EQ(run_entry(h, (dir / "_VEXO").string(), chain_with_open_file_entry), 0);
    EXPECT_EQ(h.seen, "HANDOFF\r\n");
    EXPECT_FALSE(left_open->is_open());
    ASSERT_EQ(h.execs().size(), 1u);
    EXPECT_EQ(h.execs()[0].path, (dir / "_KADU").string());
    left_open.reset();
}

TEST(Program, AChainToABadNameIsARuntimeErrorNotAnExec)
{
    HeadlessHost h;
    chain_target = "_KA*DU.EXE";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_entry(h, "/x/_VEXO", chain_entry), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("_KA*DU"), std::string::npos) << err;
    EXPECT_TRUE(h.execs().empty());
}
