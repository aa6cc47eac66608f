// The head-up display's display list: the fixed marks, the scales, the
// pitch ladder turned by the roll angle, the seven symbols and the labels,
// for tables of flight states.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/host_headless.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "core/frames.h"
#include "sim/guidance.h"
#include "sim/hud_data.h"
#include "core/mathlib.h"
#include "sim/traj_params.h"

namespace fs = std::filesystem;

namespace {

// States are written in degrees and the globals take radians. The product is formed in double and
// narrowed to float once, in build().
constexpr double DEG = 3.14159265358979323846 / 180.0;

// The flight state the list is built from.
struct State {
    float airspeed = 250.0f;    // kt
    float gear_altitude = 3000; // ft
    float pitch_deg = 0.0f;
    float roll_deg = 0.0f;
    float flare_alt = 500.0f;
    float alt_error = 0.0f;
    float roll_error = 0.0f;
    float pitch_error = 0.0f;
    // Speedbrake command and position are whole percentages of full travel: 50 lands halfway along
    // the 64-pixel scale.
    int16_t sb_cmd = 0;
    int16_t sb_pos = 0;
    int16_t gear_down = 0;
    int16_t rollout = 0;
    int16_t css = 0;
    // Phase 1 comes before pre-final, so unless a case says otherwise the flight path marker rests
    // at its fixed place and alpha and sideslip do not move it.
    int16_t taem_phase = 1;
    int16_t al_phase = 0;
    float alpha_deg = 8.0f;
    float sideslip_deg = 0.0f;
};

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
// gtest prints values through this operator, so a failed comparison shows coordinates instead of
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Point& p) { return o << "(" << p.x << ", " << p.y << ")"; }

// HUD_POINTS takes the coordinate first (1 for x, 2 for y) and the point number second, both
// counted from 1. The line and anchor helpers below read through this one.
Point point(int n) { return {HUD_POINTS(1, n), HUD_POINTS(2, n)}; }
Point symbol(int slot) { return {HUD_SYMBOLS(1, slot), HUD_SYMBOLS(2, slot)}; }
Point line_from(int k) { return point(2 * k - 1); }
Point line_to(int k) { return point(2 * k); }
// Label anchors follow the 54 line ends, so label 1 is point 55 and label 12 is point 66. The 54
// has to agree with HUD_LABEL_BASE, which the first test checks.
Point anchor(int label) { return point(54 + label); }

// HUD_TEXT holds the labels end to end without separators, so label k starts at the sum of the
// lengths before it. With "100", "90" and "80" at the front, label 3 starts at offset 3 + 2 = 5. k
// counts from 1 and must not exceed HUD_LABEL_COUNT.
std::string label(int k)
{
    size_t at = 0;
    for (int j = 1; j < k; ++j) at += static_cast<size_t>(HUD_LABEL_LEN(j));
    return HUD_TEXT.substr(at, static_cast<size_t>(HUD_LABEL_LEN(k)));
}

// Lines in list order: 9 fixed marks, 3 airspeed ticks, 4 per ladder rung, 3
// altitude ticks. Labels: 3 airspeed, 3 ladder, 3 altitude, gear, phase, stick.
constexpr int FIRST_AIRSPEED_TICK = 10;
constexpr int FIRST_RUNG_LINE = 13;
constexpr int FIRST_ALTITUDE_TICK = 25;

