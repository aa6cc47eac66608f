#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/scene.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/recording.h"
#include "sim/runway.h"
#include "sim/vexo.h"
#include "tests/sim/runway_fixture.h"

using namespace runway_fixture;

namespace {

std::vector<uint8_t> read_bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void touch(const std::filesystem::path& p, const std::string& text = "old")
{
    std::ofstream(p, std::ios::binary) << text;
}

// A recognisable state for sample k: every field tells k apart.
void set_state(int k)
{
    R_ECI = Vec3D{{1.0e7 + k, -2.0e7 - k, 5.0e6 + 0.25 * k}};
    ATT_MATRIX = Mat3S::identity();
    ATT_MATRIX.row_col(1, 1) = 0.5f;
    ATT_MATRIX.row_col(1, 2) = -0.25f;
    ATT_MATRIX.row_col(2, 3) = 0.125f;
    PITCH_ANGLE = -0.157f;
    ROLL_ANGLE = 0.5f;
    SIM_TIME = float(k);
    GEAR_LOWERED = int16_t(k % 2);
    CHUTE_STATE = int16_t(k % 4);
}

// Field f of sample n (both from 1) of a recording file's bytes.
int32_t field(const std::vector<uint8_t>& file_bytes, int n, int f)
{
    return dos::get_i32(file_bytes, size_t(7 + 52 * (n - 1) + 4 * (f - 1)));
}

class Recording : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        STORE_PLAYBACK = 1;
        PLBK_BLOCK = 0;
        SAMPLE_COUNT = 0;
        PLBK_BUFFER.fill(0);
    }
    void take(int from, int to)
    {
        for (int k = from; k <= to; ++k) {
            set_state(k);
            take_plbk_sample();
        }
    }
};

TEST_F(Recording, AFullBufferIsWrittenAsAMemoryImageOfItsSamplesInOrder)
{
    take(1, 120);
    EXPECT_EQ(SAMPLE_COUNT, 0);
    EXPECT_EQ(PLBK_BLOCK, 1);
    const auto bytes = read_bytes(file("PLBK1.DAT"));
    ASSERT_EQ(bytes.size(), 7u + 6240u);
    EXPECT_EQ(bytes[0], 0xFD);
    EXPECT_EQ(dos::get_i16(bytes, 5), 6240);
    for (int n : {1, 2, 77, 120}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(field(bytes, n, PS_POS), 10000000 + n);
        EXPECT_EQ(field(bytes, n, PS_POS + 1), -20000000 - n);
        EXPECT_EQ(field(bytes, n, PS_POS + 2), basic::CLNG(5.0e6 + 0.25 * n));
        // The body x axis is row 1 of the attitude, the y axis row 2.
        EXPECT_EQ(field(bytes, n, PS_XAXIS), 5000);
        EXPECT_EQ(field(bytes, n, PS_XAXIS + 1), -2500);
        EXPECT_EQ(field(bytes, n, PS_XAXIS + 2), 0);
        EXPECT_EQ(field(bytes, n, PS_YAXIS), 0);
        EXPECT_EQ(field(bytes, n, PS_YAXIS + 1), 10000);
        EXPECT_EQ(field(bytes, n, PS_YAXIS + 2), 1250);
        EXPECT_EQ(field(bytes, n, PS_PITCH), -157);
        EXPECT_EQ(field(bytes, n, PS_ROLL), 500);
        EXPECT_EQ(field(bytes, n, PS_TIME), 1000 * n);
        EXPECT_EQ(field(bytes, n, PS_FLAGS), (n % 2) * 4 + n % 4);
    }
    // Saving marked the buffer empty.
    for (long n = 1; n <= 120; ++n) EXPECT_EQ(PLBK_BUFFER(PS_POS, n), 0);
}

TEST_F(Recording, PositionsRoundHalvesToEven)
{
    set_state(1);
    R_ECI = Vec3D{{2.5, 3.5, -2.5}};
    take_plbk_sample();
    EXPECT_EQ(PLBK_BUFFER(1, 1), 2);
    EXPECT_EQ(PLBK_BUFFER(2, 1), 4);
    EXPECT_EQ(PLBK_BUFFER(3, 1), -2);
}

TEST_F(Recording, BlocksAreNumberedOnAndTheLastOneKeepsOldFieldsBehindItsSamples)
{
    take(1, 250);
    EXPECT_EQ(SAMPLE_COUNT, 10);
    SAVE_PLBK_BLOCK(); // the end of the run
    EXPECT_EQ(PLBK_BLOCK, 3);
    ASSERT_TRUE(std::filesystem::exists(file("PLBK2.DAT")));
    EXPECT_EQ(field(read_bytes(file("PLBK2.DAT")), 1, PS_TIME), 121000);
    const auto last = read_bytes(file("PLBK3.DAT"));
    ASSERT_EQ(last.size(), 6247u);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(field(last, n, PS_TIME), 1000 * (240 + n));
    // Sample 11 on is empty, its other fields still those of block 2.
    for (int n : {11, 120}) {
        for (int f = PS_POS; f < PS_POS + 3; ++f) EXPECT_EQ(field(last, n, f), 0);
        EXPECT_EQ(field(last, n, PS_TIME), 1000 * (120 + n));
        EXPECT_EQ(field(last, n, PS_ROLL), 500);
    }
    EXPECT_FALSE(std::filesystem::exists(file("PLBK4.DAT")));
}

