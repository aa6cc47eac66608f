// The console's file and number routines.
#include "console/file_routines.h"

#include <array>
#include <cmath>

#include "platform/files.h"

int16_t COPY_FILE(const std::string& source, const std::string& destination)
{
    if (!dos::file_exists(source)) {
        // A destination of that name left from before goes too: no file of
        // the destination's name outlives a failed copy.
        if (dos::file_exists(destination))
            dos::try_kill(destination);
        return dos::ERR_FILE_NOT_FOUND;
    }
    // The copy replaces the destination whole, so that a longer file of the
    // same name leaves no tail behind.
    return static_cast<int16_t>(dos::copy_file(source, destination));
}

int16_t MAKE_DIR(const std::string& name)
{
    return dos::try_mkdir(name.substr(0, 63)) == 0 ? 1 : 0;
}

void ROUND_TO(float x, int n, float& result)
{
    const double p = std::pow(10.0, double(n));
    result = static_cast<float>(std::floor(double(x) / p + 0.5) * p);
}

void WIND_TABLE_EMPTY(std::span<const int16_t, 20> directions, std::span<const float, 20> speeds,
                      int16_t& empty)
{
    long direction_sum = 0;
    double speed_sum = 0.0;
    for (int16_t d : directions)
        direction_sum += d;
    for (float s : speeds)
        speed_sum += s;
    empty = (direction_sum != 0 || speed_sum != 0.0) ? 0 : 1;
}

void WIND_TABLE_EMPTY(const WindTable& table, int16_t& empty)
{
    std::array<int16_t, WIND_POINTS> directions{};
    std::array<float, WIND_POINTS> speeds{};
    for (int i = 0; i < WIND_POINTS; ++i) {
        directions[size_t(i)] = table.POINTS[size_t(i)].DIRECTION;
        speeds[size_t(i)] = table.POINTS[size_t(i)].SPEED;
    }
    WIND_TABLE_EMPTY(directions, speeds, empty);
}
