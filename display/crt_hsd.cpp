// The horizontal situation page (SPEC 50): a plan view centred on the
// orbiter with its ground track up. The final-approach line from the aim
// point back to the heading alignment cone, the cone's circle and three dots
// of the predicted ground track are erased and redrawn at every run; the
// title and the labels of the keyboard unit's items only when they change.
#include <cmath>
#include <string>

#include "display/crt_draw.h"
#include "display/crt_pages.h"
#include "display/planar_text.h"
#include "core/clipper.h"
#include "core/frames.h"
#include "core/vehicle_values.h"
#include "core/guidance_display.h"

using namespace crt;
using crt::detail::pixel;

namespace {

// The orbiter symbol's place on the page: the track-up mapping puts the
// orbiter here.
constexpr int CENTRE_X = 92, CENTRE_Y = 134;
constexpr float PIXELS_ACROSS = 110.0f; // pixels that the scale distance spans
constexpr int LABEL_X = 13, LABEL_Y = 159; // the label block's top-left
constexpr int COLUMN = 6, LINE = 10;       // the label grid: character advance, line spacing
constexpr int DOT_RADIUS = 2;
constexpr float PREDICT_TIMES[3] = {20.0f, 40.0f, 60.0f}; // s
// The readout's cells: wide enough for "-12.3", so that a shorter text
// leaves nothing of a longer one.
constexpr size_t ACCEL_CELLS = 5;

struct Circle {
    int32_t x = 0, y = 0, r = 0;
};

struct Picture {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the clipped final-approach line
    int16_t visible = 0;
    Circle aim{0, 0, DOT_RADIUS};
    Circle hac;
    Circle dots[3] = {{0, 0, DOT_RADIUS}, {0, 0, DOT_RADIUS}, {0, 0, DOT_RADIUS}};
};

// What was printed last: reset by every background draw.
struct Printed {
    int16_t site = 0;
    std::string end1, end2;
    int16_t end_select = -1;
    std::string approach; // the approach text itself, so that a new side shows
    int16_t aim_mode = -1;
    int16_t entry = -1;
    int16_t phase = -1;
};

Picture previous;
Printed printed;

void at_label(int n, int m, const std::string& s)
{
    detail::text(LABEL_X + n * COLUMN, LABEL_Y + m * LINE, s);
}

// The symbol, nose up, about (92, 130).
void orbiter_symbol()
{
    static const int path[][2] = {{89, 134}, {91, 134}, {91, 135}, {93, 135}, {93, 134},
                                  {95, 134}, {95, 132}, {93, 130}, {93, 127}, {92, 126},
                                  {91, 127}, {91, 130}, {89, 132}, {89, 134}};
    for (size_t i = 0; i + 1 < std::size(path); ++i)
        detail::line(path[i][0], path[i][1], path[i + 1][0], path[i + 1][1], DRAW_COLOUR);
}

void draw(const Picture& p, int colour)
{
    if (p.visible != 0)
        detail::line(p.x1, p.y1, p.x2, p.y2, colour);
    detail::circle(p.aim.x, p.aim.y, p.aim.r, colour);
    detail::circle(p.hac.x, p.hac.y, p.hac.r, colour);
    for (const Circle& d : p.dots) detail::circle(d.x, d.y, d.r, colour);
}

std::string approach_text(int16_t overhead)
{
    if (overhead == 1)
        return HAC_SELECT_Y > 0.0f ? "L OVHD" : "R OVHD";
    return HAC_SELECT_Y > 0.0f ? "R STRT" : "L STRT";
}

void labels(int16_t site, int16_t end_select, int16_t overhead, int16_t entry)
{
    if (site != printed.site) {
        at_label(8, 0, (site >= 0 && site < 10 ? "0" : "") + std::to_string(site));
        printed.site = site;
    }
    if (RUNWAY_PLACEMENT.RUNWAY_END1_NAME != printed.end1) {
        at_label(4, 1, RUNWAY_PLACEMENT.RUNWAY_END1_NAME);
        printed.end1 = RUNWAY_PLACEMENT.RUNWAY_END1_NAME;
    }
    if (RUNWAY_PLACEMENT.RUNWAY_END2_NAME != printed.end2) {
        at_label(4, 2, RUNWAY_PLACEMENT.RUNWAY_END2_NAME);
        printed.end2 = RUNWAY_PLACEMENT.RUNWAY_END2_NAME;
    }
    // "*" on the line of the active end, a blank on the other.
    const int16_t e = end_select == 1 ? 1 : 0;
    if (e != printed.end_select) {
        at_label(11, 1, std::string(1, char(10 * e + 32)));
        at_label(11, 2, std::string(1, char(42 - 10 * e)));
        printed.end_select = e;
    }
    const std::string approach = approach_text(overhead);
    if (approach != printed.approach) {
        at_label(18, 1, approach);
        printed.approach = approach;
    }
    if (AIM_POINT_MODE != printed.aim_mode) {
        at_label(20, 3, AIM_POINT_MODE == 1 ? "CLSE" : "NOM ");
        printed.aim_mode = AIM_POINT_MODE;
    }
    if (entry != printed.entry) {
        at_label(14, 2, entry == 1 ? "NEP" : "MEP");
        printed.entry = entry;
    }
}

} // namespace

void crt::detail::reset_hsd()
{
    previous = Picture{};
    printed = Printed{};
}

