// Runtime errors met while reading an item of a file name the file and the
// item, so that the user knows which file to mend.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include "platform/program.h"

#include "platform/files.h"

// Ends the program with e's message, naming file (unless the message does
// already) and item (in place of the text file's item number).
[[noreturn]] inline void runtime_error_in(const program::RuntimeError& e, const std::string& file,
                                          const std::string& item)
{
    std::string message = dos::without_item_number(e.what());
    if (message.find(file) == std::string::npos) message += " in " + file;
    program::runtime_error(message + ", " + item);
}

// A number read as item of file, refused (a runtime error naming both) unless
// it is finite and within lo to hi: what the program cannot fly is not flown.
inline double checked_item(double v, double lo, double hi, const std::string& file,
                           const std::string& item)
{
    auto text = [](double x) {
        std::ostringstream s;
        s << x;
        return s.str();
    };
    if (!std::isfinite(v)) program::runtime_error(file + ": " + item + " is not a finite number");
    if (v < lo || v > hi)
        program::runtime_error(file + ": " + item + " is " + text(v) + ", outside " + text(lo) + " to " +
                               text(hi));
    return v;
}
