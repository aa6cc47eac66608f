// What the wind table page's ending key does: the editor, the delete, the
// table chosen, or another page.
#include <string>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/main_menu.h"
#include "console/pages.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace {

const std::string WIND_FILE = "WindTbls.dat";
constexpr int TITLE_BYTES = 32;
constexpr int POINTS = 20;
constexpr int POINT_BYTES = 8; // altitude and direction int16, speed float

int64_t table_count()
{
    const int64_t bytes = dos::file_length(DATA_PATH + WIND_FILE);
    return bytes < 0 ? 0 : bytes / WIND_TABLE_BYTES;
}

void delete_table()
{
    CLEAR_MESSAGES();
    if (WIND_TABLE_NO < 1 || WIND_TABLE_NO > table_count()) {
        print_message(1, "No wind table to delete.");
        return;
    }
    if (CONFIRM_DELETE(WIND_TABLE_NO) != 1)
        return;
    dos::BinaryFile file(DATA_PATH + WIND_FILE);
    const int64_t at = int64_t(WIND_TABLE_NO - 1) * WIND_TABLE_BYTES;
    std::vector<uint8_t> table = file.read_at(at, size_t(WIND_TABLE_BYTES));
    // The table keeps its own altitudes; title, directions and speeds go.
    dos::put_str(table, 0, TITLE_BYTES, "<empty>" + std::string(25, ' '));
    for (int i = 0; i < POINTS; ++i) {
        dos::put_i16(table, size_t(TITLE_BYTES + i * POINT_BYTES + 2), 0);
        dos::put_f32(table, size_t(TITLE_BYTES + i * POINT_BYTES + 4), 0.0f);
    }
    file.write_at(at, table);
    file.close();
}

} // namespace

void WIND_ACTION()
{
    MENU_KEY = PAGE_ACTION;
    if (MENU_KEY == "E") {
        if (!enter_page("WE", PAGE_ACTION)) {
            PAGE_ACTION = "E";
            platform::wait_key_timeout(2.0);
        }
    } else if (MENU_KEY == "D") {
        delete_table();
    } else if (MENU_KEY == "W" || MENU_KEY == "X") {
        if (MENU_KEY == "W")
            PRESS_BUTTON();
        else
            BUTTON_OFF(button_of('W'));
        CLEAR_MESSAGES();
        if (WIND_TABLE_NO == 0) {
            print_message(1, "Wind Table Selection Aborted");
        } else {
            std::string title;
            {
                dos::BinaryFile file(DATA_PATH + WIND_FILE);
                const auto bytes = file.read_at(int64_t(WIND_TABLE_NO - 1) * WIND_TABLE_BYTES, TITLE_BYTES);
                title = dos::get_str(bytes, 0, TITLE_BYTES);
                file.close();
            }
            print_message(1, "Wind Table" + basic::STR(WIND_TABLE_NO) + " Selected.");
            print_message(2, "Title: " + title);
        }
    } else {
        REDISPATCH = 1;
        BUTTON_OFF(button_of('W'));
    }
    if (REDISPATCH == 0)
        MENU_KEY.clear();
}
