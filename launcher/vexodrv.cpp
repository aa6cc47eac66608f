// The launcher: its own directory, the path settings file, the command line,
// the title screen and the title picture, and the first start of the setup
// console or the simulator.
#include "launcher/vexodrv.h"

#include <algorithm>

#include "console/screen_routines.h"
#include "core/support.h"
#include "data/launcher/notice.h"
#include "display/screen.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/program.h"

std::string launcher::RUN_DIR;
std::string launcher::DATA_PATH;

using launcher::DATA_PATH;
using launcher::RUN_DIR;

namespace {

constexpr int TITLE_FONT_BYTES = 4096; // 256 glyphs of 16 rows
constexpr int PICTURE_RECORDS = 160;
constexpr int PICTURE_RECORD_BYTES = 960;

// Grey levels of colours 0 to 15 (red, green and blue alike), colour 6 blue.
constexpr int TITLE_GREYS[16] = {2, 4, 6, 8, 15, 25, 36, 34, 42, 45, 48, 51, 54, 57, 60, 63};

std::vector<int32_t> title_palette()
{
    std::vector<int32_t> colours;
    for (int i = 0; i < 16; ++i) colours.push_back(i == 6 ? 63 * 65536 : TITLE_GREYS[i] * 65793);
    return colours;
}

// The three colours of the title screen at one level of the fade: the outer
// field toward blue, the inner field toward red, the frame lines toward grey.
void set_title_colours(int level)
{
    SETPALETTE(9, 0, 0, int16_t(level));
    SETPALETTE(4, int16_t(level), 0, 0);
    SETPALETTE(15, int16_t(level), int16_t(level), int16_t(level));
}

// One step of a fade stays up a fixed time; keys are taken meanwhile.
void show_fade_step()
{
    const double t0 = basic::timer_precise();
    do {
        platform::EVENT_CHECK();
        platform::host().sleep(0.002);
    } while (basic::elapsed_since(t0) < FADE_STEP_SECONDS);
}

// The fade's x steps by 0.06 in single precision, as the levels must.
int fade_level(float x) { return basic::CINT(double(x * 57.0f)); }

// Starts the program of the DOS name from the launcher's own directory, which
// becomes the current directory first: the programs find their files there.
[[noreturn]] void start_program(const std::string& name)
{
    dos::chdir(RUN_DIR);
    program::chain(RUN_DIR + name);
}

} // namespace

std::string PROGRAM_PATH() { return program::context().self; }

std::string run_dir_of(const std::string& program_path)
{
    std::string dir = program_path;
    std::replace(dir.begin(), dir.end(), '/', '\\');
    const size_t cut = dir.find_last_of('\\');
    return cut == std::string::npos ? ".\\" : dir.substr(0, cut + 1);
}

std::string launcher_command(std::span<const std::string> args)
{
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    for (char& ch : line)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    const size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return line.substr(a, line.find_last_not_of(' ') - a + 1);
}

std::vector<int> fade_in_levels()
{
    std::vector<int> levels;
    float x = 0.0f;
    do {
        levels.push_back(fade_level(x));
        x = x + 0.06f;
    } while (!(x >= 1.0f));
    return levels;
}

std::vector<int> fade_out_levels()
{
    // Where a whole fade-in leaves x.
    float x = 0.0f;
    do x = x + 0.06f;
    while (!(x >= 1.0f));
    std::vector<int> levels;
    x = x - 0.06f;
    do {
        levels.push_back(fade_level(x));
        x = x - 0.06f;
    } while (x > 0.0f);
    return levels;
}

void TITLE_SCREEN()
{
    // 1.
    gfx::screen_mode(12);
    const std::string font_name = DATA_PATH + "Bpfnt26.dat";
    std::vector<uint8_t> font(TITLE_FONT_BYTES);
    if (dos::bload(font_name, font) != size_t(TITLE_FONT_BYTES))
        program::runtime_error("Bad file length: " + font_name + " holds fewer than 256 glyphs of 16 rows");
    gfx::bios_load_font_8x16(font.data(), 256, 0);

    // 2.
    set_title_colours(0);

    // 3.
    gfx::line(gfx::at(0, 0), gfx::at(639, 479), 9, gfx::LineKind::FilledBox);
    gfx::line(gfx::at(20, 20), gfx::at(619, 459), 4, gfx::LineKind::FilledBox);
    gfx::line(gfx::at(110, 150), gfx::at(530, 310), 0, gfx::LineKind::FilledBox);
    gfx::line(gfx::at(113, 153), gfx::at(527, 307), 15, gfx::LineKind::Box);
    gfx::line(gfx::at(115, 155), gfx::at(525, 305), 15, gfx::LineKind::Box);

    // 4.
    for (const title_notice::Line& line : title_notice::LINES) {
        gfx::locate(line.row, basic::CINT(41.0 - double(line.text.size()) * 0.5));
        gfx::print(line.text, gfx::PrintEnd::Semicolon);
    }

    // 5.
    platform::EVENT_CHECK();
    platform::INKEY();

    // 6.
    float x = 0.0f;
    std::string key;
    do {
        key = platform::INKEY();
        const int level = fade_level(x);
        set_title_colours(level);
        x = x + 0.06f;
        show_fade_step();
    } while (!(x >= 1.0f) && key.empty());

    // 7.
    if (!key.empty()) return;

    // 8.
    platform::wait_key();
    x = x - 0.06f;
    do {
        set_title_colours(fade_level(x));
        x = x - 0.06f;
        show_fade_step();
    } while (x > 0.0f);
}

int vexodrv_main(std::span<const std::string> args)
{
    platform::keyboard_reset();

    // 1, 2.
    RUN_DIR = run_dir_of(PROGRAM_PATH());
    DATA_PATH = RUN_DIR + "VEXODATA\\";

    // 3.
    {
        dos::TextOutput paths(RUN_DIR + "VEXOPATH.INI");
        paths.print(RUN_DIR).newline();
        paths.print(DATA_PATH).newline();
        paths.close();
    }

    // 4, 5.
    const std::string command = launcher_command(args);
    if (command == "G" || command == "/G") start_program("_VEXO.EXE");

    // 6.
    TITLE_SCREEN();

    // 7.
    gfx::screen_mode(12);
    gfx::cls(gfx::ClsArea::Screen);
    SCREENOFF();
    gfx::palette_using(title_palette());

    // 8. The installed picture must be whole; it is never created.
    const std::string picture = DATA_PATH + "front.dat";
    dos::RecordFile file(picture, PICTURE_RECORD_BYTES, dos::Create::MustExist);
    if (file.records() < PICTURE_RECORDS)
        program::runtime_error("Bad file length: " + picture + " holds " + std::to_string(file.records()) +
                               " records of 960 bytes, not 160");
    int16_t row = 0;
    for (int k = 1; k <= PICTURE_RECORDS; ++k) PLANEWRITE(file.get(k), 240, 240, row);

    // 9.
    SCREENON();
    platform::present_now();
    platform::wait_key_timeout(PICTURE_SECONDS);

    // 10.
    if (FILEEXIST(RUN_DIR + "_KADU.EXE") == 1) start_program("_KADU.EXE");
    start_program("_VEXO.EXE");
}
