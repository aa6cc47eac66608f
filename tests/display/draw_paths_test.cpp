// The filler's and the line routine's card calls against the straightforward
// way of drawing the same thing: every crossing worked out on its own, every
// byte of a span or a line through its own masked write. Random polygon lists
// and lines over random planes and register states must leave the same
// planes, latches and registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "display/hud_draw.h"
#include "display/line_draw.h"
#include "display/poly_fill.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/vga.h"

namespace {

constexpr int LAST_X = 639;
constexpr int LAST_Y = 239;

void gc(uint8_t index, uint8_t value)
{
    vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8)));
}

uint16_t offset_of(int y, int column)
{
    return static_cast<uint16_t>(DRAW_BASE + 80 * y + column);
}

// What a program can see of the card after drawing.
struct CardState {
    std::vector<uint8_t> planes;
    uint8_t latch[4];
    uint8_t gc_index, gc[9], seq[5];

    static CardState now()
    {
        const vga::Card& c = vga::card();
        CardState s{};
        s.planes.resize(4 * vga::PLANE_SIZE);
        std::memcpy(s.planes.data(), c.plane.lanes.data(), s.planes.size());
        std::memcpy(s.latch, c.latch, sizeof s.latch);
        s.gc_index = c.gc_index;
        std::memcpy(s.gc, c.gc, sizeof s.gc);
        std::memcpy(s.seq, c.seq, sizeof s.seq);
        return s;
    }
    void restore() const
    {
        vga::Card& c = vga::card();
        std::memcpy(c.plane.lanes.data(), planes.data(), planes.size());
        std::memcpy(c.latch, latch, sizeof latch);
        c.gc_index = gc_index;
        std::memcpy(c.gc, gc, sizeof gc);
        std::memcpy(c.seq, seq, sizeof seq);
    }
};

// The first plane byte that differs, or -1; latches and registers compared
// whole.
void expect_same(const CardState& a, const CardState& b, const std::string& what)
{
    const auto d = std::mismatch(a.planes.begin(), a.planes.end(), b.planes.begin());
    if (d.first != a.planes.end()) {
        const long at = d.first - a.planes.begin();
        ADD_FAILURE() << what << ": plane " << at / vga::PLANE_SIZE << " byte " << at % vga::PLANE_SIZE << " is "
                      << int(*d.first) << ", not " << int(*d.second);
    }
    EXPECT_EQ(0, std::memcmp(a.latch, b.latch, sizeof a.latch)) << what << ": latches";
    EXPECT_EQ(a.gc_index, b.gc_index) << what << ": graphics controller index";
    EXPECT_EQ(0, std::memcmp(a.gc, b.gc, sizeof a.gc)) << what << ": graphics controller registers";
    EXPECT_EQ(0, std::memcmp(a.seq, b.seq, sizeof a.seq)) << what << ": sequencer registers";
}

class DrawPaths : public ::testing::Test {
protected:
    std::mt19937 rng{20261227};

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void SetUp() override
    {
        vga::set_mode(vga::Mode::Graphics640x480x16);
        DRAW_BASE = page_table[1];
    }
    void TearDown() override { DRAW_BASE = 0; }

    // Random bytes in every plane, random latches; registers as given.
    void scramble_planes()
    {
        vga::Card& c = vga::card();
        for (auto& plane : c.plane)
            for (auto& b : plane) b = static_cast<uint8_t>(uniform(0, 255));
        for (auto& l : c.latch) l = static_cast<uint8_t>(uniform(0, 255));
    }
    // Any write mode, function, rotation, set/reset, map mask and bit mask.
    void scramble_registers()
    {
        gc(0x00, static_cast<uint8_t>(uniform(0, 15)));
        gc(0x01, static_cast<uint8_t>(uniform(0, 15)));
        gc(0x03, static_cast<uint8_t>(uniform(0, 31)));
        gc(0x05, static_cast<uint8_t>(uniform(0, 3)));
        gc(0x08, static_cast<uint8_t>(uniform(0, 255)));
        vga::outpw(vga::PORT_SEQ_INDEX, static_cast<uint16_t>(0x02 | uniform(0, 15) << 8));
    }
};

// ---- Polygon lists ---------------------------------------------------------

struct List {
    std::unique_ptr<PolyList> l = std::make_unique<PolyList>();

