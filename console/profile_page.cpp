/*
 * Draws the altitude and range plot once, then lets the user move a marker over it until the
 * choice is accepted or cancelled. Keys and clicks both end in move(), which keeps the marker
 * within its limits and recomputes its state from the pixel. The marker is XORed onto the plot, so
 * each move erases it at its old place without redrawing the curves. The state of the last move is
 * what the caller gets back.
 */
#include "console/profile_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/mouse_input.h"
#include "console/profile_plot.h"
#include "console/profile_solver.h"
#include "platform/basic.h"
#include "platform/gfx.h"
#include "platform/speaker.h"

namespace {

constexpr int CURVE_COLOUR = 10;
constexpr int TICK = 3; // pixels
constexpr int16_t TEXT_X = 274;
constexpr int16_t BUTTONS_X = 406;
constexpr int16_t BUTTONS_Y = 342;
constexpr int16_t ACCEPT_X = 406, CANCEL_X = 478, BUTTON_TOP = 324, BUTTON_W = 64, BUTTON_H = 21;
constexpr int MARKER_W = 11, MARKER_H = 5;
constexpr int SHOW_REQUESTS = 5;

using basic::CINT;

// Joins the points at each whole mile from 6 to 24 with straight lines, 18 in all. The first pass
// only sets the starting point, and after the loop px and py hold the last point, where the label
// goes.
void curve(float (*h)(float), const char* label)
{
    int16_t px = 0, py = 0;
    for (int nm = PLOT_FIRST_NM; nm <= PLOT_LAST_NM; ++nm) {
        const float r = float(nm) * FT_PER_NM;
        const int16_t x = plot_x(r), y = plot_y(h(r));
        if (nm > PLOT_FIRST_NM) gfx::line(gfx::at(px, py), gfx::at(x, y), CURVE_COLOUR);
        px = x;
        py = y;
    }
    PANEL_PRINT(px, py + 7, label);
}

void draw_plot(const MarkerLimits& lim)
{
    MOUSE_HIDE();
    const float xs = plot_x_scale(), ys = plot_y_scale();
    gfx::line(gfx::at(PLOT_ORIGIN_X, PLOT_ORIGIN_Y),
              gfx::at(CINT(PLOT_ORIGIN_X + 0.8 * PANEL_WIDTH), PLOT_ORIGIN_Y), CURVE_COLOUR);
    gfx::line(gfx::at(PLOT_ORIGIN_X, PLOT_ORIGIN_Y),
              gfx::at(PLOT_ORIGIN_X, CINT(PLOT_ORIGIN_Y - 0.8 * PANEL_HEIGHT)), CURVE_COLOUR);
    for (int nm = 5; nm <= 20; nm += 5) {
        // A mile is about 11.06 pixels wide, so the tick for 5 lands on x = 305 and the one for 20
        // on x = 471.
        const int16_t x = CINT(float(PLOT_ORIGIN_X) + float(nm) * PLOT_FT_PER_NM * xs);
        gfx::line(gfx::at(x, PLOT_ORIGIN_Y), gfx::at(x, PLOT_ORIGIN_Y - TICK), CURVE_COLOUR);
        PANEL_PRINT(x - 8, PLOT_ORIGIN_Y - TICK, std::to_string(nm));
    }
    for (int k = 1; k <= 4; ++k) {
        const int16_t y = CINT(float(PLOT_ORIGIN_Y) + float(10000 * k) * ys);
        gfx::line(gfx::at(PLOT_ORIGIN_X, y), gfx::at(PLOT_ORIGIN_X + TICK, y), CURVE_COLOUR);
        PANEL_PRINT(258, y + 7, std::to_string(10 * k));
    }
    const std::string x_title = "Range to Touchdown (nm)";
    PANEL_PRINT(CINT(PANEL_MID_X) - int(x_title.size()) * CONSOLE_CHAR_WIDTH / 2, 384, x_title);
    const std::string y_title = "Altitude Kft";
    const int half = int(y_title.size()) / 2;
    // Prints the title downwards, one letter to a line. With 12 letters half is 6, so the sixth
    // letter sits on the panel's middle line, five above it and six below.
    for (int i = 1; i <= int(y_title.size()); ++i)
        PANEL_PRINT(PANEL_TEXT_X, CINT(PANEL_MID_Y - float(half - i) * CONSOLE_LINE_HEIGHT),
                    y_title.substr(size_t(i - 1), 1));
    curve(h_300, "300");
    curve(h_nom, "NOM");
    curve(h_200, "200");

    // The boxes go round their texts after them, so that the texts' blank
    // cells do not wipe out the boxes' edges.
    PANEL_PRINT(TEXT_X, lim.y_top + 14, " Use Mouse or Arrow Keys");
    PANEL_PRINT(TEXT_X, lim.y_top + 28, "  to place Shuttle bug. ");
    ROUND_BOX(TEXT_X, lim.y_top, 200, 31, 2, CURVE_COLOUR);

    PANEL_PRINT(BUTTONS_X, BUTTONS_Y, " ACCEPT   CANCEL");
    // Columns 1 and 10 are the A and the C in the text above; the lines underline them as the keys
    // to press. A change to the text's spacing must be followed here.
    for (int column : {1, 10}) {
        const int x = BUTTONS_X + column * CONSOLE_CHAR_WIDTH;
        gfx::line(gfx::at(x - 1, BUTTONS_Y - 1), gfx::at(x + 6, BUTTONS_Y - 1), CURVE_COLOUR);
    }
    ROUND_BOX(ACCEPT_X, BUTTON_TOP, BUTTON_W, BUTTON_H, 2, CURVE_COLOUR);
    ROUND_BOX(CANCEL_X, BUTTON_TOP, BUTTON_W, BUTTON_H, 2, CURVE_COLOUR);
    MOUSE_SHOW();
}

// state belongs to the pixel (x, y), and move() sets them together. drawn tells whether the image
// is on the screen and so has to be erased first.
struct Marker {
    std::vector<uint8_t> image;
    int16_t x = 0, y = 0;
    bool drawn = false;
    MarkerState state;
};

// Puts the middle column of the 11-pixel image on x. A second call at the same place removes the
// marker.
void put_marker(const Marker& m) { gfx::put(gfx::at(m.x - 5, m.y - 3), m.image, gfx::PutAction::Xor); }

// Takes the marker to (x, y) within the limits, with its readouts.
void move(Marker& m, int x, int y, const MarkerLimits& lim)
{
    MOUSE_HIDE();
    // The old marker goes before the readouts are printed and the new one comes after them. Text
    // printed over a visible marker would make the next XOR leave traces.
    if (m.drawn) put_marker(m);
    // Clamped while still int, so a far-off position stops at the limit before it is narrowed to
    // int16_t.
    m.x = int16_t(std::clamp<int>(x, lim.x_min, lim.x_max));
    m.y = int16_t(std::clamp<int>(y, lim.y_top, lim.y_bottom));
    m.state = marker_state(m.x, m.y);
    PANEL_PRINT(TEXT_X, CINT(lim.y_top + 14 * 4.5), range_readout(m.state.range));
    PANEL_PRINT(TEXT_X, CINT(lim.y_top + 14 * 5.5), altitude_readout(m.state.altitude));
    put_marker(m);
    m.drawn = true;
    MOUSE_SHOW();
}

} // namespace

