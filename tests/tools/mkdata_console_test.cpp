// The console family of mkdata: the background, the button faces, the bar
// and the help pages in their formats, and bad help sources refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/memimage.h"
#include "tools/mkdata/mkdata.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = fs::path(VEXO_SOURCE_DIR) / "data";

std::vector<uint8_t> slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConsoleFamily : public ::testing::Test {
protected:
    static fs::path out;
    static void SetUpTestSuite()
    {
        out = fs::temp_directory_path() / ("vexo-mkdata-console-" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
        mkdata::Job job;
        job.source = SOURCE.string();
        job.out = out.string();
        mkdata::write_console(job);
    }
    static void TearDownTestSuite() { fs::remove_all(out); }
};
fs::path ConsoleFamily::out;

TEST_F(ConsoleFamily, TheBackgroundIs160RecordsWithABlackMessagePanel)
{
    const auto pic = slurp(out / "kadupanl.DAT");
    ASSERT_EQ(pic.size(), 160u * 960u);
    auto colour = [&](int x, int y) {
        int c = 0;
        for (int p = 0; p < 4; ++p)
            c |= ((pic[size_t(960 * (y / 3) + 240 * p + 80 * (y % 3) + x / 8)] >> (7 - x % 8)) & 1) << p;
        return c;
    };
    for (auto [x, y] : {std::pair{384, 264}, {217, 156}, {551, 372}, {242, 131}, {526, 397}}) EXPECT_EQ(colour(x, y), 0);
    EXPECT_NE(colour(5, 240), 0); // the housing around it is drawn
}

struct FaceCase {
    int n;
    int width, height;
};

TEST_F(ConsoleFamily, EveryButtonFaceFitsItsBevelLitAndOff)
{
    const FaceCase cases[] = {{1, 70, 38}, {2, 70, 38}, {3, 70, 38}, {4, 70, 38},
                              {5, 70, 38}, {6, 40, 30}, {7, 70, 38}, {8, 70, 38}};
    for (const FaceCase& c : cases)
        for (const char* state : {"_on.dat", "_off.dat"}) {
            const std::string name = "but" + std::to_string(c.n) + state;
            const auto file = slurp(out / name);
            const auto img = platform::decode_memimage(file, name);
            ASSERT_TRUE(img) << img.error;
            EXPECT_EQ(img.data[0] | (img.data[1] << 8), c.width) << name;
            EXPECT_EQ(img.data[2] | (img.data[3] << 8), c.height) << name;
            EXPECT_EQ(img.data.size(), 4u + size_t(c.height) * 4 * ((c.width + 7) / 8)) << name;
        }
    EXPECT_NE(slurp(out / "but1_on.dat"), slurp(out / "but1_off.dat"));
}

TEST_F(ConsoleFamily, TheOptionsBarCoversTheLongestRowWithinItsReadersBuffer)
{
    const auto file = slurp(out / "SYSOPBAR.DAT");
    const auto img = platform::decode_memimage(file, "SYSOPBAR.DAT");
    ASSERT_TRUE(img) << img.error;
    EXPECT_LE(img.data.size(), 698u * 2);
    EXPECT_GE(img.data[0] | (img.data[1] << 8), 26 * 8);
}

TEST_F(ConsoleFamily, HelpPagesAreCrLfTextOfAtMost39Columns)
{
    for (const char* name : {"Help.hlp", "reset_pt.hlp", "joystick.hlp", "WindTbl.hlp", "playback.hlp", "go.hlp",
                             "sysopt.hlp", "quit.hlp"}) {
        const auto bytes = slurp(out / name);
        ASSERT_FALSE(bytes.empty()) << name;
        size_t column = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_EQ(bytes[i - 1], '\r') << name;
                column = 0;
            } else if (bytes[i] != '\r') {
                EXPECT_LE(bytes[i], 122) << name;
                EXPECT_LE(++column, 39u) << name;
            }
        }
    }
}

struct BadHelp {
    std::string text;
    std::string says;
};

TEST(ConsoleFamilySources, HelpPagesTheConsoleCannotShowAreRefusedNamingTheLine)
{
    const BadHelp cases[] = {
        {"fine\n" + std::string(40, 'x') + "\n", "go.hlp:2: 40 columns"},
        {"\t" + std::string(37, 'x') + "\n", "go.hlp:1: 40 columns"},
        {"a {brace}\n", "go.hlp:1: character 123"},
        {"caf\xc3\xa9\n", "go.hlp:1: character 195"},
        {"", "is empty"},
    };
    for (const BadHelp& c : cases) {
        const fs::path src = fs::temp_directory_path() / ("vexo-mkdata-console-src-" + std::to_string(::getpid()));
        const fs::path dst = src.string() + "-out";
        fs::remove_all(src);
        fs::remove_all(dst);
        fs::create_directories(dst);
        fs::copy(SOURCE, src, fs::copy_options::recursive);
        std::ofstream(src / "console" / "help" / "go.hlp", std::ios::binary) << c.text;
        mkdata::Job job;
        job.source = src.string();
        job.out = dst.string();
        try {
            mkdata::write_console(job);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const mkdata::Failure& f) {
            EXPECT_NE(std::string(f.what()).find(c.says), std::string::npos) << f.what();
        }
        fs::remove_all(src);
        fs::remove_all(dst);
    }
}

} // namespace
