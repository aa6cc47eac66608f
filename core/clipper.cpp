#include "core/clipper.h"

#include <string>
#include <utility>

#include "platform/program.h"

namespace {

// Every weight non-zero and no two sharing a bit: then "c1 AND c2" means
// "beyond one same edge", "c1 + c2 = 0" means "both inside", and each cut
// takes an edge that point 1 is beyond and point 2 is not, so the divisor
// below is never 0 and every cut clears one edge for good.
void check_weights(const OutcodeWeights& bits)
{
    int seen = 0;
    bool good = true;
    for (long i = 1; i <= 4; ++i) {
        const int w = static_cast<uint16_t>(bits(i));
        if (w == 0 || (seen & w) != 0)
            good = false;
        seen |= w;
    }
    if (!good)
        program::runtime_error("CLIPPER: outcode weights " + std::to_string(bits(1)) + ", " +
                               std::to_string(bits(2)) + ", " + std::to_string(bits(3)) + ", " +
                               std::to_string(bits(4)) + " are not four distinct bits");
}

int outcode(int32_t x, int32_t y, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax,
            const OutcodeWeights& bits)
{
    // The weights as the 16 bits they are, so that 8000h is one bit.
    int c = 0;
    if (y > ymax)
        c |= static_cast<uint16_t>(bits(1));
    if (y < ymin)
        c |= static_cast<uint16_t>(bits(2));
    if (x > xmax)
        c |= static_cast<uint16_t>(bits(3));
    if (x < xmin)
        c |= static_cast<uint16_t>(bits(4));
    return c;
}

// a + (b - a) (edge - p) / (q - p), the quotient truncated toward zero. The
// point moves toward b by a fraction 0 to 1 of the way, so the result lies
// between a and b and fits 32 bits.
int32_t cut(int32_t a, int32_t b, int32_t edge, int32_t p, int32_t q)
{
    const int64_t num = (int64_t(b) - a) * (int64_t(edge) - p);
    return static_cast<int32_t>(a + num / (int64_t(q) - p));
}

} // namespace

void CLIPPER(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t& xmin, int32_t& xmax,
             int32_t& ymin, int32_t& ymax, int16_t& visible, OutcodeWeights& bits)
{
    check_weights(bits);
    visible = 0;
    for (;;) {
        int c1 = outcode(x1, y1, xmin, xmax, ymin, ymax, bits);
        int c2 = outcode(x2, y2, xmin, xmax, ymin, ymax, bits);
        if ((c1 & c2) != 0) {
            visible = 0;
            return;
        }
        if (c1 + c2 == 0) {
            visible = 1;
            return;
        }
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(c1, c2);
        }
        if ((c1 & static_cast<uint16_t>(bits(1))) != 0) {
            x1 = cut(x1, x2, ymax, y1, y2);
            y1 = ymax;
        } else if ((c1 & static_cast<uint16_t>(bits(2))) != 0) {
            x1 = cut(x1, x2, ymin, y1, y2);
            y1 = ymin;
        } else if ((c1 & static_cast<uint16_t>(bits(3))) != 0) {
            y1 = cut(y1, y2, xmax, x1, x2);
            x1 = xmax;
        } else {
            y1 = cut(y1, y2, xmin, x1, x2);
            x1 = xmin;
        }
    }
}