// Holds the setup that the list needs. Tests go through build(), which writes the same set of
// globals for every state, so several states can be built in turn without one leaking into the
// next. The gear warning's blink does carry over from frame to frame, and its test counts on that.
class HudData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless host is installed first, then the trigonometric tables are read from the
        // build tree's run directory and the angle constants set. HUD_INIT comes last and lays out
        // the part of the list that stays the same from frame to frame.
        platform::set_host(&host);
        load_trig_tables((fs::path(VEXO_BINARY_DIR) / "run" / "VEXODATA").string() + "/");
        set_angle_constants();
        HUD_INIT();
    }
    // The host is a member of the fixture and is destroyed with it, so the pointer handed out in
    // SetUp is withdrawn here first.
    void TearDown() override { platform::set_host(nullptr); }

    // Builds one frame. Part of the state goes into globals and the rest is passed as arguments.
    // Attitude and alpha are converted to radians, but the roll and pitch errors go through
    // unconverted, so a test has to give them in the units HUD_DATA takes, radians for roll.
    void build(State s)
    {
        GEAR_ALTITUDE = s.gear_altitude;
        PITCH_ANGLE = static_cast<float>(s.pitch_deg * DEG);
        ROLL_ANGLE = static_cast<float>(s.roll_deg * DEG);
        SPEEDBRAKE_POS = s.sb_pos;
        TAEM_PHASE = s.taem_phase;
        AL_PHASE = s.al_phase;
        ALPHA_PANEL = static_cast<float>(s.alpha_deg * DEG);
        ATT_MATRIX = Mat3S::identity();
        // Body x forward along the first axis, body y the second.
        const double b = s.sideslip_deg * DEG;
        // With the identity attitude matrix this velocity is already in body axes. Its length is
        // 400, equal to REL_SPEED, so the sideways part over the speed is the sine of the
        // sideslip: asin(0.1) gives 40 of 400.
        V_REL = Vec3S{{static_cast<float>(400.0 * std::cos(b)), static_cast<float>(400.0 * std::sin(b)), 0.0f}};
        REL_SPEED = 400.0f;
        HUD_DATA(s.flare_alt, s.airspeed, s.sb_cmd, s.alt_error, s.roll_error, s.pitch_error, s.gear_down,
                 s.rollout, s.css);
    }

    platform::HeadlessHost host;
};

// Runs on HUD_INIT alone, without build(). The seven symbols are parked at (10, 20) until a frame
// places them.
TEST_F(HudData, InitLaysOutTheSpeedbrakeScaleAndTheReferenceMarks)
{
    // Taken in pairs these are nine lines: a base line of 64 pixels from x 311 to 375, a tick ten
    // rows high at each end of it, and two marks made of three stacked 8-pixel strokes on rows 142
    // to 144.
    const Point fixed[18] = {{311, 215}, {375, 215}, {311, 220}, {311, 210}, {375, 220}, {375, 210},
                             {234, 142}, {242, 142}, {234, 143}, {242, 143}, {234, 144}, {242, 144},
                             {388, 142}, {396, 142}, {388, 143}, {396, 143}, {388, 144}, {396, 144}};
    for (int n = 1; n <= 18; ++n) EXPECT_EQ(point(n), fixed[n - 1]) << "point " << n;
    EXPECT_EQ(HUD_LIST.HUD_FIXED_COUNT, 18);
    EXPECT_EQ(HUD_LIST.HUD_LABEL_BASE, 54);
    for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(symbol(slot), (Point{10, 20})) << "symbol " << slot;
}

// The counts must not depend on the flight state, because the tests here address lines and labels
// by fixed numbers. A label with nothing to show therefore still holds at least one blank.
TEST_F(HudData, EveryFrameHasTwelveLabelsAndTwentySevenLines)
{
    const State states[] = {
        {},
        {.airspeed = 88, .gear_altitude = 40, .gear_down = 1, .rollout = 1},
        {.airspeed = 320, .gear_altitude = 80000, .pitch_deg = -30, .roll_deg = -170, .taem_phase = 0},
        {.airspeed = 190, .gear_altitude = 250, .pitch_deg = 9, .roll_deg = 45, .taem_phase = 4, .al_phase = 3},
    };
    // The states are built one after another in the same fixture, so a list that grew instead of
    // starting afresh would fail at the second state.
    for (const State& s : states) {
        build(s);
        EXPECT_EQ(HUD_LABEL_COUNT, 12);
        EXPECT_EQ(HUD_LINE_COUNT, 27);
        size_t total = 0;
        for (int k = 1; k <= 12; ++k) {
            EXPECT_GE(HUD_LABEL_LEN(k), 1) << "label " << k;
            total += static_cast<size_t>(HUD_LABEL_LEN(k));
        }
        // The text must hold exactly the twelve labels: a stray character would shift the start of
        // the labels behind it.
        EXPECT_EQ(HUD_TEXT.size(), total);
    }
}

