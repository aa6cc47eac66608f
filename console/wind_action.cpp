// What the wind table page's ending key does: the editor, the delete, the
// table chosen, or another page.
#include <string>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/main_menu.h"
#include "console/pages.h"
#include "core/wind_tables.h"
#include "platform/basic.h"
#include "platform/keyboard.h"

namespace {

// Seconds the "not available" message of a missing editor stays up.
constexpr double MISSING_PAGE_PAUSE = 2.0;

void delete_table()
{
    CLEAR_MESSAGES();
    if (WIND_TABLE_NO < 1 || WIND_TABLE_NO > wind_table_count(DATA_PATH)) {
        print_message(1, "No wind table chosen to delete.");
        return;
    }
    if (CONFIRM_DELETE(WIND_TABLE_NO) != 1)
        return;
    // The table keeps its own altitudes, so that it stays a table the
    // simulator can fly; title, directions and speeds go.
    WindTable table = *read_wind_table(DATA_PATH, WIND_TABLE_NO);
    table.TITLE = "<empty>" + std::string(25, ' ');
    for (WindPoint& p : table.POINTS) {
        p.DIRECTION = 0;
        p.SPEED = 0.0f;
    }
    write_wind_table(DATA_PATH, WIND_TABLE_NO, table);
}

} // namespace

void WIND_ACTION()
{
    MENU_KEY = PAGE_ACTION;
    if (MENU_KEY == "E") {
        if (!enter_page("WE", PAGE_ACTION)) {
            PAGE_ACTION = "E";
            platform::wait_key_timeout(MISSING_PAGE_PAUSE);
        }
    } else if (MENU_KEY == "D") {
        delete_table();
    } else if (MENU_KEY == "W" || MENU_KEY == "X") {
        if (MENU_KEY == "W")
            PRESS_BUTTON();
        else
            BUTTON_OFF(button_of('W'));
        CLEAR_MESSAGES();
        const std::optional<WindTable> table =
            WIND_TABLE_NO == 0 ? std::nullopt : read_wind_table(DATA_PATH, WIND_TABLE_NO);
        if (!table) {
            print_message(1, "Wind Table Selection Aborted");
        } else {
            print_message(1, "Wind Table" + basic::STR(WIND_TABLE_NO) + " Selected.");
            print_message(2, "Title: " + table->TITLE);
        }
    } else {
        REDISPATCH = 1;
        BUTTON_OFF(button_of('W'));
    }
    if (REDISPATCH == 0)
        MENU_KEY.clear();
}
