// Culling, point rotation, sky band corners and the runway shift.
#include "display/rotate.h"

#include <cstdlib>
#include <string>

#include "display/poly_clip.h"
#include "platform/basic.h"
#include "platform/program.h"

using basic::sar;
using basic::wrap32;

namespace {

// Unit of an object's points: 0 = 1 ft, 1 = 8 ft, 2 = 1/16 ft.
checked::Array<uint8_t, 0, 199, "SCALE_CODE"> SCALE_CODE;
// Bit v: point v has been transformed or shifted since the last RESETROTATE.
checked::Array<uint32_t, 0, 31, "VERTEX_DONE"> VERTEX_DONE;

// Scale code 2 with high resolution: the Q11 matrix and a shift of 11.
bool hires_on = false;

RotationWork work;
// The horizon direction (Q9) kept by the first sky band.
std::array<int32_t, 2> horizon{};

// Sets bit v and tells whether it was clear.
bool first_visit(int v)
{
    if (v < 0) checked::out_of_range("VERTEX_DONE", v);
    uint32_t& word = VERTEX_DONE(v >> 5);
    const uint32_t bit = uint32_t(1) << (v & 31);
    if (word & bit) return false;
    word |= bit;
    return true;
}

// Row r (1..3) of m times (x, y, z), in 64 bits.
int64_t row_dot(const FixedMatrix& m, int r, int64_t x, int64_t y, int64_t z)
{
    const int i = 3 * (r - 1);
    return m[i] * x + m[i + 1] * y + m[i + 2] * z;
}

FixedMatrix q9_of(const FixedMatrix& q11)
{
    FixedMatrix q9{};
    for (int i = 0; i < 9; ++i) q9[i] = sar(q11[i], 2);
    return q9;
}

FixedVector feet_of(const FixedVector& sixteenths)
{
    return {sar(sixteenths[0], 4), sar(sixteenths[1], 4), sar(sixteenths[2], 4)};
}

int64_t absolute(int64_t v) { return v < 0 ? -v : v; }

} // namespace

void RESETROTATE()
{
    VERTEX_DONE.fill(0);
}

void SETHIRESATW(int16_t on)
{
    hires_on = on != 0;
}

void SETCENTERSF(int16_t object, int16_t code)
{
    const uint8_t c = static_cast<uint8_t>(code & 0xFF);
    if (c > 2)
        program::runtime_error("scale code " + std::to_string(code) + " of object " + std::to_string(object) +
                               " is not 0, 1 or 2");
    SCALE_CODE(object) = c;
}

uint8_t scale_code(int16_t object)
{
    return SCALE_CODE(object);
}

const RotationWork& rotation_work()
{
    return work;
}

void CHANGERWYREF(const ObjNvert& OBJ_NVERT, const ObjFirst& OBJ_FIRST, const SceneIndex& SCENE_INDEX,
                  ScenePoints& SCENE_POINTS, int16_t count, const int32_t& north, const int32_t& east)
{
    // The shift in the units of each scale code; 8-ft units take the eighth
    // of the feet value rounded down.
    const int64_t n = north, e = east;
    const int64_t shift_n[3] = {n, sar(16 * n, 7), 16 * n};
    const int64_t shift_e[3] = {e, sar(16 * e, 7), 16 * e};
    for (int k = 1; k <= count; ++k) {
        const int c = SCALE_CODE(k);
        for (int j = 0; j < OBJ_NVERT(k); ++j) {
            const int v = SCENE_INDEX(OBJ_FIRST(k) + j);
            if (!first_visit(v)) continue;
            SCENE_POINTS(3 * v - 2) = wrap32(SCENE_POINTS(3 * v - 2) + shift_n[c]);
            SCENE_POINTS(3 * v - 1) = wrap32(SCENE_POINTS(3 * v - 1) + shift_e[c]);
        }
    }
}

void ROTCENT(int16_t count, const int32_t& eye_altitude, const ObjAltBand& OBJ_ALT_BAND,
             const ObjSphereCenter& OBJ_SPHERE_CENTER, const ObjType& OBJ_TYPE,
             const ObjSphereRadius& OBJ_SPHERE_RADIUS, const FixedMatrix& CULL_MATRIX,
             const FixedVector& CULL_EYE, ObjVisible& OBJ_VISIBLE)
{
    // The shift that brings the Q9 product of a centre to feet, per scale code.
    constexpr int to_feet[3] = {9, 6, 13};
    for (int k = 1; k <= count; ++k) {
        if (eye_altitude < OBJ_ALT_BAND(2 * k - 1) || eye_altitude > OBJ_ALT_BAND(2 * k)) {
            OBJ_VISIBLE(k) = 0;
            continue;
        }
        const int16_t type = OBJ_TYPE(k);
        if (type == 2 || type == 102 || type == 3) { // lines have no sphere
            OBJ_VISIBLE(k) = 1;
            continue;
        }
        const int c = SCALE_CODE(k);
        const int s = to_feet[c];
        const int64_t R = OBJ_SPHERE_RADIUS(k);
        const int64_t r = c == 0 ? R : c == 1 ? 8 * R : sar(R, 4);
        const int64_t cx = OBJ_SPHERE_CENTER(3 * k - 2), cy = OBJ_SPHERE_CENTER(3 * k - 1),
                      cz = OBJ_SPHERE_CENTER(3 * k);
        int16_t visible = 1;
        const int64_t z = sar(row_dot(CULL_MATRIX, 3, cx, cy, cz), s) - CULL_EYE[2];
        if (z + r <= 0) {
            visible = 0;
        } else {
            const int64_t x = sar(row_dot(CULL_MATRIX, 1, cx, cy, cz), s) - CULL_EYE[0];
            if (absolute(x) - r > absolute(z)) {
                visible = 0;
            } else {
                const int64_t y = sar(row_dot(CULL_MATRIX, 2, cx, cy, cz), s) - CULL_EYE[1];
                if (absolute(y) - r > absolute(z)) visible = 0;
            }
        }
        OBJ_VISIBLE(k) = visible;
    }
}

