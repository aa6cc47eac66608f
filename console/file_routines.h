// The console's file and number routines: a file copy that reports its
// failure as the runtime's error number, directory creation, rounding to a
// decimal place for display, and the empty wind table test.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/wind_tables.h"

// Copies source to destination (DOS names), replacing the destination. 0 on
// success, else the runtime's error number (53: no source, 61: disk full);
// after a failure no file of the destination's name is left.
int16_t COPY_FILE(const std::string& source, const std::string& destination);
// 1 when the directory was made, 0 when it was refused (it exists, ...).
int16_t MAKE_DIR(const std::string& name);
// result := x rounded to a multiple of 10^n (n = 0 whole units, -1 tenths,
// -2 hundredths), halves away from minus infinity.
void ROUND_TO(float x, int n, float& result);
// empty := 1 when the 20 directions and the 20 speeds of a table each sum to
// 0 (title and altitudes do not count), else 0.
void WIND_TABLE_EMPTY(std::span<const int16_t, 20> directions, std::span<const float, 20> speeds,
                      int16_t& empty);
void WIND_TABLE_EMPTY(const WindTable& table, int16_t& empty);
