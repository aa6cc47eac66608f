/*
 * Checks the calculations behind the wind editor without opening a page: single entries are
 * converted to stored values, whole forms are decoded, and tables are prepared for editing or
 * judged for flight. The form tests start from one good form and change items in it, so a failure
 * points at the changed item. Form items and points are numbered from 1, while the decoded arrays
 * and POINTS count from 0, so point 3 of the form is index 2 in a result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/wind_editor.h"
#include "core/wind_tables.h"
#include "tests/console/scratch_data.h"

namespace {

using Texts = std::array<std::string, WIND_FORM_FIELDS + 1>;

// Fills in every item so that the form decodes; slot 0 stays empty because items count from 1.
// Point k gets direction 10 * k and speed k, so point 20 holds 200 and 20.
Texts filled_form()
{
    Texts t;
    t[1] = "2";
    t[2] = "Shear";
    for (int k = 1; k <= 20; ++k) {
        t[size_t(wind_direction_field(k))] = std::to_string(10 * k);
        t[size_t(wind_speed_field(k))] = std::to_string(k);
    }
    return t;
}

TEST(WindEditor, DirectionsAreBroughtIntoZeroTo360)
{
    struct Case {
        double entered;
        int16_t stored;
    } cases[] = {{370, 10}, {-90, 270}, {359.6, 360}, {0, 0}, {360, 0}, {720.4, 0}, {-0.4, 360}, {181.5, 182}, {-361, 359}};
    // The turn is reduced before rounding: 359.6 is already under 360 and rounds up to 360, while
    // 360 itself becomes 0. Likewise -0.4 turns into 359.6 and is stored as 360.
    for (const auto& c : cases) {
        const auto d = wind_direction_degrees(c.entered);
        ASSERT_TRUE(d) << c.entered;
        EXPECT_EQ(*d, c.stored) << c.entered;
    }
    EXPECT_FALSE(wind_direction_degrees(1e39));
}

TEST(WindEditor, KnotsAreStoredAsFeetPerSecondAndShownBack)
{
    struct Case {
        double knots;
        float fps;
    } cases[] = {{10, 16.878f}, {0, 0.0f}, {1, 1.6878f}, {65, 109.707f}, {-5, -8.439f}};
    for (const auto& c : cases) {
        const auto fps = wind_speed_fps(c.knots);
        ASSERT_TRUE(fps);
        EXPECT_FLOAT_EQ(*fps, c.fps) << c.knots;
        EXPECT_EQ(wind_speed_knots(*fps), int16_t(c.knots)) << c.knots;
    }
    // Shown speeds round to the nearest knot, halves to even.
    EXPECT_EQ(wind_speed_knots(4.219f), 2);  // 2.4997 kt
    EXPECT_EQ(wind_speed_knots(30.0f), 18);  // 17.77 kt
    // 3e38 fits a float, but times 1.6878 it is about 5.1e38, past the largest float, so there is
    // no result.
    EXPECT_FALSE(wind_speed_fps(3e38));
}

TEST(WindEditor, AnItemMustBeOneNumber)
{
    // D works as an exponent letter like E, so 2D1 is 20. Blanks around a number are ignored, but
    // one inside it refuses the item.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12},   {"  -7.5 ", true, -7.5}, {"+3", true, 3},   {".5", true, 0.5},
                 {"1e2", true, 100}, {"2D1", true, 20},       {"", false, 0},    {"   ", false, 0},
                 {"12abc", false, 0}, {"abc", false, 0},      {"-", false, 0},   {"1e", false, 0},
                 {"1 2", false, 0},  {".", false, 0}};
    for (const auto& c : cases) {
        const auto v = wind_item_number(c.text);
        EXPECT_EQ(bool(v), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(WindEditor, AFormDecodesToTheTable)
{
    Texts t = filled_form();
    t[1] = " 4 ";
    t[2] = "A title that is longer than thirty-two characters";
    t[wind_direction_field(3)] = "370";
    t[wind_speed_field(3)] = "10";
    const WindFormDecode d = decode_wind_form(t);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.table, 4);
    // Titles are exactly 32 characters: a longer one is cut, a shorter one is filled with blanks.
    EXPECT_EQ(d.title, "A title that is longer than thir");
    EXPECT_EQ(d.direction[2], 10);
    EXPECT_FLOAT_EQ(d.speed[2], 16.878f);
    EXPECT_EQ(d.direction[19], 200);
    EXPECT_FLOAT_EQ(d.speed[19], float(20 * 1.6878));

    t[2] = "Short";
    EXPECT_EQ(decode_wind_form(t).title, "Short                           ");
}

TEST(WindEditor, TheFirstItemThatFailsIsTheOneReopened)
{
    // Items 3 to 42 alternate direction and speed, so 5 and 6 belong to point 2, and 41 and 42 to
    // point 20.
    struct Case {
        int field;
        const char* text;
    } cases[] = {{1, ""},          {1, "0"},      {1, "-2"},   {1, "11"},     {1, "x"},
                 {1, "99999999"},  {5, ""},       {5, "ten"},  {6, ""},       {6, "3 kt"},
                 {42, "1e300"},    {41, "4e40"},  {24, "--1"}};
    for (const auto& c : cases) {
        Texts t = filled_form();
        t[size_t(c.field)] = c.text;
        const WindFormDecode d = decode_wind_form(t);
        EXPECT_FALSE(d.ok) << c.field << " \"" << c.text << '"';
        EXPECT_EQ(d.field, c.field) << '"' << c.text << '"';
    }
    Texts t = filled_form();
    // 10.4 still passes as a table number, though 11 is refused above.
    t[1] = "10.4";
    EXPECT_TRUE(decode_wind_form(t).ok);
    t[2] = "";
    EXPECT_TRUE(decode_wind_form(t).ok); // a blank title is a title
}

} // namespace

namespace {

class WindEditorFile : public ScratchData {};

TEST_F(WindEditorFile, ATablePastTheEndOpensWithTheStandardAltitudes)
{
    WindTable one;
    one.TITLE = "One";
    for (size_t k = 0; k < 20; ++k) one.POINTS[k] = {int16_t(5 * k), 90, 10.0f};
    write_wind_table(data, 1, one);
    EXPECT_EQ(wind_table_for_edit(data, 1).POINTS[3].ALT10, 15);
    // 2 is the next free place in the file, 7 leaves a gap, and 0 is no table number; each opens
    // blank.
    for (const int n : {2, 7, 0}) {
        const WindTable t = wind_table_for_edit(data, n);
        EXPECT_EQ(t.TITLE, std::string(32, ' '));
        EXPECT_EQ(t.POINTS[0].ALT10, 0);
        EXPECT_EQ(t.POINTS[19].ALT10, 10000);
        EXPECT_EQ(t.POINTS[5].SPEED, 0.0f);
        EXPECT_EQ(wind_table_refusal(t), "") << n; // what is saved there can be flown
    }
}

TEST(WindEditor, ATableTheSimulatorCannotFlyReopensTheFieldToMend)
{
    WindTable t;
    for (size_t k = 0; k < 20; ++k) t.POINTS[k] = {int16_t(10 * k), 270, 30.0f};
    EXPECT_EQ(wind_unflyable_field(t), 0);
    t.POINTS[6].SPEED = 40000.0f; // point 7: more ft/s than a wind component holds
    EXPECT_EQ(wind_unflyable_field(t), wind_speed_field(7));
    EXPECT_EQ(wind_table_refusal(t), "BAD SPEED");
    // The speed is put back so that the altitudes are the only fault left.
    t.POINTS[6].SPEED = 30.0f;
    t.POINTS[12].ALT10 = t.POINTS[11].ALT10; // altitudes that do not rise
    // The form has no item for an altitude, so the table number, item 1, is the one reopened.
    EXPECT_EQ(wind_unflyable_field(t), 1);
    EXPECT_EQ(wind_table_refusal(t), "BAD ALTS");
}

} // namespace