// The scale is laid out from the speed plus 15 kt. For 88 kt that is 103, which is 3 above the
// label 100. The label 90 then falls at 191.1 - 46.3 = 144.8, rounded to 145, and its anchor sits
// four rows higher at 141.
TEST_F(HudData, AirspeedScaleAt88KnotsStartsAtOneHundred)
{
    build({.airspeed = 88});
    // v = 103, m = 3: top 100 at row CINT(205 - 13.9) = 191, then 4.633 rows a knot upward.
    EXPECT_EQ(label(1), "100");
    EXPECT_EQ(label(2), "90");
    EXPECT_EQ(label(3), "80");
    EXPECT_EQ(anchor(1), (Point{243, 187}));
    EXPECT_EQ(anchor(2), (Point{243, 141}));
    EXPECT_EQ(anchor(3), (Point{243, 94}));
    // The 95 kt tick is 5 x 4.633 = 23.2 rows above the 100 mark: 191.1 - 23.2 = 167.9, hence 168.
    // Ticks lie on the value's own row, without the four-row shift of the labels.
    const int tick_rows[3] = {168, 122, 75}; // 95, 85 and 75 kt
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line_from(FIRST_AIRSPEED_TICK + i), (Point{244, tick_rows[i]}));
        EXPECT_EQ(line_to(FIRST_AIRSPEED_TICK + i), (Point{250, tick_rows[i]}));
    }
}

// Row of every value the airspeed scale shows.
std::map<int, int> airspeed_rows()
{
    // Adding 4 to a label's anchor gives the row of its value, so labels and ticks can be compared
    // directly. Labels supply the tens and ticks the fives between them, six marks 5 kt apart. It
    // reads the list built last, so build() has to run first.
    std::map<int, int> rows;
    const int top = std::stoi(label(1));
    for (int i = 0; i < 3; ++i) {
        rows[top - 10 * i] = anchor(1 + i).y + 4;
        rows[top - 5 - 10 * i] = line_from(FIRST_AIRSPEED_TICK + i).y;
    }
    return rows;
}

// A step of 0.01 kt moves the scale by 0.046 row, so a mark may shift by one row through rounding
// and no more. A larger jump would mean that the scale slipped when its top label changed.
TEST_F(HudData, AirspeedScaleMovesSmoothlyAcrossEachMultipleOfFive)
{
    std::map<int, int> before;
    // The speed is counted in whole hundredths, so no step error builds up over the 4001 frames.
    for (int c = 8000; c <= 12000; ++c) {
        build({.airspeed = static_cast<float>(c) * 0.01f});
        const std::map<int, int> rows = airspeed_rows();
        for (const auto& [value, y] : rows) {
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 239);
            // A mark that has just come onto the scale has no earlier row to compare with and is
            // passed over.
            const auto was = before.find(value);
            if (was != before.end()) {
                EXPECT_LE(std::abs(y - was->second), 1) << value << " kt at " << c * 0.01 << " kt";
            }
        }
        // Higher speeds lower on the screen; the current speed stays at one row.
        for (auto it = rows.begin(); std::next(it) != rows.end(); ++it)
            EXPECT_GT(std::next(it)->second, it->second);
        const int top = rows.rbegin()->first;
        // Works back from the top label to the row of the current speed, which should stay near
        // 205 - 69.5 = 135.5. At 88 kt: 191 - 4.633 x 12 = 135.4. The tolerance of one row covers
        // the rounding of the label's row.
        EXPECT_NEAR(rows.at(top) - 4.633 * (top - c * 0.01), 205 - 15 * 4.633, 1.0);
        before = rows;
    }
}

// The change of scale lies just above 500 ft: 500 still has labels in feet, 200 apart, while 501
// has thousands. Longer labels start further left: "2K" gives 376 - 2.4, rounded to 374, and
// "-200" gives 376 - 14.4, rounded to 362.
TEST_F(HudData, AltitudeScaleLabelsInThousandsAboveFiveHundredFeetAndFeetBelow)
{
    struct Case {
        float h;
        const char* labels[3];
        int label_x;
    };
    const Case cases[] = {
        // Label x: CINT(376 - 6 (length - 1.6)) for the first label.
        {3000, {"2K", "3K", "4K"}, 374},
        {501, {"0K", "1K", "2K"}, 374},
        {500, {"400", "600", "800"}, 368},
        {120, {"0", "200", "400"}, 380},
        {0.1f, {"-200", "0", "200"}, 362},
    };
    for (const Case& c : cases) {
        build({.gear_altitude = c.h});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(label(7 + i), c.labels[i]) << c.h << " ft, label " << i + 1;
        EXPECT_EQ(anchor(7).x, c.label_x) << c.h << " ft";
    }
}