    // A polygon gets the closing copy of its first point unless told not to.
    void add(const std::vector<ScreenPoint>& pts, int16_t colour, int16_t type, bool close = true)
    {
        const int start = l->VERT_CURSOR + 1;
        int slot = start;
        for (const ScreenPoint& p : pts) l->POLY_VERTS(slot++) = p;
        if (type != POLY_SEGMENTS && close) l->POLY_VERTS(slot++) = pts.front();
        l->VERT_CURSOR = static_cast<int16_t>(slot - 1);
        const int16_t k = ++l->POLY_COUNT;
        l->POLY_SIZES(k) = static_cast<int16_t>(type == POLY_SEGMENTS ? pts.size() / 2 : pts.size() + (close ? 1 : 0));
        l->POLY_COLORS(k) = colour;
        l->POLY_TYPES(k) = type;
        // Drawn in reverse order of addition, so that the order is not the list's.
        for (int i = k - 1; i > 0; --i) {
            l->DRAW_ORDER(i) = l->DRAW_ORDER(i - 1);
            l->DRAW_FIRST(i) = l->DRAW_FIRST(i - 1);
        }
        l->DRAW_ORDER(0) = static_cast<int16_t>(k - 1);
        l->DRAW_FIRST(0) = static_cast<int16_t>(start);
    }
};

constexpr uint8_t PATTERN_ROWS[4][4] = {
    {0x66, 0x99, 0x99, 0x66}, {0xAA, 0x55, 0xAA, 0x55}, {0x88, 0x00, 0x22, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}};

// One polygon the straightforward way: every row's crossings from the edge's
// own equation, every byte of a span through its own masked write, runs of
// whole rows as one block.
void reference_polygon(const PolyList& l, int first, int n, int type)
{
    std::vector<std::vector<int32_t>> crossings(LAST_Y + 1);
    int last_row = 0; // a block open at the end runs to the lowest row an edge crosses
    for (int i = 0; i + 1 < n; ++i) {
        const ScreenPoint a = l.POLY_VERTS(first + i), b = l.POLY_VERTS(first + i + 1);
        if (a.y == b.y) continue;
        const ScreenPoint top = a.y < b.y ? a : b, bottom = a.y < b.y ? b : a;
        last_row = std::clamp(bottom.y - 1, last_row, LAST_Y);
        const int32_t slope = (int32_t(bottom.x - top.x) * 4096) / (bottom.y - top.y);
        for (int r = std::max<int>(top.y, 0); r <= std::min(bottom.y - 1, LAST_Y); ++r) {
            const int64_t X = int64_t(top.x) * 4096 + int64_t(slope) * (r - top.y);
            crossings[size_t(r)].push_back(static_cast<int32_t>(basic::sar<int64_t>(X + 2048, 12)));
        }
    }
    int block_first = -1, position = -1;
    auto close_block = [&](int end) {
        if (block_first < 0) return;
        gc(0x08, 0xFF);
        vga::mem_fill32(offset_of(block_first, 0), 0xFFFFFFFF, (end - block_first) * 20);
        block_first = -1;
    };
    for (int r = 0; r <= LAST_Y; ++r) {
        const auto& c = crossings[size_t(r)];
        if (c.size() != 2) continue;
        position = (position + 1) & 3;
        const int xa = std::max<int32_t>(std::min(c[0], c[1]), 0), xb = std::min<int32_t>(std::max(c[0], c[1]), LAST_X);
        if (type == POLY_SOLID && xa == 0 && xb == LAST_X) {
            if (block_first < 0) block_first = r;
            continue;
        }
        close_block(r);
        if (xa > xb) continue;
        const uint8_t pattern = type == POLY_SOLID ? 0xFF : PATTERN_ROWS[type - POLY_SOLID - 1][position];
        for (int column = xa >> 3; column <= xb >> 3; ++column) {
            uint8_t mask = 0;
            for (int x = std::max(xa, 8 * column); x <= std::min(xb, 8 * column + 7); ++x) mask |= uint8_t(0x80 >> (x & 7));
            vga::mem_write_masked(offset_of(r, column), static_cast<uint8_t>(mask & pattern), 0xFF);
        }
    }
    close_block(last_row + 1);
}

