/*
 * Narrows one stick reading to 16 bits; a single zero count still means present.
 */
#include "core/stick_port.h"

#include "platform/joystick.h"

void STICKPOSITION(int16_t& x, int16_t& y)
{
    const platform::StickCounts counts = platform::read_stick();
    x = static_cast<int16_t>(counts.x);
    y = static_cast<int16_t>(counts.y);
    STICK_PORT_ABSENT = x == 0 && y == 0;
}
