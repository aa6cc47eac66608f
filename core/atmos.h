// The three-band standard atmosphere: density and speed of sound at an
// altitude above sea level. The simulator adds its field elevation to the
// height above the runway; the setup console's profile page passes its own.
#pragma once

// h_msl ft above sea level; rho slug/ft^3, speed_of_sound ft/s.
void atmosphere(float h_msl, float& rho, float& speed_of_sound);
