// The wind of the equations of motion: one table of WindTbls.dat read once a
// program run, the wind at the vehicle's altitude interpolated between its
// points, a gust factor and the surface-wind callout. The shared records
// (WIND_VECTOR, WIND_PROFILE, WIND_CALLOUT) are declared in sim/eom.h.
//
// The table format is core/wind_tables.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/wind_tables.h"


// 1 to 1.1: the factor the wind is multiplied by, drawn from the pitching
// moment at most once a second of simulated time.
extern float GUST_FACTOR;
// "" or the message shown on line 1 of the CRT message area when the chosen
// table cannot be flown (no such table number, altitudes that do not rise
// from point to point, a speed too large): the wind is then calm.
extern std::string WIND_MESSAGE;

// Reads table WIND_TABLE_NO of DATA_PATH + "WindTbls.dat" into WIND_PROFILE
// and builds WIND_CALLOUT; the file is created empty when missing, and a
// table past its end is calm without a message. Run by the first wind_step.
void load_wind_table();
// WIND_VECTOR at ALTITUDE (ft) along LOCAL_NORTH and LOCAL_EAST. Below the
// first point the first point's wind holds, above the last the last one's.
void wind_step();
// Forgets the table, the segment, its slopes and the gust time, as at the
// start of a program run.
void wind_program_start();
