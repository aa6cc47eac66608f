#include <string>
#include <vector>

#include "console/form_editor.h"
#include "console/profile_page.h"
#include "console/profile_plot.h"
#include "console/reset_decode.h"
#include "console/reset_pages.h"
#include "core/reset_points.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

std::vector<std::string> letters(const std::string& text)
{
    std::vector<std::string> keys;
    for (char c : text) keys.push_back(std::string(1, c));
    return keys;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ResetEditor : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
        form_editor_reset();
        write_reset_point(DATA_PATH, 8, slot(1));
    }
    ResetPoint slot(int16_t n) { return read_reset_point(DATA_PATH, n); }
    std::vector<uint8_t> file_bytes()
    {
        dos::BinaryFile f(DATA_PATH + "ResetPts.DAT");
        auto b = f.read_at(0, size_t(f.length()));
        f.close();
        return b;
    }
    // Opens the editor on slot n as the selection page does.
    void edit(int16_t n, const std::vector<std::string>& keys)
    {
        RESET_SLOT = n;
        RESET_POINT_BUFFER = slot(n);
        RUNWAY_BUFFER = runway_site(RESET_POINT_BUFFER.RP_RUNWAY);
        type(keys);
        run_page([] { RESET_EDITOR(RESET_SLOT); });
    }
};

TEST_F(ResetEditor, EndWithoutChangesAsksBeforeOverwriting)
{
    const ResetPoint before = slot(8);
    edit(8, {"End", "n", "Esc"}); // No: back to the form, then leave
    EXPECT_EQ(encode_reset_point(slot(8)), encode_reset_point(before));
    edit(8, {"End", "y"});
    const ResetPoint after = slot(8);
    EXPECT_EQ(after.RP_TITLE, before.RP_TITLE);
    EXPECT_EQ(after.RP_ALT, before.RP_ALT); // whole feet already
    EXPECT_NEAR(after.RP_VEL, before.RP_VEL, 0.05f);
    EXPECT_NEAR(after.RP_BEARING, before.RP_BEARING, 0.0001f);
    EXPECT_EQ(after.RP_RESERVED, 9);
    EXPECT_EQ(after.RP_PHASE, 1);
    EXPECT_EQ(RESET_SLOT, 8);
}

TEST_F(ResetEditor, CancelAtTheQuestionSavesNothing)
{
    const auto before = file_bytes();
    edit(8, {"End", "c"});
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(RESET_SLOT, 8);
}

TEST_F(ResetEditor, ProtectedSlotIsRefused)
{
    const auto before = file_bytes();
    edit(8, {"F2", "3", "End", "Esc"});
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(RESET_SLOT, 3); // as typed: a slot the pages show
    expect_golden("reset_editor_protected");
}

TEST_F(ResetEditor, OutOfRangeSlotIsRefusedAndNotKept)
{
    const auto before = file_bytes();
    edit(8, {"F2", "2", "1", "End", "Esc"});
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(RESET_SLOT, 8);
    expect_golden("reset_editor_error");
    // End on the error page restores the entry data.
    edit(8, {"F2", "-", "1", "End", "End", "Esc"});
    EXPECT_EQ(RESET_SLOT, 8);
}

TEST_F(ResetEditor, SlotZeroStoresIntoTheFirstEmptySlot)
{
    edit(1, std::vector<std::string>{"F2", "0", "Enter", "F2"} + letters("copy") + std::vector<std::string>{"End"});
    EXPECT_EQ(RESET_SLOT, 7);
    const ResetPoint p = slot(7);
    EXPECT_EQ(p.RP_TITLE, "copy" + std::string(31, ' '));
    EXPECT_EQ(p.RP_ALT, slot(1).RP_ALT);
}

TEST_F(ResetEditor, SlotZeroNeverStoresIntoAProtectedSlot)
{
    write_reset_point(DATA_PATH, 3, ResetPoint{}); // an empty protected slot
    edit(1, {"F2", "0", "End"});
    EXPECT_EQ(RESET_SLOT, 7);
    EXPECT_TRUE(reset_point_empty(slot(3)));
}

TEST_F(ResetEditor, NoEmptySlotLeavesTheFileAlone)
{
    for (int16_t n = 7; n <= 20; ++n) write_reset_point(DATA_PATH, n, slot(1));
    const auto before = file_bytes();
    edit(1, {"F2", "0", "End", "Esc"});
    EXPECT_EQ(file_bytes(), before);
}

TEST_F(ResetEditor, ErrorPageReopensOnlyTheFailingItem)
{
    // Speed "ab" is refused; any key returns to that item alone.
    edit(8, {"Down", "Down", "Down", "F2", "a", "b", "End", "Space", "Up", "F2", "6", "0", "0", "Enter", "y"});
    EXPECT_EQ(slot(8).RP_VEL, 600.0f);
}

