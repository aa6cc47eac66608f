// The calibration page's drawing and waits; its arithmetic is in
// joystick_cal.cpp.
#include <array>
#include <optional>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/joystick_cal.h"
#include "console/mouse_input.h"
#include "console/page_keys.h"
#include "console/pages.h"
#include "console/screen_routines.h"
#include "core/stick_cal.h"
#include "core/stick_port.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/gfx.h"
#include "platform/host.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

using gfx::at;

// Colour of a step's arrows once the step is done; ACTIVE_ARROW is the lit colour of their
// blinking.
constexpr int IDLE_ARROW = 8;
constexpr int ACTIVE_ARROW = 4;
constexpr int FRAME_COLOUR = 10;
constexpr int TARGET_COLOUR = 3;
constexpr int GRID_COLOUR = 4;
constexpr int SCALE_DOT_COLOUR = 9;
constexpr int EXTREME_COLOUR = 5;
constexpr int TRACE_COLOUR = 15;
constexpr double BLINK_SECONDS = 0.25;

struct StepText {
    // Pixels below the page's top, y0.
    int dy;
    const char* text;
};
const std::array<StepText, 4> STEP1{{{20, "JOYSTICK CALIBRATION"},
                                     {50, "Move joystick to full forward left"},
                                     {62, "corner (pitch down & roll left)."},
                                     {74, "   Then press ENTER.      "}}};
const std::array<StepText, 4> STEP2{{{20, "JOYSTICK CALIBRATION"},
                                     {50, "Move joystick to full aft right"},
                                     {62, "corner (pitch up & roll right)."},
                                     {74, "   Then press ENTER.      "}}};
const std::array<StepText, 5> STEP3{{{38, " Release The Joystick. If your "},
                                     {50, "stick has variable trim, adjust"},
                                     {62, "it now to center the blue circle,"},
                                     {74, "then re-execute Joystick Calibrate."},
                                     {86, "Otherwise, press ENTER when done."}}};

void print_centred(int cx, int y, const std::string& text)
{
    // Characters are 8 pixels wide: 20 of them around cx 384 start at 304.
    PANEL_PRINT(basic::CINT(cx - 8.0 * double(text.size()) / 2.0), y, text);
}

template <size_t N>
void print_step(const StickCalGeometry& g, const std::array<StepText, N>& lines)
{
    for (const StepText& l : lines) print_centred(g.cx(), g.y0 + l.dy, l.text);
}

// The next key, or with a mouse the hot key of a menu button clicked; "" when
// neither (other clicks do nothing here).
std::string key_or_button(int16_t mouse_present)
{
    if (!mouse_present) return console_key();
    bool clicked = false;
    return page_key(clicked);
}

// A menu hot key ends the page at once.
bool hot_key(const std::string& key, std::string& keys)
{
    // keys holds the accepted letters on entry and the pressed one after a match. Without a match
    // it is left alone, so later steps can still test against it. An empty key or a two-character
    // one never matches.
    const std::string k = basic::UCASE(key);
    if (k.size() != 1 || keys.find(k[0]) == std::string::npos) return false;
    keys = k;
    CLEAR_MESSAGES();
    return true;
}

// Returns "" when the time runs out; a negative time waits without limit.
std::string wait_any_key(int16_t mouse_present, double seconds)
{
    const double t0 = basic::timer_precise();
    for (;;) {
        std::string k = key_or_button(mouse_present);
        if (!k.empty()) return k;
        if (seconds >= 0 && basic::elapsed_since(t0) >= seconds) return "";
    }
}

// The marker and the charts move once a frame of the display (60 a second),
// whatever the speed of the loop: wait until a frame time has passed since
// the last move, then for the card's vertical retrace, so that what is drawn
// now is shown whole.
constexpr double FRAME_SECONDS = 1.0 / 60.0;

