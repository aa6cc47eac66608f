// Runtime errors met while reading an item of a file name the file and the
// item, so that the user knows which file to mend.
#pragma once

#include <string>

#include "platform/program.h"

// Ends the program with e's message, naming file (unless the message does
// already) and item.
[[noreturn]] inline void runtime_error_in(const program::RuntimeError& e, const std::string& file,
                                          const std::string& item)
{
    std::string message = e.what();
    if (message.find(file) == std::string::npos) message += " in " + file;
    program::runtime_error(message + ", " + item);
}
