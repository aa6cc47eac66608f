// The touchdown grade, the rollout watch, the debriefing page and the CRT
// message line. Runway frame: x ft past the threshold, y ft right of the
// centre line. Every runway is graded as 300 ft wide and 15000 ft long.
#include "sim/evaluation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/planar_text.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/runway.h"
#include "core/support.h"
#include "sim/vexo.h"
#include "sim/voice.h"

std::string EVAL_CODES;
int16_t CRASHED = 0;
float TOUCHDOWN_X = 0.0f;
float TOUCHDOWN_Y = 0.0f;
float TOUCHDOWN_KEAS = 0.0f;
float WRAPUP_SINK = 0.0f;
int32_t WRAPUP_DELAY = 0;

namespace {

constexpr float RUNWAY_HALF_WIDTH = 150.0f; // ft
constexpr float RUNWAY_LENGTH = 15000.0f;   // ft

constexpr int16_t COLOUR_GOOD = 10;
constexpr int16_t COLOUR_CAPTION = 11;
constexpr int16_t COLOUR_BAD = 13;
constexpr int16_t COLOUR_FAIR = 14;
constexpr int16_t COLOUR_SHADOW = 8;

constexpr int32_t TYPE_DELAY = 100000;   // microseconds per typed character
constexpr int32_t PROMPT_DELAY = 500000; // microseconds per blink of the prompt

struct CodeMessage {
    int code;
    const char* text;
    int16_t colour;
};
const CodeMessage CODE_MESSAGES[] = {
    {1, "Crash: bad touchdown attitude", COLOUR_BAD},
    {2, "Crash: bad touchdown attitude", COLOUR_BAD},
    {3, "Gear damaged by high sink rate", COLOUR_FAIR},
    {4, "Crash: excessive sink rate", COLOUR_BAD},
    {5, "Crash: Touchdown off runway", COLOUR_BAD},
    {9, "Crash: Touchdown off runway", COLOUR_BAD},
    {10, "Crash: Touchdown off runway", COLOUR_BAD},
    {14, "Crash: Touchdown off runway", COLOUR_BAD},
    {15, "Departed runway during rollout", COLOUR_BAD},
    {16, "Departed runway during rollout", COLOUR_BAD},
    {17, "Departed runway during rollout", COLOUR_BAD},
};

// Right-aligned in two characters: " 3", "14".
void append_code(std::string& codes, int code)
{
    std::string text = std::to_string(code);
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), ' ');
    codes += text;
}

// The colour of the last text the debriefing page drew; the prompt blinks
// between 13 and 8 starting with the other one.
int16_t last_colour = 0;

void draw_text(int x, int y, int16_t colour, const std::string& text)
{
    const std::string coloured = std::string(1, static_cast<char>(colour)) + text;
    VSGPRINT(x, y, TEXT_FONT.FONT_BITMAPS, coloured, static_cast<int>(coloured.size()));
    last_colour = colour;
}

int16_t distance_colour(float x)
{
    if (x >= 2000.0f && x <= 3000.0f)
        return COLOUR_GOOD;
    if ((x >= 0.0f && x < 2000.0f) || (x > 3000.0f && x <= 5000.0f))
        return COLOUR_FAIR;
    return COLOUR_BAD;
}

int16_t offset_colour(float y)
{
    if (y >= -50.0f && y <= 50.0f)
        return COLOUR_GOOD;
    if ((y >= -150.0f && y < -50.0f) || (y > 50.0f && y <= 150.0f))
        return COLOUR_FAIR;
    return COLOUR_BAD;
}

int16_t speed_colour(float v)
{
    if (v >= 175.0f && v <= 210.0f)
        return COLOUR_GOOD;
    if ((v >= 150.0f && v < 175.0f) || (v > 210.0f && v <= 230.0f))
        return COLOUR_FAIR;
    return COLOUR_BAD;
}

int16_t sink_colour(float s)
{
    if (s >= -3.5f && s <= 0.0f)
        return COLOUR_GOOD;
    if ((s >= -15.0f && s < -3.5f) || s > 0.0f)
        return COLOUR_FAIR;
    return COLOUR_BAD;
}

// Right-aligned so that every value ends 4 characters short of column 446.
void type_value(int y, float value, int16_t colour, int32_t delay)
{
    const std::string text = debrief_value_text(value);
    int16_t x = static_cast<int16_t>(446 - (static_cast<int>(text.size()) + 4) * TEXT_FONT.CHAR_WIDTH);
    int16_t row = static_cast<int16_t>(y);
    TELETYPE(x, row, text, colour, delay);
    last_colour = colour;
}

} // namespace

std::string debrief_value_text(float value)
{
    std::string digits = std::to_string(basic::CLNG(value * 10.0f));
    digits.insert(digits.size() - 1, ".");
    return digits;
}

int16_t debrief_message_colour(int code)
{
    for (const CodeMessage& m : CODE_MESSAGES)
        if (m.code == code)
            return m.colour;
    return 0;
}

std::string debrief_message(int code)
{
    for (const CodeMessage& m : CODE_MESSAGES)
        if (m.code == code)
            return m.text;
    return "";
}

