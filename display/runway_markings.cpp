// Runway surface and markings: their geometry for the active runway end and
// the object groups built from it.
#include "display/runway_markings.h"

#include <span>
#include <string>

#include "display/night_scene.h"
#include "display/rotate.h"
#include "display/scene.h"
#include "display/scene_file.h"
#include "core/scene_records.h"
#include "platform/basic.h"

RunwayGeometry RUNWAY_GEOMETRY;
BuiltGroups BUILT_GROUPS;

namespace {

RunwayGeometry& R = RUNWAY_GEOMETRY;
SceneObjects& O = OBJECT_TABLES;

constexpr float RUNWAY_LENGTH = 15000.0f;
constexpr float NIGHT_SURFACE_END = 3000.0f; // the lit bands cover the rest at night

// Stroke lists of the digits: a along the runway (+1 far), b across (+1 right);
// consecutive points pair into strokes.
struct Digit {
    int16_t n;
    int8_t p[10][2];
};
constexpr Digit DIGIT_FONT[10] = {
    {8, {{-1, 1}, {1, 1}, {1, 1}, {1, -1}, {1, -1}, {-1, -1}, {-1, -1}, {-1, 1}}},
    {2, {{-1, 0}, {1, 0}}},
    {10, {{-1, 1}, {-1, -1}, {-1, -1}, {0, -1}, {0, -1}, {0, 1}, {0, 1}, {1, 1}, {1, 1}, {1, -1}}},
    {8, {{1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, 1}, {-1, -1}, {0, 0}, {0, 1}}},
    {6, {{-1, 1}, {1, 1}, {0, 1}, {0, -1}, {0, -1}, {1, -1}}},
    {10, {{1, 1}, {1, -1}, {1, -1}, {0, -1}, {0, -1}, {0, 1}, {0, 1}, {-1, 1}, {-1, 1}, {-1, -1}}},
    {10, {{1, 1}, {1, -1}, {1, -1}, {-1, -1}, {-1, -1}, {-1, 1}, {-1, 1}, {0, 1}, {0, 1}, {0, -1}}},
    {4, {{1, -1}, {1, 1}, {1, 1}, {-1, -1}}},
    {10, {{-1, 1}, {1, 1}, {1, 1}, {1, -1}, {1, -1}, {-1, -1}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}}},
    {10, {{-1, -1}, {-1, 1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}, {1, -1}, {0, -1}, {0, -1}, {0, 1}}},
};

// The digits' strokes in runway-end coordinates, kept between calls: points
// beyond a digit's own count keep their earlier values.
DigitPoints raw_digits[2];

void quad(std::span<Vec3S> out, int q, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
          float y4)
{
    out[size_t(4 * q)] = place(x1, y1, 0.0f);
    out[size_t(4 * q + 1)] = place(x2, y2, 0.0f);
    out[size_t(4 * q + 2)] = place(x3, y3, 0.0f);
    out[size_t(4 * q + 3)] = place(x4, y4, 0.0f);
}

// Builds object k from the next points at the index cursor; flat: z := 0.
void build(int16_t k, std::span<const Vec3S> pts, bool flat)
{
    begin_built_object(k);
    for (const Vec3S& p : pts) ADD_VERTEX(p.e[0], p.e[1], flat ? 0.0f : p.e[2]);
}

void rewrite(int16_t k, std::span<const Vec3S> pts, bool flat)
{
    int j = 0;
    for (const Vec3S& p : pts) rewrite_vertex(k, j++, p.e[0], p.e[1], flat ? 0.0f : p.e[2]);
}

std::span<const Vec3S> part(std::span<const Vec3S> all, size_t first, size_t n) { return all.subspan(first, n); }

// The first edge (first to second corner) of chevrons 5g + 1 .. 5g + 5.
std::array<Vec3S, 10> outline(int g)
{
    std::array<Vec3S, 10> pts{};
    for (int i = 0; i < 5; ++i) {
        pts[size_t(2 * i)] = R.chevrons[size_t(4 * (5 * g + i))];
        pts[size_t(2 * i + 1)] = R.chevrons[size_t(4 * (5 * g + i) + 1)];
    }
    return pts;
}

std::array<Vec3S, 10> digit_points(int d)
{
    std::array<Vec3S, 10> pts{};
    for (int j = 1; j <= 10; ++j) {
        const DigitPoints& p = R.number_points[d];
        pts[size_t(j - 1)] = Vec3S{{p(1, j), p(2, j), p(3, j)}};
    }
    return pts;
}

