// The outcode line clipper of the CRT pages.
#include <gtest/gtest.h>

#include <string>

#include "platform/program.h"
#include "core/clipper.h"

namespace {

struct Segment {
    int32_t x1, y1, x2, y2;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::ostream& operator<<(std::ostream& os, const Segment& s)
{
    return os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

struct ClipCase {
    const char* what;
    Segment in;
    Segment out;
    int16_t visible;
};

// The horizontal situation page's plot window and weights.
int16_t clip(Segment& s)
{
    int32_t xmin = 8, xmax = 176, ymin = 22, ymax = 157;
    OutcodeWeights bits;
    bits(1) = 1;
    bits(2) = 2;
    bits(3) = 4;
    bits(4) = 8;
    int16_t visible = -1;
    CLIPPER(s.x1, s.y1, s.x2, s.y2, xmin, xmax, ymin, ymax, visible, bits);
    return visible;
}

const ClipCase clip_cases[] = {
    {"inside", {20, 30, 100, 100}, {20, 30, 100, 100}, 1},
    {"beyond ymax, both ends", {20, 200, 100, 300}, {20, 200, 100, 300}, 0},
    {"beyond xmin, both ends", {-50, 40, 7, 90}, {-50, 40, 7, 90}, 0},
    {"end points on the edges", {8, 22, 176, 157}, {8, 22, 176, 157}, 1},
    {"along the ymin edge", {8, 22, 176, 22}, {8, 22, 176, 22}, 1},
    // Left end cut first: 30 + 71 x 8 / 200 = 32.84 -> 32; the ends then
    // swap and the right end is cut: 101 + (-69)(-24) / (-192) = 101 - 8.625,
    // the quotient truncated toward zero -> 93.
    {"crossing left to right", {0, 30, 200, 101}, {176, 93, 8, 32}, 1},
    // Only the outside end moves, even when it is the second.
    {"second end outside", {100, 100, 100, 400}, {100, 157, 100, 100}, 1},
    // 29 - 8 x 29 / 29 = 21: cut at xmin once, below ymin, rejected.
    {"passing outside a corner", {0, 29, 29, 0}, {8, 21, 29, 0}, 0},
    {"through the corner itself", {0, 30, 30, 0}, {8, 22, 8, 22}, 1},
    // Products of 2e10: exact with 64-bit intermediates.
    {"far-off diagonal", {-100000, -100000, 100000, 100000}, {157, 157, 22, 22}, 1},
};

TEST(Clipper, CasesOfTheWindow)
{
    for (const auto& c : clip_cases) {
        Segment s = c.in;
        EXPECT_EQ(clip(s), c.visible) << c.what;
        EXPECT_EQ(s, c.out) << c.what;
    }
}

TEST(Clipper, WeightsThatShareABitAreRefused)
{
    int32_t x1 = 0, y1 = 0, x2 = 10, y2 = 10, xmin = 1, xmax = 5, ymin = 1, ymax = 5;
    int16_t visible = 0;
    OutcodeWeights bits;
    bits(1) = 1;
    bits(2) = 1;
    bits(3) = 4;
    bits(4) = 8;
    std::string message;
    try {
        CLIPPER(x1, y1, x2, y2, xmin, xmax, ymin, ymax, visible, bits);
    } catch (const program::RuntimeError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("1, 1, 4, 8"), std::string::npos) << message;
}

TEST(Clipper, TopBitWeightIsOneEdge)
{
    int32_t x1 = 0, y1 = 3, x2 = 10, y2 = 3, xmin = 2, xmax = 5, ymin = 1, ymax = 5;
    int16_t visible = 0;
    OutcodeWeights bits;
    bits(1) = 1;
    bits(2) = 2;
    bits(3) = static_cast<int16_t>(0x8000);
    bits(4) = 0x4000;
    CLIPPER(x1, y1, x2, y2, xmin, xmax, ymin, ymax, visible, bits);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(x2, 2);
}

} // namespace
