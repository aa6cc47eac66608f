// The playback program on the headless host: where the replay starts, how it
// runs across files and ends, what it refuses, and how it hands back.
#include <gtest/gtest.h>

#include "core/handoff.h"
#include "display/panel.h"
#include "display/scene.h"
#include "playback_fixture.h"

namespace {

using playback_test::glide;
using playback_test::write_text;
using playback_test::PlaybackRunDir;
namespace fs = std::filesystem;

// A host that keeps the text screen as it stood at a given time (a message
// that the program clears again before it hands back).
class WatchingHost : public platform::HeadlessHost {
public:
    // Keeps the last text screen that showed anything, and whether a
    // message was up on the graphics screen instead.
    void poll(std::vector<platform::InputEvent>& out) override
    {
        const vga::Card& c = vga::card();
        if (c.mode == vga::Mode::Text80x25) {
            std::string now;
            bool blank = true;
            for (int r = 0; r < 25; ++r) {
                for (int col = 0; col < 80; ++col) {
                    const char ch = char(c.text[size_t(r) * 80 + size_t(col)] & 0xFF);
                    now += ch;
                    blank = blank && (ch == ' ' || ch == 0);
                }
                now += "\n";
            }
            if (!blank) {
                text_ = now;
                text_mode_ = true;
            }
        }
        HeadlessHost::poll(out);
    }
    const std::string& text() const { return text_; }
    bool text_mode() const { return text_mode_; }
    // Row r (1-based) of the kept screen.
    std::string row(int r) const { return text_.size() >= size_t(81 * r) ? text_.substr(size_t(81 * (r - 1)), 80) : ""; }

private:
    std::string text_;
    bool text_mode_ = false;
};

class Molvern : public PlaybackRunDir {
protected:
    // REPLAY_CLOCK at every frame drawn.
    std::vector<float> clocks;
    std::vector<double> host_times; // s of the host's clock at those frames
    bool constant_panel = true;
    void listen(bool quit_after_first = false)
    {
        set_replay_listener([this, quit_after_first]() {
            clocks.push_back(REPLAY_CLOCK);
            host_times.push_back(platform::host().now().seconds);
            constant_panel = constant_panel && PANEL_VALUES(3) == 12.0f && PANEL_VALUES(7) == 295.0f &&
                             PANEL_VALUES(8) == 32.0f;
            if (quit_after_first) QUIT_KEY();
        });
    }
    void expect_console(const platform::HeadlessHost& host)
    {
        ASSERT_EQ(host.execs().size(), 1u);
        EXPECT_EQ(fs::path(host.execs()[0].path).filename(), "_KADU");
        EXPECT_TRUE(host.execs()[0].args.empty());
    }
};

TEST_F(Molvern, ReplaysTheWholeRecordingWithTheFixedPanelValuesAndHandsBack)
{
    record(glide(150));
    settings(999999, 10.0f, 0);
    install_console();
    listen();
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 0) << screen_text();
    ASSERT_FALSE(clocks.empty());
    EXPECT_NEAR(clocks.front(), 0.0f, 1e-6);
    EXPECT_NEAR(clocks.back(), 149.0f, 2.0f);
    EXPECT_TRUE(constant_panel);
    expect_console(host);
    EXPECT_EQ(vga::card().mode, vga::Mode::Text80x25);
}

// Three files (120, 120 and 60 samples) from 20000 ft, 60 ft lower each second.
struct StartCase {
    const char* what;
    int32_t start; // ft
    float clock;   // s: where the replay starts
};

