// What the wind table page's ending key does: the editor, the delete, the
// table chosen, or another page.
#include <string>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/main_menu.h"
#include "console/mouse_input.h"
#include "console/pages.h"
#include "core/wind_tables.h"
#include "platform/basic.h"

namespace {

// Seconds the "not available" message of a missing editor stays up.
constexpr double MISSING_PAGE_PAUSE = 2.0;
// Seconds a refused delete stays up before the page comes back (a key ends
// the pause early).
constexpr double REFUSED_PAUSE = 3.0;

bool table_in_file(int16_t table_no) { return table_no >= 1 && table_no <= wind_table_count(DATA_PATH); }

void delete_table()
{
    CLEAR_MESSAGES();
    if (!table_in_file(WIND_TABLE_NO)) {
        // The page is drawn again at once after this: the pause is what lets
        // the message be read.
        print_message(1, "No wind table chosen to delete.");
        print_message(2, "Returning to WIND TABLE menu.");
        WAIT_KEY_OR_CLICK(REFUSED_PAUSE);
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

int16_t WIND_TABLE_KEPT = 0;

void WIND_ACTION()
{
    MENU_KEY = PAGE_ACTION;
    // Leaving the page on a line past the file's last table keeps the table
    // chosen before. So does leaving it with no line highlighted, which
    // happens only when nothing was highlighted at all: no table chosen
    // before, or one beyond the ten lines the page shows.
    const int16_t highlighted = WIND_TABLE_NO;
    const bool leaving = MENU_KEY != "E" && MENU_KEY != "D";
    if (leaving && !table_in_file(highlighted))
        WIND_TABLE_NO = WIND_TABLE_KEPT;
    if (MENU_KEY == "E") {
        if (!enter_page("WE", PAGE_ACTION)) {
            PAGE_ACTION = "E";
            WAIT_KEY_OR_CLICK(MISSING_PAGE_PAUSE);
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
            WIND_TABLE_NO == highlighted && table_in_file(WIND_TABLE_NO) ? read_wind_table(DATA_PATH, WIND_TABLE_NO)
                                                                         : std::nullopt;
        if (!table) {
            print_message(1, "Wind Table Selection Aborted");
            if (WIND_TABLE_NO != 0)
                print_message(2, "Wind Table" + basic::STR(WIND_TABLE_NO) + " stays selected.");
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