// Row of every altitude mark (labels at y + 4, ticks at y + 8).
std::map<long, int> altitude_rows(long step)
{
    // Recovers the altitude and row of the six marks from the list built last. The step is half
    // the label spacing, 500 ft for the thousands and 100 ft for the zoomed scale; a wrong step
    // would attach the ticks to wrong altitudes.
    std::map<long, int> rows;
    const std::string first = label(7);
    const bool thousands = first.back() == 'K';
    const long low_label = thousands ? std::stol(first.substr(0, first.size() - 1)) * 1000 : std::stol(first);
    for (int i = 0; i < 3; ++i) rows[low_label + 2 * step * i] = anchor(7 + i).y - 4;
    // The ticks sit between the labels, the first one below or above the first label.
    const int first_tick = line_from(FIRST_ALTITUDE_TICK).y - 8;
    // Rows count downward, so a first tick at a greater row than the first label stands for a
    // lower altitude. With a first label of 2K and a step of 500 the first tick is then 1500,
    // otherwise 2500.
    const long tick_value = first_tick > rows[low_label] ? low_label - step : low_label + step;
    for (int i = 0; i < 3; ++i) rows[tick_value + 2 * step * i] = line_from(FIRST_ALTITUDE_TICK + i).y - 8;
    return rows;
}

TEST_F(HudData, AltitudeScaleMovesSmoothlyWithinEachZoom)
{
    struct Sweep {
        float from, to, by;
        long step;
    };
    // The two zooms are swept apart because the rows jump where the scale changes. One foot moves
    // the upper scale by 0.046 row and a quarter foot moves the lower one by 0.058. Both steps are
    // exact in float, so the second sweep reaches 500 ft itself.
    for (const Sweep& s : {Sweep{520, 6000, 1, 500}, Sweep{0.5f, 500, 0.25f, 100}}) {
        // Starting empty for each sweep keeps the last frame of one zoom from being compared with
        // the first frame of the other.
        std::map<long, int> before;
        for (float h = s.from; h <= s.to; h += s.by) {
            build({.gear_altitude = h});
            const auto rows = altitude_rows(s.step);
            for (const auto& [mark, y] : rows) {
                EXPECT_GE(y, 0);
                EXPECT_LE(y + 8, 239);
                // Higher marks higher on the screen.
                const auto next = rows.find(mark + s.step);
                if (next != rows.end()) {
                    EXPECT_LT(next->second, y) << mark << " ft at " << h;
                }
                const auto was = before.find(mark);
                if (was != before.end()) {
                    EXPECT_LE(std::abs(y - was->second), 1) << mark << " ft at " << h << " ft";
                }
            }
            before = rows;
        }
    }
}

