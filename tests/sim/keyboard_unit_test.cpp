// The keyboard unit: entries on the entry line and their execution, the
// refusals, the page selection, F4, the stick-steering keys, Esc and the
// view key.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "display/crt_pages.h"
#include "display/planar_text.h"
#include "platform/vga.h"
#include "sim/constants.h"
#include "sim/evaluation.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/keyboard_unit.h"
#include "sim/runway.h"
#include "sim/stick.h"
#include "sim/vexo.h"
#include "tests/sim/runway_fixture.h"

using namespace runway_fixture;

namespace {

// Builds a two-character key: a zero byte, then the key's code. The count-and-character
// constructor is needed because a literal starting with a zero byte would give an empty string.
std::string ext(int code) { return std::string(1, '\0') + char(code); }
const std::string OPS = ext(71), SPEC = ext(73), ITEM = ext(82), CLEAR = ext(83), RESUME = ext(79);
const std::string EXEC = "\r", BACKSPACE = "\b";
const std::string UP = ext(72), DOWN = ext(80), LEFT = ext(75), RIGHT = ext(77), CENTRE = ext(76);
const std::string CTRL_UP = ext(141), CTRL_LEFT = ext(115);
// VIEW is the single character 17, while ALT_W is the two-character key with code 17. Both work
// the view key.
const std::string SPACE = " ", ESC = "\x1b", VIEW = "\x11", ALT_W = ext(17);

// A font whose glyphs spell their own code: the first six pixels of row 0
// hold its low six bits, those of row 1 the rest. Six pixels are what
// survives of a cell when the next character is drawn 6 pixels on.
std::string code_font()
{
    // 126 glyphs of 10 bytes, one byte per pixel row, for codes 1 to 126. Code c starts at byte (c
    // - 1) * 10.
    std::string f(1260, '\0');
    for (int c = 1; c <= 126; ++c) {
        // The shift by 2 puts the six bits in the leftmost six pixels of the byte. For 'I' (73)
        // the low six bits are 9, so row 0 is 0x24.
        f[size_t(c - 1) * 10 + 0] = char((c & 0x3F) << 2);
        // The top bit marks the cell as drawn, so that a cell never written can be told from a
        // character. For 'I' the rest is 1, which gives 0x84.
        f[size_t(c - 1) * 10 + 1] = char(((c >> 6) << 2) | 0x80);
    }
    return f;
}

// Reads one pixel from the emulated card's memory: 80 bytes per row, 8 pixels per byte, leftmost
// pixel in the highest bit. For x = 12 that is byte 1, bit 3.
bool lit(int x, int y)
{
    // The text is colour 10: plane 1 set.
    return (vga::card().plane[1][size_t(y) * 80 + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

// The characters of message line row (1 the entry line, 2 the message line)
// as drawn, trailing blanks and undrawn cells removed.
std::string message_line(int row)
{
    // Row 1 starts at y = 219 and row 2 at y = 209. Only the top two pixel rows of each line are
    // needed to read the characters back.
    const int y = 229 - row * 10;
    std::string s;
    // A line has 28 cells of 6 pixels, from x = 12 up to x = 179.
    for (int cell = 0; cell < 28; ++cell) {
        const int x0 = 12 + cell * 6;
        int low = 0, high = 0;
        for (int b = 0; b < 6; ++b) {
            low |= lit(x0 + b, y) << (5 - b);
            high |= lit(x0 + b, y + 1) << (5 - b);
        }
        // Undoes code_font(): the low five bits of high are the code's upper part and its sixth
        // bit is the drawn mark. For 'I', high is 0x21 and low is 9, so the code is 64 + 9 = 73.
        const int code = (high & 0x1F) << 6 | low;
        // An undrawn cell and a drawn space both come back as a blank, so a test cannot tell them
        // apart.
        s += (high & 0x20) ? char(code) : ' ';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The unit works on global variables, so the fixture puts the ones these tests depend on into a
// known state before each test. Tests then feed keys with press() and look at the globals and at
// the drawn screen.
class KeyboardUnit : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The readable font must be in place before a key draws text, or message_line() could not
        // decode the screen.
        TEXT_FONT.FONT_BITMAPS = code_font();
        TEXT_FONT.CHAR_WIDTH = 6;
        TEXT_FONT.LINE_HEIGHT = 10;
        // A step of 2 deg/s gives the arrow-key tests round numbers.
        KEY_RATE_STEP = 2.0f;

        KEY_TEXT = PENDING_KEYS = ENTRY_LENGTHS = ENTRY_DIGITS = MESSAGE_TEXT = "";
        ENTRY_CURSOR = KEY_MODE = PRO_MODE = EXEC_PRESSED = CLEAR_PENDING = ENTRY_KEPT = 0;
        // The run starts in OPS 305, whose page is 3051, but with page 50 on the screen, so an
        // accepted OPS or RESUME shows as a change of page.
        OPS_MODE = 305;
        OPS_DISPLAY = 3051;
        CRT_DISPLAY = 50;
        LAST_DISPLAY = 0;

        // The selectors are followed by the routines that act on them, so that the loaded runway
        // data agree with the selections. Tests compare both, for example RUNWAY_SITE with
        // RUNWAY_SITE_LOADED.
        RUNWAY_SITE = 1;
        LOAD_RUNWAY();
        RUNWAY_END_SELECT = 0;
        SELECT_RUNWAY_END();
        HAC_OVERHEAD = 0;
        HAC_SIDE_SELECT();
        ENTRY_POINT_NEP = 1;
        HAC_ENTRY_SELECT();
        AIM_POINT_MODE = 0;
        AL_ENGAGED = 0;

        CSS_PITCH = CSS_ROLL = 0;
        PITCH_RATE_CMD = ROLL_RATE_CMD = ROLL_STICK_CMD = 0.0f;
        ROLLOUT_MODE = 0;
        CENTERLINE_CAPTURED = 0;
        EXTERIOR_VIEW = 0;
        // Zero matters here: the view key fills in a distance of 130 only when none is set yet.
        CHASE_DISTANCE = 0.0f;
        RUN_ENDED = 0;
    }
    void TearDown() override
    {
        // These globals outlive the test. Without the reset, the Esc test would leave the run
        // marked as ended for whatever runs next.
        RUN_ENDED = 0;
        EXTERIOR_VIEW = 0;
        SiteTest::TearDown();
    }

    // Hands over one key per call of KEYBOARD_ENTRY, since KEY_TEXT holds a single key. State
    // carries over between calls, so a test may split an entry over several press() calls.
    static void press(const std::vector<std::string>& keys)
    {
        for (const std::string& k : keys) {
            KEY_TEXT = k;
            KEYBOARD_ENTRY();
        }
    }
    // Digits and signs typed as keys of their own.
    static std::vector<std::string> typed(const std::string& s)
    {
        // Each character becomes a one-character key without a leading zero byte. The F4 tests
        // rely on the unit taking such a character as the key of the same code.
        std::vector<std::string> v;
        for (char c : s) v.emplace_back(1, c);
        return v;
    }
    static std::vector<std::string> seq(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    }
};

// ---- Entries and their verdicts --------------------------------------------------------

struct EntryCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Replaces the fixture's page 50 before the keys are pressed.
    int16_t start_display;
    int16_t al_engaged;
    std::vector<std::string> keys;
    int16_t display;
    int16_t ops;
    // Checked against both the selected and the loaded site, so a refused entry must change
    // neither.
    int16_t site;
    const char* message; // message line 2 afterwards
    const char* digits;  // ENTRY_DIGITS afterwards
};

const std::vector<EntryCase>& entry_cases()
{
    // Item 41 takes the site from the digits after 41. None gives NO AREA INPUT; 0 and 26 exceed
    // the limits; 3 is within them but still refused; 999999 does not fit in 16 bits and gets the
    // plain refusal. After a limit refusal the digits stay, so 4126 followed by 2 becomes 41262.
    static const std::vector<EntryCase> cases = {
        {"Ops305Accepted", 50, 0, {OPS, "3", "0", "5", EXEC}, 3051, 305, 1, "", ""},
        {"Ops304CannotLower", 50, 0, {OPS, "3", "0", "4", EXEC}, 50, 305, 1, "ILLEGAL ENTRY", ""},
        {"OpsBeyond16BitsRefused", 50, 0, {OPS, "9", "9", "9", "9", "9", "9", "9", "9", EXEC}, 50, 305, 1,
         "ILLEGAL ENTRY", ""},
        {"OpsWithoutDigitsRefused", 50, 0, {OPS, EXEC}, 50, 305, 1, "ILLEGAL ENTRY", ""},
        {"Spec50Accepted", 3051, 0, {SPEC, "5", "0", EXEC}, 50, 305, 1, "", ""},
        {"Spec50WithLeadingPlus", 3051, 0, {SPEC, "+", "5", "0", EXEC}, 50, 305, 1, "", ""},
        {"SpecOfFiveCharactersRefused", 3051, 0, {SPEC, "5", "0", "0", "0", EXEC}, 3051, 305, 1,
         "ILLEGAL ENTRY", ""},
        {"SpecNotInTheListRefused", 3051, 0, {SPEC, "4", "0", EXEC}, 3051, 305, 1, "ILLEGAL ENTRY", ""},
        {"ResumeShowsTheOpsPage", 50, 0, {RESUME}, 3051, 305, 1, "", ""},
        {"Item41WithoutArea", 50, 0, {ITEM, "4", "1", EXEC}, 50, 305, 1, "ILLEGAL ENTRY; NO AREA INPUT", "41"},
        {"Item41Site26OverTheLimit", 50, 0, {ITEM, "4", "1", "2", "6", EXEC}, 50, 305, 1,
         "ILLEGAL ENTRY/LIMIT EXCEEDED", "4126"},
        {"Item41Site0UnderTheLimit", 50, 0, {ITEM, "4", "1", "0", EXEC}, 50, 305, 1,
         "ILLEGAL ENTRY/LIMIT EXCEEDED", "410"},
        {"Item41Site2Loaded", 50, 0, {ITEM, "4", "1", "2", EXEC}, 50, 305, 2, "", ""},
        {"Item41SiteBeyondTheLibrary", 50, 0, {ITEM, "4", "1", "3", EXEC}, 50, 305, 1, "ILLEGAL ENTRY", ""},
        {"Item41SiteBeyond16Bits", 50, 0, {ITEM, "4", "1", "9", "9", "9", "9", "9", "9", EXEC}, 50, 305, 1,
         "ILLEGAL ENTRY", ""},
        {"ItemUnknownNumber", 50, 0, {ITEM, "5", EXEC}, 50, 305, 1, "ILLEGAL ENTRY", ""},
        {"ItemWithLeadingZeroIsAnotherItem", 50, 0, {ITEM, "0", "3", EXEC}, 50, 305, 1, "ILLEGAL ENTRY", ""},
        {"ItemAimPointDuringApproachAndLanding", 50, 1, {ITEM, "8", EXEC}, 50, 305, 1, "ILLEGAL ENTRY", ""},
        {"ItemOnAnotherPageDoesNothing", 3051, 0, {ITEM, "5", EXEC}, 3051, 305, 1, "", ""},
        {"DigitsKeptAfterLimitUntilClear", 50, 0, {ITEM, "4", "1", "2", "6", EXEC, "2", EXEC}, 50, 305, 1,
         "ILLEGAL ENTRY/LIMIT EXCEEDED", "41262"},
        {"ClearAbandonsTheKeptDigits", 50, 0, {ITEM, "4", "1", "2", "6", EXEC, CLEAR, ITEM, "4", "1", "2", EXEC},
         50, 305, 2, "", ""},
    };
    return cases;
}

class Entry : public KeyboardUnit, public ::testing::WithParamInterface<EntryCase> {};

// Plays one row of the table from the fixture's state and checks the outcome, then that the unit
// is ready for the next entry.
TEST_P(Entry, GivesItsVerdict)
{
    const EntryCase& c = GetParam();
    CRT_DISPLAY = c.start_display;
    AL_ENGAGED = c.al_engaged;
    press(c.keys);
    EXPECT_EQ(CRT_DISPLAY, c.display);
    EXPECT_EQ(OPS_MODE, c.ops);
    EXPECT_EQ(RUNWAY_SITE, c.site);
    EXPECT_EQ(RUNWAY_SITE_LOADED, c.site);
    EXPECT_EQ(message_line(2), c.message);
    EXPECT_EQ(ENTRY_DIGITS, c.digits);
    // Each entry is complete: no mode or flag is left for the next one, but
    // for the ITEM entry that the two longer refusals keep.
    const std::string message = c.message;
    // Worked out from the message, because these two refusals are the ones that keep the entry. A
    // further message that keeps it would have to be added here.
    const bool kept = message == "ILLEGAL ENTRY; NO AREA INPUT" || message == "ILLEGAL ENTRY/LIMIT EXCEEDED";
    EXPECT_EQ(ENTRY_KEPT, kept ? 1 : 0);
    // KEY_MODE 1 means an ITEM entry is still open.
    EXPECT_EQ(KEY_MODE, kept ? 1 : 0);
    EXPECT_EQ(PRO_MODE, 0);
    EXPECT_EQ(EXEC_PRESSED, 0);
    // The text variable is emptied even when a refusal is showing, which is why the message itself
    // is read from the screen.
    EXPECT_EQ(MESSAGE_TEXT, "");
}

INSTANTIATE_TEST_SUITE_P(KeyboardUnit, Entry, ::testing::ValuesIn(entry_cases()),
                         [](const ::testing::TestParamInfo<EntryCase>& p) { return p.param.name; });

// ---- After a refusal that keeps the entry ----------------------------------------------

// "ILLEGAL ENTRY; NO AREA INPUT" and "ILLEGAL ENTRY/LIMIT EXCEEDED" keep the
// ITEM entry: digits, signs and EXEC complete it; OPS, SPEC or ITEM starts
// a new one; CLEAR and RESUME abandon it.
struct KeptCase {
    // Serves as the test's name and as the text PrintTo() writes.
    const char* name;
    std::vector<std::string> keys;
    int16_t site;
    int16_t end; // RUNWAY_END_SELECT; the fixture starts on the second end (0)
    int16_t display;
    const char* message;
    const char* digits;
    // Expected ENTRY_KEPT. KEY_MODE must agree with it.
    int16_t kept;
};

const std::vector<KeptCase>& kept_cases()
{
    // Kept digits are extended, not replaced: 41, EXEC, 2, EXEC runs as 412 and loads site 2. A
    // new ITEM drops them, so 41, EXEC, ITEM, 3 is item 3, which selects end 1, and not site 3. In
    // the rows where the entry was abandoned or never kept, the digit typed afterwards belongs to
    // no entry and changes neither site nor end.
    static const std::vector<KeptCase> cases = {
        {"DigitsCompleteTheSite", {ITEM, "4", "1", EXEC, "2", EXEC}, 2, 1, 50, "", "", 0},
        {"ASignAndDigitsCompleteTheSite", {ITEM, "4", "1", EXEC, "+", "2", EXEC}, 2, 1, 50, "", "", 0},
        {"ExecAloneRefusesTheKeptEntryAgain", {ITEM, "4", "1", EXEC, EXEC}, 1, 0, 50,
         "ILLEGAL ENTRY; NO AREA INPUT", "41", 1},
        {"DigitsAfterTheLimitAreStillTheKeptEntry", {ITEM, "4", "1", "0", EXEC, "0", EXEC}, 1, 0, 50,
         "ILLEGAL ENTRY/LIMIT EXCEEDED", "4100", 1},
        {"ItemStartsANewEntry", {ITEM, "4", "1", EXEC, ITEM, "3", EXEC}, 1, 1, 50, "", "", 0},
        {"ItemAfterFurtherDigitsStartsANewEntry", {ITEM, "4", "1", EXEC, "2", ITEM, "3", EXEC}, 1, 1, 50, "", "",
         0},
        {"ItemAfterTheLimitStartsANewEntry", {ITEM, "4", "1", "2", "6", EXEC, ITEM, "4", "1", "2", EXEC}, 2, 1, 50,
         "", "", 0},
        {"ANewItemEntryCanBeRefusedOnItsOwn", {ITEM, "4", "1", EXEC, ITEM, "2", EXEC}, 1, 0, 50, "ILLEGAL ENTRY",
         "", 0},
        {"OpsStartsANewEntry", {ITEM, "4", "1", EXEC, OPS, "3", "0", "5", EXEC}, 1, 0, 3051, "", "", 0},
        {"SpecStartsANewEntry", {ITEM, "4", "1", "2", "6", EXEC, SPEC, "5", "0", EXEC}, 1, 0, 50, "", "", 0},
        {"ClearAbandonsTheKeptEntry", {ITEM, "4", "1", EXEC, CLEAR, "2", EXEC}, 1, 0, 50, "", "", 0},
        {"ResumeAbandonsTheKeptEntry", {ITEM, "4", "1", EXEC, RESUME, "2", EXEC}, 1, 0, 3051, "", "", 0},
        {"AfterIllegalEntryNothingIsKept", {ITEM, "5", EXEC, "3", EXEC}, 1, 0, 50, "", "", 0},
    };
    return cases;
}

// GoogleTest finds this by its name and uses it to print a parameter. Without it the struct would
// be printed as raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class AfterARefusal : public KeyboardUnit, public ::testing::WithParamInterface<KeptCase> {};

// Starts on page 50 with site 1 and end 0, so each change of site, end or page comes from the
// keys.
TEST_P(AfterARefusal, TheKeyCompletesOrReplacesTheKeptEntry)
{
    const KeptCase& c = GetParam();
    press(c.keys);
    EXPECT_EQ(RUNWAY_SITE, c.site);
    EXPECT_EQ(RUNWAY_SITE_LOADED, c.site);
    EXPECT_EQ(RUNWAY_END_SELECT, c.end);
    EXPECT_EQ(RUNWAY_END_LOADED, c.end);
    EXPECT_EQ(CRT_DISPLAY, c.display);
    EXPECT_EQ(message_line(2), c.message);
    EXPECT_EQ(ENTRY_DIGITS, c.digits);
    EXPECT_EQ(ENTRY_KEPT, c.kept);
    EXPECT_EQ(KEY_MODE, c.kept != 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(KeyboardUnit, AfterARefusal, ::testing::ValuesIn(kept_cases()),
                         [](const ::testing::TestParamInfo<KeptCase>& p) { return p.param.name; });

TEST_F(KeyboardUnit, ANewEntryAfterARefusalIsDrawnFromTheStartOfABlankLine)
{
    // The 2 continues the kept entry; the second ITEM must then drop both it and the 41.
    press({ITEM, "4", "1", EXEC, "2", ITEM, "3"});
    EXPECT_EQ(message_line(1), "ITEM 3");
    EXPECT_EQ(message_line(2), "");
    EXPECT_EQ(ENTRY_DIGITS, "3");
    // "ITEM " takes five cells and the 3 one more.
    EXPECT_EQ(ENTRY_CURSOR, 6);
}

TEST_F(KeyboardUnit, NewSiteTakesItsFirstEnd)
{
    press({ITEM, "4", "1", "2", EXEC});
    // The fixture starts on end 0, so a 1 here shows that loading the site chose the end.
    EXPECT_EQ(RUNWAY_END_SELECT, 1);
    EXPECT_EQ(RUNWAY_END_LOADED, 1);
    EXPECT_EQ(RUNWAY_NAME, "EDW22");
}

TEST_F(KeyboardUnit, RunwayEndItems)
{
    // Item 3 selects end 1 and item 4 selects end 0. The names show that the runway data were
    // loaded again and not just the selector changed.
    press({ITEM, "3", EXEC});
    EXPECT_EQ(RUNWAY_END_LOADED, 1);
    EXPECT_EQ(RUNWAY_NAME, "KSC15");
    press({ITEM, "4", EXEC});
    EXPECT_EQ(RUNWAY_END_LOADED, 0);
    EXPECT_EQ(RUNWAY_NAME, "KSC33");
}

TEST_F(KeyboardUnit, OverheadItemTogglesAndChoosesTheConeSideAgain)
{
    press({ITEM, "6", EXEC});
    EXPECT_EQ(HAC_OVERHEAD, 1);
    // HAC_OVERHEAD_LAST must follow the toggle both ways, which shows that the cone side was
    // worked out again for the new setting.
    EXPECT_EQ(HAC_OVERHEAD_LAST, 1);
    press({ITEM, "6", EXEC});
    EXPECT_EQ(HAC_OVERHEAD, 0);
    EXPECT_EQ(HAC_OVERHEAD_LAST, 0);
}

TEST_F(KeyboardUnit, EntryPointItemMovesTheCone)
{
    press({ITEM, "7", EXEC});
    EXPECT_EQ(ENTRY_POINT_NEP, 0);
    // Comparing with the stored values for each entry point shows that the switch reaches the
    // guidance data, not just the flag.
    EXPECT_EQ(HAC_X, HAC_X_MEP);
    EXPECT_EQ(AL_ENTRY_ALT, AL_ENTRY_ALT_MEP);
    press({ITEM, "7", EXEC});
    EXPECT_EQ(ENTRY_POINT_NEP, 1);
    EXPECT_EQ(HAC_X, HAC_X_NEP);
}

TEST_F(KeyboardUnit, AimPointItemTogglesBeforeApproachAndLanding)
{
    press({ITEM, "8", EXEC});
    EXPECT_EQ(AIM_POINT_MODE, 1);
    AL_ENGAGED = 1;
    press({ITEM, "8", EXEC});
    // A second toggle would have brought this back to 0; with AL_ENGAGED set the item is refused.
    EXPECT_EQ(AIM_POINT_MODE, 1);
}

TEST_F(KeyboardUnit, AMessageLeftByAnotherRoutineIsNoRefusal)
{
    CRT_DISPLAY = 3051;
    // Text already waiting in MESSAGE_TEXT must not be mistaken for a refusal of the entry that
    // follows: the page still changes and the digits are still cleared.
    MESSAGE_TEXT = STALL_TEXT;
    press({SPEC, "5", "0", EXEC});
    EXPECT_EQ(CRT_DISPLAY, 50);
    EXPECT_EQ(ENTRY_DIGITS, "");
    EXPECT_EQ(message_line(2), "");
}

TEST_F(KeyboardUnit, HsdItemsLeavesAnUntouchedValueAlone)
{
    std::string item = "  41 2";
    std::string message;
    int16_t site = 1, end = 0, overhead = 0, entry = 1, aim = 0, al = 0;
    // Called directly on local variables, so the results come back through the arguments.
    HSD_ITEMS(item, message, site, end, overhead, entry, aim, al);
    EXPECT_EQ(item, "41 2"); // leading blanks removed in place
    EXPECT_EQ(message, "");
    EXPECT_EQ(site, 2);
    // Only the site changes here. The same item entered by keys also ends on end 1, so that choice
    // is made outside this call.
    EXPECT_EQ(end, 0);
    EXPECT_EQ(overhead, 0);
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(aim, 0);
}

// ---- The entry line ---------------------------------------------------------------------

TEST_F(KeyboardUnit, TokensAreDrawnOnTheEntryLine)
{
    press({OPS, "3", "0", "5"});
    EXPECT_EQ(message_line(1), "OPS 305");
    press({EXEC});
    // OPS entries close with PRO and ITEM entries with EXEC, though the same key ends both.
    EXPECT_EQ(message_line(1), "OPS 305 PRO");
    // The text stays on the screen, but the lengths and the cursor are already reset for the next
    // entry.
    EXPECT_EQ(ENTRY_LENGTHS, "");
    EXPECT_EQ(ENTRY_CURSOR, 0);
    // The executed entry is blanked at the next key.
    press({ITEM});
    EXPECT_EQ(message_line(1), "ITEM");
    press({EXEC});
    EXPECT_EQ(message_line(1), "ITEM  EXEC");
}

TEST_F(KeyboardUnit, BackspaceAfterADigitRemovesIt)
{
    press({ITEM, "4", "1", BACKSPACE});
    EXPECT_EQ(message_line(1), "ITEM 4");
    EXPECT_EQ(ENTRY_DIGITS, "4");
    EXPECT_EQ(ENTRY_CURSOR, 6);
    // One digit per token drawn, giving its width: 5 for "ITEM " and 1 for the 4. They add up to
    // the cursor position of 6, and Backspace uses the last one to know how far to go back.
    EXPECT_EQ(ENTRY_LENGTHS, "51");
}

TEST_F(KeyboardUnit, BackspaceAfterATokenBlanksItAndKeepsTheDigits)
{
    // The digit comes first so that the token to be removed is the last one drawn. Taking back
    // ITEM must not take a digit with it.
    press({"4", ITEM, BACKSPACE});
    EXPECT_EQ(message_line(1), "4");
    EXPECT_EQ(ENTRY_DIGITS, "4");
    EXPECT_EQ(ENTRY_CURSOR, 1);
}

TEST_F(KeyboardUnit, BackspaceAfterAnExecutedEntryBlanksNothing)
{
    // Execution emptied ENTRY_LENGTHS, so there is no token to take back and the cursor must not
    // drop below 0. The line is blank because a key after an execution clears it.
    press({SPEC, "5", "0", EXEC, BACKSPACE});
    EXPECT_EQ(ENTRY_CURSOR, 0);
    EXPECT_EQ(ENTRY_LENGTHS, "");
    EXPECT_EQ(message_line(1), "");
}

TEST_F(KeyboardUnit, BackspaceAfterALimitMessageTakesBackTheExec)
{
    press({ITEM, "4", "1", "2", "6", EXEC, BACKSPACE});
    // Five cells for "ITEM " and four for 4126: the cursor is back where it stood before EXEC, so
    // the kept entry can go on.
    EXPECT_EQ(ENTRY_CURSOR, 9);
    EXPECT_EQ(ENTRY_DIGITS, "4126");
    // The lines were blanked before the next token, as after every execution.
    EXPECT_EQ(message_line(1), "");
    EXPECT_EQ(message_line(2), "");
}

TEST_F(KeyboardUnit, ClearBlanksBothLines)
{
    press({ITEM, "4", "1", EXEC});
    // Makes sure there is a message to blank; otherwise the checks after CLEAR would prove little.
    ASSERT_NE(message_line(2), "");
    press({CLEAR});
    EXPECT_EQ(message_line(1), "");
    EXPECT_EQ(message_line(2), "");
    EXPECT_EQ(ENTRY_DIGITS, "");
    EXPECT_EQ(ENTRY_CURSOR, 0);
}

TEST_F(KeyboardUnit, TokenPastTheLineEndsAtTheLastCharacter)
{
    press({ITEM});
    // Five cells for ITEM plus 30 digits would need 35, but the line has 28.
    for (int i = 0; i < 30; ++i) press({std::string(1, char('0' + i % 10))});
    EXPECT_EQ(ENTRY_CURSOR, 28);
    // The limit applies to the drawing alone; the digits are all stored.
    EXPECT_EQ(ENTRY_DIGITS.size(), 30u);
    const std::string line = message_line(1);
    ASSERT_EQ(line.size(), 28u);
    // The first 23 digits fill the line, and the 23rd is a 2. A 9 in the last cell shows that
    // later digits are drawn over that cell.
    EXPECT_EQ(line.back(), '9');
    // Nothing beyond the 28th character.
    for (int x = 12 + 28 * 6; x < 12 + 30 * 6; ++x)
        for (int y = 219; y < 229; ++y) EXPECT_FALSE(lit(x, y)) << x << "," << y;
    press({EXEC});
    // EXEC is moved left to fit and overwrites digits from cell 22 on.
    EXPECT_EQ(message_line(1).substr(22), " EXEC");
}

// ---- F4 and the page selection -----------------------------------------------------------

TEST_F(KeyboardUnit, F4TogglesBetweenTheHorizontalSituationAndTheOpsPage)
{
    KEY_SPEC50();
    // KEY_SPEC50 only queues keys, which the test then presses itself. 0x53 is 83, CLEAR, and 0x4F
    // is 79, RESUME.
    EXPECT_EQ(PENDING_KEYS, std::string("\x53\x4F"));
    press(typed(PENDING_KEYS));
    EXPECT_EQ(CRT_DISPLAY, 3051);
    KEY_SPEC50();
    // CLEAR, then 0x49, which is 73, SPEC, then 50 and Enter. The literal is split because 5 and 0
    // are also hex digits and would be read as part of the escape before them.
    EXPECT_EQ(PENDING_KEYS, std::string("\x53\x49" "50\r"));
    press(typed(PENDING_KEYS));
    EXPECT_EQ(CRT_DISPLAY, 50);
}

TEST_F(KeyboardUnit, F4AbandonsAnEntryInProgress)
{
    // Leaves a kept entry open. The CLEAR at the head of the F4 keys has to drop it before the
    // page changes.
    press({ITEM, "4", "1", "2", "6", EXEC});
    KEY_SPEC50();
    press(typed(PENDING_KEYS));
    EXPECT_EQ(CRT_DISPLAY, 3051);
    EXPECT_EQ(ENTRY_DIGITS, "");
}

TEST_F(KeyboardUnit, ChangingPageAsksTheNewPageForItsBackground)
{
    REL_SPEED = 0.0f; // stopped: the horizontal page is not drawn
    HSD_PAGE_DRAWN = 1;
    LAST_DISPLAY = 3051;
    CRT_DISPLAY = 50;
    CRT_DISPLAY_SELECT();
    EXPECT_EQ(LAST_DISPLAY, 50);
    // The change from 3051 to 50 clears the drawn flag, so the page will paint its background
    // again.
    EXPECT_EQ(HSD_PAGE_DRAWN, 0);

    // With LAST_DISPLAY already 50 there is no change of page, and the flag must survive.
    // Otherwise the background would be repainted on every call.
    HSD_PAGE_DRAWN = 1;
    CRT_DISPLAY_SELECT();
    EXPECT_EQ(HSD_PAGE_DRAWN, 1);
}

TEST_F(KeyboardUnit, SwitchingVerticalPagesRedrawsBoth)
{
    VS1_PAGE_DRAWN = VS2_PAGE_DRAWN = 1;
    LAST_DISPLAY = 3052;
    CRT_DISPLAY = 3051;
    CRT_DISPLAY_SELECT();
    EXPECT_EQ(LAST_DISPLAY, 3051);
    // The page being left loses its flag, so it is painted in full when it comes back.
    EXPECT_EQ(VS2_PAGE_DRAWN, 0);

    // The same page again keeps the other page's flag.
    VS2_PAGE_DRAWN = 1;
    CRT_DISPLAY_SELECT();
    EXPECT_EQ(VS2_PAGE_DRAWN, 1);
}

TEST_F(KeyboardUnit, AnUnknownPageDrawsNothing)
{
    LAST_DISPLAY = 50;
    HSD_PAGE_DRAWN = 1;
    CRT_DISPLAY = 3041;
    CRT_DISPLAY_SELECT();
    // Page 3041 is not recorded as the last display, so page 50 keeps its flag and needs no new
    // background.
    EXPECT_EQ(LAST_DISPLAY, 50);
    EXPECT_EQ(HSD_PAGE_DRAWN, 1);
}

// ---- Stick-steering keys, Esc and the view key ---------------------------------------------

TEST_F(KeyboardUnit, FirstUpOnlyTakesPitchUnderStickSteering)
{
    // The first press switches the axis over and leaves the rate at zero, so taking control does
    // not itself command a movement.
    press({UP});
    EXPECT_EQ(CSS_PITCH, 1);
    EXPECT_EQ(PITCH_RATE_CMD, 0.0f);
    press({UP});
    EXPECT_FLOAT_EQ(PITCH_RATE_CMD, -2.0f); // nose down by KEY_RATE_STEP deg/s
    // Two steps of 2 from -2: the first brings the rate to 0, the second to +2.
    press({DOWN, DOWN});
    EXPECT_FLOAT_EQ(PITCH_RATE_CMD, 2.0f);
    EXPECT_EQ(CSS_ROLL, 0);
}

TEST_F(KeyboardUnit, FirstRightOnlyTakesRollUnderStickSteering)
{
    press({RIGHT});
    EXPECT_EQ(CSS_ROLL, 1);
    EXPECT_EQ(ROLL_RATE_CMD, 0.0f);
    press({RIGHT});
    // The roll rate is held in radians per second, unlike the pitch rate, so the 2-degree step is
    // converted.
    EXPECT_FLOAT_EQ(ROLL_RATE_CMD, 2.0f * DEG_TO_RAD);
    press({LEFT, LEFT});
    EXPECT_FLOAT_EQ(ROLL_RATE_CMD, -2.0f * DEG_TO_RAD);
    EXPECT_EQ(CSS_PITCH, 0);
}

TEST_F(KeyboardUnit, OnTheRolloutArrowsSteerTheNosewheelWithinThree)
{
    ROLLOUT_MODE = 1;
    // Already under stick steering, so the first arrow steers at once instead of only taking the
    // axis.
    CSS_ROLL = 1;
    press({RIGHT});
    EXPECT_FLOAT_EQ(ROLL_STICK_CMD, 2.0f);
    press({RIGHT});
    // 2 + 2 would be 4 and is held at 3. Going left, three presses lead through 1 and -1 to -3,
    // and the last two are held there.
    EXPECT_FLOAT_EQ(ROLL_STICK_CMD, 3.0f);
    press({LEFT, LEFT, LEFT, LEFT, LEFT});
    EXPECT_FLOAT_EQ(ROLL_STICK_CMD, -3.0f);
    EXPECT_EQ(ROLL_RATE_CMD, 0.0f);
}

TEST_F(KeyboardUnit, PlainLettersActAsTheKeysOfTheirCodes)
{
    // The code of H is 72, the same as the second byte of UP. The first H takes the axis and the
    // second steps the rate.
    press({"H", "H"}); // 72: Up
    EXPECT_EQ(CSS_PITCH, 1);
    EXPECT_FLOAT_EQ(PITCH_RATE_CMD, -2.0f);
    press({"G", "3", "0", "5", "\r"}); // 71: OPS
    EXPECT_EQ(CRT_DISPLAY, 3051);
}

TEST_F(KeyboardUnit, KeypadFiveCentresUnderStickSteeringOnly)
{
    PITCH_RATE_CMD = 1.0f;
    ROLL_RATE_CMD = 0.1f;
    ROLL_STICK_CMD = 2.0f;
    press({CENTRE});
    EXPECT_EQ(PITCH_RATE_CMD, 1.0f); // automatic: the guidance's commands stay
    // One axis under stick steering is enough: the key then zeroes the pitch rate as well, though
    // CSS_PITCH is still 0.
    CSS_ROLL = 1;
    press({CENTRE});
    EXPECT_EQ(PITCH_RATE_CMD, 0.0f);
    EXPECT_EQ(ROLL_RATE_CMD, 0.0f);
    EXPECT_EQ(ROLL_STICK_CMD, 0.0f);
}

TEST_F(KeyboardUnit, ControlArrowsZeroTheirAxis)
{
    CSS_PITCH = CSS_ROLL = 1;
    PITCH_RATE_CMD = 3.0f;
    ROLL_RATE_CMD = 0.2f;
    ROLL_STICK_CMD = 1.0f;
    press({CTRL_LEFT});
    EXPECT_EQ(ROLL_RATE_CMD, 0.0f);
    // The roll key clears both the rate and the stick command, since on the rollout the arrows
    // work on the latter.
    EXPECT_EQ(ROLL_STICK_CMD, 0.0f);
    EXPECT_EQ(PITCH_RATE_CMD, 3.0f);
    press({CTRL_UP});
    EXPECT_EQ(PITCH_RATE_CMD, 0.0f);
}

TEST_F(KeyboardUnit, SpaceBarReturnsBothAxesToAutomatic)
{
    press({UP, RIGHT});
    // The first press of each arrow takes its axis, so both flags must be set before the space bar
    // can be seen to clear them.
    ASSERT_EQ(CSS_PITCH + CSS_ROLL, 2);
    press({SPACE});
    EXPECT_EQ(CSS_PITCH, 0);
    EXPECT_EQ(CSS_ROLL, 0);
}

TEST_F(KeyboardUnit, EscEndsTheRun)
{
    press({ESC});
    EXPECT_EQ(RUN_ENDED, 1);
}

TEST_F(KeyboardUnit, ViewKeyTogglesTheOutsideView)
{
    press({VIEW});
    EXPECT_EQ(EXTERIOR_VIEW, 1);
    // The distance was 0, so the key supplies the starting value of 130.
    EXPECT_FLOAT_EQ(CHASE_DISTANCE, 130.0f);
    press({ALT_W});
    EXPECT_EQ(EXTERIOR_VIEW, 0);
    // A distance already set must be kept when the outside view is switched on again.
    CHASE_DISTANCE = 358.333f;
    press({VIEW});
    EXPECT_FLOAT_EQ(CHASE_DISTANCE, 358.333f);
}

TEST_F(KeyboardUnit, ViewKeyDoesNothingOnceTheCentreLineIsCaptured)
{
    CENTERLINE_CAPTURED = 1;
    press({VIEW});
    EXPECT_EQ(EXTERIOR_VIEW, 0);
    // The key is ignored as a whole: not even the starting distance is filled in.
    EXPECT_EQ(CHASE_DISTANCE, 0.0f);
}

TEST_F(KeyboardUnit, KeysWithoutAMeaningDrawNothing)
{
    // One plain sign, one two-character key and one letter whose code, 65, belongs to no key of
    // the unit.
    press({"/", ext(59), "A"});
    EXPECT_EQ(message_line(1), "");
    EXPECT_EQ(ENTRY_DIGITS, "");
    EXPECT_EQ(ENTRY_CURSOR, 0);
}

} // namespace
