// DOS names on Linux: the drive table, the RAM-disk directory, the mapping of
// a name to a Linux path and the DOS wildcard rule.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/program.h"

namespace dos {

namespace {

// A DOS name with a drive or relative to the current directory holds at most
// this many characters. A name from the host's root is the current directory
// handed down as a host path, and only the host's limit applies to it.
constexpr size_t DOS_NAME_MAX = 79;
constexpr size_t HOST_PATH_MAX = 4095;

struct Drive {
    std::string dir;
    bool set = false; // D: is made on demand until the program sets it
    int64_t capacity = 0; // bytes, 0: only the host's own limit
};
std::array<Drive, 26> drives;

bool is_separator(char c) { return c == '\\' || c == '/'; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// * matches any run, ? any one character; case is ignored.
bool match_part(std::string_view pat, std::string_view s)
{
    size_t p = 0, i = 0, star = std::string_view::npos, mark = 0;
    while (i < s.size()) {
        if (p < pat.size() && (pat[p] == '?' || lower(pat[p]) == lower(s[i]))) {
            ++p;
            ++i;
        } else if (p < pat.size() && pat[p] == '*') {
            star = p++;
            mark = i;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

void split_extension(std::string_view s, std::string_view& stem, std::string_view& ext)
{
    size_t dot = s.rfind('.');
    if (dot == std::string_view::npos) {
        stem = s;
        ext = {};
    } else {
        stem = s.substr(0, dot);
        ext = s.substr(dot + 1);
    }
}

} // namespace

std::string error_text(int number)
{
    switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case ERR_BAD_FILE_NUMBER: return "Bad file name or number";
    case ERR_FILE_NOT_FOUND: return "File not found";
    case ERR_DEVICE_IO: return "Device I/O error";
    case ERR_FILE_EXISTS: return "File already exists";
    case ERR_DISK_FULL: return "Disk full";
    case ERR_INPUT_PAST_END: return "Input past end of file";
    case ERR_BAD_RECORD_NUMBER: return "Bad record number";
    case ERR_BAD_FILE_NAME: return "Bad file name";
    case ERR_TOO_MANY_FILES: return "Too many files";
    case ERR_DEVICE_UNAVAILABLE: return "Device unavailable";
    case ERR_PERMISSION_DENIED: return "Permission denied";
    case ERR_PATH_ACCESS: return "Path/File access error";
    case ERR_PATH_NOT_FOUND: return "Path not found";
    default: return "Error " + std::to_string(number);
    }
}

void fail(int number, const std::string& dos_name)
{
    program::runtime_error(error_text(number) + ": " + dos_name);
}

// ---- Drives -----------------------------------------------------------------

void set_drive(char letter, const std::string& linux_dir)
{
    int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z')
        return;
    drives[c - 'A'] = Drive{linux_dir, true};
}

void reset_drives() { drives = {}; }

void set_drive_capacity(char letter, int64_t bytes)
{
    int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z')
        return;
    drive_dir(static_cast<char>(c)); // D: gets its directory first
    drives[c - 'A'].capacity = bytes > 0 ? bytes : 0;
}

namespace detail {

int64_t room_left(const std::string& linux_path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::absolute(linux_path, ec).lexically_normal();
    for (const Drive& d : drives) {
        if (d.capacity <= 0 || d.dir.empty())
            continue;
        const fs::path root = fs::absolute(d.dir, ec).lexically_normal();
        auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
        if (r != root.end())
            continue;
        int64_t used = 0;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec) && it->path().lexically_normal() != target)
                used += static_cast<int64_t>(it->file_size(ec));
        return std::max<int64_t>(0, d.capacity - used);
    }
    return -1;
}

} // namespace detail

std::string drive_dir(char letter)
{
    int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z')
        return "";
    Drive& d = drives[c - 'A'];
    if (!d.set && c == RAMDISK_DRIVE) {
        d.dir = ramdisk_dir();
        d.set = true;
    }
    return d.dir;
}

std::string make_private_dir(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return path + ": " + std::strerror(errno);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return path + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return path + " exists and is not a directory";
    if (st.st_uid != ::geteuid())
        return path + " belongs to another user";
    if ((st.st_mode & 077) != 0)
        return path + " may be used by other users (its mode is wider than 0700)";
    return "";
}

std::string ramdisk_dir(std::string* why)
{
    std::string path;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (xdg && xdg[0] == '/' && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
        path = std::string(xdg) + "/vexo-ramdisk";
    else if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode))
        path = "/dev/shm/vexo-ramdisk-" + std::to_string(::geteuid());
    else
        path = "/tmp/vexo-ramdisk-" + std::to_string(::geteuid());
    std::string refused = make_private_dir(path);
    if (!refused.empty()) {
        if (why)
            *why = refused;
        return "";
    }
    return path;
}

// ---- Names ------------------------------------------------------------------

bool wildcard_match(std::string_view pattern, std::string_view name)
{
    // A name beginning with a dot is no DOS name (and our temporary files
    // have such names).
    if (name.empty() || name[0] == '.')
        return false;
    std::string_view pstem, pext, nstem, next;
    split_extension(pattern, pstem, pext);
    split_extension(name, nstem, next);
    return match_part(pstem, nstem) && match_part(pext, next);
}

namespace detail {

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir == ".")
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

int split_name(const std::string& dos_name, bool allow_wildcards, SplitName& out)
{
    out = SplitName{};
    const std::string& n = dos_name;
    if (n.empty())
        return ERR_BAD_FILE_NAME;
    for (char c : n) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '"' || c == '<' || c == '>' || c == '|')
            return ERR_BAD_FILE_NAME;
    }
    size_t start = 0;
    bool host_rooted = false;
    if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0]))) {
        std::string dir = drive_dir(n[0]);
        if (dir.empty())
            return ERR_DEVICE_UNAVAILABLE;
        out.base = dir;
        start = 2;
    } else if (is_separator(n[0])) {
        out.base = "/";
        host_rooted = true;
    } else {
        out.base = ".";
    }
    if (n.size() > (host_rooted ? HOST_PATH_MAX : DOS_NAME_MAX))
        return ERR_BAD_FILE_NAME;

    std::string part;
    for (size_t i = start; i <= n.size(); ++i) {
        if (i == n.size() || is_separator(n[i])) {
            if (!part.empty()) {
                if (part.size() > 255)
                    return ERR_BAD_FILE_NAME;
                out.parts.push_back(part);
            }
            part.clear();
        } else if (n[i] == ':') {
            return ERR_BAD_FILE_NAME;
        } else {
            part += n[i];
        }
    }
    out.trailing_separator = is_separator(n.back());
    for (size_t k = 0; k < out.parts.size(); ++k) {
        bool wild = out.parts[k].find_first_of("*?") != std::string::npos;
        if (wild && !(allow_wildcards && k + 1 == out.parts.size() && !out.trailing_separator))
            return ERR_BAD_FILE_NAME;
    }
    return 0;
}

