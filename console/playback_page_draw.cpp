// The playback page's drawing and dialogue; its arithmetic is in
// playback_page.cpp.
#include <array>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/mouse_input.h"
#include "console/page_keys.h"
#include "console/pages.h"
#include "console/playback_page.h"
#include "core/plbk_ini.h"
#include "platform/basic.h"
#include "platform/gfx.h"
#include "platform/program.h"

namespace {

using gfx::at;

constexpr int TITLE_X = 234, TITLE_Y = 149;
constexpr int FIELD_X = 242, HEADER_Y = 177;
constexpr int BOX_TOP = 156, BOX_W = 80, BOX_H = 42;
constexpr std::array<int, 3> BOX_LEFT{242, 336, 432};
constexpr int SCALE_X = 258;
constexpr int SQUARE_X = 360, SQUARE_SIZE = 14;
constexpr std::array<const char*, 5> SPEED_LABELS{"1/2", " 1", " 2", " 5", "10"};
constexpr int VIEW_X = 432, VIEW0_TOP = 226, VIEW1_TOP = 268, VIEW_SIZE = 18;

// The rows are 21 pixels apart: i = 1 gives 219, i = 2 gives 240 and i = 5 gives 303.
constexpr int speed_row_top(int i) { return 219 + ((i - 1) * 14 * 3) / 2; }

// The page's state while it is open. The starting altitude and the view live in ini, but the speed
// lives in speed_choice until save() translates it. current, speed_choice and marker_y also record
// what is drawn on the screen, so they may change only together with the drawing; otherwise the
// next erase hits the wrong place.
struct Page {
    std::vector<uint8_t> marker; // 11 x 5
    std::vector<uint8_t> field;  // 81 x 43
    AltitudeScale scale{0, 0};
    int current = 0;
    int speed_choice = 0; // the row marked, 0 none
    int marker_y = 0;
    PlaybackSettings ini;

    // XOR makes this a toggle: a second call for the same field restores the pixels. f runs from 0
    // to 2.
    void mark_field(int f) { gfx::put(at(BOX_LEFT[size_t(f)], BOX_TOP), field, gfx::PutAction::Xor); }
    void put_marker() { gfx::put(at(SCALE_X, marker_y - 3), marker, gfx::PutAction::Xor); }

    void show_label()
    {
        // The altitude is derived from the marker's row, so after a move the start is the altitude
        // of a whole pixel, 1/165 of the range apart from its neighbours.
        ini.PLBK_START_ALT = scale.altitude(marker_y);
        PANEL_PRINT(FIELD_X, 217, plbk_altitude_label(ini.PLBK_START_ALT));
    }

    // Needs the marker on the screen at marker_y, because the first put erases it there before the
    // row changes. y is not clamped here: arrow() passes a wrapped row and click() one that lies
    // inside the scale's box.
    void move_marker(int y)
    {
        MOUSE_HIDE();
        put_marker();
        marker_y = y;
        put_marker();
        show_label();
        MOUSE_SHOW();
    }

    void mark_speed(int choice)
    {
        MOUSE_HIDE();
        // Nothing is marked before the first call, when speed_choice is still 0. Later calls blank
        // the old square first, so that one row at a time is filled.
        if (speed_choice)
            gfx::line(at(SQUARE_X, speed_row_top(speed_choice)),
                      at(SQUARE_X + SQUARE_SIZE, speed_row_top(speed_choice) + SQUARE_SIZE), 0,
                      gfx::LineKind::FilledBox);
        speed_choice = choice;
        gfx::line(at(SQUARE_X, speed_row_top(choice)), at(SQUARE_X + SQUARE_SIZE, speed_row_top(choice) + SQUARE_SIZE),
                  MARK_COLOR, gfx::LineKind::FilledBox);
        MOUSE_SHOW();
    }

    void show_view()
    {
        MOUSE_HIDE();
        // View 0 gives c = MARK_COLOR, so the upper square is filled and the lower one gets colour
        // 0; view 1 gives c = 0 and the reverse. Any other view would give colours outside this
        // pair, so PLBK_VIEW must be 0 or 1 here.
        const int c = (1 - ini.PLBK_VIEW) * MARK_COLOR;
        gfx::line(at(434, 228), at(448, 242), c, gfx::LineKind::FilledBox);
        gfx::line(at(434, 270), at(448, 284), MARK_COLOR - c, gfx::LineKind::FilledBox);
        MOUSE_SHOW();
    }

    void change_field(int f)
    {
        // Toggling the same field twice would change nothing, so the redraw is skipped.
        if (f == current) return;
        MOUSE_HIDE();
        mark_field(current);
        current = f;
        mark_field(current);
        MOUSE_SHOW();
    }

