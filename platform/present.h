// Bringing the card's picture to the host's screen.
#pragma once

#include <cstdint>

namespace platform {

// Scans the card out, lets the overlay draw on the picture, and presents it
// (only presents, when the host does not want the picture). Called when a
// finished page is displayed.
void present_now();
// The picture present_now() would present now: the card scanned out into rgb
// (640 x 480), the overlay drawn on it.
void make_picture(uint32_t* rgb);
// present_now() when the host's display would show a new frame now. Called
// from every event check, so that programs that never flip pages are seen.
void present_if_due();

// Draws on the 640 x 480 picture after scan-out, before it is presented (the
// mouse pointer). nullptr for none.
using Overlay = void (*)(uint32_t* rgb);
void set_overlay(Overlay overlay);

} // namespace platform
