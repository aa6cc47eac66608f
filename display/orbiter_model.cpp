// The orbiter and the drag chute in the outside view.
#include "display/orbiter_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "display/poly_fill.h"
#include "display/poly_list.h"
#include "display/scene.h"
#include "core/scene_records.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/program.h"

ChuteOutline CHUTE_OUTLINE;
OrbiterState ORBITER_STATE;

namespace {

OrbiterModel& M = ORBITER_MODEL;
OrbiterState& S = ORBITER_STATE;

// The one-entry list each face or chute part is drawn from.
PolyList face_list;

// Elements of ORB_VERTS the vertex file filled.
int loaded_vertex_values = 0;

constexpr float ANGLE_TOLERANCE = 0.002f; // rad
constexpr int CHUTE_PARTS = 3;
constexpr int16_t CHUTE_PART_POINTS[CHUTE_PARTS] = {4, 4, 3};
constexpr int16_t CHUTE_PART_COLOURS[CHUTE_PARTS] = {13, 15, 3};
constexpr int16_t RISER_COLOUR = 7;
constexpr int16_t RISER_X = 385;

std::string num(long v) { return std::to_string(v); }

template <class Array>
void load_exact(const std::string& name, Array& a, size_t elements)
{
    const std::string file = SCENE_OPTIONS.DATA_PATH + name;
    const size_t want = elements * sizeof(typename Array::value_type);
    const size_t got = dos::bload(file, a.bytes().first(want));
    if (got != want)
        program::runtime_error(file + ": " + num(long(got)) + " bytes, the model needs " + num(long(want)));
}

[[noreturn]] void refuse(const std::string& name, const std::string& what)
{
    program::runtime_error(SCENE_OPTIONS.DATA_PATH + name + ": " + what);
}

int face_count() { return SCENE_OPTIONS.ORBITER_FACE_COUNT; }

// Screen point of a level-axes position.
int16_t screen_x(int32_t x) { return static_cast<int16_t>(319 - basic::idiv(int64_t(x) * 240, int64_t(1700))); }
int16_t screen_y(int32_t z) { return static_cast<int16_t>(120 + basic::idiv(int64_t(z) * 240, int64_t(1700))); }

struct Matrix {
    int32_t m[4][4]{}; // m[i][j] = M(i, j), from 1
};
Matrix transform;

void level(int32_t a, int32_t b, int32_t c, int32_t& x, int32_t& y, int32_t& z)
{
    const int32_t(&m)[4][4] = transform.m;
    x = static_cast<int32_t>(basic::idiv(int64_t(a) * m[1][1] + int64_t(b) * m[2][1] + int64_t(c) * m[3][1], int64_t(2048)));
    y = static_cast<int32_t>(basic::idiv(int64_t(a) * m[1][2] + int64_t(b) * m[2][2] + int64_t(c) * m[3][2], int64_t(2048)));
    z = static_cast<int32_t>(basic::idiv(int64_t(a) * m[1][3] + int64_t(b) * m[2][3] + int64_t(c) * m[3][3], int64_t(2048)));
}

void build_matrix(float r, float p, float yaw)
{
    const double sp = std::sin(p), cp = std::sqrt(1.0 - sp * sp);
    const double sr = std::sin(r), cr = std::cos(r);
    const double sy = yaw == 0.0f ? 0.0 : std::sin(yaw), cy = yaw == 0.0f ? 1.0 : std::cos(yaw);
    auto q = [](double v) { return basic::CLNG(2048.0 * v); };
    int32_t(&m)[4][4] = transform.m;
    m[1][1] = q(cy * cp);
    m[2][1] = q(-sy * cr + sp * sr * cy);
    m[3][1] = q(sy * sr + sp * cr * cy);
    m[1][2] = q(cp * sy);
    m[2][2] = q(sy * sp * sr + cy * cr);
    m[3][2] = q(-cy * sr + sp * sy * cr);
    m[1][3] = q(-sp);
    m[2][3] = q(sr * cp);
    m[3][3] = q(cr * cp);
}

void swap_priorities()
{
    for (int f = 1; f <= face_count(); ++f) {
        int16_t& p = M.ORB_PRIORITY(f);
        const int16_t mag = static_cast<int16_t>(p < 0 ? -p : p);
        const int16_t sign = static_cast<int16_t>(p < 0 ? -1 : 1);
        if (mag == 50) p = static_cast<int16_t>(200 * sign);
        else if (mag == 200) p = static_cast<int16_t>(50 * sign);
    }
}

void transform_faces()
{
    const int n = face_count() - (VIEW_STATE.GEAR_LOWERED == 0 ? ORBITER_GEAR_FACES : 0);
    const int32_t(&m)[4][4] = transform.m;
    int free_point = 1; // next free point of ORB_WORK4
    S.faces_in_view = 0;
    for (int f = 1; f <= n; ++f) {
        const int64_t facing = int64_t(M.ORB_NORMALS(3 * f - 2)) * m[1][2] + int64_t(M.ORB_NORMALS(3 * f - 1)) * m[2][2] +
                               int64_t(M.ORB_NORMALS(3 * f)) * m[3][2];
        if (facing > 0) continue;
        const int nv = M.ORB_NVERT(f);
        M.ORB_WORK3(f) = static_cast<int16_t>(free_point);
        int64_t sx = 0, sd = 0, sz = 0;
        for (int v = 0; v < nv; ++v) {
            const int at = M.ORB_VREF(f) + 3 * v;
            int32_t x, y, z;
            level(M.ORB_VERTS(at), M.ORB_VERTS(at + 1), M.ORB_VERTS(at + 2), x, y, z);
            if (f == ORBITER_CHUTE_FACE && v == 4) S.CHUTE_ATTACH = z + 125;
            sx += x;
            sd += -(int64_t(y) + 5000);
            sz += z;
            M.ORB_WORK4(2 * free_point - 1) = screen_x(x);
            M.ORB_WORK4(2 * free_point) = screen_y(z);
            ++free_point;
        }
        if (M.ORB_AOL(f) != 0) {
            M.ORB_WORK4(2 * free_point - 1) = M.ORB_WORK4(2 * M.ORB_WORK3(f) - 1);
            M.ORB_WORK4(2 * free_point) = M.ORB_WORK4(2 * M.ORB_WORK3(f));
            ++free_point;
        }
        int64_t key = 0;
        if (M.ORB_AOL(f) >= 100) key = (sx * sx + sd * sd + sz * sz) / nv;
        M.ORB_WORK2(f) = static_cast<int32_t>(std::min<int64_t>(key, std::numeric_limits<int32_t>::max()));

        // Falling priority, and far to near within one priority.
        int at = S.faces_in_view; // 0-based place among the faces so far
        for (int i = 0; i < S.faces_in_view; ++i) {
            const int g = M.ORB_WORK1(i + 1);
            if (M.ORB_PRIORITY(g) < M.ORB_PRIORITY(f) ||
                (M.ORB_PRIORITY(g) == M.ORB_PRIORITY(f) && M.ORB_WORK2(g) < M.ORB_WORK2(f))) {
                at = i;
                break;
            }
        }
        for (int i = S.faces_in_view; i > at; --i) M.ORB_WORK1(i + 1) = M.ORB_WORK1(i);
        M.ORB_WORK1(at + 1) = static_cast<int16_t>(f);
        ++S.faces_in_view;
    }
}

void draw_list(int16_t size, int16_t colour, int16_t type)
{
    PolyList& l = face_list;
    l.POLY_SIZES(1) = size;
    l.POLY_COLORS(1) = colour;
    l.POLY_TYPES(1) = type;
    l.DRAW_ORDER(0) = 0;
    l.DRAW_FIRST(0) = 0;
    MULTPOLY(l.POLY_VERTS, l.POLY_SIZES, 1, l.POLY_COLORS, l.DRAW_ORDER, l.DRAW_FIRST, l.POLY_TYPES);
}

ScreenPoint work_point(int i) { return {M.ORB_WORK4(2 * i - 1), M.ORB_WORK4(2 * i)}; }

void draw_faces()
{
    PolyList& l = face_list;
    for (int i = 1; i <= S.faces_in_view; ++i) {
        const int f = M.ORB_WORK1(i);
        const int16_t type = M.ORB_AOL(f);
        const int16_t colour = M.ORB_COLOR(f) == 1 ? int16_t(7) : M.ORB_COLOR(f);
        const int first = M.ORB_WORK3(f);
        const int nv = M.ORB_NVERT(f);
        if (type >= 100) {
            for (int j = 0; j <= nv; ++j) l.POLY_VERTS(j) = work_point(first + j);
            draw_list(static_cast<int16_t>(nv + 1), colour, type);
        } else {
            for (int j = 0; j + 1 < nv; ++j) {
                l.POLY_VERTS(2 * j) = work_point(first + j);
                l.POLY_VERTS(2 * j + 1) = work_point(first + j + 1);
            }
            if (nv > 1) draw_list(static_cast<int16_t>(nv - 1), colour, 0);
        }
    }
}

void draw_chute()
{
    if (!S.chute_started) {
        S.chute_started = true;
        S.CHUTE_FRAMES = basic::CINT(6.0 / 0.1);
        S.first_phase = std::max<int16_t>(1, static_cast<int16_t>(S.CHUTE_FRAMES / 5));
        S.second_phase = std::max<int16_t>(1, static_cast<int16_t>(S.CHUTE_FRAMES - S.first_phase));
        S.CHUTE_SMAX = static_cast<int16_t>(2 * S.first_phase);
        S.CHUTE_FRAMES = std::max(S.CHUTE_FRAMES, S.CHUTE_SMAX);
        S.CHUTE_SIZE = 0;
        S.chute_counter = 0;
    }
    if (S.chute_counter < S.CHUTE_FRAMES) {
        ++S.chute_counter;
        if (S.chute_counter < S.first_phase || S.chute_counter > S.second_phase)
            S.CHUTE_SIZE = std::min<int16_t>(static_cast<int16_t>(S.CHUTE_SIZE + 1), S.CHUTE_SMAX);
        if (S.chute_counter <= S.second_phase)
            S.CHUTE_X = 400 + basic::idiv(int32_t(S.chute_counter) * 150, int32_t(S.second_phase));
    }

    PolyList& l = face_list;
    ScreenPoint first_part[4];
    int point = 1;
    for (int p = 0; p < CHUTE_PARTS; ++p) {
        const int n = CHUTE_PART_POINTS[p];
        for (int j = 0; j < n; ++j, ++point) {
            const int32_t x = basic::idiv(int64_t(CHUTE_OUTLINE(2 * point - 1)) * S.CHUTE_SIZE, int64_t(24));
            const int32_t y = basic::idiv(int64_t(CHUTE_OUTLINE(2 * point)) * S.CHUTE_SIZE, int64_t(24));
            const ScreenPoint s{static_cast<int16_t>(S.CHUTE_X + basic::idiv(int64_t(x) * 240, int64_t(1700))),
                                static_cast<int16_t>(100 + basic::idiv((int64_t(S.CHUTE_ATTACH) + y) * 240, int64_t(1700)))};
            l.POLY_VERTS(j) = s;
            if (p == 0) first_part[j] = s;
        }
        l.POLY_VERTS(n) = l.POLY_VERTS(0);
        draw_list(static_cast<int16_t>(n + 1), CHUTE_PART_COLOURS[p], 100);
    }

    const int16_t x1 = first_part[0].x, y1 = first_part[0].y, y4 = first_part[3].y;
    const ScreenPoint start{RISER_X, static_cast<int16_t>((y1 + y4) / 2)};
    const ScreenPoint ends[4] = {{x1, y1},
                                 {x1, static_cast<int16_t>((2 * y1) / 3 + y4 / 3)},
                                 {x1, static_cast<int16_t>(y1 / 3 + (2 * y4) / 3)},
                                 {x1, y4}};
    for (int i = 0; i < 4; ++i) {
        l.POLY_VERTS(2 * i) = start;
        l.POLY_VERTS(2 * i + 1) = ends[i];
    }
    draw_list(4, RISER_COLOUR, 0);
}

} // namespace

