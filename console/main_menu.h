// The setup console's main module: start-up, the menu loop that turns keys
// and clicks into button presses, the dispatch of each button to its page
// and the handling of the key that ends a page, the one-second clock, and
// the ending through Go or Quit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The program's entry: start-up, then the menu loop, which ends only through
// Go (another program starts) or Quit.
int kadu_main(std::span<const std::string> args);

// Start-up: paths, the hand-off settings, graphics mode, palette, font, the
// panel picture, the message panel, the buttons, the prompt and the clock.
void console_start_up();
// The menu loop; never returns.
[[noreturn]] void menu_loop();
// One pass of the loop: reads a key (and a click) and dispatches it.
void menu_step();
// Dispatches MENU_KEY (and again while REDISPATCH is set).
void dispatch();

void PRESS_BUTTON();
void LEAVE_GRAPHICS();
void PANEL_LAYOUT();
void BUTTONS_OFF();
void SELECT_PROMPT();
void JOYSTICK_DONE();
void OPTIONS_DONE();
void WIND_ACTION();
// The wind table chosen when the W command began (0 for none, or for a
// number beyond the file): the selection WIND_ACTION keeps when the page
// ends on a line that holds no table.
extern int16_t WIND_TABLE_KEPT;
void PLAYBACK_DONE();
void HAND_OFF();
void SHOW_CLOCK();
void DAY_OF_YEAR();

// The day stamp for a date: the day of the year in three digits and "/".
std::string day_stamp(int month, int day, int year);
// The clock's text for a time of day in seconds: DAY_STAMP + "HH:MM:SS".
std::string clock_text(double seconds_since_midnight);

// The console's palette: the eleven entries it sets at start-up.
void set_console_palette();
// The panel picture kadupanl.DAT written into the planes with the display blanked.
void draw_panel_picture();
// The hand-off file (KADUOUT.DAT of DATA_PATH) read into the settings.
void load_console_options();
// The hand-off file written from the settings, CONFIRMED_SLOT as the slot.
void save_console_options();
