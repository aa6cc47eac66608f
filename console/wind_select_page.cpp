// The WIND TABLE SELECT page's drawing and key loop; its arithmetic is in
// wind_select.cpp.
#include <vector>

#include "console/console_draw.h"
#include "console/console_images.h"
#include "console/console_state.h"
#include "console/mouse_input.h"
#include "console/page_keys.h"
#include "console/pages.h"
#include "console/wind_select.h"
#include "platform/basic.h"
#include "platform/gfx.h"

namespace {

using gfx::at;

constexpr int TEXT_X = 234;
constexpr int BAR_X = 231;
constexpr size_t BAR_WORDS = 1186;

// Outline 64 pixels wide with its corners cut by 2, closed by ending where it starts. With base
// 384 it spans y 367 to 386, slightly more than the rows 369 to 384 that wind_pick accepts.
void cut_corner_box(int bx, int base)
{
    const int top = base - 17, bottom = base + 2;
    const gfx::Coord path[] = {at(bx, base),         at(bx + 2, bottom),   at(bx + 62, bottom),
                               at(bx + 64, base),    at(bx + 64, top + 2), at(bx + 62, top),
                               at(bx + 2, top),      at(bx, top + 2),      at(bx, base)};
    for (size_t i = 1; i < std::size(path); ++i) gfx::line(path[i - 1], path[i], MARK_COLOR);
}

void put_bar(const std::vector<uint16_t>& bar, int line)
{
    if (line < 1 || line > WIND_LINES) return;
    gfx::put(at(BAR_X, wind_bar_top_y(line)), bar, gfx::PutAction::Xor);
}

} // namespace

// On entry keys lists the characters that may end the page; on return it holds the one that did.
void WIND_SELECT(int16_t& table_no, std::string& keys)
{
    const std::vector<uint16_t> bar = load_image_words(DATA_PATH + "HilitBar.dat", BAR_WORDS);
    PANEL_PRINT(TEXT_X, 158, "WIND TABLE SELECT");

    const WindPageList titles = wind_page_list(DATA_PATH);
    MOUSE_HIDE();
    for (size_t i = 0; i < titles.titles.size(); ++i)
        PANEL_PRINT(TEXT_X, wind_line_base_y(int(i) + 1), wind_line_text(int(i) + 1, titles.titles[i]));
    if (!titles.damage.empty()) PANEL_PRINT(TEXT_X, 340, titles.damage);

    const std::string prompt = "Select Option via Mouse or    Keys";
    PANEL_PRINT(TEXT_X, 354, prompt);
    // "Keys" is found at 30, so the arrows start at 234 + 8 * 27 = 450, within the blanks before
    // it.
    const int arrows_x = TEXT_X + 8 * (int(prompt.find("Keys")) + 1 - 4);
    gfx::draw("BM" + std::to_string(arrows_x) + ",351C" + std::to_string(MARK_COLOR) + "BR2U9G2E2F2BR8BU2D9H2F2E2");

    PANEL_PRINT(TEXT_X, 384, "   EDIT      DELETE      EXIT");
    // Zero-based positions of the letters E, D and X (the second letter of EXIT), the same keys
    // wind_pick returns.
    for (const int letter : {3, 13, 26}) {
        const int x = TEXT_X + 8 * letter - 1;
        gfx::line(at(x, 383), at(x + 7, 383), MARK_COLOR);
    }
    // Left edges 242, 330 and 418 must stay equal to those in wind_pick.
    for (int b = 0; b < 3; ++b) cut_corner_box(TEXT_X + 8 + 88 * b, 384);

    // A table past the list has no line: 12 becomes 0, and 0 is returned unless a line is chosen.
    int line = table_no >= 1 && table_no <= WIND_LINES ? table_no : 0;
    int drawn = 0;
    put_bar(bar, line);
    drawn = line;
    MOUSE_SHOW();
    CLOCK_OFF();

    std::string key;
    for (;;) {
        bool clicked = false;
        key = page_key(clicked);
        if (clicked) {
            const WindPick p = wind_pick(CLICK_X, CLICK_Y);
            if (p.line) line = p.line;
            if (p.key) key = std::string(1, p.key);
        }
        key = basic::UCASE(key);
        if (key == "\x1b") key = "X";
        // Extended keys come as a zero byte and a scan code: 80 is down, 72 is up.
        if (key.size() == 2 && key[0] == '\0') {
            if (key[1] == 80) line = wind_line_step(line, 1);
            if (key[1] == 72) line = wind_line_step(line, -1);
        }
        // drawn is the line whose bar is on screen; it must be erased before being forgotten.
        if (line != drawn) {
            MOUSE_HIDE();
            put_bar(bar, drawn);
            put_bar(bar, line);
            MOUSE_SHOW();
            drawn = line;
        }
        if (key.size() == 1 && keys.find(key[0]) != std::string::npos) break;
    }
    table_no = int16_t(line);
    keys = key;
    CLOCK_ON();
}
