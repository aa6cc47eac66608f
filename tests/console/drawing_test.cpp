#include <gtest/gtest.h>

#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class Drawing : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
    }
    static void paint_screen(int colour)
    {
        gfx::line(gfx::at(0, 0), gfx::at(639, 479), colour, gfx::LineKind::FilledBox);
    }
};

TEST_F(Drawing, ClearMessagesClearsTheRoundedPanelAndNothingElse)
{
    paint_screen(7);
    CLEAR_MESSAGES();
    const std::pair<int, int> inside[] = {{384, 264}, {217, 156}, {551, 372}, {242, 131}, {526, 397}, {230, 145}};
    const std::pair<int, int> outside[] = {{216, 264}, {552, 264}, {384, 130}, {384, 398}, {217, 131}, {551, 397}};
    for (auto [x, y] : inside) EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
    for (auto [x, y] : outside) EXPECT_EQ(pixel(x, y), 7) << x << "," << y;
}

TEST_F(Drawing, PanelPrintWritesGreenOnBlackAndSkipsNulCharacters)
{
    PANEL_PRINT(234, 264, std::string("A\0B", 3));
    EXPECT_GT(count_colour(234, 253, 241, 264, 10), 5);  // A
    EXPECT_GT(count_colour(242, 253, 249, 264, 10), 5);  // B right after it
    EXPECT_EQ(count_colour(234, 240, 300, 252, 10), 0);  // nothing above the glyph rows
    const auto before = vga::card().plane;
    PANEL_PRINT(300, 300, std::string(4, '\0'));
    EXPECT_TRUE(before == vga::card().plane);
    // On another colour the text mixes plane by plane: planes 1 and 3 only.
    paint_screen(4);
    PANEL_PRINT(100, 100, "W");
    EXPECT_GT(count_colour(100, 89, 107, 100, 4 | 10), 5);
}

TEST_F(Drawing, BevelFrameRingsAreLightToTheOutsideWithAShadow)
{
    paint_screen(7);
    BEVEL_FRAME(50, 80, 43, 75, 2, 3);
    EXPECT_EQ(pixel(50, 100), 0);   // the outline
    EXPECT_EQ(pixel(49, 100), 12);  // rings from the inside out
    EXPECT_EQ(pixel(48, 100), 13);
    EXPECT_EQ(pixel(47, 100), 14);
    EXPECT_EQ(pixel(46, 100), 15);
    EXPECT_EQ(pixel(87, 128), 0);   // the shadow under the frame
    EXPECT_EQ(pixel(131, 100), 0);  // and to its right
    EXPECT_EQ(pixel(47, 77), 7);    // the mitre at the top-left corner
}

TEST_F(Drawing, APressedButtonShowsADarkOuterRingAndItsFaceLowered)
{
    const BUTTON& b = BUTTON_TABLE(1);
    DRAW_BUTTON(1, 0);
    EXPECT_EQ(pixel(b.X + 1, b.Y + 20), 15); // light left edge
    EXPECT_EQ(pixel(b.X + b.WIDTH - 1, b.Y + 20), 8);
    const int face_top_before = pixel(b.X + 10, b.Y + 3);
    DRAW_BUTTON(1, 1);
    EXPECT_EQ(pixel(b.X + 1, b.Y + 20), 8);  // the dark ring
    EXPECT_EQ(pixel(b.X + 2, b.Y + 20), 13); // the pressed light
    EXPECT_EQ(pixel(b.X + b.WIDTH - 1, b.Y + 20), 0);
    EXPECT_EQ(pixel(b.X + 10, b.Y + 4), face_top_before); // the face one row down
}

TEST_F(Drawing, RoundBoxAndStepLine)
{
    ROUND_BOX(300, 200, 40, 20, 5, 10);
    EXPECT_EQ(pixel(320, 200), 10);
    EXPECT_EQ(pixel(300, 210), 10);
    EXPECT_EQ(pixel(300, 200), 0); // the corner is rounded off
    EXPECT_GT(count_colour(300, 200, 305, 205, 10), 2);
    paint_screen(5);
    STEP_LINE(100, 120, 30, 14);
    EXPECT_EQ(count_colour(100, 106, 130, 120, 0), 31 * 15);
    EXPECT_EQ(pixel(99, 110), 5);
    EXPECT_EQ(pixel(100, 105), 5);
}

TEST_F(Drawing, TheBugIsAFilledWhiteMarkerAtThePanelCentre)
{
    DRAW_BUG();
    EXPECT_EQ(pixel(380, 264), 15);
    EXPECT_EQ(pixel(387, 263), 15);
    EXPECT_EQ(pixel(384, 264), 15); // filled
    const int white = count_colour(370, 250, 400, 280, 15);
    EXPECT_GT(white, 20);
    EXPECT_LT(white, 60);
}

} // namespace
