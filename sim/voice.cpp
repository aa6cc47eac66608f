// The voice callouts: queue, consumer, sequencer and control-mode calls.
#include "sim/voice.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/basic.h"
#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/runway.h"
#include "sim/sound_driver.h"
#include "core/support.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"

std::string VOICE_QUEUE;
std::string VOICE_DIR;
int16_t VOICE_HOLD = 0;
checked::Array<int16_t, 0, 3, "HAC_CALLED"> HAC_CALLED;

namespace {

CalloutListener callout_listener;

// What the sequencer remembers for the whole run (one run is one flight).
struct Sequencer {
    int16_t last_altitude_call = 0; // ft
    int16_t last_speed_call = 0;    // kt
    int16_t phase_seen = 0;         // TAEM_PHASE of the previous call
    int16_t al_phase_announced = 0;
    float pitch_rate_time = 0.0f;   // s of SIM_TIME
    float high_g_time = 0.0f;       // s of SIM_TIME
    bool final_given = false;
    bool papi_given = false;
    bool speedbrake_given = false;
    bool papi_in_sight_given = false;
    bool touchdown_given = false;
    bool derotation_given = false;
    bool nose_gear_given = false;
    bool midfield_given = false;
    bool remaining_given = false; // 5000 ft of runway left
    bool pre_hac_given = false;
    bool gear_down_given = false;
};
Sequencer seq;

struct CssSeen {
    int16_t pitch = 0, roll = 0;
};
CssSeen css_seen;

// How near a whole quarter turn (in quarter turns) the cone call comes.
constexpr float QUARTER_TURN_TOLERANCE = 0.052f;
constexpr float CONE_CALL_BAND = 6076.0f; // ft off the cone's radius

int16_t sgn(float x) { return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0); }

void append(const std::string& tokens) { VOICE_QUEUE += tokens; }
void assign(const std::string& tokens) { VOICE_QUEUE = tokens; }
std::string number(int v) { return std::to_string(v); }

// "LO:", "HI:" or "NM:" by the glide-slope deviation.
const char* energy_suffix()
{
    if (GLIDE_DEVIATION <= -1.0f)
        return "LO:";
    if (GLIDE_DEVIATION >= 1.0f)
        return "HI:";
    return "NM:";
}

// Step 1: the band of the main-gear height, its call value and flags.
struct Band {
    std::optional<int16_t> call; // the altitude call value, when one is due
    bool speed_allowed = false;
};

Band altitude_band()
{
    const float h = GEAR_ALTITUDE;
    const auto s = static_cast<float>(sgn(HDOT));
    using basic::CINT;
    if (h >= 12000.0f && h <= 13000.0f)
        return {int16_t(12000), false};
    if (h >= 950.0f && h <= 10000.0f)
        return {int16_t(CINT((h - 500.0f * s) * 0.001f) * 1000), true};
    if (h >= 95.0f && h <= 500.0f)
        return {int16_t(CINT((h - 50.0f * s) * 0.01f) * 100), false};
    if (h >= 9.0f && h <= 50.0f)
        return {int16_t(CINT((h - 5.0f * s) * 0.1f) * 10), true};
    if (h >= 0.9f && h <= 5.0f)
        return {CINT(h + 0.5f), false};
    if (h >= 0.0f && h <= 1.0f)
        return {std::nullopt, true};
    return {std::nullopt, false};
}

// Step 2, when the call value differs from the last one. The driver's poll
// here also starts the next block of a file still playing.
void altitude_call(int16_t value)
{
    if (!seq.final_given && value <= 12000 && std::abs(RUNWAY_HEADING_ERROR) < 0.52f) {
        seq.final_given = true;
        if (GLIDE_DEVIATION <= -1.0f)
            append("FINALLO:");
        else if (GLIDE_DEVIATION >= 1.0f)
            append("FINALHI:");
        else
            append("LOOKGOOD:");
        append("PAUSE:PLTCOPY:");
    }
    // A busy driver loses the altitude call for good.
    if (VOICESTATUS() == 0)
        append("H" + number(value) + ":");
    if (!seq.papi_given && value >= 2000 && value <= 5000 && PAPI_COUNT != 0) {
        seq.papi_given = true;
        if (PAPI_STATE == 2)
            append("PAPINOM:PAUSE:PLTSUPER:");
        else if (PAPI_STATE < 2)
            append("PAPIHI:");
        else
            append("PAPILOW:");
    }
    if (!seq.speedbrake_given && value == 3000) {
        seq.speedbrake_given = true;
        if (SPEEDBRAKE_MANUAL == 0)
            append("SBCLOSNG:");
    }
    if (value == 2000 && GEAR_ARMED == 0) {
        GEAR_ARMED = 1;
        append("ARMGEAR:PAUSE:ARMGEARR:");
    }
    seq.last_altitude_call = value;
}

