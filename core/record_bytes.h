// A fixed-length record padded with zeros to its full length, so that a
// short span (a record cut off at the end of its file) reads as zeros and
// blanks.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// The record padded with zeros to its full length, so that a short span (a
// record cut off at the end of the file) reads as zeros and blanks.
template <std::size_t N>
inline std::array<uint8_t, N> whole_record(std::span<const uint8_t> bytes)
{
    std::array<uint8_t, N> rec{};
    for (std::size_t i = 0; i < N && i < bytes.size(); ++i) rec[i] = bytes[i];
    return rec;
}
