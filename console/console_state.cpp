// The console's shared state and its key and clock helpers.
#include "console/console_state.h"

#include "platform/host.h"
#include "platform/keyboard.h"

std::string RUN_DIR;
std::string DATA_PATH;

ConsoleOptions CONSOLE_OPTIONS;
int16_t CONFIRMED_SLOT = 0;

checked::Array<BUTTON, 1, 8, "BUTTON_TABLE"> BUTTON_TABLE;

std::string MENU_KEY;
std::string PAGE_ACTION;
int16_t REDISPATCH = 0;
int16_t HELP_MODE = 0;
int16_t BUTTON_INDEX = 0;
int16_t KEY_IGNORED = 0;
int16_t PRESSED_LOOK = 0;
int16_t MOUSE_PRESENT = 0;

float PANEL_MID_X = 384.0f;
float PANEL_MID_Y = 264.0f;
float PANEL_WIDTH = 334.0f;
float PANEL_HEIGHT = 266.0f;
float PANEL_CORNER = 24.2f;
int16_t PANEL_TEXT_X = 234;
int16_t PANEL_TEXT_Y = 144;
int16_t CONSOLE_CHAR_WIDTH = 8;
int16_t CONSOLE_LINE_HEIGHT = 14;
int16_t MARK_COLOR = 10;
std::string CONSOLE_FONT;

std::string DAY_STAMP;
int16_t CLOCK_X = 431;
int16_t CLOCK_Y = 146;
int16_t SLOT_PAGE = 0;

int button_of(char key)
{
    size_t i = HOT_KEYS.find(key);
    return i == std::string::npos ? 0 : int(i) + 1;
}

// Seconds an idle poll gives back to the machine when a person is at the
// screen: the menu and the pages poll for keys without end, and a key or a
// click waits in its buffer meanwhile. The headless host keeps its own step.
constexpr double IDLE_POLL_REST = 0.001;

std::string console_key()
{
    platform::EVENT_CHECK();
    std::string key = platform::INKEY();
    if (key.empty() && platform::host().interactive())
        platform::host().sleep(IDLE_POLL_REST);
    return key;
}

int extended_code(const std::string& key)
{
    if (key.size() == 2 && key[0] == '\0')
        return static_cast<unsigned char>(key[1]);
    return 0;
}

void CLOCK_ON() { platform::TIMER_ON(); }
void CLOCK_OFF() { platform::TIMER_OFF(); }

void console_state_reset()
{
    RUN_DIR.clear();
    DATA_PATH.clear();
    CONSOLE_OPTIONS = ConsoleOptions{};
    CONFIRMED_SLOT = 0;
    BUTTON_TABLE.fill(BUTTON{});
    MENU_KEY.clear();
    PAGE_ACTION.clear();
    REDISPATCH = HELP_MODE = BUTTON_INDEX = KEY_IGNORED = PRESSED_LOOK = MOUSE_PRESENT = 0;
    PANEL_MID_X = 384.0f;
    PANEL_MID_Y = 264.0f;
    PANEL_WIDTH = 334.0f;
    PANEL_HEIGHT = 266.0f;
    PANEL_CORNER = 24.2f;
    PANEL_TEXT_X = 234;
    PANEL_TEXT_Y = 144;
    CONSOLE_CHAR_WIDTH = 8;
    CONSOLE_LINE_HEIGHT = 14;
    MARK_COLOR = 10;
    CONSOLE_FONT.clear();
    DAY_STAMP.clear();
    CLOCK_X = 431;
    CLOCK_Y = 146;
    SLOT_PAGE = 0;
}
