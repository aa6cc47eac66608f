/*
 * Pins the range and altitude plot to known pixels and values. plot_x and plot_y turn feet into
 * pixels, and marker_state goes back from a pixel to range, altitude, speed and sink rate, so the
 * tests cover both directions, the curves the marker moves between, and the readout text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/profile_plot.h"

namespace {

TEST(ProfilePlot, MarkerLimitsFollowTheCurves)
{
    const MarkerLimits m = marker_limits();
    EXPECT_EQ(m.x_min, 316);
    EXPECT_EQ(m.x_max, 516);
    EXPECT_EQ(m.y_top, 140);
    EXPECT_EQ(m.y_bottom, 336);
}

TEST(ProfilePlot, AxisTicks)
{
    const int16_t x_ticks[] = {305, 361, 416, 471};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plot_x(float(5 * (i + 1)) * PLOT_FT_PER_NM), x_ticks[i]) << i;
    const int16_t y_ticks[] = {323, 275, 228, 181};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plot_y(float(10000 * (i + 1))), y_ticks[i]) << i;
}

TEST(ProfilePlot, CurvesBracketTheNominal)
{
    for (int nm = PLOT_FIRST_NM; nm <= PLOT_LAST_NM; ++nm) {
        const float r = float(nm) * FT_PER_NM;
        EXPECT_GT(h_300(r), h_nom(r)) << nm;
        EXPECT_LT(h_200(r), h_nom(r)) << nm;
    }
}

// Whole pixels limit the accuracy: by the axis ticks one pixel is about 0.09 nm across and 211 ft
// up, so the tolerances allow for rounding to the nearest pixel.
TEST(ProfilePlot, NominalPointAtTenMiles)
{
    // The pixel of 10 nm on the nominal curve.
    const float r = 10.0f * FT_PER_NM;
    EXPECT_NEAR(h_nom(r), 18024.0f, 2.0f);
    const MarkerState m = marker_state(plot_x(r), plot_y(h_nom(r)));
    EXPECT_NEAR(m.range / FT_PER_NM, 10.0f, 0.05f);
    EXPECT_NEAR(m.altitude, 18000.0f, 250.0f);
    EXPECT_NEAR(m.speed, 607.0f, 5.0f);
    EXPECT_NEAR(m.sink_rate, -200.0f, 4.0f);
}

// The lowest value is 190 at 48300 ft, and it rises again on both sides, checked 1300 ft below and
// above.
TEST(ProfilePlot, DynamicPressureParabola)
{
    EXPECT_NEAR(q_nom(10000.0f), 285.0f, 0.01f);
    EXPECT_NEAR(q_nom(48300.0f), 190.0f, 0.01f);
    EXPECT_GT(q_nom(47000.0f), 190.0f);
    EXPECT_GT(q_nom(49600.0f), 190.0f);
}

// Steps of 10 and 14 pixels land exactly on the far limits, 516 and 336, so the corners are tested
// too. Sink rate is part of the speed and must stay smaller than it.
TEST(ProfilePlot, SinkRateIsNegativeAcrossThePlot)
{
    const MarkerLimits lim = marker_limits();
    for (int16_t x = lim.x_min; x <= lim.x_max; x = int16_t(x + 10))
        for (int16_t y = lim.y_top; y <= lim.y_bottom; y = int16_t(y + 14)) {
            const MarkerState m = marker_state(x, y);
            EXPECT_LT(m.sink_rate, 0.0f) << x << "," << y;
            EXPECT_LT(-m.sink_rate, m.speed) << x << "," << y;
        }
}

// Range is cut to two decimals, 6.029 giving 6.02, while altitude is rounded, 9503.5 giving 9504.
// The extra foot keeps the first range from falling just under 10, which would read 9.99.
TEST(ProfilePlot, Readouts)
{
    struct Case {
        float range, altitude;
        const char *range_text, *alt_text;
    } cases[] = {
        {10.0f * FT_PER_NM + 1.0f, 18024.4f, "Range 10    ", "Alt   18024 "},
        {6.0f * FT_PER_NM * 1.0049f, 9503.5f, "Range 6.02  ", "Alt   9504  "},
        {23.999f * FT_PER_NM, 40000.0f, "Range 23.99 ", "Alt   40000 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range_readout(c.range), c.range_text);
        EXPECT_EQ(altitude_readout(c.altitude), c.alt_text);
    }
}

} // namespace
