// The keyboard unit: tokens on the entry line, their execution, the
// stick-steering and view keys, F4, and the CRT page selection.
#include "sim/keyboard_unit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "display/crt_pages.h"
#include "display/planar_text.h"
#include "platform/basic.h"
#include "sim/constants.h"
#include "sim/evaluation.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/runway.h"
#include "sim/stick.h"
#include "sim/vexo.h"
#include "sim/voice.h"

std::string KEY_TEXT;
std::string PENDING_KEYS;
int16_t ENTRY_CURSOR = 0;
std::string ENTRY_LENGTHS;
std::string ENTRY_DIGITS;
int16_t KEY_MODE = 0;
int16_t PRO_MODE = 0;
int16_t EXEC_PRESSED = 0;
int16_t CLEAR_PENDING = 0;
int16_t ENTRY_KEPT = 0;
std::string MESSAGE_TEXT;
int16_t OPS_MODE = 0;
int16_t OPS_DISPLAY = 0;
int16_t CRT_DISPLAY = 0;
int16_t LAST_DISPLAY = 0;

namespace {

// Key codes: the code of a key's last character (an extended key's scan code).
enum : int {
    K_BACKSPACE = 8,
    K_ENTER = 13,
    K_VIEW = 17, // Ctrl+Q, or Alt+W
    K_ESC = 27,
    K_SPACE = 32,
    K_HOME = 71, // OPS
    K_UP = 72,
    K_PGUP = 73, // SPEC
    K_LEFT = 75,
    K_CENTRE = 76, // keypad 5
    K_RIGHT = 77,
    K_END = 79, // RESUME
    K_DOWN = 80,
    K_INS = 82, // ITEM
    K_DEL = 83, // CLEAR
    K_CTRL_LEFT = 115,
    K_CTRL_RIGHT = 116,
    K_CTRL_UP = 141,
    K_CTRL_DOWN = 145,
};

enum : int16_t { MODE_NONE = 0, MODE_ITEM = 1, MODE_SPEC = 2, MODE_OPS = 3, MODE_RESUME = 4 };

constexpr int16_t HSD_PAGE = 50;
constexpr int16_t VS1_PAGE = 3051;
constexpr int16_t VS2_PAGE = 3052;
constexpr int16_t HIGHEST_OPS = 305;
constexpr int16_t HIGHEST_SITE = 25;
// ft/s: the horizontal situation page is not drawn once the orbiter has stopped.
constexpr float HSD_MIN_SPEED = 2.0f;
// Degrees: the nosewheel steering command a key can give at most.
constexpr float ROLL_STICK_LIMIT = 3.0f;
// ft: the outside view's eye beside the orbiter when no distance was set.
constexpr float VIEW_KEY_CHASE_DISTANCE = 130.0f;

const std::string NO_AREA_TEXT = "ILLEGAL ENTRY; NO AREA INPUT";
const std::string LIMIT_TEXT = "ILLEGAL ENTRY/LIMIT EXCEEDED";

bool ignorable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The number at the start of text as VAL reads it (a sign, digits, a point
// and digits; reading stops at anything else, no number is 0), rounded to
// the nearest integer with halves to even; nullopt when it does not fit 16
// bits. However long the text, nothing overflows on the way.
std::optional<int16_t> entry_number(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (!ignorable(c))
            s += c;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string whole;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (!(whole.empty() && s[i] == '0'))
            whole += s[i];
        ++i;
    }
    std::string fraction;
    if (i < s.size() && s[i] == '.') {
        ++i;
        // Digits beyond these cannot move a rounding to an integer.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (fraction.size() < 20)
                fraction += s[i];
            ++i;
        }
    }
    // Six whole digits are already beyond 16 bits whatever the sign.
    if (whole.size() > 6)
        return std::nullopt;
    std::string number = (negative ? "-" : "") + (whole.empty() ? std::string("0") : whole);
    if (!fraction.empty())
        number += "." + fraction;
    return basic::try_round<int16_t>(basic::VAL(number));
}

int entry_x(int16_t cursor) { return MSG_X + cursor * TEXT_FONT.CHAR_WIDTH; }
int entry_y() { return MSG_Y - TEXT_FONT.LINE_HEIGHT; }

void draw_on_entry_line(int16_t cursor, const std::string& text)
{
    GPRINT(entry_x(cursor), entry_y(), TEXT_FONT.FONT_BITMAPS, text, static_cast<int>(text.size()));
}

