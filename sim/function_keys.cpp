// The function-key and joystick-button handlers.
#include "sim/function_keys.h"

#include <algorithm>

#include "display/panel.h"
#include "platform/basic.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/frame.h"
#include "core/support.h"
#include "sim/vexo.h"
#include "sim/voice.h"

int16_t GEAR_ARMED = 0;
float GEAR_TIMER = 0.0f;
float BRAKE_FRACTION = 0.0f;
float BRAKE_FORCE = 0.0f;
int16_t SPEEDBRAKE_MANUAL = 0;
int16_t SB_MANUAL_CMD = 0;
int16_t CSS_PITCH = 0;
int16_t CSS_ROLL = 0;
float PITCH_BUTTON_TIMER = 0.0f;
float ROLL_BUTTON_TIMER = 0.0f;

namespace {

constexpr float GEAR_EXTENSION_TIME = 5.0f; // s
constexpr int16_t SB_STEP = 5;              // degrees a press of F9 or F10
constexpr int16_t SB_MANUAL_MAX = 100;      // degrees
constexpr int16_t BRAKE_STEPS = 10;         // full braking in presses of F5
constexpr float BUTTON_LOCKOUT = 0.5f;      // s before a button is taken again

// Drag-chute legend rows of the panel and the colour each takes.
constexpr int16_t LEGEND_ARMED = 1, LEGEND_DEPLOYED = 2, LEGEND_JETTISONED = 3;
constexpr int16_t COLOUR_ARMED = 12, COLOUR_DEPLOYED = 13, COLOUR_JETTISONED = 10;

// The speedbrake automatic light's colour code.
constexpr int16_t SB_AUTO_LIGHT = 10;

void queue(const char* token) { VOICE_QUEUE += token; }

// The brakes move in whole tenths of full braking, counted exactly, so that
// as many releases as applications leave no force behind.
void brake_steps(int delta)
{
    const int tenths = std::clamp(basic::CINT(BRAKE_FRACTION * BRAKE_STEPS) + delta, 0, int(BRAKE_STEPS));
    BRAKE_FRACTION = static_cast<float>(tenths) / BRAKE_STEPS;
    BRAKE_FORCE = BRAKE_FORCE_MAX * BRAKE_FRACTION;
}

void button_css(float& timer, int16_t& css)
{
    if (timer > 0.0f)
        return;
    css = css == 0 ? 1 : 0;
    CSSCALLS();
    timer = BUTTON_LOCKOUT;
}

} // namespace

void END_RUN() { RUN_ENDED = 1; }

void KEY_SPEEDBRAKE()
{
    SPEEDBRAKE_MANUAL = SPEEDBRAKE_MANUAL == 0 ? 1 : 0;
    PANEL_LIGHTS(3) = static_cast<int16_t>(SB_AUTO_LIGHT * (1 - SPEEDBRAKE_MANUAL));
    // Manual control starts from where the speedbrake is now.
    SB_MANUAL_CMD = SPEEDBRAKE_POS;
    queue(SPEEDBRAKE_MANUAL != 0 ? "TAKIN_SB:" : "AUTO_SB:");
}

void KEY_GEAR()
{
    if (GEAR_ARMED == 0) {
        queue("GEARARMD:");
        GEAR_ARMED = 1;
    } else {
        GEAR_DOWN();
    }
}

void GEAR_DOWN()
{
    // The gear is never raised during a run.
    if (GEAR_LOWERED != 0)
        return;
    GEAR_TIMER = GEAR_EXTENSION_TIME;
    GEAR_LOWERED = 1;
    queue("GEARCUMN:");
}

void KEY_BRAKES_ON() { brake_steps(+1); }
void KEY_BRAKES_OFF() { brake_steps(-1); }

void KEY_HUD_POWER()
{
    HUD_POWER = HUD_POWER == 0 ? 1 : 0;
    // The list is built again before it is drawn.
    HUD_LIST_READY = 0;
    // One power call waits in the queue at most, whichever way it goes.
    if (VOICE_QUEUE.find("HUDPWR") == std::string::npos)
        queue(HUD_POWER != 0 ? "HUDPWRON:" : "HUDPWROF:");
}

void KEY_SPEEDBRAKE_OPEN()
{
    if (SPEEDBRAKE_MANUAL != 0)
        SB_MANUAL_CMD = std::min<int16_t>(static_cast<int16_t>(SB_MANUAL_CMD + SB_STEP), SB_MANUAL_MAX);
}

void KEY_SPEEDBRAKE_CLOSE()
{
    if (SPEEDBRAKE_MANUAL != 0)
        SB_MANUAL_CMD = std::max<int16_t>(static_cast<int16_t>(SB_MANUAL_CMD - SB_STEP), 0);
}

void KEY_CHUTE_ARM()
{
    if (CHUTE_STATE != 0)
        return;
    CHUTE_STATE = 1;
    queue("CHUTEARM:");
    FILLCHUTEDDD(LEGEND_ARMED, COLOUR_ARMED);
}

void KEY_CHUTE()
{
    switch (CHUTE_STATE) {
    case 1:
        CHUTE_STATE = 2;
        queue("CHUTEOUT:");
        FILLCHUTEDDD(LEGEND_DEPLOYED, COLOUR_DEPLOYED);
        break;
    case 2:
        CHUTE_STATE = 3;
        queue("CHUTEGON:");
        FILLCHUTEDDD(LEGEND_JETTISONED, COLOUR_JETTISONED);
        break;
    default:
        break;
    }
}

void BUTTON_PITCH_CSS() { button_css(PITCH_BUTTON_TIMER, CSS_PITCH); }
void BUTTON_ROLL_CSS() { button_css(ROLL_BUTTON_TIMER, CSS_ROLL); }
