// What the reset point pages share: the reset point and runway record the
// selection page and the editor work on, the checks of a chosen slot, and
// the editor itself. The slots live in ResetPts.DAT of DATA_PATH, read and
// written through the shared reset point file routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/reset_points.h"
#include "core/runway_lib.h"

// The record of the slot being looked at or edited, and the runway library
// record it names.
extern ResetPoint RESET_POINT_BUFFER;
extern RunwayRecord RUNWAY_BUFFER;

// How a slot of the file reads.
enum class SlotState {
    Filled,
    Empty,   // altitude, speed and vertical speed all 0
    Damaged, // the file ends inside the record, or a number is not finite
};
// Reads slot into point and tells its state.
SlotState read_slot(int16_t slot, ResetPoint& point);

// The runway library: every record, and record n alone (blank beyond the
// file). A missing library, or one that ends inside a record or holds
// none, ends the console with a message naming it.
std::vector<RunwayRecord> runway_library();
RunwayRecord runway_site(int16_t site);

// 1 when the buffer's slot is empty, and then the empty-slot message.
int16_t EMPTY_SLOT();
// "No Valid Reset Option Selected;" and a pause of 3 s (a key ends it).
void INVALID_RESET();
// ok := 1 when the scene file of the record's runway end exists for detail.
void SCENE_AVAILABLE(const ResetPoint& record, int16_t detail, int16_t& ok);
// The scene file SCENE_AVAILABLE looks for: DATA_PATH + the five-character
// end name + "HI.DAT" (detail not 0) or "LO.DAT".
std::string scene_file_for(const ResetPoint& record, const RunwayRecord& site, int16_t detail);

// The reset point editor on RESET_POINT_BUFFER and RUNWAY_BUFFER; slot is
// RESET_SLOT in and the slot saved into (or the one typed) out.
void RESET_EDITOR(int16_t& slot);
