/*
 * Applies one key string to the item being edited and reports what the caller has to do about it.
 * form_key takes typed characters and control keys itself and hands two-byte keys to extended_key;
 * both change only the FormField passed in and return an action. For a Move the caller passes the
 * step to form_next_item to get the new item, and for a Recall it finds the text in the history,
 * which is kept apart from the field.
 */
#include "console/form_keys.h"

#include <algorithm>

#include "platform/basic.h"

FormHistory FORM_HISTORY;

namespace {

constexpr int16_t SCREEN_RIGHT = 640;
constexpr int16_t CHAR_WIDTH = 8;
constexpr int16_t TAB_COLUMNS = 5;

// Scan codes of the extended keys.
enum : unsigned char {
    KEY_SHIFT_TAB = 15,
    KEY_HOME_KEYPAD = 52,
    KEY_F1 = 59,
    KEY_F2 = 60,
    KEY_F5 = 63,
    KEY_HOME = 71,
    KEY_UP = 72,
    KEY_PGUP = 73,
    KEY_LEFT = 75,
    KEY_RIGHT = 77,
    KEY_END = 79,
    KEY_DOWN = 80,
    KEY_PGDN = 81,
    KEY_INS = 82,
    KEY_DEL = 83,
    KEY_CTRL_END = 117,
};

FormKeyResult extended_key(FormField& f, unsigned char code, bool history_filled)
{
    const int16_t length = int16_t(f.text.size());
    switch (code) {
    case KEY_DOWN: return {FormAction::Move, 1};
    case KEY_PGDN: return {FormAction::Move, 5};
    case KEY_UP: return {FormAction::Move, -1};
    case KEY_PGUP: return {FormAction::Move, -5};
    case KEY_END: return {FormAction::AcceptAll, 0};
    case KEY_LEFT:
        // Left and Right wrap through length + 1, the append position: in "ABC" Left from column 1
        // goes to 4, and Right from 4 goes to 1.
        f.insert = false;
        f.column = f.column - 1;
        if (f.column < 1) f.column = int16_t(length + 1);
        return {};
    case KEY_RIGHT:
        f.insert = false;
        f.column = f.column + 1;
        if (f.column > length + 1) f.column = 1;
        return {};
    case KEY_HOME:
    case KEY_HOME_KEYPAD:
        f.insert = false;
        f.column = 1;
        return {};
    case KEY_CTRL_END:
        f.insert = false;
        // Cuts from the caret on: column 3 of "ABCDE" leaves "AB". The caret then stands at the
        // append position.
        if (f.column <= length) f.text.resize(size_t(f.column - 1));
        return {};
    case KEY_DEL:
        f.insert = false;
        if (f.column <= length) f.text.erase(size_t(f.column - 1), 1);
        return {};
    case KEY_INS:
        // Insert mode starts only on a character; at the append position typing extends the text
        // anyway.
        if (f.insert)
            f.insert = false;
        else if (f.column <= length)
            f.insert = true;
        return {};
    case KEY_F2:
        f.text.clear();
        f.column = 1;
        f.insert = false;
        return {};
    // With an empty history F1 is ignored without a beep, as F5 is.
    case KEY_F1: return history_filled ? FormKeyResult{FormAction::Recall, 0} : FormKeyResult{};
    case KEY_F5: return {};
    case KEY_SHIFT_TAB:
        f.column = std::max<int16_t>(int16_t(f.column - TAB_COLUMNS), 1);
        return {};
    default: return {FormAction::Beep, 0};
    }
}

} // namespace

FormKeyResult form_key(FormField& f, std::string_view key, int16_t x, int16_t right_limit,
                       bool history_filled)
{
    if (key.size() == 2 && key[0] == '\0') return extended_key(f, static_cast<unsigned char>(key[1]), history_filled);
    if (key.size() != 1) return {};

    const unsigned char c = static_cast<unsigned char>(key[0]);
    switch (c) {
    case 8:
        if (f.column > 1) {
            // Column c is index c - 1, so the character before the caret is at c - 2. Insert mode
            // stays as it was.
            f.text.erase(size_t(f.column - 2), 1);
            f.column = f.column - 1;
        }
        return {};
    case 13: return {FormAction::Accept, 0};
    case 27: return {FormAction::Abort, 0};
    case 9:
        // Stops on the last character, not after it: in a text of 7, column 4 gives min(9, 7) = 7.
        // The outer max keeps column 1 for an empty text.
        f.column = std::max<int16_t>(std::min<int16_t>(int16_t(f.column + TAB_COLUMNS), int16_t(f.text.size())), 1);
        return {};
    default: break;
    }
    if (c == 0 || c > FORM_LAST_GLYPH) return {FormAction::Beep, 0};

    const size_t at = size_t(f.column - 1);
    if (!f.insert) {
        if (at < f.text.size())
            f.text[at] = char(c);
        else
            f.text.push_back(char(c)); // the caret is never more than one past the end
        // The last column before the right limit is typed over again.
        const int16_t last_column = int16_t(basic::idiv(right_limit - x, CHAR_WIDTH));
        // With x 120 and right_limit 200 the last column is 10.
        f.column = std::min<int16_t>(int16_t(f.column + 1), last_column);
        return {};
    }
    // Insert mode keeps the text on the screen, whatever the right limit.
    const int16_t screen_columns = int16_t(basic::idiv(SCREEN_RIGHT - x, CHAR_WIDTH));
    f.text.insert(std::min(at, f.text.size()), 1, char(c));
    // A full line loses its last character to the inserted one.
    if (f.text.size() > size_t(screen_columns)) f.text.resize(size_t(screen_columns));
    f.column = f.column + 1;
    if (f.column > screen_columns) {
        f.column = screen_columns;
        f.insert = false;
    }
    return {};
}

int16_t form_next_item(int16_t item, int16_t step, int16_t first, int16_t last)
{
    // One wrap at most is made. With items 1 to 4, item 3 and step 5 give 8, then 4; with items 1
    // to 2, item 1 gives 6, then 4, which is still outside and becomes 2.
    const int16_t items = int16_t(last - first + 1);
    int16_t next = int16_t(item + step);
    if (step > 0) {
        if (next > last) next = int16_t(next - items);
        if (next < first || next > last) next = last;
    } else {
        if (next < first) next = int16_t(next + items);
        if (next < first || next > last) next = first;
    }
    return next;
}

void FormHistory::push(const std::string& text)
{
    // Runs from the back so that each entry is copied before it is overwritten.
    for (int i = SIZE - 1; i > 0; --i) entries_[size_t(i)] = entries_[size_t(i - 1)];
    entries_[0] = text;
    if (count_ < SIZE) ++count_;
}

std::string FormHistory::recall()
{
    if (count_ == 0) return "";
    // Copied first, because the shift overwrites entry 0: A, B, C becomes B, C, A.
    const std::string latest = entries_[0];
    for (int i = 0; i + 1 < count_; ++i) entries_[size_t(i)] = entries_[size_t(i + 1)];
    entries_[size_t(count_ - 1)] = latest;
    return latest;
}
