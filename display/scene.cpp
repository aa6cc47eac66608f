// The out-the-window scene driver: one view a frame, drawn into the page
// that is not shown.
#include "display/scene.h"

#include <cmath>

#include "display/hud_draw.h"
#include "display/line_clip.h"
#include "display/night_scene.h"
#include "display/orbiter_model.h"
#include "display/papi.h"
#include "display/poly_clip.h"
#include "display/poly_fill.h"
#include "display/poly_list.h"
#include "display/poly_sort.h"
#include "display/rotate.h"
#include "display/runway_markings.h"
#include "display/scene_file.h"
#include "core/scene_records.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/gfx.h"
#include "platform/program.h"

SceneOptions SCENE_OPTIONS;
SceneGeometry SCENE_GEOMETRY;
OrbiterModel ORBITER_MODEL;
SceneFrame SCENE_FRAME;

namespace {

bool first_call_done = false;
int16_t kept_view_mode = 0;

// Camera mount angles (rad, single precision): the cockpit view looks 5
// degrees below the body x axis, the outside view along it.
constexpr float MOUNT_A_COCKPIT = -1.6580629f;
constexpr float MOUNT_A_OUTSIDE = -1.5707965f;
constexpr float MOUNT_C = 1.5707965f;

// Scales of the view rows: the window spans 2 atan(1 / 2.7 x 1.35) = 53.1
// degrees across and 2 atan(1.35 / 7.2) = 21.2 degrees from bottom to top.
constexpr float SCALE_RIGHT = 2.7f;
constexpr float SCALE_UP = 7.2f;
constexpr float SCALE_BACK = -1.35f;

// Sky band colours from the lowest band up, and the ground band's (the land
// colour of the scene files), drawn before them.
constexpr int16_t SKY_COLOURS[SKY_BAND_COUNT] = {9, 1, 11, 11};
constexpr int16_t GROUND_COLOUR = 6;
constexpr int16_t GROUND_SORT_KEY = 50;
constexpr int16_t SKY_WHOLE_COLOUR = 11;

const FixedVector ORIGIN = {0, 0, 0};

Mat3S view_mount(bool outside)
{
    const float a = outside ? MOUNT_A_OUTSIDE : MOUNT_A_COCKPIT, b = 0.0f, c = MOUNT_C;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    Mat3S m;
    m.row_col(1, 1) = cb * cc;
    m.row_col(1, 2) = sc * cb;
    m.row_col(1, 3) = -sb;
    m.row_col(2, 1) = cc * sb * sa - sc * ca;
    m.row_col(2, 2) = sc * sb * sa + cc * ca;
    m.row_col(2, 3) = cb * sa;
    m.row_col(3, 1) = cc * sb * ca + sc * sa;
    m.row_col(3, 2) = sc * sb * ca - cc * sa;
    m.row_col(3, 3) = cb * ca;
    return m;
}

// Step 3: inertial axes to scene axes (the Earth's rotation undone, then
// north, east and down at the reference point), the eye, and the view.
void camera(const Vec3D& eye)
{
    SceneFrame& f = SCENE_FRAME;
    const ViewState& v = VIEW_STATE;
    for (int b = 1; b <= 3; ++b)
        for (int k = 1; k <= 3; ++k) {
            double s = 0.0;
            for (int m = 1; m <= 3; ++m) s += v.RUNWAY_ROTATION.row_col(b, m) * v.EARTH_ROTATION.row_col(m, k);
            f.SCENE_CAMERA.row_col(b, k) = s;
        }
    for (int b = 1; b <= 3; ++b) {
        double s = 0.0;
        for (int k = 1; k <= 3; ++k) s += f.SCENE_CAMERA.row_col(b, k) * eye(k);
        f.EYE_SCENE(b) = s;
    }

    f.VIEW_MOUNT = view_mount(SCENE_OPTIONS.EXTERIOR_VIEW != 0);
    double body[4][4] = {}; // body[a][c]: body axis a in scene axes
    for (int a = 1; a <= 3; ++a)
        for (int c = 1; c <= 3; ++c) {
            double s = 0.0;
            for (int k = 1; k <= 3; ++k) s += f.SCENE_CAMERA.row_col(c, k) * double(v.ATT_MATRIX.row_col(a, k));
            body[a][c] = s;
        }
    Mat3S live;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            double s = 0.0;
            for (int a = 1; a <= 3; ++a) s += double(f.VIEW_MOUNT.row_col(r, a)) * body[a][c];
            live.row_col(r, c) = static_cast<float>(s);
        }

