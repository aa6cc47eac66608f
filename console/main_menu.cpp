// The setup console's main module.
#include "console/main_menu.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/help_pages.h"
#include "console/mouse_input.h"
#include "console/pages.h"
#include "console/screen_routines.h"
#include "core/reset_points.h"
#include "core/runway_lib.h"
#include "core/wind_tables.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/speaker.h"

using basic::CINT;

namespace {

// Placement of one button in screen pixels, (x, y) being its top left corner. Group 1 buttons
// exclude each other: pressing one puts the others of that group out. Group 0 buttons leave the
// rest alone outside help mode.
struct ButtonPlace {
    int16_t x, y, w, h, group;
};
// In HOT_KEYS order: R J W P G H S Q.
constexpr ButtonPlace BUTTON_PLACES[BUTTON_COUNT] = {
    {50, 80, 75, 43, 1},  {50, 136, 75, 43, 1}, {50, 192, 75, 43, 1}, {50, 248, 75, 43, 1},
    {50, 304, 75, 43, 0}, {80, 30, 45, 35, 0},  {50, 360, 75, 43, 1}, {50, 416, 75, 43, 0},
};

// Help file of each button in help mode (H has none of its own).
const char* const HELP_FILES[BUTTON_COUNT] = {"reset_pt.hlp", "joystick.hlp", "WindTbl.hlp", "playback.hlp",
                                              "go.hlp",       "",             "sysopt.hlp",  "quit.hlp"};

// Seconds a pressed button stays drawn pressed.
constexpr double PRESSED_SECONDS = 0.22;

// Lit means switched on, not drawn pressed. PRESS_BUTTON flips STATE before the command runs, so a
// command tests the state after the press.
bool lit(char key) { return BUTTON_TABLE(button_of(key)).STATE == 1; }

// The key is cleared unless it is to be dispatched again.
void clear_key()
{
    // With REDISPATCH set, MENU_KEY already holds the key that ended the page, and dispatch needs
    // it for its next pass.
    if (REDISPATCH == 0)
        MENU_KEY.clear();
}

// Tells the R and W loops that the page ended for an edit or a delete and must be entered again.
bool ends_in_edit_or_delete() { return PAGE_ACTION == "E" || PAGE_ACTION == "D"; }

// A page that is not built yet: its button goes off and the key is spent.
void page_missing(char key)
{
    // PRESS_BUTTON lit the button before the page was looked up, so it has to be put out here. The
    // message is already on the panel from enter_page.
    BUTTON_OFF(button_of(key));
    MENU_KEY.clear();
    REDISPATCH = 0;
}

// Declared ahead because run_action calls both before their definitions.
void go();
[[noreturn]] void quit();

// Runs the command of a button that PRESS_BUTTON has just toggled. Page commands leave their
// ending key in MENU_KEY and set REDISPATCH when dispatch must act on it.
void run_action(char letter)
{
    // In help mode a button only explains itself, so even Q shows its help text and does not quit.
    // H passes through, or help mode could not be left.
    if (HELP_MODE && letter != 'H') {
        // Button numbers start at 1 and the array at 0: W is button 3 and takes entry 2,
        // WindTbl.hlp.
        HELP_FILE = DATA_PATH + HELP_FILES[button_of(letter) - 1];
        HELP_FOR_BUTTON();
        return;
    }
    switch (letter) {
    case 'R':
        // A press on a lit R has just switched it off, so there is no page to open.
        if (!lit('R'))
            break;
        do {
            // The list of ending keys is rebuilt on each pass because the page has replaced it
            // with the one key that ended it.
            PAGE_ACTION = HOT_KEYS + "EXD";
            // No follow-up routine is called here: the table entry for R runs RESET_ACTION itself.
            if (!enter_page("R", PAGE_ACTION)) {
                page_missing('R');
                break;
            }
        } while (ends_in_edit_or_delete());
        break;
    case 'J':
        PAGE_ACTION = HOT_KEYS;
        CLEAR_MESSAGES();
        if (!enter_page("J", PAGE_ACTION)) {
            page_missing('J');
            break;
        }
        CLEAR_MESSAGES();
        // Either outcome in here leaves J unlit, which is why J needs no test like the one R and P
        // make.
        JOYSTICK_DONE();
        break;
    case 'W':
        // Taken before the loop, since the page gets WIND_TABLE_NO by reference and can change it.
        // With 5 tables on file, 3 is kept as 3, while 0 or 6 becomes 0.
        WIND_TABLE_KEPT =
            WIND_TABLE_NO >= 1 && WIND_TABLE_NO <= wind_table_count(DATA_PATH) ? WIND_TABLE_NO : int16_t(0);
        do {
            CLEAR_MESSAGES();
            PAGE_ACTION = HOT_KEYS + "EXD";
            if (!enter_page("W", PAGE_ACTION)) {
                page_missing('W');
                break;
            }
            // Must run before the loop condition, which reads the ending key in PAGE_ACTION.
            WIND_ACTION();
        } while (ends_in_edit_or_delete());
        break;
    case 'P':
        PAGE_ACTION = HOT_KEYS;
        if (!lit('P'))
            break;
        if (!enter_page("P", PAGE_ACTION)) {
            page_missing('P');
            break;
        }
        PLAYBACK_DONE();
        break;
    case 'G': go(); break;
    case 'H':
        // The mode follows the button: the press that lights H gives 1, the next one gives 0.
        HELP_MODE = BUTTON_TABLE(button_of('H')).STATE;
        if (HELP_MODE == 0) {
            close_help();
            CLEAR_MESSAGES();
            BUTTONS_OFF();
            SELECT_PROMPT();
        } else {
            // Puts out the other buttons but spares H, which stays lit as long as help mode lasts.
            BUTTONS_OFF();
            HELP_FILE = DATA_PATH + "Help.hlp";
            HELP_FOR_BUTTON();
        }
        break;
    case 'S':
        CLEAR_MESSAGES();
        if (lit('S')) {
            if (!enter_page("S", PAGE_ACTION)) {
                page_missing('S');
                break;
            }
        } else {
            // S was switched off, so no page runs. The empty key makes OPTIONS_DONE ask for
            // another pass, and dispatch ends that pass at once on the empty MENU_KEY.
            PAGE_ACTION.clear();
        }
        OPTIONS_DONE();
        break;
    case 'Q': quit();
    default: break;
    }
}

// Why Go cannot start the simulator now, "" when it can: the simulator
// would refuse the reset point, or the wind is on with no table to fly or
// with a table the simulator would fly as calm.
std::string go_refusal()
{
    // The confirmed slot is tested, not the one last shown on the page. This check comes first, so
    // its message wins when the wind is wrong as well.
    const std::string slot = reset_point_refusal(CONFIRMED_SLOT, read_reset_point(DATA_PATH, CONFIRMED_SLOT),
                                                 runway_record_count(DATA_PATH));
    if (!slot.empty())
        return slot;
    // Table numbers run from 1 to the count on file; with the wind off the selection does not
    // matter.
    if (WIND_ON != 0 && (WIND_TABLE_NO < 1 || WIND_TABLE_NO > wind_table_count(DATA_PATH)))
        return "WIND IS ON: NO WIND TABLE SELECTED";
    if (WIND_ON != 0) {
        const std::optional<WindTable> table = read_wind_table(DATA_PATH, WIND_TABLE_NO);
        const std::string why = table ? wind_table_refusal(*table) : "";
        // Reasons other than BAD ALTS are worded as a speed that is too large. For table 3 with
        // bad altitudes the text is "WIND TABLE 3: ALTITUDES DO NOT RISE", 35 characters, which
        // fits on one line.
        if (!why.empty())
            return "WIND TABLE " + std::to_string(WIND_TABLE_NO) + ": " + (why == "BAD ALTS" ? "ALTITUDES DO NOT RISE" : "SPEED TOO LARGE");
    }
    return "";
}

// A message of up to two lines, broken after ": " when it is too long for one.
void print_refusal(const std::string& text)
{
    const size_t colon = text.find(": ");
    if (text.size() > 39 && colon != std::string::npos) {
        print_message(1, text.substr(0, colon + 1));
        print_message(2, text.substr(colon + 2));
    } else {
        print_message(1, text);
    }
}

// Starts the playback program when P is lit, otherwise the simulator. On a refusal it returns to
// the menu with the reason shown; otherwise control passes to the other program.
void go()
{
    // P can still be lit here because G is in group 0, so pressing G does not put it out.
    const bool playback = lit('P');
    const std::string program = RUN_DIR + (playback ? "_MOLVERN.EXE" : "_VEXO.EXE");
    std::string refused;
    // The reset point and the wind concern the simulator alone, so playback skips these checks.
    if (!playback)
        refused = go_refusal();
    if (refused.empty() && !dos::file_exists(RUN_DIR + (playback ? "_MOLVERN" : "_VEXO")))
        refused = playback ? "The playback program is missing." : "The simulator is missing.";
    if (!refused.empty()) {
        // The console keeps running after a refusal, so G goes out and the key is spent, or it
        // would be dispatched again.
        BUTTON_OFF(button_of('G'));
        CLEAR_MESSAGES();
        print_refusal(refused);
        MENU_KEY.clear();
        REDISPATCH = 0;
        return;
    }
    // The order matters: HAND_OFF runs while the console is still intact, the pointer goes before
    // the screen mode changes, and LEAVE_GRAPHICS closes all files before the next program starts.
    HAND_OFF();
    MOUSE_HIDE();
    LEAVE_GRAPHICS();
    program::chain(program);
}

// Ends the program in the same order as go, but also stops the clock. It never returns, so the Q
// case in run_action needs no break.
void quit()
{
    HAND_OFF();
    MOUSE_HIDE();
    CLOCK_OFF();
    LEAVE_GRAPHICS();
    program::end(0);
}

} // namespace

