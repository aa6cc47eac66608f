// The simulator program on the headless host: the hand-off file, the
// start-up, the keys that end a run, the end of the run and the hand-back.
#include <gtest/gtest.h>

#include <string>

#include "display/planar_text.h"
#include "display/screen.h"
#include "platform/gfx.h"
#include "sim/constants.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "sim/recording.h"
#include "core/support.h"
#include "sim_run_dir.h"

namespace {

using sim_test::Handoff;
using sim_test::SimRunDir;
namespace fs = std::filesystem;

class Vexo : public SimRunDir {
protected:
    std::string screen_text()
    {
        std::string all;
        for (int r = 0; r < 25; ++r)
            all += text_row(r) + "\n";
        return all;
    }
};

TEST_F(Vexo, HandoffOutsideViewPutsTheEyeToTheSide)
{
    DATA_PATH = ".\\VEXODATA\\";
    Handoff h;
    h.outside = 1;
    sim_test::write_handoff(data(), h);
    CHASE_DISTANCE = 0.0f;
    read_handoff();
    EXPECT_EQ(EXTERIOR_VIEW, 1);
    EXPECT_FLOAT_EQ(CHASE_DISTANCE, 358.333f);

    h.outside = 0;
    sim_test::write_handoff(data(), h);
    CHASE_DISTANCE = 0.0f;
    read_handoff();
    EXPECT_EQ(EXTERIOR_VIEW, 0);
    EXPECT_FLOAT_EQ(CHASE_DISTANCE, 0.0f);
}

TEST_F(Vexo, HandoffValuesInFileOrderAndNegativeSoundIsNone)
{
    DATA_PATH = ".\\VEXODATA\\";
    Handoff h;
    h.skipped = 9;
    h.slot = 7;
    h.joystick = 1;
    h.detail = -1;
    h.hud = 0;
    h.wind = 1;
    h.table = 3;
    h.record = 1;
    h.sound = -1;
    h.voice_drive = 4;
    sim_test::write_handoff(data(), h);
    read_handoff();
    EXPECT_EQ(RESET_SLOT, 7);
    EXPECT_EQ(JOYSTICK_ON, 1);
    EXPECT_EQ(SCENE_DETAIL, -1);
    EXPECT_EQ(HUD_POWER, 0);
    EXPECT_EQ(WIND_ON, 1);
    EXPECT_EQ(WIND_TABLE_NO, 3);
    EXPECT_EQ(STORE_PLAYBACK, 1);
    EXPECT_EQ(SOUND_ON, 0);
    EXPECT_EQ(VOICE_DRIVE, 4);
    h.sound = 1;
    sim_test::write_handoff(data(), h);
    read_handoff();
    EXPECT_EQ(SOUND_ON, 1);
    SOUND_ON = 0;
    STORE_PLAYBACK = 0;
    WIND_ON = 0;
}

TEST_F(Vexo, MissingHandoffEndsWithTheRuntimeErrorNamingIt)
{
    fs::remove(data() / "KADUOUT.DAT");
    install_console();
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 1);
    const std::string text = screen_text();
    EXPECT_NE(text.find("File not found"), std::string::npos) << text;
    EXPECT_NE(text.find("KADUOUT.DAT"), std::string::npos) << text;
    EXPECT_TRUE(host.execs().empty());
}

TEST_F(Vexo, ShortHandoffEndsWithTheRuntimeErrorNamingIt)
{
    sim_test::write_text(data() / "KADUOUT.DAT", "0, 1, 0, 1\r\n");
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 1);
    const std::string text = screen_text();
    EXPECT_NE(text.find("Input past end of file"), std::string::npos) << text;
    EXPECT_NE(text.find("KADUOUT.DAT"), std::string::npos) << text;
}

TEST_F(Vexo, ShortFontEndsWithTheRuntimeErrorNamingIt)
{
    sim_test::write_text(data() / "SMGPRINT.DAT", std::string(1259, '\x01'));
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 1);
    EXPECT_NE(screen_text().find("SMGPRINT.DAT"), std::string::npos) << screen_text();
}

TEST_F(Vexo, EscEndsTheRunAndHandsBackToTheConsole)
{
    install_console();
    platform::HeadlessHost host;
    host.add_event(2.0, key("Esc"));
    EXPECT_EQ(run(host), 0);
    ASSERT_EQ(host.execs().size(), 1u);
    EXPECT_EQ(fs::path(host.execs()[0].path).filename(), "_KADU");
    EXPECT_TRUE(host.execs()[0].args.empty());
    EXPECT_EQ(vga::card().mode, vga::Mode::Text80x25);
    EXPECT_GE(host.elapsed(), 2.0);
    EXPECT_LT(host.elapsed(), 2.5); // no debriefing in the air, no voice to wait for
    EXPECT_GT(host.present_count(), 40); // a page flip every frame
}

TEST_F(Vexo, F1EndsTheRunAndWithoutTheConsoleTheProgramEnds)
{
    platform::HeadlessHost host;
    host.add_event(1.0, key("F1"));
    EXPECT_EQ(run(host), 0);
    EXPECT_TRUE(host.execs().empty());
    EXPECT_EQ(vga::card().mode, vga::Mode::Text80x25);
    EXPECT_GE(host.elapsed(), 1.0);
    EXPECT_LT(host.elapsed(), 1.5);
}

