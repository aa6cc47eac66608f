// The editing rules of the console's graphic form editor, apart from its
// drawing: what one key does to the item being edited, where the item moves
// to, and the history of accepted entries that F1 recalls.
//
// Columns count from 1; a value's column c starts at pixel x + (c - 1) * 8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The item being edited.
struct FormField {
    std::string text;    // the edit text
    int16_t column = 1;  // the caret's column
    bool insert = false; // insert mode; off at the start of every item
};

enum class FormAction {
    None,      // the key changed at most the field
    Accept,    // Enter: the value takes the text, the next item follows
    AcceptAll, // End: the value takes the text and the form ends
    Abort,     // Esc: the form ends without the text
    Move,      // arrows and page keys: the edit is dropped, step items on
    Recall,    // F1 with a history: the value takes the latest history entry
    Beep,      // a key the form does not know
};

struct FormKeyResult {
    FormAction action = FormAction::None;
    int16_t step = 0; // for Move: +1, +5, -1 or -5
};

// The characters the console font draws (1 to 122); other codes are refused
// with the beep rather than typed as invisible characters.
constexpr int FORM_LAST_GLYPH = 122;

// One key string (one character, or NUL and a scan code) applied to the
// field of a value drawn at x whose shown part ends at right_limit (pixels).
// history_filled tells whether F1 has anything to recall.
FormKeyResult form_key(FormField& field, std::string_view key, int16_t x, int16_t right_limit,
                       bool history_filled);

// The item after moving step items from item within first to last: past
// last it continues at first, before first at last.
int16_t form_next_item(int16_t item, int16_t step, int16_t first, int16_t last);

// The last ten accepted entries, most recent first, shared by every form of
// the console's run.
class FormHistory {
public:
    static constexpr int SIZE = 10;
    // An accepted text goes to the front; the tenth is dropped.
    void push(const std::string& text);
    // Entry 1, after which it goes to the end of the filled part, so that
    // repeated recalls step through the entries. "" when empty.
    std::string recall();
    int count() const { return count_; }
    void clear() { count_ = 0; }

private:
    std::array<std::string, SIZE> entries_;
    int count_ = 0;
};

extern FormHistory FORM_HISTORY;
