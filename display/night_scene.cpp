// The night scene: palette, approach and runway lights, lit bands, the PAPI
// list and the night drawing pass.
#include "display/night_scene.h"

#include <cmath>

#include "display/night_lights.h"
#include "display/poly_fill.h"
#include "display/poly_list.h"
#include "display/runway_markings.h"
#include "display/scene.h"
#include "display/scene_file.h"
#include "core/scene_records.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/gfx.h"

NightShades NIGHT_SHADES;
PapiLights PAPI_LIGHTS;
PapiScreen PAPI_SCREEN;
NightGeometry NIGHT_GEOMETRY;
float FLASH_TIME = 0.0f;

namespace {

NightGeometry& N = NIGHT_GEOMETRY;
SceneObjects& O = OBJECT_TABLES;

constexpr float RUNWAY_LENGTH = 15000.0f;

// One segment of the approach and runway lights: divisions, colour, dot size,
// and whether it is the flashing bar.
struct LightRun {
    int16_t n;
    int16_t colour;
    int16_t size;
    bool flashing;
};

LightRun light_run(int object, int segment)
{
    switch (object) {
    case 1: return {static_cast<int16_t>(segment == 4 ? 8 : 4), 13, 1, false};
    case 2: return {static_cast<int16_t>(segment == 3 ? 8 : 4), 13, 1, false};
    case 3:
        if (segment <= 2) return {4, 13, 1, false};
        if (segment == 3) return {0, 15, 4, true};
        return {32, 15, 1, false};
    default: return {4, static_cast<int16_t>(segment == 1 ? 10 : 13), 1, false};
    }
}

EyePoint eye_point(int index_entry)
{
    const SceneGeometry& g = SCENE_GEOMETRY;
    const int v = g.SCENE_INDEX(index_entry);
    return {g.SCENE_EYE_POINTS(3 * v - 2), g.SCENE_EYE_POINTS(3 * v - 1), g.SCENE_EYE_POINTS(3 * v)};
}

void build_approach_object(int16_t k, int group)
{
    begin_built_object(k);
    for (const Vec3S& p : N.approach[size_t(group)]) ADD_VERTEX(p.e[0], p.e[1], 0.0f);
    set_built_object(k, OBJ_APPROACH, static_cast<int16_t>(2 * N.approach_segments[size_t(group)]), 15, 0, -100,
                     18000);
}

} // namespace

void set_night_palette()
{
    gfx::palette(1, 0x090909);
    gfx::palette(5, 0x050505);
    gfx::palette(2, 0x1C1C1C);
    gfx::palette(3, 0x2D2D2D);
    const int16_t shades[8] = {0, 5, 1, 8, 2, 7, 3, 15};
    for (int i = 1; i <= 8; ++i) NIGHT_SHADES(i) = shades[i - 1];
}

void APPROACHLIGHTS()
{
    const float px = RUNWAY_PLACEMENT.PAPI_X;
    struct Segment {
        float x1, y1, x2, y2;
    };
    Segment s[17];
    int n = 0;
    for (int i = 1; i <= 12; ++i) {
        const float x = -(1400.0f + 200.0f * static_cast<float>(i));
        const float h = i == 4 || i == 8 ? 150.0f : 50.0f;
        s[n++] = {x, -h, x, h};
    }
    s[n++] = {px, -100.0f, px, 100.0f};
    s[n++] = {0.0f, 150.0f, RUNWAY_LENGTH, 150.0f};
    s[n++] = {0.0f, -150.0f, RUNWAY_LENGTH, -150.0f};
    s[n++] = {0.0f, 150.0f, 0.0f, -150.0f};
    s[n++] = {RUNWAY_LENGTH, 150.0f, RUNWAY_LENGTH, -150.0f};

    N.approach_segments = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const size_t g = size_t(i / 5), j = size_t(2 * (i % 5));
        N.approach[g][j] = place(s[i].x1, s[i].y1, 0.0f);
        N.approach[g][j + 1] = place(s[i].x2, s[i].y2, 0.0f);
        ++N.approach_segments[g];
    }
}

void XENONS()
{
    for (int k = 1; k <= 5; ++k) {
        const float x0 = 1000.0f + 2000.0f * static_cast<float>(k);
        const float x1 = k == 5 ? RUNWAY_LENGTH : x0 + 2000.0f;
        const size_t q = size_t(4 * (k - 1));
        N.xenons[q] = place(x0, 150.0f, 0.0f);
        N.xenons[q + 1] = place(x1, 150.0f, 0.0f);
        N.xenons[q + 2] = place(x1, -150.0f, 0.0f);
        N.xenons[q + 3] = place(x0, -150.0f, 0.0f);
    }
}

