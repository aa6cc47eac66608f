/*
 * Checks the parts of wind table selection that need no screen: the text and place of each line,
 * arrow steps, what a click hits, and the list read from the file. The file tests write tables
 * into scratch data and read them back through wind_page_list, which gives the titles of the
 * complete tables and, apart from them, a text about damage.
 */
#include <gtest/gtest.h>

#include "console/wind_select.h"
#include "core/wind_tables.h"
#include "tests/console/scratch_data.h"

namespace {

TEST(WindSelect, LinesLineUpTheirTitles)
{
    EXPECT_EQ(wind_line_text(1, "Calm"), " 1) Calm");
    EXPECT_EQ(wind_line_text(9, "x"), " 9) x");
    EXPECT_EQ(wind_line_text(10, "Gusts                           "), "10) Gusts                           ");
    EXPECT_EQ(wind_line_base_y(1), 191);
    // Lines are 15 pixels apart: 191 + 9 * 15 = 326.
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

namespace {

WindTable table_titled(const std::string& title, int16_t dir, float speed)
{
    WindTable t;
    t.TITLE = title;
    // Titles come back from the file 32 characters wide, so they are padded here to match.
    t.TITLE.resize(32, ' ');
    for (size_t k = 0; k < t.POINTS.size(); ++k) {
        t.POINTS[k].ALT10 = int16_t(100 * k + 7);
        t.POINTS[k].DIRECTION = dir;
        t.POINTS[k].SPEED = speed;
    }
    return t;
}

class WindFile : public ScratchData {
protected:
    void three_tables()
    {
        write_wind_table(data, 1, table_titled("Calm", 360, 0));
        write_wind_table(data, 2, table_titled("Headwind", 330, 25.3f));
        write_wind_table(data, 3, table_titled("Crosswind", 60, 20));
    }
};

TEST_F(WindFile, TheListHoldsTheTablesOfTheFile)
{
    three_tables();
    const WindPageList list = wind_page_list(data);
    ASSERT_EQ(list.titles.size(), 3u);
    EXPECT_EQ(list.titles[1], "Headwind                        ");
    EXPECT_EQ(list.damage, "");
}

TEST_F(WindFile, AMissingFileIsCreatedEmptyAndListsNothing)
{
    const WindPageList list = wind_page_list(data);
    EXPECT_TRUE(list.titles.empty());
    EXPECT_EQ(list.damage, "");
}

TEST_F(WindFile, AFileEndingInsideATableSaysSo)
{
    three_tables();
    // The 100 added bytes are less than one table, so they count as a broken table 4 while the
    // three before it are still listed.
    put("WindTbls.dat", bytes_of("WindTbls.dat") + std::string(100, 'x'));
    const WindPageList list = wind_page_list(data);
    EXPECT_EQ(list.titles.size(), 3u);
    EXPECT_EQ(list.damage, "WindTbls.dat ends inside table 4");
}

} // namespace
