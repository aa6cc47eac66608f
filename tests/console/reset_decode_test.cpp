#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/reset_decode.h"

namespace {

std::vector<RunwayRecord> library()
{
    RunwayRecord ksc, edw;
    ksc.END1.RWY_NAME = "KSC15";
    ksc.END1.RWY_HEADING = 150.15f;
    ksc.END2.RWY_NAME = "KSC33";
    ksc.END2.RWY_HEADING = 330.16f;
    edw.END1.RWY_NAME = "EDW04";
    edw.END2.RWY_NAME = "EDW22";
    RunwayRecord short_name;
    short_name.END1.RWY_NAME = "ABC  ";
    short_name.END2.RWY_NAME = "ABD  ";
    return {ksc, edw, short_name};
}

ResetFormValues form(std::vector<std::pair<int, std::string>> changes = {})
{
    ResetFormValues v = {"8",      "MY START",  "20000", "600",   "-150.5", "12.5",
                         "145.25", "160.1",     "0",     "KSC33", "STIN",   "NEP"};
    for (auto& [item, text] : changes) v[size_t(item - 1)] = text;
    normalize_form_values(v, 1, 12);
    return v;
}

struct Decoded {
    DecodeOutcome outcome;
    ResetPoint point;
    int16_t slot = 17;
    RunwayRecord runway;
};

Decoded decode(const ResetFormValues& v)
{
    Decoded d;
    const auto lib = library();
    d.outcome = decode_reset_form(v, d.point, d.slot, d.runway, lib);
    return d;
}

using Kind = DecodeOutcome::Kind;

TEST(ResetDecode, AWholeFormGoesIntoTheRecord)
{
    const Decoded d = decode(form());
    ASSERT_EQ(d.outcome.kind, Kind::Decoded);
    EXPECT_EQ(d.slot, 8);
    EXPECT_EQ(d.point.RP_TITLE, "MY START" + std::string(27, ' '));
    EXPECT_EQ(d.point.RP_ALT, 20000.0f);
    EXPECT_EQ(d.point.RP_VEL, 600.0f);
    EXPECT_EQ(d.point.RP_HDOT, -150.5f);
    EXPECT_EQ(d.point.RP_RANGE, 12.5f);
    EXPECT_FLOAT_EQ(d.point.RP_BEARING, float(145.25 * 0.0174532925));
    EXPECT_FLOAT_EQ(d.point.RP_HEADING, float(160.1 * 0.0174532925));
    EXPECT_EQ(d.point.RP_RUNWAY, 1);
    EXPECT_EQ(d.point.RP_RWY_END, 0);
    EXPECT_EQ(d.runway.END2.RWY_NAME, "KSC33");
    EXPECT_EQ(d.point.RP_APPROACH, 0);
    EXPECT_EQ(d.point.RP_ENTRY, 1);
    EXPECT_EQ(d.point.RP_RESERVED, 9);
    EXPECT_EQ(d.point.RP_AL_MODE, 0);
    EXPECT_EQ(d.point.RP_PHASE, 1);
}

TEST(ResetDecode, RefusedValues)
{
    struct Case {
        int item;
        std::string text;
        int16_t code;
    } cases[] = {
        {1, "3", DECODE_PROTECTED_SLOT}, {1, "1", DECODE_PROTECTED_SLOT}, {1, "6.4", DECODE_PROTECTED_SLOT},
        {1, "21", DECODE_REFUSED},       {1, "-1", DECODE_REFUSED},       {1, "99999", DECODE_REFUSED},
        {1, "", DECODE_REFUSED},         {1, "seven", DECODE_REFUSED},    {3, "100001", DECODE_REFUSED},
        {3, "-1", DECODE_REFUSED},       {3, "", DECODE_REFUSED},         {3, "12abc", DECODE_REFUSED},
        {4, "1000.5", DECODE_REFUSED},   {4, "fast", DECODE_REFUSED},     {5, "-1001", DECODE_REFUSED},
        {5, "-600", DECODE_REFUSED},     {5, "601", DECODE_REFUSED},      {6, "100.01", DECODE_REFUSED},
        {6, "-0.5", DECODE_REFUSED},     {7, "north", DECODE_REFUSED},    {8, " ", DECODE_REFUSED},
        {9, "1e", DECODE_REFUSED},       {10, "KSC3", DECODE_REFUSED},    {10, "ABC", DECODE_REFUSED},
        {10, "XYZ99", DECODE_REFUSED},   {11, "X", DECODE_REFUSED},       {11, "", DECODE_REFUSED},
        {12, "Q", DECODE_REFUSED},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(form({{c.item, c.text}}));
        EXPECT_EQ(d.outcome.kind, Kind::Refused) << c.item << " '" << c.text << "'";
        EXPECT_EQ(d.outcome.item, c.item) << c.item << " '" << c.text << "'";
        EXPECT_EQ(d.outcome.code, c.code) << c.item << " '" << c.text << "'";
    }
}

TEST(ResetDecode, NoSpeedAtAllIsTheSpeedsFault)
{
    const Decoded d = decode(form({{3, "20000"}, {4, "0"}, {5, "0"}}));
    EXPECT_EQ(d.outcome.kind, Kind::Refused);
    EXPECT_EQ(d.outcome.item, 4);
}

TEST(ResetDecode, OutOfRangeSlotIsNeverKept)
{
    for (const char* typed : {"21", "-1", "32768", "abc"}) {
        const Decoded d = decode(form({{1, typed}}));
        EXPECT_EQ(d.slot, 17) << typed;
    }
    EXPECT_EQ(decode(form({{1, "0"}})).slot, 0);
    EXPECT_EQ(decode(form({{1, "20"}})).slot, 20);
    // A protected slot is a slot the pages show: it is kept, and refused.
    EXPECT_EQ(decode(form({{1, "3"}})).slot, 3);
}

TEST(ResetDecode, ModeAndPhaseFromAltitudeAndRoll)
{
    struct Case {
        const char *alt, *roll;
        int16_t al_mode, phase;
    } cases[] = {
        {"4999", "0", 1, 4},   {"4999", "30", 1, 4}, {"5000", "10.1", 0, 2}, {"5000", "10", 0, 1},
        {"5000", "-9.9", 0, 1}, {"5000", "-10.1", 0, 2}, {"30000", "0", 0, 1},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(form({{3, c.alt}, {9, c.roll}}));
        ASSERT_EQ(d.outcome.kind, Kind::Decoded) << c.alt << " " << c.roll;
        EXPECT_EQ(d.point.RP_AL_MODE, c.al_mode) << c.alt << " " << c.roll;
        EXPECT_EQ(d.point.RP_PHASE, c.phase) << c.alt << " " << c.roll;
    }
}

TEST(ResetDecode, LettersAndNames)
{
    struct Case {
        int item;
        const char* text;
        int16_t approach, entry, runway, end;
    } cases[] = {
        {11, "stin", 0, 1, 1, 0}, {11, "ovhd", 1, 1, 1, 0}, {11, " o ", 1, 1, 1, 0}, {12, "mep", 0, 0, 1, 0},
        {10, "ksc15", 0, 1, 1, 1}, {10, "EDW22", 0, 1, 2, 0}, {10, " edw04 ", 0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(form({{c.item, c.text}}));
        ASSERT_EQ(d.outcome.kind, Kind::Decoded) << c.text;
        EXPECT_EQ(d.point.RP_APPROACH, c.approach) << c.text;
        EXPECT_EQ(d.point.RP_ENTRY, c.entry) << c.text;
        EXPECT_EQ(d.point.RP_RUNWAY, c.runway) << c.text;
        EXPECT_EQ(d.point.RP_RWY_END, c.end) << c.text;
    }
}

TEST(ResetDecode, AltitudeStartingPrOpensTheProfile)
{
    for (const char* text : {"PROFILE", "pr", "Profile please", "  pro"}) {
        const Decoded d = decode(form({{3, text}, {4, "bad"}}));
        EXPECT_EQ(d.outcome.kind, Kind::Profile) << text;
        EXPECT_EQ(d.slot, 8) << text;
    }
    EXPECT_EQ(decode(form({{3, "P"}})).outcome.kind, Kind::Refused);
}

TEST(ResetDecode, TitleIsCutOrPaddedTo35)
{
    const std::string long_title(40, 'T');
    ResetFormValues v = form();
    v[1] = long_title;
    const Decoded d = decode(v);
    EXPECT_EQ(d.point.RP_TITLE, std::string(35, 'T'));
}

TEST(ResetDecode, FormShowsARecordInUserUnits)
{
    ResetPoint p;
    p.RP_TITLE = "HAC ENTRY - OVERHEAD NEP" + std::string(11, ' ');
    p.RP_ALT = 40759.4f;
    p.RP_VEL = 787.84f;
    p.RP_HDOT = -0.26f;
    p.RP_RANGE = 4.5049f;
    p.RP_BEARING = float(171.5528 / 57.2957795785523);
    p.RP_HEADING = float(29.75 / 57.2957795785523);
    p.RP_ROLL = float(-38.94 / 57.2957795785523);
    p.RP_RUNWAY = 1;
    p.RP_RWY_END = 0;
    p.RP_APPROACH = 1;
    p.RP_ENTRY = 0;
    const auto lib = library();
    const ResetFormValues v = reset_form_values(p, lib[0], 2);
    const ResetFormValues want = {"2",      p.RP_TITLE, "40759", "787.8", "-.3",  "4.5",
                                  "171.55", "29.75",    "-38.9", "KSC33", "OVHD", "MEP"};
    EXPECT_EQ(v, want);
}

TEST(ResetDecode, NumberSyntax)
{
    for (const char* ok : {"0", "12", "-3", "+4.5", ".5", "5.", "1E3", "2.5e-2", "1D2"})
        EXPECT_TRUE(number_text_valid(ok)) << ok;
    for (const char* bad : {"", " ", "-", ".", "1e", "1 2", "12abc", "&H10", "1,5", "--1"})
        EXPECT_FALSE(number_text_valid(bad)) << bad;
}

} // namespace
