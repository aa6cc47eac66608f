// The console's mouse input over the machine's mouse driver.
#include "console/mouse_input.h"

#include "console/console_state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

// Written by each MOUSE_CLICKED query and read by the hit tests, so they must be used before the
// next query.
int16_t CLICK_X = 0;
int16_t CLICK_Y = 0;

void MOUSE_INIT(int16_t& present)
{
    // The driver's reset answers only when a mouse is installed; it leaves
    // the pointer hidden until the first show.
    present = platform::mouse_reset() ? 1 : 0;
}

void MOUSE_SHOW()
{
    if (MOUSE_PRESENT)
        platform::mouse_show();
}

void MOUSE_HIDE()
{
    if (MOUSE_PRESENT)
        platform::mouse_hide();
}

void MOUSE_CLICKED(int16_t& clicked)
{
    // Button 0 is the left one. The query also resets the driver's count, so asking twice loses
    // the first press.
    const platform::MousePresses p = platform::mouse_presses(0);
    clicked = p.count > 0 ? 1 : 0;
    CLICK_X = static_cast<int16_t>(p.x);
    CLICK_Y = static_cast<int16_t>(p.y);
}

int16_t INSIDE_BOX(int px, int py, int bx, int by, int bw, int bh)
{
    // With x = 50 and width 75, columns 50 to 125 count as inside.
    return (bx <= px && px <= bx + bw && by <= py && py <= by + bh) ? 1 : 0;
}

void MOUSE_HOTKEY(std::string& key)
{
    for (int i = 1; i <= BUTTON_COUNT; ++i) {
        const BUTTON& b = BUTTON_TABLE(i);
        if (INSIDE_BOX(CLICK_X, CLICK_Y, b.X, b.Y, b.WIDTH, b.HEIGHT)) {
            // Button numbers start at 1, string positions at 0.
            key = HOT_KEYS.substr(size_t(i - 1), 1);
            return;
        }
    }
}

void MOUSE_TO_KEY()
{
    // Asks for presses without testing for a mouse, so the caller must check MOUSE_PRESENT first,
    // as menu_step does.
    int16_t clicked = 0;
    MOUSE_CLICKED(clicked);
    if (clicked)
        MOUSE_HOTKEY(MENU_KEY);
}

// A negative time stands for no limit.
void WAIT_KEY_OR_CLICK() { WAIT_KEY_OR_CLICK(-1.0); }

void WAIT_KEY_OR_CLICK(double seconds)
{
    const double start = basic::timer_precise();
    // A time of 0 returns at once without polling, so a waiting key or click is left for the next
    // reader.
    while (seconds < 0 || basic::elapsed_since(start) < seconds) {
        if (MOUSE_PRESENT) {
            int16_t clicked = 0;
            MOUSE_CLICKED(clicked);
            if (clicked)
                return;
        }
        if (!console_key().empty())
            return;
    }
}