void papi_list(int16_t hires_on)
{
    auto put = [](int m, const Vec3S& r) {
        for (int c = 1; c <= 3; ++c) PAPI_LIGHTS(3 * m - 3 + c) = basic::CLNG(r.e[c - 1]);
    };
    const float px = RUNWAY_PLACEMENT.PAPI_X;
    if (hires_on == 0) {
        for (int m = 1; m <= 4; ++m) put(m, place(px, 40.0f * (static_cast<float>(m) - 2.5f), 0.0f));
    } else {
        for (int m = 1; m <= 6; ++m)
            put(m, place(2200.0f, 15.0f * (static_cast<float>(m) - 2.5f) - 250.0f, 0.0f));
        put(7, place(1700.0f, -212.5f, -13.0f));
    }
}

void build_night_groups()
{
    BuiltGroups& g = BUILT_GROUPS;
    g.APPROACH = reserve_group(4);
    for (int i = 0; i < 4; ++i) build_approach_object(static_cast<int16_t>(g.APPROACH + i), i);

    g.XENONS = reserve_group(5);
    for (int k = 1; k <= 5; ++k) {
        const auto obj = static_cast<int16_t>(g.XENONS + k - 1);
        begin_built_object(obj);
        for (size_t j = 0; j < 4; ++j) {
            const Vec3S& p = N.xenons[size_t(4 * (k - 1)) + j];
            ADD_VERTEX(p.e[0], p.e[1], p.e[2]);
        }
        set_built_object(obj, OBJ_POLYGON, 4, NIGHT_SHADES(6 - k), 1, -100, 28000);
    }
}

void rewrite_night_groups()
{
    const BuiltGroups& g = BUILT_GROUPS;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<int16_t>(g.APPROACH + i);
        for (int j = 0; j < 10; ++j) {
            const Vec3S& p = N.approach[size_t(i)][size_t(j)];
            rewrite_vertex(k, j, p.e[0], p.e[1], 0.0f);
        }
    }
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 4; ++j) {
            const Vec3S& p = N.xenons[size_t(4 * k + j)];
            rewrite_vertex(static_cast<int16_t>(g.XENONS + k), j, p.e[0], p.e[1], p.e[2]);
        }
}

int16_t night_dash_colour(int k, float step)
{
    if (k > 4) return 0;
    const float s = step + 400.0f * static_cast<float>(k - 1);
    int shade = 1;
    if (s <= 3000.0f) shade = 8;
    else if (s <= 5000.0f) shade = 7;
    else if (s <= 7000.0f) shade = 6;
    else if (s <= 9000.0f) shade = 5;
    else if (s <= 11000.0f) shade = 4;
    else if (s <= 12000.0f) shade = 3;
    else if (s <= 14000.0f) shade = 2;
    return NIGHT_SHADES(shade);
}

void NITEVISUAL(float& t)
{
    NIGHTSKY();
    PolyList& p = POLY_LIST;
    if (p.POLY_COUNT > 0)
        MULTPOLY(p.POLY_VERTS, p.POLY_SIZES, p.POLY_COUNT, p.POLY_COLORS, p.DRAW_ORDER, p.DRAW_FIRST, p.POLY_TYPES);
    INITNITEREGS();

    const SceneGeometry& g = SCENE_GEOMETRY;
    for (int k = 1; k <= O.FILE_OBJ_COUNT; ++k) {
        if (O.OBJ_TYPE(k) != OBJ_LINES || O.OBJ_VISIBLE(k) != 1) continue;
        for (int j = 0; j < O.OBJ_NVERT(k) / 2; ++j) {
            const int e = g.OBJ_FIRST(k) + 2 * j;
            SPLITASM(eye_point(e), eye_point(e + 1), 32, 8, 1);
        }
    }

    for (int i = 1; i <= 4 && BUILT_GROUPS.APPROACH != 0; ++i) {
        const auto k = static_cast<int16_t>(BUILT_GROUPS.APPROACH + i - 1);
        if (O.OBJ_VISIBLE(k) != 1) continue;
        for (int s = 1; s <= O.OBJ_NVERT(k) / 2; ++s) {
            const LightRun run = light_run(i, s);
            if (run.flashing) {
                if (std::fabs(t - FLASH_TIME) < 1.0f) continue;
                FLASH_TIME = t;
            }
            const int e = g.OBJ_FIRST(k) + 2 * (s - 1);
            SPLITASM(eye_point(e), eye_point(e + 1), run.n, run.colour, run.size);
        }
    }
    RESETNITEREGS();
}

void night_scene_program_start()
{
    NIGHT_SHADES.fill(0);
    PAPI_LIGHTS.fill(0);
    PAPI_SCREEN.fill(ScreenPoint{});
    NIGHT_GEOMETRY = NightGeometry{};
    FLASH_TIME = 0.0f;
}
