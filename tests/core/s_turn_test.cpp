// The S-turn decision: when the energy height is above the S-turn line far
// enough out, the flag is set; it clears once the excess over the reference
// energy is below 10000 ft.
#include "core/s_turn.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/guidance_display.h"

namespace {

struct Case {
    const char* what;
    float range;      // ft to go
    float turn_deg;   // remaining cone turn
    float energy;     // ft of energy height
    float reference;  // ft of reference energy
    int16_t before;
    int16_t after;
};

TEST(STurn, StartsAndEndsOnItsEnergyLines)
{
    const Case cases[] = {
        {"excess 15000 ft above the line at 182283 ft", 182283.0f, 90.0f, 105000.0f, 90000.0f, 0, 1},
        {"on the line exactly: no start", 182283.0f, 90.0f, 102000.0f, 80000.0f, 0, 0},
        {"set and at once cleared: excess below 10000 ft", 182283.0f, 90.0f, 105000.0f, 96000.0f, 0, 0},
        {"kept while the excess lasts", 182283.0f, 90.0f, 95000.0f, 80000.0f, 1, 1},
        {"cleared once the excess drops below 10000 ft", 182283.0f, 90.0f, 105000.0f, 95001.0f, 1, 0},
        {"excess of exactly 10000 ft keeps it", 182283.0f, 90.0f, 105000.0f, 95000.0f, 1, 1},
        {"too close in for a new one", 150000.0f, 90.0f, 200000.0f, 90000.0f, 0, 0},
        {"too close in, but a set flag still clears", 150000.0f, 90.0f, 95000.0f, 90000.0f, 1, 0},
        {"at 157979 ft: too close", 157979.0f, 90.0f, 200000.0f, 90000.0f, 0, 0},
        {"just beyond 157979 ft", 157990.0f, 90.0f, 200000.0f, 90000.0f, 0, 1},
        {"a remaining turn of 200 degrees blocks it", 250000.0f, 200.03f, 200000.0f, 90000.0f, 0, 0},
        {"199 degrees does not", 250000.0f, 199.0f, 200000.0f, 90000.0f, 0, 1},
    };
    for (const Case& c : cases) {
        RANGE_TO_GO = c.range;
        HAC_TURN_ANGLE = c.turn_deg * 3.14159265f / 180.0f;
        float reference = c.reference, energy = c.energy, line = 0.0f;
        int16_t flag = c.before;
        S_TURN_COMP(reference, energy, line, flag);
        EXPECT_EQ(flag, c.after) << c.what;
        EXPECT_NEAR(line, (c.range - 182283.0f) * 0.674773f + 102000.0f, 0.01f) << c.what;
        EXPECT_EQ(reference, c.reference) << "inputs stay";
        EXPECT_EQ(energy, c.energy);
    }
}

TEST(STurn, LineIs102000FeetAt182283FeetAndFallsWithRange)
{
    struct Point {
        float range, line;
    };
    for (const Point p : {Point{182283.0f, 102000.0f}, Point{282283.0f, 169477.3f}, Point{157979.0f, 85600.3f}}) {
        RANGE_TO_GO = p.range;
        HAC_TURN_ANGLE = 0.0f;
        float reference = 0.0f, energy = 0.0f, line = 0.0f;
        int16_t flag = 0;
        S_TURN_COMP(reference, energy, line, flag);
        EXPECT_NEAR(line, p.line, 0.1f) << p.range;
    }
}

} // namespace
