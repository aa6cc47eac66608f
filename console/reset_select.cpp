// The RESET POINT SELECT page over the twenty slots of ResetPts.DAT, and
// what the main menu does with the key that ends it: the checks of the
// chosen slot, the confirmation, the deletion (slots 1 to 6 protected) and
// the hand-over to the reset point editor.
#include <cmath>
#include <string>
#include <vector>

#include "console/console_draw.h"
#include "console/console_images.h"
#include "console/console_state.h"
#include "console/main_menu.h"
#include "console/mouse_input.h"
#include "console/page_keys.h"
#include "console/pages.h"
#include "console/reset_decode.h"
#include "console/reset_lines.h"
#include "console/reset_pages.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "platform/program.h"

ResetPoint RESET_POINT_BUFFER;
RunwayRecord RUNWAY_BUFFER;

namespace {

constexpr size_t HILIT_BAR_WORDS = 1186;
constexpr int16_t LIST_TEXT_CHARS = 39; // "nn) " and the 35-character title
constexpr int16_t SLOT_MESSAGE_Y = 172;  // first line of the slot messages
constexpr int16_t CONTINUE_Y = 342;
constexpr double DELETED_PAUSE = 2.0; // s
constexpr double INVALID_PAUSE = 3.0; // s

const std::string RESET_FILE = "ResetPts.DAT";
const std::string RUNWAY_FILE = "Rwy_lib.DAT";

// Checks the seven stored measurements. read_slot asks this before the empty test, since a NaN
// differs from 0 and could otherwise let a record pass as filled.
bool all_finite(const ResetPoint& p)
{
    for (float v : {p.RP_ALT, p.RP_VEL, p.RP_HDOT, p.RP_RANGE, p.RP_BEARING, p.RP_HEADING, p.RP_ROLL})
        if (!std::isfinite(v)) return false;
    return true;
}

// XOR makes a second put on the same line remove the bar and bring the text back, provided the
// text beneath has not changed in between.
void put_bar(const std::vector<uint16_t>& bar, int16_t line)
{
    gfx::put(gfx::at(SELECT_BAR_X, select_bar_y(line)), bar, gfx::PutAction::Xor);
}

// A box with its corners cut by 2 pixels, 64 wide, from 17 above to 2 below
// the base line y.
void cut_box(int bx, int y)
{
    const int pts[9][2] = {{bx, y},          {bx + 2, y + 2},  {bx + 62, y + 2},
                           {bx + 64, y},     {bx + 64, y - 15}, {bx + 62, y - 17},
                           {bx + 2, y - 17}, {bx, y - 15},      {bx, y}};
    for (int i = 0; i < 8; ++i)
        gfx::line(gfx::at(pts[i][0], pts[i][1]), gfx::at(pts[i + 1][0], pts[i + 1][1]), MARK_COLOR);
}

void draw_prompt_and_actions()
{
    PANEL_PRINT(SELECT_TEXT_X, SELECT_PROMPT_Y, "Select Option via Mouse or    Keys");
    MOUSE_HIDE();
    // Up and down arrows in the four blanks before "Keys".
    gfx::line(gfx::at(452, 351), gfx::at(452, 342), MARK_COLOR);
    gfx::line(gfx::at(452, 342), gfx::at(450, 344), MARK_COLOR);
    gfx::line(gfx::at(452, 342), gfx::at(454, 344), MARK_COLOR);
    gfx::line(gfx::at(462, 342), gfx::at(462, 351), MARK_COLOR);
    gfx::line(gfx::at(462, 351), gfx::at(460, 349), MARK_COLOR);
    gfx::line(gfx::at(462, 351), gfx::at(464, 349), MARK_COLOR);
    MOUSE_SHOW();
    PANEL_PRINT(SELECT_TEXT_X, SELECT_ACTIONS_Y, "   EDIT      DELETE      EXIT");
    MOUSE_HIDE();
    // Underlines the letters that work as keys: E, D and X. With 8 pixels a character and counting
    // from 0, the D is character 13 of the text: 234 + 13 * 8 = 338, and its underline starts one
    // pixel before that.
    for (int x : {257, 337, 441})
        gfx::line(gfx::at(x, SELECT_ACTIONS_Y - 1), gfx::at(x + 7, SELECT_ACTIONS_Y - 1), MARK_COLOR);
    for (int bx : SELECT_BOX_X) cut_box(bx, SELECT_ACTIONS_Y);
    MOUSE_SHOW();
}

// The ten lines of a page; lines past the end of the file are blanked, so
// that a short file leaves nothing of the page shown before.
void list_page(int16_t page)
{
    PANEL_PRINT(SELECT_TEXT_X + 8 * 24, SELECT_TITLE_Y, std::to_string(page));
    const int64_t records = reset_point_records(DATA_PATH);
    const int64_t length = dos::file_length(DATA_PATH + RESET_FILE);
    for (int16_t i = 1; i <= SLOTS_PER_PAGE; ++i) {
        const int16_t s = int16_t((page - 1) * SLOTS_PER_PAGE + i);
        std::string text;
        // The second condition gives a line to a record cut short by the end of the file. With 12
        // whole records and a few bytes more, slot 13 is listed as damaged and slots 14 on stay
        // blank.
        if (s <= records || (s == records + 1 && length > records * RESET_POINT_BYTES)) {
            ResetPoint p;
            const SlotState state = read_slot(s, p);
            std::string title = p.RP_TITLE;
            if (state == SlotState::Damaged) {
                title = "(damaged record)";
                title.resize(35, ' ');
            }
            text = slot_line_text(s, title);
        }
        text.resize(size_t(LIST_TEXT_CHARS), ' ');
        PANEL_PRINT(SELECT_TEXT_X, select_text_y(i), text);
    }
}

void slot_message(const char* first)
{
    CLEAR_MESSAGES();
    PANEL_PRINT(PANEL_TEXT_X, SLOT_MESSAGE_Y, first);
    PANEL_PRINT(PANEL_TEXT_X, SLOT_MESSAGE_Y + CONSOLE_LINE_HEIGHT, "MAKE ANOTHER SELECTION.");
}

void damaged_message() { slot_message("SELECTED RESET POINT IS DAMAGED."); }

void no_scene_message()
{
    CLEAR_MESSAGES();
    const char* lines[] = {"No visual scene available for", "selected reset point and scene", "detail option.",
                           "Make new selection(s).", "(Press any key to continue)"};
    const int16_t ys[] = {172, 186, 200, 228, 256};
    for (int i = 0; i < 5; ++i) PANEL_PRINT(PANEL_TEXT_X, ys[i], lines[i]);
}

// A slot that may be handed off: filled, sound, and with its scene.
bool slot_confirmable(int16_t slot)
{
    if (slot < 1 || slot > RESET_SLOTS) return false;
    ResetPoint p;
    if (read_slot(slot, p) != SlotState::Filled) return false;
    int16_t ok = 0;
    SCENE_AVAILABLE(p, SCENE_DETAIL, ok);
    return ok == 1;
}

std::string slot_number(int16_t slot) { return std::to_string(slot); }

} // namespace

