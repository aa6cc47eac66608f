/*
 * Lets the user edit a form of labelled text values from the keyboard under a blinking caret.
 * GINPUT draws the form, then works on one item at a time: console_key supplies a key, form_key
 * applies it to the field and names an action, and redraw brings the screen in line with the text.
 * Typed changes stay in a local field until they are accepted. The caret's saved pixels and
 * FORM_HISTORY outlive a form and last until form_editor_reset.
 */
#include "console/form_editor.h"

#include <algorithm>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/form_keys.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/gfx.h"
#include "platform/speaker.h"

namespace {

constexpr double CARET_PERIOD = 0.15; // s between toggles
constexpr int CARET_WIDTH = 9;        // pixels of the saved row
constexpr int16_t ERASE_HEIGHT = 14;
constexpr double BEEP_HZ = 625.0;
constexpr double BEEP_TICKS = 2.0;

// One pair of saved pixel rows, taken at the first BLINK_CARET call, serves every later caret
// position until the reset.
struct Caret {
    bool taken = false;
    std::vector<uint8_t> background;
    std::vector<uint8_t> image;
    bool visible = false;
    double last_toggle = 0.0; // s of the day
} caret;

int16_t char_width() { return CONSOLE_CHAR_WIDTH; }

// Cells from column index `from` (0-based) on, `count` of them, cleared.
void erase_cells(int16_t x, int16_t y, size_t from, size_t count)
{
    if (count == 0) return;
    STEP_LINE(x + int(from) * char_width(), y, int(count) * char_width(), ERASE_HEIGHT);
}

// The value as the form shows it: cut where it would pass the right limit.
std::string shown_value(const std::string& value, int16_t x, int16_t right_limit)
{
    // With x = 300, a limit of 340 and 8-pixel characters, five fit and a sixth is cut. The max
    // keeps a limit left of x from turning into a huge unsigned length, which would return the
    // whole value.
    if (x + int(value.size()) * char_width() > right_limit) {
        const int keep = std::max(0, (right_limit - x) / char_width());
        return value.substr(0, size_t(keep));
    }
    return value;
}

// Redraws what changed between the text shown and the new text.
void redraw(int16_t x, int16_t y, const std::string& shown, const std::string& text)
{
    // Only the part after the common prefix is printed: from "120.5" to "125", d is 2, "5" is
    // printed in the third cell and the two cells after it are erased.
    size_t d = 0;
    while (d < shown.size() && d < text.size() && shown[d] == text[d]) ++d;
    if (d < text.size()) PANEL_PRINT(x + int(d) * char_width(), y, text.substr(d));
    if (shown.size() > text.size()) erase_cells(x, y, text.size(), shown.size() - text.size());
}

std::string trimmed(const std::string& s) { return basic::LTRIM(basic::RTRIM(s)); }

} // namespace

void form_editor_reset()
{
    caret = Caret{};
    FORM_HISTORY.clear();
}

void BLINK_CARET(int16_t x, int16_t y, int16_t mode)
{
    if (!caret.taken) {
        caret.background = gfx::get(gfx::at(x, y), gfx::at(x + CARET_WIDTH - 1, y));
        gfx::line(gfx::at(x, y), gfx::at(x + 6, y), MARK_COLOR);
        caret.image = gfx::get(gfx::at(x, y), gfx::at(x + CARET_WIDTH - 1, y));
        caret.visible = true;
        caret.last_toggle = basic::TIMER();
        caret.taken = true;
    }
    if (mode == 1) {
        const double now = basic::TIMER();
        // TIMER restarts from 0 at midnight. Without this the difference would stay negative and
        // the caret would stop blinking.
        if (now < caret.last_toggle) caret.last_toggle = now; // midnight
        if (now - caret.last_toggle > CARET_PERIOD) {
            caret.last_toggle = now;
            caret.visible = !caret.visible;
            gfx::put(gfx::at(x, y), caret.visible ? caret.image : caret.background, gfx::PutAction::Pset);
        }
    } else {
        gfx::put(gfx::at(x, y), caret.background, gfx::PutAction::Pset);
    }
}

// Items count from 1, and first and last must lie within the values. An abort drops the edit in
// progress, but items accepted before it keep their new values.
void GINPUT(int16_t& abort, std::span<const int16_t> label_x, std::span<const int16_t> label_y,
            std::span<const std::string> labels, std::span<const int16_t> value_x,
            std::span<const int16_t> value_y, std::span<std::string> values, int16_t right_limit,
            int16_t& first, int16_t& last)
{
    abort = 0;
    for (size_t i = 0; i < labels.size(); ++i) PANEL_PRINT(label_x[i], label_y[i], labels[i]);
    // What each value's cells show now.
    std::vector<std::string> screen(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        screen[i] = shown_value(values[i], value_x[i], right_limit);
        PANEL_PRINT(value_x[i], value_y[i], screen[i]);
    }

    const auto at = [&](int16_t item) { return size_t(item - 1); };
    int16_t item = first;
    for (;;) {
        // Start of item: the value without its outer blanks, caret at column 1.
        const int16_t x = value_x[at(item)];
        const int16_t y = value_y[at(item)];
        FormField field{trimmed(values[at(item)]), 1, false};
        std::string& shown = screen[at(item)];
        redraw(x, y, shown, field.text);
        shown = field.text;

        bool item_done = false;
        bool form_done = false;
        while (!item_done) {
            const std::string key = console_key();
            const int16_t caret_x = int16_t(x + (field.column - 1) * char_width());
            if (key.empty()) {
                BLINK_CARET(caret_x, y, 1);
                continue;
            }
            // The caret shares the text's bottom row, so it is taken away at its old column before
            // redraw prints there. Restoring the background afterwards would wipe part of a new
            // character.
            BLINK_CARET(caret_x, y, 0);
            const FormKeyResult r = form_key(field, key, x, right_limit, FORM_HISTORY.count() > 0);
            redraw(x, y, shown, field.text);
            shown = field.text;
            switch (r.action) {
            case FormAction::None: break;
            case FormAction::Beep: platform::SOUND(BEEP_HZ, BEEP_TICKS); break;
            case FormAction::Accept:
            case FormAction::AcceptAll:
                values[at(item)] = field.text;
                FORM_HISTORY.push(field.text);
                item_done = true;
                if (r.action == FormAction::AcceptAll || item == last)
                    form_done = true;
                else
                    item = int16_t(item + 1);
                break;
            case FormAction::Abort:
                abort = 1;
                item_done = form_done = true;
                break;
            case FormAction::Move:
                // Moving away without accepting drops the edit, so the stored value is shown
                // again. The comparison also catches a value whose outer blanks were trimmed for
                // editing.
                if (field.text != values[at(item)]) {
                    erase_cells(x, y, 0, shown.size());
                    shown = shown_value(values[at(item)], x, right_limit);
                    PANEL_PRINT(x, y, shown);
                }
                item = form_next_item(item, r.step, first, last);
                item_done = true;
                break;
            case FormAction::Recall:
                erase_cells(x, y, 0, shown.size());
                // The recalled text goes into the stored value at once, so a later move or abort
                // does not bring the old one back.
                values[at(item)] = FORM_HISTORY.recall();
                shown = shown_value(values[at(item)], x, right_limit);
                PANEL_PRINT(x, y, shown);
                item_done = true; // the same item starts again with the recalled value
                break;
            }
            // Skipped once the item is done, because x and y still belong to the item just left.
            if (!item_done) BLINK_CARET(int16_t(x + (field.column - 1) * char_width()), y, 1);
        }
        if (form_done) return;
    }
}