int16_t runway_colour() { return RUNWAY_PLACEMENT.RUNWAY_COLOR; }

} // namespace

Vec3S place(float x, float y, float z)
{
    const Vec3S& offset = RUNWAY_PLACEMENT.SCENE_OFFSET;
    Vec3S v{{x + offset.e[0], y + offset.e[1], z + offset.e[2]}};
    Vec3S r;
    S3X1(RUNWAY_PLACEMENT.SCENE_ROTATION, v, r);
    return r;
}

void RUNWAY_OBJECTS()
{
    const float f = SCENE_OPTIONS.SCENE_DETAIL == -1 ? NIGHT_SURFACE_END : RUNWAY_LENGTH;
    const float px = RUNWAY_PLACEMENT.PAPI_X;

    quad(R.corners, 0, -1000.0f, 150.0f, f, 150.0f, f, -150.0f, -1000.0f, -150.0f);

    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? 1.0f : -1.0f;
        quad(R.aiming, i, 2650.0f, 75.0f * s + 25.0f, 2350.0f, 75.0f * s + 25.0f, 2350.0f, 75.0f * s - 25.0f,
             2650.0f, 75.0f * s - 25.0f);
    }

    const float line[6] = {0.0f, 100.0f, 500.0f, 600.0f, 1000.0f, RUNWAY_LENGTH};
    for (int i = 0; i < 6; ++i) R.centre_line[size_t(i)] = place(line[i], 0.0f, 0.0f);

    R.papi_pad[0] = place(px + 290.0f, 0.0f, 0.0f);
    R.papi_pad[1] = place(px + 50.0f, 55.0f, 0.0f);
    R.papi_pad[2] = place(px + 50.0f, -55.0f, 0.0f);
    R.papi_pad[3] = place(px + 50.0f, 100.0f, 0.0f);
    R.papi_pad[4] = place(px - 50.0f, 100.0f, 0.0f);
    R.papi_pad[5] = place(px - 50.0f, -100.0f, 0.0f);
    R.papi_pad[6] = place(px + 50.0f, -100.0f, 0.0f);

    papi_list(SCENE_DETAIL_STATE.HIRES_ON);

    if (SCENE_DETAIL_STATE.NEAR_RUNWAY == 0) {
        int q = 0;
        for (int i = 0; i < 2; ++i) {
            const float s = i == 0 ? -1.0f : 1.0f;
            for (int m = 1; m <= 10; ++m, ++q) {
                const float fm = static_cast<float>(m);
                quad(R.chevrons, q, -100.0f * fm, 150.0f * s, -100.0f * (fm - 1.0f), 0.0f,
                     -100.0f * (fm - 1.0f) - 10.0f, 0.0f, -100.0f * fm - 10.0f, 150.0f * s);
            }
        }
    } else {
        for (int m = 0; m < 10; ++m) {
            const float a = 2300.0f + 400.0f * basic::RND();
            const float b = 200.0f + 200.0f * basic::RND();
            const float c = -75.0f + 150.0f * basic::RND();
            quad(R.chevrons, m, a, c, a + b, c, a + b, c + 3.0f, a, c + 3.0f);
        }
    }

    float y0 = -140.0f;
    for (int m = 0; m < 4; ++m) {
        quad(R.threshold, m, 50.0f, y0, 350.0f, y0, 350.0f, y0 + 50.0f, 50.0f, y0 + 50.0f);
        y0 += 60.0f;
        if (m == 1) y0 += 40.0f;
    }

    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? 1.0f : -1.0f;
        quad(R.edges, i, 0.0f, 145.0f * s + 2.0f, f, 145.0f * s + 2.0f, f, 145.0f * s - 2.0f, 0.0f,
             145.0f * s - 2.0f);
    }
}

void CENTERLINE_3D(float& d)
{
    for (int k = 1; k <= 4; ++k) {
        const float x0 = d + 400.0f * static_cast<float>(k - 1);
        const float x1 = x0 + 200.0f;
        quad(R.dashes, k - 1, x0, 2.0f, x1, 2.0f, x1, -2.0f, x0, -2.0f);
    }
    for (int j = 1; j <= 3; ++j) {
        const float x0 = d + 400.0f * static_cast<float>(j - 1) + 200.0f;
        const float x1 = d + 400.0f * static_cast<float>(j);
        quad(R.dashes, 3 + j, x0, 2.0f, x1, 2.0f, x1, -2.0f, x0, -2.0f);
    }
    const float x0 = d + 1400.0f;
    quad(R.dashes, 7, x0, 2.0f, RUNWAY_LENGTH, 2.0f, RUNWAY_LENGTH, -2.0f, x0, -2.0f);
}

