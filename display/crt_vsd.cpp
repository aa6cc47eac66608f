// The vertical situation pages (VERT SIT 1 for the high part of the
// terminal area, VERT SIT 2 for the lower part of the approach): a chart of
// altitude over range with the orbiter symbol on it, and at the right a
// scale that shows the pitch attitude against the limits of the speed (the
// chevron, left of it) and the energy over weight against its reference,
// the S-turn line and the straight-in line (the markers, right of it).
//
// Plot units: screen x = round(x0 + sx X), y = round(sy Y + y0), Y down.
#include <algorithm>
#include <cmath>
#include <string>

#include "display/crt_draw.h"
#include "display/crt_pages.h"
#include "display/planar_text.h"
#include "platform/vga.h"
#include "core/frames.h"
#include "core/guidance_display.h"
#include "core/s_turn.h"
#include "core/vehicle_values.h"

using namespace crt;
using crt::detail::hold;
using crt::detail::pixel;

namespace {

constexpr float X0 = 9.0f, Y0 = 10.0f;
constexpr float SX = 0.15625f, SY = 0.28043777f; // pixels per plot unit

// The scale, plot units: its line, its two ticks, its base.
constexpr float SCALE_X = 911.0f, SCALE_TOP = 219.0f, SCALE_BOTTOM = 658.0f;
constexpr float TICK_HI = 328.0f, TICK_LO = 548.0f;
constexpr float SCALE_SPAN = 220.0f; // plot units from TICK_LO up to TICK_HI
constexpr float CHEVRON_X = 905.0f, MARKS_X = 917.0f;

constexpr float NO_SHOW_BELOW = 20000.0f;   // ft of gear altitude: no E/W marks below
constexpr float STRAIGHT_IN_RANGE = 212663.0f; // ft of range to go: straight-in line beyond
constexpr float EW_PER_V2 = 0.0155405f;     // ft per (ft/s)^2: 1 / (2 g)

int screen_x(float X) { return pixel(X0 + SX * X); }
int screen_y(float Y) { return pixel(SY * Y + Y0); }

struct PlotPoint {
    float x, y;
};
struct Label {
    PlotPoint at;
    const char* text;
};

void polyline(std::initializer_list<PlotPoint> points)
{
    const PlotPoint* p = points.begin();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        detail::line(screen_x(p[i].x), screen_y(p[i].y), screen_x(p[i + 1].x),
                     screen_y(p[i + 1].y), DRAW_COLOUR);
}

void print_labels(std::initializer_list<Label> labels)
{
    for (const Label& l : labels) detail::text(screen_x(l.at.x), screen_y(l.at.y), l.text);
}

void chart(int page)
{
    if (page == 1) {
        polyline({{94, 581}, {160, 446}, {290, 337}, {788, 136}});
        print_labels({{{370, 230}, "300"}});
        polyline({{133, 581}, {350, 358}, {444, 298}, {788, 166}});
        print_labels({{{806, 150}, "255"}, {{320, 380}, "230"}, {{142, 554}, "255"}});
        polyline({{233, 581}, {598, 297}, {788, 217}});
        print_labels({{{710, 250}, "220"}, {{510, 380}, "190"}, {{303, 554}, "210"}});
    } else {
        polyline({{142, 577}, {142, 533}, {400, 95}});
        print_labels({{{27, 552}, "290"}, {{50, 473}, "315"}, {{303, 68}, "315"}});
        polyline({{142, 554}, {533, 95}});
        print_labels({{{323, 314}, "270"}, {{514, 68}, "255"}});
        polyline({{142, 577}, {219, 485}, {798, 95}});
        print_labels({{{290, 446}, "210"}, {{828, 78}, "210"}});
    }
}

// The scale's line and its two ticks (drawn again after the marks beside
// them have been erased).
void scale_line()
{
    const int xs = screen_x(SCALE_X);
    detail::line(xs, screen_y(SCALE_TOP), xs, screen_y(SCALE_BOTTOM), DRAW_COLOUR);
}
void scale_ticks()
{
    const int xs = screen_x(SCALE_X);
    for (float Y : {TICK_HI, TICK_LO})
        detail::line(xs - 2, screen_y(Y), xs + 2, screen_y(Y), DRAW_COLOUR);
}

// A mark of the scale: where it was drawn last, if it is on the page now.
struct Mark {
    bool shown = false;
    int y = 0;
};

// The orbiter symbol: 5 rows of a 32-pixel pattern, bit 31 leftmost; the
// side view, nose left, in pattern columns 4 to 11.
constexpr uint32_t SYMBOL[5] = {0x00300000, 0x00500000, 0x07900000, 0x08100000, 0x07E00000};
constexpr int SYMBOL_ROWS = 5, WINDOW_BYTES = 4;

struct VsState {
    int16_t last_phase[2] = {0, 0};
    Mark chevron;
    // E/W markers, first call of the program on.
    bool ew_started = false;
    bool blink = true;
    bool cue_shown = false;
    Mark triangle, straight_in, ticks[3];
    float s_turn_energy = 0.0f; // ft, the page's own S-turn line
    int16_t s_turn_flag = 0;    // and flag, apart from guidance's
    // The symbol: the window it was drawn in and the plane-1 bytes under it.
    bool symbol_shown = false;
    int window_column = 0, window_line = 0;
    uint8_t saved[SYMBOL_ROWS][WINDOW_BYTES] = {};
};

VsState st;

void seq(uint8_t index, uint8_t value)
{
    vga::outpw(vga::PORT_SEQ_INDEX, static_cast<uint16_t>(index | (value << 8)));
}
void gc(uint8_t index, uint8_t value)
{
    vga::outpw(vga::PORT_GC_INDEX, static_cast<uint16_t>(index | (value << 8)));
}

// The pixels of byte column `column` that lie in the CRT area, as a bit mask.
uint8_t area_mask(int column)
{
    uint8_t m = 0;
    for (int i = 0; i < 8; ++i) {
        const int x = 8 * column + i;
        if (x >= AREA_X1 && x <= AREA_X2)
            m = static_cast<uint8_t>(m | (0x80 >> i));
    }
    return m;
}
bool line_in_area(int line) { return line >= AREA_Y1 && line <= AREA_Y2; }

// Plane-1 reads; planes 1 and 3 written, plain, through the bit mask.
void symbol_registers()
{
    gc(0x05, 0x00);
    gc(0x04, 0x01);
    gc(0x03, 0x00);
    gc(0x08, 0xFF);
    gc(0x01, 0x00);
    seq(0x02, 0x0A);
}

// Writes value into planes 1 and 3 of the byte, only at its pixels inside
// the CRT area (the read loads the latches that keep the others).
void write_planes_1_3(int line, int column, uint8_t value)
{
    const uint8_t mask = area_mask(column);
    if (mask == 0 || !line_in_area(line))
        return;
    const auto offset = static_cast<uint16_t>(80 * line + column);
    gc(0x08, mask);
    (void)vga::mem_read8(offset);
    vga::mem_write8(offset, value);
}

void restore_symbol()
{
    if (!st.symbol_shown)
        return;
    symbol_registers();
    for (int r = 0; r < SYMBOL_ROWS; ++r)
        for (int j = 0; j < WINDOW_BYTES; ++j)
            write_planes_1_3(st.window_line + r, st.window_column + j, st.saved[r][j]);
    st.symbol_shown = false;
    GRESETB();
}

// The E/W triangle, apex left at (x, y); the straight-in arrow; a tick.
void triangle(int x, int y, int colour)
{
    detail::line(x, y, x + 3, y + 3, colour);
    detail::line(x, y, x + 3, y - 3, colour);
    detail::line(x + 3, y - 3, x + 3, y + 3, colour);
}
void straight_in(int x, int y, int colour)
{
    detail::line(x, y, x + 2, y + 2, colour);
    detail::line(x, y, x + 2, y - 2, colour);
    detail::line(x, y, x + 6, y, colour);
}
void chevron(int x, int y, int colour)
{
    detail::line(x, y, x - 3, y + 3, colour);
    detail::line(x, y, x - 3, y - 3, colour);
    detail::line(x - 3, y - 3, x - 3, y + 3, colour);
}

// Lines where a mark of up to 3 pixels either side stays in the CRT area.
constexpr double MARK_Y1 = AREA_Y1 + 3, MARK_Y2 = AREA_Y2 - 3;

void page_procedure(int page, int16_t& drawn, float& e_ref)
{
    float x0 = X0, sx = SX, y0 = Y0, sy = SY, a = 0.0f, l = 0.0f;
    int16_t& last_phase = st.last_phase[page - 1];
    if (drawn == 0) {
        last_phase = 0;
        ERASECRT();
        chart(page);
        E_W_THETA_BKGND(x0, sx, y0, sy, a, l);
        drawn = 1;
        // ERASECRT took the marks, the chevron and the symbol with it.
        st.chevron.shown = false;
        st.triangle.shown = st.straight_in.shown = false;
        for (Mark& t : st.ticks) t.shown = false;
        st.symbol_shown = false;
    } else {
        // The symbol's old place gets its bytes back before anything there
        // is drawn anew, so that they cannot bring back old marks or text.
        restore_symbol();
        a = TICK_LO;
        l = SCALE_SPAN * sy;
    }
    if (TAEM_PHASE != last_phase) {
        detail::text(9, 12, "305" + std::to_string(TAEM_PHASE) + "   VERT SIT " + std::to_string(page));
        last_phase = TAEM_PHASE;
    }
    E_W_BUG(x0, sx, y0, sy, a, l, e_ref);
    int16_t xm = static_cast<int16_t>(screen_x(CHEVRON_X));
    THETA_LIMITS(xm, a, l, x0, sx, y0, sy);
    scale_ticks();
    int16_t p = static_cast<int16_t>(page);
    VSBUG_PLOTTER(x0, y0, sx, sy, p);
}

} // namespace