SlotState read_slot(int16_t slot, ResetPoint& point)
{
    point = read_reset_point(DATA_PATH, slot);
    const int64_t length = dos::file_length(DATA_PATH + RESET_FILE);
    const int64_t start = int64_t(slot - 1) * RESET_POINT_BYTES;
    // Only a file that ends inside this record counts as cut short: slot 3 starts after two
    // records, so a length of two and a half records makes it damaged, while exactly two does not.
    if (slot >= 1 && length > start && length < start + RESET_POINT_BYTES) return SlotState::Damaged;
    if (!all_finite(point)) return SlotState::Damaged;
    return reset_point_empty(point) ? SlotState::Empty : SlotState::Filled;
}

std::vector<RunwayRecord> runway_library()
{
    const std::string name = DATA_PATH + RUNWAY_FILE;
    const int64_t length = dos::file_length(name);
    if (length < 0) dos::fail(dos::ERR_FILE_NOT_FOUND, name);
    // Length 0 needs its own test because it leaves no remainder.
    if (length == 0 || length % RUNWAY_RECORD_BYTES != 0)
        program::runtime_error("Runway library " + name + " is damaged: " + std::to_string(length) +
                               " bytes, not whole records of " + std::to_string(RUNWAY_RECORD_BYTES));
    std::vector<RunwayRecord> library;
    const int16_t sites = runway_record_count(DATA_PATH);
    for (int16_t n = 1; n <= sites; ++n) library.push_back(read_runway_record(DATA_PATH, n));
    return library;
}

RunwayRecord runway_site(int16_t site)
{
    // The whole library is read again at each call, so a missing or damaged one ends the program
    // here too, whatever the site number.
    const std::vector<RunwayRecord> library = runway_library();
    if (site < 1 || size_t(site) > library.size()) return RunwayRecord{};
    return library[size_t(site - 1)];
}

int16_t EMPTY_SLOT()
{
    // Judges RESET_POINT_BUFFER, not RESET_SLOT, so the slot must have been read into the buffer
    // before the call.
    if (!reset_point_empty(RESET_POINT_BUFFER)) return 0;
    slot_message("SELECTED RESET POINT IS AN EMPTY SLOT.");
    return 1;
}

void INVALID_RESET()
{
    print_message(1, "No Valid Reset Option Selected;");
    print_message(2, "Returning to RESET POINT menu.");
    WAIT_KEY_OR_CLICK(INVALID_PAUSE);
}