std::string crt::accel_text(float normal_accel)
{
    const float tenths = std::nearbyint(normal_accel / PAGE_G * 10.0f);
    const long v = std::isfinite(tenths) ? long(std::fmin(std::fabs(tenths), 1e9f)) : 0;
    std::string t = std::to_string(v);
    if (v < 10)
        t = "0" + t;
    t.insert(t.size() - 1, ".");
    if (normal_accel < 0.0f) {
        if (t[0] == '0')
            t[0] = '-';
        else
            t = "-" + t;
    }
    return t;
}

void crt::predicted_track(float v, float roll, float t, double& forward, double& lateral)
{
    const double speed = std::fmax(double(v), 2.0);
    if (roll == 0.0f) {
        forward = speed * t;
        lateral = 0.0;
        return;
    }
    // A steady turn of radius R = V^2 / a at the rate w = a / V, a the
    // lateral acceleration of the bank. With u = w t: forward R sin u,
    // lateral R (1 - cos u), written as V t times the ratios so that a
    // slight bank loses nothing to cancellation.
    const double a = std::tan(double(roll)) * double(PAGE_G);
    const double u = a / speed * t;
    const double vt = speed * t;
    if (!std::isfinite(u) || u == 0.0) {
        forward = vt;
        lateral = 0.0;
        return;
    }
    const double half = std::sin(u / 2.0);
    forward = vt * std::sin(u) / u;
    lateral = vt * 2.0 * half * half / u;
}

void HSD_BKGND(int16_t x, int16_t y)
{
    static const char* const first[] = {"41 SITE   ", "PRI       3 ", "SEC       4 ",
                                        "          5 "};
    static const char* const second[] = {"TAEM TGT", "G&N        6", " EP        7",
                                         "AIM        8", "S/B        9"};
    for (int j = 0; j < 4; ++j) detail::text(x, y + LINE * j, first[j]);
    for (int j = 0; j < 5; ++j) detail::text(x + 14 * COLUMN, y + LINE * j, second[j]);
}

void HSD_DIP(int16_t& site, int16_t& end_select, int16_t& overhead, int16_t& entry,
             int16_t& /*crashed*/)
{
    if (HSD_PAGE_DRAWN == 0) {
        printed = Printed{};
        ERASECRT();
        detail::line(12, LABEL_Y - 1, PLOT_X2, LABEL_Y - 1, DRAW_COLOUR);
        HSD_BKGND(LABEL_X, LABEL_Y);
        HSD_PAGE_DRAWN = 1;
    }
    if (TAEM_PHASE != printed.phase) {
        detail::text(9, 12, "305" + std::to_string(TAEM_PHASE) + "/50/HORIZ SIT ");
        printed.phase = TAEM_PHASE;
    }

    std::string accel = accel_text(NORMAL_ACCEL);
    if (accel.size() < ACCEL_CELLS)
        accel.resize(ACCEL_CELLS, ' ');

    // Pixels per foot: the aim point and the cone's abeam point fit in, or
    // the whole range to go once it is the longer.
    float span = AL_RANGE_REF_X - HAC_X > RANGE_TO_GO ? AL_RANGE_REF_X - HAC_X
                                                      : RANGE_TO_GO + AL_RANGE_REF_X;
    if (!(span >= 1.0f))
        span = 1.0f;
    const float k = PIXELS_ACROSS / span;
    const float c = std::cos(TRACK_ANGLE), s = std::sin(TRACK_ANGLE);
    // Runway-frame (X, Y), ft, to the page, track up.
    auto map = [&](float X, float Y, int32_t& px, int32_t& py) {
        const float dx = RUNWAY_POS(1) - X, dy = RUNWAY_POS(2) - Y;
        px = pixel(float(CENTRE_X) + k * (dx * s - dy * c));
        py = pixel(float(CENTRE_Y) + k * (dx * c + dy * s));
    };

    Picture now;
    int32_t bx = 0, by = 0;
    map(AL_RANGE_REF_X, 0.0f, now.aim.x, now.aim.y);
    map(HAC_X, 0.0f, bx, by);
    map(HAC_X, float(HAC_SIDE) * HAC_BASE_RADIUS, now.hac.x, now.hac.y);
    now.hac.r = pixel(k * HAC_RADIUS);

    const float v = std::sqrt(RUNWAY_VEL(1) * RUNWAY_VEL(1) + RUNWAY_VEL(2) * RUNWAY_VEL(2));
    for (int i = 0; i < 3; ++i) {
        double f = 0.0, l = 0.0;
        predicted_track(v, ROLL_ANGLE, PREDICT_TIMES[i], f, l);
        now.dots[i].x = pixel(CENTRE_X + double(k) * l);
        now.dots[i].y = pixel(CENTRE_Y - double(k) * f);
    }

    now.x1 = now.aim.x;
    now.y1 = now.aim.y;
    now.x2 = bx;
    now.y2 = by;
    int32_t xmin = PLOT_X1, xmax = PLOT_X2, ymin = PLOT_Y1, ymax = PLOT_Y2;
    OutcodeWeights bits;
    bits(1) = 1;
    bits(2) = 2;
    bits(3) = 4;
    bits(4) = 8;
    CLIPPER(now.x1, now.y1, now.x2, now.y2, xmin, xmax, ymin, ymax, now.visible, bits);

    // Everything old goes before anything new is drawn; the symbol and the
    // readout come after the erase so that it cannot cut them.
    draw(previous, ERASE_COLOUR);
    detail::text(97, 124, accel);
    orbiter_symbol();
    draw(now, DRAW_COLOUR);
    previous = now;

    labels(site, end_select, overhead, entry);
}
