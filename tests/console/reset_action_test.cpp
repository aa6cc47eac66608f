#include <cmath>
#include <limits>
#include <string>

#include "console/mouse_input.h"
#include "console/pages.h"
#include "console/reset_pages.h"
#include "core/reset_points.h"
#include "platform/basic.h"
#include "platform/program.h"
#include "tests/console/console_fixture.h"

using namespace console_test;

namespace {

class ResetAction : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        open_page_screen();
        SLOT_PAGE = 1;
        // Plain faces for the buttons the actions turn off, where the
        // installed data has none yet.
        const std::vector<uint8_t> face = gfx::get(gfx::at(0, 0), gfx::at(7, 7));
        for (int n = 1; n <= 8; ++n)
            for (const char* state : {"_on.dat", "_off.dat"}) {
                const std::string name = DATA_PATH + "but" + std::to_string(n) + state;
                if (!dos::file_exists(name)) dos::bsave(name, face);
            }
    }
    void act(int16_t slot, const std::string& action, const std::vector<std::string>& keys = {})
    {
        RESET_SLOT = slot;
        PAGE_ACTION = action;
        MENU_KEY.clear();
        REDISPATCH = 0;
        type(keys);
        run_page([] { RESET_ACTION(); });
    }
    ResetPoint slot(int16_t n) { return read_reset_point(DATA_PATH, n); }
    void put(int16_t n, const ResetPoint& p) { write_reset_point(DATA_PATH, n, p); }
};

TEST_F(ResetAction, ExitWithNothingHighlightedHandsOffSlotZero)
{
    CONFIRMED_SLOT = 2;
    act(0, "X");
    EXPECT_EQ(CONFIRMED_SLOT, 0);
    EXPECT_EQ(MENU_KEY, "");
    EXPECT_EQ(REDISPATCH, 0);
}

TEST_F(ResetAction, GoodSlotIsConfirmedByEveryKey)
{
    for (const char* key : {"X", "R", "G", "Q", "W"}) {
        CONFIRMED_SLOT = 2;
        act(3, key);
        EXPECT_EQ(CONFIRMED_SLOT, 3) << key;
    }
    EXPECT_EQ(REDISPATCH, 1); // W is dispatched next
    EXPECT_EQ(MENU_KEY, "W");
}

TEST_F(ResetAction, EmptySlotIsNeverHandedOff)
{
    for (const char* key : {"G", "X", "Q", "E", "J"}) {
        CONFIRMED_SLOT = 2;
        act(7, key, {"Space"});
        EXPECT_EQ(CONFIRMED_SLOT, 2) << key;
        if (std::string(key) == "Q") {
            EXPECT_EQ(MENU_KEY, "Q");
            EXPECT_EQ(REDISPATCH, 1);
        } else {
            EXPECT_EQ(PAGE_ACTION, "E") << key; // the page is shown again
        }
    }
}

TEST_F(ResetAction, EmptySlotMessage)
{
    act(7, "G", {"Space"});
    expect_golden("reset_empty_slot");
}

TEST_F(ResetAction, EditOnAnEmptySlotWaitsWithItsMessage)
{
    CONFIRMED_SLOT = 2;
    BUTTON_TABLE(button_of('R')).STATE = 1;
    const double t0 = host.elapsed();
    act(7, "E", {"Space"});
    // The page is still R's: the button stays lit, so that R on the page
    // puts it out rather than lighting it over the menu.
    EXPECT_EQ(BUTTON_TABLE(button_of('R')).STATE, 1);
    // The page is drawn again as soon as the action returns: the message
    // must have waited for the key.
    EXPECT_GE(host.elapsed() - t0, 0.1);
    EXPECT_EQ(CONFIRMED_SLOT, 2);
    EXPECT_EQ(PAGE_ACTION, "E");
    expect_golden("reset_edit_empty_slot");
}

TEST_F(ResetAction, MissingSceneRefusesTheSlot)
{
    ResetPoint p = slot(1);
    p.RP_RUNWAY = 2; // a site without scene files
    p.RP_RWY_END = 0;
    put(8, p);
    CONFIRMED_SLOT = 2;
    act(8, "G", {"Space"});
    EXPECT_EQ(PAGE_ACTION, "E");
    EXPECT_EQ(CONFIRMED_SLOT, 2);
    expect_golden("reset_no_scene");
    act(8, "Q");
    EXPECT_EQ(CONFIRMED_SLOT, 2);
    // Deleting it is refused the same way, and deletes nothing.
    act(8, "D", {"Space"});
    EXPECT_FALSE(reset_point_empty(slot(8)));
}

