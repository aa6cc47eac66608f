// The hand-off: the voice files copied to the RAM disk before a flight, and
// the settings written to KADUOUT.DAT for the next program and the console's
// own next start.
#include <algorithm>
#include <string>
#include <vector>

#include "console/console_draw.h"
#include "console/console_state.h"
#include "console/file_routines.h"
#include "console/main_menu.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace {

// The voice file whose presence marks a complete copy (and, in the data
// directory, that there are voice files at all).
const std::string MARKER = "COMM5BY.VOC";
constexpr double FAILURE_PAUSE = 2.0; // seconds, a key ends it early

bool same_name(const std::string& a, const std::string& b) { return basic::UCASE(a) == basic::UCASE(b); }

void copy_voice_files()
{
    std::string VOICE_DIR_RAM = std::string(1, char(64 + VOICE_DRIVE)) + ":\\VEXOVOC";
    if (dos::file_exists(VOICE_DIR_RAM + "\\" + MARKER))
        return; // copied by an earlier hand-off
    if (dos::list_files(DATA_PATH + MARKER).empty())
        return; // no voice files to copy
    MAKE_DIR(VOICE_DIR_RAM); // a directory that is there already will do
    VOICE_DIR_RAM += "\\";
    CLEAR_MESSAGES();
    print_message(1, "Copying voice files to RAM Disk...");

    // The marker goes last: a copy cut short never looks complete.
    std::vector<std::string> names;
    for (const std::string& name : dos::list_files(DATA_PATH + "*.VOC"))
        if (basic::UCASE(name).find(".VOC") != std::string::npos)
            names.push_back(name);
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return !same_name(n, MARKER); });

    std::vector<std::string> written;
    for (const std::string& name : names) {
        std::string shown = name;
        shown.resize(std::max<size_t>(shown.size(), 13), ' ');
        print_message(2, shown);
        const int16_t e = COPY_FILE(DATA_PATH + name, VOICE_DIR_RAM + name);
        if (e == 0) {
            written.push_back(name);
            continue;
        }
        CLEAR_MESSAGES();
        print_message(1, "Copy failed; will use source disk.");
        if (e == dos::ERR_DISK_FULL)
            print_message(2, "Insufficient RAM disk space.");
        platform::wait_key_timeout(FAILURE_PAUSE);
        // Only what this copy wrote goes, then the directory if that leaves
        // it empty; a failure of either is of no consequence.
        for (const std::string& w : written)
            dos::try_kill(VOICE_DIR_RAM + w);
        dos::try_rmdir(VOICE_DIR_RAM.substr(0, VOICE_DIR_RAM.size() - 1));
        VOICE_DRIVE = 0;
        return;
    }
}

} // namespace

void HAND_OFF()
{
    const char key = BUTTON_INDEX >= 1 ? HOT_KEYS[size_t(BUTTON_INDEX - 1)] : 'Q';
    if (key != 'Q' && BUTTON_TABLE(button_of('P')).STATE != 1 && VOICE_DRIVE != 0)
        copy_voice_files();
    save_console_options();
}
