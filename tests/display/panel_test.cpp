// The panel controller: first call, loading, redraws, gear indicator,
// readouts, course pointer, and a reviewed frame of the whole panel.
#include "display/panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "display/adi.h"
#include "platform/program.h"
#include "core/support.h"
#include "tests/display/panel_fixture.h"

using namespace panel_test;
using card_test::pixel;

namespace {

// A glide at 9500 ft: 285 KEAS, 180 ft/s down, banked 14 degrees right,
// heading 318 toward a runway of 330, speedbrake at 30 degrees.
PanelValues glide_values()
{
    PanelValues v;
    v.fill(0.0f);
    // Speedbrake position and command are the angle times 0.92, so 30 degrees is stored as 27.6.
    v(1) = 30 * 0.92f;
    v(2) = 35 * 0.92f;
    v(3) = 8.2f;
    v(4) = 0.62f;
    v(5) = 9500.0f;
    v(6) = 180.0f;
    v(7) = 285.0f;
    v(8) = 33.0f;
    // The card angle runs opposite to the heading: heading 318 gives 42 degrees.
    v(9) = 360.0f - 318.0f;
    v(10) = -0.19f;
    v(11) = 0.25f;
    v(12) = 12.3f;
    v(13) = 8.5f;
    v(14) = -0.02f;
    v(15) = 0.01f;
    v(16) = 0.004f;
    v(17) = 0.06f;
    v(18) = 12.0f;
    // Runway bearing relative to the nose, in radians from the screen's x axis. Because y grows
    // downward, straight ahead is -pi/2; 12 degrees to the right gives 0.209 - 1.571 = -1.361.
    v(19) = (330.0f - 318.0f) * 0.01745329f - 1.5707963f;
    v(20) = 1.0f;
    v(21) = 9.0f;
    return v;
}

} // namespace

TEST_F(PanelTest, GoldenFrameOfTheWholePanelInAGlide)
{
    values = glide_values();
    lights(1) = 13;
    lights(3) = 10;
    run();
    const auto rgb = card_test::scan();
    const std::string out_dir = std::string(VEXO_BINARY_DIR) + "/test-output";
    fs::create_directories(out_dir);
    // The frame is written out before the comparison, so the picture exists whether or not the
    // check passes.
    platform::write_png(out_dir + "/panel.png", rgb.data(), 640, 480);
    std::string report;
    EXPECT_TRUE(platform::matches_reference(std::string(VEXO_SOURCE_DIR) + "/tests/display/golden/panel.png",
                                            rgb.data(), 640, 480, 4, 40, out_dir + "/panel", report))
        << report;
}

TEST_F(PanelTest, FirstCallShowsPictureLoadingPatternAndRunsTheHeadUpDisplaySetUpOnce)
{
    run();
    EXPECT_EQ(hud_init_calls, 1);
    // The loading pattern: INITIAL.DAT row i, character j at (100 + j, 360 + i) in colour 12.
    std::ifstream initial(installed_data() / "INITIAL.DAT");
    std::string line;
    // Rows and characters count from 1, so the first character of the file lands at x 101, y 361.
    // Characters other than '0' and '1' are not checked.
    for (int i = 1; i <= 7 && std::getline(initial, line); ++i) {
        for (size_t j = 1; j <= line.size(); ++j) {
            if (line[j - 1] == '1' || line[j - 1] == '0') {
                ASSERT_EQ(pixel(360 + i, 100 + int(j)), line[j - 1] == '1' ? 12 : 0) << i << "," << j;
            }
        }
    }
    // The picture's own places: the CRT black, the ball level (never drawn at rest).
    EXPECT_EQ(pixel(100, 90), 0);
    EXPECT_EQ(pixel(120, 340), 7);
    EXPECT_EQ(pixel(190, 350), 8);
    // Shown: split screen with view page 0 on top.
    const auto& c = vga::card();
    // CRTC registers 0C and 0D are the high and low byte of the display start address. 19200 is
    // 240 lines of 80 bytes, just past the panel's own memory.
    EXPECT_EQ((c.crtc[0x0C] << 8) | c.crtc[0x0D], 19200);
    // Bit 5 of the sequencer's clocking mode register blanks the screen, so it must be clear once
    // the panel is up.
    EXPECT_EQ(c.seq[1] & 0x20, 0);
    run();
    EXPECT_EQ(hud_init_calls, 1);
}