void backspace()
{
    if (!ENTRY_LENGTHS.empty()) {
        const int16_t n = static_cast<int16_t>(ENTRY_LENGTHS.back() - '0');
        ENTRY_LENGTHS.pop_back();
        ENTRY_CURSOR = static_cast<int16_t>(std::max(0, ENTRY_CURSOR - n));
        draw_on_entry_line(ENTRY_CURSOR, std::string(static_cast<size_t>(n), ' '));
        if (n == 1 && !ENTRY_DIGITS.empty())
            ENTRY_DIGITS.pop_back();
    }
    KEY_TEXT = "";
}

// Up and Down step the pitch-rate command (deg/s), Left and Right the
// roll-rate command (rad/s) or, on the rollout, the nosewheel command. The
// first press of an axis only takes it under stick steering.
void pitch_step(int c)
{
    const float step = static_cast<float>(c - K_CENTRE) * KEY_RATE_STEP * 0.25f;
    if (CSS_PITCH == 0)
        PITCH_RATE_CMD = -step;
    CSS_PITCH = 1;
    PITCH_RATE_CMD = PITCH_RATE_CMD + step;
    CSSCALLS();
    KEY_TEXT = "";
}

void roll_step(int c)
{
    const float step = static_cast<float>(c - K_CENTRE) * KEY_RATE_STEP * DEG_TO_RAD;
    if (CSS_ROLL == 0)
        ROLL_RATE_CMD = -step;
    CSS_ROLL = 1;
    if (ROLLOUT_MODE != 0) {
        const float cmd = ROLL_STICK_CMD + step * RAD_TO_DEG;
        ROLL_STICK_CMD = std::fabs(cmd) > ROLL_STICK_LIMIT ? std::copysign(ROLL_STICK_LIMIT, cmd) : cmd;
    } else {
        ROLL_RATE_CMD = ROLL_RATE_CMD + step;
    }
    CSSCALLS();
    KEY_TEXT = "";
}

void view_key()
{
    if (CENTERLINE_CAPTURED == 0) {
        EXTERIOR_VIEW = EXTERIOR_VIEW == 0 ? 1 : 0;
        if (CHASE_DISTANCE == 0.0f)
            CHASE_DISTANCE = VIEW_KEY_CHASE_DISTANCE;
    }
    KEY_TEXT = "";
}

// OPS, SPEC or ITEM after a refusal that kept the entry: the kept digits
// go, and the key begins an entry of its own on a blank line.
void start_new_entry()
{
    if (ENTRY_KEPT == 0)
        return;
    ENTRY_KEPT = 0;
    ENTRY_DIGITS = "";
    ENTRY_LENGTHS = "";
    ENTRY_CURSOR = 0;
    CLEAR_PENDING = 1;
}

// Step 2: the key's own action.
void key_action(int c)
{
    switch (c) {
    case K_BACKSPACE:
        backspace();
        break;
    case K_ENTER:
        EXEC_PRESSED = 1;
        KEY_TEXT = PRO_MODE == 0 ? " EXEC " : " PRO ";
        break;
    case K_INS:
        start_new_entry();
        KEY_MODE = MODE_ITEM;
        KEY_TEXT = "ITEM ";
        break;
    case K_DEL:
        // A kept entry is abandoned with its mode.
        if (ENTRY_KEPT != 0)
            KEY_MODE = MODE_NONE;
        ENTRY_KEPT = 0;
        CLEAR_PENDING = 1;
        ENTRY_CURSOR = 0;
        ENTRY_DIGITS = "";
        KEY_TEXT = "";
        ENTRY_LENGTHS = "";
        break;
    case K_PGUP:
        start_new_entry();
        KEY_MODE = MODE_SPEC;
        KEY_TEXT = "SPEC ";
        PRO_MODE = 1;
        break;
    case K_HOME:
        start_new_entry();
        KEY_MODE = MODE_OPS;
        KEY_TEXT = "OPS ";
        PRO_MODE = 1;
        break;
    case K_END:
        ENTRY_KEPT = 0;
        KEY_MODE = MODE_RESUME;
        KEY_TEXT = "RESUME";
        CLEAR_PENDING = 1;
        EXEC_PRESSED = 1;
        ENTRY_CURSOR = 0;
        ENTRY_DIGITS = "";
        ENTRY_LENGTHS = "";
        break;
    case 43: case 44: case 45: case 46: // + , - .
    case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57:
        ENTRY_DIGITS += KEY_TEXT;
        break;
    case K_UP:
    case K_DOWN:
        pitch_step(c);
        break;
    case K_LEFT:
    case K_RIGHT:
        roll_step(c);
        break;
    case K_CENTRE:
        if (CSS_ROLL != 0 || CSS_PITCH != 0) {
            ROLL_RATE_CMD = 0.0f;
            PITCH_RATE_CMD = 0.0f;
            ROLL_STICK_CMD = 0.0f;
        }
        KEY_TEXT = "";
        break;
    case K_SPACE:
        CSS_ROLL = 0;
        CSS_PITCH = 0;
        CSSCALLS();
        KEY_TEXT = "";
        break;
    case K_CTRL_UP:
    case K_CTRL_DOWN:
        if (CSS_PITCH != 0)
            PITCH_RATE_CMD = 0.0f;
        KEY_TEXT = "";
        break;
    case K_CTRL_LEFT:
    case K_CTRL_RIGHT:
        if (CSS_ROLL != 0) {
            ROLL_RATE_CMD = 0.0f;
            ROLL_STICK_CMD = 0.0f;
        }
        KEY_TEXT = "";
        break;
    case K_ESC:
        END_RUN();
        KEY_TEXT = "";
        break;
    case K_VIEW:
        view_key();
        break;
    default:
        KEY_TEXT = "";
        break;
    }
}

