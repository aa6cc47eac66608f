// The setup console on the headless host, for tests of its pages.
//
//   class MyPage : public console_test::ConsoleTest {};
//   TEST_F(MyPage, EscLeaves) {
//       open_page_screen();                 // or start_console() for the whole start-up
//       type({"Down", "Space", "click 258,165", "Shift+E", "Esc"});
//       std::string action = HOT_KEYS;
//       run_page([&] { SYSTEM_OPTIONS(action); });
//       EXPECT_EQ(action, "ESC");
//       expect_golden("system_options");    // tests/console/golden/system_options.png
//   }
//
// Each test runs in a private copy of the build's run directory (the current
// directory while it runs), so that the pages may write the user's files.
// Input is scripted on the virtual clock: type() schedules key presses and
// clicks 0.1 s apart from now on; run_page() fails the test when the page
// has not returned 60 virtual seconds later.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/help_pages.h"
#include "console/main_menu.h"
#include "console/mouse_input.h"
#include "console/pages.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/host_headless.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/png.h"
#include "platform/program.h"
#include "platform/vga.h"

namespace console_test {

namespace fs = std::filesystem;

inline fs::path installed_run_dir() { return fs::path(VEXO_BINARY_DIR) / "run"; }
inline fs::path golden_dir() { return fs::path(VEXO_SOURCE_DIR) / "tests" / "console" / "golden"; }
inline fs::path output_dir() { return fs::path(VEXO_BINARY_DIR) / "test-output" / "console"; }

// The colour (0..15) of a pixel of display memory.
inline int pixel(int x, int y)
{
    const auto& c = vga::card();
    const uint32_t a = static_cast<uint32_t>(y * 80 + x / 8);
    int colour = 0;
    for (int p = 0; p < 4; ++p)
        colour |= ((c.plane[p][a] >> (7 - x % 8)) & 1) << p;
    return colour;
}

// Pixels of colour c inside the rectangle (x0, y0)-(x1, y1), edges included.
inline int count_colour(int x0, int y0, int x1, int y1, int c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += pixel(x, y) == c;
    return n;
}

class ConsoleTest : public ::testing::Test {
protected:
    platform::HeadlessHost host;

    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(installed_run_dir() / "VEXODATA" / "bigprint.dat"))
            << "build the run directory first (target run_dir)";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        work = fs::temp_directory_path() /
               (std::string("vexo-console-") + info->test_suite_name() + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(installed_run_dir() / "VEXODATA", work / "VEXODATA", fs::copy_options::recursive);
        old_cwd = fs::current_path();
        fs::current_path(work);
        platform::set_host(&host);
        platform::keyboard_reset();
        platform::joystick_reset();
        platform::set_mouse_available(true);
        dos::reset_drives();
        console_state_reset();
        forget_button_face();
    }