TEST_F(ResetEditor, CancelOnTheProfilePageKeepsTheSlotAndTitleAsTyped)
{
    const auto before = file_bytes();
    const ResetPoint entry = slot(1);
    edit(1, {"F2", "0", "Enter", "F2", "a", "b", "Enter", "F2", "p", "r", "o", "f", "End", "c", "Esc"});
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(RESET_SLOT, 0);
    EXPECT_EQ(RESET_POINT_BUFFER.RP_TITLE, "ab" + std::string(33, ' '));
    EXPECT_EQ(RESET_POINT_BUFFER.RP_ALT, entry.RP_ALT);
    EXPECT_EQ(RESET_POINT_BUFFER.RP_RANGE, entry.RP_RANGE);
}

TEST_F(ResetEditor, FormLooksRight)
{
    edit(2, {"Esc"});
    expect_golden("reset_editor");
}

TEST_F(ResetEditor, ProfilePlacesANewStart)
{
    // From slot 1 into the first empty slot, placed at 10 nm on the nominal
    // profile with the mouse.
    const int16_t x = plot_x(10.0f * FT_PER_NM);
    const int16_t y = plot_y(h_nom(10.0f * FT_PER_NM));
    edit(1, std::vector<std::string>{"F2", "0", "Enter", "Enter", "F2", "p", "r", "End",
                                     "click " + std::to_string(x) + "," + std::to_string(y), "a", "End"});
    EXPECT_EQ(RESET_SLOT, 7);
    const ResetPoint p = slot(7);
    EXPECT_NEAR(p.RP_ALT, 18000.0f, 250.0f);
    EXPECT_NEAR(p.RP_VEL, 607.0f, 5.0f);
    EXPECT_NEAR(p.RP_HDOT, -200.0f, 4.0f);
    EXPECT_EQ(p.RP_APPROACH, 0);
    EXPECT_EQ(p.RP_PHASE, 1);
    EXPECT_EQ(p.RP_RUNWAY, slot(1).RP_RUNWAY);
}

class ProfilePage : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
    }
    std::string pick(const ResetPoint& p, const std::vector<std::string>& keys, ProfilePick& out)
    {
        std::string result;
        type(keys);
        const RunwayEnd end = runway_site(p.RP_RUNWAY).END2;
        run_page([&] { PROFILE_PICK(p, end, result, out); });
        return result;
    }
};

TEST_F(ProfilePage, ArrowsMoveTheMarkerOnePixelAndStopAtTheLimits)
{
    ResetPoint p = read_reset_point(DATA_PATH, 1);
    p.RP_RANGE = 40.0f; // far beyond the plot: the marker starts at its right edge
    ProfilePick out;
    EXPECT_EQ(pick(p, {"Right", "Right", "a"}, out), "A");
    const MarkerLimits lim = marker_limits();
    EXPECT_EQ(plot_x(out.range), lim.x_max);
    ProfilePick left;
    EXPECT_EQ(pick(p, {"Left", "Left", "Up", "Enter"}, left), "A");
    EXPECT_EQ(plot_x(left.range), lim.x_max - 2);
    EXPECT_NEAR(plot_y(left.altitude), plot_y(out.altitude) - 1, 0);
}

TEST_F(ProfilePage, CancelAndClicks)
{
    const ResetPoint p = read_reset_point(DATA_PATH, 1);
    ProfilePick out;
    EXPECT_EQ(pick(p, {"c"}, out), "C");
    EXPECT_EQ(pick(p, {"Esc"}, out), "C");
    EXPECT_EQ(pick(p, {"click 420,330"}, out), "A");  // ACCEPT, inside the marker's rectangle
    EXPECT_EQ(pick(p, {"click 500,330"}, out), "C");  // CANCEL
    // The part of CANCEL beyond the rectangle, and clicks outside, do nothing.
    EXPECT_EQ(pick(p, {"click 530,330", "click 420,345", "click 300,200", "click 60,90", "c"}, out), "C");
}

TEST_F(ProfilePage, PlotLooksRight)
{
    ResetPoint p = read_reset_point(DATA_PATH, 1);
    ProfilePick out;
    // The marker on the nominal profile at 10 nm.
    const int16_t x = plot_x(10.0f * FT_PER_NM), y = plot_y(h_nom(10.0f * FT_PER_NM));
    pick(p, {"click " + std::to_string(x) + "," + std::to_string(y), "Left", "Right", "a"}, out);
    EXPECT_EQ(plot_x(out.range), x);
    expect_golden("profile_page");
}

} // namespace