// last belongs to the caller, so each loop keeps its own pace; it is set to the time of this move.
void wait_retrace(double& last)
{
    while (basic::elapsed_since(last) < FRAME_SECONDS) {
        platform::EVENT_CHECK();
        // Before a person's screen, the rest of the frame time is given back
        // to the machine; the headless host keeps its own step.
        if (platform::host().interactive()) platform::host().sleep(0.001);
    }
    // Taken before the retrace wait, so that this wait counts towards the next frame time instead
    // of adding to it.
    last = basic::timer_precise();
    // Bit 3 of the VGA status register is set during vertical retrace. If a retrace is already
    // running the loop ends at once.
    while ((vga::inp(vga::PORT_STATUS1) & 0x08) == 0) {
    }
}

// Step 1 points up and left, step 2 down and right. Colour 0 wipes the arrows out.
void step_arrows(const StickCalGeometry& g, int step, int colour)
{
    if (step == 1) {
        ARROW_UP(g.cx(), g.y0 + 130, colour);
        ARROW_LEFT(g.cx() - 25, g.y0 + 150, colour);
    } else {
        ARROW_DOWN(g.cx(), g.y0 + 170, colour);
        ARROW_RIGHT(g.cx() + 25, g.y0 + 150, colour);
    }
}

void filled(int x1, int y1, int x2, int y2, int colour)
{
    gfx::line(at(x1, y1), at(x2, y2), colour, gfx::LineKind::FilledBox);
}

// Steps 1 and 2: the counts at the moment a key ends the step, or the hot key.
bool corner_step(const StickCalGeometry& g, int step, std::string& keys, int16_t mouse_present, int16_t& x,
                 int16_t& y)
{
    // In step 1 the pointer is still hidden by STICKCAL, so only step 2 hides it here; the
    // MOUSE_SHOW below serves both.
    if (step == 2) {
        MOUSE_HIDE();
        // Clears the counts of step 1 but stays inside the inner frame, whose sides are at cx -
        // 112 and cx + 112 and whose bottom is at y0 + 113.
        filled(g.cx() - 111, g.y0 + 100, g.cx() + 111, g.y0 + 112, 0);
        // Reaches from the first line of STEP1 to 14 pixels below the start of its last one, so
        // the old instructions are gone before the new ones are printed.
        filled(g.x0, g.y0 + STEP1.front().dy, g.x0 + g.w, g.y0 + STEP1.back().dy + 14, 0);
        print_step(g, STEP2);
    } else {
        print_step(g, STEP1);
    }
    step_arrows(g, step, ACTIVE_ARROW);
    MOUSE_SHOW();
    // Keys typed before the instructions appeared must not end the step.
    platform::flush_keys();
    double toggled = basic::timer_precise();
    bool lit = true;
    std::string key;
    for (;;) {
        key = key_or_button(mouse_present);
        // Tested before the stick is read, so x and y keep the last reading made before the key.
        // Any key ends the step, not just Enter.
        if (!key.empty()) break;
        STICKPOSITION(x, y);
        const std::string readout = step == 1 ? stick_step1_readout(x, y) : stick_step2_readout(x, y);
        MOUSE_HIDE();
        print_centred(g.cx(), g.y0 + 110, readout);
        MOUSE_SHOW();
        if (basic::elapsed_since(toggled) >= BLINK_SECONDS) {
            toggled = basic::timer_precise();
            lit = !lit;
            step_arrows(g, step, lit ? ACTIVE_ARROW : 0);
        }
    }
    // false tells STICKCAL to return at once; keys then holds the hot key and the panel is already
    // cleared.
    if (hot_key(key, keys)) return false;
    step_arrows(g, step, IDLE_ARROW);
    return true;
}

void range_too_small(const StickCalGeometry& g, std::string& keys)
{
    // The pointer is hidden since step 3 began.
    CLOCK_OFF();
    CLEAR_MESSAGES();
    const int x = g.x0 + 8;
    const int cy = g.cy();
    PANEL_PRINT(x, cy - 42, "The joystick left-right or fore-aft");
    PANEL_PRINT(x, cy - 28, "range is too small.  Be sure to move");
    PANEL_PRINT(x, cy - 14, "the stick as shown by the instruc-");
    PANEL_PRINT(x, cy, "tions. You will have to re-calibrate");
    PANEL_PRINT(x, cy + 14, "the joystick in order to use it.");
    PANEL_PRINT(x, cy + 42, "Press any key to continue.");
    // The key that dismisses the message is not taken as a hot key, so the caller gets "".
    keys = "";
    MOUSE_SHOW();
    WAIT_KEY_OR_CLICK();
    CLOCK_ON();
}

