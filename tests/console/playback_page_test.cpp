#include <gtest/gtest.h>

#include <map>

#include "console/playback_page.h"

namespace {

constexpr int32_t R = 20925741;

// Recording files by number, each a list of altitudes of its non-empty
// samples (the rest of the 120 empty).
struct Recordings {
    std::map<int, std::vector<int32_t>> files;
    std::optional<RecordingRange> range(int* damaged = nullptr) const
    {
        return find_recording_range([this](int n) { return files.count(n) > 0; },
                                    [this](int n) -> std::optional<SamplePositions> {
                                        SamplePositions s(120, {0, 0, 0});
                                        const auto& alts = files.at(n);
                                        for (size_t i = 0; i < alts.size() && i < 120; ++i)
                                            s[i] = {0, 0, R + alts[i]};
                                        return s;
                                    },
                                    damaged);
    }
};

std::vector<int32_t> descending(int32_t from, int count, int32_t step)
{
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(from - i * step);
    return v;
}

TEST(PlaybackPage, TopAndBottomOfOneRecording)
{
    Recordings r;
    r.files[1] = descending(30000, 80, 300);
    const auto range = r.range();
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->top, 30000);
    EXPECT_DOUBLE_EQ(range->bottom, 30000 - 79 * 300);
}

TEST(PlaybackPage, TopFromTheFirstFileAndBottomFromTheLastOfFour)
{
    Recordings r;
    r.files[1] = descending(50000, 120, 100);
    r.files[2] = descending(38000, 120, 100);
    r.files[3] = descending(26000, 120, 100);
    r.files[4] = descending(14000, 37, 100);
    const auto range = r.range();
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->top, 50000);
    EXPECT_DOUBLE_EQ(range->bottom, 14000 - 36 * 100);
}

TEST(PlaybackPage, ALastFileWithAnEmptyFirstSampleGivesTheBottomAsAHundredthOfAFoot)
{
    Recordings r;
    r.files[1] = descending(20000, 120, 100);
    r.files[2] = {};
    const auto range = r.range();
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->bottom, 0.01);
}

TEST(PlaybackPage, AFullLastFileTakesSample119)
{
    Recordings r;
    r.files[1] = descending(20000, 120, 100);
    EXPECT_DOUBLE_EQ(r.range()->bottom, 20000 - 118 * 100);
}

TEST(PlaybackPage, NoRecordingWithoutTheFirstFileOrItsFirstSample)
{
    Recordings none;
    EXPECT_FALSE(none.range());
    Recordings empty;
    empty.files[1] = {};
    EXPECT_FALSE(empty.range());
    Recordings gap; // the search starts at file 1
    gap.files[2] = descending(1000, 5, 1);
    EXPECT_FALSE(gap.range());
}

TEST(PlaybackPage, ADamagedFileIsNamed)
{
    int damaged = 0;
    const auto range = find_recording_range([](int n) { return n <= 3; },
                                            [](int n) -> std::optional<SamplePositions> {
                                                if (n == 3) return std::nullopt;
                                                return SamplePositions(120, {0, 0, R + 1000});
                                            },
                                            &damaged);
    EXPECT_FALSE(range);
    EXPECT_EQ(damaged, 3);
}

TEST(PlaybackPage, TheScalePutsTopAndBottomAtItsEnds)
{
    const AltitudeScale s{16500.0, 0.0};
    EXPECT_DOUBLE_EQ(s.k(), -0.01);
    EXPECT_EQ(s.marker_y(16500), 219);
    EXPECT_EQ(s.marker_y(0), 384);
    EXPECT_EQ(s.marker_y(8250), 302); // 301.5 to even
    EXPECT_EQ(s.altitude(219), 16500);
    EXPECT_EQ(s.altitude(384), 0);
    // One pixel is (top - bottom) / 165 ft.
    EXPECT_EQ(s.altitude(220) - s.altitude(221), 100);
    const AltitudeScale odd{12345.0, 0.01};
    EXPECT_EQ(odd.altitude(300), 6285); // 84 px x 12344.99 ft / 165 px + 0.01 ft = 6284.79 ft
}

TEST(PlaybackPage, AOneAltitudeRecordingKeepsTheMarkerAtTheTop)
{
    const AltitudeScale s{5000.0, 5000.0};
    EXPECT_EQ(s.k(), 0.0);
    EXPECT_EQ(s.marker_y(5000), 219);
    EXPECT_EQ(s.altitude(300), 5000);
}

TEST(PlaybackPage, ArrowStepsWrapOnEveryField)
{
    EXPECT_EQ(plbk_marker_step(219, -1), 384);
    EXPECT_EQ(plbk_marker_step(384, 1), 219);
    EXPECT_EQ(plbk_marker_step(300, -1), 299);
    EXPECT_EQ(plbk_speed_step(1, -1), 5);
    EXPECT_EQ(plbk_speed_step(5, 1), 1);
    EXPECT_EQ(plbk_speed_step(2, 1), 3);
    EXPECT_EQ(plbk_view_step(0, -1), 1);
    EXPECT_EQ(plbk_view_step(1, 1), 0);
}

TEST(PlaybackPage, SpeedRowsAndLabels)
{
    EXPECT_EQ(plbk_speed_choice(0.5), 1);
    EXPECT_EQ(plbk_speed_choice(10), 5);
    EXPECT_EQ(plbk_speed_choice(3), 0);
    EXPECT_DOUBLE_EQ(plbk_speed_of(4), 5.0);
    EXPECT_EQ(plbk_altitude_label(12000), "12000 feet  ");
    EXPECT_EQ(plbk_altitude_label(1234567), "1234567 feet");
}

} // namespace