void PROFILE_PICK(const ResetPoint& point, const RunwayEnd& end, std::string& result, ProfilePick& pick)
{
    CLOCK_OFF();
    CLEAR_MESSAGES();
    Marker m;
    MOUSE_HIDE();
    DRAW_BUG();
    m.image = gfx::get(gfx::at(380, 261), gfx::at(380 + MARKER_W - 1, 261 + MARKER_H - 1));
    gfx::put(gfx::at(380, 261), m.image, gfx::PutAction::Xor);
    MOUSE_SHOW();

    const MarkerLimits lim = marker_limits();
    draw_plot(lim);

    // The marker starts at the reset point's own range to go and altitude.
    const Vec<float, 2> at = profile_start_position(point, end);
    float range = 0.0f;
    // The side, cone, turn and radius come from the stored start and are not recomputed when the
    // marker moves; only altitude, range, speed and sink rate follow it.
    NOMINAL_PROFILE(at, pick.side, point.RP_PHASE, point.RP_APPROACH, point.RP_ENTRY, range, pick.cone_x,
                    pick.turn_angle, pick.radius);
    move(m, plot_x(range), plot_y(point.RP_ALT), lim);

    result.clear();
    for (int i = 0; i < SHOW_REQUESTS; ++i) MOUSE_SHOW();
    while (result.empty()) {
        std::string key = console_key();
        if (!key.empty()) {
            key = basic::UCASE(key);
            // One key press moves one pixel, about 211 ft of altitude or 549 ft of range.
            switch (extended_code(key)) {
            case KEY_UP: move(m, m.x, m.y - 1, lim); break;
            case KEY_DOWN: move(m, m.x, m.y + 1, lim); break;
            case KEY_LEFT: move(m, m.x - 1, m.y, lim); break;
            case KEY_RIGHT: move(m, m.x + 1, m.y, lim); break;
            default: break;
            }
            if (key == "C" || key == std::string(1, KEY_ESC)) result = "C";
            if (key == "A" || key == "\r") result = "A";
        } else if (MOUSE_PRESENT) {
            int16_t clicked = 0;
            MOUSE_CLICKED(clicked);
            if (!clicked) continue;
            std::string hot;
            MOUSE_HOTKEY(hot);
            // A click for which MOUSE_HOTKEY returns a key only beeps; it neither moves the marker
            // nor ends the page.
            if (!hot.empty()) {
                platform::BEEP();
                continue;
            }
            // Only clicks inside the marker's rectangle count.
            if (!INSIDE_BOX(CLICK_X, CLICK_Y, lim.x_min, lim.y_top, lim.x_max - lim.x_min, lim.y_bottom - lim.y_top))
                continue;
            // The buttons reach into the marker's area, so they are tested before the move;
            // otherwise a click on one would place the marker there.
            if (INSIDE_BOX(CLICK_X, CLICK_Y, ACCEPT_X, BUTTON_TOP, BUTTON_W, BUTTON_H))
                result = "A";
            else if (INSIDE_BOX(CLICK_X, CLICK_Y, CANCEL_X, BUTTON_TOP, BUTTON_W, BUTTON_H))
                result = "C";
            else
                move(m, CLICK_X, CLICK_Y, lim);
        }
    }
    MOUSE_HIDE();
    CLOCK_ON();
    // Copied after "C" as well as after "A", so the caller has to look at result before using
    // pick.
    pick.altitude = m.state.altitude;
    pick.range = m.state.range;
    pick.speed = m.state.speed;
    pick.sink_rate = m.state.sink_rate;
}
