/*
 * Turns a recording and key presses into the numbers the page works with. find_recording_range
 * reduces the first and last files to two altitudes, and AltitudeScale maps between such altitudes
 * and screen rows in both directions. The step functions move a value by one and wrap it, leaving
 * the caller to store the result.
 */
#include "console/playback_page.h"

#include <cmath>

#include "core/recording_file.h"
#include "core/support.h"
#include "platform/basic.h"

namespace {

constexpr double EARTH_RADIUS_FT = 20925741.0;

double sample_altitude(const PlbkBuffer& b, int n)
{
    return recording_altitude(b(PS_POS, n), b(PS_POS + 1, n), b(PS_POS + 2, n));
}

} // namespace

double recording_altitude(int32_t x, int32_t y, int32_t z)
{
    // Converted before squaring: a coordinate near 20,000,000 ft squares to about 4e14, far beyond
    // int32_t.
    const double dx = x, dy = y, dz = z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) - EARTH_RADIUS_FT;
}

std::optional<RecordingRange> find_recording_range(const std::string& data_path, std::string& damaged)
{
    damaged.clear();
    PlbkBuffer buffer;
    std::string why;
    auto read = [&](int n) {
        const PlbkRead r = read_plbk_file(data_path, n, buffer, why);
        if (r == PlbkRead::Damaged) damaged = plbk_file_name(n) + " is damaged.";
        return r == PlbkRead::Ok;
    };
    if (!read(1) || plbk_sample_empty(buffer, 1)) return std::nullopt;
    RecordingRange r;
    r.top = sample_altitude(buffer, 1);
    // The count stops at the first gap in the numbering. With a single file the buffer still holds
    // file 1, so nothing is read again.
    int last = 1;
    while (FILEEXIST(data_path + plbk_file_name(last + 1))) ++last;
    if (last > 1 && !read(last)) return std::nullopt;
    int j = 1;
    while (j < PLBK_SAMPLES && !plbk_sample_empty(buffer, j)) ++j;
    r.bottom = j == 1 ? 0.01 : sample_altitude(buffer, j - 1);
    return r;
}

double AltitudeScale::k() const
{
    if (top == bottom) return 0.0;
    return double(PLBK_SCALE_TOP - PLBK_SCALE_BOTTOM) / (top - bottom);
}

int AltitudeScale::marker_y(double altitude) const
{
    if (k() == 0.0) return PLBK_SCALE_TOP;
    // With top 50000 and bottom 17000, k() is -165 / 33000 = -0.005: altitude 37000 gives 384 -
    // 100 = 284, and altitude(284) gives 37000 back.
    return basic::CINT(PLBK_SCALE_BOTTOM + k() * (altitude - bottom));
}

int32_t AltitudeScale::altitude(int y) const
{
    if (k() == 0.0) return basic::CLNG(top);
    return basic::CLNG(double(y - PLBK_SCALE_BOTTOM) / k() + bottom);
}

int plbk_marker_step(int y, int dir)
{
    y += dir;
    if (y < PLBK_SCALE_TOP) return PLBK_SCALE_BOTTOM;
    if (y > PLBK_SCALE_BOTTOM) return PLBK_SCALE_TOP;
    return y;
}

int plbk_speed_step(int choice, int dir)
{
    choice += dir;
    if (choice < 1) return 5;
    if (choice > 5) return 1;
    return choice;
}

int plbk_view_step(int view, int dir)
{
    view += dir;
    if (view < 0) return 1;
    if (view > 1) return 0;
    return view;
}

std::string plbk_altitude_label(int32_t altitude)
{
    std::string s = std::to_string(altitude) + " feet";
    // The blanks cover the tail of a longer label printed before.
    if (s.size() < 12) s.resize(12, ' ');
    return s;
}
