// The launcher: the program the user starts. It records its own directory
// and the data directory in VEXOPATH.INI, then starts the simulator at once
// (command line "G" or "/G") or shows the title screen and the title picture
// and starts the setup console (the simulator when the console is missing).
// It never returns to anything: it ends by starting the next program.
#pragma once

#include <span>
#include <string>
#include <vector>

// The launcher's own directory and the data directory under it, DOS names
// ending in a backslash. (In a namespace of their own: the setup console's
// library, whose picture writer the launcher uses, has its own.)
namespace launcher {
extern std::string RUN_DIR;
extern std::string DATA_PATH;
} // namespace launcher

int vexodrv_main(std::span<const std::string> args);

// The full path of the running program file.
std::string PROGRAM_PATH();
// The command line as the launcher reads it: the arguments joined by blanks,
// letters a to z upper case, blanks trimmed at both ends.
std::string launcher_command(std::span<const std::string> args);
// The directory of a program path, cut after its last separator (kept), as a
// DOS name with backslashes.
std::string run_dir_of(const std::string& program_path);

// Shows the title screen and returns when it is dismissed.
void TITLE_SCREEN();

// The levels the title colours take, step by step, while the title screen
// fades in (all of them, without a key) and out.
std::vector<int> fade_in_levels();
std::vector<int> fade_out_levels();

// s: how long one step of the fades is shown.
constexpr double FADE_STEP_SECONDS = 0.015;
// s: how long the title picture stays up without a key.
constexpr double PICTURE_SECONDS = 3.0;
