// The reset point editor: the twelve values of a reset point on the form
// editor, decoded and checked on End, and saved into the slot typed (asking
// before it overwrites a filled one) or the first empty slot for slot 0. An
// altitude starting "PR" opens the profile placement page instead.
#include <array>
#include <string>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/form_editor.h"
#include "console/profile_page.h"
#include "console/profile_place.h"
#include "console/reset_decode.h"
#include "console/reset_pages.h"
#include "platform/basic.h"

namespace {

// The first twelve labels belong to the form items; the last three are help lines with no value
// beside them. LABEL_TEXT and ITEM_Y share this order, so an item added in one needs its place in
// the other.
constexpr int LABELS = 15;
const std::array<std::string, LABELS> LABEL_TEXT = {
    "Slot Number",
    "I.D:",
    "Altitude (ft or PROFILE)",
    "Velocity (<1000 ft/sec)",
    "H-dot (<1000 ft/sec)  ",
    "Range (<100 nm)",
    "Bearing (deg)",
    "Heading (deg)",
    "Roll (deg)",
    "Runway",
    "Approach (OVHD/STIN)",
    "Entry Pt (NEP/MEP)",
    "ESC returns to Reset Pt Menu",
    "ENTER accepts value for current item",
    "END accepts all current data",
};
const std::array<int16_t, LABELS> ITEM_Y = {168, 182, 210, 224, 238, 252, 266, 280,
                                            294, 308, 322, 336, 359, 373, 387};
constexpr int16_t LABEL_X = 234;
constexpr int16_t RIGHT_LIMIT = 534;
constexpr int16_t HEADER_Y = 153;
constexpr int16_t FIRST_FREE_SLOT = 7; // the slot 0 search starts after the protected slots

std::array<int16_t, RESET_FORM_ITEMS> value_x()
{
    std::array<int16_t, RESET_FORM_ITEMS> x{};
    x.fill(434);
    x[0] = 330;
    x[1] = 274;
    return x;
}

// Prints lines at (234, y0 + 14 i), i = 1, 2, ...
void print_lines(int16_t y0, std::initializer_list<const char*> lines)
{
    // y moves down before each print, so y0 is one line above the first text; error_page passes
    // HEADER_Y less a line to start on HEADER_Y itself.
    int16_t y = y0;
    for (const char* line : lines) {
        y = int16_t(y + CONSOLE_LINE_HEIGHT);
        PANEL_PRINT(PANEL_TEXT_X, y, line);
    }
}

void error_page(int16_t code)
{
    CLEAR_MESSAGES();
    print_lines(int16_t(HEADER_Y - CONSOLE_LINE_HEIGHT),
                {code == DECODE_PROTECTED_SLOT ? "Slots 1-6 protected; select another."
                                               : "Error detected in decoding reset data.",
                 " ", "If you press <ESC>", "   You will be returned to the ", "   Reset Point Selection Menu.",
                 " ", "If you press <END>", "   You will be returned to Editor with",
                 "   the original reset data restored.", " ", "If you press any other key:",
                 "   You will be returned to the Editor", "   at the item causing the problem,",
                 "   which may be due to incorrect data", "   type or a null/blank input."});
}

std::string wait_for_key()
{
    // Polls until a key arrives; an empty string means none yet, so the result has at least one
    // character and callers may use back() on it.
    for (;;) {
        const std::string key = console_key();
        if (!key.empty()) return key;
    }
}

} // namespace