void load_orbiter_model()
{
    const int n = face_count();
    if (n < ORBITER_CHUTE_FACE || n > ORBITER_FACES)
        program::runtime_error("orbiter model: " + num(n) + " faces (" + num(ORBITER_CHUTE_FACE) + " to " +
                               num(ORBITER_FACES) + ")");
    const std::string vert_name = "$ORBVER&.DAT";
    const size_t vert_bytes = dos::bload(SCENE_OPTIONS.DATA_PATH + vert_name, M.ORB_VERTS.bytes().first(size_t(15 * n) * 4));
    if (vert_bytes % 12 != 0 || vert_bytes == 0)
        refuse(vert_name, num(long(vert_bytes)) + " bytes, not whole vertices of three 4-byte values");
    loaded_vertex_values = static_cast<int>(vert_bytes / 4);
    load_exact("$ORBNOR&.DAT", M.ORB_NORMALS, size_t(3 * n));
    load_exact("$ORBPRIO.DAT", M.ORB_PRIORITY, size_t(n));
    load_exact("$ORBCOLR.DAT", M.ORB_COLOR, size_t(n));
    load_exact("$ORBNVRT.DAT", M.ORB_NVERT, size_t(n));
    load_exact("$ORBVREF.DAT", M.ORB_VREF, size_t(n));
    load_exact("$ORBAOL.DAT", M.ORB_AOL, size_t(n));
    {
        const std::string file = SCENE_OPTIONS.DATA_PATH + "PARACHU&.DAT";
        const size_t got = dos::bload(file, CHUTE_OUTLINE.bytes());
        if (got != CHUTE_OUTLINE.bytes().size())
            program::runtime_error(file + ": " + num(long(got)) + " bytes, the chute outline needs " +
                                   num(long(CHUTE_OUTLINE.bytes().size())));
    }

    int points = 0;
    for (int f = 1; f <= n; ++f) {
        const std::string face = "face " + num(f);
        const int nv = M.ORB_NVERT(f);
        const int ref = M.ORB_VREF(f);
        const int16_t type = M.ORB_AOL(f);
        if (nv < 2 || (type >= 100 && nv < 3))
            refuse("$ORBNVRT.DAT", face + " has " + num(nv) + " vertices");
        if (ref < 1 || ref + 3 * nv - 1 > loaded_vertex_values)
            refuse("$ORBVREF.DAT", face + " names values " + num(ref) + " to " + num(ref + 3 * nv - 1) +
                                       " of the " + num(loaded_vertex_values) + " vertex values");
        if (type != 0 && (type < 100 || type > 104))
            refuse("$ORBAOL.DAT", face + " has type word " + num(type) + " (0, or 100 to 104)");
        if (M.ORB_COLOR(f) < 0 || M.ORB_COLOR(f) > 15)
            refuse("$ORBCOLR.DAT", face + " has colour " + num(M.ORB_COLOR(f)) + " (0 to 15)");
        points += nv + (type != 0 ? 1 : 0);
    }
    if (M.ORB_NVERT(ORBITER_CHUTE_FACE) < 5)
        refuse("$ORBNVRT.DAT", "face " + num(ORBITER_CHUTE_FACE) + " anchors the chute at its fifth vertex but has " +
                                   num(M.ORB_NVERT(ORBITER_CHUTE_FACE)));
    if (points > ORBITER_SCREEN_POINTS)
        refuse("$ORBNVRT.DAT", "the faces take " + num(points) + " screen points, more than the " +
                                   num(ORBITER_SCREEN_POINTS) + " there is room for");
    S.loaded = true;
}

void ORBITERDRAW(float&)
{
    if (!S.loaded) {
        load_orbiter_model();
        S.roll = S.pitch = S.yaw = -999.0f;
    }
    const float r = VIEW_STATE.ROLL_ANGLE, p = VIEW_STATE.PITCH_ANGLE, y = 0.0f;
    if (std::fabs(r - S.roll) > ANGLE_TOLERANCE || std::fabs(y - S.yaw) > ANGLE_TOLERANCE ||
        std::fabs(p - S.pitch) > ANGLE_TOLERANCE) {
        const auto q = static_cast<int16_t>(basic::INT(std::fabs(r * 2.0f / 3.141593f)));
        if (q != S.quadrant) swap_priorities();
        S.roll = r;
        S.pitch = p;
        S.yaw = y;
        S.quadrant = q;
        build_matrix(r, p, y);
        transform_faces();
    }
    draw_faces();
    if (SCENE_OPTIONS.CHUTE_STATE == 2) draw_chute();
}

void orbiter_program_start()
{
    ORBITER_STATE = OrbiterState{};
    loaded_vertex_values = 0;
}