void crt::detail::reset_vsd() { st = VsState{}; }

void crt::theta_limits(float rel_speed, float alpha_ref, float& theta_lo, float& theta_hi)
{
    const float m = rel_speed * 0.001f;
    const float q = m < 1.0f ? std::min(4.5f, 4.5f - (m - 0.6f) * 4.85f) : 2.1f;
    const float gamma0 = std::atan(-1.0f / q);
    theta_hi = alpha_ref * 0.01745f + gamma0;
    float gamma = -0.43625f;
    float q2 = q;
    for (int i = 0; i < 3; ++i) {
        const float d = gamma - gamma0;
        float den = 1.0f - d * d / 2.0f;
        if (std::fabs(den) < 1e-6f)
            den = std::copysign(1e-6f, den);
        q2 = q / den * 0.46694f;
        gamma = std::atan(-1.0f / q2);
    }
    const float alpha2 = (q2 - q) * 2.9525f + alpha_ref;
    theta_lo = alpha2 * 0.01745f + gamma;
}

void VS1_DIP(int16_t& drawn, int16_t& /*overhead*/, int16_t& /*entry*/, float& e_ref)
{
    page_procedure(1, drawn, e_ref);
}

void VS2_DIP(int16_t& drawn, int16_t& /*overhead*/, int16_t& /*entry*/, float& e_ref)
{
    page_procedure(2, drawn, e_ref);
}

