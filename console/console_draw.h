// The console's drawing routines and dialogs, shared by every page: text in
// the console font, the message panel, the menu buttons with their bevels,
// rounded boxes, the profile page's marker and the two small dialogs.
// Coordinates are pixels of the 640 x 480 screen. A text's y is the bottom
// row of its glyphs: the text covers rows y - 11 to y. Every routine that
// touches the screen hides the mouse pointer while it draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text in CONSOLE_FONT, colour 10 on the black panel: writes planes 1 and 3
// only, so it replaces earlier text in the same cells. Characters of code 0
// are removed first; a text left empty draws nothing and leaves the pointer
// alone. Codes without a glyph (above 122) draw nothing and still advance.
void PANEL_PRINT(int x, int y, std::string_view text);
// The message panel cleared to colour 0.
void CLEAR_MESSAGES();
// PANEL_PRINT at x = PANEL_TEXT_X on message line 1 or 2 (y 264 or 278).
void print_message(int line, std::string_view text);

// Button n (1..8) in its state, pressed (1) or not (0): face image and bevel.
// The face image last loaded is kept, so a file is read only when another
// face is needed.
void DRAW_BUTTON(int n, int pressed);
// State of button n := 0, redrawn.
void BUTTON_OFF(int n);
// Frame and shadow around a button (note: height before width).
void BEVEL_FRAME(int x, int y, int h, int w, int b, int d);
// Forgets the face image kept by DRAW_BUTTON (tests, after the data changed).
void forget_button_face();
// The name of the face file DRAW_BUTTON holds, "" before the first.
const std::string& button_face_file();
// Face files read from disk since start-up (tests).
int button_face_loads();

// Rounded rectangle outline with corner radius r.
void ROUND_BOX(int x, int y, int w, int h, int r, int colour);
// Filled rounded rectangle around a centre.
void DRAW_PANEL(float cx, float cy, float w, float h, float r, int colour);
// Fills (x, y)-(x + w, y - h) with colour 0 (the form editor's erase).
void STEP_LINE(int x, int y, int w, int h);
// The orbiter marker of the profile page, at (PANEL_MID_X - 4, PANEL_MID_Y).
void DRAW_BUG();

// "Confirm you wish to delete item n?" with DELETE and CANCEL boxes: waits for
// D or C (or a click in a box); 1 when confirmed, 0 when cancelled. Esc and
// every other key do nothing.
int16_t CONFIRM_DELETE(int item);
// YES, NO and CANCEL boxes: waits for Y, N, C or Esc (or a click in a box);
// answer gets "Y", "N", "C" or the Esc character.
void YES_NO_CANCEL(std::string& answer);