// Three pixels high, ending just above the scale dots at y0 + 47.
void tick(int x, int y0, int colour) { gfx::line(at(x, y0 + 43), at(x, y0 + 45), colour); }

void move_tick(const ExtremeTicks::Move& m, int y0)
{
    if (m.erase) tick(m.erase_at, y0, 0);
    if (m.draw) tick(m.draw_at, y0, EXTREME_COLOUR);
}

std::string strip_charts(const StickCalGeometry& g, const StickExtremes& e, int16_t mouse_present)
{
    const int cx = g.cx(), y0 = g.y0;
    print_centred(cx - 68, y0 + 28, "ROLL");
    print_centred(cx + 68, y0 + 28, "PITCH");
    // Eleven double dots, 10 pixels apart, mark the 100 pixels of the calibrated range on each
    // chart: cx - 118 to cx - 18 for roll, cx + 18 to cx + 118 for pitch.
    for (const int c : {cx - 68, cx + 68})
        for (int x = c - 50; x <= c + 50; x += 10) {
            gfx::pset(at(x, y0 + 47), SCALE_DOT_COLOUR);
            gfx::pset(at(x, y0 + 48), SCALE_DOT_COLOUR);
        }
    platform::flush_keys();
    MOUSE_SHOW();
    ExtremeTicks roll_ticks, pitch_ticks;
    int last_roll = 0, last_pitch = 0;
    double frame = basic::timer_precise();
    // n counts samples. The first only sets last_roll and last_pitch, because a trace segment
    // needs two points.
    for (long n = 1;; ++n) {
        std::string key = key_or_button(mouse_present);
        if (!key.empty()) return key;
        int16_t x = 0, y = 0;
        STICKPOSITION(x, y);
        const int roll = stick_roll_column(g, e, x);
        const int pitch = stick_pitch_column(g, e, y);
        // Reading and arithmetic are done before this wait, so only the drawing follows the
        // retrace.
        wait_retrace(frame);
        MOUSE_HIDE();
        move_tick(roll_ticks.update_largest(roll), y0);
        move_tick(roll_ticks.update_smallest(roll), y0);
        move_tick(pitch_ticks.update_largest(pitch), y0);
        move_tick(pitch_ticks.update_smallest(pitch), y0);
        // The trace grows down one row a sample: n = 2 joins y0 + 51 to y0 + 52, and n = 100 ends
        // on y0 + 150.
        if (n >= 2 && n <= 100) {
            gfx::line(at(last_roll, y0 + 50 + int(n) - 1), at(roll, y0 + 50 + int(n)), TRACE_COLOUR);
            gfx::line(at(last_pitch, y0 + 50 + int(n) - 1), at(pitch, y0 + 50 + int(n)), TRACE_COLOUR);
        } else if (n > 100) {
            // From sample 101 on the bottom row is reached. Both charts go through SCROLLRECT, row
            // y0 + 150 is blanked, and the new segment always joins y0 + 149 to y0 + 150.
            SCROLLRECT(cx - 132, y0 + 50, 128, 100);
            SCROLLRECT(cx + 4, y0 + 50, 128, 100);
            gfx::line(at(cx - 132, y0 + 150), at(cx - 4, y0 + 150), 0);
            gfx::line(at(cx + 4, y0 + 150), at(cx + 132, y0 + 150), 0);
            gfx::line(at(last_roll, y0 + 149), at(roll, y0 + 150), TRACE_COLOUR);
            gfx::line(at(last_pitch, y0 + 149), at(pitch, y0 + 150), TRACE_COLOUR);
        }
        MOUSE_SHOW();
        // The next segment starts where this one ended.
        last_roll = roll;
        last_pitch = pitch;
    }
}

