// The launcher's title picture, drawn by the code of data/launcher/ on the
// card and read back from its planes:
//   front.dat   160 records of 960 bytes (3 lines, plane 0 first)
// and the check that the title screen's notice (data/launcher/notice.h) fits
// inside the frame of its box.
#include <cmath>
#include <set>
#include <string>

#include "data/launcher/front.h"
#include "data/launcher/notice.h"
#include "platform/gfx.h"
#include "platform/program.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

namespace {

// The colour of pixel (x, y) in the picture's records.
int record_colour(const std::vector<uint8_t>& rec, int x, int y)
{
    // A record holds three lines as four planes of 240 bytes, 80 bytes a line. Pixel (10, 4) lies
    // in record 1, at byte 80 + 1 = 81 of a plane, under mask 0x80 >> 2; plane p supplies bit p of
    // the colour.
    const size_t record = static_cast<size_t>(y / 3) * front_art::RECORD_BYTES;
    const size_t at = static_cast<size_t>((y % 3) * 80 + x / 8);
    int colour = 0;
    for (size_t p = 0; p < 4; ++p)
        if (rec[record + p * 240 + at] & (0x80 >> (x % 8))) colour |= 1 << p;
    return colour;
}

void check_front(const std::vector<uint8_t>& rec)
{
    // The size is checked before any pixel is looked up, because record_colour indexes the bytes
    // without a bounds check.
    const size_t want = static_cast<size_t>(front_art::PICTURE_RECORDS) * front_art::RECORD_BYTES;
    if (rec.size() != want)
        throw Failure("front.dat: " + std::to_string(rec.size()) + " bytes, not 160 x 960");
    // One pass over all 640 x 480 pixels gathers both measures: the set of colours used and the
    // count of ocean pixels.
    std::set<int> used;
    int ocean = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = record_colour(rec, x, y);
            used.insert(c);
            ocean += c == front_art::OCEAN;
        }
    if (used.size() < 8)
        throw Failure("front.dat: the picture uses " + std::to_string(used.size()) + " colours; it is nearly blank");
    // 640 * 40 is 25600 pixels, a twelfth of the screen.
    if (ocean < 640 * 40)
        throw Failure("front.dat: the Earth's ocean covers only " + std::to_string(ocean) + " pixels");
}

} // namespace

void check_notice(std::span<const title_notice::Line> lines)
{
    using namespace title_notice;
    // Rows count from 1, so starting at 0 also rejects a first row of 0 or less; two lines on the
    // same row are refused as well.
    int last_row = 0;
    for (const Line& line : lines) {
        const std::string where = "the title notice line \"" + std::string(line.text) + "\"";
        if (line.row <= last_row) throw Failure(where + ": rows must rise from line to line");
        last_row = line.row;
        const int length = static_cast<int>(line.text.size());
        // Column CINT(41 - length / 2) from 1; halves go to the even column.
        const double centre = 41.0 - length * 0.5;
        // nearbyint in the default rounding mode sends halves to the even number: 5 characters
        // give 38.5 and column 38, 7 give 37.5 and column 38 too. std::round would give 39 for the
        // first.
        const int column = static_cast<int>(std::nearbyint(centre));
        // Characters are 8 pixels wide and 16 high, and both ends are inclusive: 5 characters from
        // column 38 span 296..335, and row 3 spans 32..47.
        const int left = 8 * (column - 1), right = left + 8 * length - 1;
        const int top = 16 * (line.row - 1), bottom = top + 15;
        if (left < BOX_LEFT || right > BOX_RIGHT || top < BOX_TOP || bottom > BOX_BOTTOM)
            throw Failure(where + " spans pixels " + std::to_string(left) + ".." + std::to_string(right) + " x " +
                          std::to_string(top) + ".." + std::to_string(bottom) + ", outside the box " +
                          std::to_string(BOX_LEFT) + ".." + std::to_string(BOX_RIGHT) + " x " +
                          std::to_string(BOX_TOP) + ".." + std::to_string(BOX_BOTTOM));
        for (char ch : line.text)
            if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
                throw Failure(where + ": only printable characters");
    }
}

void write_launcher(Job& job)
{
    // The notice needs no drawing, so a bad line stops the run before the screen mode is touched.
    check_notice(title_notice::LINES);
    std::vector<uint8_t> picture;
    try {
        // The order matters: the picture is drawn in mode 12 and its records are taken before the
        // mode goes back to 0.
        gfx::screen_mode(12);
        front_art::draw_front_picture();
        picture = front_art::front_records();
        gfx::screen_mode(0);
    } catch (const program::RuntimeError& e) {
        // Turned into a Failure, the type that main catches and reports.
        throw Failure(std::string("drawing the title picture: ") + e.what());
    }
    // Checked before it is written, so a picture that fails leaves an earlier front.dat as it was.
    check_front(picture);
    write_output(job, "front.dat", picture);
}

} // namespace mkdata
