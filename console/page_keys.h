// The input of a page's loop: the next key, or a click.
#pragma once

#include <string>

// The next key after an event check; with a mouse, when no key waits, a
// left click on a menu button gives that button's hot key. A click anywhere
// else gives "" and sets clicked, its place in CLICK_X and CLICK_Y.
std::string page_key(bool& clicked);
