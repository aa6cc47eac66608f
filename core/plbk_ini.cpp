/*
 * Reads and writes the one-line replay settings and maps a speed back to its choice number. Reader
 * and writer share one field order, so they must change together.
 */
#include "core/plbk_ini.h"

#include "core/file_errors.h"
#include "platform/files.h"

int16_t plbk_speed_choice(float speed)
{
    // Exact comparison works because all five factors are exact in binary; 2 matches the third
    // entry and gives 3.
    for (int16_t i = 0; i < 5; ++i)
        if (PLBK_SPEEDS[i] == speed) return int16_t(i + 1);
    return 0;
}

std::optional<PlaybackSettings> read_plbk_ini(const std::string& name)
{
    if (!dos::file_exists(name)) return std::nullopt;
    dos::TextInput file(name);
    PlaybackSettings s;
    // Moved on before each read, so the handler names the value that failed.
    const char* item = "start altitude";
    try {
        s.PLBK_START_ALT = file.input_int32();
        item = "speed";
        s.PLBK_SPEED = file.input_single();
        item = "view";
        s.PLBK_VIEW = file.input_int16();
    } catch (const program::RuntimeError& e) {
        runtime_error_in(e, name, item);
    }
    file.close();
    return s;
}

void write_plbk_ini(const PlaybackSettings& s, const std::string& name)
{
    dos::TextOutput file(name);
    file.print(s.PLBK_START_ALT).zone().print(s.PLBK_SPEED).zone().print(s.PLBK_VIEW).newline();
    file.close();
}