// ITEM on the horizontal situation page, then what its changes need: a new
// site loads its record and takes its first end.
void item_entry()
{
    HSD_ITEMS(ENTRY_DIGITS, MESSAGE_TEXT, RUNWAY_SITE, RUNWAY_END_SELECT, HAC_OVERHEAD, ENTRY_POINT_NEP,
              AIM_POINT_MODE, AL_ENGAGED);
    if (RUNWAY_SITE != RUNWAY_SITE_LOADED) {
        LOAD_RUNWAY();
        RUNWAY_END_SELECT = 1;
        SELECT_RUNWAY_END();
        HAC_SIDE_SELECT();
    }
    if (RUNWAY_END_SELECT != RUNWAY_END_LOADED)
        SELECT_RUNWAY_END();
    if (HAC_OVERHEAD != HAC_OVERHEAD_LAST)
        HAC_SIDE_SELECT();
    if (ENTRY_POINT_NEP != ENTRY_POINT_LAST)
        HAC_ENTRY_SELECT();
}

// Step 5: EXEC, PRO or RESUME.
void execute_entry()
{
    CLEAR_PENDING = 1;
    // The verdict is this entry's own: a text another routine left in
    // MESSAGE_TEXT (the stall warning's blink) is no refusal of it.
    MESSAGE_TEXT = "";
    switch (KEY_MODE) {
    case MODE_RESUME:
        CRT_DISPLAY = OPS_DISPLAY;
        break;
    case MODE_OPS: {
        // An OPS number can only stay or rise.
        const std::optional<int16_t> v = entry_number(ENTRY_DIGITS);
        if (v && OPS_MODE <= *v && *v <= HIGHEST_OPS) {
            OPS_MODE = *v;
            OPS_DISPLAY = static_cast<int16_t>(10 * *v + 1);
            CRT_DISPLAY = OPS_DISPLAY;
        } else {
            MESSAGE_TEXT = ILLEGAL_ENTRY_TEXT;
        }
        break;
    }
    case MODE_SPEC: {
        bool legal = false;
        if (ENTRY_DIGITS.size() <= 3) {
            const std::optional<int16_t> v = entry_number(ENTRY_DIGITS);
            for (int16_t k = 1; v && k <= SPEC_LIST_COUNT; ++k)
                if (SPEC_LIST(k) == *v) {
                    CRT_DISPLAY = *v;
                    legal = true;
                }
        }
        if (!legal)
            MESSAGE_TEXT = ILLEGAL_ENTRY_TEXT;
        break;
    }
    case MODE_ITEM:
        if (CRT_DISPLAY == HSD_PAGE)
            item_entry();
        break;
    default:
        break;
    }
    EXEC_PRESSED = 0;
    // These two refusals keep the entry for the pilot to complete.
    ENTRY_KEPT = MESSAGE_TEXT == NO_AREA_TEXT || MESSAGE_TEXT == LIMIT_TEXT ? 1 : 0;

    if (!MESSAGE_TEXT.empty()) {
        PRINTMESSAGELINE(MESSAGE_TEXT, 2);
        if (MESSAGE_TEXT == ILLEGAL_ENTRY_TEXT) {
            CLEAR_PENDING = 1;
            ENTRY_CURSOR = 0;
            ENTRY_DIGITS = "";
            ENTRY_LENGTHS = "";
            KEY_TEXT = "";
        }
    } else {
        ENTRY_DIGITS = "";
        ENTRY_LENGTHS = "";
        KEY_TEXT = "";
        ENTRY_CURSOR = 0;
        PRINTMESSAGELINE(std::string(static_cast<size_t>(MSG_WIDTH), ' '), 2);
    }

    MESSAGE_TEXT = "";
    if (ENTRY_KEPT == 0)
        KEY_MODE = MODE_NONE;
    PRO_MODE = 0;
}

} // namespace