    if (v.CENTERLINE_CAPTURED == 0) {
        f.VIEW_MATRIX = live;
        if (v.NOSE_GEAR_TIME > 0.0f) {
            f.SAVED_VIEW = live;
            f.view_saved = true;
        }
    } else {
        // From the capture on the view keeps the last orientation before it;
        // with none saved yet the live view stands in.
        f.VIEW_MATRIX = f.view_saved ? f.SAVED_VIEW : live;
    }
}

int32_t round_long(double v) { return basic::CLNG(v); }

void sky(bool whole_window, const FixedVector& band_eye)
{
    SceneFrame& f = SCENE_FRAME;
    PolyList& p = POLY_LIST;
    SceneGeometry& g = SCENE_GEOMETRY;
    if (!whole_window) {
        // The sky bands, then the ground band under them: painted whatever
        // the scene's objects cover, so that no part of the window keeps an
        // older picture.
        for (int b = 1; b <= GROUND_BAND; ++b) {
            ROTHOR(static_cast<int16_t>(b), SKY_BANDS, f.HORIZON_DIR, f.CLIP_MATRIX, band_eye,
                   static_cast<int16_t>(b == 1 ? 0 : 1));
            int16_t n = 4;
            const int16_t before = p.VERT_CURSOR;
            CLIPPOLY(n, -1, p.VERT_CURSOR, p.POLY_COUNT, p.POLY_SIZES, p.POLY_VERTS, g.SCENE_INDEX,
                     g.SCENE_EYE_POINTS);
            if (n > 0) {
                const bool ground = b == GROUND_BAND;
                p.POLY_COLORS(p.POLY_COUNT) = ground ? GROUND_COLOUR : SKY_COLOURS[b - 1];
                p.POLY_TYPES(p.POLY_COUNT) = POLY_SOLID;
                SORTPOLY(0, p.POLY_COUNT, 0, static_cast<int16_t>(ground ? GROUND_SORT_KEY : 50 - b),
                         p.DRAW_FIRST, p.DRAW_ORDER, g.OBJ_SPHERE_CENTER, ORIGIN, before);
            }
        }
        return;
    }
    // Looking near the vertical: one polygon over the whole window. Its lower
    // corners lie on row 240 so that the filler's last row is row 239.
    const ScreenPoint corners[5] = {{0, 0}, {639, 0}, {639, 240}, {0, 240}, {0, 0}};
    for (int i = 0; i < 5; ++i) p.POLY_VERTS(i) = corners[i];
    p.POLY_SIZES(1) = 5;
    p.POLY_COLORS(1) = SKY_WHOLE_COLOUR;
    p.POLY_TYPES(1) = POLY_SOLID;
    p.POLY_COUNT = 1;
    p.VERT_CURSOR = 5;
    SORTPOLY(0, 1, 0, 50, p.DRAW_FIRST, p.DRAW_ORDER, g.OBJ_SPHERE_CENTER, ORIGIN, -1);
}

void polygon_object(int16_t k)
{
    PolyList& p = POLY_LIST;
    SceneGeometry& g = SCENE_GEOMETRY;
    const SceneObjects& o = OBJECT_TABLES;
    int16_t n = o.OBJ_NVERT(k);
    const int16_t before = p.VERT_CURSOR;
    CLIPPOLY(n, static_cast<int16_t>(g.OBJ_FIRST(k) - 1), p.VERT_CURSOR, p.POLY_COUNT, p.POLY_SIZES, p.POLY_VERTS,
             g.SCENE_INDEX, g.SCENE_EYE_POINTS);
    if (n <= 0) return;
    p.POLY_COLORS(p.POLY_COUNT) = o.OBJ_COLOR(k);
    p.POLY_TYPES(p.POLY_COUNT) = static_cast<int16_t>(o.OBJ_FILL(k) + POLY_SOLID);
    SORTPOLY(1, p.POLY_COUNT, k, o.OBJ_SORTKEY(k), p.DRAW_FIRST, p.DRAW_ORDER, g.OBJ_SPHERE_CENTER, ORIGIN, before);
}

