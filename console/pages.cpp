// The console's page table: one line a page.
#include "console/pages.h"

#include <map>

#include "console/console_draw.h"
#include "console/console_state.h"

namespace {

// The lambdas fit procedures with different parameters to one signature and bind them to the
// console's shared settings. R chains its selection and its action in one entry, while WE ignores
// the action string and leaves it as it was.
const ConsolePage PAGES[] = {
    {"R", [](std::string& a) { RESET_SELECT(SLOT_PAGE, RESET_SLOT, a); RESET_ACTION(); }},
    {"J", [](std::string& a) { STICKCAL(PANEL_TEXT_X, PANEL_TEXT_Y, 301, 239, a, MOUSE_PRESENT, JOYSTICK_ON); }},
    {"W", [](std::string& a) { WIND_SELECT(WIND_TABLE_NO, a); }},
    {"WE", [](std::string&) { WIND_EDITOR(WIND_TABLE_NO); }},
    {"P", [](std::string& a) { PLAYBACK_PAGE(a); }},
    {"S", [](std::string& a) { SYSTEM_OPTIONS(a); }},
};

// Looked up before the table, by page id.
std::map<std::string, ConsolePage> overrides;

} // namespace

const std::span<const ConsolePage> CONSOLE_PAGES(PAGES);

void override_page(const std::string& id, void (*enter)(std::string& action))
{
    // The id stays null because the map key already identifies the page. A second call for the
    // same page replaces the first.
    overrides[id] = ConsolePage{nullptr, enter};
}

void clear_page_overrides() { overrides.clear(); }

const ConsolePage* find_page(const std::string& id)
{
    // An override without a procedure hides the page: the search ends here and does not fall back
    // to the table.
    if (auto it = overrides.find(id); it != overrides.end())
        return it->second.enter ? &it->second : nullptr;
    for (const ConsolePage& p : CONSOLE_PAGES)
        if (id == p.id)
            return &p;
    return nullptr;
}

std::string page_title(const std::string& id)
{
    if (id == "R") return "Reset point selection";
    if (id == "J") return "Joystick calibration";
    if (id == "W") return "Wind table selection";
    if (id == "WE") return "The wind table editor";
    if (id == "P") return "Playback selection";
    if (id == "S") return "System options";
    // Unknown ids still get a readable title, such as "Page X".
    return "Page " + id;
}

bool enter_page(const std::string& id, std::string& action)
{
    if (const ConsolePage* p = find_page(id)) {
        // The page runs to its end inside this call, and action then holds its ending key.
        p->enter(action);
        return true;
    }
    CLEAR_MESSAGES();
    print_message(1, page_title(id) + " is not available.");
    action.clear();
    return false;
}