void arrow(int x, int y, int colour, int ux, int uy)
{
    // The figure of the down arrow, (ux, uy) the direction the tip points to
    // and (uy, -ux)... its side.
    const int sx = -uy, sy = ux;
    // back is the distance behind the tip, side the offset across it. For the down arrow p(4, -4)
    // is (x + 4, y - 4); for the right arrow it is (x - 4, y - 4). The head is 4 long and 8 wide,
    // the shaft 10 long and 4 wide.
    auto p = [&](int back, int side) { return at(x - ux * back + sx * side, y - uy * back + sy * side); };
    const std::array<gfx::Coord, 8> path{p(0, 0), p(4, -4), p(4, -2), p(14, -2), p(14, 2), p(4, 2), p(4, 4), p(0, 0)};
    for (size_t i = 1; i < path.size(); ++i) gfx::line(path[i - 1], path[i], colour);
}

} // namespace

// Screen y grows downwards, so (0, 1) points down and (0, -1) up.
void ARROW_DOWN(int x, int y, int colour) { arrow(x, y, colour, 0, 1); }
void ARROW_UP(int x, int y, int colour) { arrow(x, y, colour, 0, -1); }
void ARROW_LEFT(int x, int y, int colour) { arrow(x, y, colour, -1, 0); }
void ARROW_RIGHT(int x, int y, int colour) { arrow(x, y, colour, 1, 0); }