void line_object(int16_t k, int16_t mode)
{
    PolyList& p = POLY_LIST;
    SceneGeometry& g = SCENE_GEOMETRY;
    const SceneObjects& o = OBJECT_TABLES;
    int16_t n = o.OBJ_NVERT(k);
    const int16_t before = p.VERT_CURSOR;
    CLIPLINE(static_cast<int16_t>(g.OBJ_FIRST(k) - 1), n, p.VERT_CURSOR, p.POLY_COUNT, p.POLY_SIZES, p.POLY_VERTS,
             g.SCENE_INDEX, g.SCENE_EYE_POINTS, mode);
    if (n <= 0) return;
    p.POLY_TYPES(p.POLY_COUNT) = POLY_SEGMENTS;
    p.POLY_COLORS(p.POLY_COUNT) = o.OBJ_COLOR(k);
    SORTPOLY(0, p.POLY_COUNT, k, 0, p.DRAW_FIRST, p.DRAW_ORDER, g.OBJ_SPHERE_CENTER, ORIGIN, before);
}

void object_pass(bool night)
{
    const SceneObjects& o = OBJECT_TABLES;
    for (int16_t k = SCENE_GEOMETRY.SCENE_OBJ_COUNT; k >= 1; --k) {
        if (o.OBJ_VISIBLE(k) != 1) continue;
        const int16_t type = o.OBJ_TYPE(k);
        if (night) {
            if (type == OBJ_POLYGON) polygon_object(k);
            continue;
        }
        switch (type) {
        case OBJ_POLYGON_DAY:
        case OBJ_POLYGON: polygon_object(k); break;
        case OBJ_LINES:
        case OBJ_LINES_DAY: line_object(k, LINE_SEPARATE); break;
        case OBJ_STRIP: line_object(k, LINE_STRIP); break;
        case OBJ_APPROACH: break;
        case OBJ_CASE1: gfx::print("case 1"); break;
        default: program::runtime_error("Object Type Error");
        }
    }
}

} // namespace

