// The title picture (front.dat): the orbiter seen from above, gliding over the
// Earth's limb against the stars, with the system's name. Drawn here with the
// runtime's graphics statements on the card in mode 12h and saved plane by
// plane, 160 records of three scan lines.
//
// The launcher shows it with its title palette, so the colour numbers stand
// for grey levels rising with the number (0 darkest, 15 white), except colour
// 6, which is pure blue.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx.h"
#include "platform/vga.h"

namespace front_art {

enum Colour : int {
    SPACE = 0,
    GLOW_1 = 1,
    GLOW_2 = 2,
    GLOW_3 = 3,
    SHADOW = 4,
    TILE = 4, // the dark heat-shield tiles
    DARK_GREY = 5,
    OCEAN = 6,
    MID_GREY = 7,
    STAR_DIM = 9,
    STAR = 11,
    LIGHT = 12,
    BODY = 14,
    WHITE = 15,
};

constexpr int PICTURE_RECORDS = 160;
constexpr int RECORD_BYTES = 960;

// A point of the orbiter's planform, ft: x from the nose toward the tail, y
// to the right wing.
struct Ft {
    double x, y;
};

// Where the planform lands on the screen: nose toward the upper right.
struct Placement {
    double cx = 350.0, cy = 215.0; // screen position of the planform's point (61, 0)
    double scale = 1.75;           // pixels a foot
    double heading = 0.62;         // rad: the nose direction from screen up toward the right
    gfx::Coord operator()(Ft p) const
    {
        // The nose direction and the right wing's on the screen (y down).
        const double nx = std::sin(heading), ny = -std::cos(heading);
        const double rx = std::cos(heading), ry = std::sin(heading);
        const double ahead = (61.0 - p.x) * scale, right = p.y * scale;
        const double x = cx + ahead * nx + right * rx;
        const double y = cy + ahead * ny + right * ry;
        return gfx::at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
};

inline void polygon(const Placement& at, std::initializer_list<Ft> points, int colour)
{
    const Ft* first = points.begin();
    const Ft* prev = first;
    for (const Ft* p = first + 1; p != points.end(); ++p) {
        gfx::line(at(*prev), at(*p), colour);
        prev = p;
    }
    gfx::line(at(*prev), at(*first), colour);
}

// One half of the planform's outline (right side, y >= 0), nose to tail.
inline constexpr Ft HALF_OUTLINE[] = {
    {0, 0},    {2, 3},    {6, 5.5},  {12, 7.5}, {20, 8.8}, {30, 9.5},  {44, 9.8},
    {58, 13},  {72, 19},  {80, 24},  {92, 33},  {100, 39}, {106, 39.5}, {108, 36},
    {108, 14}, {112, 11}, {121, 11}, {122, 6},  {122, 0},
};

inline void orbiter(const Placement& at)
{
    // Outline, both sides, then the body filled from its middle.
    constexpr int n = sizeof HALF_OUTLINE / sizeof HALF_OUTLINE[0];
    for (double side : {1.0, -1.0})
        for (int i = 0; i + 1 < n; ++i)
            gfx::line(at({HALF_OUTLINE[i].x, side * HALF_OUTLINE[i].y}),
                      at({HALF_OUTLINE[i + 1].x, side * HALF_OUTLINE[i + 1].y}), BODY);
    const gfx::Coord middle = at({60, 0});
    gfx::paint(middle, BODY, BODY);

    // The wing leading edges and the nose cap in the dark tiles, a few pixels wide.
    for (double d = 0.0; d <= 1.6; d += 0.4)
        for (double side : {1.0, -1.0}) {
            gfx::line(at({58 + d, side * (13 - d)}), at({100 + d, side * (39 - d)}), TILE);
            gfx::line(at({44 + d, side * (9.8 - d)}), at({58 + d, side * (13 - d)}), TILE);
        }
    for (double r = 0.0; r <= 4.0; r += 0.5)
        polygon(at, {{r, 0}, {2 + r * 0.5, 3 - r * 0.3}, {2 + r * 0.5, -3 + r * 0.3}}, TILE);

    // Cockpit windows.
    for (double side : {1.0, -1.0}) {
        polygon(at, {{13, side * 1.5}, {16, side * 1.5}, {16, side * 5.0}, {14, side * 4.5}}, SPACE);
        gfx::paint(at({15, side * 3.0}), SPACE, SPACE);
    }

    // Payload bay doors: the hinge lines and the seam down the middle.
    for (double side : {1.0, -1.0}) gfx::line(at({30, side * 8.2}), at({98, side * 8.2}), MID_GREY);
    gfx::line(at({30, 0}), at({98, 0}), MID_GREY);
    for (double x = 40; x <= 90; x += 12.5) gfx::line(at({x, -8.2}), at({x, 8.2}), MID_GREY);

    // Engine pods and the fin along the centre line, the elevons' hinge line.
    for (double side : {1.0, -1.0}) {
        polygon(at, {{100, side * 5}, {112, side * 5.5}, {121, side * 5.5}, {121, side * 9}, {104, side * 8.5}},
                LIGHT);
        gfx::line(at({104, side * 14}), at({104, side * 38}), MID_GREY);
    }
    for (double d = -0.6; d <= 0.6; d += 0.6) gfx::line(at({96, d}), at({126, d}), LIGHT);
}

inline void stars()
{
    // A fixed sequence, the same picture at every build.
    uint32_t seed = 20261227u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 170; ++i) {
        const int x = static_cast<int>(next(640));
        const int y = static_cast<int>(next(330));
        const int colour = STAR_DIM + static_cast<int>(next(7));
        gfx::pset(gfx::at(x, y), colour);
        if (colour >= 14) {
            gfx::pset(gfx::at(x + 1, y), colour - 4);
            gfx::pset(gfx::at(x, y + 1), colour - 4);
        }
    }
}

inline void earth()
{
    // The limb: a circle far below the screen, ringed by a thin glowing
    // atmosphere, the ocean blue with bands of cloud.
    const gfx::Coord centre = gfx::at(320, 1520);
    constexpr double radius = 1150.0; // its top at line 370
    const int glow[] = {GLOW_1, GLOW_1, GLOW_2, GLOW_2, GLOW_3, GLOW_3, MID_GREY, MID_GREY, LIGHT, LIGHT};
    for (int i = 0; i < 10; ++i) gfx::circle(centre, radius + 9.0 - i, glow[i]);
    gfx::paint(gfx::at(320, 380), OCEAN, LIGHT);
    uint32_t seed = 7u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 10) % n;
    };
    for (int i = 0; i < 26; ++i) {
        const int y = 382 + static_cast<int>(next(48)); // above the subtitle
        const int x = static_cast<int>(next(640));
        const int w = 20 + static_cast<int>(next(70));
        const int colour = next(3) == 0 ? WHITE : LIGHT;
        for (int k = 0; k < 3; ++k) {
            const int x1 = x + k * 3, x2 = x + w - k * 5;
            // Only over the ocean: the clouds lie on the Earth.
            for (int xx = x1; xx <= x2; ++xx)
                if (gfx::point(xx, y + k) == OCEAN) gfx::pset(gfx::at(xx, y + k), colour);
        }
    }
}

