// Insertion of a polygon list entry into the drawing order.
#include "display/poly_sort.h"

#include <cstring>

#include "platform/checked.h"

namespace {

// Parallel to DRAW_ORDER and DRAW_FIRST, position 0 first.
checked::Array<int16_t, 0, POLY_ENTRIES - 1, "SORT_KEY"> SORT_KEY;
checked::Array<uint64_t, 0, POLY_ENTRIES - 1, "SORT_DIST"> SORT_DIST;

uint64_t square(int64_t d)
{
    const uint64_t a = static_cast<uint64_t>(d < 0 ? -d : d);
    return a * a;
}

} // namespace

int16_t sort_key_at(int position)
{
    return SORT_KEY(position);
}

uint64_t sort_distance_at(int position)
{
    return SORT_DIST(position);
}

void SORTPOLY(int16_t distance_flag, int16_t poly_count, int16_t object, int16_t key, DrawFirst& DRAW_FIRST,
              DrawOrder& DRAW_ORDER, const ObjSphereCenter& OBJ_SPHERE_CENTER, const FixedVector& reference,
              int16_t previous_last_slot)
{
    const int c = scale_code(object);
    uint64_t d = 0;
    if (distance_flag != 0) {
        d = square(int64_t(OBJ_SPHERE_CENTER(3 * object - 2)) - reference[0]) +
            square(int64_t(OBJ_SPHERE_CENTER(3 * object - 1)) - reference[1]) +
            square(int64_t(OBJ_SPHERE_CENTER(3 * object)) - reference[2]);
        // To square feet: units of 8 ft, or of 1/16 ft.
        if (c == 1) d *= 64;
        else if (c == 2) d >>= 8;
    }

    const int p = poly_count - 1; // positions 0..p - 1 are filled
    if (p < 0 || p > POLY_ENTRIES - 1) checked::out_of_range("SORT_KEY", p);
    int16_t* const keys = SORT_KEY.span().data();
    uint64_t* const dists = SORT_DIST.span().data();
    int16_t* const firsts = DRAW_FIRST.span().data();
    int16_t* const order = DRAW_ORDER.span().data();
    int at = p;
    for (int i = 0; i < p; ++i) {
        if (key > keys[i] || (key == keys[i] && d > dists[i])) {
            at = i;
            break;
        }
    }
    // Positions at..p - 1 move up one.
    const size_t moved = static_cast<size_t>(p - at);
    std::memmove(keys + at + 1, keys + at, moved * sizeof *keys);
    std::memmove(dists + at + 1, dists + at, moved * sizeof *dists);
    std::memmove(firsts + at + 1, firsts + at, moved * sizeof *firsts);
    std::memmove(order + at + 1, order + at, moved * sizeof *order);
    keys[at] = key;
    dists[at] = d;
    firsts[at] = static_cast<int16_t>(previous_last_slot + 1);
    order[at] = static_cast<int16_t>(poly_count - 1);
}