    void save()
    {
        // speed_choice counts from 1 and the table from 0. A row must have been marked before,
        // since 0 would index in front of the table.
        ini.PLBK_SPEED = PLBK_SPEEDS[speed_choice - 1];
        write_plbk_ini(ini);
    }
};

void draw_layout(Page& p)
{
    ROUND_BOX(BOX_LEFT[0], BOX_TOP, BOX_W, BOX_H, 3, MARK_COLOR);
    gfx::paint(at(BOX_LEFT[0] + BOX_W / 2, HEADER_Y), MARK_COLOR, MARK_COLOR);
    // The filled box becomes the image that mark_field() uses, and XORing it onto itself blanks
    // the area again. This has to come before the headings are printed, or their text would be
    // part of the image.
    p.field = gfx::get(at(BOX_LEFT[0], BOX_TOP), at(BOX_LEFT[0] + BOX_W, BOX_TOP + BOX_H));
    gfx::put(at(BOX_LEFT[0], BOX_TOP), p.field, gfx::PutAction::Xor);

    PANEL_PRINT(FIELD_X, HEADER_Y, " Starting    Playback     View");
    PANEL_PRINT(FIELD_X, HEADER_Y + 14, " Altitude     Speed       Point");
    for (const int left : BOX_LEFT) ROUND_BOX(left, BOX_TOP, BOX_W, BOX_H, 3, MARK_COLOR);

    gfx::line(at(SCALE_X, PLBK_SCALE_TOP), at(SCALE_X, PLBK_SCALE_BOTTOM), MARK_COLOR);
    gfx::line(at(SCALE_X - 4, PLBK_SCALE_TOP), at(SCALE_X + 4, PLBK_SCALE_TOP), MARK_COLOR);
    gfx::line(at(SCALE_X - 4, PLBK_SCALE_BOTTOM), at(SCALE_X + 4, PLBK_SCALE_BOTTOM), MARK_COLOR);

    for (int i = 1; i <= 5; ++i) {
        const int top = speed_row_top(i);
        ROUND_BOX(SQUARE_X - 2, top - 2, 18, 18, 2, MARK_COLOR);
        PANEL_PRINT(SQUARE_X + 24, top + 14, SPEED_LABELS[size_t(i - 1)]);
    }
    ROUND_BOX(VIEW_X, VIEW0_TOP, VIEW_SIZE, VIEW_SIZE, 2, MARK_COLOR);
    PANEL_PRINT(458, 233, "Forward");
    PANEL_PRINT(458, 247, "Window");
    ROUND_BOX(VIEW_X, VIEW1_TOP, VIEW_SIZE, VIEW_SIZE, 2, MARK_COLOR);
    PANEL_PRINT(458, 275, "Orbiter");
    PANEL_PRINT(458, 289, "Profile");

    PANEL_PRINT(282, 345, "Use mouse or TAB & arrow keys");
    PANEL_PRINT(282, 359, "  to set starting altitude,  ");
    PANEL_PRINT(282, 373, "     speed, & viewpoint.     ");
    PANEL_PRINT(282, 387, "Press GO to begin playback.  ");
    ROUND_BOX(274, 329, 248, 63, 3, MARK_COLOR);
}

// Applies a click to whatever lies under it. Clicking a heading box selects the field for the
// arrow keys, while clicking the scale, a speed or a view sets that value and leaves the current
// field as it is.
void click(Page& p)
{
    for (int i = 0; i < 3; ++i)
        if (INSIDE_BOX(CLICK_X, CLICK_Y, BOX_LEFT[size_t(i)], BOX_TOP, BOX_W, BOX_H)) {
            p.change_field(i);
            break;
        }
    if (INSIDE_BOX(CLICK_X, CLICK_Y, SCALE_X - 4, PLBK_SCALE_TOP, 12, PLBK_SCALE_BOTTOM - PLBK_SCALE_TOP))
        p.move_marker(CLICK_Y);
    for (int i = 1; i <= 5; ++i)
        if (INSIDE_BOX(CLICK_X, CLICK_Y, SQUARE_X, speed_row_top(i), SQUARE_SIZE, SQUARE_SIZE)) {
            p.mark_speed(i);
            break;
        }
    if (INSIDE_BOX(CLICK_X, CLICK_Y, VIEW_X, VIEW0_TOP, VIEW_SIZE, VIEW_SIZE)) {
        p.ini.PLBK_VIEW = 0;
        p.show_view();
    } else if (INSIDE_BOX(CLICK_X, CLICK_Y, VIEW_X, VIEW1_TOP, VIEW_SIZE, VIEW_SIZE)) {
        p.ini.PLBK_VIEW = 1;
        p.show_view();
    }
}

void arrow(Page& p, int dir)
{
    // The keys act on the current field alone, and the step functions wrap the value, so the
    // marker goes from row 219 up to row 384.
    switch (p.current) {
    case 0: p.move_marker(plbk_marker_step(p.marker_y, dir)); break;
    case 1: p.mark_speed(plbk_speed_step(p.speed_choice, dir)); break;
    default:
        p.ini.PLBK_VIEW = int16_t(plbk_view_step(p.ini.PLBK_VIEW, dir));
        p.show_view();
        break;
    }
}

} // namespace

