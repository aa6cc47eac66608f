// The head-up display's display list: the fixed marks, and every frame the
// speedbrake pointers, the airspeed and altitude scales, the pitch ladder
// turned by the roll angle, the flight-path marker, the guidance diamond, the
// flare bar, the altitude-error marker and the mode labels. All positions are
// pixels of the view window (x 0..639 to the right, y 0..239 downward).
#include "sim/hud_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/basic.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "core/frames.h"
#include "sim/guidance.h"
#include "core/mathlib.h"
#include "sim/traj_params.h"


namespace {

constexpr float PIXELS_PER_DEGREE = 10.7143f;
constexpr int16_t CENTRE_X = 319, CENTRE_Y = 143; // the roll centre
constexpr int16_t BORESIGHT_Y = 66;               // CINT(6.2 x PIXELS_PER_DEGREE)

// Airspeed scale: labels right of column 243, ticks 244..250. Altitude scale
// about column 376. Both 4.633 pixels per 5 kt or 100 ft (per 500 ft zoomed out).
constexpr int16_t AIRSPEED_X = 243;
constexpr int16_t SCALE_ZERO_Y = 205;
constexpr float PIXELS_PER_KNOT = 4.633f;
constexpr int16_t ALTITUDE_X = 376;
constexpr float PIXELS_PER_FOOT = 0.04633f;

// Pitch ladder rung ends.
constexpr int16_t LADDER_LEFT_X = 271, LADDER_RIGHT_X = 367;
constexpr int16_t LADDER_BOTTOM_Y = 216; // CINT(BORESIGHT_Y + 14 x PIXELS_PER_DEGREE)

// Speedbrake scale: 64 pixels for 100 degrees from column 311.
constexpr int16_t SPEEDBRAKE_X = 311;

constexpr int16_t FLARE_BAR_LOW_Y = 198;
constexpr int16_t FLARE_BAR_WIDTH = 23;
constexpr float DIAMOND_ROLL_GAIN = 91.67f;  // pixels per rad of roll error (48 per 0.5236)
constexpr float DIAMOND_PITCH_GAIN = 2.0f;   // pixels per unit of the pitch needle
// The flight-path marker's raw position before pre-final.
constexpr int16_t MARKER_X = 304, MARKER_Y = 143;

// Symbol anchors are limited to these pixels; the drawing clips what the
// pictures and the turned ladder put past the view window's edges.
constexpr float DIAMOND_X_MIN = 220, DIAMOND_X_MAX = 380, DIAMOND_Y_MIN = 60, DIAMOND_Y_MAX = 230;
constexpr float MARKER_X_MIN = 230, MARKER_X_MAX = 370, MARKER_Y_MIN = 70, MARKER_Y_MAX = 220;
constexpr float FLARE_Y_MIN = 60;
constexpr float ALT_MARKER_Y_MIN = 15, ALT_MARKER_Y_MAX = 225;

constexpr int16_t CHAR_ADVANCE = 6;
constexpr int16_t FIXED_POINTS = 18;
constexpr int16_t LABEL_BASE = 54; // label k is anchored at point LABEL_BASE + k

// The roll angle's table cosine and sine, kept for RO_TATER.
float roll_cos = 1.0f;
float roll_sin = 0.0f;
// Frames of HUD_DATA, for the blinking gear warning (two frames on, two off).
int blink_count = 0;

int16_t points_used = 0;
int16_t labels_made = 0;

void set_point(int16_t n, int x, int y)
{
    HUD_POINTS(1, n) = static_cast<int16_t>(x);
    HUD_POINTS(2, n) = static_cast<int16_t>(y);
}

// Appends a line; returns the index of its first point.
int16_t add_line(int x1, int y1, int x2, int y2)
{
    const int16_t first = static_cast<int16_t>(points_used + 1);
    set_point(first, x1, y1);
    set_point(static_cast<int16_t>(first + 1), x2, y2);
    points_used = static_cast<int16_t>(points_used + 2);
    return first;
}

// Appends a label; returns the index of its anchor point.
int16_t add_label(int x, int y, const std::string& text)
{
    ++labels_made;
    const int16_t anchor = static_cast<int16_t>(LABEL_BASE + labels_made);
    set_point(anchor, x, y);
    HUD_TEXT += text;
    HUD_LABEL_LEN(labels_made) = static_cast<int16_t>(text.size());
    return anchor;
}

void set_symbol(int slot, int x, int y)
{
    HUD_SYMBOLS(1, slot) = static_cast<int16_t>(x);
    HUD_SYMBOLS(2, slot) = static_cast<int16_t>(y);
}

int sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// Limits before rounding, so that an extreme input cannot overflow.
int16_t limited(double v, double low, double high) { return basic::CINT(std::clamp(v, low, high)); }

std::string decimal(long v) { return std::to_string(v); }

void speedbrake_pointers(int16_t commanded)
{
    set_symbol(6, SPEEDBRAKE_X + basic::idiv(SPEEDBRAKE_POS * 64, 100) - 12, 210);
    set_symbol(5, SPEEDBRAKE_X + basic::idiv(commanded * 64, 100) - 12, 217);
}

// Six marks 5 kt apart from the multiple of 5 at or below airspeed + 15 kt;
// the current speed sits at row 205 - 15 x 4.633. Higher speeds lie lower.
void airspeed_scale(float airspeed)
{
    const float v = airspeed + 15.0f;
    const float m = v - basic::INT(v / 5.0f) * 5.0f;
    const int16_t top = basic::CINT(v - m);
    const int16_t y0 = basic::CINT(205.0f - PIXELS_PER_KNOT * m);
    for (int i = 0; i < 6; ++i) {
        const int value = top - 5 * i;
        const int y = y0 - basic::CINT(PIXELS_PER_KNOT * static_cast<float>(top - value));
        if (i % 2 == 0)
            add_label(AIRSPEED_X, y - 4, decimal(value));
        else
            add_line(AIRSPEED_X + 1, y, AIRSPEED_X + 7, y);
    }
}

// Three rungs 5 degrees apart, the lowest the first multiple of 5 above
// pitch - 14 degrees; the horizon rung (0) is doubled and unlabelled.
void pitch_ladder()
{
    const float theta = PITCH_ANGLE * RAD_TO_DEG - 14.0f;
    const float a = 5.0f - (theta - basic::INT(theta / 5.0f) * 5.0f);
    const int16_t first = basic::CINT(theta + a);
    const int16_t y0 = basic::CINT(static_cast<float>(LADDER_BOTTOM_Y) - PIXELS_PER_DEGREE * a);
    for (int r = 0; r < 3; ++r) {
        const int v = first + 5 * r;
        const int y = y0 - basic::CINT(PIXELS_PER_DEGREE * static_cast<float>(v - first));
        const int s = v > 0 ? 1 : (v < 0 ? -1 : 0);
        const std::string text = v == 0 ? std::string(" ") : decimal(std::abs(v));
        const int text_len = static_cast<int>(text.size());
        RO_TATER(add_label(LADDER_RIGHT_X - CHAR_ADVANCE * text_len - 2, y + 6 * s - 3, text));

        const int g = v < 1 ? 24 : 8;
        int16_t rung[4];
        rung[0] = add_line(LADDER_LEFT_X, y, LADDER_LEFT_X + g, y);
        rung[1] = add_line(LADDER_RIGHT_X, y, LADDER_RIGHT_X - g, y);
        if (v != 0) {
            rung[2] = add_line(LADDER_LEFT_X, y, LADDER_LEFT_X, y + 4 * s);
            rung[3] = add_line(LADDER_RIGHT_X, y, LADDER_RIGHT_X, y + 4 * s);
        } else {
            rung[2] = add_line(LADDER_LEFT_X, y - 1, LADDER_LEFT_X + 24, y - 1);
            rung[3] = add_line(LADDER_RIGHT_X, y - 1, LADDER_RIGHT_X - 24, y - 1);
        }
        for (int16_t p : rung) {
            RO_TATER(p);
            RO_TATER(static_cast<int16_t>(p + 1));
        }
    }
}

// Six marks from the first one above h - 1500 ft (h - 300 ft zoomed in);
// the current altitude sits at row 205 - 1500 x 0.04633, level with the
// current speed. Returns the scale in pixels per foot.
float altitude_scale(float h, float alt_error)
{
    const bool close = h <= 500.0f;
    const int zoom = close ? 5 : 1;
    const int32_t step = close ? 100 : 500;
    const float s = static_cast<float>(zoom) * PIXELS_PER_FOOT;
    const int32_t b = basic::CLNG(h - static_cast<float>(1500 / zoom));
    const int32_t f = b - basic::MOD(b, step) + (b > 0 ? step : 0);
    const int16_t yf = basic::CINT(205.0f - static_cast<float>(f - b) * s);
    for (int i = 0; i < 6; ++i) {
        const int32_t mark = f + step * i;
        const int y = yf - basic::CINT(s * static_cast<float>(mark - f));
        if (basic::MOD(mark, 2 * step) == 0) {
            // Labelled marks are whole thousands when zoomed out.
            const std::string text = close ? decimal(mark) : decimal(basic::idiv(mark, 1000)) + "K";
            const double len = static_cast<double>(text.size());
            add_label(basic::CINT(ALTITUDE_X - CHAR_ADVANCE * (len - 1.6)), y + 4, text);
        } else {
            add_line(ALTITUDE_X + 3, y + 8, ALTITUDE_X + 9, y + 8);
        }
    }
    set_symbol(7, 400,
               limited(143.0 - static_cast<double>(alt_error) * s - 3.0, ALT_MARKER_Y_MIN, ALT_MARKER_Y_MAX));
    return s;
}

// The flight-path marker's raw position, pixels: sideslip across (up to
// 0.259 rad), angle of attack down from the boresight, once in pre-final.
void marker_position(double& x, double& y)
{
    x = MARKER_X;
    y = MARKER_Y;
    if (TAEM_PHASE < 3)
        return;
    float beta = 0.0f;
    if (REL_SPEED > 0.1f) {
        float along_y = 0.0f;
        DOT(V_REL, ATT_MATRIX.row(2), along_y);
        beta = along_y / REL_SPEED;
    }
    x = basic::CLNG(MARKER_X + static_cast<float>(sign(beta)) * PIXELS_PER_DEGREE *
                                   std::min(0.259f, std::abs(beta)) * RAD_TO_DEG);
    y = basic::CLNG(BORESIGHT_Y + PIXELS_PER_DEGREE * ALPHA_PANEL * RAD_TO_DEG);
}

std::string gear_label(float h, float airspeed, int16_t gear_down, int16_t rollout)
{
    if (h < 300.0f && airspeed < 300.0f) {
        if (gear_down != 0)
            return rollout != 0 ? "     " : "GR-DN";
        return blink_count % 4 < 2 ? "GEAR " : "     ";
    }
    return " ";
}

std::string phase_label(int16_t rollout)
{
    if (rollout != 0)
        return "     ";
    switch (TAEM_PHASE) {
    case 0: return "S-TRN";
    case 1: return "ACQ  ";
    case 2: return "HDG  ";
    case 3: return "PRFNL";
    case 4:
        switch (AL_PHASE) {
        case 0:
        case 1: return "CAPT ";
        case 2: return "OGS  ";
        case 3: return "FLARE";
        case 4: return "FNLFL";
        default: return "     ";
        }
    default: return "     ";
    }
}

} // namespace

