// Recording files for the playback page's tests, written by the simulator's
// writer: file n whose first samples are at the given altitudes (ft).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/recording_file.h"

inline void write_recording(const std::string& data_path, int n, const std::vector<int32_t>& altitudes)
{
    constexpr int32_t EARTH_RADIUS_FT = 20925741;
    PlbkBuffer b;
    b.fill(0);
    for (size_t i = 0; i < altitudes.size() && i < size_t(PLBK_SAMPLES); ++i) {
        // |(3, 4, R + h)| - R is h within a hundredth of a foot.
        b(PS_POS, int(i) + 1) = 3;
        b(PS_POS + 1, int(i) + 1) = 4;
        b(PS_POS + 2, int(i) + 1) = EARTH_RADIUS_FT + altitudes[i];
    }
    write_plbk_file(data_path, n, b);
}

inline std::vector<int32_t> descending(int32_t from, int count, int32_t step)
{
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(from - i * step);
    return v;
}