// Step 3: in 10-kt steps on the ground and below 100 ft, else 5-kt steps.
void speed_call(float h)
{
    using basic::CINT;
    const int16_t value = ON_GROUND != 0 || h < 100.0f ? int16_t(CINT(KEAS * 0.1f + 0.5f) * 10)
                                                      : int16_t(CINT(KEAS * 0.2f + 0.5f) * 5);
    if (value == seq.last_speed_call)
        return;
    if (value <= 300)
        append("V" + number(value) + ":");
    seq.last_speed_call = value;
}

// Step 5: touchdown, derotation, pitch rate, nose gear and runway distance.
void runway_calls()
{
    if (!seq.touchdown_given) {
        seq.touchdown_given = true;
        if (CRASHED != 0) {
            assign("IMPACT:");
        } else {
            assign("TDOWN:");
            if (SPEEDBRAKE_MANUAL == 0)
                append("SBOPENNG:");
        }
        return;
    }
    if (NOSE_GEAR_TIME == 0.0f) {
        if (!seq.derotation_given) {
            if (KEAS <= 180.0f) {
                seq.derotation_given = true;
                append("DEROTATE:");
                seq.pitch_rate_time = SIM_TIME;
            }
        } else if (SIM_TIME >= seq.pitch_rate_time + 2.0f) {
            seq.pitch_rate_time = SIM_TIME;
            // deg/s; a rate too large to count makes no call.
            const auto n = basic::try_round<int16_t>(std::abs(BODY_RATES(2)) * 180.0f / PI + 0.5f);
            if (n && *n >= 1 && *n <= 5)
                append("PRATE" + number(*n) + ":");
        }
        return;
    }
    if (!seq.nose_gear_given) {
        seq.nose_gear_given = true;
        assign("NGTD:");
        return;
    }
    const float x = RUNWAY_POS(1);
    if (!seq.midfield_given && x >= 7300.0f && x <= 7700.0f) {
        seq.midfield_given = true;
        append("MIDFIELD:");
    }
    if (!seq.remaining_given && x >= 9800.0f && x <= 10200.0f) {
        seq.remaining_given = true;
        append("5KREMAIN:");
    }
}

// Step 6, phase 2: a call at each quarter turn left on the cone. Counts
// outside 0 to 3 (a turn of 315 degrees or more, or past the end) have no
// flag and make no call.
void cone_call()
{
    const float t = HAC_TURN_ANGLE * 2.0f / PI;
    const auto n = basic::try_round<int16_t>(t);
    if (!n || *n < 0 || *n > 3)
        return;
    if (HAC_CALLED(*n) != 0 || std::abs(t - float(*n)) >= QUARTER_TURN_TOLERANCE)
        return;
    const char* suffix = energy_suffix();
    HAC_CALLED(*n) = 1;
    if (std::abs(HAC_DISTANCE - HAC_RADIUS) < CONE_CALL_BAND)
        append("HAC" + number(90 * *n) + suffix);
}

// Step 6.
void guidance_phase_calls()
{
    if (TAEM_PHASE != seq.phase_seen) {
        switch (TAEM_PHASE) {
        case 1: assign("ACQPHASE:"); break;
        case 2: assign("HACPHASE:"); break;
        case 3: assign("PREFINAL:"); break;
        case 4: assign("APP&LAND:"); break;
        default: break;
        }
    }
    switch (TAEM_PHASE) {
    case 1:
        if (!seq.pre_hac_given && HAC_DISTANCE < 30000.0f) {
            seq.pre_hac_given = true;
            append(std::string("PREHAC") + energy_suffix());
            append(WIND_CALLOUT);
            append("PLTCOPY:");
        }
        break;
    case 2:
        cone_call();
        break;
    case 4:
        if (AL_PHASE == 2 && GEAR_ALTITUDE <= H_FLARE + 700.0f && seq.al_phase_announced != 2) {
            append("PRFLRNXT:");
            seq.al_phase_announced = 2;
        }
        if (AL_PHASE == 3 && seq.al_phase_announced != 3) {
            append("PREFLARE:");
            seq.al_phase_announced = 3;
        }
        break;
    default:
        break;
    }
    seq.phase_seen = TAEM_PHASE;
}

} // namespace