void HUD_INIT()
{
    // The speedbrake scale with its end ticks.
    set_point(1, 311, 215);
    set_point(2, 375, 215);
    set_point(3, 311, 220);
    set_point(4, 311, 210);
    set_point(5, 375, 220);
    set_point(6, 375, 210);
    // Three-line reference marks left and right of the centre row.
    for (int k = 0; k < 3; ++k) {
        const int16_t n = static_cast<int16_t>(7 + 2 * k);
        set_point(n, 234, 142 + k);
        set_point(static_cast<int16_t>(n + 1), 242, 142 + k);
        set_point(static_cast<int16_t>(n + 6), 388, 142 + k);
        set_point(static_cast<int16_t>(n + 7), 396, 142 + k);
    }
    HUD_LIST.HUD_FIXED_COUNT = FIXED_POINTS;
    HUD_LIST.HUD_LABEL_BASE = LABEL_BASE;
    for (int slot = 1; slot <= 7; ++slot)
        set_symbol(slot, 10, 20);
    roll_cos = 1.0f;
    roll_sin = 0.0f;
    blink_count = 0;
}

void HUD_DATA(float& flare_alt, float& airspeed, int16_t& sb_cmd, float& alt_error, float& roll_error,
              float& pitch_error, int16_t& gear_down, int16_t& rollout, int16_t& css_count)
{
    points_used = FIXED_POINTS;
    labels_made = 0;

    HUD_TEXT = "";
    speedbrake_pointers(sb_cmd);
    airspeed_scale(airspeed);

    COSINE(ROLL_ANGLE, roll_cos);
    SINE(ROLL_ANGLE, roll_sin);
    pitch_ladder();

    const float h = GEAR_ALTITUDE;
    altitude_scale(h, alt_error);

    double raw_x = 0.0, raw_y = 0.0;
    marker_position(raw_x, raw_y);
    set_symbol(2, limited(raw_x + DIAMOND_ROLL_GAIN * static_cast<double>(roll_error), DIAMOND_X_MIN, DIAMOND_X_MAX),
               limited(raw_y + DIAMOND_PITCH_GAIN * static_cast<double>(pitch_error) - 5.0, DIAMOND_Y_MIN,
                       DIAMOND_Y_MAX));
    set_symbol(1, limited(raw_x, MARKER_X_MIN, MARKER_X_MAX), limited(raw_y - 7.0, MARKER_Y_MIN, MARKER_Y_MAX));

    // The flare bar rides toward its lower limit as the altitude above the
    // flare altitude shrinks, then follows the altitude error.
    const int x1 = HUD_SYMBOLS(1, 1);
    const double y1 = HUD_SYMBOLS(2, 1);
    const double bar = h > flare_alt
                           ? y1 + static_cast<double>(h - flare_alt) * (FLARE_BAR_LOW_Y - y1) * 0.0005 + 4.0
                           : y1 - 0.136 * static_cast<double>(alt_error) + 4.0;
    const int16_t bar_y = limited(bar, FLARE_Y_MIN, FLARE_BAR_LOW_Y);
    set_symbol(3, x1, bar_y);
    set_symbol(4, x1 + FLARE_BAR_WIDTH, bar_y);

    add_label(277, 76, gear_label(h, airspeed, gear_down, rollout));
    ++blink_count;
    add_label(273, 206, phase_label(rollout));
    add_label(343, 76, css_count != 0 ? "CSS" : "   ");

    HUD_LINE_COUNT = static_cast<int16_t>(points_used / 2);
    HUD_LABEL_COUNT = labels_made;
}

void RO_TATER(int16_t n)
{
    const float dx = static_cast<float>(HUD_POINTS(1, n) - CENTRE_X);
    const float dy = static_cast<float>(HUD_POINTS(2, n) - CENTRE_Y);
    HUD_POINTS(1, n) = basic::CINT(CENTRE_X + dx * roll_cos + dy * roll_sin);
    HUD_POINTS(2, n) = basic::CINT(CENTRE_Y + dy * roll_cos - dx * roll_sin);
}