void ROTCOMP(const ObjNvert& OBJ_NVERT, const ObjFirst& OBJ_FIRST, const SceneIndex& SCENE_INDEX,
             SceneEyePoints& SCENE_EYE_POINTS, const ScenePoints& SCENE_POINTS, const FixedMatrix& CLIP_MATRIX,
             const FixedVector& CLIP_EYE, const ObjVisible& OBJ_VISIBLE, int16_t count)
{
    if (count == 0) return;
    work.q9 = q9_of(CLIP_MATRIX);
    work.eye_ft = feet_of(CLIP_EYE);
    // The eye in the units of each scale code.
    const FixedVector eye_8ft = {sar(work.eye_ft[0], 3), sar(work.eye_ft[1], 3), sar(work.eye_ft[2], 3)};
    const FixedVector* eyes[3] = {&work.eye_ft, &eye_8ft, &CLIP_EYE};
    // Points 1..POINTS: slots 3v - 2 .. 3v of both point arrays; their bits
    // in VERTEX_DONE all exist.
    constexpr int POINTS = 1000;
    static_assert(3 * POINTS == decltype(SCENE_POINTS.span())::extent &&
                  3 * POINTS == decltype(SCENE_EYE_POINTS.span())::extent &&
                  POINTS >> 5 < decltype(VERTEX_DONE.span())::extent);
    const int32_t* const points = SCENE_POINTS.span().data();
    int32_t* const eye_points = SCENE_EYE_POINTS.span().data();
    uint32_t* const done = VERTEX_DONE.span().data();

    for (int k = 1; k <= count; ++k) {
        if (OBJ_VISIBLE(k) == 0 || OBJ_NVERT(k) == 0) continue;
        const int c = SCALE_CODE(k);
        const bool q11 = (c & 2) != 0 && hires_on;
        const FixedMatrix& W = q11 ? CLIP_MATRIX : work.q9;
        const int s = q11 ? 11 : 9;
        const FixedVector& eye = *eyes[c];
        for (int j = 0; j < OBJ_NVERT(k); ++j) {
            const int v = SCENE_INDEX(OBJ_FIRST(k) + j);
            if (v >= 1 && v <= POINTS) {
                // A point of the arrays: their storage directly.
                uint32_t& word = done[v >> 5];
                const uint32_t bit = uint32_t(1) << (v & 31);
                if (word & bit) continue;
                word |= bit;
                const int32_t* const p = points + 3 * (v - 1);
                const int64_t x = p[0], y = p[1], z = p[2];
                int32_t* const out = eye_points + 3 * (v - 1);
                for (int i = 0; i < 3; ++i)
                    out[i] = wrap32(sar(row_dot(W, i + 1, x, y, z), s) - eye[i]);
                continue;
            }
            // Any other number stops the program where the checked arrays find it.
            if (!first_visit(v)) continue;
            const int64_t x = SCENE_POINTS(3 * v - 2), y = SCENE_POINTS(3 * v - 1), z = SCENE_POINTS(3 * v);
            for (int i = 1; i <= 3; ++i)
                SCENE_EYE_POINTS(3 * v - 3 + i) = wrap32(sar(row_dot(W, i, x, y, z), s) - eye[i - 1]);
        }
    }
}

void ROTHOR(int16_t band, const SkyBands& SKY_BANDS, const std::array<int32_t, 2>& HORIZON_DIR,
            const FixedMatrix& CLIP_MATRIX, const FixedVector& CLIP_EYE, int16_t setup_done)
{
    if (setup_done != 1) {
        horizon = HORIZON_DIR;
        work.q9 = q9_of(CLIP_MATRIX);
        work.eye_ft = feet_of(CLIP_EYE);
    }
    const int64_t a = horizon[0], b = horizon[1];
    for (int corner = 1; corner <= 4; ++corner) {
        const int p = 4 * (band - 1) + corner;
        const int64_t x = SKY_BANDS(3 * p - 2), y = SKY_BANDS(3 * p - 1), z = SKY_BANDS(3 * p);
        // Turned about the vertical so that the band faces the view.
        const int64_t u = sar(b * x + a * y, 9);
        const int64_t v = sar(b * y - a * x, 9);
        const int64_t w = z;
        EyePoint& e = CLIP_INPUT(corner);
        e.x = wrap32(sar(row_dot(work.q9, 1, u, v, w), 4) - work.eye_ft[0]);
        e.y = wrap32(sar(row_dot(work.q9, 2, u, v, w), 4) - work.eye_ft[1]);
        e.z = wrap32(sar(row_dot(work.q9, 3, u, v, w), 4) - work.eye_ft[2]);
    }
    CLIP_INPUT(0) = CLIP_INPUT(4);
}
