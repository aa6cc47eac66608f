// The screen of mode 12h as the simulator and the playback program divide it:
// the panel area in display memory lines 0..239, shown on monitor lines
// 240..479, and two view pages, one shown on monitor lines 0..239 while the
// view routines draw into the other.
//
//   panel area   offsets     0..19199   memory lines   0..239
//   view page 0  offsets 19200..38399   memory lines 240..479
//   view page 1  offsets 38400..57599   memory lines 480..719
//
// A pixel (x, y) of a page is bit 7 - x mod 8 of byte DRAW_BASE + 80 y + x div 8
// of every plane. The routines below program the card through its ports; the
// host program has set mode 12h before any of them runs.
#pragma once

#include <array>
#include <cstdint>

// The view page that the view routines draw into: 0 or 1. 0 at start, so the
// first SCREENFLIP selects page 1 while page 0 is shown.
extern int16_t PAGE_INDEX;
// Display-memory offset of the draw page. 0 until the first SCREENFLIP: a view
// routine called before then draws into the panel area.
extern uint16_t DRAW_BASE;

// Display-memory offsets of view pages 0 and 1.
constexpr std::array<uint16_t, 2> page_table = {19200, 38400};
// The last monitor line that shows the view page; the CRT controller starts
// again at offset 0 (the panel area) on the line after it.
constexpr uint16_t split_line_compare = 239;

// Start address := view page 0, line compare := 239, both view pages cleared
// to colour 0. Leaves set/reset disabled, function select 0, bit mask FFh.
void INITSPLITSCREEN();
// Clears both view pages to colour 0; leaves set/reset enabled with value 0.
void SCREENCLEAR();
// The other view page becomes the draw page; what is shown does not change.
// Puts back bit mask FFh, write mode 0, function select 0, set/reset disabled.
void SCREENFLIP();
// Shows the draw page (start address := DRAW_BASE) and presents the frame.
void SCREENSWITCH();
// Shows view page 0; DRAW_BASE and PAGE_INDEX stay.
void RESETTOPHALF();
// Clears the draw page to colour 0; leaves set/reset enabled with value 0 and
// the map mask at all planes.
void NIGHTSKY();
// Blank and unblank the display (clocking mode bit 5, the other bits kept).
void SCREENOFF();
void SCREENON();

// Per-column tables for x = 0..639, shared by the line routine and the PAPI
// lights (the polygon filler works its masks out inline).
struct ColumnTables {
    std::array<uint16_t, 640> byte_column; // x div 8
    std::array<uint8_t, 640> left_mask;    // pixel x to the right end of its byte
    std::array<uint8_t, 640> right_mask;   // left end of the byte to pixel x
    std::array<uint8_t, 640> pixel_mask;   // pixel x alone
};
// The tables, built at the first call.
const ColumnTables& column_tables();
