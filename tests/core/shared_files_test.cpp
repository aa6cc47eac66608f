// The readers and writers of the files the programs hand each other: what
// one program writes, the next reads back field for field, and a damaged
// file is named.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/handoff.h"
#include "core/plbk_ini.h"
#include "core/recording_file.h"
#include "core/reset_points.h"
#include "core/stick_cal.h"
#include "core/wind_tables.h"
#include "platform/files.h"
#include "platform/host_headless.h"
#include "tests/runtime_error_of.h"

namespace {

class SharedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(VEXO_BINARY_DIR) / "test-output" / "core_files" /
              (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dos::set_drive('X', dir.string());
    }
    void TearDown() override
    {
        dos::close_all();
        dos::set_drive('X', "");
        platform::set_host(nullptr);
    }
    std::string bytes_of(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    platform::HeadlessHost host;
    std::filesystem::path dir;
    const std::string data = "X:\\";
};

TEST_F(SharedFiles, HandoffLineHasEightFieldsThenFourPrintZones)
{
    ConsoleOptions o;
    o.PASSTHROUGH = 0;
    o.RESET_SLOT = 5;
    o.JOYSTICK_ON = 1;
    o.SCENE_DETAIL = -1;
    o.HUD_POWER = 1;
    o.WIND_ON = 0;
    o.WIND_TABLE_NO = 2;
    o.STORE_PLAYBACK = 1;
    o.SOUND_ON = -1;
    o.VOICE_DRIVE = 4;
    o.EXTERIOR_VIEW = 0;
    o.RAM_DRIVE = 4;
    write_console_options(data, o);
    // " 0  5  1 -1  1  0  2  1 " is 24 columns; fields 9 to 12 start at 28, 42, 56, 70.
    EXPECT_EQ(bytes_of("KADUOUT.DAT"),
              " 0  5  1 -1  1  0  2  1     -1             4             0             4 \r\n");
    const ConsoleOptions back = read_console_options(data);
    EXPECT_EQ(console_option_fields(back), console_option_fields(o));
}

TEST_F(SharedFiles, HandoffMissingOrShortIsNamedWithTheField)
{
    EXPECT_NE(error_of([&] { read_console_options(data); }).find("KADUOUT.DAT"), std::string::npos);
    put("KADUOUT.DAT", " 0  5  1 -1 \r\n");
    const std::string why = error_of([&] { read_console_options(data); });
    EXPECT_NE(why.find("KADUOUT.DAT"), std::string::npos) << why;
    EXPECT_NE(why.find("field 5"), std::string::npos) << why;
    put("KADUOUT.DAT", " 0 99999 1 1 1 0 0 0 0 0 0 0\r\n");
    EXPECT_NE(error_of([&] { read_console_options(data); }).find("field 2"), std::string::npos);
}

TEST_F(SharedFiles, ResetPointSlotsReadBackAndPastTheEndAreEmpty)
{
    ResetPoint p;
    p.RP_TITLE = "Placed on the profile, 10 nm";
    p.RP_ALT = 18000.0f;
    p.RP_VEL = 607.0f;
    p.RP_HDOT = -200.0f;
    p.RP_RANGE = 10.0f;
    p.RP_RUNWAY = 1;
    p.RP_PHASE = 3;
    write_reset_point(data, 9, p);
    EXPECT_EQ(reset_point_records(data), 9);
    EXPECT_EQ(std::filesystem::file_size(dir / "resetpts.dat"), 9u * RESET_POINT_BYTES);
    const ResetPoint back = read_reset_point(data, 9);
    EXPECT_EQ(encode_reset_point(back), encode_reset_point(p));
    EXPECT_TRUE(reset_point_empty(read_reset_point(data, 3)));
    EXPECT_TRUE(reset_point_empty(read_reset_point(data, 15)));
}

TEST_F(SharedFiles, WindTablesRoundTripAndACutTableReadsAsZeros)
{
    WindTable t;
    t.TITLE = "Shear";
    for (int k = 0; k < WIND_POINTS; ++k) t.POINTS[size_t(k)] = WindPoint{int16_t(k * 100), int16_t(330), 20.0f + k};
    write_wind_table(data, 2, t);
    EXPECT_EQ(wind_file_length(data), 2 * WIND_TABLE_BYTES);
    EXPECT_EQ(wind_table_count(data), 2);
    ASSERT_TRUE(read_wind_table(data, 2));
    EXPECT_EQ(encode_wind_table(*read_wind_table(data, 2)), encode_wind_table(t));
    EXPECT_FALSE(read_wind_table(data, 0));
    EXPECT_FALSE(read_wind_table(data, 3));
    // Table 1 was never written: zeros, whose altitudes do not rise.
    ASSERT_TRUE(read_wind_table(data, 1));
    EXPECT_EQ(wind_table_refusal(*read_wind_table(data, 1)), "BAD ALTS");
    EXPECT_EQ(wind_table_refusal(t), "");
}

TEST_F(SharedFiles, AWindTheSimulatorCannotHoldIsRefused)
{
    WindTable t;
    for (int k = 0; k < WIND_POINTS; ++k) t.POINTS[size_t(k)] = WindPoint{int16_t(k * 100), 90, 10.0f};
    struct Case {
        float speed;
        std::string why;
    };
    for (const Case& c : {Case{40000.0f, "BAD SPEED"}, Case{std::numeric_limits<float>::quiet_NaN(), "BAD SPEED"},
                          Case{32000.0f, ""}}) {
        t.POINTS[7].SPEED = c.speed;
        EXPECT_EQ(wind_table_refusal(t), c.why) << c.speed;
    }
    t.POINTS[7].SPEED = 10.0f;
    t.POINTS[7].ALT10 = t.POINTS[6].ALT10;
    EXPECT_EQ(wind_table_refusal(t), "BAD ALTS");
}

TEST_F(SharedFiles, WindPointComponentsBlowAwayFromWhereTheWindComesFrom)
{
    int16_t n = 0, e = 0;
    ASSERT_TRUE(wind_point_components(WindPoint{0, 0, 20.0f}, n, e)); // from the north
    EXPECT_EQ(n, -20);
    EXPECT_EQ(e, 0);
    ASSERT_TRUE(wind_point_components(WindPoint{0, 270, 15.0f}, n, e)); // from the west
    EXPECT_EQ(n, 0);
    EXPECT_EQ(e, 15);
}

TEST_F(SharedFiles, RecordingFilesRoundTripAndADamagedOneIsNamed)
{
    PlbkBuffer b;
    int32_t v = 1;
    for (int32_t& x : b) x = v++;
    write_plbk_file(data, 3, b);
    PlbkBuffer back;
    std::string why;
    EXPECT_EQ(read_plbk_file(data, 3, back, why), PlbkRead::Ok);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), back.begin()));
    EXPECT_EQ(back(PS_TIME, 2), b(PS_TIME, 2));
    EXPECT_EQ(read_plbk_file(data, 4, back, why), PlbkRead::Missing);

    const std::string whole = bytes_of("PLBK3.DAT");
    put("PLBK5.DAT", whole.substr(0, 1000));
    EXPECT_EQ(read_plbk_file(data, 5, back, why), PlbkRead::Damaged);
    EXPECT_NE(why.find("PLBK5.DAT"), std::string::npos) << why;
    put("PLBK6.DAT", "garbage that is no memory image");
    EXPECT_EQ(read_plbk_file(data, 6, back, why), PlbkRead::Damaged);

    EXPECT_TRUE(is_recording_file("plbk12.dat"));
    EXPECT_FALSE(is_recording_file("PlbkArea.dat"));
    EXPECT_FALSE(is_recording_file("PLBK.DAT"));
}

