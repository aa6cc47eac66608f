// The hand-off settings read at start-up and written at the hand-off.
#include "console/console_state.h"
#include "console/main_menu.h"
#include "platform/files.h"

void read_console_options()
{
    dos::TextInput in(DATA_PATH + "KADUOUT.DAT");
    HANDOFF_FIELD_1 = in.input_int32();
    RESET_SLOT = in.input_int16();
    JOYSTICK_ON = in.input_int16();
    SCENE_DETAIL = in.input_int16();
    HUD_POWER = in.input_int16();
    WIND_ON = in.input_int16();
    WIND_TABLE_NO = in.input_int16();
    STORE_PLAYBACK = in.input_int16();
    SOUND_ON = in.input_int16();
    VOICE_DRIVE = in.input_int16();
    EXTERIOR_VIEW = in.input_int16();
    RAM_DRIVE = in.input_int16();
    in.close();
}

void write_console_options()
{
    dos::TextOutput out(DATA_PATH + "KADUOUT.DAT");
    out.print(HANDOFF_FIELD_1).print(CONFIRMED_SLOT).print(JOYSTICK_ON).print(SCENE_DETAIL).print(HUD_POWER);
    out.print(WIND_ON).print(WIND_TABLE_NO).print(STORE_PLAYBACK);
    out.zone().print(SOUND_ON).zone().print(VOICE_DRIVE).zone().print(EXTERIOR_VIEW).zone().print(RAM_DRIVE);
    out.newline();
    out.close();
}
