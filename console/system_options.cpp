// The system options page: ten switches for the run options that the
// hand-off carries to the simulator and the playback program.
#include <array>
#include <string>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/console_images.h"
#include "console/mouse_input.h"
#include "console/page_keys.h"
#include "console/pages.h"
#include "core/stick_port.h"
#include "platform/basic.h"
#include "platform/gfx.h"
#include "platform/joystick.h"

namespace {

constexpr int ROWS = 10;
const std::array<const char*, ROWS> ROW_TEXT = {
    " Joystick ",
    " High-Detail Visual Scene ",
    " Low-Detail Visual Scene  ",
    " Night Visual Scene ",
    " Default HUD Power On ",
    " Enable Wind Simulation ",
    " Store Playback Trajectory",
    " Enable Sound Track  ",
    " Use RAM Disk for Sound ",
    " Exterior Visual Viewpoint",
};
// Top of row i's check box: CINT(141 + i x 14 x 1.45) with the single
// precision 1.45 of the layout (row 5 lands on 243).
constexpr std::array<int, ROWS + 1> ROW_Y = {0, 161, 182, 202, 222, 243, 263, 283, 303, 324, 344};
constexpr int X0 = 234;        // text column of the page
constexpr int BOX_X = 258;     // check boxes, 16 x 16
constexpr int TEXT_X = 276;    // row texts and the highlight bar
constexpr int SYSOPBAR_WORDS = 698;

struct Row {
    int16_t state = 0;
    bool unavailable = false;
};

void draw_state(int i, const Row& row)
{
    const int y = ROW_Y[size_t(i)];
    MOUSE_HIDE();
    gfx::line(gfx::at(260, y + 2), gfx::at(271, y + 13), row.state != 0 ? 10 : 0, gfx::LineKind::FilledBox);
    if (row.unavailable) {
        gfx::line(gfx::at(260, y + 2), gfx::at(271, y + 13), 10);
        gfx::line(gfx::at(271, y + 2), gfx::at(260, y + 13), 10);
    }
    MOUSE_SHOW();
}

void draw_row(int i, const Row& row)
{
    const int y = ROW_Y[size_t(i)];
    ROUND_BOX(BOX_X, y, 16, 16, 2, 10);
    PANEL_PRINT(TEXT_X, y + 15, ROW_TEXT[size_t(i - 1)]);
    draw_state(i, row);
}

void switch_row(std::array<Row, ROWS + 1>& rows, int r)
{
    if (r < 1 || r > ROWS)
        return; // no row is current after a click beside every box
    if (r >= 2 && r <= 4) {
        for (int g = 2; g <= 4; ++g) {
            rows[size_t(g)].state = g == r ? 1 : 0;
            draw_state(g, rows[size_t(g)]);
        }
        return;
    }
    Row& row = rows[size_t(r)];
    if (!row.unavailable)
        row.state = row.state != 0 ? 0 : 1;
    draw_state(r, row);
}

} // namespace

void SYSTEM_OPTIONS(std::string& action)
{
    const std::vector<uint16_t> bar = load_image_words(DATA_PATH + "SYSOPBAR.DAT", SYSOPBAR_WORDS);
    MOUSE_HIDE();
    PANEL_PRINT(X0, 158, "SYSTEM OPTIONS");

    // A stick answers when any axis of either joystick reports a count.
    const platform::BiosStick bios = platform::bios_read_sticks();
    JOYSTICK_ON = (bios.ax != 0 || bios.ay != 0 || bios.bx != 0 || bios.by != 0) ? 1 : 0;
    int16_t sx = 0, sy = 0;
    STICKPOSITION(sx, sy);
    if (sx > 0 || sy > 0)
        JOYSTICK_ON = 1;

    std::array<Row, ROWS + 1> rows{};
    rows[1].state = JOYSTICK_ON;
    rows[2].state = SCENE_DETAIL > 0 ? 1 : 0;
    rows[3].state = SCENE_DETAIL == 0 ? 1 : 0;
    rows[4].state = SCENE_DETAIL < 0 ? 1 : 0;
    rows[5].state = HUD_POWER;
    rows[6].state = WIND_ON;
    rows[7].state = STORE_PLAYBACK;
    rows[8].unavailable = SOUND_ON < 0;
    rows[8].state = SOUND_ON >= 0 && SOUND_ON != 0 ? 1 : 0;
    rows[9].unavailable = RAM_DRIVE < 1;
    rows[9].state = RAM_DRIVE >= 1 && VOICE_DRIVE != 0 ? 1 : 0;
    rows[10].state = EXTERIOR_VIEW;
    for (int i = 1; i <= ROWS; ++i)
        draw_row(i, rows[size_t(i)]);

    gfx::line(gfx::at(X0, 365), gfx::at(X0 + 301, 365), 10);
    PANEL_PRINT(X0, 379, "Toggle Option via Mouse or");
    PANEL_PRINT(X0, 393, "    Keys and Space Bar");
    gfx::draw("BM242,390 C10 BR2U9G2E2F2 BR8BU2D9H2F2E2");
    MOUSE_SHOW();

    int current = ROWS; // no bar is drawn until the first arrow key
    int bar_row = 0;
    auto move_bar = [&]() {
        MOUSE_HIDE();
        if (bar_row != 0)
            gfx::put(gfx::at(TEXT_X, ROW_Y[size_t(bar_row)] + 3), bar, gfx::PutAction::Xor);
        gfx::put(gfx::at(TEXT_X, ROW_Y[size_t(current)] + 3), bar, gfx::PutAction::Xor);
        bar_row = current;
        MOUSE_SHOW();
    };

    std::string key;
    for (;;) {
        bool clicked = false;
        key = page_key(clicked);
        if (clicked) {
            current = ROWS + 1;
            for (int i = 1; i <= ROWS; ++i)
                if (INSIDE_BOX(CLICK_X, CLICK_Y, BOX_X, ROW_Y[size_t(i)], 16, 16)) {
                    current = i;
                    MOUSE_HIDE();
                    switch_row(rows, i);
                    MOUSE_SHOW();
                    break;
                }
        }
        key = basic::UCASE(key);
        const int code = extended_code(key);
        if (code == KEY_UP || code == KEY_DOWN) {
            current += code == KEY_UP ? -1 : 1;
            if (current < 1)
                current = ROWS;
            if (current > ROWS)
                current = 1;
            move_bar();
        } else if (key == " ") {
            switch_row(rows, current);
        } else if (key == std::string(1, KEY_ESC)) {
            key = "ESC";
            break;
        } else if (key.size() == 1 && HOT_KEYS.find(key[0]) != std::string::npos) {
            break;
        }
    }

    JOYSTICK_ON = rows[1].state;
    if (rows[2].state) SCENE_DETAIL = 1;
    if (rows[3].state) SCENE_DETAIL = 0;
    if (rows[4].state) SCENE_DETAIL = -1;
    HUD_POWER = rows[5].state;
    WIND_ON = rows[6].state;
    STORE_PLAYBACK = rows[7].state;
    if (SOUND_ON >= 0)
        SOUND_ON = rows[8].state;
    VOICE_DRIVE = rows[9].state != 0 ? RAM_DRIVE : 0;
    EXTERIOR_VIEW = rows[10].state;
    action = key;
}
