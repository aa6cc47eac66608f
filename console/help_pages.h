// Help mode's pager: the message panel shows a help file, 16 rows of at most
// 39 characters, paged with Home, Up, Down, PgUp and PgDn.
#pragma once

#include <cstdint>
#include <string>

extern std::string HELP_FILE; // DOS name of the help file to show
extern int16_t HELP_KEY;      // extended key code the pager acts on

// Help window constants (HELP_WINDOW sets them from the panel's size).
extern int16_t HELP_CHAR_WIDTH;     // 8 pixels
extern int16_t HELP_LINE_STEP;      // 13 pixels
extern int16_t HELP_LINES;          // 16 rows a page
extern int16_t HELP_COLUMNS;        // 39 characters a row

void HELP_WINDOW();
// Opens HELP_FILE for byte access (it must exist).
void OPEN_HELP();
// Pages in the open file (nothing uses the count).
int32_t HELP_PAGES();
// After a button press in help mode: picks the file (Help.hlp when the
// pressed button went off), then shows its first page.
void HELP_FOR_BUTTON();
// Shows the page HELP_KEY asks for, opening HELP_FILE first when a new file
// is to be shown.
void SHOW_HELP();
// Draws the page for key code (71 Home, 72 Up, 73 PgUp, 80 Down, 81 PgDn).
void HELP_SCREEN(int key_code);
// Closes the help file.
void close_help();

// The pager's position (byte from 1) of the page shown, of its second row,
// and after its last row (tests).
int32_t help_position();
int32_t help_second_line();
int32_t help_after_page();
