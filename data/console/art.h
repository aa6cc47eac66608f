// The setup console's pictures, drawn on the card with the runtime's
// graphics statements in the console's palette, then read back by
// tools/mkdata: the background kadupanl.DAT, the sixteen button faces and
// the system options page's highlight bar.
//
// What the console's code draws over them is left as the code expects it:
// the message panel (the rounded rectangle the code clears, and the clock
// and prompt above it) is black, because text shows as colour 10 only on
// black; the buttons' bevels and shadows are drawn by the code around the
// rectangles of the button table, so the picture leaves a plain face there.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/panel/art.h" // box, frame, line, pixel and glyph-grid Text
#include "platform/gfx.h"
#include "platform/vga.h"

namespace console_art {

using panel_art::box;
using panel_art::frame;
using panel_art::line;
using panel_art::Text;

// The console's palette: 0 black, 2 charcoal, 3 teal, 4 red, 5 amber,
// 7 grey, 8 dark grey, 10 green, 12 to 15 greys from dark to light.
enum Colour : int {
    BLACK = 0, CHARCOAL = 2, TEAL = 3, RED = 4, AMBER = 5, GREY = 7, DARK = 8, GREEN = 10,
    SHADE = 12, MID = 13, LIGHT = 14, WHITE = 15,
};

// The message panel: centre (384, 264), 334 x 266 inside, corner radius 25.
constexpr int PANEL_CX = 384, PANEL_CY = 264, PANEL_HW = 167, PANEL_HH = 133, PANEL_R = 25;

struct ButtonRect {
    int x, y, w, h;
    const char* lines[2]; // the face's legend, one or two lines
    char key;
};
// The button table's rectangles, in hot-key order R J W P G H S Q.
inline const ButtonRect BUTTONS[8] = {
    {50, 80, 75, 43, {"RESET", "POINT"}, 'R'},    {50, 136, 75, 43, {"JOYSTICK", ""}, 'J'},
    {50, 192, 75, 43, {"WIND", "TABLE"}, 'W'},    {50, 248, 75, 43, {"PLAYBACK", ""}, 'P'},
    {50, 304, 75, 43, {"GO", ""}, 'G'},           {80, 30, 45, 35, {"HELP", ""}, 'H'},
    {50, 360, 75, 43, {"SYSTEM", "OPTIONS"}, 'S'}, {50, 416, 75, 43, {"QUIT", ""}, 'Q'},
};
// A face covers the button's rectangle less the bevel: from (x + 3, y + 3),
// w - 5 by h - 5 pixels (70 x 38, and 40 x 30 for HELP).
inline int face_width(const ButtonRect& b) { return b.w - 5; }
inline int face_height(const ButtonRect& b) { return b.h - 5; }

// The area the code's bevel frame and shadow cover around a button.
inline void bevel_area(const ButtonRect& b, int& x1, int& y1, int& x2, int& y2)
{
    x1 = b.x - 4;
    y1 = b.y - 4;
    x2 = b.x + b.w + 7;
    y2 = b.y + b.h + 7;
}

// A filled rounded rectangle, as the console's panel routine fills one.
inline void rounded(int cx, int cy, int hw, int hh, int r, int colour)
{
    box(cx - hw, cy - hh + r, cx + hw, cy + hh - r, colour);
    box(cx - hw + r, cy - hh, cx + hw - r, cy + hh, colour);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const int ccx = cx + sx * (hw - r), ccy = cy + sy * (hh - r);
            for (int i = 0; i <= r; ++i) {
                const int half = static_cast<int>(std::nearbyint(std::sqrt(double(r * r - i * i))));
                line(ccx - half, ccy - i, ccx + half, ccy - i, colour);
                line(ccx - half, ccy + i, ccx + half, ccy + i, colour);
            }
        }
}

// A raised plate: light upper-left edge, dark lower-right edge.
inline void plate(int x1, int y1, int x2, int y2, int face, int light, int dark)
{
    box(x1, y1, x2, y2, face);
    line(x1, y1, x2, y1, light);
    line(x1, y1, x1, y2, light);
    line(x1, y2, x2, y2, dark);
    line(x2, y1, x2, y2, dark);
}

// A small key cap with the hot key's letter, beside its button.
inline void key_cap(const Text& small, int x, int y, char key)
{
    plate(x, y, x + 13, y + 13, CHARCOAL, LIGHT, BLACK);
    small.centred(x + 7, y + 3, std::string(1, key), AMBER);
}

