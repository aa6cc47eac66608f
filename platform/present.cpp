#include "platform/present.h"

#include <vector>

#include "platform/host.h"
#include "platform/vga.h"

namespace platform {

namespace {
Overlay current_overlay = nullptr;

uint32_t* picture()
{
    static std::vector<uint32_t> buffer(size_t(SCREEN_W) * SCREEN_H);
    return buffer.data();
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
    if (!rgb)
        rgb = picture();
    make_picture(rgb);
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
