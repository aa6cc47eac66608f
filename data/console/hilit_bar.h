// The highlight bar of the console's selection lists (HilitBar.dat): a
// graphics block put over a list line by exclusive-or, and put again to
// take it off. In colour 10, the colour of the console's text, it turns a
// line into black text on a green bar.
//
// The block is 312 x 15 pixels: the width of a list line of 39 characters
// from 3 pixels left of the text, and one line step high, from the top of
// the line's step to the row above the glyphs' base line. Its four corner
// pixels are left out, so that the bar's ends look rounded.
#pragma once

namespace console_art {

constexpr int HILIT_BAR_WIDTH = 312;
constexpr int HILIT_BAR_HEIGHT = 15;
constexpr int HILIT_BAR_COLOUR = 10;

// Draws the bar with its top-left corner at (x, y) on a black screen.
template <class Line, class Pixel>
void draw_hilit_bar(int x, int y, Line filled_box, Pixel pixel)
{
    const int x2 = x + HILIT_BAR_WIDTH - 1, y2 = y + HILIT_BAR_HEIGHT - 1;
    filled_box(x, y, x2, y2, HILIT_BAR_COLOUR);
    pixel(x, y, 0);
    pixel(x2, y, 0);
    pixel(x, y2, 0);
    pixel(x2, y2, 0);
}

} // namespace console_art
