// The console's drawing routines and dialogs.
#include "console/console_draw.h"

#include <cmath>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/mouse_input.h"
#include "display/planar_text.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/gfx.h"

using basic::CINT;
using gfx::at;
using gfx::step;

namespace {

// The face image DRAW_BUTTON holds and the file it came from.
std::vector<uint8_t> face_block;
// Empty means no face is held. It matches no button, since the names DRAW_BUTTON builds end in
// .dat, so the first draw loads.
std::string face_file;
int face_loads = 0;

void line(int x1, int y1, int x2, int y2, int colour) { gfx::line(at(x1, y1), at(x2, y2), colour); }

void box(int x1, int y1, int x2, int y2, int colour)
{
    gfx::line(at(x1, y1), at(x2, y2), colour, gfx::LineKind::Box);
}

void filled_box(int x1, int y1, int x2, int y2, int colour)
{
    gfx::line(at(x1, y1), at(x2, y2), colour, gfx::LineKind::FilledBox);
}

std::string upper(const std::string& key) { return basic::UCASE(key); }

// The next key in upper case; when none is waiting and the mouse was
// clicked, the answer of the first box holding the click ("" for none).
struct AnswerBox {
    int x, y, w, h;
    const char* answer;
};
std::string key_or_box(std::initializer_list<AnswerBox> boxes)
{
    std::string key = upper(console_key());
    if (key.empty() && MOUSE_PRESENT) {
        int16_t clicked = 0;
        MOUSE_CLICKED(clicked);
        if (clicked)
            for (const AnswerBox& b : boxes)
                if (INSIDE_BOX(CLICK_X, CLICK_Y, b.x, b.y, b.w, b.h))
                    return b.answer;
    }
    return key;
}

} // namespace

void PANEL_PRINT(int x, int y, std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char c : text)
        if (c != '\0')
            shown += c;
    if (shown.empty())
        return;
    MOUSE_HIDE();
    console::GPRINT(x, y - 11, CONSOLE_FONT, shown, int(shown.size()));
    MOUSE_SHOW();
}

void print_message(int line_no, std::string_view text)
{
    PANEL_PRINT(PANEL_TEXT_X, line_no == 2 ? MESSAGE_LINE_2 : MESSAGE_LINE_1, text);
}

void CLEAR_MESSAGES()
{
    MOUSE_HIDE();
    // Clears the whole panel, not just the message lines: with the start-up geometry, columns 217
    // to 551 and rows 131 to 397.
    DRAW_PANEL(PANEL_MID_X, PANEL_MID_Y, PANEL_WIDTH, PANEL_HEIGHT, PANEL_CORNER, 0);
    MOUSE_SHOW();
}

// Two overlapping bars leave the four corner squares open, and a disc of radius rr rounds each of
// them off. The pointer is not touched here, so the caller hides it, as CLEAR_MESSAGES does.
void DRAW_PANEL(float cx, float cy, float w, float h, float r, int colour)
{
    const int rr = CINT(r + 0.5);
    const int hw = CINT(w / 2);
    const int hh = CINT(h / 2);
    const int x = CINT(cx), y = CINT(cy);
    filled_box(x - hw, y - hh + rr, x + hw, y + hh - rr, colour);
    filled_box(x - hw + rr, y - hh, x + hw - rr, y + hh, colour);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const int ccx = x + sx * (hw - rr), ccy = y + sy * (hh - rr);
            gfx::circle(at(ccx, ccy), rr, colour);
            for (int i = 0; i <= rr; ++i) {
                // Half the chord i rows from the centre: rr = 25 and i = 15 give 20. At i = rr it
                // is 0, a single pixel.
                const int half = CINT(std::sqrt(double(rr * rr - i * i)));
                line(ccx - half, ccy - i, ccx + half, ccy - i, colour);
                line(ccx - half, ccy + i, ccx + half, ccy + i, colour);
            }
        }
}

