// The CRT pages: the horizontal situation page, the two vertical situation
// pages, the clipped circle and the CRT area's clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "display/crt_pages.h"
#include "display/planar_text.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "core/frames.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/traj_params.h"
#include "tests/display/card_test_helpers.h"

using namespace card_test;

namespace {

constexpr double PI = 3.14159265358979323846;

// The simulator's font, from its readable source: "glyph N" and 10 rows of
// '.' and '#'.
std::string simulator_font()
{
    std::ifstream in(std::string(VEXO_SOURCE_DIR) + "/data/fonts/smgprint.txt");
    std::string font(1260, '\0');
    std::string line;
    int code = 0, row = 10;
    while (std::getline(in, line)) {
        if (line.rfind("glyph ", 0) == 0) {
            code = std::atoi(line.c_str() + 6);
            row = 0;
        } else if (code >= 1 && code <= 126 && row < 10 && line.size() >= 8 &&
                   (line[0] == '.' || line[0] == '#')) {
            unsigned char bits = 0;
            for (int i = 0; i < 8; ++i)
                if (line[size_t(i)] == '#') bits = static_cast<unsigned char>(bits | (0x80 >> i));
            font[size_t(code - 1) * 10 + size_t(row++)] = static_cast<char>(bits);
        }
    }
    return font;
}

bool in_crt(int x, int y)
{
    return x >= crt::AREA_X1 && x <= crt::AREA_X2 && y >= crt::AREA_Y1 && y <= crt::AREA_Y2;
}

// The panel area's pixels, line after line.
std::vector<uint8_t> panel_pixels()
{
    std::vector<uint8_t> p(size_t(640) * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 640; ++x) p[size_t(y) * 640 + size_t(x)] = uint8_t(pixel(y, x));
    return p;
}

// Pixels outside the CRT area that are not colour c.
long outside_not(int c)
{
    long n = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 640; ++x)
            if (!in_crt(x, y) && pixel(y, x) != c) ++n;
    return n;
}

// Pixels of colour c in the rectangle.
int count_colour(int x1, int y1, int x2, int y2, int c)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (pixel(y, x) == c) ++n;
    return n;
}

void fill_rect(int x1, int y1, int x2, int y2, int c)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) set_pixel(y, x, c);
}

// The panel around the CRT in colour 7, the CRT area in colour 0.
void panel_around_crt()
{
    fill_rect(0, 0, 639, 239, 7);
    fill_rect(crt::AREA_X1, crt::AREA_Y1, crt::AREA_X2, crt::AREA_Y2, 0);
}

// A flight state, as the simulator leaves it for the pages.
struct State {
    const char* what = "";
    float x = -58400.0f, y = 14000.0f; // ft, runway frame
    float vx = 0.0f, vy = -600.0f;     // ft/s
    float track = float(1.5 * PI);     // rad
    float roll = float(30.0 * PI / 180.0);
    float nz = 36.0f;                  // ft/s^2
    float range = 70000.0f;            // ft to go
    float hac_x = -42400.0f, hac_radius = 16000.0f, hac_turn = 1.6f;
    int16_t hac_side = 1, overhead = 1, phase = 2, aim_mode = 0;
    float select_y = -5000.0f;
    float altitude = 30000.0f;         // ft of gear altitude
    float speed = 700.0f;              // ft/s
    float pitch = -0.2f;               // rad
    float alpha_ref = 11.0f;           // degrees
    float e_ref = 30000.0f;            // ft

    void apply() const
    {
        RUNWAY_POS(1) = x;
        RUNWAY_POS(2) = y;
        RUNWAY_VEL(1) = vx;
        RUNWAY_VEL(2) = vy;
        TRACK_ANGLE = track;
        ROLL_ANGLE = roll;
        NORMAL_ACCEL = nz;
        RANGE_TO_GO = range;
        HAC_X = hac_x;
        HAC_RADIUS = hac_radius;
        HAC_TURN_ANGLE = hac_turn;
        HAC_BASE_RADIUS = 14000.0f;
        HAC_SIDE = hac_side;
        HAC_OVERHEAD = overhead;
        HAC_SELECT_Y = select_y;
        TAEM_PHASE = phase;
        AIM_POINT_MODE = aim_mode;
        AL_RANGE_REF_X = 1000.0f;
        GEAR_ALTITUDE = altitude;
        REL_SPEED = speed;
        PITCH_ANGLE = pitch;
        ALPHA_REF = alpha_ref;
        E_REF = e_ref;
    }
};