void DIST_MARKER(float& d)
{
    R.board[0] = place(d, 182.0f, 0.0f);
    R.board[1] = place(d, 182.0f, -8.0f);
    R.board[2] = place(d, 178.0f, -8.0f);
    R.board[3] = place(d, 178.0f, 0.0f);
}

void RUNWAY_NUMBERS(int16_t digit, float x0, float y0, DigitPoints& points, int16_t& count)
{
    const Digit& g = DIGIT_FONT[digit >= 0 && digit <= 9 ? digit : 0];
    for (int j = 1; j <= g.n; ++j) {
        points(1, j) = 150.0f * g.p[j - 1][0] + x0;
        points(2, j) = 30.0f * g.p[j - 1][1] + y0;
    }
    count = static_cast<int16_t>(g.n / 2);
}

void BUILD_NUMBERS()
{
    const std::string& name = RUNWAY_PLACEMENT.RUNWAY_NAME;
    auto digit_at = [&](size_t i) -> int16_t {
        if (i >= name.size() || name[i] < '0' || name[i] > '9') return 0;
        return static_cast<int16_t>(name[i] - '0');
    };
    RUNWAY_NUMBERS(digit_at(3), 700.0f, -75.0f, raw_digits[0], R.number_strokes[0]);
    RUNWAY_NUMBERS(digit_at(4), 700.0f, 75.0f, raw_digits[1], R.number_strokes[1]);
    for (int d = 0; d < 2; ++d)
        for (int j = 1; j <= 10; ++j) {
            const Vec3S p = place(raw_digits[d](1, j), raw_digits[d](2, j), raw_digits[d](3, j));
            for (int c = 1; c <= 3; ++c) R.number_points[d](c, j) = p.e[c - 1];
        }
}

void PUT_RUNWAY_SURFACE()
{
    SETCENTERSF(1, 2);
    O.OBJ_TYPE(1) = OBJ_POLYGON;
    for (int p = 1; p <= 4; ++p)
        for (int c = 1; c <= 3; ++c)
            SCENE_GEOMETRY.SCENE_POINTS(3 * p - 3 + c) = basic::CLNG(16.0 * R.corners[size_t(p - 1)].e[c - 1]);
}

void build_day_groups()
{
    const int16_t colour = runway_colour();
    BuiltGroups& g = BUILT_GROUPS;

    g.PAPI_PAD = reserve_group(2);
    build(g.PAPI_PAD, part(R.papi_pad, 0, 3), false);
    set_built_object(g.PAPI_PAD, OBJ_POLYGON_DAY, 3, 0, 2, 0, 100000);
    build(static_cast<int16_t>(g.PAPI_PAD + 1), part(R.papi_pad, 3, 4), false);
    set_built_object(static_cast<int16_t>(g.PAPI_PAD + 1), OBJ_POLYGON_DAY, 4, 0, 2, 0, 100000);

    g.CHEVRONS = reserve_group(24);
    for (int i = 0; i < 20; ++i) {
        const auto k = static_cast<int16_t>(g.CHEVRONS + i);
        build(k, part(R.chevrons, size_t(4 * i), 4), false);
        set_built_object(k, OBJ_POLYGON_DAY, 4, 14, 1, 10, 100);
    }
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<int16_t>(g.CHEVRONS + 20 + i);
        build(k, outline(i), true);
        set_built_object(k, OBJ_LINES, 10, 14, 1, 100, 500);
    }

    g.THRESHOLD = reserve_group(4);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<int16_t>(g.THRESHOLD + i);
        build(k, part(R.threshold, size_t(4 * i), 4), false);
        set_built_object(k, OBJ_POLYGON, 4, 15, 1, 10, 15000);
    }

    g.AIMING = reserve_group(2);
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<int16_t>(g.AIMING + i);
        build(k, part(R.aiming, size_t(4 * i), 4), false);
        set_built_object(k, OBJ_POLYGON, 4, colour, 1, 0, 18000);
    }

    // The right stripe is drawn day and night, the left one by day only.
    g.EDGES = reserve_group(2);
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<int16_t>(g.EDGES + i);
        build(k, part(R.edges, size_t(4 * i), 4), false);
        set_built_object(k, i == 0 ? OBJ_POLYGON : OBJ_POLYGON_DAY, 4, colour, 1, 0, 5000);
    }

    g.CENTRE_LINE = reserve_group(1);
    build(g.CENTRE_LINE, R.centre_line, true);
    set_built_object(g.CENTRE_LINE, OBJ_LINES, 6, colour, 0, 100, 100000);

    BUILD_NUMBERS();
    g.NUMBERS = reserve_group(2);
    for (int d = 0; d < 2; ++d) {
        const auto k = static_cast<int16_t>(g.NUMBERS + d);
        build(k, digit_points(d), true);
        set_built_object(k, OBJ_LINES, static_cast<int16_t>(2 * R.number_strokes[d]), colour, 0, -100, 18000);
    }

    float zero = 0.0f;
    CENTERLINE_3D(zero);
    g.DASHES = reserve_group(8);
    for (int i = 0; i < 8; ++i) {
        const auto k = static_cast<int16_t>(g.DASHES + i);
        build(k, part(R.dashes, size_t(4 * i), 4), true);
        set_built_object(k, OBJ_POLYGON, 4, 0, static_cast<int16_t>(i < 4 ? -1 : 0), -100, 300);
    }
    place_dashes();

    DIST_MARKER(zero);
    g.BOARD = reserve_group(1);
    build(g.BOARD, R.board, false);
    set_built_object(g.BOARD, OBJ_POLYGON_DAY, 4, 0, 0, -100, 100);
}

