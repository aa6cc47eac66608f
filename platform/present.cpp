#include "platform/present.h"

#include <vector>

#include "platform/host.h"
#include "platform/vga.h"

namespace platform {

namespace {
Overlay current_overlay = nullptr;

// The picture for a host without a buffer of its own, and what the card's
// scan-out last made in it.
struct Picture {
    std::vector<uint32_t> buffer = std::vector<uint32_t>(size_t(SCREEN_W) * SCREEN_H);
    vga::ScanOutMemo memo;
};
Picture& picture()
{
    static Picture p;
    return p;
}

// make_picture() into a buffer whose last picture memo stands for (none:
// made whole). An overlay draws on the picture, so the next one is made whole.
void picture_into(uint32_t* rgb, vga::ScanOutMemo* memo)
{
    if (memo && !current_overlay) {
        vga::scan_out(rgb, *memo);
        return;
    }
    make_picture(rgb);
    if (memo)
        memo->forget();
}
} // namespace

void present_now()
{
    Host& h = host();
    if (!h.wants_picture()) {
        h.present(nullptr);
        return;
    }
    uint32_t* rgb = h.picture_buffer();
    vga::ScanOutMemo* memo = h.picture_memo();
    if (!rgb) {
        rgb = picture().buffer.data();
        memo = &picture().memo;
    }
    picture_into(rgb, memo);
    h.present(rgb);
}

void make_picture(uint32_t* rgb)
{
    vga::scan_out(rgb);
    if (current_overlay)
        current_overlay(rgb);
}

void present_if_due()
{
    if (host().frame_due())
        present_now();
}

void set_overlay(Overlay overlay) { current_overlay = overlay; }

} // namespace platform
