// The wind table editor's form, its error page and the saving; the decoding
// is in wind_editor.cpp.
#include <array>
#include <string>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/file_routines.h"
#include "console/form_editor.h"
#include "console/mouse_input.h"
#include "console/pages.h"
#include "console/wind_editor.h"
#include "core/wind_tables.h"
#include "platform/basic.h"
#include "platform/gfx.h"

namespace {

using gfx::at;

constexpr int X0 = 234;
constexpr int Y0 = 158; // CINT(264 - 0.45 x 266 + 14)
constexpr int LINE = 14;
constexpr int RIGHT_LIMIT = 534;
constexpr int LABELS = 45;

using Texts = std::array<std::string, WIND_FORM_FIELDS + 1>;

// The form's arrays; item i (from 1) is element i - 1.
struct Form {
    std::vector<int16_t> label_x, label_y;
    std::vector<std::string> label;
    std::vector<int16_t> field_x, field_y;
    std::vector<std::string> field;
};

// Labels 1 to 4 the headers, 5 to 24 the altitudes, 25 to 27 the help lines;
// the rest print nothing.
Form build_form(const WindTable& t, int16_t table_no)
{
    Form f;
    f.label_x.assign(LABELS, 0);
    f.label_y.assign(LABELS, 0);
    f.label.assign(LABELS, "");
    f.field_x.assign(WIND_FORM_FIELDS, 0);
    f.field_y.assign(WIND_FORM_FIELDS, 0);
    f.field.assign(WIND_FORM_FIELDS, "");
    auto label = [&f](int i, int x, int y, const std::string& s) {
        f.label_x[size_t(i - 1)] = int16_t(x);
        f.label_y[size_t(i - 1)] = int16_t(y);
        f.label[size_t(i - 1)] = s;
    };
    auto field = [&f](int i, int x, int y, const std::string& s) {
        f.field_x[size_t(i - 1)] = int16_t(x);
        f.field_y[size_t(i - 1)] = int16_t(y);
        f.field[size_t(i - 1)] = s;
    };
    label(1, X0, Y0, "WIND TABLE EDITOR ");
    label(2, X0, Y0 + LINE, "Tbl   :");
    label(3, X0, Y0 + 2 * LINE, " Alt    Dir  Vel    Alt    Dir  Vel");
    label(4, X0, Y0 + 3 * LINE, "(ft)   (deg) (kt)  (ft)   (deg) (kt)");
    field(1, X0 + 32, Y0 + LINE, table_no >= 1 ? std::to_string(table_no) : "");
    field(2, X0 + 64, Y0 + LINE, t.TITLE);
    for (int k = 1; k <= 20; ++k) {
        const int row = 4 + (k - 1) % 10;
        const int dx = k <= 10 ? 0 : 152;
        const int y = Y0 + LINE * row;
        const WindPoint& p = t.POINTS[size_t(k - 1)];
        label(4 + k, X0 + dx, y, std::to_string(int32_t(p.ALT10) * 10));
        field(wind_direction_field(k), X0 + dx + 64, y, std::to_string(p.DIRECTION));
        field(wind_speed_field(k), X0 + dx + 104, y, std::to_string(wind_speed_knots(p.SPEED)));
    }
    label(25, X0, 364, "ENTER accepts value for current item");
    label(26, X0, 378, "END accepts all current data & exits");
    label(27, X0, 392, "ESC returns to Wind Table Select menu");
    return f;
}

const char* const ERROR_LINES[15] = {"Error detected in decoding wind data.",
                                     " ",
                                     "If you press <ESC>:",
                                     "   You will be returned to the ",
                                     "   Wind Table Selection menu.",
                                     " ",
                                     "If you press <END>:",
                                     "   You will be returned to Editor with",
                                     "   the original wind table restored.",
                                     " ",
                                     "If you press any other key:",
                                     "   You will be returned to the Editor",
                                     "   at the item causing the problem,",
                                     "   which is probably due to incorrect",
                                     "   data type."};

enum class ErrorChoice { Leave, Restore, Correct };

ErrorChoice error_page()
{
    CLEAR_MESSAGES();
    for (int i = 0; i < 15; ++i) PANEL_PRINT(X0, 158 + LINE * i, ERROR_LINES[i]);
    std::string key;
    while (key.empty()) key = console_key();
    const unsigned char code = static_cast<unsigned char>(key.back());
    if (key.size() == 2 && code == 79) return ErrorChoice::Restore;
    if (key.size() == 1 && code == 27) return ErrorChoice::Leave;
    return ErrorChoice::Correct;
}

void draw_frame()
{
    CLEAR_MESSAGES();
    gfx::line(at(X0, Y0 + 15), at(X0 + 287, Y0 + 15), MARK_COLOR);
    gfx::line(at(X0, Y0 + 43), at(X0 + 287, Y0 + 43), MARK_COLOR);
    ROUND_BOX(X0 - 3, 350, 304, 45, 3, MARK_COLOR);
}

// A table past the end of the file is empty: nothing is lost by writing it.
bool table_empty(int16_t n)
{
    const std::optional<WindTable> t = read_wind_table(DATA_PATH, n);
    if (!t) return true;
    int16_t empty = 0;
    WIND_TABLE_EMPTY(*t, empty);
    return empty != 0;
}

} // namespace

void WIND_EDITOR(int16_t& table_no)
{
    const WindTable original = wind_table_for_edit(DATA_PATH, table_no);
    MOUSE_HIDE();
    for (;;) {
        // The form as read (again after End on the error page).
        Form form = build_form(original, table_no);
        int16_t first = 1, last = WIND_FORM_FIELDS;
        for (;;) {
            draw_frame();
            int16_t abort = 0;
            GINPUT(abort, form.label_x, form.label_y, form.label, form.field_x, form.field_y, form.field,
                   RIGHT_LIMIT, first, last);
            if (abort) {
                MOUSE_SHOW();
                return;
            }

            Texts texts;
            for (int i = 1; i <= WIND_FORM_FIELDS; ++i) texts[size_t(i)] = form.field[size_t(i - 1)];
            const WindFormDecode d = decode_wind_form(texts);
            int failed = d.ok ? 0 : d.field;
            WindTable edited = original;
            if (d.ok) {
                edited.TITLE = d.title;
                for (size_t k = 0; k < edited.POINTS.size(); ++k) {
                    edited.POINTS[k].DIRECTION = d.direction[k];
                    edited.POINTS[k].SPEED = d.speed[k];
                }
                failed = wind_unflyable_field(edited);
            }
            if (failed) {
                const ErrorChoice choice = error_page();
                if (choice == ErrorChoice::Leave) {
                    MOUSE_SHOW();
                    return;
                }
                if (choice == ErrorChoice::Restore) break;
                first = last = int16_t(failed);
                continue;
            }

            if (!table_empty(d.table)) {
                CLEAR_MESSAGES();
                PANEL_PRINT(X0, MESSAGE_LINE_1, "Over-Write current table" + basic::STR(d.table) + "?");
                std::string answer;
                YES_NO_CANCEL(answer);
                if (answer == "N") {
                    first = 1;
                    last = WIND_FORM_FIELDS;
                    continue;
                }
                if (answer != "Y") {
                    MOUSE_SHOW();
                    return;
                }
            }
            write_wind_table(DATA_PATH, d.table, edited);
            table_no = d.table;
            MOUSE_SHOW();
            return;
        }
    }
}
