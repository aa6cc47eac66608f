// Help mode's pager.
#include "console/help_pages.h"

#include <optional>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/gfx.h"

std::string HELP_FILE;
int16_t HELP_KEY = 0;
int16_t HELP_CHAR_WIDTH = 8;
int16_t HELP_LINE_STEP = 13;
int16_t HELP_LINES = 16;
int16_t HELP_COLUMNS = 39;

namespace {

std::optional<dos::BinaryFile> help;
int32_t length = 0;
// Set by HELP_FOR_BUTTON to make SHOW_HELP open the file anew and start at its top.
bool first_page = true;
int32_t position = 1;     // byte of the file from 1
// This and after_page are found while a page is drawn, since row lengths vary; Down and PgDn then
// jump to them.
int32_t second_line = 1;
int32_t after_page = 1;

// Bytes a page read takes beyond the 39 shown: room for a tab's blanks and
// a line end.
constexpr int READ_BYTES = 42;

} // namespace

void HELP_WINDOW()
{
    HELP_CHAR_WIDTH = 8;
    HELP_LINE_STEP = 13;
    // About four fifths of the rows that fit: a panel 260 pixels high gives 20 * 0.8 = 16.
    HELP_LINES = basic::CINT(PANEL_HEIGHT / 13.0f * 0.8f);
    HELP_COLUMNS = basic::CINT(PANEL_WIDTH / 8.0f * 0.9f + 1.0f);
}

void OPEN_HELP()
{
    help.reset();
    help.emplace(HELP_FILE, dos::Create::MustExist);
}

// Whole pages only; a file shorter than one page gives 0.
int32_t HELP_PAGES() { return length / (HELP_COLUMNS * HELP_LINES); }

void close_help()
{
    if (help)
        help->close();
    help.reset();
}

void HELP_FOR_BUTTON()
{
    // A button that is now off selects Help.hlp. Otherwise HELP_FILE stays as it was set, and the
    // open file is closed unless the button is H.
    const int pressed = BUTTON_INDEX;
    if (pressed >= 1 && BUTTON_TABLE(pressed).STATE == 0) {
        close_help();
        HELP_FILE = DATA_PATH + "Help.hlp";
    } else if (pressed < 1 || HOT_KEYS[size_t(pressed - 1)] != 'H') {
        close_help();
    }
    first_page = true;
    SHOW_HELP();
}

void SHOW_HELP()
{
    if (first_page || !help) {
        OPEN_HELP();
        length = static_cast<int32_t>(help->length());
        first_page = false;
        // Replaces whatever key was left from the previous file.
        HELP_KEY = KEY_HOME;
    }
    HELP_SCREEN(HELP_KEY);
}

void HELP_SCREEN(int key_code)
{
    const int columns = HELP_COLUMNS, lines = HELP_LINES;
    switch (key_code) {
    case KEY_HOME: position = 1; break;
    // Up and PgUp go back by a full row or page of bytes, not by the rows drawn, so the new top
    // can fall inside a line. With 39 columns and 16 rows, PgUp from 700 gives 76.
    case KEY_UP: position -= columns; break;
    case KEY_DOWN: position = second_line; break;
    case KEY_PGUP: position -= columns * lines; break;
    case KEY_PGDN: position = after_page; break;
    default: break;
    }
    // PgDn after the last page lands here: length 1000 and position 1001 give 961. In a file
    // shorter than a row the result is below 1 and the next test lifts it to 1.
    if (position > length)
        position = length - columns;
    if (position < 1)
        position = 1;

    CLEAR_MESSAGES();
    int row = 0;
    int32_t p = position;
    do {
        // Blanks fill what the file cannot supply, so the last row is handled like the others.
        std::vector<uint8_t> raw(READ_BYTES, ' ');
        const int32_t available = length - (p - 1);
        if (available > 0) {
            const auto bytes = help->read_at(p - 1, size_t(std::min<int32_t>(available, READ_BYTES)));
            std::copy(bytes.begin(), bytes.end(), raw.begin());
        }
        // The row up to a line end, if the read holds one.
        size_t end = raw.size();
        bool line_end = false;
        // Stops one byte early because raw[i + 1] is looked at too.
        for (size_t i = 0; i + 1 < raw.size(); ++i)
            if (raw[i] == '\r' && raw[i + 1] == '\n') {
                end = i;
                line_end = true;
                break;
            }
        // Shown characters, each with the file byte it comes from (a tab's
        // three blanks all come from the tab).
        std::string text;
        std::vector<int> source;
        for (size_t i = 0; i < end; ++i) {
            if (raw[i] == '\t') {
                text += "   ";
                source.insert(source.end(), 3, int(i));
            } else {
                text += char(raw[i]);
                source.push_back(int(i));
            }
        }
        bool cut = false;
        if (int(text.size()) > columns) {
            size_t keep = size_t(columns);
            // Breaks after the last blank among the first columns, so a word moves whole to the
            // next row; without a blank the row is cut at full width.
            const size_t blank = text.substr(0, size_t(columns)).rfind(' ');
            if (blank != std::string::npos)
                keep = blank + 1;
            text.resize(keep);
            cut = true;
        }
        ++row;
        PANEL_PRINT(PANEL_TEXT_X, PANEL_TEXT_Y + HELP_LINE_STEP * row, text);
        // Counts file bytes, not shown characters: A, tab, B shows 5 characters but uses 3 bytes.
        // An empty line uses 0 here and 2 for its line end.
        const int used = text.empty() ? 0 : source[text.size() - 1] + 1;
        p += used;
        // A cut row has not reached its line end yet, so the two bytes are left for a later row.
        if (line_end && !cut)
            p += 2;
        if (row == 1)
            second_line = p;
    } while (row < lines && p <= length);
    after_page = p;

    if (p <= length)
        PANEL_PRINT(basic::CINT(PANEL_MID_X - 16 * 8 / 2.0f),
                    basic::CINT(PANEL_MID_Y + PANEL_HEIGHT * 0.45f - CONSOLE_LINE_HEIGHT), "<Pg Dn for more>");
    const int rule_y = basic::CINT(PANEL_MID_Y + PANEL_HEIGHT * 0.45f - 2 * CONSOLE_LINE_HEIGHT - 2);
    gfx::line(gfx::at(PANEL_TEXT_X, rule_y), gfx::at(PANEL_TEXT_X + basic::CINT(PANEL_WIDTH * 0.9f), rule_y),
              MARK_COLOR);
    PANEL_PRINT(basic::CINT(PANEL_MID_X - 34 * 8 / 2.0f), 384, "<HELP button returns to main menu>");
}

int32_t help_position() { return position; }
int32_t help_second_line() { return second_line; }
int32_t help_after_page() { return after_page; }