void DRAW_BUTTON(int n, int pressed)
{
    const BUTTON& b = BUTTON_TABLE(n);
    const int light = pressed == 1 ? BUTTON_PRESSED_LIGHT : BUTTON_LIGHT;
    // STATE picks the face file while pressed affects only offset and bevel, so pressing a button
    // reads nothing if its face is already held. Button 3 lit gives but3_on.dat.
    const std::string file = DATA_PATH + "but" + std::to_string(n) + (b.STATE == 1 ? "_on.dat" : "_off.dat");
    if (file != face_file) {
        std::vector<uint8_t> image = dos::bload(file);
        // The image is held in 16-bit words: an odd last byte is dropped.
        image.resize(image.size() / 2 * 2);
        // Image and name are replaced together, and only after bload has returned, because the
        // name alone decides whether the image is reused.
        face_block = std::move(image);
        face_file = file;
        ++face_loads;
    }
    MOUSE_HIDE();
    // The image goes in before the bevel, because the third ring of a pressed button runs down the
    // image's first column, x + 3.
    gfx::put(at(b.X + 3, b.Y + 3 + pressed), face_block, gfx::PutAction::Pset);
    MOUSE_SHOW();
    const int x = b.X, y = b.Y, w = b.WIDTH, h = b.HEIGHT;
    // Ring k lies k pixels inside the button's edge. Released, both rings are light at top and
    // left and shadowed at bottom and right. Pressed, an extra outermost ring of shadow and black
    // surrounds two such rings.
    for (int k = 1; k <= 2 + pressed; ++k) {
        const bool outer_pressed = k == 1 && pressed == 1;
        const int a = outer_pressed ? BUTTON_SHADOW : light;
        const int c = outer_pressed ? 0 : BUTTON_SHADOW;
        // Drawn upwards so that it ends at the top left corner, where line_to takes over for the
        // top edge.
        line(x + k, y + h - k, x + k, y + k, a);
        gfx::line_to(at(x + w - k, y + k), a);
        line(x + w - k, y + k, x + w - k, y + h - k, c);
        gfx::line_to(at(x + k + pressed, y + h - k), c);
    }
}

void BUTTON_OFF(int n)
{
    BUTTON_TABLE(n).STATE = 0;
    DRAW_BUTTON(n, 0);
}

void forget_button_face()
{
    face_block.clear();
    face_file.clear();
    face_loads = 0;
}

const std::string& button_face_file() { return face_file; }
int button_face_loads() { return face_loads; }

void BEVEL_FRAME(int x, int y, int h, int w, int b, int d)
{
    // Rings grow outwards with a rising colour number: b = 2 gives 12, 13, 14 and 15 for i = 1 to
    // 4. With b = 0 the division is not reached.
    for (int i = 1; i <= 2 * b; ++i)
        box(x - i, y - i, x + w + i, y + h + i, 12 + (3 * i) / (2 * b));
    // The shadow is d L-shaped strokes beyond the outer ring, each one pixel further down and
    // right. line_to climbs the right side from the end of the bottom stroke.
    for (int i = 1; i <= d; ++i) {
        line(x - 2 * b + i, y + h + 2 * b + i, x + w + 2 * b + i, y + h + 2 * b + i, 0);
        gfx::line_to(at(x + w + 2 * b + i, y - 2 * b + i), 0);
    }
    const int m = 2 * b - 1;
    line(x, y, x - m, y - m, 7);
    line(x + w, y, x + w + m, y - m, 7);
    line(x, y + h, x - m, y + h + m, 7);
    line(x + w, y + h, x + w + m, y + h + m, 7);
    box(x, y, x + w, y + h, 0);
}

void ROUND_BOX(int x, int y, int w, int h, int r, int colour)
{
    MOUSE_HIDE();
    line(x, y + r, x, y + h - r, colour);
    line(x + w, y + r, x + w, y + h - r, colour);
    line(x + r, y, x + w - r, y, colour);
    line(x + r, y + h, x + w - r, y + h, colour);
    // Angles are radians, counter-clockwise from the right, so 0 to 1.5708 is the top right
    // quarter. With r = 0 the sides already meet.
    if (r != 0) {
        gfx::circle(at(x + w - r, y + h - r), r, colour, 4.7120, 6.2831);
        gfx::circle(at(x + w - r, y + r), r, colour, 0.0, 1.5708);
        gfx::circle(at(x + r, y + h - r), r, colour, 3.1416, 4.7120);
        gfx::circle(at(x + r, y + r), r, colour, 1.5708, 3.1416);
    }
    MOUSE_SHOW();
}