TEST_F(Recording, ARunEndingRightAfterAFullBlockWritesOneAllEmptyFile)
{
    take(1, 120);
    SAVE_PLBK_BLOCK();
    const auto last = read_bytes(file("PLBK2.DAT"));
    ASSERT_EQ(last.size(), 6247u);
    for (int n = 1; n <= 120; ++n)
        for (int f = PS_POS; f < PS_POS + 3; ++f) ASSERT_EQ(field(last, n, f), 0) << n;
}

TEST_F(Recording, WithoutRecordingSamplesAreTakenButNoFileIsTouched)
{
    STORE_PLAYBACK = 0;
    touch(file("PLBK1.DAT"));
    touch(file("PlbkArea.dat"), "KSC33REF.DAT\r\nKSC33LO.DAT\r\nKSC33\r\n");
    const auto before = read_bytes(file("PLBK1.DAT"));
    take(1, 130);
    SAVE_PLBK_BLOCK();
    EXPECT_EQ(PLBK_BLOCK, 0);
    EXPECT_EQ(read_bytes(file("PLBK1.DAT")), before);
    EXPECT_FALSE(std::filesystem::exists(file("PLBK2.DAT")));

    // Samples 121 to 130 went into the buffer all the same, before the save
    // emptied it.
    STORE_PLAYBACK = 0;
    SAMPLE_COUNT = 0;
    take(1, 3);
    EXPECT_EQ(SAMPLE_COUNT, 3);
    EXPECT_EQ(PLBK_BUFFER(PS_TIME, 3), 3000);

    // The run reset of an unrecorded run deletes and writes nothing either.
    start_program_state();
    RESET_SLOT = 1;
    RUN_RESET();
    EXPECT_EQ(read_bytes(file("PLBK1.DAT")), before);
    EXPECT_EQ(read_bytes(file("PlbkArea.dat")).size(), 34u);
}

TEST_F(Recording, ClearingEmptiesThePositionsOnly)
{
    take(1, 5);
    CLEAR_PLBK_BUFFER();
    for (long n = 1; n <= 5; ++n) {
        EXPECT_EQ(PLBK_BUFFER(PS_POS, n), 0);
        EXPECT_EQ(PLBK_BUFFER(PS_POS + 2, n), 0);
        EXPECT_EQ(PLBK_BUFFER(PS_TIME, n), 1000 * n);
    }
    EXPECT_EQ(SAMPLE_COUNT, 5); // the count is the frame's, not the clear's
}

TEST_F(Recording, ARecordedRunDeletesEveryOldRecordingAndWritesTheSceneFile)
{
    for (const char* name : {"PLBK1.DAT", "PLBK2.DAT", "PLBK3.DAT", "PLBK5.DAT", "plbk12.dat", "PLBK0.DAT"})
        touch(file(name));
    for (const char* name : {"PLBK.INI", "PLBKX.DAT", "PLBK1.BAK", "NOTPLBK1.DAT"}) touch(file(name));
    PLBK_BLOCK = 7;
    SAMPLE_COUNT = 33;
    SCENE_REF_FILE = "KSC33REF.DAT";
    SCENE_OPTIONS.SCENE_FILE = "KSC33HI.DAT";
    RUNWAY_NAME = "SLF5 ";
    start_recording();
    EXPECT_EQ(PLBK_BLOCK, 0);
    EXPECT_EQ(SAMPLE_COUNT, 0);
    for (const char* name : {"PLBK1.DAT", "PLBK2.DAT", "PLBK3.DAT", "PLBK5.DAT", "plbk12.dat", "PLBK0.DAT"})
        EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
    for (const char* name : {"PLBK.INI", "PLBKX.DAT", "PLBK1.BAK", "NOTPLBK1.DAT"})
        EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
    const auto area = read_bytes(file("PlbkArea.dat"));
    const std::string want = "KSC33REF.DAT\r\nKSC33HI.DAT\r\nSLF5 \r\n";
    EXPECT_EQ(std::string(area.begin(), area.end()), want);
}

TEST_F(Recording, TheRunResetOfARecordedRunPreparesTheRecording)
{
    touch(file("PLBK1.DAT"));
    touch(file("PLBK4.DAT"));
    touch(file("PLBKAREA.DAT"), "old text that is longer than the new one\r\n\r\n\r\n\r\n");
    PLBK_BUFFER.fill(5);
    start_program_state();
    STORE_PLAYBACK = 1;
    SCENE_OPTIONS.SCENE_DETAIL = 0;
    RESET_SLOT = 1;
    RUN_RESET();
    EXPECT_FALSE(std::filesystem::exists(file("PLBK1.DAT")));
    EXPECT_FALSE(std::filesystem::exists(file("PLBK4.DAT")));
    // The existing file is replaced whatever the case of its name.
    const auto area = read_bytes(file("PLBKAREA.DAT"));
    EXPECT_EQ(std::string(area.begin(), area.end()), "KSC33REF.DAT\r\nKSC33LO.DAT\r\nKSC33\r\n");
    for (long n = 1; n <= 120; ++n) EXPECT_EQ(PLBK_BUFFER(PS_POS + 1, n), 0);
    EXPECT_EQ(PLBK_BUFFER(PS_TIME, 1), 5);
}

} // namespace