// ---- Start-up ---------------------------------------------------------------------------

void set_console_palette()
{
    // Colour parts use the VGA range of 0 to 63, not 0 to 255.
    struct Entry {
        int attribute, r, g, b;
    };
    constexpr Entry entries[] = {{2, 24, 24, 24}, {7, 31, 31, 31}, {8, 18, 18, 18},  {4, 50, 0, 0},
                                 {3, 0, 45, 45},  {10, 0, 50, 0},  {5, 50, 50, 0},   {15, 50, 50, 50},
                                 {14, 29, 29, 29}, {13, 38, 38, 38}, {12, 23, 23, 23}};
    // Packs red in the low byte, then green, then blue: attribute 10 with (0, 50, 0) becomes 50 *
    // 256 = 12800.
    for (const Entry& e : entries)
        gfx::palette(e.attribute, e.r + 256 * e.g + 65536 * e.b);
}

void draw_panel_picture()
{
    SCREENOFF();
    {
        dos::RecordFile picture(DATA_PATH + "kadupanl.DAT", 960, dos::Create::MustExist);
        // 160 records of 960 bytes make 153600 bytes, exactly one 640 by 480 screen at 4 bits a
        // pixel. A shorter file stops the program before anything is drawn.
        if (picture.records() < 160)
            program::runtime_error("Picture " + picture.name() + " holds " + std::to_string(picture.records()) +
                                   " records of 960 bytes, not 160");
        int16_t row = 0;
        for (int r = 1; r <= 160; ++r)
            PLANEWRITE(picture.get(r), 240, 240, row);
        picture.close();
    }
    SCREENON();
}

