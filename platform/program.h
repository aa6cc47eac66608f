// A program's life on the machine: start-up (its arguments, its own path,
// the current directory), chaining to another program in its place, the
// normal end and the runtime error exit.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"

namespace program {

// Thrown by runtime_error(); caught only by run().
struct RuntimeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown by chain(); caught only by run(), which then starts the program.
struct Chain {
    std::string path;                // the Linux path of the executable
    std::vector<std::string> args;
};
// Thrown by end(); caught only by run().
struct End {
    int status = 0;
};

// What the running program knows of itself.
struct Context {
    std::string self;      // Linux path of the program's own executable
    std::string run_dir;   // the directory that holds the programs (its own)
    std::vector<std::string> args; // arguments after the program name
};
const Context& context();

using Entry = int (*)(std::span<const std::string> args);

// Runs a program on a host: sets the host and the context, changes nothing
// else, calls entry, and turns the exits thrown inside into their effect: a
// runtime error is shown on the screen and on standard error and gives status
// 1; a chain closes every file and asks the host to exec.
// argv[0] is the program's own path.
int run(platform::Host& host, std::span<const char* const> argv, Entry entry);

// The message of the runtime error that ended the last run(), empty when it
// ended otherwise (for tools that report a program's outcome).
const std::string& last_error();

// Ends the program with a runtime error; message names the file or value.
[[noreturn]] void runtime_error(const std::string& message);
// Starts the program of the DOS name (for example "_KADU.EXE", resolved in the
// run directory) in place of this one, with no arguments.
[[noreturn]] void chain(const std::string& dos_name);
// Normal end of the program.
[[noreturn]] void end(int status = 0);

} // namespace program