// On the cone, turning right toward the final approach.
State on_the_cone() { return State{}; }

// Far out, high, before the cone: the vertical page 1's part of the flight.
State far_out()
{
    State s;
    s.what = "far out";
    s.x = -240000.0f;
    s.y = -60000.0f;
    s.vx = 1300.0f;
    s.vy = 500.0f;
    s.track = 0.37f;
    s.roll = 0.0f;
    s.nz = 30.0f;
    s.range = 250000.0f;
    s.hac_turn = 4.0f;
    s.phase = 1;
    s.altitude = 60000.0f;
    s.speed = 1450.0f;
    s.pitch = -0.35f;
    s.alpha_ref = 13.3f;
    s.e_ref = 90000.0f;
    return s;
}

// On the final approach, wings level along the centre line.
State on_final()
{
    State s;
    s.what = "on final";
    s.x = -20000.0f;
    s.y = -150.0f;
    s.vx = 480.0f;
    s.vy = 5.0f;
    s.track = 0.01f;
    s.roll = 0.0f;
    s.nz = 32.0f;
    s.range = 21000.0f;
    s.hac_turn = 0.0f;
    s.hac_radius = 14000.0f;
    s.phase = 4;
    s.altitude = 6000.0f;
    s.speed = 480.0f;
    s.pitch = -0.3f;
    s.e_ref = 9000.0f;
    return s;
}

// Rolling out past the aim point on the runway.
State past_the_runway()
{
    State s;
    s.what = "past the runway";
    s.x = 6000.0f;
    s.y = 20.0f;
    s.vx = 250.0f;
    s.vy = 0.0f;
    s.track = 6.27f;
    s.roll = 0.0f;
    s.nz = -12.0f;
    s.range = 5000.0f;
    s.hac_turn = 0.0f;
    s.hac_radius = 14000.0f;
    s.phase = 4;
    s.altitude = 0.1f;
    s.speed = 250.0f;
    s.pitch = 0.05f;
    s.e_ref = 0.0f;
    return s;
}

// Nonsense a broken state could bring: nothing of it may leave the page.
State wild()
{
    State s;
    s.what = "wild";
    s.x = 3.0e7f;
    s.y = -2.0e7f;
    s.vx = 9000.0f;
    s.vy = -9000.0f;
    s.roll = 1.5707f;
    s.nz = -900.0f;
    s.range = -1.0e6f;
    s.hac_x = 5.0e6f;
    s.hac_radius = 1.0e7f;
    s.altitude = 400000.0f;
    s.speed = 20000.0f;
    s.pitch = 3.0f;
    s.e_ref = -5.0e6f;
    return s;
}

class CrtPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        gfx::screen_mode(12);
        TEXT_FONT.FONT_BITMAPS = simulator_font();
        crt::reset_pages();
        HSD_PAGE_DRAWN = 0;
        VS1_PAGE_DRAWN = 0;
        VS2_PAGE_DRAWN = 0;
        RUNWAY_END1_NAME = "KSC15";
        RUNWAY_END2_NAME = "KSC33";
        site = 1;
        end_select = 0;
        entry = 1;
        on_the_cone().apply();
    }
    void TearDown() override
    {
        crt::reset_pages();
        HSD_PAGE_DRAWN = VS1_PAGE_DRAWN = VS2_PAGE_DRAWN = 0;
        TEXT_FONT.FONT_BITMAPS.clear();
        platform::set_host(nullptr);
    }

    void hsd()
    {
        int16_t crashed = 0;
        HSD_DIP(site, end_select, HAC_OVERHEAD, entry, crashed);
    }
    void vs1() { VS1_DIP(VS1_PAGE_DRAWN, HAC_OVERHEAD, entry, E_REF); }
    void vs2() { VS2_DIP(VS2_PAGE_DRAWN, HAC_OVERHEAD, entry, E_REF); }

    // The page as a reference picture: the CRT and the panel just around it.
    void check_golden(const std::string& name)
    {
        std::vector<uint32_t> rgb(size_t(640) * 480);
        vga::scan_out(rgb.data());
        constexpr int W = 192, H = 240;
        std::vector<uint32_t> crop(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) crop[size_t(y) * W + size_t(x)] = rgb[size_t(y) * 640 + size_t(x)];
        const std::string golden = std::string(VEXO_SOURCE_DIR) + "/tests/display/golden/" + name + ".png";
        const std::string out_dir = std::string(VEXO_BINARY_DIR) + "/test-output";
        std::filesystem::create_directories(out_dir);
        if (std::getenv("VEXO_UPDATE_GOLDEN") != nullptr) {
            std::string error;
            ASSERT_TRUE(platform::write_png(golden, crop.data(), W, H, &error)) << error;
        }
        std::string report;
        EXPECT_TRUE(platform::matches_reference(golden, crop.data(), W, H, 4, 0, out_dir + "/" + name,
                                                report))
            << report;
    }

    platform::HeadlessHost host;
    int16_t site = 1, end_select = 0, entry = 1;
};

// ---- Readout and prediction ---------------------------------------------------------------

