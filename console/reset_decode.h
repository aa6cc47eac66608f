// The reset point editor's form: the twelve values a reset point shows in
// user units, and the decoding of the edited values back into the record,
// with the checks that refuse a value.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/reset_points.h"
#include "core/runway_lib.h"

// Slots 1 to this are the installed starts: never deleted or overwritten.
constexpr int16_t PROTECTED_SLOTS = 6;

constexpr int RESET_FORM_ITEMS = 12;
using ResetFormValues = std::array<std::string, RESET_FORM_ITEMS>;

// Why a decode stopped: a protected slot (1 to 6), or any other refused
// value.
constexpr int16_t DECODE_PROTECTED_SLOT = 254;
constexpr int16_t DECODE_REFUSED = 27;

// The values the form shows for a reset point in slot, with the runway
// record it names (end 1 when RP_RWY_END is 1, else end 2).
ResetFormValues reset_form_values(const ResetPoint& point, const RunwayRecord& runway, int16_t slot);

// The runway end whose name the reset point's runway record gives it.
const RunwayEnd& selected_end(const ResetPoint& point, const RunwayRecord& runway);

struct DecodeOutcome {
    enum class Kind {
        Decoded, // every item went into the record; ready to save
        Profile, // the altitude asks for the profile placement page
        Refused, // item failed with code
    } kind = Kind::Decoded;
    int16_t item = 0;
    int16_t code = 0;
};

// Items first to last (1 to 12) without leading and trailing blanks and in
// upper case; the title (item 2) stays as typed.
void normalize_form_values(ResetFormValues& values, int first, int last);

// Decodes items 1 to 12 (already trimmed and upper-cased, except the title)
// into point, slot and runway, checking each value in turn:
//   slot 0 to 20 (0: the first empty slot; 1 to 6 are protected), a title
//   of 35 characters, altitude 0 to 100000 ft (or a text starting "PR"),
//   speed 0 to 1000 ft/s, vertical speed within +-1000 ft/s and below the
//   speed, range 0 to 100 nm, bearing, heading and roll in degrees, a runway
//   end named exactly as in library (record n is site n + 1), "O"/"S" and
//   "N"/"M". Numeric items must be numbers, not blank.
// slot takes the typed slot once it is within 0 to 20; runway takes the
// library record that names the typed end. The starting guidance mode and
// phase follow from the altitude and the roll.
DecodeOutcome decode_reset_form(const ResetFormValues& values, ResetPoint& point, int16_t& slot,
                                RunwayRecord& runway, std::span<const RunwayRecord> library);

// The whole text is one number (the runtime's number syntax); blanks, a bare
// sign or trailing characters are not.
bool number_text_valid(const std::string& text);
