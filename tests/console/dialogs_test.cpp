/*
 * Scripts keys and clicks for the message panel's two dialogs and checks the answers they give,
 * then compares two screens with golden pictures. Input is queued on the virtual clock before the
 * dialog is called, because the call does not return until it has an answer. The answer tests use
 * the bare page screen; the picture tests run the whole start-up over it.
 */
#include <gtest/gtest.h>

#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class Dialogs : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
    }
};

struct DeleteCase {
    std::vector<std::string> input;
    int16_t result;
};

TEST_F(Dialogs, ConfirmDeleteEndsOnlyOnDOrCOrAClickInItsBoxes)
{
    const DeleteCase cases[] = {
        {{"d"}, 1},
        {{"Shift+D"}, 1},
        {{"c"}, 0},
        {{"Esc", "Enter", "y", "Space", "c"}, 0},
        {{"Esc", "d"}, 1},
        {{"click 312,280"}, 1},   // DELETE box, top-left corner
        {{"click 376,294"}, 1},   // DELETE box, bottom-right corner (edges count)
        {{"click 392,280"}, 0},   // CANCEL box
        {{"click 456,294"}, 0},
        {{"click 384,288", "click 200,200", "c"}, 0}, // between and outside the boxes: nothing
    };
    // Each run_page() schedules a Quit 10 seconds ahead. The ten scripts together span about 1.7
    // seconds, so the Quit of an earlier case does not cut off a later one.
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.input.front());
        CLEAR_MESSAGES();
        type(c.input);
        int16_t result = -1;
        run_page([&] { result = CONFIRM_DELETE(7); }, 10.0);
        EXPECT_EQ(result, c.result);
    }
}

struct AnswerCase {
    std::vector<std::string> input;
    std::string answer;
};

TEST_F(Dialogs, YesNoCancelAnswersByKeyEscOrClick)
{
    // Letters come back as capitals whatever their case. Esc gives its own character, not C, so a
    // caller can tell it from CANCEL.
    const AnswerCase cases[] = {
        {{"y"}, "Y"},
        {{"Shift+N"}, "N"},
        {{"c"}, "C"},
        {{"Esc"}, "\x1b"},
        {{"d", "Enter", "n"}, "N"},
        {{"click 258,276"}, "Y"},
        {{"click 408,297"}, "N"},
        {{"click 510,297"}, "C"},
        {{"click 330,285", "y"}, "Y"}, // between YES and NO: nothing
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.input.front());
        CLEAR_MESSAGES();
        type(c.input);
        std::string answer;
        run_page([&] { YES_NO_CANCEL(answer); }, 10.0);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(Dialogs, ConfirmDeleteLooksRight)
{
    start_console();
    CLEAR_MESSAGES();
    type({"c"});
    run_page([&] { CONFIRM_DELETE(3); });
    expect_golden("confirm_delete");
}

TEST_F(Dialogs, YesNoCancelLooksRight)
{
    start_console();
    CLEAR_MESSAGES();
    print_message(1, "Save the changes?");
    type({"Esc"});
    std::string answer;
    run_page([&] { YES_NO_CANCEL(answer); });
    expect_golden("yes_no_cancel");
}

} // namespace