std::string scene_file_for(const ResetPoint& record, const RunwayRecord& site, int16_t detail)
{
    const std::string name = record.RP_RWY_END == 1 ? site.END1.RWY_NAME : site.END2.RWY_NAME;
    return DATA_PATH + name + (detail != 0 ? "HI.DAT" : "LO.DAT");
}

void SCENE_AVAILABLE(const ResetPoint& record, int16_t detail, int16_t& ok)
{
    ok = dos::file_exists(scene_file_for(record, runway_site(record.RP_RUNWAY), detail)) ? 1 : 0;
}

// action carries data both ways: on entry the keys that may end the page, on return the key that
// did. slot_page and reset_slot return the place of the highlight, with slot 0 when no line is
// highlighted. Each pass reads a key or click, moves place, then brings the screen in line with it
// by comparing against drawn_page and drawn_line.
void RESET_SELECT(int16_t& slot_page, int16_t& reset_slot, std::string& action)
{
    const std::vector<uint16_t> bar = load_image_words(DATA_PATH + "HilitBar.dat", HILIT_BAR_WORDS);
    CLEAR_MESSAGES();
    PANEL_PRINT(SELECT_TEXT_X, SELECT_TITLE_Y, "RESET POINT SELECT   pg  /" + std::to_string(SLOT_PAGES));
    MOUSE_HIDE();

    // A slot the pages cannot show starts with no line highlighted.
    SlotPlace place = reset_slot <= RESET_SLOTS ? slot_place(reset_slot) : SlotPlace{};
    CLOCK_OFF();
    int16_t drawn_page = 0;
    int16_t drawn_line = 0;

    draw_prompt_and_actions();

    std::string key;
    for (;;) {
        // Tested at the top of the next pass, so the drawing for the last input is finished before
        // the page ends.
        if (key_ends_page(key, action)) break;
        bool clicked = false;
        key = page_key(clicked);
        if (clicked) {
            const int16_t n = picked_line(CLICK_X, CLICK_Y);
            // A click on a line moves the highlight; anywhere else it stands for the E, D or X key
            // of the box hit, or for no key.
            if (n != 0)
                place.line = n;
            else
                key = picked_action(CLICK_X, CLICK_Y);
        }
        if (!key.empty()) {
            key = basic::UCASE(key);
            if (key == std::string(1, KEY_ESC)) key = "X";
            if (extended_code(key) == KEY_DOWN)
                place = line_down(place);
            else if (extended_code(key) == KEY_UP)
                place = line_up(place);
        }
        // The old bar must come off before the list is reprinted, because XOR over changed text
        // would leave a garbled line. Arrow keys change the page only together with the line (10
        // to 1, or 1 to 10), so this test also catches a page change.
        if (place.line != drawn_line && drawn_line != 0) {
            MOUSE_HIDE();
            put_bar(bar, drawn_line);
            MOUSE_SHOW();
            drawn_line = 0;
        }
        if (place.page != drawn_page) {
            list_page(place.page);
            drawn_page = place.page;
            MOUSE_SHOW();
        }
        // drawn_line is 0 after an erase, so the bar is put once on the new line, over the text
        // just printed.
        if (place.line != drawn_line) {
            MOUSE_HIDE();
            put_bar(bar, place.line);
            MOUSE_SHOW();
            drawn_line = place.line;
        }
    }

    action = key;
    reset_slot = slot_of(place);
    slot_page = place.page;
    CLOCK_ON();
}