TEST(CrtAccelText, TenthsOfAGWithItsSign)
{
    struct Case {
        float nz; // ft/s^2
        const char* text;
    } cases[] = {
        {32.174f, "1.0"},  {0.0f, "0.0"},      {400.0f, "12.4"}, {-16.087f, "-.5"},
        {-38.61f, "-1.2"}, {-400.0f, "-12.4"}, {9.65f, "0.3"},   {3217.4f, "100.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(crt::accel_text(c.nz), c.text) << c.nz;
}

TEST(CrtPredictedTrack, WingsLevelIsStraightAhead)
{
    for (float t : {20.0f, 40.0f, 60.0f}) {
        double f = 0.0, l = 0.0;
        crt::predicted_track(450.0f, 0.0f, t, f, l);
        EXPECT_DOUBLE_EQ(f, 450.0 * t);
        EXPECT_DOUBLE_EQ(l, 0.0);
    }
}

TEST(CrtPredictedTrack, BelowTwoFeetASecondCountsAsTwo)
{
    for (float v : {0.0f, 0.5f, 1.99f}) {
        double f = 0.0, l = 0.0;
        crt::predicted_track(v, 0.0f, 40.0f, f, l);
        EXPECT_DOUBLE_EQ(f, 80.0) << v;
    }
}

TEST(CrtPredictedTrack, BankedIsASteadyTurn)
{
    const double v = 600.0, roll = 30.0 * PI / 180.0;
    const double a = std::tan(roll) * 32.174, r = v * v / a, w = a / v;
    for (float t : {20.0f, 40.0f, 60.0f}) {
        double f = 0.0, l = 0.0;
        crt::predicted_track(float(v), float(roll), t, f, l);
        EXPECT_NEAR(f, r * std::sin(w * t), 0.05) << t;
        EXPECT_NEAR(l, r * (1.0 - std::cos(w * t)), 0.05) << t;
        EXPECT_GT(l, 0.0); // right bank, to the right
    }
    double f = 0.0, l = 0.0;
    crt::predicted_track(float(v), float(-roll), 20.0f, f, l);
    EXPECT_LT(l, 0.0);
    // A bank too slight for V^2 / a: the straight line, still a number.
    crt::predicted_track(float(v), 1e-30f, 60.0f, f, l);
    EXPECT_NEAR(f, v * 60.0, 1e-6);
    EXPECT_NEAR(l, 0.0, 1e-6);
}

TEST(CrtThetaLimits, SpeedSetsTheGlideRatioOfTheUpperLimit)
{
    struct Case {
        float speed; // ft/s
        float q;
    } cases[] = {{500.0f, 4.5f}, {0.0f, 4.5f}, {800.0f, 4.5f - 0.2f * 4.85f}, {1000.0f, 2.1f},
                 {1600.0f, 2.1f}};
    for (const Case& c : cases) {
        float lo = 0.0f, hi = 0.0f;
        crt::theta_limits(c.speed, 0.0f, lo, hi);
        EXPECT_NEAR(hi, std::atan(-1.0 / c.q), 1e-6) << c.speed;
        EXPECT_LT(lo, hi) << c.speed;
    }
    // The reference angle of attack raises both limits alike (0.01745 rad a degree).
    float lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
    crt::theta_limits(700.0f, 0.0f, lo0, hi0);
    crt::theta_limits(700.0f, 10.0f, lo1, hi1);
    EXPECT_NEAR(hi1 - hi0, 0.1745f, 1e-5);
    EXPECT_NEAR(lo1 - lo0, 0.1745f, 1e-5);
}

// ---- The clipped circle and the CRT area -------------------------------------------------------

TEST_F(CrtPages, RadiusTwoIsATwelvePixelRingOverWhatIsThere)
{
    fill_rect(40, 40, 60, 60, 5);
    int16_t x = 50, y = 50, r = 2, colour = 10;
    DCIRCLE(x, y, r, colour);
    EXPECT_EQ(count_colour(45, 45, 55, 55, 10), 12);
    EXPECT_EQ(count_colour(45, 45, 55, 55, 5), 121 - 12);
    for (auto [dx, dy] : {std::pair{0, 2}, {1, 2}, {2, 1}, {2, 0}, {-1, -2}, {-2, 1}})
        EXPECT_EQ(pixel(50 + dy, 50 + dx), 10) << dx << "," << dy;
    EXPECT_EQ(pixel(50, 50), 5);
    EXPECT_EQ(pixel(52, 52), 5);
    const auto& c = vga::card();
    EXPECT_EQ(c.gc[0x00], 0x00);
    EXPECT_EQ(c.gc[0x01], 0x00);
    EXPECT_EQ(c.gc[0x03], 0x00);
    EXPECT_EQ(c.gc[0x04], 0x03);
    EXPECT_EQ(c.gc[0x08], 0xFF);
}

TEST_F(CrtPages, CircleIsDrawnOnlyInsideThePlotWindow)
{
    panel_around_crt();
    int16_t x = 20, y = 100, r = 40, colour = 10;
    DCIRCLE(x, y, r, colour);
    EXPECT_EQ(outside_not(7), 0);
    EXPECT_GT(count_colour(9, 22, 175, 157, 10), 40);
    EXPECT_GT(count_colour(9, 22, 12, 157, 10), 0);  // the arcs that cross the left edge
    EXPECT_EQ(pixel(100, 60), 10);                   // the right-most point

    // Centred at the bottom edge, only the upper half shows.
    fill_rect(9, 12, 179, 229, 0);
    x = 90;
    y = 157;
    r = 30;
    DCIRCLE(x, y, r, colour);
    EXPECT_EQ(count_colour(9, 158, 179, 229, 10), 0);
    EXPECT_EQ(pixel(127, 90), 10);
    EXPECT_EQ(outside_not(7), 0);
}

TEST_F(CrtPages, CircleLargerThanTheWindowDrawsOnlyItsVisibleArcs)
{
    panel_around_crt();
    // Through the window's middle; and one around it that never touches it.
    int16_t x = 92, y = 2000, r = 1900, colour = 10;
    DCIRCLE(x, y, r, colour);
    EXPECT_EQ(pixel(100, 92), 10);
    EXPECT_GT(count_colour(9, 22, 175, 157, 10), 100);
    EXPECT_EQ(outside_not(7), 0);

    fill_rect(9, 12, 179, 229, 0);
    x = 92;
    y = 90;
    r = 3000;
    DCIRCLE(x, y, r, colour);
    EXPECT_EQ(count_colour(9, 12, 179, 229, 10), 0);
}

TEST_F(CrtPages, EraseCrtClearsTheAreaAboveTheMessageLines)
{
    fill_rect(0, 0, 639, 239, 3);
    ERASECRT();
    EXPECT_EQ(count_colour(9, 12, 179, 209, 0), 171 * 198);
    EXPECT_EQ(pixel(210, 100), 3); // the message lines stay
    EXPECT_EQ(pixel(12, 8), 3);
    EXPECT_EQ(pixel(12, 180), 3);
    EXPECT_EQ(pixel(11, 100), 3);
}

// ---- Horizontal situation page --------------------------------------------------------------

TEST_F(CrtPages, HorizontalPageDrawsItsBackgroundOnce)
{
    fill_rect(0, 0, 639, 239, 3);
    hsd();
    EXPECT_EQ(HSD_PAGE_DRAWN, 1);
    EXPECT_EQ(count_colour(12, 158, 176, 158, 10), 165); // the separator
    EXPECT_EQ(pixel(200, 170), 0);                       // cleared under the labels
    EXPECT_GT(count_colour(13, 159, 72, 168, 10), 20);   // "41 SITE"

    // Drawn again only when asked for.
    fill_rect(170, 200, 175, 205, 3);
    hsd();
    EXPECT_EQ(pixel(200, 170), 3);
    HSD_PAGE_DRAWN = 0;
    hsd();
    EXPECT_EQ(pixel(200, 170), 0);
}

TEST_F(CrtPages, HorizontalTitleIsPrintedWhenThePhaseChanges)
{
    hsd();
    EXPECT_GT(count_colour(9, 12, 120, 21, 10), 30);
    fill_rect(9, 12, 120, 21, 0);
    hsd();
    EXPECT_EQ(count_colour(9, 12, 120, 21, 10), 0);
    TAEM_PHASE = 3;
    hsd();
    EXPECT_GT(count_colour(9, 12, 120, 21, 10), 30);
}

TEST_F(CrtPages, HorizontalPageLeavesTheSimulatorsGravityAlone)
{
    GRAVITY = 32.146f;
    hsd();
    EXPECT_EQ(GRAVITY, 32.146f);
}

TEST_F(CrtPages, WingsLevelDotsLieStraightAhead)
{
    // 110 pixels for 44000 ft: 0.0025 pixel a foot; at 200 ft/s the dots are
    // 10, 20 and 30 pixels ahead. The final-approach line lies 10 pixels right.
    State s;
    s.x = -20000.0f;
    s.y = -4000.0f;
    s.vx = 200.0f;
    s.vy = 0.0f;
    s.track = 0.0f;
    s.roll = 0.0f;
    s.hac_x = -43000.0f;
    s.range = 30000.0f;
    s.apply();
    hsd();
    for (int ahead : {10, 20, 30}) {
        const int yc = 134 - ahead;
        EXPECT_EQ(pixel(yc - 2, 92), 10) << ahead;
        EXPECT_EQ(pixel(yc + 2, 92), 10) << ahead;
        EXPECT_EQ(pixel(yc, 94), 10) << ahead;
        EXPECT_EQ(pixel(yc, 92), 0) << ahead;
    }
    EXPECT_EQ(pixel(100, 102), 10);
    EXPECT_EQ(pixel(100, 101), 0);
    EXPECT_EQ(pixel(81, 102), 0); // the line starts at the aim point, 52.5 pixels ahead
    EXPECT_EQ(pixel(82, 102), 10);
}

TEST_F(CrtPages, EndSelectionStarsTheActiveEnd)
{
    auto star_at = [](int m) { return count_colour(13 + 66, 159 + 10 * m, 13 + 71, 168 + 10 * m, 10); };
    end_select = 1;
    hsd();
    EXPECT_GT(star_at(1), 0);
    EXPECT_EQ(star_at(2), 0);
    end_select = 0;
    hsd();
    EXPECT_EQ(star_at(1), 0);
    EXPECT_GT(star_at(2), 0);
}

TEST_F(CrtPages, ApproachLabelFollowsTheConesSide)
{
    // "R OVHD" and "L OVHD" differ in their first character only.
    auto first_cell = [] {
        std::vector<int> v;
        for (int y = 169; y <= 178; ++y)
            for (int x = 121; x <= 126; ++x) v.push_back(pixel(y, x));
        return v;
    };
    hsd();
    const auto right = first_cell();
    HAC_SELECT_Y = 5000.0f; // the same overhead flag, the other side
    hsd();
    EXPECT_NE(first_cell(), right);
    HAC_SELECT_Y = -5000.0f;
    hsd();
    EXPECT_EQ(first_cell(), right);
}

TEST_F(CrtPages, ShorterReadoutLeavesNothingOfALongerOne)
{
    State s = on_the_cone();
    s.nz = 400.0f; // "12.4"
    s.apply();
    hsd();
    s.nz = 32.174f; // "1.0"
    s.apply();
    hsd();
    const auto incremental = panel_pixels();

    crt::reset_pages();
    HSD_PAGE_DRAWN = 0;
    hsd();
    EXPECT_EQ(panel_pixels(), incremental);
}

TEST_F(CrtPages, HorizontalRedrawLeavesNoTrails)
{
    // Each state drawn over the one before looks as it does on a fresh page.
    const State states[] = {far_out(), on_the_cone(), on_final(), past_the_runway(), wild(), on_the_cone()};
    for (size_t i = 0; i + 1 < std::size(states); ++i) {
        crt::reset_pages();
        HSD_PAGE_DRAWN = 0;
        states[i].apply();
        hsd();
        states[i + 1].apply();
        hsd();
        const auto incremental = panel_pixels();
        crt::reset_pages();
        HSD_PAGE_DRAWN = 0;
        hsd();
        EXPECT_EQ(panel_pixels(), incremental) << states[i].what << " then " << states[i + 1].what;
    }
}

TEST_F(CrtPages, HorizontalPageStaysInsideTheCrt)
{
    panel_around_crt();
    for (const State& s : {far_out(), on_the_cone(), on_final(), past_the_runway(), wild()}) {
        s.apply();
        hsd();
        hsd();
        EXPECT_EQ(outside_not(7), 0) << s.what;
        // The plot's geometry keeps to its window.
        EXPECT_EQ(count_colour(9, 12, 179, 21, 10) - count_colour(9, 12, 123, 21, 10), 0) << s.what;
    }
}

TEST_F(CrtPages, HorizontalPageGolden)
{
    hsd();
    check_golden("crt_horizontal_situation");
}

// ---- Vertical situation pages --------------------------------------------------------------

TEST_F(CrtPages, VerticalPageTitleWaitsForAPhase)
{
    TAEM_PHASE = 0;
    vs1();
    EXPECT_EQ(VS1_PAGE_DRAWN, 1);
    EXPECT_EQ(count_colour(9, 12, 120, 21, 10), 0);
    TAEM_PHASE = 1;
    vs1();
    EXPECT_GT(count_colour(9, 12, 120, 21, 10), 30);
}

TEST_F(CrtPages, ChevronHoldsAtTheScaleEnds)
{
    // Apex at x 150; the scale's ends at y 164 (NOSE LO) and 102 (NOSE HI).
    struct Case {
        float pitch;
        int y;
    } cases[] = {{-1.5f, 164}, {1.5f, 102}};
    for (const Case& c : cases) {
        PITCH_ANGLE = c.pitch;
        vs2();
        EXPECT_EQ(pixel(c.y, 150), 10) << c.pitch;
        EXPECT_EQ(count_colour(147, c.y - 3, 147, c.y + 3, 10), 7) << c.pitch;
    }
    // The one at the top was erased when the chevron moved.
    PITCH_ANGLE = -1.5f;
    vs2();
    EXPECT_EQ(count_colour(147, 99, 147, 105, 10), 0);
}

// A state whose energy asks for an S-turn: 155217 ft of E/W against the
// S-turn line's 147693 ft at 250000 ft to go.
State s_turn()
{
    State s = far_out();
    s.range = 250000.0f;
    s.hac_turn = 3.0f;
    s.overhead = 0;
    s.altitude = 80000.0f;
    s.speed = 2200.0f;
    s.e_ref = 120000.0f;
    return s;
}

TEST_F(CrtPages, TriangleBlinksDuringAnSTurn)
{
    // y(E/W) = 163.68 - 155217 x 61.70 / 147693 = 98.8.
    s_turn().apply();
    bool shown[4];
    for (bool& b : shown) {
        vs1();
        b = pixel(99, 152) == 10 && pixel(99, 155) == 10;
    }
    EXPECT_FALSE(shown[0]);
    EXPECT_TRUE(shown[1]);
    EXPECT_FALSE(shown[2]);
    EXPECT_TRUE(shown[3]);

    // From phase 3 on the flag keeps its last value: still blinking, with
    // an E/W of 80155 ft (y 130) that would have ended the S-turn.
    TAEM_PHASE = 3;
    REL_SPEED = 100.0f;
    vs1();
    const bool a = pixel(130, 155) == 10;
    vs1();
    const bool b = pixel(130, 155) == 10;
    EXPECT_NE(a, b);
}

TEST_F(CrtPages, MarksGoAtOrBelowTwentyThousandFeet)
{
    State s = far_out();
    s.overhead = 0;
    s.altitude = 30000.0f;
    s.speed = 900.0f;
    s.e_ref = 40000.0f;
    s.apply();
    vs1();
    // Right of the scale line, left of its labels: the marks, and 4 pixels
    // of the scale's own ticks.
    EXPECT_GE(count_colour(152, 12, 156, 229, 10), 4 + 7 + 3 * 4);
    GEAR_ALTITUDE = 20000.0f;
    vs1();
    EXPECT_EQ(count_colour(152, 12, 156, 229, 10), 4);
    EXPECT_EQ(count_colour(151, 71, 151, 195, 10), 125); // the scale stays whole
}

TEST_F(CrtPages, StraightInCueShowsOncePerProgram)
{
    // Overhead, 250000 ft to go: the straight-in line at 103590 ft of E/W,
    // above the orbiter's 92.6 thousand.
    far_out().apply();
    vs1();
    EXPECT_GT(count_colour(13, 209, 70, 218, 10), 20);
    fill_rect(13, 209, 70, 218, 0);
    vs1();
    VS1_PAGE_DRAWN = 0;
    vs1();
    EXPECT_EQ(count_colour(13, 209, 70, 218, 10), 0);
}

TEST_F(CrtPages, SymbolLeftOfTheChartIsHeldAndCut)
{
    // x held at 13: the symbol from x 24, its left half dropped. y = 100.
    State s = far_out();
    s.range = -30446.0f - s.hac_x; // plot X 0
    s.altitude = 113000.0f - (100.0f + 4.0f - 10.0f) / 0.28043777f / 0.0071f;
    s.apply();
    vs1();
    const int expected[5][4] = {{26, 27, -1, -1}, {25, 27, -1, -1}, {24, 27, -1, -1}, {27, -1, -1, -1},
                                {24, 25, 26, -1}};
    for (int r = 0; r < 5; ++r) {
        std::vector<int> row;
        for (int x = 16; x <= 40; ++x)
            if (pixel(100 + r, x) == 10) row.push_back(x);
        std::vector<int> want;
        for (int x : expected[r])
            if (x >= 0) want.push_back(x);
        EXPECT_EQ(row, want) << "row " << r;
    }
}

TEST_F(CrtPages, SymbolPutsBackWhatWasUnderIt)
{
    far_out().apply();
    vs1();
    const auto with_symbol = panel_pixels();
    // Move it: the old place shows the chart again, as a fresh page has it.
    RANGE_TO_GO += 40000.0f;
    vs1();
    RANGE_TO_GO -= 40000.0f;
    vs1();
    EXPECT_EQ(panel_pixels(), with_symbol);
}

TEST_F(CrtPages, NewTitleUnderTheSymbolStaysWhenTheSymbolMoves)
{
    // High up the symbol is held at the top (y 15), here over the title's
    // phase digit (x 27..32).
    State s = far_out();
    s.overhead = 0;
    s.altitude = 110000.0f;
    s.range = 79665.0f; // x 30
    s.phase = 1;
    s.apply();
    vs1();
    TAEM_PHASE = 2;
    vs1();
    RANGE_TO_GO += 40000.0f;
    vs1();
    const auto moved = panel_pixels();
    crt::reset_pages();
    VS1_PAGE_DRAWN = 0;
    vs1();
    EXPECT_EQ(panel_pixels(), moved);
}

TEST_F(CrtPages, SymbolAtTheRightEdgeLeavesThePanelAlone)
{
    // Colours whose planes 1 and 3 differ, right of the CRT.
    fill_rect(180, 0, 199, 239, 2);
    fill_rect(190, 0, 199, 239, 8);
    State s = on_final();
    s.range = 400000.0f;
    s.altitude = 25000.0f;
    s.apply();
    vs2();
    EXPECT_GT(count_colour(175, 12, 179, 229, 10), 0); // the symbol's left part
    RANGE_TO_GO = 60000.0f;
    vs2();
    EXPECT_EQ(count_colour(180, 0, 189, 239, 2), 10 * 240);
    EXPECT_EQ(count_colour(190, 0, 199, 239, 8), 10 * 240);
}

TEST_F(CrtPages, NewPageGetsNoBytesOfTheOldOne)
{
    // The orbiter on VERT SIT 1's first line; then the switch to VERT SIT 2.
    State s = far_out();
    s.overhead = 0;
    s.range = 158493.0f;
    s.altitude = 65535.0f;
    s.apply();
    vs1();
    VS2_PAGE_DRAWN = 0;
    vs2();
    const auto switched = panel_pixels();
    crt::reset_pages();
    VS2_PAGE_DRAWN = 0;
    vs2();
    EXPECT_EQ(panel_pixels(), switched);
}

TEST_F(CrtPages, VerticalRedrawLeavesNoTrails)
{
    State a = far_out(), b = far_out();
    a.overhead = b.overhead = 0;
    b.range = 230000.0f;
    b.altitude = 52000.0f;
    b.speed = 1300.0f;
    b.pitch = -0.25f;
    State c = on_final();
    c.altitude = 24000.0f;
    c.range = 90000.0f;
    c.phase = 3;
    c.speed = 700.0f;
    c.e_ref = 30000.0f;
    State d = c;
    d.altitude = 22000.0f;
    d.range = 80000.0f;
    d.pitch = 0.1f;
    for (auto [from, to, page] : {std::tuple{a, b, 1}, {c, d, 2}}) {
        crt::reset_pages();
        int16_t& drawn = page == 1 ? VS1_PAGE_DRAWN : VS2_PAGE_DRAWN;
        drawn = 0;
        from.apply();
        page == 1 ? vs1() : vs2();
        to.apply();
        page == 1 ? vs1() : vs2();
        const auto incremental = panel_pixels();
        crt::reset_pages();
        drawn = 0;
        page == 1 ? vs1() : vs2();
        EXPECT_EQ(panel_pixels(), incremental) << "page " << page;
    }
}

TEST_F(CrtPages, VerticalPagesStayInsideTheCrt)
{
    panel_around_crt();
    for (const State& s : {far_out(), s_turn(), on_the_cone(), on_final(), past_the_runway(), wild()}) {
        s.apply();
        vs1();
        vs1();
        EXPECT_EQ(outside_not(7), 0) << s.what << " page 1";
        vs2();
        vs2();
        EXPECT_EQ(outside_not(7), 0) << s.what << " page 2";
    }
    // Energies far above the scale hold the marks at the top of the CRT.
    State s = s_turn();
    s.speed = 9000.0f;
    s.apply();
    VS1_PAGE_DRAWN = 0;
    vs1();
    vs1();
    EXPECT_GT(count_colour(152, 12, 162, 18, 10), 0);
    EXPECT_EQ(outside_not(7), 0);
}

TEST_F(CrtPages, VerticalPageOneGolden)
{
    far_out().apply();
    vs1();
    check_golden("crt_vertical_situation_1");
}

TEST_F(CrtPages, VerticalPageTwoGolden)
{
    State s = on_final();
    s.altitude = 25000.0f;
    s.range = 90000.0f;
    s.phase = 3;
    s.speed = 700.0f;
    s.e_ref = 30000.0f;
    s.pitch = -0.2f;
    s.apply();
    vs2();
    check_golden("crt_vertical_situation_2");
}

} // namespace