class MolvernStart : public Molvern, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MolvernStart, StartsAtTheUpperSampleOfThePairAroundTheStartAltitude)
{
    const StartCase c = GetParam();
    record(glide(300, 20000.0));
    settings(c.start, 1.0f, 0);
    listen(true);
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 0) << screen_text();
    ASSERT_EQ(clocks.size(), 1u) << c.what;
    EXPECT_NEAR(clocks[0], c.clock, 1e-4) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Altitudes, MolvernStart,
    ::testing::Values(StartCase{"AboveTheFirstSample", 25000, 0.0f},
                      StartCase{"AtTheFirstSample", 20000, 0.0f},
                      StartCase{"InsideTheFirstFile", 18170, 30.0f},
                      StartCase{"BetweenTheFirstAndSecondFile", 12830, 119.0f},
                      StartCase{"AtTheLastSampleOfTheFirstFile", 12860, 119.0f},
                      StartCase{"InTheThirdFile", 4970, 250.0f}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.what); });

TEST_F(Molvern, AStartBelowTheLastSampleIsRefusedWithAMessage)
{
    record(glide(300, 20000.0)); // the last sample at 2060 ft
    settings(2000, 1.0f, 0);
    install_console();
    listen();
    WatchingHost host;
    EXPECT_EQ(run(host), 0);
    EXPECT_TRUE(clocks.empty());
    EXPECT_NE(host.text().find("The start altitude of 2000 ft"), std::string::npos) << host.text();
    expect_console(host);
}

TEST_F(Molvern, EscOrF1ReturnsToTheConsoleAtOnceWithoutReadingTheRest)
{
    for (const char* k : {"Esc", "F1"}) {
        if (k[0] == 'F') {
            TearDown();
            SetUp();
            clocks.clear();
        }
        record(glide(300, 20000.0));
        // A third file that would be refused, were it read.
        write_text(data() / "PLBK3.DAT", "not a recording");
        install_console();
        listen();
        platform::HeadlessHost host;
        host.add_event(2.0, key(k));
        EXPECT_EQ(run(host), 0) << screen_text();
        expect_console(host);
        EXPECT_LT(host.elapsed(), 2.2) << k;
        ASSERT_FALSE(clocks.empty());
        // The first frames run at the guessed 0.1 s a frame until the
        // first measurement, then at the frames' own time.
        EXPECT_LT(clocks.back(), 2.7f) << k;
    }
}

TEST_F(Molvern, WithoutTheConsoleProgramItSimplyEnds)
{
    record(glide(20));
    settings(999999, 10.0f, 0);
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 0);
    EXPECT_TRUE(host.execs().empty());
}

TEST_F(Molvern, NoRecordingShowsTheMessageAndWaitsForAKey)
{
    // Without PlbkArea.dat (on the text screen), without PLBK1.DAT (on the
    // graphics screen), and with an empty first sample.
    for (int which = 0; which < 3; ++which) {
        if (which > 0) {
            TearDown();
            SetUp();
            clocks.clear();
        }
        if (which == 0) {
            record(glide(20));
            fs::remove(data() / "PlbkArea.dat");
        } else if (which == 2) {
            record({});
        }
        install_console();
        listen();
        WatchingHost host;
        host.add_event(3.0, key("Space"));
        EXPECT_EQ(run(host), 0);
        EXPECT_GE(host.elapsed(), 3.0) << which;
        EXPECT_TRUE(clocks.empty()) << which;
        expect_console(host);
        if (which == 0) {
            EXPECT_EQ(host.row(10).substr(24, 30), "No playback data is available.") << host.text();
            EXPECT_EQ(host.row(12).substr(24, 30), "  Press any key to continue.  ") << host.text();
        } else {
            EXPECT_FALSE(host.text_mode()) << which;
        }
    }
}

// Bad input: a clear message on the text screen, then back to the console.
struct Refusal {
    const char* what;
    std::function<void(PlaybackRunDir&)> spoil;
    const char* message;
    bool before_any_frame = true;
};

class MolvernRefuses : public Molvern, public ::testing::WithParamInterface<Refusal> {
public:
    fs::path data_dir() const { return data(); }
};

