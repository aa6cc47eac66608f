// Outcode clipping of one segment against an axis-aligned window, in 32-bit
// integers, for the CRT pages.
#pragma once

#include <cstdint>

#include "platform/checked.h"

using OutcodeWeights = checked::Array<int16_t, 1, 4, "bits">;

// End points replaced by the clipped ones; visible 1 when some part lies in
// the window (bounds included), else 0. bits: weights of y > ymax, y < ymin,
// x > xmax, x < xmin. A rejected segment keeps the end points of the last
// cut. The cut points are those of 32-bit arithmetic with quotients truncated
// toward zero; the products are formed in 64 bits, so far-off end points
// give the exact cut instead of an overflow. Weights that are not four
// distinct bits (0, or two sharing a bit) cannot be clipped with and end the
// program with a message naming them.
void CLIPPER(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t& xmin, int32_t& xmax,
             int32_t& ymin, int32_t& ymax, int16_t& visible, OutcodeWeights& bits);
