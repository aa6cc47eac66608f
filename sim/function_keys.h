// The function keys and the two joystick buttons: end of run, speedbrake,
// gear, wheel brakes, head-up display power, drag chute and the stick
// steering of each axis. Each handler runs at the event check after its key.
#pragma once

#include <cstdint>

#include "display/scene.h"
#include "core/scene_records.h"

extern int16_t GEAR_ARMED; // also set by the voice sequencer's arm-gear reminder
inline int16_t& GEAR_LOWERED = VIEW_STATE.GEAR_LOWERED; // gear lowering has begun
extern float GEAR_TIMER;   // s of extension left; the gear shows in transit while >= 0

extern float BRAKE_FRACTION; // 0 to 1; not changed by the run reset
extern float BRAKE_FORCE;    // lb, BRAKE_FORCE_MAX x BRAKE_FRACTION

extern int16_t SPEEDBRAKE_MANUAL; // 1 manual, 0 automatic
extern int16_t SB_MANUAL_CMD;     // degrees, 0 to 100

inline int16_t& CHUTE_STATE = SCENE_OPTIONS.CHUTE_STATE; // 0 stowed, 1 armed, 2 deployed, 3 jettisoned

extern int16_t CSS_PITCH; // the pitch axis is under control stick steering
extern int16_t CSS_ROLL;
extern float PITCH_BUTTON_TIMER; // s until button 1 is taken again
extern float ROLL_BUTTON_TIMER;  // s until button 2 is taken again

void END_RUN();              // F1 (and Esc, a 20 s stall): RUN_ENDED = 1
void KEY_SPEEDBRAKE();       // F2
void KEY_GEAR();             // F3
void GEAR_DOWN();            // F3 when armed, and the automatic gear
void KEY_BRAKES_ON();        // F5
void KEY_BRAKES_OFF();       // F6
void KEY_HUD_POWER();        // F8
void KEY_SPEEDBRAKE_OPEN();  // F9
void KEY_SPEEDBRAKE_CLOSE(); // F10
void KEY_CHUTE_ARM();        // F11
void KEY_CHUTE();            // F12
void BUTTON_PITCH_CSS();     // joystick button 1 (the lower one)
void BUTTON_ROLL_CSS();      // joystick button 2 (the upper one)