void TOUCHDOWN_EVAL(Vec3S& position, float& sink, float& pitch, float& roll, std::string& codes,
                    int16_t& crash)
{
    codes = "";
    crash = 0;
    if (std::abs(roll) > 15.0f && roll < 345.0f) {
        append_code(codes, 1);
        crash = 1;
    }
    if (pitch < -4.0f || pitch > 17.0f) {
        append_code(codes, 2);
        crash = 1;
    }
    const float s = std::abs(sink);
    if (s >= 9.0f && s <= 15.0f) {
        append_code(codes, 3);
    } else if (s > 15.0f) {
        append_code(codes, 4);
        crash = 1;
    }
    const float y = position(2);
    if (y < -RUNWAY_HALF_WIDTH) {
        append_code(codes, 5);
        crash = 1;
    } else if (y > RUNWAY_HALF_WIDTH) {
        append_code(codes, 9);
        crash = 1;
    }
    const float x = position(1);
    if (x < 0.0f) {
        append_code(codes, 10);
        crash = 1;
    } else if (x > RUNWAY_LENGTH) {
        append_code(codes, 14);
        crash = 1;
    }
}

// Here the lateral bound fails at +150 ft, where the touchdown test passes.
void ROLLOUTEVAL(Vec3S& position, std::string& codes, int16_t& crash)
{
    const float y = position(2);
    const float x = position(1);
    bool departed = false;
    if (y < -RUNWAY_HALF_WIDTH) {
        append_code(codes, 15);
        departed = true;
    } else if (y >= RUNWAY_HALF_WIDTH) {
        append_code(codes, 16);
        departed = true;
    }
    if (x > RUNWAY_LENGTH) {
        append_code(codes, 17);
        departed = true;
    }
    if (departed) {
        crash = 1;
        VOICE_QUEUE += "MISSEDIT:";
    }
}

// The page lies in display-memory rows 272 and on: view page 0, which the
// end of the run shows in the upper half of the monitor.
void WRAPUP(float& x, float& y, float& sink, float& speed, int32_t& delay, std::string& codes)
{
    platform::EVENT_CHECK();
    const int n = std::max(1, static_cast<int>(codes.size() / 2));
    const int y0 = 290 - 6 * n;

    delay = TYPE_DELAY;
    gfx::line(gfx::at(195, y0), gfx::at(450, 410 + 6 * n), 0, gfx::LineKind::FilledBox);
    gfx::line(gfx::at(185, y0 - 10), gfx::at(440, y0 + 110 + 12 * n), COLOUR_SHADOW, gfx::LineKind::Box);

    if (STALL_FLAG != 0) {
        draw_text(210, y0 + 60 + 6 * n, COLOUR_BAD, "Stall/Lost Control - End of run.");
    } else {
        {
            dos::TextInput captions(DATA_PATH + "WRAPTEXT.DAT");
            const int16_t lines = captions.input_int16();
            for (int i = 1; i <= lines; ++i)
                draw_text(200, y0 + 10 * (i - 1), COLOUR_CAPTION, captions.line_input());
            captions.close();
        }

        const int16_t x_colour = distance_colour(x);
        type_value(y0 + 50, x, x_colour, delay);
        type_value(y0 + 60, y, offset_colour(y), delay);
        type_value(y0 + 70, speed, speed_colour(speed), delay);
        type_value(y0 + 80, sink, sink_colour(sink), delay);
        type_value(y0 + 90, RUNWAY_POS(1) - x, x_colour, delay);

        if (codes.empty()) {
            draw_text(255, y0 + 102, COLOUR_GOOD, "EXCELLENT LANDING!");
        } else {
            for (size_t k = 0; 2 * k + 1 < codes.size(); ++k) {
                const int code = static_cast<int>(basic::VAL(codes.substr(2 * k, 2)));
                const std::string text = debrief_message(code);
                if (!text.empty())
                    draw_text(205, y0 + 102 + 12 * static_cast<int>(k), debrief_message_colour(code), text);
            }
        }
    }

    delay = PROMPT_DELAY;
    platform::EVENT_CHECK();
    platform::INKEY(); // one key pressed during the typing is dropped
    for (;;) {
        platform::EVENT_CHECK();
        if (!platform::INKEY().empty())
            break;
        draw_text(240, y0 + 100 + 12 * n, last_colour == COLOUR_BAD ? COLOUR_SHADOW : COLOUR_BAD,
                  "Press ENTER to Continue...");
        WAITTIME2(delay);
    }
}

void TELETYPE(int16_t& x, int16_t& y, const std::string& text, int16_t colour, int32_t delay)
{
    WAITTIME2(delay);
    const std::string prefix(1, static_cast<char>(colour));
    for (char c : text) {
        VSGPRINT(x, y, TEXT_FONT.FONT_BITMAPS, prefix + c, 2);
        WAITTIME2(delay);
        x = static_cast<int16_t>(x + TEXT_FONT.CHAR_WIDTH);
    }
}

void PRINTMESSAGELINE(const std::string& text, int16_t row)
{
    std::string line = text;
    if (static_cast<int>(line.size()) < MSG_WIDTH)
        line.resize(static_cast<size_t>(MSG_WIDTH), ' ');
    if (line.empty())
        return;
    GPRINT(MSG_X, MSG_Y - row * TEXT_FONT.LINE_HEIGHT, TEXT_FONT.FONT_BITMAPS, line,
           static_cast<int>(line.size()));
}
