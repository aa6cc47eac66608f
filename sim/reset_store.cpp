#include "sim/reset_store.h"

#include <algorithm>
#include <cmath>

#include "platform/basic.h"
#include "platform/files.h"
#include "platform/speaker.h"
#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "core/frames.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/vexo.h"

int16_t RESET_STORE_REQUEST = 0;
std::string STORE_MESSAGE_TEXT;
std::string STORE_TITLE_TEXT;

namespace {

// The store's own record buffer, apart from the one the run reset read.
ResetPoint STORE_BUFFER;

// "Real Time Reset; Alt=" and the whole feet of the altitude, the fraction
// cut off, without the blank STR$ puts before a positive number.
std::string store_title()
{
    float feet = std::trunc(ALTITUDE);
    if (feet == 0.0f) feet = 0.0f; // no "-0" for an altitude just below 0
    return "Real Time Reset; Alt=" + basic::LTRIM(basic::STR(feet));
}

void fill_store_buffer(const std::string& title)
{
    ResetPoint& p = STORE_BUFFER;
    p.RP_TITLE = title; // padded to 35 characters when encoded
    p.RP_ALT = ALTITUDE;
    p.RP_VEL = REL_SPEED;
    p.RP_HDOT = HDOT;
    const float x = RUNWAY_POS(1), y = RUNWAY_POS(2);
    p.RP_RANGE = std::sqrt(x * x + y * y) / FEET_PER_NM;
    float bearing;
    ATAN2(y, x, bearing);
    MODULO(bearing + RUNWAY_HEADING_RAD, TWO_PI, p.RP_BEARING);
    // The nose's true heading; the run reset takes it as the direction of
    // the horizontal velocity, so a point stored in a crab restarts without it.
    p.RP_HEADING = (DISPLAY_HEADING + RWY_HDG_OFFSET) * DEG_TO_RAD;
    p.RP_RUNWAY = RUNWAY_SITE;
    p.RP_RWY_END = RUNWAY_END_SELECT;
    p.RP_APPROACH = HAC_OVERHEAD;
    p.RP_ENTRY = ENTRY_POINT_NEP;
    p.RP_ROLL = ROLL_ANGLE;
    p.RP_RESERVED = RESET_POINT.RP_RESERVED;
    p.RP_AL_MODE = AL_ENGAGED;
    p.RP_PHASE = TAEM_PHASE;
}

} // namespace

void KEY_STORE_RESET() { RESET_STORE_REQUEST = 1; }

void STORE_RESET_POINT()
{
    // The request is taken now, and the search counts in a variable of its
    // own: an F7 handled while the messages are printed is a new request for
    // the next frame and cannot move the slot being written.
    RESET_STORE_REQUEST = 0;

    dos::RecordFile file(DATA_PATH + RESET_POINT_FILE, RESET_POINT_BYTES);
    const int64_t slots = std::min<int64_t>(file.records(), RESET_SLOTS);
    int16_t slot = 0;
    for (int16_t s = 1; s <= slots; ++s) {
        STORE_BUFFER = decode_reset_point(file.get(s));
        if (reset_point_empty(STORE_BUFFER)) {
            slot = s;
            break;
        }
    }

    if (slot == 0) {
        STORE_MESSAGE_TEXT = "NO RESET SLOTS AVAILABLE";
        STORE_TITLE_TEXT = "";
        platform::SOUND(625, 2);
        PRINTMESSAGELINE(STORE_MESSAGE_TEXT, 1);
    } else {
        const std::string title = store_title();
        fill_store_buffer(title);
        file.put(slot, encode_reset_point(STORE_BUFFER));
        STORE_TITLE_TEXT = title;
        STORE_MESSAGE_TEXT = "Stored in slot " + std::to_string(slot);
        PRINTMESSAGELINE(STORE_TITLE_TEXT, 2);
        PRINTMESSAGELINE(STORE_MESSAGE_TEXT, 1);
    }
    file.close();
}