void E_W_THETA_BKGND(float& x0, float& sx, float& y0, float& sy, float& a, float& l)
{
    auto y_of = [&](float Y) { return pixel(y0 + sy * Y); };
    const int xs = pixel(x0 + SCALE_X * sx);
    const int cw = TEXT_FONT.CHAR_WIDTH;
    detail::line(xs, y_of(SCALE_TOP), xs, y_of(SCALE_BOTTOM), DRAW_COLOUR);
    for (float Y : {TICK_HI, TICK_LO})
        detail::line(xs - 2, y_of(Y), xs + 2, y_of(Y), DRAW_COLOUR);
    a = TICK_LO;
    l = SCALE_SPAN * sy;
    detail::text(xs - 8 * cw, y_of(TICK_HI) - 5, "NOSE HI");
    detail::text(xs + 8, y_of(TICK_HI) - 5, "STN");
    detail::text(xs + 8, pixel(y0 + 413.0f * sy - 10.0f), "NOM");
    detail::text(xs - 8 * cw, y_of(TICK_LO) - 5, "NOSE LO");
    detail::text(xs + 8, y_of(TICK_LO) - 5, "MEP");
    detail::text(xs + cw, y_of(217.0f), "E/W");
    detail::text(xs - 2 * cw, y_of(217.0f), std::string(1, char(11)));
}