    void TearDown() override
    {
        platform::TIMER_OFF();
        clear_page_overrides();
        close_help();
        dos::close_all();
        dos::reset_drives();
        platform::set_host(nullptr);
        fs::current_path(old_cwd);
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // The message panel of a console that has started, without the panel
    // picture and the buttons' faces: mode 12h, the palette, the font, the
    // layout, the button table, the paths and settings of the installed
    // hand-off file, and a cleared panel.
    void open_page_screen()
    {
        RUN_DIR = ".\\";
        DATA_PATH = RUN_DIR + "VEXODATA\\";
        load_console_options();
        CONFIRMED_SLOT = RESET_SLOT;
        gfx::screen_mode(12);
        MOUSE_INIT(MOUSE_PRESENT);
        dos::BinaryFile font(DATA_PATH + "bigprint.dat", dos::Create::MustExist);
        const auto bytes = font.read_at(0, 1464);
        font.close();
        CONSOLE_FONT.assign(bytes.begin(), bytes.end());
        set_console_palette();
        PANEL_LAYOUT();
        const int16_t places[8][5] = {{50, 80, 75, 43, 1},  {50, 136, 75, 43, 1}, {50, 192, 75, 43, 1},
                                      {50, 248, 75, 43, 1}, {50, 304, 75, 43, 0}, {80, 30, 45, 35, 0},
                                      {50, 360, 75, 43, 1}, {50, 416, 75, 43, 0}};
        for (int i = 1; i <= 8; ++i) {
            const auto& p = places[i - 1];
            BUTTON_TABLE(i) = BUTTON{p[0], p[1], p[2], p[3], 0, 0, p[4]};
        }
        CLEAR_MESSAGES();
    }

    // The console's whole start-up (panel picture, buttons, prompt, clock).
    void start_console() { console_start_up(); }

    // Schedules input from now on, 0.1 s apart: key names as fly and play
    // take them ("Esc", "Down", "F5", "q" or "Q" the small letter,
    // "Shift+Q" the capital), or "click X,Y" for a left click at screen
    // coordinates.
    void type(const std::vector<std::string>& items, double gap = 0.1)
    {
        double at = host.elapsed() + gap;
        for (const std::string& item : items) {
            if (item.rfind("click ", 0) == 0) {
                const std::string xy = item.substr(6);
                const size_t comma = xy.find(',');
                ASSERT_NE(comma, std::string::npos) << item;
                click(std::stoi(xy.substr(0, comma)), std::stoi(xy.substr(comma + 1)), at);
            } else {
                press(item, at);
            }
            at += gap;
        }
    }
    void press(const std::string& name, double at)
    {
        platform::InputEvent e;
        std::string key = name;
        if (key.rfind("Shift+", 0) == 0) {
            e.mods = platform::MOD_SHIFT;
            key = key.substr(6);
        }
        e.scancode = platform::key_code(key);
        ASSERT_NE(e.scancode, 0) << "unknown key " << name;
        e.type = platform::InputEvent::Type::KeyDown;
        host.add_event(at, e);
        e.type = platform::InputEvent::Type::KeyUp;
        host.add_event(at + 0.02, e);
    }
    void click(int x, int y, double at)
    {
        platform::InputEvent e;
        e.x = x;
        e.y = y;
        e.button = 1;
        e.type = platform::InputEvent::Type::MouseMove;
        host.add_event(at, e);
        e.type = platform::InputEvent::Type::MouseDown;
        host.add_event(at, e);
        e.type = platform::InputEvent::Type::MouseUp;
        host.add_event(at + 0.02, e);
    }
    // Lets the virtual clock run for seconds with event checks (the clock
    // handler and any scripted input reach the program).
    void idle(double seconds)
    {
        const double until = host.elapsed() + seconds;
        while (host.elapsed() < until)
            platform::EVENT_CHECK();
    }

    // Runs a page (or any console routine that waits for input); the test
    // fails when it has not returned within limit virtual seconds, or when it
    // ended the program.
    void run_page(const std::function<void()>& page, double limit = 60.0)
    {
        platform::InputEvent quit;
        quit.type = platform::InputEvent::Type::Quit;
        host.add_event(host.elapsed() + limit, quit);
        try {
            page();
        } catch (const program::End&) {
            ADD_FAILURE() << "the page did not return within " << limit << " virtual seconds";
        } catch (const program::RuntimeError& e) {
            ADD_FAILURE() << "runtime error: " << e.what();
        } catch (const program::Chain& c) {
            ADD_FAILURE() << "the page started " << c.path;
        }
    }

    // How a stretch of the menu loop ended.
    struct MenuOutcome {
        bool ended = false;   // Quit (or the window closed)
        int status = 0;
        std::string chained;  // the program file Go started, "" none
        std::string error;    // a runtime error's message
    };
    // Runs the menu loop for seconds of virtual time (or until the program
    // ends or starts another).
    MenuOutcome run_menu(double seconds)
    {
        MenuOutcome o;
        const double until = host.elapsed() + seconds;
        try {
            while (host.elapsed() < until)
                menu_step();
        } catch (const program::End& e) {
            o.ended = true;
            o.status = e.status;
        } catch (const program::Chain& c) {
            o.chained = c.path;
        } catch (const program::RuntimeError& e) {
            o.error = e.what();
        }
        return o;
    }

    // The screen as a monitor shows it (0x00RRGGBB).
    std::vector<uint32_t> frame() const
    {
        std::vector<uint32_t> rgb(640 * 480);
        vga::scan_out(rgb.data());
        return rgb;
    }
    // Compares the screen with tests/console/golden/<name>.png (a few pixels
    // may differ by a little); the frame is always written to
    // <build>/test-output/console/<name>.png for review.
    void expect_golden(const std::string& name)
    {
        const auto rgb = frame();
        fs::create_directories(output_dir());
        platform::write_png((output_dir() / (name + ".png")).string(), rgb.data(), 640, 480);
        std::string report;
        EXPECT_TRUE(platform::matches_reference((golden_dir() / (name + ".png")).string(), rgb.data(), 640, 480, 4,
                                                40, (output_dir() / name).string(), report))
            << report;
    }

    // A file of the private run directory.
    fs::path file(const std::string& relative) const { return work / relative; }

    fs::path work;
    fs::path old_cwd;
};

} // namespace console_test
