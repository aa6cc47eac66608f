// Port I/O: each port to the register group that decodes it.
#include "platform/vga.h"
#include "platform/vga_internal.h"

namespace vga {

using namespace detail;

void outp(uint16_t port, uint8_t value)
{
    Card& c = card();
    switch (port) {
    case PORT_ATTR:
    case PORT_ATTR_READ: attr_port_write(c, value); break; // a word write to 3C0h lands its data here
    case PORT_MISC_WRITE: c.misc = value; break;
    case PORT_SEQ_INDEX: c.seq_index = value; break;
    case PORT_SEQ_DATA: seq_write(c, c.seq_index, value); break;
    case PORT_DAC_MASK: c.dac_mask = value; break;
    case PORT_DAC_READ_INDEX: dac_set_read_index(c, value); break;
    case PORT_DAC_WRITE_INDEX: dac_set_write_index(c, value); break;
    case PORT_DAC_DATA: dac_data_write(c, value); break;
    case PORT_GC_INDEX: c.gc_index = value; break;
    case PORT_GC_DATA: gc_write(c, c.gc_index, value); break;
    case PORT_CRTC_INDEX: c.crtc_index = value; break;
    case PORT_CRTC_DATA: crtc_write(c, c.crtc_index, value); break;
    default: break; // nothing answers
    }
}

void outpw(uint16_t port, uint16_t value)
{
    // The index and data pairs that drawing writes most, without going
    // through the port decode twice.
    const uint8_t index = static_cast<uint8_t>(value & 0xFF), data = static_cast<uint8_t>(value >> 8);
    if (port == PORT_GC_INDEX) {
        Card& c = card();
        c.gc_index = index;
        gc_write(c, index, data);
        return;
    }
    if (port == PORT_SEQ_INDEX) {
        Card& c = card();
        c.seq_index = index;
        seq_write(c, index, data);
        return;
    }
    outp(port, static_cast<uint8_t>(value & 0xFF));
    outp(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

namespace {

// Input status 1. The beam is modelled as a short fixed cycle over reads, so
// that a loop waiting for either level of either bit ends within four reads:
// active display, horizontal blank, vertical retrace, blank again.
uint8_t status1_read(Card& c)
{
    static constexpr uint8_t CYCLE[4] = {
        0x00, // displaying
        0x01, // bit 0: display disabled (horizontal blank)
        0x09, // bit 3: vertical retrace, display disabled
        0x01,
    };
    c.attr_flipflop = false;
    return CYCLE[c.status_reads++ & 3];
}

} // namespace

uint8_t inp(uint16_t port)
{
    Card& c = card();
    switch (port) {
    case PORT_ATTR: return c.attr_index;
    case PORT_ATTR_READ: return attr_data_read(c);
    case PORT_SEQ_INDEX: return c.seq_index;
    case PORT_SEQ_DATA: return seq_read(c, c.seq_index);
    case PORT_DAC_MASK: return c.dac_mask;
    case PORT_DAC_WRITE_INDEX: return c.dac_write_index;
    case PORT_DAC_DATA: return dac_data_read(c);
    case PORT_MISC_READ: return c.misc;
    case PORT_GC_INDEX: return c.gc_index;
    case PORT_GC_DATA: return gc_read(c, c.gc_index);
    case PORT_CRTC_INDEX: return c.crtc_index;
    case PORT_CRTC_DATA: return crtc_read(c, c.crtc_index);
    case PORT_STATUS1: return status1_read(c);
    default: return 0xFF; // an undriven bus reads as all ones
    }
}

} // namespace vga
