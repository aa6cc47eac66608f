// One program of the system on the headless host, as tools/play runs it: the
// program's own runner executable (one per program, since each program has
// its own globals) calls play_runner_main with the program's entry.
//
//   <runner> --run-dir DIR --start T [--script FILE] [--until T] [--fps N]
//            [--snap-at T,... --out DIR] [--ramdisk DIR [--ramdisk-bytes N]]
//            --result FILE
//
// The host's virtual clock starts at T (seconds since the start of the first
// program of the run); the script's times are on the same clock. The result
// file gets key=value lines: status, seconds (the clock at the end), exec
// (the program file it started, empty for none), snaps (the pictures
// written), error (a runtime error's message).
#pragma once

#include <string>
#include <vector>

#include "platform/program.h"

// Command-line pieces that play and its runners share.
namespace play_args {
// True when the whole text is a finite number.
bool to_number(const std::string& text, double& value);
// The non-empty parts of s between separators.
std::vector<std::string> split(const std::string& s, char sep);
} // namespace play_args

int play_runner_main(int argc, char** argv, const char* program_name, program::Entry entry);
