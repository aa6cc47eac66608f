#include <gtest/gtest.h>

#include "console/help_pages.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class MainMenu : public ConsoleTest {};

TEST_F(MainMenu, StartsWithEveryButtonOffThePromptAndTheClock)
{
    start_console();
    idle(1.5);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(BUTTON_TABLE(i).STATE, 0);
    expect_golden("main_menu");
}

} // namespace
