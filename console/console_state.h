// The setup console's shared state: the paths, the hand-off settings it keeps
// in memory from start-up to the hand-off, the menu buttons, the message
// panel's geometry and text constants, and the dispatch state that a page
// hands back through PAGE_ACTION. Every page of the console reads and writes
// these; the main module owns them.
#pragma once

#include <cstdint>
#include <string>

#include "core/handoff.h"
#include "core/wind_tables.h" // WIND_TABLE_BYTES, the wind table record
#include "platform/checked.h"

// DOS names: the current directory and a backslash, and RUN_DIR + "VEXODATA\".
extern std::string RUN_DIR;
extern std::string DATA_PATH;

// ---- The hand-off settings (the twelve integers of KADUOUT.DAT) ---------------
// Read at start-up, changed by the pages in memory, written back by HAND_OFF.
extern ConsoleOptions CONSOLE_OPTIONS;
inline int16_t& HANDOFF_FIELD_1 = CONSOLE_OPTIONS.PASSTHROUGH; // written back as read
inline int16_t& RESET_SLOT = CONSOLE_OPTIONS.RESET_SLOT;     // working slot of the reset pages (1..20, 0 none)
inline int16_t& JOYSTICK_ON = CONSOLE_OPTIONS.JOYSTICK_ON;   // non-zero: fly with the stick
inline int16_t& SCENE_DETAIL = CONSOLE_OPTIONS.SCENE_DETAIL; // +1 high detail, 0 low detail, -1 night
inline int16_t& HUD_POWER = CONSOLE_OPTIONS.HUD_POWER;       // head-up display powered at start
inline int16_t& WIND_ON = CONSOLE_OPTIONS.WIND_ON;           // wind simulation on
inline int16_t& WIND_TABLE_NO = CONSOLE_OPTIONS.WIND_TABLE_NO; // table of WindTbls.dat from 1, 0 none
inline int16_t& STORE_PLAYBACK = CONSOLE_OPTIONS.STORE_PLAYBACK; // record the flight
inline int16_t& SOUND_ON = CONSOLE_OPTIONS.SOUND_ON;         // voice callouts on; negative: no sound available
inline int16_t& VOICE_DRIVE = CONSOLE_OPTIONS.VOICE_DRIVE;   // drive (1 = A:) of the voice directory, 0 none
inline int16_t& EXTERIOR_VIEW = CONSOLE_OPTIONS.EXTERIOR_VIEW; // outside viewpoint
inline int16_t& RAM_DRIVE = CONSOLE_OPTIONS.RAM_DRIVE;       // drive of an available RAM disk, < 1 none; never changed

// The slot written as the hand-off's second field (set when a reset point is
// confirmed on the reset page; RESET_SLOT at start-up).
extern int16_t CONFIRMED_SLOT;

// ---- Menu buttons ---------------------------------------------------------------
// The hot key of each button in table order: reset point, joystick, wind
// table, playback, go, help, system options, quit.
inline const std::string HOT_KEYS = "RJWPGHSQ";
constexpr int BUTTON_COUNT = 8;

struct BUTTON {
    int16_t X = 0, Y = 0;          // top-left corner, pixels
    int16_t WIDTH = 0, HEIGHT = 0; // pixels
    int16_t GREY = 0;              // 0 for every button
    int16_t STATE = 0;             // 0 off, 1 lit
    int16_t GROUP = 0;             // 1: one of the mutually exclusive R J W P S
};
extern checked::Array<BUTTON, 1, 8, "BUTTON_TABLE"> BUTTON_TABLE;

// The button whose hot key is key (upper case), 0 for none.
int button_of(char key);

// Button drawing constants.
constexpr int16_t BUTTON_BORDER = 2;
constexpr int16_t BUTTON_LIGHT = 15;
constexpr int16_t BUTTON_PRESSED_LIGHT = 13;
constexpr int16_t BUTTON_SHADOW = 8;
constexpr int16_t BUTTON_DEPTH = 3;

// ---- Dispatch state -------------------------------------------------------------
extern std::string MENU_KEY;    // the key being dispatched ("" none)
// Handed to a page holding the keys that end it; handed back holding the key
// that ended it (one hot key, "E", "D", "X", "ESC" or "").
extern std::string PAGE_ACTION;
extern int16_t REDISPATCH;      // 1: dispatch MENU_KEY again without reading a key
extern int16_t HELP_MODE;
extern int16_t BUTTON_INDEX;    // index in HOT_KEYS of the button last pressed
extern int16_t KEY_IGNORED;
extern int16_t PRESSED_LOOK;    // 1 while a button is drawn pressed
extern int16_t MOUSE_PRESENT;

// ---- Message panel and text ------------------------------------------------------
extern float PANEL_MID_X;       // 384: centre of the message panel, pixels
extern float PANEL_MID_Y;       // 264
extern float PANEL_WIDTH;       // 334: inner size
extern float PANEL_HEIGHT;      // 266
extern float PANEL_CORNER;      // 24.2: corner radius
extern int16_t PANEL_TEXT_X;    // 234: left edge of the panel's text
extern int16_t PANEL_TEXT_Y;    // 144
extern int16_t CONSOLE_CHAR_WIDTH;  // 8 pixels a character
extern int16_t CONSOLE_LINE_HEIGHT; // 14 pixels a text line
extern int16_t MARK_COLOR;          // 10: underlines, boxes, rules
extern std::string CONSOLE_FONT;    // 1464 bytes: 122 glyphs of 12 rows, codes 1..122

// The base lines of message lines 1 and 2 (CINT(PANEL_MID_Y) and one line lower).
constexpr int16_t MESSAGE_LINE_1 = 264;
constexpr int16_t MESSAGE_LINE_2 = 278;

// ---- Clock -------------------------------------------------------------------------
extern std::string DAY_STAMP; // "DDD/" day of the year
extern int16_t CLOCK_X;       // 431
extern int16_t CLOCK_Y;       // 146

// ---- Reset pages ----------------------------------------------------------------------
constexpr int16_t SLOTS_PER_PAGE = 10;
constexpr int16_t SLOT_PAGES = 2;
extern int16_t SLOT_PAGE; // the page last shown, 0 before the first visit

// ---- Keys ------------------------------------------------------------------------------
// The next key from the keyboard after an event check (which also runs the
// clock), "" when none is waiting: one character, or NUL and a code.
std::string console_key();
// The code of an extended key ("\0H" gives 72), 0 for any other key.
int extended_code(const std::string& key);
// Extended key codes the console's pages use.
constexpr int KEY_HOME = 71, KEY_UP = 72, KEY_PGUP = 73, KEY_LEFT = 75, KEY_RIGHT = 77,
              KEY_END = 79, KEY_DOWN = 80, KEY_PGDN = 81, KEY_INS = 82, KEY_DEL = 83;
constexpr char KEY_ESC = 27;

// The one-second clock in the message panel: pages that must not be drawn
// over switch it off while they run and on again when they end.
void CLOCK_ON();
void CLOCK_OFF();

// Every value above back to its state before start-up (tests).
void console_state_reset();
