// The wind table editor: one table of WindTbls.dat as a form of 42 fields in
// the message panel (table number, title, and the direction and speed of its
// 20 points; the altitudes are shown, not edited), decoded, checked against
// what the simulator can fly and written back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/wind_tables.h"

// Fields of the form: 1 the table number, 2 the title, 2k + 1 the direction
// (degrees) and 2k + 2 the speed (knots) of point k = 1 to 20.
constexpr int WIND_FORM_FIELDS = 42;
constexpr int wind_direction_field(int k) { return 2 * k + 1; }
constexpr int wind_speed_field(int k) { return 2 * k + 2; }

// Knots as the pages show a stored speed in ft/s, and ft/s as an entered
// speed in knots is stored (rounded to single precision).
constexpr double KNOTS_PER_FPS = 0.59248;
constexpr double FPS_PER_KNOT = 1.6878;
int16_t wind_speed_knots(float fps);
std::optional<float> wind_speed_fps(double knots);
// An entered direction brought into 0 to 360 degrees (MODULO, then CINT):
// 370 -> 10, -90 -> 270, 359.6 -> 360. Empty when the value is beyond single
// precision.
std::optional<int16_t> wind_direction_degrees(double entered);

// The number an item's text holds: blanks at either end are ignored; the rest
// must be one number (sign, digits with an optional point, an optional
// exponent). Empty for a blank text or one that is not a number.
std::optional<double> wind_item_number(const std::string& text);

// What the form decodes to. On failure, field is the item that failed: the
// one the error page reopens.
struct WindFormDecode {
    bool ok = false;
    int field = 0;
    int16_t table = 0;
    std::string title; // 32 characters
    std::array<int16_t, 20> direction{};
    std::array<float, 20> speed{}; // ft/s
};
// The texts of fields 1 to 42 (index 0 unused). The table number must round
// to 1 to 10 (the lines of the select page); every direction and speed must be
// a number; the title is cut or padded to 32 characters.
WindFormDecode decode_wind_form(const std::array<std::string, WIND_FORM_FIELDS + 1>& text);

// The table the form opens with: table n of the file, or, for a table past
// its end (or n below 1), a blank title, no wind and the standard altitudes
// (0 ft to 100000 ft), so that what is saved there can be flown.
WindTable wind_table_for_edit(const std::string& data_path, int n);
// 0 when the simulator can fly the table, else the field to reopen: the speed
// of a point whose wind it cannot hold, or the table number for altitudes
// that do not rise (they cannot be edited; another table number can be).
int wind_unflyable_field(const WindTable& t);
