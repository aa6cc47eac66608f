// The host of the real programs: an SDL2 window, keyboard, mouse, the first
// joystick or game controller, and audio.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"

namespace platform {

// Opens the window (title in its bar). A missing joystick is no error; a
// missing audio device is said in one line and the host runs silent
// (audio_rate() is then 0). Where no window can be shown (no display, or a
// video driver that shows nothing unless it was asked for by SDL_VIDEODRIVER)
// it says why in one line on standard error and returns nullptr.
std::unique_ptr<Host> make_sdl_host(const std::string& title);

// How an SDL host brings its frames to the window: the render driver's name,
// and for an OpenGL one the GL renderer ("opengl: Mesa Intel(R) ...").
// Empty for any other host.
std::string sdl_present_path(Host& host);

// True for the GL renderer string of a rasteriser that runs on the CPU
// (llvmpipe, softpipe, swrast, ...): SDL's own software renderer is cheaper
// there than OpenGL on top of it.
bool software_gl_renderer(const std::string& gl_renderer);

// Where the 640 x 480 picture goes in a drawable of w x h pixels: the largest
// rectangle of its aspect that fits, centred.
struct PictureRect {
    int x = 0, y = 0, w = SCREEN_W, h = SCREEN_H;
};
PictureRect fit_picture(int w, int h);
// The screen point under a drawable pixel (px, py), clamped to the screen.
void picture_point(const PictureRect& r, int px, int py, int& x, int& y);

// The PC scan code set 1 code of an SDL scancode (0xE000 | code for the grey
// keys), 0 for a key the PC keyboard does not have.
uint16_t pc_scancode_of_sdl(int sdl_scancode);

} // namespace platform