TEST_F(PanelTest, UnchangedValuesRedrawNothing)
{
    values = glide_values();
    lights(3) = 10;
    run();
    // Flooding the panel with one colour makes a redraw visible. The controller must decide from
    // the values it drew last, not from what is on the screen.
    paint_panel(5);
    run();
    EXPECT_TRUE(panel_is(5));
    // Changes that stay within a rounded step or a 2.5-degree card step too.
    values(7) += 0.2f; // 2 rows a knot: 0.4 of a row
    values(3) += 0.3f;
    // 42 / 2.5 = 16.8 and 42.4 / 2.5 = 16.96, so the card stays on the same step.
    values(9) += 0.4f;
    values(13) -= 0.4f; // 8.5 and 8.1 both round to 8
    values(12) += 0.1f;
    run();
    EXPECT_TRUE(panel_is(5));
}

// Each case settles the panel on the glide values, changes one input and compares the planes
// before and after. The change must be visible and lie wholly inside the instrument's box, whose
// limits are inclusive.
TEST_F(PanelTest, EachValueRedrawsOnlyItsInstrument)
{
    struct Case {
        const char* what;
        int element; // 0: light 4
        float value;
        int x1, y1, x2, y2; // where the redraw may land
    };
    const Case cases[] = {
        {"airspeed", 7, 290.0f, 240, 19, 263, 116},
        {"acceleration", 8, 20.0f, 272, 19, 295, 116},
        {"Mach", 4, 0.7f, 200, 20, 231, 117},
        {"altitude", 5, 9000.0f, 200, 137, 231, 234},
        {"altitude rate", 6, 120.0f, 240, 137, 263, 234},
        {"angle of attack", 3, 12.0f, 288, 142, 295, 229},
        {"speedbrake position", 1, 50.0f, 336, 37, 439, 44},
        {"speedbrake command", 2, 10.0f, 336, 59, 439, 66},
        {"roll rate", 14, 0.05f, 336, 87, 415, 94},
        {"yaw rate", 16, -0.05f, 336, 218, 415, 225},
        {"pitch rate", 15, -0.1f, 432, 125, 439, 182},
        {"pitch", 10, -0.1f, 326, 105, 426, 203},
        {"roll error", 17, -0.1f, 344, 105, 407, 230},
        {"left readout", 12, 33.0f, 488, 80, 519, 91},
        {"right readout", 21, 4321.0f, 568, 80, 599, 91},
        {"glide slope", 13, -20.0f, 616, 126, 623, 206},
        {"card rotation", 9, 10.0f, 465, 95, 605, 235},
        {"gear", 20, 2.0f, 505, 18, 568, 39},
        {"light 4", 0, 10.0f, 384, 5, 439, 15},
    };
    for (const Case& c : cases) {
        values = glide_values();
        // The lights and values go back to the baseline and are drawn once, so the previous case's
        // change is gone before the snapshot is taken.
        lights.fill(0);
        run();
        const auto before = panel_planes();
        if (c.element)
            values(c.element) = c.value;
        else
            lights(4) = int16_t(c.value);
        run();
        const Box b = changed(before, panel_planes());
        EXPECT_FALSE(b.empty()) << c.what;
        EXPECT_GE(b.x1, c.x1) << c.what;
        EXPECT_GE(b.y1, c.y1) << c.what;
        EXPECT_LE(b.x2, c.x2) << c.what;
        EXPECT_LE(b.y2, c.y2) << c.what;
    }
}

// The panel fills the first 19200 bytes of each plane and the outside view lies behind it.
// Instrument drawing that strays past that limit would damage the view.
TEST_F(PanelTest, NothingIsDrawnBelowThePanelAreaAfterTheFirstCall)
{
    run();
    const auto view = [] {
        std::vector<uint8_t> v;
        for (const auto& p : vga::card().plane) v.insert(v.end(), p.begin() + 19200, p.end());
        return v;
    };
    const auto before = view();
    for (int i = 0; i < 40; ++i) {
        values = glide_values();
        // Falls by 300 ft a pass to -2200 ft at the end, so the altitude tape is also driven past
        // zero.
        values(5) = 9500.0f - 300.0f * i;
        values(9) = float(7 * i % 360);
        values(11) = 0.3f * std::sin(0.4f * float(i));
        values(13) = float(i % 70 - 35);
        values(20) = float(i % 3);
        lights(i % 4 + 1) = int16_t(i % 2 ? 12 : 0);
        run();
    }
    EXPECT_TRUE(view() == before);
}

// GEARIND.DAT holds three pictures of 16 rows by 16 characters, 768 in all. Value 2 selects the
// third, which starts at character 512; a '1' is drawn in colour 7 and the rest in 8.
TEST_F(PanelTest, GearPictureIsDrawnThreeTimesAndOnlyWhenItChanges)
{
    run(); // element 20 = 0 against -1: picture 0 drawn
    values(20) = 2.0f;
    run();
    std::ifstream in(installed_data() / "GEARIND.DAT");
    std::string gear, line;
    while (std::getline(in, line)) gear += line.substr(0, 16);
    ASSERT_EQ(gear.size(), 768u);
    // The same picture appears three times, 24 pixels apart, with the middle one 6 lines higher.
    for (int x0 : {504, 528, 552}) {
        const int y0 = x0 == 528 ? 17 : 23;
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c)
                ASSERT_EQ(pixel(y0 + r, x0 + c), gear[size_t(512 + 16 * (r - 1) + c - 1)] == '1' ? 7 : 8)
                    << x0 << ": " << r << "," << c;
    }
    // A mark inside the first gear picture, in a colour the picture does not use. It survives only
    // if an unchanged value leads to no redraw.
    card_test::set_pixel(30, 510, 5);
    run();
    EXPECT_EQ(pixel(30, 510), 5);
}

