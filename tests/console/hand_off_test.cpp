/*
 * Checks what the console leaves behind when it hands over to the next program: the settings line
 * in the data directory and, for Go, a copy of the voice files on the RAM disk. Each test sets the
 * pressed button, the drives and the files, calls HAND_OFF(), and inspects the disk. COMM5BY.VOC
 * serves as the marker of a complete copy, and a copy that fails turns the voice drive to 0 in the
 * written file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class HandOff : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
        // The installed voice files give way to four of known size, 1000 bytes in all, so that the
        // drive capacities below decide exactly whether a copy fits.
        for (const auto& e : fs::directory_iterator(file("VEXODATA")))
            if (e.path().extension() == ".VOC" || e.path().extension() == ".voc") fs::remove(e.path());
        write("VEXODATA/ALT100.VOC", std::string(400, 'a'));
        write("VEXODATA/COMM5BY.VOC", std::string(300, 'c'));
        write("VEXODATA/gearDN.voc", std::string(200, 'g'));
        write("VEXODATA/ZZTOP.VOC", std::string(100, 'z'));
        fs::create_directories(file("ram"));
        dos::set_drive('D', file("ram").string());
        VOICE_DRIVE = 4;
        RAM_DRIVE = 4;
        press_button('G');
    }
    void write(const std::string& relative, const std::string& content)
    {
        std::ofstream(file(relative), std::ios::binary) << content;
    }
    std::string bytes(const std::string& relative) const
    {
        std::ifstream in(file(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void press_button(char key) { BUTTON_INDEX = int16_t(button_of(key)); }
    std::vector<std::string> voice_dir() const
    {
        std::vector<std::string> names;
        if (fs::is_directory(file("ram/VEXOVOC")))
            for (const auto& e : fs::directory_iterator(file("ram/VEXOVOC"))) names.push_back(e.path().filename());
        // Directory order is unspecified. Sorting is by character code, which puts capitals first,
        // so gearDN.voc comes after ZZTOP.VOC.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads the setting back from the written file, since the variable in memory could differ from
    // it.
    int16_t written_voice_drive() { return read_console_options(DATA_PATH).VOICE_DRIVE; }
    // The message panel shows exactly these two lines.
    void expect_messages(const std::string& line1, const std::string& line2)
    {
        // This has to be a copy: the expected lines are drawn next into the same display memory
        // and the two pictures are compared. An empty line2 therefore also checks that no second
        // line was shown.
        const auto shown = vga::card().plane;
        CLEAR_MESSAGES();
        print_message(1, line1);
        if (!line2.empty()) print_message(2, line2);
        EXPECT_TRUE(shown == vga::card().plane) << "expected \"" << line1 << "\" / \"" << line2 << "\"";
    }
};

struct BytesCase {
    std::array<int16_t, 12> fields;
    int16_t confirmed;
    std::string text;
};

TEST_F(HandOff, TheHandOffFileHoldsTheSettingsInItsLineFormat)
{
    // The second number comes from the confirmed slot, not from the fields: 20 replaces 7. A
    // number has a sign place before it and a blank after it. From the ninth on, each starts at a
    // multiple of 14, counting from 0. The first eight end at 24 in the first case, so the ninth
    // starts at 28; in the third they end exactly at 28, and it moves on to 42.
    const BytesCase cases[] = {
        {{0, 1, 1, 1, 1, 0, 1, 0, 1, 4, 0, 4}, 1,
         " 0  1  1  1  1  0  1  0      1             4             0             4 \r\n"},
        {{-32768, 7, 0, -1, 0, 1, 12, 1, -1, 26, 1, -1}, 20,
         "-32768  20  0 -1  0  1  12  1             -1             26            1            -1 \r\n"},
        {{32767, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0,
         " 32767  0  0  0  0  0  0  0                0             0             0             0 \r\n"},
    };
    press_button('Q');
    for (const BytesCase& c : cases) {
        CONSOLE_OPTIONS = console_options_from(c.fields);
        CONFIRMED_SLOT = c.confirmed;
        HAND_OFF();
        EXPECT_EQ(bytes("VEXODATA/KADUOUT.DAT"), c.text);
    }
}

TEST_F(HandOff, GoCopiesTheVoiceFilesWithTheMarkerLast)
{
    HAND_OFF();
    EXPECT_EQ(voice_dir(), (std::vector<std::string>{"ALT100.VOC", "COMM5BY.VOC", "ZZTOP.VOC", "gearDN.voc"}));
    EXPECT_EQ(bytes("ram/VEXOVOC/ALT100.VOC"), std::string(400, 'a'));
    const auto marker = fs::last_write_time(file("ram/VEXOVOC/COMM5BY.VOC"));
    // Equal times are accepted because files written in quick succession can share a time stamp.
    for (const char* other : {"ALT100.VOC", "ZZTOP.VOC", "gearDN.voc"})
        EXPECT_LE(fs::last_write_time(file(std::string("ram/VEXOVOC/") + other)), marker) << other;
    EXPECT_EQ(written_voice_drive(), 4);
}

TEST_F(HandOff, NoCopyWhenTheMarkerIsThereOrMissingFromTheData)
{
    // A marker already on the RAM disk stops the copy even though the other files are absent, and
    // its old content stays.
    fs::create_directories(file("ram/VEXOVOC"));
    write("ram/VEXOVOC/COMM5BY.VOC", "done before");
    HAND_OFF();
    EXPECT_EQ(voice_dir(), std::vector<std::string>{"COMM5BY.VOC"});
    EXPECT_EQ(written_voice_drive(), 4);

    fs::remove_all(file("ram/VEXOVOC"));
    fs::remove(file("VEXODATA/COMM5BY.VOC"));
    HAND_OFF();
    EXPECT_FALSE(fs::exists(file("ram/VEXOVOC")));
    EXPECT_EQ(written_voice_drive(), 4);
}

struct NoCopyCase {
    char key;
    bool playback_lit;
    int16_t voice_drive;
};

TEST_F(HandOff, QuitPlaybackOrNoVoiceDriveCopyNothingButWriteTheFile)
{
    const NoCopyCase cases[] = {{'Q', false, 4}, {'G', true, 4}, {'G', false, 0}};
    for (const NoCopyCase& c : cases) {
        press_button(c.key);
        BUTTON_TABLE(button_of('P')).STATE = c.playback_lit;
        VOICE_DRIVE = c.voice_drive;
        // Without the previous case's file, the value read back below must come from this
        // hand-off.
        fs::remove(file("VEXODATA/KADUOUT.DAT"));
        HAND_OFF();
        EXPECT_FALSE(fs::exists(file("ram/VEXOVOC"))) << c.key;
        EXPECT_EQ(written_voice_drive(), c.voice_drive) << c.key;
    }
}

TEST_F(HandOff, AFullRamDiskSaysSoRemovesWhatItCopiedAndFliesFromTheDataDirectory)
{
    dos::set_drive_capacity('D', 700); // room for ALT100 and ZZTOP only
    HAND_OFF();
    expect_messages("Copy failed; will use source disk.", "Insufficient RAM disk space.");
    EXPECT_FALSE(fs::exists(file("ram/VEXOVOC")));
    EXPECT_EQ(written_voice_drive(), 0);
    EXPECT_EQ(VOICE_DRIVE, 0);
}

TEST_F(HandOff, AFailedCopyLeavesWhatItDidNotWrite)
{
    fs::create_directories(file("ram/VEXOVOC"));
    write("ram/VEXOVOC/OLDER.VOC", "not ours");
    // OLDER.VOC takes 8 bytes, so 792 are left for files of 1000. The directory stays this time
    // because it holds a file that the hand-off did not copy.
    dos::set_drive_capacity('D', 800);
    HAND_OFF();
    EXPECT_EQ(voice_dir(), std::vector<std::string>{"OLDER.VOC"});
    EXPECT_EQ(written_voice_drive(), 0);
}

TEST_F(HandOff, ADriveThatIsNotThereFailsWithoutTheSpaceMessage)
{
    VOICE_DRIVE = 3; // C: maps to nothing
    HAND_OFF();
    expect_messages("Copy failed; will use source disk.", "");
    EXPECT_EQ(written_voice_drive(), 0);
}

} // namespace