TEST_F(Vexo, StartUpSetsTheSixteenColours)
{
    static uint8_t dac[16][3];
    platform::HeadlessHost host;
    auto entry = [](std::span<const std::string>) -> int {
        start_up();
        const vga::Card& c = vga::card();
        for (int k = 0; k < 16; ++k)
            for (int i = 0; i < 3; ++i)
                dac[k][i] = c.dac[c.attr[k]][i];
        program::end(0);
    };
    EXPECT_EQ(run(host, entry), 0);
    const uint8_t expected[16][3] = {{0, 0, 0},    {0, 48, 56},  {0, 0, 19},   {0, 0, 24},
                                     {0, 23, 16},  {50, 44, 34}, {16, 25, 16}, {37, 37, 37},
                                     {19, 19, 19}, {0, 52, 55},  {0, 60, 0},   {0, 42, 56},
                                     {53, 43, 0},  {63, 0, 0},   {53, 43, 0},  {53, 53, 53}};
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dac[k][i], expected[k][i]) << "colour " << k << " component " << i;
}

TEST_F(Vexo, StartUpReadsTheFontAndTheGainsAndResetsTheRun)
{
    static std::string font;
    static float eye_z, key_step, dt;
    static int16_t target;
    platform::HeadlessHost host;
    auto entry = [](std::span<const std::string>) -> int {
        start_up();
        font = TEXT_FONT.FONT_BITMAPS;
        eye_z = EYE_Z_OFFSET;
        key_step = KEY_RATE_STEP;
        dt = SIM_DT;
        target = FRAME_TARGET;
        program::end(0);
    };
    EXPECT_EQ(run(host, entry), 0);
    EXPECT_EQ(font.size(), 1260u);
    EXPECT_FLOAT_EQ(key_step, 1.0f);
    EXPECT_NEAR(eye_z, 38.25f - 375.0f / 12.0f, 1e-5);
    EXPECT_FLOAT_EQ(dt, 0.1f);
    EXPECT_EQ(target, 5);
}

struct Refusal {
    int slot;
    const char* text;
};

TEST_F(Vexo, AResetPointThatCannotFlyIsRefusedOnTheScreenAndHandedBack)
{
    const Refusal cases[] = {
        {0, "NO RESET POINT SELECTED"},
        {2, "EMPTY"},
        {3, "SINK RATE"},
        {21, "OUT OF RANGE"},
    };
    install_console();
    std::vector<std::vector<uint32_t>> frames;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.slot);
        Handoff h;
        h.slot = c.slot;
        sim_test::write_handoff(data(), h);
        platform::HeadlessHost host;
        EXPECT_EQ(run(host), 0);
        ASSERT_EQ(host.execs().size(), 1u);
        EXPECT_EQ(fs::path(host.execs()[0].path).filename(), "_KADU");
        // The message stayed up for a while on the last presented screen.
        EXPECT_GE(host.elapsed(), 5.0);
        size_t lit = 0;
        for (uint32_t px : host.last_frame())
            lit += (px & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 200u);
        frames.push_back(host.last_frame());
    }
    // Each refusal shows its own message.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i], frames[0]) << i;
}

TEST_F(Vexo, ARefusalMessageIsShownUntilAKey)
{
    Handoff h;
    h.slot = 2;
    sim_test::write_handoff(data(), h);
    install_console();
    platform::HeadlessHost host;
    host.add_event(1.0, key("Space"));
    EXPECT_EQ(run(host), 0);
    EXPECT_LT(host.elapsed(), 1.5);
    EXPECT_EQ(host.execs().size(), 1u);
}

TEST_F(Vexo, TheEndOfARecordedRunSavesTheLastBlockBeforeTheHandBack)
{
    Handoff h;
    h.record = 1;
    sim_test::write_handoff(data(), h);
    install_console();
    platform::HeadlessHost host;
    host.add_event(2.5, key("Esc"));
    EXPECT_EQ(run(host), 0);
    EXPECT_TRUE(fs::exists(data() / "PLBK1.DAT"));
    EXPECT_FALSE(fs::exists(data() / "PLBK2.DAT"));
    EXPECT_TRUE(fs::exists(data() / "PlbkArea.dat"));
    EXPECT_EQ(host.execs().size(), 1u);
    STORE_PLAYBACK = 0;
}

TEST_F(Vexo, ACrashFadesBlanksTheViewAndRestoresThePaletteBeforeTheHandBack)
{
    install_console();
    platform::HeadlessHost host;
    auto entry = [](std::span<const std::string>) -> int {
        start_up();
        INITSPLITSCREEN();
        // Panel area and view page 0 in colour 13.
        gfx::line(gfx::at(0, 0), gfx::at(639, 479), 13, gfx::LineKind::FilledBox);
        CRASHED = 1;
        end_of_run();
    };
    const int status = run(host, entry);
    CRASHED = 0;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host.execs().size(), 1u);
    // The fade (64 steps of about 15 ms) and the wait of a second.
    EXPECT_GT(host.elapsed(), 1.9);
    const std::vector<uint32_t>& frame = host.last_frame();
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    EXPECT_EQ(frame[100 * 640 + 320] & 0xFFFFFF, 0u);          // the view: blank
    const uint32_t panel = frame[360 * 640 + 320] & 0xFFFFFF; // the panel: colour 13 again
    EXPECT_GT(panel >> 16, 0xF0u);
    EXPECT_EQ(panel & 0xFFFF, 0u);
}

} // namespace
