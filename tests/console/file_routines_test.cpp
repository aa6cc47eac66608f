/*
 * Checks the file helpers on real files in the test's private directory, and two plain
 * calculations that need no console. The copy and directory tests prepare files through the host's
 * file system, call the routine, then look at both the returned code and what is left on disk.
 * Drive D: is a folder with a set capacity, which makes a full disk repeatable.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "console/file_routines.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

struct RoundCase {
    float x;
    int n;
    float expected;
};

TEST(RoundTo, RoundsToAMultipleOfTheDecimalPlace)
{
    // Halves go up, not away from zero: 2.5 gives 3 but -2.5 gives -2. With n = 1 the place is
    // ten, so 1235 gives 1240 while 1234.5 gives 1230.
    const RoundCase cases[] = {
        {12.345f, -2, 12.35f}, {-2.5f, 0, -2.0f},  {2.5f, 0, 3.0f},    {2.4999f, 0, 2.0f}, {0.05f, -1, 0.1f},
        {-0.04f, -1, 0.0f},    {1234.5f, 1, 1230.0f}, {1235.0f, 1, 1240.0f}, {99999.4f, 0, 99999.0f}, {0.0f, -2, 0.0f},
    };
    for (const RoundCase& c : cases) {
        float r = -1.0f;
        ROUND_TO(c.x, c.n, r);
        EXPECT_FLOAT_EQ(r, c.expected) << c.x << " to 10^" << c.n;
    }
}

class FileRoutines : public ConsoleTest {
protected:
    // A file that cannot be opened reads as an empty string, so absence has to be checked with
    // fs::exists.
    std::string bytes(const std::string& relative)
    {
        std::ifstream in(file(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& relative, const std::string& content)
    {
        std::ofstream(file(relative), std::ios::binary) << content;
    }
};

TEST_F(FileRoutines, CopyFileCopiesLongEmptyAndOverwrittenFilesWhole)
{
    std::string big;
    // 10000 is not a multiple of 23 (the remainder is 18), so a piece copied twice or out of order
    // would change the content.
    for (int i = 0; i < 25017; ++i) big += char('A' + i % 23); // two pieces of 10000 and a shorter one
    const std::pair<std::string, std::string> cases[] = {{"big", big}, {"empty", ""}, {"short", "abc"}};
    write("dest", std::string(30000, 'z')); // a longer file of the destination's name leaves no tail
    for (const auto& [name, content] : cases) {
        write(name, content);
        EXPECT_EQ(COPY_FILE(name, "dest"), 0) << name;
        EXPECT_EQ(bytes("dest"), content) << name;
    }
}

TEST_F(FileRoutines, CopyFileOfAMissingSourceGives53AndLeavesNoDestination)
{
    EXPECT_EQ(COPY_FILE("nothing.voc", "copy.voc"), 53);
    EXPECT_FALSE(fs::exists(file("copy.voc")));
    write("copy.voc", "old");
    EXPECT_EQ(COPY_FILE("nothing.voc", "copy.voc"), 53);
    EXPECT_FALSE(fs::exists(file("copy.voc")));
}

TEST_F(FileRoutines, CopyFileOntoAFullDriveGives61AndLeavesNothing)
{
    fs::create_directories(file("ram"));
    dos::set_drive('D', file("ram").string());
    dos::set_drive_capacity('D', 1000);
    write("ram/already", std::string(600, 'x'));
    write("five", std::string(500, 'v'));
    write("three", std::string(300, 'v'));
    // 600 of the 1000 bytes are taken: 500 do not fit in the remaining 400, but 300 do.
    EXPECT_EQ(COPY_FILE("five", "D:\\five"), 61);
    EXPECT_FALSE(fs::exists(file("ram/five")));
    EXPECT_EQ(COPY_FILE("three", "D:\\three"), 0);
    EXPECT_EQ(COPY_FILE("three", "D:\\three"), 0); // a copy over itself needs no more room
    EXPECT_EQ(COPY_FILE("three", "C:\\three"), 68); // a drive that is not there
}

TEST_F(FileRoutines, MakeDirReportsWhetherItMadeTheDirectory)
{
    EXPECT_EQ(MAKE_DIR("VOICES"), 1);
    EXPECT_TRUE(fs::is_directory(file("VOICES")));
    write("VOICES/keep", "x");
    // 0 stands for a directory that exists as well as for one that could not be made, so the
    // result alone does not tell them apart.
    EXPECT_EQ(MAKE_DIR("VOICES"), 0);
    EXPECT_EQ(MAKE_DIR("voices"), 0); // names match without regard to case
    EXPECT_EQ(bytes("VOICES/keep"), "x");
    EXPECT_EQ(MAKE_DIR("NO\\SUCH\\PARENT"), 0);
}

TEST(WindTableEmpty, OnlyDirectionsAndSpeedsCount)
{
    WindTable t;
    t.TITLE = "A title";
    for (int i = 0; i < WIND_POINTS; ++i) t.POINTS[size_t(i)].ALT10 = int16_t(100 * i);
    int16_t empty = -1;
    WIND_TABLE_EMPTY(t, empty);
    EXPECT_EQ(empty, 1);
    t.POINTS[19].DIRECTION = 270;
    WIND_TABLE_EMPTY(t, empty);
    EXPECT_EQ(empty, 0);
    // With the direction back at 0, the speed alone must make the table count as filled; 0.5 would
    // be lost if it were cut to a whole number.
    t.POINTS[19].DIRECTION = 0;
    t.POINTS[0].SPEED = 0.5f;
    WIND_TABLE_EMPTY(t, empty);
    EXPECT_EQ(empty, 0);
}

} // namespace