TEST_P(MolvernRefuses, ClearMessageAndBackToTheConsole)
{
    const Refusal& c = GetParam();
    record(glide(150));
    c.spoil(*this);
    install_console();
    listen();
    WatchingHost host;
    EXPECT_EQ(run(host), 0) << c.what;
    EXPECT_TRUE(host.text_mode()) << c.what;
    EXPECT_NE(host.text().find(c.message), std::string::npos) << host.text();
    expect_console(host);
    EXPECT_EQ(clocks.empty(), c.before_any_frame) << c.what;
}

void put_file(const std::string& name, const std::string& text)
{
    playback_test::write_text(fs::path("VEXODATA") / name, text);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, MolvernRefuses,
    ::testing::Values(
        Refusal{"ShortRecording", [](PlaybackRunDir&) { put_file("PLBK1.DAT", std::string(100, '\xFD')); },
                "PLBK1.DAT is damaged"},
        Refusal{"SecondFileDamaged",
                [](PlaybackRunDir&) {
                    put_file("PLBK2.DAT", "\xFD garbage");
                    playback_test::write_text("PLBK.INI", " 999999  10  0 \r\n");
                },
                "PLBK2.DAT is damaged", false},
        Refusal{"SampleInSpace",
                [](PlaybackRunDir&) {
                    PlbkBuffer b;
                    std::string why;
                    read_plbk_file("VEXODATA\\", 1, b, why);
                    b(PS_POS, 7) = 900000000;
                    write_plbk_file("VEXODATA\\", 1, b);
                },
                "PLBK1.DAT is damaged: sample 7"},
        Refusal{"SceneNotInstalled",
                [](PlaybackRunDir&) { write_plbk_area("VEXODATA\\", PlbkArea{"KSC33REF.DAT", "EDW22HI.DAT", "EDW22"}); },
                "EDW22HI.DAT is not installed"},
        Refusal{"RunwayNotInTheLibrary",
                [](PlaybackRunDir&) { write_plbk_area("VEXODATA\\", PlbkArea{"KSC33REF.DAT", "KSC33HI.DAT", "XYZ99"}); },
                "runway end XYZ99 is not in the runway library"},
        Refusal{"SpeedOutsideTheList", [](PlaybackRunDir&) { playback_test::write_text("PLBK.INI", " 10000  3  0 \r\n"); },
                "replay speed of  3"},
        Refusal{"SpeedZero", [](PlaybackRunDir&) { playback_test::write_text("PLBK.INI", " 10000  0  0 \r\n"); },
                "replay speed of  0"},
        Refusal{"ViewOutsideTheList", [](PlaybackRunDir&) { playback_test::write_text("PLBK.INI", " 10000  1  2 \r\n"); },
                "viewpoint 2"},
        Refusal{"SettingsNotNumbers", [](PlaybackRunDir&) { playback_test::write_text("PLBK.INI", "high, fast\r\n"); },
                "PLBK.INI"},
        Refusal{"SettingsCutShort", [](PlaybackRunDir&) { playback_test::write_text("PLBK.INI", " 10000 \r\n"); },
                "PLBK.INI"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.what); });

TEST_F(Molvern, WithoutPlbkIniTheReplayStartsAtTheTopAtSpeedOneInTheCockpit)
{
    record(glide(60));
    fs::remove("PLBK.INI");
    ConsoleOptions o = read_console_options(DATA);
    o.EXTERIOR_VIEW = 1; // the replay's own viewpoint holds, not the flight's
    write_console_options(DATA, o);
    listen();
    platform::HeadlessHost host;
    host.add_event(10.0, key("Esc"));
    EXPECT_EQ(run(host), 0) << screen_text();
    ASSERT_GT(clocks.size(), 100u);
    EXPECT_NEAR(clocks.front(), 0.0f, 1e-6);
    // One second of recording a second, once the pacing has measured the frames.
    size_t half = 0;
    while (host_times[half] - host_times[0] < 5.0) ++half;
    EXPECT_NEAR((clocks.back() - clocks[half]) / (host_times.back() - host_times[half]), 1.0, 0.02);
    EXPECT_EQ(SCENE_OPTIONS.EXTERIOR_VIEW, 0);
}

} // namespace