// Derives the panel's measures from its centre and outer width. It must run before anything is
// printed in the panel.
void PANEL_LAYOUT()
{
    PANEL_MID_X = 384.0f;
    PANEL_MID_Y = 264.0f;
    // The outer size is 340 by 272. The margin rounds 170 * 0.015 = 2.55 to 3, which leaves an
    // inner panel of 334 by 266.
    const float outer_w = 400.0f * 0.85f;
    const float outer_h = outer_w * 0.8f;
    const float margin = float(CINT(CINT(outer_w * 0.5f) * 0.015f));
    PANEL_WIDTH = outer_w - 2 * margin;
    PANEL_HEIGHT = outer_h - 2 * margin;
    PANEL_CORNER = outer_w * 0.08f - margin;
    HELP_WINDOW();
    // Text starts 45 percent of the panel's size from the centre, not 50, to stay clear of the
    // border: x = 384 - 150.3, rounded to 234, and y = 264 - 119.7, rounded to 144.
    PANEL_TEXT_X = CINT(PANEL_MID_X - PANEL_WIDTH * 0.45f);
    PANEL_TEXT_Y = CINT(PANEL_MID_Y - PANEL_HEIGHT * 0.45f);
}

void SELECT_PROMPT()
{
    // One text line below the panel's first line, which the clock uses.
    PANEL_PRINT(PANEL_TEXT_X, CINT(PANEL_MID_Y - PANEL_HEIGHT * 0.45f + CONSOLE_LINE_HEIGHT),
                "Select Desired Function");
}