// Carries out the key in PAGE_ACTION for RESET_SLOT. Apart from Q, E and D on a damaged slot, a
// key needs a filled slot with a scene, or no slot at all; a failed check shows its message, sets
// PAGE_ACTION to E and returns with MENU_KEY and CONFIRMED_SLOT untouched. After the checks the
// key moves to MENU_KEY and is either handled here or left for another dispatch.
void RESET_ACTION()
{
    MOUSE_HIDE();
    const int16_t confirmed_before = CONFIRMED_SLOT;
    const bool quick = PAGE_ACTION == "Q" || PAGE_ACTION == "E";

    if (!quick && RESET_SLOT != 0) {
        const SlotState state = read_slot(RESET_SLOT, RESET_POINT_BUFFER);
        // D is let through on a damaged slot, so that a blank record can be written over it; its
        // scene is not checked, as its runway number may be meaningless.
        const bool deleting_damaged = state == SlotState::Damaged && PAGE_ACTION == "D";
        if (state == SlotState::Empty || (state == SlotState::Damaged && !deleting_damaged)) {
            if (state == SlotState::Empty)
                EMPTY_SLOT();
            else
                damaged_message();
            PANEL_PRINT(PANEL_TEXT_X, CONTINUE_Y, "(press any key to continue)");
            WAIT_KEY_OR_CLICK();
            PAGE_ACTION = "E";
            MOUSE_SHOW();
            return;
        }
        if (!deleting_damaged) {
            int16_t ok = 0;
            SCENE_AVAILABLE(RESET_POINT_BUFFER, SCENE_DETAIL, ok);
            if (ok == 0) {
                no_scene_message();
                WAIT_KEY_OR_CLICK();
                PAGE_ACTION = "E";
                MOUSE_SHOW();
                return;
            }
        }
    }

    // Edit and Quit skip the checks above; they hand off the highlighted
    // slot only when it could start a flight.
    if (!quick || slot_confirmable(RESET_SLOT)) CONFIRMED_SLOT = RESET_SLOT;
    MENU_KEY = PAGE_ACTION;

    if (MENU_KEY == "R" || MENU_KEY == "X") {
        if (MENU_KEY == "R")
            PRESS_BUTTON();
        else
            BUTTON_OFF(button_of('R'));
        CLEAR_MESSAGES();
        print_message(1, RESET_SLOT == 0 ? "Reset Point Selection Aborted"
                                         : "Reset Option " + slot_number(RESET_SLOT) + " Selected");
    } else if (MENU_KEY == "E") {
        CLEAR_MESSAGES();
        CLOCK_OFF();
        // The slot must lie on the page shown: page 2 gives first = 11 and allows 11 to 20. Slot 0
        // fails the test and gets the invalid message.
        const int16_t first = int16_t((SLOT_PAGE - 1) * SLOTS_PER_PAGE + 1);
        if (RESET_SLOT >= first && RESET_SLOT <= SLOT_PAGE * SLOTS_PER_PAGE) {
            // E skipped the checks above, so the buffer may still hold another slot until this
            // read.
            const SlotState state = read_slot(RESET_SLOT, RESET_POINT_BUFFER);
            if (state == SlotState::Filled) {
                CONFIRMED_SLOT = RESET_SLOT;
                // The editor takes the runway name from RUNWAY_BUFFER, so it must match the record
                // just read.
                RUNWAY_BUFFER = runway_site(RESET_POINT_BUFFER.RP_RUNWAY);
                MOUSE_HIDE();
                // RESET_SLOT goes in by reference, so a save into another slot also changes the
                // selection.
                RESET_EDITOR(RESET_SLOT);
                MOUSE_SHOW();
            } else {
                // The page comes back at once: the message waits for a key
                // or a click, as it does for any other key on such a slot.
                // R stays lit with its page, so that R on the page ends it
                // with the button off.
                if (state == SlotState::Empty)
                    EMPTY_SLOT();
                else
                    damaged_message();
                PANEL_PRINT(PANEL_TEXT_X, CONTINUE_Y, "(press any key to continue)");
                WAIT_KEY_OR_CLICK();
            }
        } else {
            INVALID_RESET();
        }
    } else if (MENU_KEY == "D") {
        CLEAR_MESSAGES();
        CLOCK_OFF();
        // PROTECTED_SLOTS also guards saving in decode_reset_form; the message text here and the
        // editor's FIRST_FREE_SLOT repeat the number and must change with it.
        if (RESET_SLOT >= 1 && RESET_SLOT <= PROTECTED_SLOTS) {
            print_message(1, "Slots 1-6 are not deletable.");
            PANEL_PRINT(PANEL_TEXT_X, MESSAGE_LINE_1 + 2 * CONSOLE_LINE_HEIGHT, "<Press any key to return to menu>");
            WAIT_KEY_OR_CLICK();
        } else if (RESET_SLOT > PROTECTED_SLOTS && RESET_SLOT <= RESET_SLOTS) {
            if (CONFIRM_DELETE(RESET_SLOT) == 1) {
                // Deleting writes a blank record in place, so the later slots keep their numbers.
                write_reset_point(DATA_PATH, RESET_SLOT, ResetPoint{});
                // A deleted slot is never handed off.
                CONFIRMED_SLOT = confirmed_before == RESET_SLOT ? int16_t(0) : confirmed_before;
                CLEAR_MESSAGES();
                print_message(1, "Slot " + slot_number(RESET_SLOT) + " deleted;");
                print_message(2, "Returning to RESET POINT menu.");
                WAIT_KEY_OR_CLICK(DELETED_PAUSE);
            }
        } else {
            INVALID_RESET();
        }
        CLOCK_ON();
    } else {
        // Keeps MENU_KEY from being cleared at the end, so the key is still there to be acted on.
        // Q comes this way too.
        REDISPATCH = 1;
        CLEAR_MESSAGES();
        BUTTON_OFF(button_of('R'));
    }
    // R, X, E and D are finished by now, so their key is dropped. This function never sets
    // REDISPATCH back to 0; a 1 left from before would keep the key.
    if (REDISPATCH == 0) MENU_KEY.clear();
    MOUSE_SHOW();
}
