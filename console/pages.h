// The console's pages and the one table through which the main menu enters
// them. A page is a procedure in its own .cpp file; it draws inside the
// message panel, takes in PAGE_ACTION the keys that end it and hands back in
// PAGE_ACTION the key that ended it. The main menu acts on that key.
//
// Adding a page: implement its procedure (declared below) and add its one
// line to CONSOLE_PAGES in console/pages.cpp. A page without a line there is
// "not available": its button says so in the message panel and goes off.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// ---- The pages' procedures --------------------------------------------------------

// Reset point selection: ends with a hot key, "E" (edit), "D" (delete) or "X".
void RESET_SELECT(int16_t& slot_page, int16_t& reset_slot, std::string& action);
// What the reset page's key does (the editor, the delete, the confirmed slot).
void RESET_ACTION();
// Wind table selection: ends with a hot key, "E", "D" or "X".
void WIND_SELECT(int16_t& table_no, std::string& action);
// The wind table editor for table WIND_TABLE_NO.
void WIND_EDITOR(int16_t& table_no);
// Joystick calibration inside the panel rectangle (x, y, width, height).
void STICKCAL(int x, int y, int w, int h, std::string& action, int16_t mouse_present,
              int16_t& joystick_on);
// Playback selection: ends with a hot key, "ESC", or "" when there is no recording.
void PLAYBACK_PAGE(std::string& action);
// The system options page: ends with a hot key or "ESC".
void SYSTEM_OPTIONS(std::string& action);

// ---- The table ------------------------------------------------------------------------

// Page names: "R" reset point pages (RESET_SELECT, then RESET_ACTION), "J"
// joystick calibration, "W" wind table selection, "WE" wind table editor, "P"
// playback selection, "S" system options.
struct ConsolePage {
    const char* id;
    void (*enter)(std::string& action); // runs the page: action in and out as PAGE_ACTION
};
extern const std::span<const ConsolePage> CONSOLE_PAGES;

// The entry of page id, nullptr when it is not in the table.
const ConsolePage* find_page(const std::string& id);
// Runs page id with action (the caller passes PAGE_ACTION). When the page is not in the table: clears
// the message panel, says "<title> is not available." on message line 1,
// sets action to "" and returns false.
bool enter_page(const std::string& id, std::string& action);
// Tests: page id runs enter instead of its table entry (nullptr: as if the
// page were not in the table) until clear_page_overrides().
void override_page(const std::string& id, void (*enter)(std::string& action));
void clear_page_overrides();

// The title a page's messages use ("Reset point selection", ...).
std::string page_title(const std::string& id);
