#include <array>
#include <string>
#include <vector>

#include "console/form_editor.h"
#include "console/form_keys.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

// Three values at the reset editor's places, the right limit of its form.
class FormEditor : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
        form_editor_reset();
    }
    std::array<std::string, 3> values = {"alpha", "beta", "gamma"};
    int16_t abort = -1;
    void edit(const std::vector<std::string>& keys, int16_t first = 1, int16_t last = 3)
    {
        static const std::array<int16_t, 3> lx = {234, 234, 234}, ly = {210, 224, 238};
        static const std::array<std::string, 3> labels = {"One", "Two", "Three"};
        static const std::array<int16_t, 3> vx = {434, 434, 434};
        type(keys);
        run_page([&] { GINPUT(abort, lx, ly, labels, vx, ly, values, 534, first, last); });
    }
};

TEST_F(FormEditor, EnterOnTheLastItemEndsTheForm)
{
    edit({"Enter", "x", "Enter", "Enter"});
    EXPECT_EQ(abort, 0);
    EXPECT_EQ(values[1], "xeta");
}

TEST_F(FormEditor, EscKeepsOnlyWhatWasAccepted)
{
    edit({"z", "Enter", "y", "Esc"});
    EXPECT_EQ(abort, 1);
    EXPECT_EQ(values[0], "zlpha");
    EXPECT_EQ(values[1], "beta");
}

TEST_F(FormEditor, MovingDropsTheEditAndWraps)
{
    // Down on the last item goes to the first; the typed "q" is dropped.
    edit({"Down", "Down", "q", "Down", "w", "End"});
    EXPECT_EQ(values[2], "gamma");
    EXPECT_EQ(values[0], "wlpha");
}

TEST_F(FormEditor, OneItemAloneStaysPut)
{
    edit({"Up", "Down", "PgDn", "k", "Enter"}, 2, 2);
    EXPECT_EQ(values[1], "keta");
    EXPECT_EQ(values[0], "alpha");
}

TEST_F(FormEditor, F1RecallsTheHistoryMostRecentFirst)
{
    edit({"Enter", "Enter", "Enter"}); // accepts alpha, beta, gamma
    values = {"", "", ""};
    edit({"F1", "Enter", "F1", "F1", "Enter", "F1", "Enter"});
    // History gamma, beta, alpha. Item 1 recalls gamma (the history turns
    // to beta, alpha, gamma) and accepting it puts gamma in front again;
    // item 2 recalls gamma, then beta, and accepts beta; item 3 recalls the
    // latest, beta.
    EXPECT_EQ(values[0], "gamma");
    EXPECT_EQ(values[1], "beta");
    EXPECT_EQ(values[2], "beta");
}

TEST_F(FormEditor, CaretBlinksByTheClock)
{
    type({"Enter", "Enter", "Enter"}, 1.0);
    // Between keys the caret under column 1 of the item shows and hides.
    int shown = 0, hidden = 0;
    const std::array<int16_t, 3> lx = {234, 234, 234}, ly = {210, 224, 238};
    const std::array<std::string, 3> labels = {"One", "Two", "Three"};
    const std::array<int16_t, 3> vx = {434, 434, 434};
    int16_t first = 1, last = 3;
    // Sample the caret row from inside the event checks through the clock.
    platform::ON_TIMER(0.05, [&] { (pixel(436, 210) == 10 ? shown : hidden)++; });
    platform::TIMER_ON();
    run_page([&] { GINPUT(abort, lx, ly, labels, vx, ly, values, 534, first, last); });
    platform::TIMER_OFF();
    EXPECT_GT(shown, 3);
    EXPECT_GT(hidden, 3);
}

TEST_F(FormEditor, UnknownKeyBeepsAndChangesNothing)
{
    edit({"F10", "Enter", "Esc"});
    EXPECT_EQ(values[0], "alpha");
}

} // namespace
