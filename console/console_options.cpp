// The hand-off settings read at start-up and written at the hand-off.
#include "console/console_state.h"
#include "console/main_menu.h"
#include "core/handoff.h"

void load_console_options() { CONSOLE_OPTIONS = read_console_options(DATA_PATH); }

void save_console_options()
{
    ConsoleOptions out = CONSOLE_OPTIONS;
    out.RESET_SLOT = CONFIRMED_SLOT;
    write_console_options(DATA_PATH, out);
}