// Text from the graphics font, each pixel a block of scale x scale, with a
// shadow one block down and right.
inline void big_text(int x, int y, int scale, std::string_view s, int colour, int shadow)
{
    const uint8_t* font = gfx::graphics_font();
    for (int pass = 0; pass < 2; ++pass) {
        const int dx = pass == 0 ? scale / 2 + 1 : 0;
        const int c = pass == 0 ? shadow : colour;
        for (size_t i = 0; i < s.size(); ++i) {
            const uint8_t* glyph = font + 16 * static_cast<unsigned char>(s[i]);
            for (int row = 0; row < 16; ++row)
                for (int col = 0; col < 8; ++col)
                    if (glyph[row] & (0x80 >> col)) {
                        const int px = x + static_cast<int>(i) * 8 * scale + col * scale + dx;
                        const int py = y + row * scale + dx;
                        gfx::line(gfx::at(px, py), gfx::at(px + scale - 1, py + scale - 1), c,
                                  gfx::LineKind::FilledBox);
                    }
        }
    }
}

inline constexpr std::string_view TITLE = "VEXO";
inline constexpr std::string_view SUBTITLE = "ORBITER APPROACH AND LANDING";

// Draws the whole picture on the card (mode 12h already set).
inline void draw_front_picture()
{
    gfx::line(gfx::at(0, 0), gfx::at(639, 479), SPACE, gfx::LineKind::FilledBox);
    stars();
    earth();
    orbiter(Placement{});
    big_text(36, 28, 6, TITLE, WHITE, GLOW_3);
    big_text(320 - static_cast<int>(SUBTITLE.size()) * 8, 440, 2, SUBTITLE, WHITE, SHADOW);
}

// The picture's 160 records: record k holds lines 3(k - 1) to 3(k - 1) + 2,
// plane 0 of the three lines first, then planes 1, 2 and 3.
inline std::vector<uint8_t> front_records()
{
    std::vector<uint8_t> out;
    out.reserve(PICTURE_RECORDS * RECORD_BYTES);
    const auto& c = vga::card();
    for (int k = 0; k < PICTURE_RECORDS; ++k)
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 240; ++i)
                out.push_back(c.plane[static_cast<size_t>(p)][static_cast<size_t>(240 * k + i)]);
    return out;
}

} // namespace front_art
