// The replay settings the system is installed with, in the run directory
// (the current directory of the programs), not in VEXODATA:
//   PLBK.INI   start at the top of the recording, speed 1, the cockpit view
#include <filesystem>

#include "core/plbk_ini.h"
#include "platform/program.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

// ft: above every recording; the replay and the playback page take it as
// the recording's first sample.
constexpr int32_t INSTALLED_START_ALT = 999999;

void write_playback(Job& job)
{
    const std::filesystem::path run_dir = std::filesystem::path(job.out).parent_path();
    const std::string name = (run_dir / PLBK_INI_FILE).string();
    const PlaybackSettings installed{INSTALLED_START_ALT, 1.0f, 0};
    try {
        write_plbk_ini(installed, name);
        const std::optional<PlaybackSettings> back = read_plbk_ini(name);
        if (!back || back->PLBK_START_ALT != installed.PLBK_START_ALT || back->PLBK_SPEED != installed.PLBK_SPEED ||
            back->PLBK_VIEW != installed.PLBK_VIEW)
            throw Failure(name + ": the settings do not read back");
    } catch (const program::RuntimeError& e) {
        throw Failure(std::string("writing ") + name + ": " + e.what());
    }
    job.written.push_back(std::string("../") + PLBK_INI_FILE);
}

} // namespace mkdata
