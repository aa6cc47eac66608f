// The orbiter's keyboard unit on the PC keyboard (OPS, SPEC, ITEM, EXEC/PRO,
// RESUME, CLEAR, digits and signs on an entry line of the CRT message area),
// the stick-steering keys, the view key and Esc; and the CRT page selection.
#pragma once

#include <cstdint>
#include <string>

// The key to process: one character, or NUL and the scan code of an
// extended key; afterwards the text token to draw on the entry line.
extern std::string KEY_TEXT;
// Keystrokes queued by F4, fed to KEYBOARD_ENTRY one by one by the next frame.
extern std::string PENDING_KEYS;

extern int16_t ENTRY_CURSOR;      // character position of the next token
extern std::string ENTRY_LENGTHS; // one decimal digit a token drawn: its length
extern std::string ENTRY_DIGITS;  // digits and signs typed since the last clear
extern int16_t KEY_MODE;     // 0 none, 1 ITEM, 2 SPEC, 3 OPS, 4 RESUME
extern int16_t PRO_MODE;     // Enter shows " PRO " instead of " EXEC "
extern int16_t EXEC_PRESSED;
extern int16_t CLEAR_PENDING; // blank message lines 1 and 2 before the next token
// 1 after "ILLEGAL ENTRY; NO AREA INPUT" or "ILLEGAL ENTRY/LIMIT EXCEEDED":
// the refused entry (its mode and digits) is kept, so that digits, signs and
// EXEC complete it, while OPS, SPEC or ITEM starts a new entry and CLEAR
// abandons it.
extern int16_t ENTRY_KEPT;
extern std::string MESSAGE_TEXT; // message for line 2 (also the stall warning, the F7 store)

extern int16_t OPS_MODE;     // 303 to 305
extern int16_t OPS_DISPLAY;  // 10 x OPS_MODE + 1; 3052 below 30000 ft
extern int16_t CRT_DISPLAY;  // 50 horizontal situation, 3051 / 3052 vertical situation 1 / 2
extern int16_t LAST_DISPLAY; // the page drawn last

// Processes KEY_TEXT.
void KEYBOARD_ENTRY();
// Interprets an ITEM entry of the horizontal situation page; message gets
// the refusal text of an illegal entry.
void HSD_ITEMS(std::string& item, std::string& message, int16_t& site, int16_t& end_select,
               int16_t& overhead, int16_t& entry_point, int16_t& aim_point, int16_t& al_engaged);
// F4: queues the keystrokes that call up SPEC 50 or resume.
void KEY_SPEC50();
// Draws the page of CRT_DISPLAY (every 0.96 s in OPS 304 and 305).
void CRT_DISPLAY_SELECT();
