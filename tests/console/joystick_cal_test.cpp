/*
 * Checks the arithmetic behind stick calibration without a screen or a stick: how counts become
 * readouts, whether two corner readings lie far enough apart, and where a count lands in pixels.
 * StickExtremes lists the end readings as aft, forward, left, right, and the geometry places a
 * count between them. ExtremeTicks keeps state from call to call, so the order of its updates
 * matters.
 */
#include <gtest/gtest.h>

#include "console/joystick_cal.h"

namespace {

TEST(JoystickCal, CountsShowWithAtLeastThreeDigits)
{
    EXPECT_EQ(stick_count_text(45), "045");
    EXPECT_EQ(stick_count_text(0), "000");
    EXPECT_EQ(stick_count_text(255), "255");
    EXPECT_EQ(stick_count_text(1234), "1234");
    EXPECT_EQ(stick_step1_readout(45, 30), "Left: 045    Forward: 030");
    EXPECT_EQ(stick_step2_readout(250, 251), "Right: 250       Aft: 251");
}

// Direction does not matter, as an inverted axis counts down: 100 to 105 is 5 and fails, 106 to
// 100 is 6 and passes.
TEST(JoystickCal, ASpanMustExceedFiveCounts)
{
    struct Case {
        int from, to;
        bool ok;
    } cases[] = {{100, 105, false}, {100, 106, true}, {106, 100, true}, {105, 100, false}, {7, 7, false}, {1, 255, true}};
    for (const auto& c : cases) EXPECT_EQ(stick_span_ok(c.from, c.to), c.ok) << c.from << " " << c.to;
}

TEST(JoystickCal, TheMarkerFollowsTheStickOnTheGridEvenWithAnInvertedAxis)
{
    const StickCalGeometry g;
    ASSERT_EQ(g.cx(), 384);
    ASSERT_EQ(g.cy(), 263);
    ASSERT_EQ(g.gy(), 308);
    // Full travel is 100 pixels each way. Count 130 is (130 - 20) / (240 - 20), half the
    // left-right range, so x = 334 + 50 = 384.
    struct Case {
        StickExtremes e;
        int x, y;
        int mx, my;
    } cases[] = {
        {{250, 10, 20, 240}, 20, 10, 334, 258},   // full left and forward: top-left corner
        {{250, 10, 20, 240}, 240, 250, 434, 358}, // full right and aft: bottom-right corner
        {{250, 10, 20, 240}, 130, 130, 384, 308}, // centre
        {{10, 250, 240, 20}, 240, 250, 334, 258}, // both axes inverted: still the top-left corner
        {{10, 250, 240, 20}, 20, 10, 434, 358},
        {{250, 10, 20, 240}, -900, 5000, 234, 470}, // held on the page
    };
    for (const auto& c : cases) {
        const StickMarker m = stick_marker(g, c.e, c.x, c.y);
        EXPECT_EQ(m.x, c.mx) << c.x << "," << c.y;
        EXPECT_EQ(m.y, c.my) << c.x << "," << c.y;
    }
}

// Travel fills 100 pixels of each chart, and a reading beyond the extremes may go 13 further
// before it is held: roll stops at 253 and 379, pitch at 389 and 515.
TEST(JoystickCal, ChartColumnsStayInsideTheirCharts)
{
    const StickCalGeometry g;
    const StickExtremes e{250, 10, 20, 240};
    EXPECT_EQ(stick_roll_column(g, e, 20), 384 - 118);
    EXPECT_EQ(stick_roll_column(g, e, 240), 384 - 18);
    EXPECT_EQ(stick_roll_column(g, e, -5000), 384 - 131);
    EXPECT_EQ(stick_roll_column(g, e, 5000), 384 - 5);
    EXPECT_EQ(stick_pitch_column(g, e, 10), 384 + 18);
    EXPECT_EQ(stick_pitch_column(g, e, 250), 384 + 118);
    EXPECT_EQ(stick_pitch_column(g, e, 5000), 384 + 131);
    EXPECT_EQ(stick_pitch_column(g, e, -5000), 384 + 5);
}

TEST(JoystickCal, TheFirstExtremeTickErasesNothing)
{
    ExtremeTicks t;
    auto m = t.update_largest(300);
    EXPECT_TRUE(m.draw);
    EXPECT_FALSE(m.erase); // no tick at x = 0 to erase
    EXPECT_EQ(m.draw_at, 300);
    m = t.update_largest(290);
    EXPECT_FALSE(m.draw);
    m = t.update_largest(310);
    EXPECT_TRUE(m.erase);
    EXPECT_EQ(m.erase_at, 300);
    EXPECT_EQ(m.draw_at, 310);

    // The smallest tick has its own memory: the 310 just drawn for the largest is not erased here.
    m = t.update_smallest(300);
    EXPECT_TRUE(m.draw);
    EXPECT_FALSE(m.erase); // none at x = 999, off the screen
    m = t.update_smallest(280);
    EXPECT_TRUE(m.erase);
    EXPECT_EQ(m.erase_at, 300);
    EXPECT_EQ(m.draw_at, 280);
}

} // namespace