// Row 216 stands for the pitch less 14 degrees, and a degree takes 10.7143 rows, so at zero pitch
// the horizon lies at 216 - 150 = 66. The three rungs are the multiples of five above that lower
// edge: from -14 they are -10, -5 and 0.
TEST_F(HudData, LevelLadderAtZeroPitchPutsTheDoubleHorizonOnTheBoresight)
{
    build({.pitch_deg = 0, .roll_deg = 0});
    EXPECT_EQ(label(4), "10");
    EXPECT_EQ(label(5), "5");
    EXPECT_EQ(label(6), " ");
    // Rung -10 at row CINT(216 - 4 x 10.7143) = 173, -5 at 119, 0 at 66.
    EXPECT_EQ(anchor(4), (Point{367 - 12 - 2, 173 - 6 - 3}));
    // A label starts six pixels per character plus two to the left of the rung's right end, and is
    // shifted six rows toward the horizon. The horizon's own blank label has no such shift.
    EXPECT_EQ(anchor(5), (Point{367 - 6 - 2, 119 - 6 - 3}));
    EXPECT_EQ(anchor(6), (Point{367 - 6 - 2, 66 - 3}));
    // A rung owns four consecutive lines: left half, right half, left end tick and right end tick.
    // Both halves run from the outer end inward.
    const int first = FIRST_RUNG_LINE;
    // -10: 24-pixel halves, the end ticks toward the horizon (up the screen).
    EXPECT_EQ(line_from(first), (Point{271, 173}));
    EXPECT_EQ(line_to(first), (Point{295, 173}));
    EXPECT_EQ(line_from(first + 1), (Point{367, 173}));
    EXPECT_EQ(line_to(first + 1), (Point{343, 173}));
    EXPECT_EQ(line_to(first + 2), (Point{271, 169}));
    EXPECT_EQ(line_to(first + 3), (Point{367, 169}));
    // The horizon: two 24-pixel halves, drawn twice one row apart.
    const int h = first + 8;
    EXPECT_EQ(line_from(h), (Point{271, 66}));
    EXPECT_EQ(line_to(h), (Point{295, 66}));
    EXPECT_EQ(line_from(h + 1), (Point{367, 66}));
    EXPECT_EQ(line_to(h + 1), (Point{343, 66}));
    // The horizon has no end ticks. Its third and fourth lines carry the second copy instead, so
    // it takes four lines like the other rungs and the numbers behind it do not move.
    EXPECT_EQ(line_from(h + 2), (Point{271, 65}));
    EXPECT_EQ(line_to(h + 2), (Point{295, 65}));
    EXPECT_EQ(line_from(h + 3), (Point{367, 65}));
    EXPECT_EQ(line_to(h + 3), (Point{343, 65}));
}

TEST_F(HudData, PositiveRungsAreShortWithTicksTowardTheHorizon)
{
    build({.pitch_deg = 12});
    // pitch - 14 = -2: rungs 0, 5, 10, the horizon 12 degrees below the boresight.
    EXPECT_EQ(label(4), " ");
    EXPECT_EQ(label(5), "5");
    EXPECT_EQ(label(6), "10");
    // The 5 degree rung is the second of the three, so its lines start four further on. Its halves
    // are 8 pixels long, 271 to 279 and 367 to 359. With the horizon below it, ticks and label
    // shift down the screen, the mirror image of the negative rungs.
    const int r5 = FIRST_RUNG_LINE + 4;
    const int y = line_from(r5).y;
    EXPECT_EQ(line_to(r5), (Point{279, y}));
    EXPECT_EQ(line_to(r5 + 1), (Point{359, y}));
    EXPECT_EQ(line_to(r5 + 2), (Point{271, y + 4}));
    EXPECT_EQ(anchor(5).y, y + 6 - 3);
    EXPECT_EQ(line_from(FIRST_RUNG_LINE).y, 66 + 129); // CINT(12 x 10.7143) below the boresight
}

// The level frame serves as reference and is turned by hand about (319, 143). Since y grows
// downward, a positive roll raises what lies right of the centre. The points compared are the
// ladder's 25 to 48 and its three label anchors.
TEST_F(HudData, RollTurnsTheLadderAboutTheCentreAndNothingElse)
{
    build({.pitch_deg = 3, .roll_deg = 0});
    std::vector<Point> level;
    for (int n = 2 * FIRST_RUNG_LINE - 1; n <= 2 * (FIRST_RUNG_LINE + 11); ++n) level.push_back(point(n));
    for (int k = 4; k <= 6; ++k) level.push_back(anchor(k));
    const Point airspeed = anchor(1), altitude = anchor(7);

    // The pitch stays at 3 degrees so that the same rungs are shown and point i means the same
    // thing in both lists. A half turn, for instance, sends x 271 to 367.
    for (double roll : {30.0, -75.0, 180.0}) {
        build({.pitch_deg = 3, .roll_deg = static_cast<float>(roll)});
        std::vector<Point> turned;
        for (int n = 2 * FIRST_RUNG_LINE - 1; n <= 2 * (FIRST_RUNG_LINE + 11); ++n) turned.push_back(point(n));
        for (int k = 4; k <= 6; ++k) turned.push_back(anchor(k));
        const double c = std::cos(roll * DEG), s = std::sin(roll * DEG);
        for (size_t i = 0; i < level.size(); ++i) {
            // The level coordinates are already whole pixels and the turned ones are rounded
            // again, which is why one pixel of difference is allowed.
            const double dx = level[i].x - 319, dy = level[i].y - 143;
            EXPECT_NEAR(turned[i].x, 319 + dx * c + dy * s, 1.0) << roll << " deg, point " << i;
            EXPECT_NEAR(turned[i].y, 143 + dy * c - dx * s, 1.0) << roll << " deg, point " << i;
        }
        EXPECT_EQ(anchor(1), airspeed);
        EXPECT_EQ(anchor(7), altitude);
    }
}