TEST_F(SharedFiles, SceneFileOfTheRecordingReadsBackItsThreeLines)
{
    EXPECT_FALSE(read_plbk_area(data));
    write_plbk_area(data, PlbkArea{"KSC33REF.DAT", "KSC33HI.DAT", "KSC33"});
    const auto a = read_plbk_area(data);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->SCENE_REF_FILE, "KSC33REF.DAT");
    EXPECT_EQ(a->SCENE_FILE, "KSC33HI.DAT");
    EXPECT_EQ(a->RUNWAY_NAME, "KSC33");
    put("PlbkArea.dat", "KSC33REF.DAT\r\n");
    EXPECT_FALSE(read_plbk_area(data));
}

TEST_F(SharedFiles, ReplaySettingsRoundTripAndAMissingFileMeansDefaults)
{
    const std::string ini = data + "PLBK.INI";
    EXPECT_FALSE(read_plbk_ini(ini));
    write_plbk_ini(PlaybackSettings{12000, 0.5f, 1}, ini);
    EXPECT_EQ(bytes_of("PLBK.INI"), " 12000         .5            1 \r\n");
    const auto s = read_plbk_ini(ini);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->PLBK_START_ALT, 12000);
    EXPECT_EQ(s->PLBK_SPEED, 0.5f);
    EXPECT_EQ(s->PLBK_VIEW, 1);
    put("PLBK.INI", " 12000 \r\n");
    const std::string why = error_of([&] { read_plbk_ini(ini); });
    EXPECT_NE(why.find("PLBK.INI"), std::string::npos) << why;
    EXPECT_NE(why.find("speed"), std::string::npos) << why;
    struct Case {
        float speed;
        int16_t choice;
    };
    for (const Case& c : {Case{0.5f, 1}, Case{1.0f, 2}, Case{2.0f, 3}, Case{5.0f, 4}, Case{10.0f, 5},
                          Case{3.0f, 0}, Case{0.0f, 0}})
        EXPECT_EQ(plbk_speed_choice(c.speed), c.choice) << c.speed;
}

TEST_F(SharedFiles, StickCalibrationRoundTripsAndAShortFileIsNamed)
{
    write_stick_cal(data, StickCal{128, 127, 250, 5, 3, 252});
    const StickCal c = read_stick_cal(data);
    EXPECT_EQ(c.X_CENTER, 128);
    EXPECT_EQ(c.Y_CENTER, 127);
    EXPECT_EQ(c.Y_AFT, 250);
    EXPECT_EQ(c.Y_FWD, 5);
    EXPECT_EQ(c.X_LEFT, 3);
    EXPECT_EQ(c.X_RIGHT, 252);
    put("sticker.dat", " 128  127 \r\n");
    const std::string why = error_of([&] { read_stick_cal(data); });
    EXPECT_NE(why.find("sticker.dat"), std::string::npos) << why;
    EXPECT_NE(why.find("y aft"), std::string::npos) << why;
}

} // namespace