void E_W_BUG(float& x0, float& sx, float& y0, float& sy, float& a, float& l, float& e_ref)
{
    const int xb = pixel(x0 + MARKS_X * sx);
    if (!st.ew_started) {
        st.ew_started = true;
        st.blink = true;
    }
    float ew = REL_SPEED * REL_SPEED * EW_PER_V2 + GEAR_ALTITUDE; // ft
    float e_si = ew;
    const bool straight_in_shown = HAC_OVERHEAD == 1 && RANGE_TO_GO > STRAIGHT_IN_RANGE;
    if (straight_in_shown) {
        e_si = 0.582235f * (RANGE_TO_GO - (2.0f * HAC_TURN_ANGLE - 6.28f) * HAC_RADIUS) - 25943.0f;
        if (ew < e_si && !st.cue_shown) {
            detail::text(13, AREA_Y2 - 2 * TEXT_FONT.LINE_HEIGHT, "OTT ST IN");
            st.cue_shown = true;
        }
    }
    if (TAEM_PHASE < 3)
        S_TURN_COMP(e_ref, ew, st.s_turn_energy, st.s_turn_flag);
    float top = std::max(st.s_turn_energy, e_ref + 8000.0f);
    if (!(top >= 1.0f))
        top = 1.0f;
    const float k = l / top; // pixels per ft
    auto y_of = [&](float e) {
        return static_cast<int>(hold(pixel(y0 + a * sy - std::max(0.0f, e) * k), MARK_Y1, MARK_Y2));
    };

    // Everything old first, then everything new: a new mark is never cut
    // by the erase of an old one.
    if (st.triangle.shown)
        triangle(xb, st.triangle.y, ERASE_COLOUR);
    if (st.straight_in.shown)
        straight_in(xb, st.straight_in.y, ERASE_COLOUR);
    if (st.ticks[0].shown)
        detail::line(xb + 3, st.ticks[0].y, xb - 1, st.ticks[0].y, ERASE_COLOUR);
    for (int i = 1; i < 3; ++i)
        if (st.ticks[i].shown)
            detail::line(xb, st.ticks[i].y, xb + 5, st.ticks[i].y, ERASE_COLOUR);
    st.triangle.shown = st.straight_in.shown = false;
    for (Mark& t : st.ticks) t.shown = false;

    st.blink = st.s_turn_flag != 0 ? !st.blink : true;
    const bool high = GEAR_ALTITUDE > NO_SHOW_BELOW;
    if (st.blink && high) {
        st.triangle = {true, y_of(ew)};
        triangle(xb, st.triangle.y, DRAW_COLOUR);
    }
    if (straight_in_shown) {
        st.straight_in = {true, y_of(e_si)};
        straight_in(xb, st.straight_in.y, DRAW_COLOUR);
    }
    if (high) {
        st.ticks[0] = {true, y_of(e_ref)};
        st.ticks[1] = {true, y_of(e_ref + 8000.0f)};
        st.ticks[2] = {true, y_of(e_ref - 4000.0f)};
        detail::line(xb + 3, st.ticks[0].y, xb - 1, st.ticks[0].y, DRAW_COLOUR);
        for (int i = 1; i < 3; ++i) detail::line(xb, st.ticks[i].y, xb + 5, st.ticks[i].y, DRAW_COLOUR);
    }
    scale_line();
}