std::string day_stamp(int month, int day, int year)
{
    // Lengths for a common year; the leap day is added separately below.
    static constexpr int MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int n = day;
    // Adds the full months before this one. For 1 March 2024 this gives 1 + 31 + 28 = 60, and the
    // leap day makes it 61, so the stamp is "061/".
    for (int m = 1; m < month && m <= 12; ++m)
        n += MONTH_DAYS[m - 1];
    // The leap day counts only from March on. Divisibility by 4 is enough for the years 1901 to
    // 2099.
    if (year % 4 == 0 && month > 2)
        ++n;
    char text[8];
    std::snprintf(text, sizeof text, "%03d/", n);
    return text;
}

std::string clock_text(double seconds)
{
    // Fractions are cut, not rounded, so a second shows only once it has begun: 3725.9 gives
    // 01:02:05. Hours wrap at 24.
    const long s = long(std::floor(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (s / 3600) % 24, (s / 60) % 60, s % 60);
    return DAY_STAMP + text;
}

void DAY_OF_YEAR()
{
    const std::string date = basic::DATE(); // MM-DD-YYYY
    // Cuts the fields out by position: month at 0, day at 3, year at 6, skipping the dashes.
    DAY_STAMP = day_stamp(std::stoi(date.substr(0, 2)), std::stoi(date.substr(3, 2)), std::stoi(date.substr(6, 4)));
}

// The timer's handler. The text keeps its length from one second to the next, so each print covers
// the one before.
void SHOW_CLOCK() { PANEL_PRINT(CLOCK_X, CLOCK_Y, clock_text(platform::host().now().seconds)); }

void console_start_up()
{
    gfx::cls(gfx::ClsArea::Screen);
    // RUN_DIR has to be set first, as DATA_PATH is built from it, and the settings, font and
    // picture are all looked up under DATA_PATH.
    RUN_DIR = ".\\";
    DATA_PATH = RUN_DIR + "VEXODATA\\";
    load_console_options();
    CONSOLE_LINE_HEIGHT = 14;
    MARK_COLOR = 10;
    gfx::screen_mode(0);
    gfx::screen_mode(12);
    // The pointer stays hidden from here to MOUSE_SHOW below, so the picture and buttons are drawn
    // without it in the way.
    MOUSE_INIT(MOUSE_PRESENT);
    {
        std::vector<uint8_t> font(1464);
        dos::BinaryFile file(DATA_PATH + "bigprint.dat", dos::Create::MustExist);
        // Only the first 1464 bytes are used. A longer file is accepted, a shorter one ends the
        // program.
        if (file.length() < 1464)
            program::runtime_error("Font " + file.name() + " holds " + std::to_string(file.length()) +
                                   " bytes, not 1464");
        file.read_at(0, font);
        file.close();
        CONSOLE_FONT.assign(font.begin(), font.end());
    }
    CONSOLE_CHAR_WIDTH = 8;
    set_console_palette();
    draw_panel_picture();
    PANEL_LAYOUT();

    // The slot from the loaded settings counts as confirmed, so Go can work without a visit to the
    // reset page.
    CONFIRMED_SLOT = RESET_SLOT;
    for (int i = 1; i <= BUTTON_COUNT; ++i) {
        const ButtonPlace& p = BUTTON_PLACES[i - 1];
        // All buttons start unlit. The table must be filled before the drawing loop, which reads
        // positions from it.
        BUTTON_TABLE(i) = BUTTON{p.x, p.y, p.w, p.h, 0, 0, p.group};
    }
    for (int i = 1; i <= BUTTON_COUNT; ++i) {
        const BUTTON& b = BUTTON_TABLE(i);
        // The height is passed before the width here, the reverse of the order in the button
        // table.
        BEVEL_FRAME(b.X, b.Y, b.HEIGHT, b.WIDTH, BUTTON_BORDER, BUTTON_DEPTH);
        DRAW_BUTTON(i, 0);
    }
    platform::EVENT_CHECK();
    // Drops keys typed during start-up, so that they do not press buttons as soon as the menu
    // appears.
    platform::flush_keys();

    MOUSE_SHOW();
    SELECT_PROMPT();
    platform::ON_TIMER(1.0, SHOW_CLOCK);
    CLOCK_ON();
    DAY_OF_YEAR();
    // Needs the stamp from DAY_OF_YEAR. The four characters "061/" and eight of time make 12, so x
    // = 167 - 15 * 8 + 384 = 431, and three character widths stay free at the right.
    const int text_length = int(clock_text(0).size());
    CLOCK_X = CINT(PANEL_WIDTH * 0.5f - (text_length + 3) * CONSOLE_CHAR_WIDTH + PANEL_MID_X);
    CLOCK_Y = CINT(PANEL_MID_Y - PANEL_HEIGHT * 0.45f + 2);
}

// ---- The menu ------------------------------------------------------------------------------

void menu_step()
{
    // An empty key is normal, as the loop polls. A click on a button replaces a key read in the
    // same pass.
    MENU_KEY = console_key();
    if (MOUSE_PRESENT)
        MOUSE_TO_KEY();
    dispatch();
}

void dispatch()
{
    // Repeats while a page ends on another button's key. If the joystick page ends with W,
    // JOYSTICK_DONE leaves W in MENU_KEY and sets REDISPATCH, and the next pass presses W.
    do {
        // Reset on each pass, or one request would repeat for ever.
        REDISPATCH = 0;
        if (MENU_KEY.empty())
            break;
        MENU_KEY = basic::UCASE(MENU_KEY);
        // Extended keys press no button. They serve only to move about in the help text and are
        // dropped outside help mode.
        if (extended_code(MENU_KEY) != 0) {
            if (HELP_MODE) {
                HELP_KEY = int16_t(extended_code(MENU_KEY));
                SHOW_HELP();
            }
            break;
        }
        PRESS_BUTTON();
        if (KEY_IGNORED)
            return;
        // BUTTON_INDEX is at least 1 here, because PRESS_BUTTON sets KEY_IGNORED when it finds no
        // button.
        run_action(HOT_KEYS[size_t(BUTTON_INDEX - 1)]);
    } while (REDISPATCH == 1);
}

void menu_loop()
{
    for (;;)
        menu_step();
}

// Toggles the button of MENU_KEY, shows and sounds the press, then puts out the buttons that may
// not stay lit beside it. The page result routines also call it to switch a lit button off as if
// pressed again.
void PRESS_BUTTON()
{
    // Only a single hot key presses a button: a page's key string of several
    // characters (its own list of ending keys, "ESC") is no key.
    BUTTON_INDEX = MENU_KEY.size() == 1 ? int16_t(button_of(MENU_KEY[0])) : int16_t(0);
    if (BUTTON_INDEX == 0) {
        KEY_IGNORED = 1;
        return;
    }
    BUTTON& b = BUTTON_TABLE(BUTTON_INDEX);
    b.STATE = b.STATE == 0 ? 1 : 0;
    PRESSED_LOOK = 1;
    DRAW_BUTTON(BUTTON_INDEX, PRESSED_LOOK);
    platform::SOUND(1000, 0.03);
    const double t0 = basic::timer_precise();
    // Events are served during the wait, so the clock keeps running while the button is held down.
    while (basic::elapsed_since(t0) <= PRESSED_SECONDS)
        platform::EVENT_CHECK();
    PRESSED_LOOK = 0;
    DRAW_BUTTON(BUTTON_INDEX, 0);
    platform::SOUND(100, 0.03);
    KEY_IGNORED = 0;

    const int help = button_of('H');
    for (int i = 1; i <= BUTTON_COUNT; ++i) {
        if (i == BUTTON_INDEX || BUTTON_TABLE(i).STATE != 1)
            continue;
        // In help mode all other lit buttons except H go out. Otherwise only group 1 is exclusive:
        // W puts out a lit R, but G leaves P lit for go to read.
        if (HELP_MODE ? i != help : (b.GROUP == 1 && BUTTON_TABLE(i).GROUP == 1))
            BUTTON_OFF(i);
    }
}

// Only lit buttons are switched off, so the others are not redrawn. H is left out because its
// state is the help mode.
void BUTTONS_OFF()
{
    const int help = button_of('H');
    for (int i = 1; i <= BUTTON_COUNT; ++i)
        if (i != help && BUTTON_TABLE(i).STATE == 1)
            BUTTON_OFF(i);
}

// Shared by Go and Quit: returns to the text screen and closes all files, so nothing may read data
// or draw graphics after it.
void LEAVE_GRAPHICS()
{
    gfx::screen_mode(0);
    gfx::cls(gfx::ClsArea::Screen);
    dos::close_all();
}

// ---- Results of the pages --------------------------------------------------------------------

void JOYSTICK_DONE()
{
    MOUSE_HIDE();
    MENU_KEY = PAGE_ACTION;
    // Pressing J on its own page means leave it: J is lit, so the press toggles it off. Another
    // key puts J out and is then dispatched as a new command.
    if (MENU_KEY == "J") {
        PRESS_BUTTON();
        CLEAR_MESSAGES();
    } else {
        REDISPATCH = 1;
        BUTTON_OFF(button_of('J'));
    }
    clear_key();
    MOUSE_SHOW();
}

void OPTIONS_DONE()
{
    MOUSE_HIDE();
    // S toggles its lit button off, ESC just puts it out, and both return to the menu. Other keys
    // go to dispatch for another pass.
    MENU_KEY = PAGE_ACTION;
    PAGE_ACTION.clear();
    if (MENU_KEY == "S") {
        PRESS_BUTTON();
    } else if (MENU_KEY == "ESC") {
        BUTTON_OFF(button_of('S'));
    } else {
        REDISPATCH = 1;
        BUTTON_OFF(button_of('S'));
    }
    CLEAR_MESSAGES();
    MOUSE_SHOW();
}

void PLAYBACK_DONE()
{
    MOUSE_HIDE();
    CLEAR_MESSAGES();
    MENU_KEY = PAGE_ACTION;
    // ESC means the user left the page; an empty key means there was nothing to play. Either way P
    // must go out, or a later G would start playback.
    if (MENU_KEY == "ESC" || MENU_KEY.empty()) {
        BUTTON_OFF(button_of('P'));
        if (MENU_KEY.empty())
            PANEL_PRINT(CINT(PANEL_MID_X - PANEL_WIDTH * 0.4f), MESSAGE_LINE_1, "No Playback Data Available.");
        MENU_KEY.clear();
        REDISPATCH = 0;
    } else if (MENU_KEY == "P") {
        PRESS_BUTTON();
        REDISPATCH = 0;
    } else {
        REDISPATCH = 1; // P stays lit: a G from the page starts the playback program
    }
    clear_key();
    MOUSE_SHOW();
}

// ---- The program -------------------------------------------------------------------------------

int kadu_main(std::span<const std::string>)
{
    // No return value is needed, since menu_loop never comes back.
    console_start_up();
    menu_loop();
}
