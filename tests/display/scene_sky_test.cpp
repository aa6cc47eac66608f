// The sky and ground bands by day: painted over the whole view window at any
// attitude the bands serve, wherever the scene's own objects are, so that no
// pixel keeps the picture the page held before.
#include "tests/display/scene_test_helpers.h"

#include "display/rotate.h"

using namespace scene_test;

namespace {

class SceneSky : public SceneTest {
protected:
    // The view page the last frame drew, pixel by pixel.
    std::vector<int> drawn_page() const
    {
        std::vector<int> colours;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 640; ++x) colours.push_back(drawn_pixel(x, y));
        return colours;
    }
    // Pixels that the frame from v leaves as the page held them before: the
    // frame drawn over pages of one colour and again over another, and the
    // pixels in which the two pictures differ counted. The first frame from
    // v takes the scene's level-of-detail steps for it.
    long stale_after_frame(const View& v)
    {
        frame(v);
        std::vector<int> pictures[2];
        for (int i = 0; i < 2; ++i) {
            card_test::fill_bytes(19200, 57600, i == 0 ? 13 : 14);
            frame(v);
            pictures[i] = drawn_page();
        }
        long n = 0;
        for (size_t p = 0; p < pictures[0].size(); ++p) n += pictures[0][p] != pictures[1][p] ? 1 : 0;
        return n;
    }
};

struct Attitude {
    double heading, pitch, roll; // deg, heading from the runway's
};
// Every attitude whose view is within 64 degrees of the horizontal (the
// bands' case): level, climbing and diving, banked, inverted, turned.
const Attitude ATTITUDES[] = {
    {0, 0, 0},    {0, -10, 0},  {0, 10, 0},  {0, -55, 0},  {0, 55, 0},   {0, 0, 60},
    {0, -30, 90}, {90, 20, -90}, {0, 0, 180}, {180, -20, 30}, {-120, 40, -150}, {45, -5, 10},
};

TEST_F(SceneSky, AfterAFarSiteChangeTheBandsPaintTheWholeWindow)
{
    set_attitude(0.0, 0.0, 0.0);
    frame(eye_at(-20000.0, 0.0, 8000.0));
    // The new site is about 2,000 miles west of the scene: every object of
    // the scene file moves that far away and only the runway's own remain.
    RUNWAY_PLACEMENT.RUNWAY_CHANGED = 1;
    RUNWAY_PLACEMENT.RUNWAY_SHIFT_N = -2300000;
    RUNWAY_PLACEMENT.RUNWAY_SHIFT_E = 11100000;
    frame(eye_at(-20000.0, 0.0, 8000.0));
    ASSERT_EQ(RUNWAY_PLACEMENT.RUNWAY_CHANGED, 0);
    for (const double height : {40000.0, 8000.0, 300.0})
        for (const Attitude& a : ATTITUDES) {
            set_attitude(a.heading, a.pitch, a.roll);
            EXPECT_EQ(stale_after_frame(eye_at(-40000.0, 3000.0, height)), 0)
                << height << " ft, heading " << a.heading << ", pitch " << a.pitch << ", roll " << a.roll;
        }
}

TEST_F(SceneSky, AnEyeFarFromTheSceneIsStillUnderTheBands)
{
    // The eye 2,000 miles from the scene's reference point, which a site
    // change leaves behind it until the scene is moved.
    for (const Attitude& a : ATTITUDES) {
        set_attitude(a.heading, a.pitch, a.roll);
        EXPECT_EQ(stale_after_frame(eye_at(-11000000.0, 2000000.0, 20000.0)), 0)
            << "heading " << a.heading << ", pitch " << a.pitch << ", roll " << a.roll;
    }
}

TEST_F(SceneSky, TheGroundBandLiesUnderTheSkyAndBelowTheHorizon)
{
    // Far from every object, level at 8,000 ft: the window's top row is
    // the sky's second band, its bottom row the ground band's colour.
    set_attitude(0.0, 0.0, 0.0);
    frame(eye_at(-11000000.0, 2000000.0, 8000.0));
    for (const int x : {0, 320, 639}) {
        EXPECT_EQ(drawn_pixel(x, 0), 1) << x;
        EXPECT_EQ(drawn_pixel(x, 239), 6) << x;
    }
}

} // namespace
