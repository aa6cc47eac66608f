// Pieces shared by the files*.cpp units: the host's file calls and the
// mapping of their failures to the runtime's error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dos {
class OpenFile;
}

namespace dos::detail {

// Every file open now, in the order of opening.
std::vector<OpenFile*>& open_files();

// The runtime's error number and the DOS error code for an errno value.
int error_from_errno(int e);
int dos_code_from_errno(int e);

// Reads a whole regular file; returns 0 or an errno value (EISDIR for a
// directory).
int read_whole(const std::string& path, std::vector<uint8_t>& out);
int read_whole(const std::string& path, std::string& out);
// Writes a whole file under a temporary name in its directory and renames it
// over path, so that path holds either its old or its new content. Returns 0
// or an errno value: unlike platform::write_file_atomic it gives the cause,
// which becomes the runtime's error number ("Disk full", "Permission
// denied"). The temporary's name starts with a dot, so that no DOS wildcard
// listing meets it.
int write_atomic(const std::string& path, std::span<const uint8_t> bytes);
// The error number of a failed write_atomic (its directory missing is "Path
// not found").
int write_error(int e);
// Creates path empty when nothing of that name exists; 0 or the error number
// (a missing directory is "Path not found").
int create_empty(const std::string& path);

// Bytes a file at linux_path may still take on a drive given a capacity
// (what the drive's other files leave of it), -1 when no capacity applies.
int64_t room_left(const std::string& linux_path);

enum class Kind { Missing, File, Directory, Other };
Kind kind_of(const std::string& path);

// A DOS name taken apart: the Linux directory it starts from ("." for the
// current directory), its components, and whether it ended in a separator.
struct SplitName {
    std::string base;
    std::vector<std::string> parts;
    bool trailing_separator = false;
};
// 0 or the error number. Wildcards are allowed only in the last component
// when allow_wildcards is set.
int split_name(const std::string& dos_name, bool allow_wildcards, SplitName& out);
// Joins base and parts, matching each existing component case-insensitively;
// a component that does not exist keeps its spelling (and so do the ones
// after it).
std::string match_path(const std::string& base, const std::vector<std::string>& parts);
// The entry of directory dir whose name equals name ignoring case (an exact
// spelling first), or "" when there is none.
std::string match_entry(const std::string& dir, const std::string& name);
std::string join(const std::string& dir, const std::string& name);

// Bytes a file at linux_path may still take on a drive given a capacity (the
// capacity less what the drive holds besides that file), -1 on any other.
int64_t room_left(const std::string& linux_path);

} // namespace dos::detail