void THETA_LIMITS(int16_t& xm, float& a, float& l, float& x0, float& sx, float& y0, float& sy)
{
    (void)x0;
    (void)sx;
    float lo = 0.0f, hi = 0.0f;
    crt::theta_limits(REL_SPEED, ALPHA_REF, lo, hi);
    float pos = 0.0f;
    if (hi != lo)
        pos = (PITCH_ANGLE - lo) * l / (hi - lo);
    else
        pos = PITCH_ANGLE >= lo ? l : 0.0f;
    pos = static_cast<float>(hold(pos, 0.0, l));
    const int y = pixel(y0 + (a * sy - pos));
    if (st.chevron.shown)
        chevron(xm, st.chevron.y, ERASE_COLOUR);
    chevron(xm, y, DRAW_COLOUR);
    st.chevron = {true, y};
}

void VSBUG_PLOTTER(float& x0, float& y0, float& sx, float& sy, int16_t& page)
{
    const float range = RANGE_TO_GO + HAC_X; // ft
    const float h = GEAR_ALTITUDE;           // ft
    float X = 0.0f, Y = 0.0f;
    if (page == 1) {
        X = 0.001979f * (range + 30446.0f);
        Y = 0.0071f * (113000.0f - h);
    } else {
        X = 0.006546f * (range + 31951.0f);
        Y = 0.02264f * (34086.0f - h);
    }
    const double line_height = TEXT_FONT.LINE_HEIGHT;
    int16_t x = static_cast<int16_t>(pixel(hold(x0 + sx * X, x0 + 4.0, AREA_X2)));
    int16_t y = static_cast<int16_t>(
        pixel(hold(sy * Y + y0 - 4.0f, 15.0, AREA_Y2 - 2.0 * line_height - 5.0)));
    PREDICT(x, y);
}

void PREDICT(int16_t& x, int16_t& y)
{
    symbol_registers();
    if (st.symbol_shown) {
        for (int r = 0; r < SYMBOL_ROWS; ++r)
            for (int j = 0; j < WINDOW_BYTES; ++j)
                write_planes_1_3(st.window_line + r, st.window_column + j, st.saved[r][j]);
    }
    st.symbol_shown = true;

    // Byte column b and shift s of x; near the left edge the window stops at
    // column 2 and its first byte is left out, so nothing lands left of x 24.
    int b = x >> 3, s = x & 7;
    bool drop_first = false;
    if (b == 3) {
        drop_first = true;
    } else if (b < 3) {
        s = 0;
        b = 3;
        drop_first = true;
    }
    st.window_column = b - 1;
    st.window_line = y;
    for (int r = 0; r < SYMBOL_ROWS; ++r) {
        const uint32_t row = SYMBOL[r] >> s;
        for (int j = 0; j < WINDOW_BYTES; ++j) {
            const int line = y + r, column = b - 1 + j;
            uint8_t under = 0;
            if (line_in_area(line) && area_mask(column) != 0)
                under = vga::mem_read8(static_cast<uint16_t>(80 * line + column));
            st.saved[r][j] = under;
            if (drop_first && j == 0)
                continue;
            const auto bits = static_cast<uint8_t>(row >> (24 - 8 * j));
            write_planes_1_3(line, column, static_cast<uint8_t>(under | bits));
        }
    }
    GRESETB();
}
