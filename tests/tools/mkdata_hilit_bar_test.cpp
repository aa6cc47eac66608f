// HilitBar.dat: the block the selection pages put over a list line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/memimage.h"
#include "tools/mkdata/mkdata.h"

namespace fs = std::filesystem;

TEST(HilitBar, IsAGreenBarOfOneListLineWithinTheWordsThePagesLoad)
{
    const fs::path out = fs::temp_directory_path() / ("vexo-mkdata-hilit-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    mkdata::Job job;
    job.source = (fs::path(VEXO_SOURCE_DIR) / "data").string();
    job.out = out.string();
    mkdata::write_hilit_bar(job);
    std::ifstream in(out / "HilitBar.dat", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove_all(out);
    const auto img = platform::decode_memimage(file, "HilitBar.dat");
    ASSERT_TRUE(img) << img.error;
    const std::vector<uint8_t> b(img.data.begin(), img.data.end());
    ASSERT_GE(b.size(), 4u);
    const int w = b[0] | b[1] << 8, h = b[2] | b[3] << 8;
    EXPECT_EQ(w, 312);
    EXPECT_EQ(h, 15);
    EXPECT_LE(b.size(), 2u * 1186u);
    const int row_bytes = (w + 7) / 8;
    ASSERT_EQ(b.size(), size_t(4 + h * 4 * row_bytes));
    const auto colour = [&](int x, int y) {
        int c = 0;
        for (int p = 0; p < 4; ++p)
            c |= ((b[size_t(4 + (y * 4 + p) * row_bytes + x / 8)] >> (7 - x % 8)) & 1) << p;
        return c;
    };
    int green = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) green += colour(x, y) == 10;
    EXPECT_EQ(green, w * h - 4);
    EXPECT_EQ(colour(0, 0), 0);
    EXPECT_EQ(colour(w - 1, h - 1), 0);
}