void reference_list(const PolyList& l)
{
    gc(0x08, 0xFF);
    gc(0x05, 0);
    gc(0x01, 0x0F);
    gc(0x03, 0);
    for (int k = 0; k < l.POLY_COUNT; ++k) {
        const int entry = l.DRAW_ORDER(k) + 1, n = l.POLY_SIZES(entry), P = l.DRAW_FIRST(k);
        const int colour = l.POLY_COLORS(entry), type = l.POLY_TYPES(entry);
        gc(0x00, static_cast<uint8_t>(colour & 0xFF));
        if (type == POLY_SEGMENTS) {
            for (int j = 0; j < n; ++j) {
                const ScreenPoint a = l.POLY_VERTS(P + 2 * j), b = l.POLY_VERTS(P + 2 * j + 1);
                DLINE10(a.x, a.y, b.x, b.y);
            }
            continue;
        }
        reference_polygon(l, P, n, type);
        if ((colour >> 8) & 0xFF) {
            gc(0x00, static_cast<uint8_t>(((colour >> 8) & 0xFF) - 16));
            for (int i = 0; i + 1 < n; ++i) {
                const ScreenPoint a = l.POLY_VERTS(P + i), b = l.POLY_VERTS(P + i + 1);
                DLINE10(a.x, a.y, b.x, b.y);
            }
        }
    }
    gc(0x00, 0);
    gc(0x01, 0);
    gc(0x03, 0);
    gc(0x08, 0xFF);
}

