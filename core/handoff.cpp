/*
 * Carries the console options between their struct and one line of text, with an array in file
 * order between the two. Reading fills the array and then builds the struct; writing goes the
 * other way. Both conversions must list the fields in the same order, or a value written from one
 * option would come back in another.
 */
#include "core/handoff.h"

#include "core/file_errors.h"
#include "platform/files.h"

std::array<int16_t, CONSOLE_OPTION_FIELDS> console_option_fields(const ConsoleOptions& o)
{
    return {o.PASSTHROUGH, o.RESET_SLOT,    o.JOYSTICK_ON,    o.SCENE_DETAIL,
            o.HUD_POWER,   o.WIND_ON,       o.WIND_TABLE_NO,  o.STORE_PLAYBACK,
            o.SOUND_ON,    o.VOICE_DRIVE,   o.EXTERIOR_VIEW,  o.RAM_DRIVE};
}

ConsoleOptions console_options_from(const std::array<int16_t, CONSOLE_OPTION_FIELDS>& f)
{
    ConsoleOptions o;
    o.PASSTHROUGH = f[0];
    o.RESET_SLOT = f[1];
    o.JOYSTICK_ON = f[2];
    o.SCENE_DETAIL = f[3];
    o.HUD_POWER = f[4];
    o.WIND_ON = f[5];
    o.WIND_TABLE_NO = f[6];
    o.STORE_PLAYBACK = f[7];
    o.SOUND_ON = f[8];
    o.VOICE_DRIVE = f[9];
    o.EXTERIOR_VIEW = f[10];
    o.RAM_DRIVE = f[11];
    return o;
}

ConsoleOptions read_console_options(const std::string& data_path)
{
    const std::string name = data_path + HANDOFF_FILE;
    std::array<int16_t, CONSOLE_OPTION_FIELDS> f{};
    dos::TextInput file(name);
    for (int i = 0; i < CONSOLE_OPTION_FIELDS; ++i) {
        try {
            f[size_t(i)] = file.input_int16();
        } catch (const program::RuntimeError& e) {
            // Fields are counted from 1 in the message: a failure at i = 6, the wind table number,
            // is reported as field 7.
            runtime_error_in(e, name, "field " + std::to_string(i + 1));
        }
    }
    file.close();
    return console_options_from(f);
}

void write_console_options(const std::string& data_path, const ConsoleOptions& o)
{
    dos::TextOutput file(data_path + HANDOFF_FILE);
    const auto f = console_option_fields(o);
    for (int i = 0; i < CONSOLE_OPTION_FIELDS; ++i) {
        // i = 8 is SOUND_ON, the first field moved to a print zone.
        if (i >= 8) file.zone();
        file.print(f[size_t(i)]);
    }
    file.newline();
    file.close();
}