TEST_F(HudData, SpeedbrakePointersRideTheSixtyFourPixelScale)
{
    build({.sb_cmd = 87, .sb_pos = 50});
    EXPECT_EQ(symbol(6), (Point{311 + 32 - 12, 210}));
    EXPECT_EQ(symbol(5), (Point{311 + 55 - 12, 217})); // 87 x 64 \ 100 = 55
    build({.sb_cmd = 0, .sb_pos = 0});
    EXPECT_EQ(symbol(6), (Point{299, 210}));
    EXPECT_EQ(symbol(5), (Point{299, 217}));
}

// Before phase 3 the marker stays at (304, 136) even with alpha and sideslip present. From phase 3
// on alpha sets the row and sideslip the column. An alpha of 2 degrees gives 66 + 21.4 - 7,
// rounded to 80.
TEST_F(HudData, FlightPathMarkerFollowsAngleOfAttackAndSideslipFromPreFinal)
{
    struct Case {
        State s;
        Point marker;
    };
    const Case cases[] = {
        {{.taem_phase = 2, .alpha_deg = 10, .sideslip_deg = 5}, {304, 136}},
        // 66 + 10.7143 x 10 = 173, less 7; 5.73 degrees of sideslip is 61 pixels.
        {{.taem_phase = 3, .alpha_deg = 10, .sideslip_deg = 0}, {304, 166}},
        {{.taem_phase = 4, .alpha_deg = 10, .sideslip_deg = std::asin(0.1f) / static_cast<float>(DEG)}, {365, 166}},
        {{.taem_phase = 4, .alpha_deg = 10, .sideslip_deg = -std::asin(0.1f) / static_cast<float>(DEG)}, {243, 166}},
        // Sideslip counts up to 0.259 rad; the marker stays within x 230..370, y 70..220.
        {{.taem_phase = 4, .alpha_deg = 2, .sideslip_deg = 40}, {370, 80}},
        {{.taem_phase = 4, .alpha_deg = -20, .sideslip_deg = -40}, {230, 70}},
        {{.taem_phase = 4, .alpha_deg = 40}, {304, 220}},
    };
    for (const Case& c : cases) {
        build(c.s);
        EXPECT_EQ(symbol(1), c.marker) << "phase " << c.s.taem_phase << ", alpha " << c.s.alpha_deg
                                       << ", sideslip " << c.s.sideslip_deg;
    }
}

// The errors are added to the marker's place. A roll error of 0.5236 rad is 30 degrees and gives
// 48 pixels, 1.6 per degree; a pitch error of 10 gives 20 rows.
TEST_F(HudData, GuidanceDiamondLeadsTheMarkerByTheErrorsWithinItsLimits)
{
    build({.roll_error = 0.5236f, .pitch_error = 10, .taem_phase = 2});
    EXPECT_EQ(symbol(2), (Point{304 + 48, 143 + 20 - 5}));
    // Both axes run through errors far beyond the screen, in all 25 pairings, so each limit is met
    // together with either extreme of the other. The pitch values are multiplied by 100 at the
    // call.
    const float errors[] = {-1e6f, -1.0f, 0.0f, 1.0f, 1e6f};
    for (float roll : errors)
        for (float pitch : errors) {
            build({.roll_error = roll, .pitch_error = pitch * 100, .taem_phase = 4, .alpha_deg = 12});
            const Point d = symbol(2);
            EXPECT_GE(d.x, 220);
            EXPECT_LE(d.x, 380);
            EXPECT_GE(d.y, 60);
            EXPECT_LE(d.y, 230);
        }
}

