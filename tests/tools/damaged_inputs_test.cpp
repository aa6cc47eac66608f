// Every file the simulator reads, damaged in a copy of the run directory and
// flown with fly: the flight ends with a runtime error naming the file and
// the item (or, for a reset point, is refused before it starts), with
// status 1 and no working copy left behind, never with a crash or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path BUILD = VEXO_BINARY_DIR;

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A whole new content.
std::function<Bytes(Bytes)> text(const std::string& s)
{
    return [s](Bytes) { return bytes_of(s); };
}

std::function<Bytes(Bytes)> first_bytes(size_t n)
{
    return [n](Bytes b) {
        b.resize(std::min(n, b.size()));
        return b;
    };
}

// Replaces the first occurrence of what.
std::function<Bytes(Bytes)> replace(const std::string& what, const std::string& with)
{
    return [what, with](Bytes b) {
        std::string s(b.begin(), b.end());
        size_t at = s.find(what);
        if (at != std::string::npos)
            s.replace(at, what.size(), with);
        return bytes_of(s);
    };
}

// Little-endian 32-bit word at a byte offset.
std::function<Bytes(Bytes)> word_at(size_t offset, uint32_t word)
{
    return [offset, word](Bytes b) {
        for (int i = 0; i < 4 && offset + size_t(i) < b.size(); ++i)
            b[offset + size_t(i)] = uint8_t(word >> (8 * i));
        return b;
    };
}

constexpr size_t MEMIMAGE_HEADER = 7;
// A reset point record: title (35 bytes), then RP_ALT, RP_VEL, RP_HDOT, RP_RANGE.
constexpr size_t RP_RANGE_AT = 35 + 12;
constexpr uint32_t QUIET_NAN = 0x7FC00000u;

struct Damage {
    const char* name;      // the test's name
    const char* file;      // under VEXODATA
    std::function<Bytes(Bytes)> damage;
    const char* result;    // "error" or "refused"
    std::vector<std::string> named; // what error= must hold
    const char* options = "--slot 1 --until 2";
};

const std::vector<Damage>& damages()
{
    static const std::vector<Damage> list = {
        {"HandOffCutShort", "KADUOUT.DAT", text("1 2\r\n"), "error", {"KADUOUT.DAT", "field 3"}},
        {"HandOffNumberTooLarge", "KADUOUT.DAT", text(" 1  1  0  1  1  0  0  0  99999  0  0  0\r\n"),
         "error", {"Overflow", "KADUOUT.DAT", "field 9"}},
        {"NzGainNegated", "Nz_gains.dat", text("-.08 .05 2 1\r\n"), "error", {"Nz_gains.dat", "NZ_ERROR_GAIN"}},
        {"NzGainTooLarge", "Nz_gains.dat", text(".08 1e39 2 1\r\n"), "error", {"Overflow", "Nz_gains.dat", "item 2"}},
        {"AutolandGainNegated", "Autoland.dat", replace(".0015", "-.0015"), "error", {"Autoland.dat", "item 7"}},
        {"AutolandCutShort", "Autoland.dat", first_bytes(20), "error", {"Autoland.dat", "item"}},
        {"SineTableNotANumber", "SinTable.dat", word_at(MEMIMAGE_HEADER + 4 * 300, QUIET_NAN), "error",
         {"SinTable.dat", "element 300", "not a finite number"}},
        {"TangentTableCutShort", "TanTable.dat", first_bytes(1000), "error", {"TanTable.dat"}},
        {"SceneReferenceOffTheEarth", "KSC33REF.DAT", text(" 9.5  -1.4\r\n"), "error",
         {"KSC33REF.DAT", "latitude"}},
        {"SceneReferenceTooLarge", "KSC33REF.DAT", text(" .5  1e400\r\n"), "error",
         {"Overflow", "KSC33REF.DAT", "item 2"}},
        {"StickCalibrationCutShort", "sticker.dat", text(" 128  128\r\n"), "error", {"sticker.dat", "y aft"}},
        {"AeroTableNumberTooLarge", "aerofst2.dat", replace("\n", "\n99999999999 "), "error", {"aerofst2.dat"}},
        {"AeroTableEmpty", "clgefast.dat", text(""), "error", {"clgefast.dat", "item 1"}},
        {"SceneNumberTooLarge", "KSC33HI.DAT", replace("61", "99999999"), "error",
         {"Overflow", "KSC33HI.DAT", "item 1"}},
        {"GyroCardCountsDisagree", "hsibyte.dat", text(" 49\r\n"), "error", {"hsibyte.dat", "hsi_byte.dat"}},
        {"GyroCardImageDamaged", "$HSIBYTE.DAT", text("not an image"), "error", {"$HSIBYTE.DAT"}},
        {"PanelPictureCutShort", "ORBPANEL.DAT", first_bytes(960 * 40), "error", {"ORBPANEL.DAT"}},
        {"PanelFontCutShort", "SMGPRINT.DAT", first_bytes(100), "error", {"SMGPRINT.DAT", "holds 100"}},
        {"GearPicturesCutShort", "GEARIND.DAT", first_bytes(40), "error", {"GEARIND.DAT", "item"}},
        {"ResetPointRangeFlipped", "ResetPts.DAT", word_at(RP_RANGE_AT, 0x4A989680u /* 5e6 nm */), "refused", {}},
        {"ResetPointNotANumber", "ResetPts.DAT", word_at(35, QUIET_NAN), "refused", {}},
        {"DebriefingTextCutShort", "WRAPTEXT.DAT", first_bytes(50), "error", {"WRAPTEXT.DAT", "item"},
         "--slot 6 --until stop --keys 1:F5,1.2:F5,1.4:F5,1.6:F5,1.8:F5,2:F5,2.2:F5,2.4:F5,2.6:F5,2.8:F5"},
    };
    return list;
}

class DamagedInput : public testing::TestWithParam<size_t> {};

Bytes read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_P(DamagedInput, EndsTheFlightNamingTheFileAndTheItem)
{
    const Damage& d = damages()[GetParam()];
    const fs::path dir = BUILD / "test-output" / "damaged" / d.name;
    const fs::path run = dir / "run", tmp = dir / "tmp";
    fs::remove_all(dir);
    fs::create_directories(tmp);
    fs::copy(BUILD / "run", run, fs::copy_options::recursive);
    const fs::path file = run / "VEXODATA" / d.file;
    ASSERT_TRUE(fs::exists(file)) << file;
    const Bytes before = read_file(file);
    const Bytes after = d.damage(before);
    ASSERT_NE(after, before) << "the damage changes nothing";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(after.data()), std::streamsize(after.size()));

    const fs::path out = dir / "fly.txt";
    const std::string command = "TMPDIR=" + tmp.string() + " " + (BUILD / "tools" / "fly").string() +
                                " --run-dir " + run.string() + " " + d.options + " --limit 120 > " +
                                out.string() + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "fly did not end by itself";
    std::map<std::string, std::string> fields;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (size_t eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);

    EXPECT_EQ(fields["result"], d.result) << fields["error"];
    EXPECT_EQ(WEXITSTATUS(raw), std::string(d.result) == "error" ? 1 : 0);
    for (const std::string& n : d.named)
        EXPECT_NE(fields["error"].find(n), std::string::npos) << "\"" << n << "\" not in: " << fields["error"];
    EXPECT_TRUE(fs::is_empty(tmp)) << "fly's working copy was left behind";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, DamagedInput, testing::Range<size_t>(0, damages().size()),
                         [](const testing::TestParamInfo<size_t>& p) {
                             return std::string(damages()[p.param].name);
                         });