inline void draw_console_picture(const Text& title, const Text& label, const Text& small)
{
    gfx::cls(gfx::ClsArea::Screen);
    // The housing: a grey face with a raised bezel all round.
    box(0, 0, 639, 479, GREY);
    for (int i = 0; i < 4; ++i) {
        frame(i, i, 639 - i, 479 - i, i < 2 ? WHITE : LIGHT);
        line(639 - i, i, 639 - i, 479 - i, i < 2 ? BLACK : DARK);
        line(i, 479 - i, 639 - i, 479 - i, i < 2 ? BLACK : DARK);
    }
    // The button column: a recessed strip behind the eight keys.
    box(34, 18, 141, 466, SHADE);
    frame(33, 17, 142, 467, DARK);
    line(33, 467, 142, 467, WHITE);
    line(142, 17, 142, 467, WHITE);
    // Key caps with the hot keys, to the right of the buttons (HELP's left).
    for (const ButtonRect& b : BUTTONS) {
        if (b.key == 'H')
            key_cap(small, 56, b.y + b.h / 2 - 7, b.key);
        else
            key_cap(small, 148, b.y + b.h / 2 - 7, b.key);
    }
    // The title plate above the message panel.
    plate(214, 14, 626, 58, CHARCOAL, LIGHT, BLACK);
    title.centred(420, 20, "VEXO  ORBITER LANDING TRAINER", WHITE);
    label.centred(420, 40, "SETUP CONSOLE", AMBER);
    // The message panel's bezel: dark outer ring, light inner lip, and the
    // black screen the code writes in.
    rounded(PANEL_CX, PANEL_CY, PANEL_HW + 12, PANEL_HH + 12, PANEL_R + 12, DARK);
    rounded(PANEL_CX, PANEL_CY, PANEL_HW + 9, PANEL_HH + 9, PANEL_R + 9, SHADE);
    rounded(PANEL_CX, PANEL_CY, PANEL_HW + 4, PANEL_HH + 4, PANEL_R + 4, WHITE);
    rounded(PANEL_CX, PANEL_CY, PANEL_HW + 2, PANEL_HH + 2, PANEL_R + 2, BLACK);
    // Legends under the panel.
    label.centred(PANEL_CX, 420, "PRESS A KEY OR CLICK A BUTTON", DARK);
    small.centred(PANEL_CX, 440, "R J W P G H S Q  -  H FOR HELP", DARK);
    // Screws in the corners of the housing.
    for (int x : {14, 625})
        for (int y : {14, 465}) {
            gfx::circle(gfx::at(x, y), 4, DARK);
            line(x - 2, y + 2, x + 2, y - 2, DARK);
        }
}

// One button face at (x, y): the legend centred, the hot key's letter
// underlined. Off: light legend on a dark face; lit: a green (GO amber, QUIT
// red) backlit face with a dark legend.
inline void draw_button_face(const Text& label, const ButtonRect& b, bool lit, int x, int y)
{
    const int w = face_width(b), h = face_height(b);
    const int face = !lit ? CHARCOAL : b.key == 'Q' ? RED : b.key == 'G' ? AMBER : GREEN;
    const int ink = lit ? BLACK : WHITE;
    box(x, y, x + w - 1, y + h - 1, face);
    if (lit) {
        frame(x + 1, y + 1, x + w - 2, y + h - 2, b.key == 'Q' ? AMBER : WHITE);
    } else {
        line(x, y, x + w - 1, y, DARK);
        line(x, y, x, y + h - 1, DARK);
    }
    const int rows = b.lines[1][0] ? 2 : 1;
    const int top = y + (h - rows * 13 + 1) / 2;
    for (int r = 0; r < rows; ++r) {
        const std::string_view text = b.lines[r];
        const int tx = x + w / 2 - label.width(text) / 2;
        label.draw(tx, top + 13 * r, text, ink);
        if (r == 0) {
            // Underline the first letter: the hot key.
            int first, last;
            label.columns(text[0], first, last);
            line(tx, top + 12, tx + (last - first), top + 12, lit ? BLACK : AMBER);
        }
    }
}

// The highlight bar of the system options page, put by exclusive-or over a
// row: 208 x 13 pixels of colour 10, so the row's green text shows black
// on green.
constexpr int SYSOPBAR_WIDTH = 208, SYSOPBAR_HEIGHT = 13;
inline void draw_sysopbar(int x, int y) { box(x, y, x + SYSOPBAR_WIDTH - 1, y + SYSOPBAR_HEIGHT - 1, GREEN); }

// The 160 records of a screen picture: three scan lines of plane 0, then of
// planes 1, 2 and 3.
inline std::vector<uint8_t> picture_records()
{
    const auto& c = vga::card();
    std::vector<uint8_t> out;
    out.reserve(160 * 960);
    for (int r = 0; r < 160; ++r)
        for (int p = 0; p < 4; ++p)
            out.insert(out.end(), c.plane[static_cast<size_t>(p)].begin() + 240 * r,
                       c.plane[static_cast<size_t>(p)].begin() + 240 * (r + 1));
    return out;
}

} // namespace console_art