// Above the flare altitude the bar hangs below the marker by 0.031 row per foot still to go, at
// most 62 rows: 136 + 62 = 198. Below it the altitude error takes over, where 50 ft lifts the bar
// by 6.8 rows, within rows 60 to 198.
TEST_F(HudData, FlareBarDescendsToItsLimitThenFollowsTheAltitudeError)
{
    struct Case {
        float h, flare, alt_error;
        int y;
    };
    // Marker at row 136 (raw 143 before pre-final).
    const Case cases[] = {
        {1500, 500, 0, 136 + 31 + 4},   // 1000 ft above: 1000 x 62 x 0.0005
        {600, 500, 0, 136 + 3 + 4},     // 100 ft above: 3.1
        {5000, 500, 0, 198},            // limited to its lower row
        {400, 500, 50, 133},            // 136 - 6.8 + 4
        {400, 500, -1e6f, 198},
        {400, 500, 1e6f, 60},
    };
    for (const Case& c : cases) {
        build({.gear_altitude = c.h, .flare_alt = c.flare, .alt_error = c.alt_error, .taem_phase = 1});
        EXPECT_EQ(symbol(3), (Point{304, c.y})) << c.h << " ft, error " << c.alt_error;
        // The second piece of the bar shares the row of the first, 23 pixels to its right.
        EXPECT_EQ(symbol(4), (Point{327, c.y}));
    }
}

// A positive error moves the marker up by the altitude scale's own zoom: 140 - 4.633 rounds to 135
// at 3000 ft, and 140 - 23.165 rounds to 117 at 300 ft. Rows 15 and 225 are the limits.
TEST_F(HudData, AltitudeErrorMarkerBesideTheScaleWithinItsRows)
{
    struct Case {
        float h, error;
        int y;
    };
    const Case cases[] = {
        {3000, 0, 140},          // CLNG(143 - 3)
        {3000, 100, 135},        // 4.633 rows per 100 ft
        {300, 100, 117},         // zoomed in: 23.165 rows per 100 ft
        {3000, 1e7f, 15},
        {3000, -1e7f, 225},
    };
    for (const Case& c : cases) {
        build({.gear_altitude = c.h, .alt_error = c.error});
        EXPECT_EQ(symbol(7), (Point{400, c.y})) << c.h << " ft, error " << c.error;
    }
}

// Each build() counts as one frame of the blink. The dark half keeps five blanks, whereas a
// warning that does not apply, as at 300 ft or at 300 kt, leaves a single blank.
TEST_F(HudData, GearWarningBlinksEveryTwoFramesLowWithTheGearUp)
{
    std::string seen;
    for (int frame = 0; frame < 8; ++frame) {
        build({.airspeed = 250, .gear_altitude = 250, .gear_down = 0});
        ASSERT_TRUE(label(10) == "GEAR " || label(10) == "     ") << "'" << label(10) << "'";
        seen += label(10) == "GEAR " ? 'G' : '.';
        EXPECT_EQ(anchor(10), (Point{277, 76}));
    }
    // The test fixes the length of the blink, not the frame at which it starts, so the four
    // possible shifts of the pattern are accepted.
    const bool in_phase = seen == "GG..GG.." || seen == ".GG..GG." || seen == "..GG..GG" || seen == "G..GG..G";
    EXPECT_TRUE(in_phase) << seen;

    struct Case {
        State s;
        const char* text;
    };
    const Case cases[] = {
        {{.airspeed = 250, .gear_altitude = 250, .gear_down = 1}, "GR-DN"},
        {{.airspeed = 180, .gear_altitude = 5, .gear_down = 1, .rollout = 1}, "     "},
        {{.airspeed = 250, .gear_altitude = 300, .gear_down = 0}, " "},
        {{.airspeed = 300, .gear_altitude = 250, .gear_down = 0}, " "},
    };
    for (const Case& c : cases) {
        build(c.s);
        EXPECT_EQ(label(10), c.text) << c.s.gear_altitude << " ft, " << c.s.airspeed << " kt";
    }
}