void VISUAL2(float& x, Vec3D& eye, int16_t& view_mode, int16_t& papi_state, int16_t& rebuild,
             float& eye_altitude, int16_t& papi_count, float& t)
{
    SceneFrame& f = SCENE_FRAME;
    SceneGeometry& g = SCENE_GEOMETRY;
    SceneObjects& o = OBJECT_TABLES;
    PolyList& p = POLY_LIST;
    const bool first = !first_call_done;

    // 1, 2.
    if (first) {
        SCENE_SETUP(rebuild);
        kept_view_mode = view_mode;
        SETHIRESATW(0);
    }
    if (RUNWAY_PLACEMENT.RUNWAY_CHANGED != 0) scene_runway_shift();

    // 3, 4.
    camera(eye);
    scene_level_of_detail(x, eye_altitude, rebuild);

    // 5. The runway plane is z = 0, so the eye's height is the argument's.
    const double e[3] = {static_cast<float>(f.EYE_SCENE(1)), static_cast<float>(f.EYE_SCENE(2)), -eye_altitude};

    // 6.
    Mat3S& v = f.VIEW_MATRIX;
    bool whole_window = true;
    float h1 = 1.0f, h2 = 0.0f;
    if (std::fabs(v.row_col(3, 3)) < 0.9f) {
        h1 = -v.row_col(3, 1);
        h2 = -v.row_col(3, 2);
        const float n = std::sqrt(h1 * h1 + h2 * h2);
        if (n > 1E-6f) {
            h1 *= 1.0f / n;
            h2 *= 1.0f / n;
            whole_window = false;
        } else {
            h1 = 1.0f;
            h2 = 0.0f;
        }
    }
    f.HORIZON_DIR = {round_long(h1 * 512.0), round_long(h2 * 512.0)};

    // 7.
    for (int c = 1; c <= 3; ++c) {
        f.CULL_MATRIX[size_t(c - 1)] = round_long(v.row_col(1, c) * 512.0);
        f.CULL_MATRIX[size_t(2 + c)] = round_long(v.row_col(2, c) * 512.0);
        f.CULL_MATRIX[size_t(5 + c)] = round_long(v.row_col(3, c) * -512.0);
    }
    for (int c = 1; c <= 3; ++c) {
        v.row_col(1, c) *= SCALE_RIGHT;
        v.row_col(2, c) *= SCALE_UP;
        v.row_col(3, c) *= SCALE_BACK;
    }
    SCREENFLIP();
    if (first) {
        first_call_done = true;
        SCREENON();
    }

    // 8.
    for (int r = 1; r <= 3; ++r) {
        double s = 0.0;
        for (int c = 1; c <= 3; ++c) s += double(v.row_col(r, c)) * e[c - 1];
        f.CLIP_EYE[size_t(r - 1)] = round_long(16.0 * s);
    }
    // The bands stand around the point below the eye (the horizon goes
    // where the eye goes): the eye at the reference point, at its height.
    FixedVector band_eye;
    for (int r = 1; r <= 3; ++r) band_eye[size_t(r - 1)] = round_long(16.0 * double(v.row_col(r, 3)) * e[2]);
    f.CULL_EYE = {round_long(f.CLIP_EYE[0] / 43.2), round_long(f.CLIP_EYE[1] / 115.2),
                  round_long(f.CLIP_EYE[2] / 21.6)};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) f.CLIP_MATRIX[size_t(3 * (r - 1) + c - 1)] = round_long(2048.0 * v.row_col(r, c));

    // 9.
    p.VERT_CURSOR = -1;
    p.POLY_COUNT = 0;
    p.DRAW_FIRST(0) = 0;
    p.DRAW_ORDER(0) = 0;

    // 10.
    const bool night = SCENE_OPTIONS.SCENE_DETAIL == -1;
    if (!night) sky(whole_window, band_eye);

    // 11.
    const int32_t eye_feet = round_long(eye_altitude);
    ROTCENT(g.SCENE_OBJ_COUNT, eye_feet, o.OBJ_ALT_BAND, g.OBJ_SPHERE_CENTER, o.OBJ_TYPE, g.OBJ_SPHERE_RADIUS,
            f.CULL_MATRIX, f.CULL_EYE, o.OBJ_VISIBLE);
    RESETROTATE();
    ROTCOMP(o.OBJ_NVERT, g.OBJ_FIRST, g.SCENE_INDEX, g.SCENE_EYE_POINTS, g.SCENE_POINTS, f.CLIP_MATRIX, f.CLIP_EYE,
            o.OBJ_VISIBLE, g.SCENE_OBJ_COUNT);

    // 12.
    object_pass(night);

    // 13.
    const int16_t hires = SCENE_DETAIL_STATE.HIRES_ON;
    papi_count = static_cast<int16_t>(4 + 3 * hires);
    PAPICALL(PAPI_LIGHTS, PAPI_SCREEN, papi_count);
    if (hires != 0) papi_state = 6;

    // 14, 15.
    if (night)
        NITEVISUAL(t);
    else
        MULTPOLY(p.POLY_VERTS, p.POLY_SIZES, p.POLY_COUNT, p.POLY_COLORS, p.DRAW_ORDER, p.DRAW_FIRST, p.POLY_TYPES);
    if (papi_count > 0) SETSTAR(PAPI_SCREEN, papi_count, papi_state);

    // 16.
    if (SCENE_OPTIONS.EXTERIOR_VIEW != 0)
        ORBITERDRAW(eye_altitude);
    else if (SCENE_OPTIONS.HUD_POWER != 0)
        DRAWHUD();
}

void scene_program_start()
{
    first_call_done = false;
    kept_view_mode = 0;
    SCENE_FRAME = SceneFrame{};
    SCENE_GEOMETRY.SCENE_OBJ_COUNT = 0;
    scene_store_program_start();
    runway_markings_program_start();
    night_scene_program_start();
    orbiter_program_start();
}
