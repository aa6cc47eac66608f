// The installed orbiter model as the outside view draws it: at every attitude
// the faces cover the orbiter's outline without a hole, and a reviewed picture
// of it at several attitudes.
#include "tests/display/scene_test_helpers.h"

#include <algorithm>
#include <array>
#include <sstream>

using namespace scene_test;

namespace {

// A colour that neither the model nor the chute uses: what the orbiter does
// not cover keeps it.
constexpr int BACKGROUND = 11;

struct Attitude {
    double pitch, roll; // deg
    bool gear;
};

class OrbiterShape : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        SCREENFLIP();
    }
    // The draw page after the orbiter alone at this attitude, over the
    // background colour.
    std::vector<int> draw(const Attitude& a)
    {
        card_test::fill_bytes(DRAW_BASE, uint32_t(DRAW_BASE) + 19200, BACKGROUND);
        VIEW_STATE.PITCH_ANGLE = static_cast<float>(a.pitch * DEG);
        VIEW_STATE.ROLL_ANGLE = static_cast<float>(a.roll * DEG);
        VIEW_STATE.GEAR_LOWERED = a.gear ? 1 : 0;
        float h = 100.0f;
        ORBITERDRAW(h);
        // The page's colours, eight pixels a byte of each plane.
        const auto& card = vga::card();
        std::vector<int> page(size_t(640) * 240);
        for (size_t byte = 0; byte < page.size() / 8; ++byte) {
            const size_t at = (DRAW_BASE + byte) & 0xFFFF;
            for (int bit = 0; bit < 8; ++bit) {
                int colour = 0;
                for (int p = 0; p < 4; ++p) colour |= ((card.plane[p][at] >> (7 - bit)) & 1) << p;
                page[8 * byte + size_t(bit)] = colour;
            }
        }
        return page;
    }
    // Background pixels that the window's edge cannot reach through other
    // background pixels, side by side or corner to corner: holes in the drawn
    // orbiter. (A pixel in the corner between two parts, open to the sky at a
    // corner, is no hole.)
    static std::vector<std::pair<int, int>> holes(const std::vector<int>& page)
    {
        // Only the box round what was drawn needs searching: a frame of
        // background one pixel wide round it is reached from the edge.
        int x0 = 640, y0 = 240, x1 = -1, y1 = -1;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 640; ++x)
                if (page[size_t(y) * 640 + size_t(x)] != BACKGROUND)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        std::vector<std::pair<int, int>> found;
        if (x1 < 0) return found;
        x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0), x1 = std::min(x1 + 1, 639), y1 = std::min(y1 + 1, 239);
        std::vector<char> reached(page.size(), 0);
        std::vector<int> stack;
        auto visit = [&](int x, int y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return;
            const size_t p = size_t(y) * 640 + size_t(x);
            if (reached[p] || page[p] != BACKGROUND) return;
            reached[p] = 1;
            stack.push_back(int(p));
        };
        for (int x = x0; x <= x1; ++x) visit(x, y0), visit(x, y1);
        for (int y = y0; y <= y1; ++y) visit(x0, y), visit(x1, y);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % 640, y = p / 640;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) visit(x + dx, y + dy);
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t p = size_t(y) * 640 + size_t(x);
                if (page[p] == BACKGROUND && !reached[p]) found.push_back({x, y});
            }
        return found;
    }
};

TEST_F(OrbiterShape, NoAttitudeShowsTheBackgroundThroughTheOrbiter)
{
    // Pitch from -60 to 60 degrees and roll all the way round, the gear up,
    // and down from 30 degrees nose down (it is lowered on the final
    // approach): whatever the attitude, nothing behind the orbiter shows
    // through it.
    long attitudes = 0;
    for (int pitch = -60; pitch <= 60; pitch += 15)
        for (int roll = -180; roll < 180; roll += 10)
            for (const bool gear : {false, true}) {
                if (gear && pitch < -30) continue;
                // The gear shows only after the attitude moves.
                const Attitude a{pitch + (gear ? 0.87 : 0.37), roll + 0.21, gear};
                const auto found = holes(draw(a));
                ++attitudes;
                if (!found.empty()) {
                    std::ostringstream at;
                    for (size_t i = 0; i < found.size() && i < 8; ++i)
                        at << " (" << found[i].first << ", " << found[i].second << ")";
                    ADD_FAILURE() << found.size() << " background pixels inside the orbiter at pitch " << a.pitch
                                  << ", roll " << a.roll << (gear ? ", gear down:" : ", gear up:") << at.str();
                }
            }
    EXPECT_EQ(attitudes, 9 * 36 + 7 * 36);
}

// Six attitudes side by side, the part of the window around the orbiter:
// level with the gear down, nose up at the flare, banked both ways, steeply
// banked and nose down, and rolled past 90 degrees (the wings' priorities
// swapped).
TEST_F(OrbiterShape, SixAttitudesMatchTheirReference)
{
    const Attitude attitudes[6] = {{0.0, 0.0, true},     {12.0, 0.0, true},   {-10.0, 35.0, false},
                                   {5.0, -40.0, false}, {-25.0, 70.0, false}, {15.0, 120.0, true}};
    constexpr int CROP_X = 150, CROP_W = 340, COLUMNS = 3;
    std::vector<uint32_t> montage(size_t(CROP_W) * COLUMNS * 240 * 2);
    for (int i = 0; i < 6; ++i) {
        draw(attitudes[i]);
        SCREENSWITCH();
        const auto rgb = card_test::scan();
        const int ox = (i % COLUMNS) * CROP_W, oy = (i / COLUMNS) * 240;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < CROP_W; ++x)
                montage[size_t(oy + y) * CROP_W * COLUMNS + size_t(ox + x)] = rgb[size_t(y) * 640 + size_t(CROP_X + x)];
        SCREENFLIP();
    }
    const int w = CROP_W * COLUMNS, h = 480;
    std::string error, report;
    EXPECT_TRUE(platform::write_png(output_dir() + "/orbiter_attitudes.png", montage.data(), w, h, &error)) << error;
    EXPECT_TRUE(platform::matches_reference(std::string(VEXO_SOURCE_DIR) + "/tests/display/golden/orbiter_attitudes.png",
                                            montage.data(), w, h, 4, 40, output_dir() + "/orbiter_attitudes", report))
        << report;
}

} // namespace
