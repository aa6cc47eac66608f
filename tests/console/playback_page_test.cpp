/*
 * Checks how the altitude range of a recording is found and how it maps onto the page's scale. The
 * fixture writes files to a scratch directory and find_recording_range reads them back: top from
 * the first sample of file 1, bottom from the end of the last file, or no range. The scale tests
 * need no files; they set the two ends directly and check pixels, altitudes, arrow steps and
 * labels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/playback_page.h"
#include "core/plbk_ini.h"
#include "core/recording_file.h"
#include "tests/console/recording_files.h"
#include "tests/console/scratch_data.h"

namespace {

// Recording files in the private data directory.
class PlaybackRecordings : public ScratchData {
protected:
    // Fewer altitudes than a file holds leave the other samples zero, and the bottom is then the
    // last one before them. An empty list writes a file of zeros.
    void recording(int n, const std::vector<int32_t>& alts) { write_recording(data, n, alts); }
    std::optional<RecordingRange> range() { return find_recording_range(data, damaged); }

    std::string damaged;
};

TEST_F(PlaybackRecordings, TopAndBottomOfOneRecording)
{
    recording(1, descending(30000, 80, 300));
    const auto r = range();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->top, 30000, 0.01);
    EXPECT_NEAR(r->bottom, 30000 - 79 * 300, 0.01);
}

TEST_F(PlaybackRecordings, TopFromTheFirstFileAndBottomFromTheLastOfFour)
{
    recording(1, descending(50000, 120, 100));
    recording(2, descending(38000, 120, 100));
    recording(3, descending(26000, 120, 100));
    recording(4, descending(14000, 37, 100));
    const auto r = range();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->top, 50000, 0.01);
    EXPECT_NEAR(r->bottom, 14000 - 36 * 100, 0.01);
}

TEST_F(PlaybackRecordings, ALastFileWithAnEmptyFirstSampleGivesTheBottomAsAHundredthOfAFoot)
{
    recording(1, descending(20000, 120, 100));
    recording(2, {});
    const auto r = range();
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->bottom, 0.01);
}

// With all 120 samples filled, the bottom comes from the one before the last: 20000 - 118 x 100 =
// 8200 ft, not 8100.
TEST_F(PlaybackRecordings, AFullLastFileTakesSample119)
{
    recording(1, descending(20000, 120, 100));
    ASSERT_TRUE(range());
    EXPECT_NEAR(range()->bottom, 20000 - 118 * 100, 0.01);
}

TEST_F(PlaybackRecordings, NoRecordingWithoutTheFirstFileOrItsFirstSample)
{
    EXPECT_FALSE(range());
    recording(2, descending(1000, 5, 1)); // the search starts at file 1
    EXPECT_FALSE(range());
    recording(1, {});
    EXPECT_FALSE(range());
    EXPECT_EQ(damaged, "");
}

TEST_F(PlaybackRecordings, ADamagedFileIsNamed)
{
    recording(1, descending(20000, 120, 100));
    recording(2, descending(8000, 120, 10));
    put("PLBK3.DAT", "short");
    EXPECT_FALSE(range());
    EXPECT_EQ(damaged, "PLBK3.DAT is damaged.");
    // PLBK3.DAT is still short at this point, so the message shows that the first damaged file in
    // number order is named.
    put("PLBK1.DAT", "");
    EXPECT_FALSE(range());
    EXPECT_EQ(damaged, "PLBK1.DAT is damaged.");
}

TEST(PlaybackScale, TheScalePutsTopAndBottomAtItsEnds)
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

// Equal ends leave no span to divide by, so k is 0 instead of infinite, and pixel 300 reads 5000
// ft just as the top does.
TEST(PlaybackScale, AOneAltitudeRecordingKeepsTheMarkerAtTheTop)
{
    const AltitudeScale s{5000.0, 5000.0};
    EXPECT_EQ(s.k(), 0.0);
    EXPECT_EQ(s.marker_y(5000), 219);
    EXPECT_EQ(s.altitude(300), 5000);
}

TEST(PlaybackScale, ArrowStepsWrapOnEveryField)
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

// Labels are padded to 12 characters so that a short one drawn over a long one wipes its tail; "0
// feet" gets six spaces.
TEST(PlaybackScale, AltitudeLabelsCoverALongerOne)
{
    EXPECT_EQ(plbk_altitude_label(12000), "12000 feet  ");
    EXPECT_EQ(plbk_altitude_label(0), "0 feet      ");
    EXPECT_EQ(plbk_altitude_label(1234567), "1234567 feet");
}

} // namespace
