// The console's mouse: the driver's reset, show, hide and left-press query,
// and the routines that turn clicks into keys. The mouse is polled; a press
// is counted once, at the position of the last press since the last query.
#pragma once

#include <cstdint>
#include <string>

// Pointer position of the last left press, as the last query reported it.
extern int16_t CLICK_X;
extern int16_t CLICK_Y;

// Detects the mouse (present := 1) and hides its pointer; present := 0 without one.
void MOUSE_INIT(int16_t& present);
// Show and hide the pointer when MOUSE_PRESENT (the driver counts hides).
void MOUSE_SHOW();
void MOUSE_HIDE();
// clicked := 1 when the left button was pressed since the last query;
// CLICK_X, CLICK_Y := the position of the last press.
void MOUSE_CLICKED(int16_t& clicked);
// 1 when (px, py) lies in the box, edges included (a box of width w covers
// w + 1 columns).
int16_t INSIDE_BOX(int px, int py, int bx, int by, int bw, int bh);
// The hot key of the first button in table order whose rectangle holds
// (CLICK_X, CLICK_Y) replaces key; otherwise key is unchanged.
void MOUSE_HOTKEY(std::string& key);
// A left click on a button replaces MENU_KEY by that button's hot key.
void MOUSE_TO_KEY();
// Waits for a key (consumed) or, with a mouse, a left press.
void WAIT_KEY_OR_CLICK();
// The same for at most seconds: a pause that a key or a click ends early
// and takes, so that a click made to end it never acts on the page after.
void WAIT_KEY_OR_CLICK(double seconds);