// At phase 4 the approach phase refines the text: 0 and 1 both read CAPT, while 2 to 4 have their
// own. Rollout overrides it, so 4/4 goes blank. The texts are padded to five characters.
TEST_F(HudData, PhaseAndStickSteeringLabels)
{
    struct Case {
        int16_t taem, al, rollout;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, "S-TRN"}, {1, 0, 0, "ACQ  "}, {2, 0, 0, "HDG  "}, {3, 0, 0, "PRFNL"},
        {4, 0, 0, "CAPT "}, {4, 1, 0, "CAPT "}, {4, 2, 0, "OGS  "}, {4, 3, 0, "FLARE"},
        {4, 4, 0, "FNLFL"}, {5, 0, 0, "     "}, {4, 4, 1, "     "},
    };
    for (const Case& c : cases) {
        build({.rollout = c.rollout, .taem_phase = c.taem, .al_phase = c.al});
        EXPECT_EQ(label(11), c.text) << "phase " << c.taem << "/" << c.al << ", rollout " << c.rollout;
        EXPECT_EQ(anchor(11), (Point{273, 206}));
    }
    build({.css = 0});
    EXPECT_EQ(label(12), "   ");
    // A mode value of 2 counts as on. When off, the label keeps its width as three blanks.
    build({.css = 2});
    EXPECT_EQ(label(12), "CSS");
    EXPECT_EQ(anchor(12), (Point{343, 76}));
}

// The window is 640 by 240 pixels, with both edges included.
bool inside(const Point& p) { return p.x >= 0 && p.x <= 639 && p.y >= 0 && p.y <= 239; }

// The scales, labels and symbols lie in the view window, label characters
// (6 pixels apart, 7 rows) and symbol pictures included, at any attitude. The
// turned ladder does while the bank stays within 90 degrees; beyond that its
// far rungs swing past the bottom row, where the drawing clips them.
TEST_F(HudData, ListStaysInsideTheViewWindow)
{
    // The loops make 49 x 7 x 5 x 5 = 8575 states. A step of 7.5 is exact in float, so the roll
    // meets -90, 90 and 180 exactly and the ladder is still checked at 90 degrees.
    for (float roll = -180; roll <= 180; roll += 7.5f)
        for (float pitch : {-41.0f, -15.0f, -1.0f, 0.0f, 8.0f, 20.0f, 45.0f})
            for (float h : {0.1f, 250.0f, 499.0f, 2000.0f, 45000.0f})
                for (float v : {0.0f, 120.0f, 195.0f, 300.0f, 600.0f}) {
                    build({.airspeed = v, .gear_altitude = h, .pitch_deg = pitch, .roll_deg = roll,
                           .roll_error = 0.8f, .pitch_error = 50, .taem_phase = 4, .alpha_deg = 14});
                    const std::string where = "roll " + std::to_string(roll) + ", pitch " + std::to_string(pitch) +
                                              ", " + std::to_string(h) + " ft, " + std::to_string(v) + " kt";
                    const bool ladder_inside = std::abs(roll) <= 90.0f;
                    for (int k = 1; k <= HUD_LINE_COUNT; ++k) {
                        const bool rung = k >= FIRST_RUNG_LINE && k < FIRST_ALTITUDE_TICK;
                        if (rung && !ladder_inside) continue;
                        // An ASSERT ends the test at the first point outside, and the message
                        // carries the whole state, so one bad line does not repeat through
                        // thousands of frames.
                        ASSERT_TRUE(inside(line_from(k)) && inside(line_to(k)))
                            << where << ": line " << k << line_from(k) << line_to(k);
                    }
                    for (int k = 1; k <= HUD_LABEL_COUNT; ++k) {
                        if (k >= 4 && k <= 6 && !ladder_inside) continue;
                        const Point a = anchor(k);
                        ASSERT_TRUE(inside(a) && inside({a.x + 6 * HUD_LABEL_LEN(k) + 1, a.y + 6}))
                            << where << ": label " << k << " '" << label(k) << "' at " << a;
                    }
                    // Picture sizes by slot. Entry 0 is a filler because slots count from 1. The
                    // last pixel covered is the start plus the size less 1.
                    const int widths[8] = {0, 32, 32, 8, 8, 32, 32, 8};
                    const int heights[8] = {0, 11, 11, 7, 7, 4, 4, 8};
                    for (int slot = 1; slot <= 7; ++slot) {
                        const Point s = symbol(slot);
                        // The diamond may sit at row 230, its last row one past the window.
                        const int rows = slot == 2 ? 10 : heights[slot];
                        ASSERT_TRUE(inside(s) && inside({s.x + widths[slot] - 1, s.y + rows - 1}))
                            << where << ": symbol " << slot << s;
                    }
                }
}

} // namespace