void STEP_LINE(int x, int y, int w, int h) { filled_box(x, y, x + w, y - h, 0); }

void DRAW_BUG()
{
    gfx::pset(at(CINT(PANEL_MID_X) - 4, CINT(PANEL_MID_Y)), 15);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, -1}, {6, 0}, {2, -2}, {1, 0}, {0, 4}, {-9, 0}})
        gfx::line_to(step(dx, dy), 15);
    // The steps add up to (1, 1), so the outline ends diagonally next to its start and is closed.
    // The seed, 3 right and 1 up from that end, must lie inside it, or the fill would spread over
    // the panel.
    const gfx::Coord end = gfx::last_point();
    gfx::paint(at(end.x + 3, end.y - 1), 15, 15);
}

namespace {
// A box with its corners cut by 2 pixels, 64 wide, rows 278 to 296.
void cut_corner_box(int bx)
{
    line(bx, 294, bx + 2, 296, MARK_COLOR);
    gfx::line_to(at(bx + 62, 296), MARK_COLOR);
    gfx::line_to(at(bx + 64, 294), MARK_COLOR);
    gfx::line_to(at(bx + 64, 280), MARK_COLOR);
    gfx::line_to(at(bx + 62, 278), MARK_COLOR);
    gfx::line_to(at(bx + 2, 278), MARK_COLOR);
    gfx::line_to(at(bx, 280), MARK_COLOR);
    gfx::line_to(at(bx, 294), MARK_COLOR);
}
} // namespace

int16_t CONFIRM_DELETE(int item)
{
    PANEL_PRINT(234, 266, "  Confirm you wish to delete item" + basic::STR(item) + "?");
    PANEL_PRINT(320, 294, "DELETE    CANCEL");
    MOUSE_HIDE();
    // The underlines mark the hot letters: C is the eleventh character of the text, at 320 + 10 *
    // 8 = 400, and its line starts one pixel left of that.
    line(319, 293, 319 + 7, 293, MARK_COLOR);
    line(399, 293, 399 + 7, 293, MARK_COLOR);
    cut_corner_box(312);
    cut_corner_box(392);
    MOUSE_SHOW();
    std::string key;
    do
        key = key_or_box({{312, 280, 64, 14, "D"}, {392, 280, 64, 14, "C"}});
    while (key != "D" && key != "C");
    MOUSE_HIDE();
    return key == "D" ? 1 : 0;
}

void YES_NO_CANCEL(std::string& answer)
{
    MOUSE_HIDE();
    struct Choice {
        int x;
        const char* text;
        int mark;
    };
    // mark is the column of the hot letter: two blanks before YES put the Y at 258 + 2 * 8 = 274.
    const Choice choices[] = {{258, "  YES  ", 274}, {360, "  NO  ", 376}, {446, " CANCEL ", 454}};
    for (const Choice& c : choices) {
        PANEL_PRINT(c.x, 292, c.text);
        line(c.mark, 292, c.mark + 7, 292, MARK_COLOR);
        // The widths come to 56, 48 and 64 pixels. The click boxes in the loop below repeat them
        // and must change with the texts.
        ROUND_BOX(c.x, 276, int(std::string_view(c.text).size()) * 8, 21, 3, MARK_COLOR);
    }
    MOUSE_SHOW();
    const std::string esc(1, KEY_ESC);
    do
        answer = key_or_box({{258, 276, 56, 21, "Y"}, {360, 276, 48, 21, "N"}, {446, 276, 64, 21, "C"}});
    while (answer != "Y" && answer != "N" && answer != "C" && answer != esc);
}
