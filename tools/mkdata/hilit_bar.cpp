// HilitBar.dat, the console's list highlight bar: drawn by data/console/
// hilit_bar.h on the card, taken as a graphics block and saved as a memory
// image no larger than the 1186 words the selection pages load.
#include "data/console/hilit_bar.h"
#include "platform/gfx.h"
#include "platform/program.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

namespace {

constexpr size_t HILIT_BAR_MAX_WORDS = 1186;

} // namespace

void write_hilit_bar(Job& job)
{
    using namespace console_art;
    std::vector<uint8_t> block;
    try {
        gfx::screen_mode(12);
        draw_hilit_bar(
            0, 0,
            [](int x1, int y1, int x2, int y2, int c) {
                gfx::line(gfx::at(x1, y1), gfx::at(x2, y2), c, gfx::LineKind::FilledBox);
            },
            [](int x, int y, int c) { gfx::pset(gfx::at(x, y), c); });
        block = gfx::get(gfx::at(0, 0), gfx::at(HILIT_BAR_WIDTH - 1, HILIT_BAR_HEIGHT - 1));
        gfx::screen_mode(0);
    } catch (const program::RuntimeError& e) {
        throw Failure(std::string("drawing HilitBar.dat: ") + e.what());
    }
    if (block.size() != gfx::block_bytes(HILIT_BAR_WIDTH, HILIT_BAR_HEIGHT))
        throw Failure("HilitBar.dat: the block is not " + std::to_string(HILIT_BAR_WIDTH) + " x " +
                      std::to_string(HILIT_BAR_HEIGHT));
    if (block.size() > 2 * HILIT_BAR_MAX_WORDS)
        throw Failure("HilitBar.dat: " + std::to_string(block.size()) + " bytes, more than the " +
                      std::to_string(HILIT_BAR_MAX_WORDS) + " words the pages load");
    write_output(job, "HilitBar.dat", memory_image("HilitBar.dat", block));
}

} // namespace mkdata