void rewrite_day_groups()
{
    const BuiltGroups& g = BUILT_GROUPS;
    rewrite(g.PAPI_PAD, part(R.papi_pad, 0, 3), false);
    rewrite(static_cast<int16_t>(g.PAPI_PAD + 1), part(R.papi_pad, 3, 4), false);
    rewrite(g.CENTRE_LINE, R.centre_line, true);
    for (int i = 0; i < 2; ++i) rewrite(static_cast<int16_t>(g.AIMING + i), part(R.aiming, size_t(4 * i), 4), false);
    for (int i = 0; i < 2; ++i) rewrite(static_cast<int16_t>(g.EDGES + i), part(R.edges, size_t(4 * i), 4), false);
    for (int i = 0; i < 4; ++i)
        rewrite(static_cast<int16_t>(g.THRESHOLD + i), part(R.threshold, size_t(4 * i), 4), false);
    for (int d = 0; d < 2; ++d) {
        const auto k = static_cast<int16_t>(g.NUMBERS + d);
        rewrite(k, digit_points(d), true);
        O.OBJ_NVERT(k) = static_cast<int16_t>(2 * R.number_strokes[d]);
    }
    for (int i = 0; i < 20; ++i)
        rewrite(static_cast<int16_t>(g.CHEVRONS + i), part(R.chevrons, size_t(4 * i), 4), false);
    for (int i = 0; i < 4; ++i) rewrite(static_cast<int16_t>(g.CHEVRONS + 20 + i), outline(i), true);
}

void rebuild_skid_marks()
{
    const BuiltGroups& g = BUILT_GROUPS;
    const int16_t cursor = O.INDEX_CURSOR;
    O.INDEX_CURSOR = SCENE_GEOMETRY.OBJ_FIRST(g.CHEVRONS);
    for (int i = 0; i < 20; ++i) {
        const auto k = static_cast<int16_t>(g.CHEVRONS + i);
        build(k, part(R.chevrons, size_t(4 * i), 4), false);
        if (i < 10)
            set_built_object(k, OBJ_POLYGON_DAY, 4, 0, 1, -90, 100);
        else
            set_built_object(k, OBJ_POLYGON_DAY, 4, 0, 1, 900, 1000);
    }
    O.INDEX_CURSOR = cursor;
}

void place_dashes()
{
    const bool night = SCENE_OPTIONS.SCENE_DETAIL == -1;
    for (int i = 0; i < 8; ++i) {
        const auto k = static_cast<int16_t>(BUILT_GROUPS.DASHES + i);
        rewrite(k, part(R.dashes, size_t(4 * i), 4), true);
        if (night)
            O.OBJ_COLOR(k) = night_dash_colour(i + 1, SCENE_DETAIL_STATE.CENTERLINE_STEP);
        else
            O.OBJ_COLOR(k) = i < 4 ? 15 : 8;
    }
}

void place_board()
{
    rewrite(BUILT_GROUPS.BOARD, R.board, false);
}

void runway_markings_program_start()
{
    RUNWAY_GEOMETRY = RunwayGeometry{};
    BUILT_GROUPS = BuiltGroups{};
    raw_digits[0].fill(0.0f);
    raw_digits[1].fill(0.0f);
}