ScreenPoint point(int x, int y)
{
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void compare_fill(const PolyList& l, const std::string& what)
{
    const CardState before = CardState::now();
    MULTPOLY(l.POLY_VERTS, l.POLY_SIZES, l.POLY_COUNT, l.POLY_COLORS, l.DRAW_ORDER, l.DRAW_FIRST, l.POLY_TYPES);
    const CardState fast = CardState::now();
    before.restore();
    reference_list(l);
    expect_same(fast, CardState::now(), what);
}

TEST_F(DrawPaths, RandomPolygonListsFillAsEveryRowWorkedOutOnItsOwn)
{
    for (int trial = 0; trial < 100; ++trial) {
        scramble_planes();
        scramble_registers();
        List list;
        const int entries = uniform(1, 12);
        for (int e = 0; e < entries; ++e) {
            const int kind = uniform(0, 9);
            std::vector<ScreenPoint> pts;
            int16_t type = static_cast<int16_t>(POLY_SOLID + (kind < 6 ? 0 : uniform(1, 4)));
            if (kind == 0) {
                // Wider than the window: whole rows, blocks and the rows around them.
                const int y0 = uniform(-20, 200), y1 = y0 + uniform(1, 80), slant = uniform(-60, 60);
                pts = {point(-30, y0), point(700, y0 + slant / 4), point(660 + slant, y1), point(-5, y1)};
            } else if (kind == 1) {
                type = POLY_SEGMENTS;
                for (int j = 0; j < 2 * uniform(1, 3); ++j) pts.push_back(point(uniform(-100, 740), uniform(-60, 300)));
            } else {
                // Narrow, tall, small or reaching out of the window; convex or not.
                const int cx = uniform(-50, 690), cy = uniform(-30, 270), w = uniform(0, 3) == 0 ? 300 : uniform(1, 40),
                          h = uniform(0, 3) == 0 ? 200 : uniform(1, 60);
                for (int j = uniform(3, 7); j > 0; --j) pts.push_back(point(cx + uniform(-w, w), cy + uniform(-h, h)));
            }
            const int outline = uniform(0, 3) == 0 ? uniform(16, 31) : 0;
            list.add(pts, static_cast<int16_t>(outline << 8 | uniform(0, 15)), type);
        }
        compare_fill(*list.l, "list " + std::to_string(trial));
        if (HasFailure()) return;
    }
}

TEST_F(DrawPaths, EdgeCasePolygonsFillAsEveryRowWorkedOutOnItsOwn)
{
    std::vector<std::vector<ScreenPoint>> cases = {
        {point(0, 0), point(639, 0), point(639, 240), point(0, 240)},         // the whole window, one block
        {point(-5, -5), point(700, -5), point(700, 300), point(-5, 300)},     // beyond it on every side
        {point(3, 3), point(3, 3), point(3, 4)},                               // one pixel
        {point(7, 10), point(8, 10), point(8, 20), point(7, 20)},              // across a byte boundary
        {point(0, 5), point(639, 5), point(639, 6), point(320, 9), point(0, 6)}, // block, then narrower rows
        {point(10, 10), point(60, 50), point(110, 10), point(60, 30)},         // concave: four-crossing rows
        {point(100, -30000), point(101, 30000), point(102, -30000)},           // steep edges far off
        {point(-32768, 100), point(32767, 101), point(0, 120)},                // wide edges far off
        {point(639, 0), point(639, 239), point(638, 239)},                     // the last column
        {point(50, 20), point(80, 60), point(10, 90)},                         // starts halfway down a side
        {point(20, 10), point(100, 10), point(140, 50), point(0, 50)},         // flat top and bottom
        {point(30, 5), point(60, 5), point(60, 5), point(90, 40), point(30, 80), point(5, 40)}, // a repeated point
        {point(10, 10), point(200, 10), point(10, 20), point(200, 20)},        // crossed over itself
        {point(-100, -50), point(320, 120), point(800, 400)},                  // through the window and out
    };
    // Seventeen points round a circle, more sides than the chains take.
    std::vector<ScreenPoint> circle;
    for (int i = 0; i < 17; ++i)
        circle.push_back(point(320 + int(100 * std::cos(i * 0.3696)), 120 + int(80 * std::sin(i * 0.3696))));
    cases.push_back(circle);
    for (int type = POLY_SOLID; type <= POLY_SOLID + 4; ++type) {
        for (size_t i = 0; i < cases.size(); ++i) {
            scramble_planes();
            scramble_registers();
            List list;
            list.add(cases[i], 9, static_cast<int16_t>(type));
            compare_fill(*list.l, "case " + std::to_string(i) + " type " + std::to_string(type));
        }
    }
    // An outline whose last point is not its first: its edges as they are.
    scramble_planes();
    List open;
    open.add({point(40, 10), point(90, 70), point(20, 60), point(60, 20)}, 12, POLY_SOLID, false);
    compare_fill(*open.l, "an outline left open");
}

// ---- Lines -----------------------------------------------------------------

// A line the straightforward way: every step of the longer axis from the end
// with the smaller x (the smaller y when x is the same), the pixels of one
// byte and row gathered, each byte through its own masked write; a horizontal
// line's whole inner bytes in one fill.
void reference_line(int x1, int y1, int x2, int y2)
{
    if (x2 < x1 || (x1 == x2 && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 == y2 && x1 != x2) {
        if (y1 < 0 || y1 > LAST_Y) return;
        const int xa = std::max(x1, 0), xb = std::min(x2, LAST_X);
        if (xa > xb) return;
        const int ca = xa >> 3, cb = xb >> 3;
        const auto lm = uint8_t(0xFF >> (xa & 7)), rm = uint8_t(0xFF << (7 - (xb & 7)));
        if (ca == cb) {
            vga::mem_write_masked(offset_of(y1, ca), uint8_t(lm & rm), 0xFF);
            return;
        }
        int from = ca;
        if (lm != 0xFF) {
            vga::mem_write_masked(offset_of(y1, ca), lm, 0xFF);
            from = ca + 1;
        }
        gc(0x08, 0xFF);
        vga::mem_fill8(offset_of(y1, from), 0xFF, cb - from);
        vga::mem_write_masked(offset_of(y1, cb), rm, 0xFF);
        return;
    }
    const int64_t dx = x2 - x1, dy = std::abs(y2 - y1), sy = y2 >= y1 ? 1 : -1;
    const bool flat = dx >= dy;
    const int64_t M = flat ? dx : dy, m = flat ? dy : dx;
    int pending_row = -1, pending_column = -1;
    uint8_t pending = 0;
    auto flush = [&] {
        if (pending_row >= 0) vga::mem_write_masked(offset_of(pending_row, pending_column), pending, 0xFF);
        pending_row = -1;
        pending = 0;
    };
    for (int64_t i = 0; i <= M; ++i) {
        // After i steps the other axis has moved floor((2 m i + M) / (2 M)) times.
        const int64_t k = M == 0 ? 0 : (2 * m * i + M) / (2 * M);
        const int64_t x = x1 + (flat ? i : k), y = y1 + sy * (flat ? k : i);
        if (x < 0 || x > LAST_X || y < 0 || y > LAST_Y) continue;
        const int column = static_cast<int>(x >> 3);
        if (pending_row != y || pending_column != column) flush();
        pending_row = static_cast<int>(y);
        pending_column = column;
        pending = static_cast<uint8_t>(pending | (0x80 >> (x & 7)));
    }
    flush();
}

void compare_line(int x1, int y1, int x2, int y2, const std::string& what)
{
    const CardState before = CardState::now();
    DLINE10(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
    const CardState fast = CardState::now();
    before.restore();
    reference_line(x1, y1, x2, y2);
    expect_same(fast, CardState::now(), what);
}

std::string line_name(int x1, int y1, int x2, int y2)
{
    return "line (" + std::to_string(x1) + ", " + std::to_string(y1) + ") - (" + std::to_string(x2) + ", " +
           std::to_string(y2) + ")";
}

TEST_F(DrawPaths, RandomLinesDrawAsEveryByteWrittenOnItsOwn)
{
    for (int trial = 0; trial < 400; ++trial) {
        if (trial % 20 == 0) scramble_planes();
        scramble_registers();
        const int span = trial % 3 == 0 ? 900 : 120;
        const int x1 = uniform(-100, 740), y1 = uniform(-60, 300);
        int x2 = x1 + uniform(-span, span), y2 = y1 + uniform(-span / 3, span / 3);
        if (trial % 7 == 0) y2 = y1 + uniform(-3, 3); // long and nearly flat
        if (trial % 11 == 0) x2 = x1 + uniform(-3, 3); // long and nearly upright
        compare_line(x1, y1, x2, y2, line_name(x1, y1, x2, y2));
        if (HasFailure()) return;
    }
}

TEST_F(DrawPaths, EdgeCaseLinesDrawAsEveryByteWrittenOnItsOwn)
{
    const int cases[][4] = {
        {0, 0, 639, 0},     {1, 5, 639, 5},     {7, 9, 8, 9},       {8, 9, 15, 9},      {0, 0, 639, 1},
        {0, 239, 639, 238}, {5, 5, 5, 5},       {-50, 10, 700, 12}, {100, -10, 110, 250}, {0, 0, 239, 239},
        {639, 0, 0, 239},   {3, 100, 12, 101},  {-1000, 120, 1000, 121}, {320, -500, 321, 800}, {7, 0, 16, 3},
    };
    scramble_planes();
    for (const auto& c : cases) {
        scramble_registers();
        compare_line(c[0], c[1], c[2], c[3], line_name(c[0], c[1], c[2], c[3]));
    }
}

// ---- The combiner frame ----------------------------------------------------

// The frame the straightforward way: the posts whole in colour 8, their
// frames over them in colour 0, every upright a line of its own.
void reference_combiner_frame()
{
    gc(0x05, 0);
    gc(0x03, 0);
    gc(0x08, 0xFF);
    gc(0x01, 0x0F);
    gc(0x00, 8);
    for (int column : {26, 27, 51, 52}) vga::mem_write_run(offset_of(120, column), 120, 80, 0xFF);
    gc(0x00, 0);
    for (int y : {120, 121, 238, 239}) {
        vga::mem_write16(offset_of(y, 26), 0xFFFF);
        vga::mem_write16(offset_of(y, 51), 0xFFFF);
    }
    for (int column : {26, 51}) vga::mem_write_masked_run(offset_of(120, column), 120, 80, 0xC0, 0xFF);
    for (int column : {27, 52}) vga::mem_write_masked_run(offset_of(120, column), 120, 80, 0x03, 0xFF);
    gc(0x00, 15);
    gc(0x08, 0xFF);
    const int lines[][4] = {{210, 60, 210, 119}, {212, 60, 212, 119}, {212, 50, 212, 59}, {419, 60, 419, 119},
                            {421, 60, 421, 119}, {419, 50, 419, 109}, {210, 60, 258, 12}, {212, 50, 258, 4},
                            {421, 60, 373, 12},  {419, 50, 373, 4},   {258, 12, 373, 12}, {259, 11, 372, 11},
                            {258, 4, 373, 4},    {259, 3, 372, 3}};
    for (const auto& l : lines) DLINE10(int16_t(l[0]), int16_t(l[1]), int16_t(l[2]), int16_t(l[3]));
    gc(0x08, 0xFF);
    gc(0x00, 15);
    gc(0x01, 0);
    gc(0x05, 0);
    gc(0x03, 0);
}

TEST_F(DrawPaths, CombinerFrameLeavesWhatTheStraightforwardFrameLeaves)
{
    for (int trial = 0; trial < 8; ++trial) {
        scramble_planes();
        scramble_registers();
        const CardState before = CardState::now();
        DRAWHUD();
        const CardState fast = CardState::now();
        before.restore();
        reference_combiner_frame();
        expect_same(fast, CardState::now(), "frame " + std::to_string(trial));
    }
}

} // namespace
