#include "console/playback_page.h"

#include <cmath>

#include "platform/basic.h"

namespace {

constexpr double EARTH_RADIUS_FT = 20925741.0;
constexpr int LAST_SAMPLE = 120;
constexpr std::array<double, 5> SPEEDS{0.5, 1.0, 2.0, 5.0, 10.0};

bool empty_sample(const std::array<int32_t, 3>& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

} // namespace

double recording_altitude(int32_t x, int32_t y, int32_t z)
{
    const double dx = x, dy = y, dz = z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) - EARTH_RADIUS_FT;
}

std::optional<RecordingRange> find_recording_range(const std::function<bool(int)>& exists,
                                                   const std::function<std::optional<SamplePositions>(int)>& load,
                                                   int* damaged)
{
    if (!exists(1)) return std::nullopt;
    const auto first = load(1);
    if (!first || first->size() < size_t(LAST_SAMPLE)) {
        if (damaged) *damaged = 1;
        return std::nullopt;
    }
    if (empty_sample((*first)[0])) return std::nullopt;
    RecordingRange r;
    r.top = recording_altitude((*first)[0][0], (*first)[0][1], (*first)[0][2]);
    int last = 1;
    while (exists(last + 1)) ++last;
    const auto tail = last == 1 ? first : load(last);
    if (!tail || tail->size() < size_t(LAST_SAMPLE)) {
        if (damaged) *damaged = last;
        return std::nullopt;
    }
    int j = 1;
    while (j < LAST_SAMPLE && !empty_sample((*tail)[size_t(j - 1)])) ++j;
    if (j == 1) {
        r.bottom = 0.01;
    } else {
        const auto& p = (*tail)[size_t(j - 2)];
        r.bottom = recording_altitude(p[0], p[1], p[2]);
    }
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

double plbk_speed_of(int choice) { return SPEEDS.at(size_t(choice - 1)); }

int plbk_speed_choice(double speed)
{
    for (size_t i = 0; i < SPEEDS.size(); ++i)
        if (speed == SPEEDS[i]) return int(i) + 1;
    return 0;
}

std::string plbk_altitude_label(int32_t altitude)
{
    std::string s = std::to_string(altitude) + " feet";
    if (s.size() < 12) s.resize(12, ' ');
    return s;
}