void set_callout_listener(CalloutListener listener) { callout_listener = std::move(listener); }

void voice_program_start()
{
    seq = Sequencer{};
    css_seen = CssSeen{};
    for (long n = 0; n <= 3; ++n)
        HAC_CALLED(n) = 0;
    HAC_CALLED(0) = 1;
}

void VOICE_INIT()
{
    INITIALIZESOUNDBLASTER(SOUND_ON, AUDIO_CAPS);
    if (VOICE_DRIVE != 0) {
        // Drive 1 is A:; a number that names no drive finds no directory.
        VOICE_DIR = std::string(1, static_cast<char>(64 + VOICE_DRIVE)) + ":\\VEXOVOC\\";
        if (FILEEXIST(VOICE_DIR + "COMM5BY.VOC") == 0)
            VOICE_DIR = DATA_PATH;
    } else {
        VOICE_DIR = DATA_PATH;
    }
}

void PLAY_CALLOUT()
{
    if (SOUND_ON == 0)
        return;
    if (VOICESTATUS() != 0)
        return;
    const size_t colon = VOICE_QUEUE.find(':');
    if (colon == std::string::npos)
        return;
    const std::string name = VOICE_QUEUE.substr(0, colon);
    VOICE_QUEUE.erase(0, colon + 1);
    std::string file = VOICE_DIR + name + ".VOC";
    for (char& c : file)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (FILEEXIST(file) == 1 && PLAYVOCFILE(file) && callout_listener)
        callout_listener(name);
}

void SOUNDSEQUENCER()
{
    // 1, 2.
    const Band band = altitude_band();
    bool altitude_due = band.call.has_value();
    if (altitude_due) {
        if (*band.call == seq.last_altitude_call)
            altitude_due = false;
        else
            altitude_call(*band.call);
    }

    // 3.
    if (band.speed_allowed && (ON_GROUND != 0 || altitude_due))
        speed_call(GEAR_ALTITUDE);

    // 4. Given once, spoken only when still high enough.
    if (!seq.papi_in_sight_given && PAPI_COUNT != 0 && TAEM_PHASE >= 2 && GEAR_ALTITUDE < 20000.0f) {
        seq.papi_in_sight_given = true;
        if (ALTITUDE >= 6000.0f)
            append("PAPIAOS:");
    }

    // 5.
    if (ON_GROUND != 0)
        runway_calls();

    // 6.
    guidance_phase_calls();

    // 7.
    if (std::abs(NORMAL_ACCEL) > 80.0f && SIM_TIME > seq.high_g_time + 5.0f) {
        seq.high_g_time = SIM_TIME;
        append("HIGH_G:");
    }

    // 8. The extension that GEAR_DOWN started has run its time.
    if (!seq.gear_down_given && GEAR_TIMER < 0.0f) {
        seq.gear_down_given = true;
        append("GEARDOWN:");
    }
}

void CSSCALLS()
{
    if (SOUND_ON == 0)
        return;
    const bool pitch_changed = CSS_PITCH != css_seen.pitch;
    const bool roll_changed = CSS_ROLL != css_seen.roll;
    if (pitch_changed && roll_changed) {
        if (CSS_PITCH != 0)
            append(CSS_ROLL != 0 ? "CSSPITCH:CSSROLL:" : "CSSPITCH:AUTOROLL:");
        else
            append(CSS_ROLL != 0 ? "AUTOPICH:CSSROLL:" : "AUTOBOTH:");
    } else if (roll_changed) {
        append(CSS_ROLL != 0 ? "CSSROLL:" : "AUTOROLL:");
    } else if (pitch_changed) {
        append(CSS_PITCH != 0 ? "CSSPITCH:" : "AUTOPICH:");
    }
    css_seen.pitch = CSS_PITCH;
    css_seen.roll = CSS_ROLL;
}
