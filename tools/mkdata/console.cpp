// The setup console's files, drawn by the code of data/console/ on the card
// and read back from its planes, and its help pages:
//   kadupanl.DAT                 the background, 160 records of 960 bytes
//   but1_on.dat .. but8_off.dat  the button faces, memory images of blocks
//   SYSOPBAR.DAT                 the system options page's highlight bar
//   Help.hlp .. quit.hlp         the help pages, CR LF text
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/console/art.h"
#include "platform/gfx.h"
#include "platform/program.h"
#include "tools/glyph_grid.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

namespace {

using namespace console_art;

constexpr int SYSOPBAR_MAX_WORDS = 698;
// The longest row text of the system options page, in 8-pixel characters.
constexpr int OPTION_TEXT_COLUMNS = 26;
// What the console's help pager shows in a row, and the font's codes.
constexpr int HELP_COLUMNS = 39;
constexpr int FONT_LAST_CODE = 122;

const char* const HELP_FILES[] = {"Help.hlp", "reset_pt.hlp", "joystick.hlp", "WindTbl.hlp",
                                  "playback.hlp", "go.hlp", "sysopt.hlp", "quit.hlp"};

glyph_grid::Font load_font(const Job& job, const std::string& relative)
{
    glyph_grid::Font font;
    std::string error;
    if (!glyph_grid::load(source_path(job, relative), font, error)) throw Failure(error);
    return font;
}

// Colour of pixel (x, y) of a screen picture's records.
int picture_colour(const std::vector<uint8_t>& rec, int x, int y)
{
    const size_t r = static_cast<size_t>(y / 3), l = static_cast<size_t>(y % 3);
    int c = 0;
    for (int p = 0; p < 4; ++p)
        c |= ((rec[960 * r + 240 * static_cast<size_t>(p) + 80 * l + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1)
             << p;
    return c;
}

// Whether (x, y) lies in the message panel the console clears: the two
// rectangles and the four corner discs of radius 25.
bool in_message_panel(int x, int y)
{
    const int l = PANEL_CX - PANEL_HW, r = PANEL_CX + PANEL_HW, t = PANEL_CY - PANEL_HH, b = PANEL_CY + PANEL_HH;
    if (x < l || x > r || y < t || y > b) return false;
    if ((x >= l + PANEL_R && x <= r - PANEL_R) || (y >= t + PANEL_R && y <= b - PANEL_R)) return true;
    const int cx = x < PANEL_CX ? l + PANEL_R : r - PANEL_R, cy = y < PANEL_CY ? t + PANEL_R : b - PANEL_R;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= (PANEL_R + 1) * (PANEL_R + 1);
}

void check_picture(const std::vector<uint8_t>& rec)
{
    if (rec.size() != 160 * 960) throw Failure("kadupanl.DAT: " + std::to_string(rec.size()) + " bytes, not 160 x 960");
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (in_message_panel(x, y) && picture_colour(rec, x, y) != 0)
                throw Failure("kadupanl.DAT: the message panel must be black (text shows only on black) at (" +
                              std::to_string(x) + ", " + std::to_string(y) + ")");
}

// The block's width and height words.
void check_block(const std::string& name, const std::vector<uint8_t>& block, int w, int h, size_t max_words)
{
    const int bw = block[0] | (block[1] << 8), bh = block[2] | (block[3] << 8);
    if (bw != w || bh != h)
        throw Failure(name + ": a block of " + std::to_string(bw) + " x " + std::to_string(bh) + ", not " +
                      std::to_string(w) + " x " + std::to_string(h));
    if (block.size() != gfx::block_bytes(w, h) || block.size() % 2 != 0)
        throw Failure(name + ": " + std::to_string(block.size()) + " bytes do not make a whole block of words");
    if (max_words && block.size() / 2 > max_words)
        throw Failure(name + ": " + std::to_string(block.size() / 2) + " words, more than the " +
                      std::to_string(max_words) + " its reader holds");
}

// A help page: lines of at most 39 columns (a tab shows as three blanks),
// only tabs and the console font's characters; written with CR LF.
std::vector<uint8_t> help_file(const std::string& path, const std::string& name)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path + ": cannot read the help page");
    std::vector<uint8_t> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int columns = 0;
        for (unsigned char c : line) {
            if (c != '\t' && (c < 32 || c > FONT_LAST_CODE))
                throw Failure(path + ":" + std::to_string(number) + ": character " + std::to_string(c) +
                              " is not in the console font");
            columns += c == '\t' ? 3 : 1;
        }
        if (columns > HELP_COLUMNS)
            throw Failure(path + ":" + std::to_string(number) + ": " + std::to_string(columns) +
                          " columns; the help window shows " + std::to_string(HELP_COLUMNS));
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    if (out.empty()) throw Failure(path + ": the help page " + name + " is empty");
    return out;
}

} // namespace

void write_console(Job& job)
{
    const glyph_grid::Font title_font = load_font(job, "fonts/bpfnt26.txt");
    const glyph_grid::Font label_font = load_font(job, "fonts/bigprint.txt");
    const glyph_grid::Font small_font = load_font(job, "fonts/smgprint.txt");
    const Text title{title_font}, label{label_font}, small{small_font};

    std::vector<uint8_t> picture;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> blocks;
    try {
        gfx::screen_mode(12);
        draw_console_picture(title, label, small);
        picture = picture_records();
        for (int n = 1; n <= 8; ++n) {
            const ButtonRect& b = BUTTONS[n - 1];
            for (bool lit : {false, true}) {
                gfx::cls(gfx::ClsArea::Screen);
                draw_button_face(label, b, lit, 0, 0);
                const std::string name = "but" + std::to_string(n) + (lit ? "_on.dat" : "_off.dat");
                auto block = gfx::get(gfx::at(0, 0), gfx::at(face_width(b) - 1, face_height(b) - 1));
                check_block(name, block, face_width(b), face_height(b), 0);
                blocks.emplace_back(name, std::move(block));
            }
        }
        gfx::cls(gfx::ClsArea::Screen);
        draw_sysopbar(0, 0);
        auto bar = gfx::get(gfx::at(0, 0), gfx::at(SYSOPBAR_WIDTH - 1, SYSOPBAR_HEIGHT - 1));
        check_block("SYSOPBAR.DAT", bar, SYSOPBAR_WIDTH, SYSOPBAR_HEIGHT, SYSOPBAR_MAX_WORDS);
        if (SYSOPBAR_WIDTH < 8 * OPTION_TEXT_COLUMNS)
            throw Failure("SYSOPBAR.DAT: narrower than the longest option text");
        blocks.emplace_back("SYSOPBAR.DAT", std::move(bar));
        gfx::screen_mode(0);
    } catch (const program::RuntimeError& e) {
        throw Failure(std::string("drawing the console: ") + e.what());
    }

    check_picture(picture);
    write_output(job, "kadupanl.DAT", picture);
    for (const auto& [name, block] : blocks) write_output(job, name, memory_image(name, block));
    for (const char* name : HELP_FILES)
        write_output(job, name, help_file(source_path(job, std::string("console/help/") + name), name));
}

} // namespace mkdata