// keys brings in the hot keys that may end the page and takes back the one pressed, or "". The
// stages run in a fixed order, since each needs the counts of those before it: stick test, two
// corners, live marker, file, strip charts.
void STICKCAL(int x0, int y0, int w, int h, std::string& keys, int16_t mouse_present, int16_t& joystick_on)
{
    const StickCalGeometry g{x0, y0, w, h};
    const int cx = g.cx(), cy = g.cy();

    MOUSE_HIDE();
    const platform::BiosStick bios = platform::bios_read_sticks();
    // The stick counts as present if either way of reading it gives something other than zero;
    // STICKPOSITION below can still turn a 0 into 1.
    joystick_on = (bios.ax != 0 || bios.ay != 0 || bios.bx != 0 || bios.by != 0) ? 1 : 0;
    int16_t x = 0, y = 0;
    STICKPOSITION(x, y);
    if (x > 0 || y > 0) joystick_on = 1;
    if (joystick_on == 0) {
        CLOCK_OFF();
        PANEL_PRINT(x0 + 8, cy, "Stick not present; cannot calibrate.");
        PANEL_PRINT(x0 + 8, cy + 14, "Press any key to continue.");
        keys = "";
        MOUSE_SHOW();
        WAIT_KEY_OR_CLICK();
        CLOCK_ON();
        return;
    }

    // The target marker: a ring in the 5 x 5 square at (cx, cy), kept as an
    // image and taken off the screen again.
    gfx::pset(at(cx + 1, cy), TARGET_COLOUR);
    for (const auto& [dx, dy] : std::array<std::pair<int, int>, 8>{
             {{2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}, {-1, -1}, {0, -2}, {1, -1}}})
        gfx::line_to(gfx::step(dx, dy), TARGET_COLOUR);
    // The ring starts at (cx + 1, cy) and touches columns cx to cx + 4 and rows cy to cy + 4,
    // exactly the square taken here.
    const std::vector<uint8_t> marker = gfx::get(at(cx, cy), at(cx + 4, cy + 4));
    // XOR of the image with its own pixels gives 0, which removes the ring.
    gfx::put(at(cx, cy), marker, gfx::PutAction::Xor);

    gfx::line(at(cx - 112, y0 + 96), at(cx + 112, y0 + 113), FRAME_COLOUR, gfx::LineKind::Box);
    gfx::line(at(cx - 114, y0 + 94), at(cx + 114, y0 + 115), FRAME_COLOUR, gfx::LineKind::Box);

    StickExtremes e;
    if (!corner_step(g, 1, keys, mouse_present, x, y)) return;
    // One corner gives an extreme of both axes: forward and left here, aft and right after step 2.
    e.y_fwd = y;
    e.x_left = x;
    if (!corner_step(g, 2, keys, mouse_present, x, y)) return;
    e.y_aft = y;
    e.x_right = x;

    CLEAR_MESSAGES();
    MOUSE_HIDE();
    print_step(g, STEP3);
    // The text stands alone for up to a second. A hot key leaves the page, any other key merely
    // shortens the wait.
    if (hot_key(wait_any_key(mouse_present, 1.0), keys)) {
        // The pointer was hidden before STEP3 was printed and has to come back on this way out
        // too.
        MOUSE_SHOW();
        return;
    }

    const int gy = g.gy();
    // The grid is 100 pixels square around (cx, gy), the same 100 pixels that kx() and ky() spread
    // over the calibrated range.
    for (int px = cx - 50; px <= cx + 50; px += 10)
        for (int py = gy - 50; py <= gy + 50; py += 10) gfx::pset(at(px, py), GRID_COLOUR);
    gfx::line(at(cx - 50, gy), at(cx + 50, gy), GRID_COLOUR);
    gfx::line(at(cx, gy - 50), at(cx, gy + 50), GRID_COLOUR);
    const std::string right = std::to_string(e.x_right);
    PANEL_PRINT(cx - 50, gy + 12, std::to_string(e.x_left));
    // Right-aligned to the grid's edge: three digits start at cx + 50 - 24 = cx + 26.
    PANEL_PRINT(cx + 50 - 8 * int(right.size()), gy + 12, right);
    PANEL_PRINT(cx + 3, gy - 40, std::to_string(e.y_fwd));
    PANEL_PRINT(cx + 3, gy + 50, std::to_string(e.y_aft));

    // Must come before stick_marker, which divides by these spans. Counts 20 and 25 fail, 20 and
    // 26 pass. Nothing has been written to the file yet.
    if (!stick_span_ok(e.x_left, e.x_right) || !stick_span_ok(e.y_fwd, e.y_aft)) {
        range_too_small(g, keys);
        return;
    }

    platform::flush_keys();
    MOUSE_SHOW();
    // Empty until the first marker is drawn, as there is nothing to take off before that.
    std::optional<StickMarker> drawn;
    std::string key;
    double frame = basic::timer_precise();
    for (;;) {
        key = key_or_button(mouse_present);
        if (!key.empty()) break;
        STICKPOSITION(x, y);
        const StickMarker m = stick_marker(g, e, x, y);
        wait_retrace(frame);
        MOUSE_HIDE();
        // A second XOR at the same place restores the grid below the marker. The 2 pixels put the
        // centre of the 5 x 5 image on the position.
        if (drawn) gfx::put(at(drawn->x - 2, drawn->y - 2), marker, gfx::PutAction::Xor);
        gfx::put(at(m.x - 2, m.y - 2), marker, gfx::PutAction::Xor);
        MOUSE_SHOW();
        drawn = m;
    }
    // A hot key leaves before the write, so the stored calibration stays unchanged.
    if (hot_key(key, keys)) return;

    // x and y are the last reading before the key, meant to be the released stick's position; the
    // other four are the corner extremes.
    write_stick_cal(DATA_PATH, StickCal{x, y, e.y_aft, e.y_fwd, e.x_left, e.x_right});
    CLEAR_MESSAGES();
    print_centred(cx, y0 + 110, "Calibration Data Stored");
    // The message stays for two seconds or until a key. The data is already stored, so a hot key
    // here loses nothing.
    key = wait_any_key(mouse_present, 2.0);
    CLEAR_MESSAGES();
    if (hot_key(key, keys)) return;
    // strip_charts shows the pointer again once its titles and scale dots are drawn.
    MOUSE_HIDE();

    key = strip_charts(g, e, mouse_present);
    if (hot_key(key, keys)) return;
    // A key that is not a hot key ends the charts, and the caller sees no key.
    keys = "";
}