TEST_F(ResetAction, SceneFileFollowsTheDetail)
{
    const ResetPoint p = slot(1);
    const RunwayRecord site = runway_site(p.RP_RUNWAY);
    EXPECT_EQ(scene_file_for(p, site, 0), DATA_PATH + "KSC33LO.DAT");
    EXPECT_EQ(scene_file_for(p, site, 1), DATA_PATH + "KSC33HI.DAT");
    EXPECT_EQ(scene_file_for(p, site, -1), DATA_PATH + "KSC33HI.DAT");
}

TEST_F(ResetAction, ProtectedSlotsAreNotDeleted)
{
    const auto before = encode_reset_point(slot(3));
    act(3, "D", {"Space"});
    EXPECT_EQ(encode_reset_point(slot(3)), before);
}

TEST_F(ResetAction, ItsMessagesEndOnAClickAsOnAKey)
{
    ASSERT_EQ(MOUSE_PRESENT, 1);
    // The protected-slot message waits for a key or a click; the others
    // pause 3 s unless one comes first.
    const struct {
        int16_t slot;
        const char* action;
    } cases[] = {{3, "D"}, {0, "D"}, {0, "E"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on slot " + std::to_string(c.slot));
        const double t0 = host.elapsed();
        act(c.slot, c.action, {"click 300,300"});
        EXPECT_LT(host.elapsed() - t0, 1.0);
        int16_t left = -1;
        MOUSE_CLICKED(left);
        EXPECT_EQ(left, 0); // the click was spent on the message
    }
}

TEST_F(ResetAction, DeleteOfSlotSevenLeavesABlankRecord)
{
    put(7, slot(1));
    CONFIRMED_SLOT = 7;
    act(7, "D", {"c"}); // cancelled
    EXPECT_FALSE(reset_point_empty(slot(7)));
    CONFIRMED_SLOT = 7;
    act(7, "D", {"d"});
    const ResetPoint p = slot(7);
    EXPECT_EQ(p.RP_TITLE, std::string(35, ' '));
    EXPECT_EQ(encode_reset_point(p), encode_reset_point(ResetPoint{}));
    EXPECT_EQ(CONFIRMED_SLOT, 0); // the deleted slot is not handed off
    EXPECT_EQ(PAGE_ACTION, "D");  // the page is shown again
}

TEST_F(ResetAction, DeleteKeepsAnotherConfirmedSlot)
{
    put(9, slot(1));
    CONFIRMED_SLOT = 3;
    act(9, "D", {"d"});
    EXPECT_EQ(CONFIRMED_SLOT, 3);
}

TEST_F(ResetAction, DamagedSlotIsRefusedAndMayBeDeleted)
{
    ResetPoint p = slot(1);
    p.RP_VEL = std::numeric_limits<float>::quiet_NaN();
    put(9, p);
    ResetPoint read;
    ASSERT_EQ(read_slot(9, read), SlotState::Damaged);
    CONFIRMED_SLOT = 2;
    act(9, "G", {"Space"});
    EXPECT_EQ(CONFIRMED_SLOT, 2);
    act(9, "E", {"Space"});
    EXPECT_EQ(CONFIRMED_SLOT, 2);
    act(9, "D", {"d"});
    EXPECT_EQ(read_slot(9, read), SlotState::Empty);
}

TEST_F(ResetAction, EditWithNothingHighlightedIsInvalid)
{
    CONFIRMED_SLOT = 2;
    act(0, "E");
    EXPECT_EQ(CONFIRMED_SLOT, 2);
    EXPECT_EQ(PAGE_ACTION, "E");
}

TEST_F(ResetAction, MissingOrShortRunwayLibraryNamesItself)
{
    fs::resize_file(file("VEXODATA/rwy_lib.dat"), 100);
    try {
        runway_library();
        FAIL() << "no error";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(basic::UCASE(e.what()).find("RWY_LIB.DAT"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
    fs::remove(file("VEXODATA/rwy_lib.dat"));
    try {
        runway_library();
        FAIL() << "no error";
    } catch (const program::RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("Rwy_lib.DAT"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not found"), std::string::npos) << e.what();
    }
}

} // namespace