TEST_F(PanelTest, AngleOfAttackIsHeldToItsScale)
{
    values(3) = 75.0f;
    run();
    EXPECT_EQ(pixel(146, 288), 15); // the tip at 206 - 60
    values(3) = -30.0f;
    run();
    EXPECT_EQ(pixel(226, 288), 15); // 206 + 20
    // The pointer's old place must be erased when it moves.
    EXPECT_EQ(pixel(146, 288), 0);
}

// Halves go to the even neighbour: 12.5 reads 0012 but 13.5 reads 0014. Values outside 0 to 9999
// are held at the nearer end, so the text keeps four digits and needs no sign.
TEST(PanelReadouts, FourDigitsRoundedAndHeld)
{
    const std::pair<float, const char*> cases[] = {
        {7.0f, "0007"}, {0.0f, "0000"}, {12.5f, "0012"}, {13.5f, "0014"}, {999.4f, "0999"},
        {9999.0f, "9999"}, {12345.0f, "9999"}, {-5.0f, "0000"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(readout_text(v), text) << v;
}

TEST_F(PanelTest, CoursePointerStandsUprightOnTheCentreLineAndTurnsWithTheRunway)
{
    values(19) = -1.5707963f; // runway straight ahead
    run();
    // Two vertical bars 24 apart: x 523 and 547 from line 131 to 199.
    for (int y = 132; y <= 198; y += 6) {
        EXPECT_EQ(pixel(y, 523), 15) << y;
        EXPECT_EQ(pixel(y, 547), 15) << y;
    }
    EXPECT_EQ(pixel(165, 535), 0);
    EXPECT_EQ(pixel(102, 535), 15); // lubber line
    EXPECT_EQ(pixel(165, 535 + 36), 15); // circle
    // Turned by 30 degrees and the card moved: the old bars are gone.
    values(9) = 120.0f;
    values(19) = -1.5707963f + 0.5235988f;
    run();
    EXPECT_EQ(pixel(140, 523), 0);
    // Rotates a point on one bar, 20 along the pointer and 12 to its side, about the centre (535,
    // 165). At -60 degrees the offsets are 20.39 and -11.32, which gives pixel x 555, y 154.
    const float c = std::cos(values(19)), s = std::sin(values(19));
    const int x = 535 + int(std::lround(20 * c - 12 * s)), y = 165 + int(std::lround(20 * s + 12 * c));
    EXPECT_EQ(pixel(y, x), 15);
}

TEST_F(PanelTest, AHeadingChangeInsideACardStepRedrawsOnlyTheCoursePointer)
{
    values(9) = 40.0f;
    run();
    const auto before = panel_planes();
    values(9) = 41.0f; // ring index 16 both times
    values(19) = 0.3f;
    run();
    const Box b = changed(before, panel_planes());
    ASSERT_FALSE(b.empty());
    // The circle has radius 36, so a box of 37 around the centre leaves one pixel to spare and
    // still excludes the rest of the card.
    EXPECT_GE(b.x1, 535 - 37);
    EXPECT_LE(b.x2, 535 + 37);
    EXPECT_GE(b.y1, 165 - 37);
    EXPECT_LE(b.y2, 165 + 37);
}

TEST_F(PanelTest, AnEarlierProgramsPanelIsNotKept)
{
    run();
    EXPECT_EQ(hud_init_calls, 1);
    // Ending the program must also drop what the panel remembers. Otherwise the next run would
    // find its values unchanged and leave the freshly set screen without its picture.
    dos::close_all(); // the program ends
    gfx::screen_mode(12);
    run();
    EXPECT_EQ(hud_init_calls, 2);
    EXPECT_EQ(pixel(120, 340), 7); // the picture again
}

TEST_F(PanelTest, MissingOrShortFilesEndTheProgramNamingThem)
{
    struct Case {
        const char* file;
        size_t keep; // bytes kept; 0 removes the file
        const char* says;
    };
    const Case cases[] = {
        {"ORBPANEL.DAT", 0, "File not found"},
        {"ORBPANEL.DAT", 79 * 960, "ORBPANEL.DAT is short"},
        {"INITIAL.DAT", 0, "INITIAL.DAT"},
        {"GEARIND.DAT", 40 * 18, "GEARIND.DAT"},
        {"TAPEEAS2.DAT", 17 * 150, "TAPEEAS2.DAT is short"},
        {"TAPEHDT.DAT", 0, "TAPEHDT.DAT"},
        {"TAPEALT.DAT", 60 * 200, "TAPEALT.DAT is short"},
        {"TAPEACC.DAT", 15 * 150, "TAPEACC.DAT is short"},
        {"TAPEMACH.DAT", 9 * 200, "TAPEMACH.DAT is short"},
        {"TAPEFPS.DAT", 0, "TAPEFPS.DAT"},
        {"alt_tape.dat", 7 + 200, "alt_tape.dat"},
        {"hd_tape.dat", 0, "hd_tape.dat"},
        {"$HSI_BYT.DAT", 0, "$HSI_BYT.DAT"},
    };
    for (const Case& c : cases) {
        // The data files are read on the first call, so each case needs a fresh program start and
        // its own copy of the data to damage.
        panel_program_start();
        const fs::path dir = copy_of_data();
        const fs::path file = dir / c.file;
        if (c.keep == 0) {
            fs::remove(file);
        } else {
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            bytes.resize(c.keep);
            // Bytes 5 and 6 give the image length, low byte first. Set to 200 they agree with the
            // 200 bytes kept after the 7-byte header, so the file is consistent in itself and only
            // too small for the tape.
            if (std::string(c.file) == "alt_tape.dat") bytes[5] = char(200), bytes[6] = 0; // a shorter image
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        }
        try {
            run();
            // Reached only when run() returns normally, which means the damaged file went
            // unnoticed.
            ADD_FAILURE() << c.file << " kept " << c.keep << " was accepted";
        } catch (const program::RuntimeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.file << ": " << e.what();
        }
        // Files the stopped program left open are closed before their directory is removed.
        dos::close_all();
        fs::remove_all(dir);
    }
}

TEST_F(PanelTest, DragChuteLegendsTakeTheirColourAndNothingAroundThem)
{
    run();
    FILLCHUTEDDD(2, 13);
    int red = 0;
    for (int y = 11; y <= 42; ++y)
        for (int x = 582; x <= 627; ++x) {
            const int c = pixel(y, x);
            if (y >= 24 && y <= 30 && c != 0) {
                EXPECT_EQ(c, 13) << x << "," << y;
                ++red;
            }
            if (y < 24 || y > 30) {
                EXPECT_NE(c, 13) << x << "," << y;
            }
        }
    // Without this count an entirely black legend would pass the loop above.
    EXPECT_GT(red, 20);
    EXPECT_EQ(pixel(27, 583), 0); // the legend's box stays black
}

// The end value is drawn first and the panel then flooded. A value beyond the end must come to the
// same tape position, so nothing is redrawn and the flood colour stays whole.
TEST_F(PanelTest, ValuesBeyondATapeAreHeldAtItsEnd)
{
    struct Case {
        int element;
        float end, beyond;
    };
    const Case cases[] = {
        {7, 400.0f, 480.0f},   {7, 0.0f, -20.0f},      {6, 2500.0f, 3100.0f}, {6, -2500.0f, -4000.0f},
        {8, 88.0f, 130.0f},    {8, -88.0f, -130.0f},   {4, 1.75f, 2.4f},      {5, 150000.0f, 400000.0f},
    };
    for (const Case& c : cases) {
        values = glide_values();
        values(c.element) = c.end;
        run();
        paint_panel(5);
        values(c.element) = c.beyond;
        run();
        EXPECT_TRUE(panel_is(5)) << "element " << c.element << " at " << c.beyond;
    }
}

// The ball is not drawn while the attitude is level, so the one in the background picture must
// match the drawn one pixel for pixel. A difference would show as a jump at the first movement.
TEST_F(PanelTest, ThePicturesBallIsTheLevelBallTheIndicatorDraws)
{
    values(17) = -1.0f; // needles to their stops, out of the way
    values(18) = 50.0f;
    run();
    std::vector<int> picture, drawn;
    // The picture is copied before EIGHTBACK draws over the same area.
    for (int y = 105; y <= 203; ++y)
        for (int x = 326; x <= 426; ++x) picture.push_back(pixel(y, x));
    const AttitudeMatrix level = attitude_matrix(0, 0);
    EIGHTBACK(level, 0, level);
    for (int y = 105; y <= 203; ++y)
        for (int x = 326; x <= 426; ++x) drawn.push_back(pixel(y, x));
    // The needles: roll at x 351, yaw at 376, pitch on line 178.
    for (size_t i = 0; i < picture.size(); ++i)
        if (picture[i] == 12) picture[i] = drawn[i];
    EXPECT_EQ(picture, drawn);
}