void PLAYBACK_PAGE(std::string& action)
{
    // action works both ways: on entry it holds the characters that may leave the page, on return
    // the key that did, "ESC", or "" when there was no range to show.
    const std::string hot_keys = action;
    CLOCK_OFF();
    MOUSE_HIDE();
    CLEAR_MESSAGES();
    DRAW_BUG();
    Page p;
    // Cuts the marker's image out of what is on the screen, then XORs it onto itself to clear the
    // spot. The mouse is hidden so that its pointer does not get into the image.
    p.marker = gfx::get(at(380, 261), at(390, 265));
    gfx::put(at(380, 261), p.marker, gfx::PutAction::Xor);
    PANEL_PRINT(TITLE_X, TITLE_Y, "PLAYBACK");

    std::string damaged;
    const std::optional<RecordingRange> range = find_recording_range(DATA_PATH, damaged);
    if (!range) {
        if (!damaged.empty()) {
            // The menu's "No Playback Data Available." follows; say why first.
            PANEL_PRINT(TITLE_X, MESSAGE_LINE_1, damaged);
            PANEL_PRINT(TITLE_X, MESSAGE_LINE_2, "Press any key to continue.");
            MOUSE_SHOW();
            while (console_key().empty()) {
            }
        } else {
            MOUSE_SHOW();
        }
        action = "";
        CLOCK_ON();
        return;
    }
    p.scale = AltitudeScale{range->top, range->bottom};
    draw_layout(p);

    p.current = 0;
    p.mark_field(0);
    // A missing PLBK.INI starts at the top, at speed 1, from the cockpit; a
    // damaged one the same, said beside the title.
    p.ini.PLBK_START_ALT = basic::CLNG(range->top);
    // p.ini is replaced only after a successful read, so the values set before survive both a
    // missing and an unreadable file.
    try {
        if (const auto ini = read_plbk_ini()) p.ini = *ini;
    } catch (const program::RuntimeError&) {
        PANEL_PRINT(TITLE_X + 88, TITLE_Y, "(PLBK.INI unreadable)");
    }
    // A speed or a view that the page does not offer: speed 1, the cockpit.
    int choice = plbk_speed_choice(p.ini.PLBK_SPEED);
    if (choice == 0) choice = plbk_speed_choice(1.0f);
    p.mark_speed(choice);
    if (p.ini.PLBK_VIEW != 0 && p.ini.PLBK_VIEW != 1) p.ini.PLBK_VIEW = 0;
    p.show_view();
    // An altitude outside this recording has no row on the scale, so the start goes back to the
    // top.
    if (p.ini.PLBK_START_ALT < range->bottom || p.ini.PLBK_START_ALT > range->top)
        p.ini.PLBK_START_ALT = basic::CLNG(range->top);
    p.marker_y = p.scale.marker_y(p.ini.PLBK_START_ALT);
    p.put_marker();
    // Printed from the stored altitude and not through show_label(), which would replace it by the
    // altitude of the marker's pixel. A start that is not moved is therefore saved as it was read.
    PANEL_PRINT(FIELD_X, 217, plbk_altitude_label(p.ini.PLBK_START_ALT));
    MOUSE_SHOW();

    for (;;) {
        bool clicked = false;
        std::string key = page_key(clicked);
        if (clicked) click(p);
        key = basic::UCASE(key);
        if (key.empty()) continue;
        // Two-character keys are the extended ones, with scan code 72 for Up and 80 for Down. The
        // continue keeps them away from the hot-key test, which looks at the first character only.
        if (key.size() == 2) {
            if (key[1] == 72) arrow(p, -1);
            if (key[1] == 80) arrow(p, 1);
            continue;
        }
        if (key == "\t") {
            p.change_field((p.current + 1) % 3);
        } else if (key == "\x1b") {
            // Esc keeps the settings too; it differs from a hot key only in the action returned.
            p.save();
            action = "ESC";
            break;
        } else if (hot_keys.find(key[0]) != std::string::npos) {
            p.save();
            action = key;
            break;
        }
    }
    CLOCK_ON();
}