void RESET_EDITOR(int16_t& slot)
{
    // decode_reset_form writes straight into the global buffers and slot, so the entry state is
    // copied first and restore puts all three back together.
    const ResetPoint entry_point = RESET_POINT_BUFFER;
    const RunwayRecord entry_runway = RUNWAY_BUFFER;
    const int16_t entry_slot = slot;
    const auto restore = [&] {
        RESET_POINT_BUFFER = entry_point;
        RUNWAY_BUFFER = entry_runway;
        slot = entry_slot;
    };

    std::array<int16_t, LABELS> label_x{};
    label_x.fill(LABEL_X);
    const std::array<int16_t, RESET_FORM_ITEMS> vx = value_x();
    std::array<int16_t, RESET_FORM_ITEMS> vy{};
    std::copy(ITEM_Y.begin(), ITEM_Y.begin() + RESET_FORM_ITEMS, vy.begin());

    ResetFormValues values;
    int16_t first = 1, last = RESET_FORM_ITEMS;
    // When true, the form's texts are rebuilt from the buffers and all items are offered; when
    // false, the typed texts stay and only items first to last are edited.
    bool rebuild = true;
    for (;;) {
        if (rebuild) {
            values = reset_form_values(RESET_POINT_BUFFER, RUNWAY_BUFFER, slot);
            first = 1;
            last = RESET_FORM_ITEMS;
        }
        CLEAR_MESSAGES();
        PANEL_PRINT(PANEL_TEXT_X, HEADER_Y, "RESET POINT DATA:");
        // The frame surrounds the three help lines. Its width comes from the longest of them, the
        // ENTER line: 36 characters and one spare.
        ROUND_BOX(LABEL_X - 3, ITEM_Y[12] - CONSOLE_LINE_HEIGHT, int(LABEL_TEXT[13].size() + 1) * CONSOLE_CHAR_WIDTH,
                  basic::CINT(CONSOLE_LINE_HEIGHT * 3.2), 3, MARK_COLOR);
        int16_t abort = 0;
        GINPUT(abort, label_x, ITEM_Y, LABEL_TEXT, vx, vy, values, RIGHT_LIMIT, first, last);
        if (abort == 1) return;
        // Normalizing only the re-edited item is enough, since the others were normalized when the
        // whole form was last accepted.
        normalize_form_values(values, first, last);

        const DecodeOutcome d = decode_reset_form(values, RESET_POINT_BUFFER, slot, RUNWAY_BUFFER, runway_library());
        if (d.kind == DecodeOutcome::Kind::Profile) {
            std::string result;
            ProfilePick pick;
            const RunwayEnd end = selected_end(RESET_POINT_BUFFER, RUNWAY_BUFFER);
            PROFILE_PICK(RESET_POINT_BUFFER, end, result, pick);
            if (result == "A") apply_profile_pick(RESET_POINT_BUFFER, pick, end);
            // Decoding stopped at item 3, so the rebuild drops what was typed in items 4 to 12 and
            // shows the record's values, with the picked ones if the page returned A.
            rebuild = true;
            continue;
        }
        if (d.kind == DecodeOutcome::Kind::Refused) {
            error_page(d.code);
            const std::string key = wait_for_key();
            if (static_cast<unsigned char>(key.back()) == KEY_END) { // End, or a capital O
                restore();
                rebuild = true;
            } else if (key == std::string(1, KEY_ESC)) {
                return;
            } else {
                // The form reopens at the refused item alone; the next decode still runs through
                // the items from the first, using the kept texts.
                first = last = d.item;
                rebuild = false;
            }
            continue;
        }

        // Save.
        if (slot != 0) {
            ResetPoint scratch;
            // A damaged slot also asks first; only an empty one is written without a question.
            if (read_slot(slot, scratch) != SlotState::Empty) {
                CLEAR_MESSAGES();
                PANEL_PRINT(PANEL_TEXT_X, 181, "Over-write current slot " + std::to_string(slot) + "?");
                PANEL_PRINT(PANEL_TEXT_X, 223, "<CANCEL> exits Editor with no save;");
                PANEL_PRINT(PANEL_TEXT_X, 237, "      changes will be lost.");
                std::string answer;
                YES_NO_CANCEL(answer);
                if (answer == "N") {
                    // The buffers hold the decoded values by now, so the form comes back with the
                    // edits, rounded as it shows them.
                    rebuild = true;
                    continue;
                }
                if (answer != "Y") {
                    // Cancel, or anything else but Y and N, undoes the decode, so the caller gets
                    // back the slot and buffers it came in with.
                    restore();
                    return;
                }
                CLEAR_MESSAGES();
            }
            write_reset_point(DATA_PATH, slot, RESET_POINT_BUFFER);
            return;
        }
        // Slot 0: the first empty slot after the protected ones, among the
        // records the file holds.
        const int64_t records = reset_point_records(DATA_PATH);
        int16_t found = 0;
        // found stays 0 until the first empty slot and then ends the loop; in a file of 9 records,
        // slots 7, 8 and 9 are tried.
        for (int16_t n = FIRST_FREE_SLOT; n <= RESET_SLOTS && n <= records && found == 0; ++n) {
            ResetPoint scratch;
            if (read_slot(n, scratch) == SlotState::Empty) found = n;
        }
        if (found != 0) {
            // slot is the caller's variable, so the caller learns which slot was chosen in place
            // of 0.
            slot = found;
            write_reset_point(DATA_PATH, slot, RESET_POINT_BUFFER);
            return;
        }
        CLEAR_MESSAGES();
        print_lines(HEADER_Y, {"No empty slots found.", "", "If you press <ESC>:", "  You will be returned to Reset Point",
                               "  Select page; changes will be lost.", "", "If you any other key:",
                               "  You will be returned to Editor, where", "  you may enter a new slot number."});
        if (wait_for_key() == std::string(1, KEY_ESC)) {
            restore();
            return;
        }
        rebuild = true;
    }
}
