// The joystick calibration page: the stick pushed to the forward-left and
// aft-right corners and then released, the six game-port counts written to
// sticker.dat, then a live strip chart of both axes. Counts are those of
// STICKPOSITION (about 1 to 255, 0 and 0 when no stick answers).
#pragma once

#include <cstdint>
#include <string>

// "045" for 45: a count with at least three digits.
std::string stick_count_text(int count);

// The step readouts, centred on the page.
std::string stick_step1_readout(int x, int y);
std::string stick_step2_readout(int x, int y);

// A span of more than 5 counts from one extreme to the other passes; the
// sign does not matter (an inverted axis passes with a negative scale).
bool stick_span_ok(int from, int to);

// The page's layout and the scales of a finished pair of extremes.
struct StickCalGeometry {
    int x0 = 234, y0 = 144, w = 301, h = 239;
    int cx() const { return x0 + w / 2; }
    int cy() const { return y0 + h / 2; }
    int gy() const { return y0 - (3 * 50) / 2 + h; } // centre of the grid
};
struct StickExtremes {
    int16_t y_aft = 0, y_fwd = 0, x_left = 0, x_right = 0;
    float kx() const { return 100.0f / float(x_right - x_left); } // pixels per count
    float ky() const { return 100.0f / float(y_aft - y_fwd); }
};

// Where the live marker's centre goes for counts (x, y): full left and
// forward on the grid's top-left corner, full right and aft on its
// bottom-right one, held to x0 ... 630 and y0 ... 470.
struct StickMarker {
    int x, y;
};
StickMarker stick_marker(const StickCalGeometry& g, const StickExtremes& e, int x, int y);

// The strip chart columns of a sample: roll on the left chart, pitch on the
// right one, each held inside its chart.
int stick_roll_column(const StickCalGeometry& g, const StickExtremes& e, int x);
int stick_pitch_column(const StickCalGeometry& g, const StickExtremes& e, int y);

// The largest and smallest column seen on one chart. update() returns which
// ticks move: the old tick to erase (none the first time, when no tick has
// been drawn) and the new one to draw.
struct ExtremeTicks {
    int largest = 0, smallest = 999;
    bool largest_drawn = false, smallest_drawn = false;
    struct Move {
        bool draw = false;
        bool erase = false;
        int erase_at = 0;
        int draw_at = 0;
    };
    Move update_largest(int column);
    Move update_smallest(int column);
};

// The four arrow outlines, tip at (x, y).
void ARROW_UP(int x, int y, int colour);
void ARROW_DOWN(int x, int y, int colour);
void ARROW_LEFT(int x, int y, int colour);
void ARROW_RIGHT(int x, int y, int colour);

// STICKCAL (console/pages.h) ends with the hot key that ended it early, or ""
// for no key: after the no-stick or the range message, and after a completed
// calibration. sticker.dat is written only when all three steps are done.