// A program's DOS name "X.EXE" stands for the executable X beside it.
std::string program_without_exe(const std::string& dir, const std::string& name)
{
    if (name.size() <= 4 || !equal_ignoring_case(std::string_view(name).substr(name.size() - 4), ".EXE"))
        return "";
    std::string stem = match_entry(dir, name.substr(0, name.size() - 4));
    if (stem.empty())
        return "";
    struct stat st;
    std::string path = join(dir, stem);
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return "";
    return stem;
}

std::string match_entry(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return "";
    std::vector<std::string> found;
    while (dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (entry == name) {
            ::closedir(d);
            return name;
        }
        if (equal_ignoring_case(entry, name))
            found.emplace_back(entry);
    }
    ::closedir(d);
    if (found.empty())
        return program_without_exe(dir, name);
    // Several spellings of one name: take a fixed one, not the directory's order.
    return *std::min_element(found.begin(), found.end());
}

std::string match_path(const std::string& base, const std::vector<std::string>& parts)
{
    std::string path = base;
    bool exists = true;
    for (const std::string& part : parts) {
        std::string use = part;
        if (exists && part != "." && part != "..") {
            struct stat st;
            if (::lstat(join(path, part).c_str(), &st) != 0) {
                std::string m = match_entry(path, part);
                if (m.empty())
                    exists = false;
                else
                    use = m;
            }
        }
        path = join(path, use);
    }
    return path;
}

} // namespace detail

int try_resolve(const std::string& dos_name, std::string& linux_path)
{
    detail::SplitName s;
    if (int e = detail::split_name(dos_name, false, s))
        return e;
    linux_path = detail::match_path(s.base, s.parts);
    if (s.trailing_separator && linux_path.back() != '/')
        linux_path += '/';
    return 0;
}

std::string resolve(const std::string& dos_name)
{
    std::string path;
    if (int e = try_resolve(dos_name, path))
        fail(e, dos_name);
    return path;
}

} // namespace dos
