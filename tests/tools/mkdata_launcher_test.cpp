// mkdata's launcher and playback files: the title picture's size and look,
// the title notice inside its box, and the installed replay settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/plbk_ini.h"
#include "data/launcher/notice.h"
#include "tools/mkdata/mkdata.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Colour of pixel (x, y) of a picture of 960-byte records.
int colour(const std::vector<uint8_t>& rec, int x, int y)
{
    const size_t base = size_t(y / 3) * 960 + size_t((y % 3) * 80 + x / 8);
    int c = 0;
    for (size_t p = 0; p < 4; ++p) c |= ((rec[base + 240 * p] >> (7 - x % 8)) & 1) << p;
    return c;
}

TEST(LauncherFamily, TitlePictureIs160RecordsOfTheOrbiterOverTheEarth)
{
    const fs::path out = fs::temp_directory_path() / ("vexo-mkdata-launcher-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out / "VEXODATA");
    mkdata::Job job;
    job.source = std::string(VEXO_SOURCE_DIR) + "/data";
    job.out = (out / "VEXODATA").string();
    mkdata::write_launcher(job);
    mkdata::write_playback(job);
    const auto rec = slurp(out / "VEXODATA" / "front.dat");
    ASSERT_EQ(rec.size(), 160u * 960u);
    // Stars in the black sky above, the blue Earth below, the white orbiter
    // in the middle.
    EXPECT_EQ(colour(rec, 5, 200), 0);
    EXPECT_EQ(colour(rec, 320, 420), 6);
    std::set<int> used;
    int body = 0;
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2) {
            used.insert(colour(rec, x, y));
            body += colour(rec, x, y) == 14 && x > 200 && x < 450 && y > 100 && y < 340;
        }
    EXPECT_GT(body, 1500); // a quarter of the pixels: the orbiter's white top
    EXPECT_GE(used.size(), 8u);

    const auto settings = read_plbk_ini((out / "PLBK.INI").string());
    ASSERT_TRUE(settings.has_value());
    EXPECT_GT(settings->PLBK_START_ALT, 100000); // above every recording: its top
    EXPECT_EQ(settings->PLBK_SPEED, 1.0f);
    EXPECT_EQ(settings->PLBK_VIEW, 0);
    fs::remove_all(out);
}

TEST(LauncherFamily, NoticeLinesMustStayInsideTheBox)
{
    EXPECT_NO_THROW(mkdata::check_notice(title_notice::LINES));
    using title_notice::Line;
    // 50 characters fit between the frame lines (51 start at column 16 too).
    static const std::string long_line(51, 'x'), widest_line(50, 'x');
    const std::vector<std::vector<Line>> refused = {
        {{11, long_line}},
        {{10, "above the box"}},
        {{20, "below the box"}},
        {{13, "rows"}, {13, "must rise"}},
        {{13, "a tab\there"}},
    };
    for (const auto& lines : refused) EXPECT_THROW(mkdata::check_notice(lines), mkdata::Failure) << lines[0].text;
    const std::vector<Line> widest = {{11, widest_line}, {19, "last row"}};
    EXPECT_NO_THROW(mkdata::check_notice(widest));
}

} // namespace
