/*
 * Keeps the six stick counts as one text line. Values are matched by position alone, so
 * FIELD_NAMES, the reader, the writer and StickCal's member order must all agree.
 */
#include "core/stick_cal.h"

#include <array>

#include "core/file_errors.h"
#include "platform/files.h"

namespace {
const std::array<const char*, 6> FIELD_NAMES = {"x centre", "y centre", "y aft", "y forward", "x left", "x right"};
}

StickCal read_stick_cal(const std::string& data_path)
{
    const std::string name = data_path + STICK_CAL_FILE;
    dos::TextInput file(name);
    std::array<int16_t, 6> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            // Each count has its own try, so a failure is reported with its field: i = 2 gives "y
            // aft".
            v[i] = file.input_int16();
        } catch (const program::RuntimeError& e) {
            runtime_error_in(e, name, FIELD_NAMES[i]);
        }
    }
    file.close();
    return StickCal{v[0], v[1], v[2], v[3], v[4], v[5]};
}

void write_stick_cal(const std::string& data_path, const StickCal& cal)
{
    dos::TextOutput file(data_path + STICK_CAL_FILE);
    const std::array<int16_t, 6> v = {cal.X_CENTER, cal.Y_CENTER, cal.Y_AFT, cal.Y_FWD, cal.X_LEFT, cal.X_RIGHT};
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) file.zone();
        file.print(v[i]);
    }
    file.newline();
    file.close();
}
