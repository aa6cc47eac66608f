#include <gtest/gtest.h>

#include "console/wind_select.h"

namespace {

TEST(WindSelect, LinesLineUpTheirTitles)
{
    EXPECT_EQ(wind_line_text(1, "Calm"), " 1) Calm");
    EXPECT_EQ(wind_line_text(9, "x"), " 9) x");
    EXPECT_EQ(wind_line_text(10, "Gusts                           "), "10) Gusts                           ");
    EXPECT_EQ(wind_line_base_y(1), 191);
    EXPECT_EQ(wind_line_base_y(10), 326);
    EXPECT_EQ(wind_bar_top_y(1), 176);
}

TEST(WindSelect, ArrowsWrapBetweenTheFirstAndTheTenthLine)
{
    struct Case {
        int line, dir, next;
    } cases[] = {{3, 1, 4}, {10, 1, 1}, {1, -1, 10}, {0, 1, 1}, {0, -1, 10}, {5, -1, 4}, {12, 1, 1}, {-3, -1, 10}};
    for (const auto& c : cases) EXPECT_EQ(wind_line_step(c.line, c.dir), c.next) << c.line << " " << c.dir;
}

TEST(WindSelect, AClickPicksALineOrABox)
{
    struct Case {
        int x, y;
        int line;
        char key;
    } cases[] = {
        {231, 177, 1, 0},   {503, 191, 1, 0},  {300, 192, 2, 0}, {300, 326, 10, 0}, {230, 177, 0, 0},
        {504, 177, 0, 0},   {300, 176, 0, 0},  {300, 327, 0, 0}, {242, 369, 0, 'E'}, {306, 384, 0, 'E'},
        {307, 380, 0, 0},   {330, 375, 0, 'D'}, {482, 370, 0, 'X'}, {483, 370, 0, 0},  {300, 368, 0, 0},
        {300, 385, 0, 0},
    };
    for (const auto& c : cases) {
        const WindPick p = wind_pick(c.x, c.y);
        EXPECT_EQ(p.line, c.line) << c.x << "," << c.y;
        EXPECT_EQ(p.key, c.key) << c.x << "," << c.y;
    }
}

} // namespace
