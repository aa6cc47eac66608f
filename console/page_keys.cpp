/*
 * Merges keyboard and mouse into one key for a page's loop, so a button click acts like its hot
 * key.
 */
#include "console/page_keys.h"

#include "console/console_state.h"
#include "console/mouse_input.h"

std::string page_key(bool& clicked)
{
    clicked = false;
    std::string key = console_key();
    if (key.empty() && MOUSE_PRESENT) {
        int16_t presses = 0;
        MOUSE_CLICKED(presses);
        if (presses) {
            MOUSE_HOTKEY(key);
            clicked = key.empty();
        }
    }
    return key;
}