void KEYBOARD_ENTRY()
{
    // 1. An extended key is NUL and its scan code: the code is the last character.
    if (KEY_TEXT.size() > 1)
        KEY_TEXT.erase(0, 1);
    const int c = KEY_TEXT.empty() ? 0 : static_cast<unsigned char>(KEY_TEXT[0]);

    // 2.
    key_action(c);

    // 3.
    if (CLEAR_PENDING != 0) {
        const std::string blanks(static_cast<size_t>(MSG_WIDTH), ' ');
        PRINTMESSAGELINE(blanks, 1);
        PRINTMESSAGELINE(blanks, 2);
        CLEAR_PENDING = 0;
        ENTRY_LENGTHS = "";
    }

    // 4. A token that would run past the line ends at its last character.
    const int16_t n = static_cast<int16_t>(KEY_TEXT.size());
    if (n > 0) {
        if (ENTRY_CURSOR + n > MSG_WIDTH)
            ENTRY_CURSOR = static_cast<int16_t>(MSG_WIDTH - n);
        draw_on_entry_line(ENTRY_CURSOR, KEY_TEXT);
        ENTRY_LENGTHS += std::to_string(n);
        ENTRY_CURSOR = static_cast<int16_t>(ENTRY_CURSOR + n);
    }

    // 5.
    if (EXEC_PRESSED != 0)
        execute_entry();
}

void HSD_ITEMS(std::string& item, std::string& message, int16_t& site, int16_t& end_select,
               int16_t& overhead, int16_t& entry_point, int16_t& aim_point, int16_t& al_engaged)
{
    size_t first = 0;
    while (first < item.size() && item[first] == ' ')
        ++first;
    item.erase(0, first);

    if (item.compare(0, 2, "41") == 0) {
        std::string area = item.substr(2);
        size_t lead = 0;
        while (lead < area.size() && area[lead] == ' ')
            ++lead;
        area.erase(0, lead);
        if (area.empty()) {
            message = NO_AREA_TEXT;
            return;
        }
        const std::optional<int16_t> v = entry_number(area);
        if (!v)
            message = ILLEGAL_ENTRY_TEXT;
        else if (*v < 1 || *v > HIGHEST_SITE)
            message = LIMIT_TEXT;
        else if (*v > runway_site_count()) // a record the library does not hold
            message = ILLEGAL_ENTRY_TEXT;
        else
            site = *v;
        return;
    }

    std::string text = item;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text == "3") {
        end_select = 1;
    } else if (text == "4") {
        end_select = 0;
    } else if (text == "6") {
        overhead = overhead == 0 ? 1 : 0;
    } else if (text == "7") {
        entry_point = entry_point == 0 ? 1 : 0;
    } else if (text == "8") {
        if (al_engaged == 0)
            aim_point = aim_point == 0 ? 1 : 0;
        else
            message = ILLEGAL_ENTRY_TEXT;
    } else {
        message = ILLEGAL_ENTRY_TEXT;
    }
}

void KEY_SPEC50()
{
    if (CRT_DISPLAY == HSD_PAGE)
        PENDING_KEYS = std::string{char(K_DEL), char(K_END)};
    else
        PENDING_KEYS = std::string{char(K_DEL), char(K_PGUP), '5', '0', char(K_ENTER)};
}

void CRT_DISPLAY_SELECT()
{
    if (CRT_DISPLAY == HSD_PAGE) {
        if (CRT_DISPLAY != LAST_DISPLAY) {
            HSD_PAGE_DRAWN = 0;
            LAST_DISPLAY = HSD_PAGE;
        }
        if (REL_SPEED > HSD_MIN_SPEED)
            HSD_DIP(RUNWAY_SITE, RUNWAY_END_SELECT, HAC_OVERHEAD, ENTRY_POINT_NEP, CRASHED);
    } else if (CRT_DISPLAY == VS1_PAGE || CRT_DISPLAY == VS2_PAGE) {
        if (CRT_DISPLAY != LAST_DISPLAY) {
            VS1_PAGE_DRAWN = 0;
            VS2_PAGE_DRAWN = 0;
            LAST_DISPLAY = CRT_DISPLAY;
        }
        if (CRT_DISPLAY == VS1_PAGE)
            VS1_DIP(VS1_PAGE_DRAWN, HAC_OVERHEAD, ENTRY_POINT_NEP, E_REF);
        else
            VS2_DIP(VS2_PAGE_DRAWN, HAC_OVERHEAD, ENTRY_POINT_NEP, E_REF);
    }
}
