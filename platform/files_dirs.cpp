// Directory services: find first, file length, wildcard listing, KILL, NAME,
// MKDIR, RMDIR and the file copy.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace dos {

namespace {

// One match of find: name is what listings show, path is what the host calls take.
struct Found {
    std::string name; // as spelled on disk
    std::string path;
    int64_t size = 0;
};

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have. Only the comparison in find's sort uses the result.
std::string folded(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The regular files that the last component of dos_pattern finds, in
// case-insensitive order. 0 or the error number of a name that cannot map.
int find(const std::string& dos_pattern, std::vector<Found>& out)
{
    out.clear();
    detail::SplitName s;
    if (int e = detail::split_name(dos_pattern, true, s))
        return e;
    // A name without a last component, or one ending in a separator, cannot mean a file. It finds
    // nothing and is not an error.
    if (s.parts.empty() || s.trailing_separator)
        return 0;
    std::string leaf = s.parts.back();
    s.parts.pop_back();
    // Only the directories are matched here. The last component is kept apart, since it may hold
    // wildcards.
    std::string dir = detail::match_path(s.base, s.parts);
    bool wild = leaf.find_first_of("*?") != std::string::npos;

    // stat follows links, so a link to a regular file counts, with its target's size. Directories,
    // and entries that vanished since they were read, drop out.
    auto add = [&](const std::string& name) {
        std::string path = detail::join(dir, name);
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out.push_back(Found{name, path, static_cast<int64_t>(st.st_size)});
    };
    if (!wild) {
        struct stat st;
        std::string exact = detail::join(dir, leaf);
        // The exact spelling wins, which matters when a directory holds both "a.txt" and "A.TXT".
        // Only when nothing has that spelling is the directory searched ignoring case.
        if (::lstat(exact.c_str(), &st) == 0) {
            add(leaf);
        } else {
            std::string m = detail::match_entry(dir, leaf);
            if (!m.empty())
                add(m);
        }
        return 0;
    }
    // A directory that cannot be opened gives an empty result, the same as one without matches.
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (wildcard_match(leaf, name))
            add(name);
    }
    ::closedir(d);
    // readdir has no fixed order. Names equal but for case are ordered by their exact spelling, so
    // the result is the same on each run.
    std::sort(out.begin(), out.end(), [](const Found& a, const Found& b) {
        std::string fa = folded(a.name), fb = folded(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    return 0;
}

// The colon counts as a separator too: "C:NEW.TXT" gives "NEW.TXT", as does "C:\DATA\NEW.TXT".
std::string leaf_of(const std::string& dos_name)
{
    size_t cut = dos_name.find_last_of("\\/:");
    return cut == std::string::npos ? dos_name : dos_name.substr(cut + 1);
}

std::string dir_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

// Directories don't count, a pattern is true when at least one file matches, and a name that
// cannot be mapped is simply false.
bool file_exists(const std::string& dos_name)
{
    std::vector<Found> found;
    return find(dos_name, found) == 0 && !found.empty();
}

// -1 stands for both a bad name and no such file, as 0 is a real length. With wildcards the first
// match in find's order is measured.
int64_t file_length(const std::string& dos_name)
{
    std::vector<Found> found;
    if (find(dos_name, found) != 0 || found.empty())
        return -1;
    return found.front().size;
}

std::vector<std::string> list_files(const std::string& dos_pattern)
{
    std::vector<Found> found;
    // The error number is dropped on purpose of the interface: a pattern that cannot be mapped
    // yields an empty list.
    find(dos_pattern, found);
    std::vector<std::string> names;
    for (const Found& f : found)
        names.push_back(f.name);
    return names;
}

// The matches are collected before the first one is deleted, so the directory isn't changed while
// it is being read.
int try_kill(const std::string& dos_pattern)
{
    std::vector<Found> found;
    if (int e = find(dos_pattern, found))
        return e;
    if (found.empty())
        return ERR_FILE_NOT_FOUND;
    int first = 0;
    // One failure doesn't stop the rest. unlink stands first in the condition, so it runs for each
    // file, while only the first error is kept.
    for (const Found& f : found)
        if (::unlink(f.path.c_str()) != 0 && !first)
            first = detail::error_from_errno(errno);
    return first;
}

void kill(const std::string& dos_pattern)
{
    if (int e = try_kill(dos_pattern))
        fail(e, dos_pattern);
}

int try_rename(const std::string& from, const std::string& to)
{
    std::string src, dst;
    if (int e = try_resolve(from, src))
        return e;
    if (int e = try_resolve(to, dst))
        return e;
    if (detail::kind_of(src) == detail::Kind::Missing)
        return ERR_FILE_NOT_FOUND;
    // Both names lead to one path, so the new spelling has to be taken from the name as given.
    // Without this case the next test would find the file itself and report that it exists.
    if (dst == src) {
        // Only the spelling changes.
        dst = detail::join(dir_of(src), leaf_of(to));
    } else if (detail::kind_of(dst) != detail::Kind::Missing) {
        // The host's rename would silently replace an existing file, so the destination is tested
        // beforehand.
        return ERR_FILE_EXISTS;
    }
    if (::rename(src.c_str(), dst.c_str()) != 0)
        return detail::error_from_errno(errno);
    return 0;
}

void rename(const std::string& from, const std::string& to)
{
    // ERR_FILE_EXISTS is about the destination, so the message names that one.
    if (int e = try_rename(from, to))
        fail(e, e == ERR_FILE_EXISTS ? to : from);
}

int try_mkdir(const std::string& dos_name)
{
    std::string path;
    if (int e = try_resolve(dos_name, path))
        return e;
    if (::mkdir(path.c_str(), 0755) == 0)
        return 0;
    // These two differ from error_from_errno, which would answer "file exists" and "file not
    // found". For mkdir, ENOENT means that a parent directory is absent.
    if (errno == EEXIST)
        return ERR_PATH_ACCESS;
    if (errno == ENOENT)
        return ERR_PATH_NOT_FOUND;
    return detail::error_from_errno(errno);
}

void mkdir(const std::string& dos_name)
{
    if (int e = try_mkdir(dos_name))
        fail(e, dos_name);
}

// Changes the working directory of the whole process, so relative paths used afterwards start from
// the new place.
int try_chdir(const std::string& dos_name)
{
    std::string path;
    if (int e = try_resolve(dos_name, path))
        return e;
    if (::chdir(path.c_str()) == 0)
        return 0;
    if (errno == ENOENT || errno == ENOTDIR)
        return ERR_PATH_NOT_FOUND;
    return detail::error_from_errno(errno);
}

void chdir(const std::string& dos_name)
{
    if (int e = try_chdir(dos_name))
        fail(e, dos_name);
}

int try_rmdir(const std::string& dos_name)
{
    std::string path;
    if (int e = try_resolve(dos_name, path))
        return e;
    if (::rmdir(path.c_str()) == 0)
        return 0;
    if (errno == ENOENT)
        return ERR_PATH_NOT_FOUND;
    // POSIX lets rmdir report a directory that isn't empty as either ENOTEMPTY or EEXIST. ENOTDIR
    // is listed because error_from_errno would turn it into "path not found".
    if (errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR)
        return ERR_PATH_ACCESS;
    return detail::error_from_errno(errno);
}

void rmdir(const std::string& dos_name)
{
    if (int e = try_rmdir(dos_name))
        fail(e, dos_name);
}

int copy_file(const std::string& from, const std::string& to)
{
    std::string dst;
    if (int e = try_resolve(to, dst))
        return e;
    // On any failure no file of the destination's name is left behind.
    auto failed = [&](int e) {
        // This also applies to failures before the copying starts: when the source isn't found, a
        // destination file already there is removed.
        if (detail::kind_of(dst) == detail::Kind::File)
            ::unlink(dst.c_str());
        return e;
    };
    std::vector<Found> found;
    if (int e = find(from, found))
        return failed(e);
    // A pattern is refused even if it matches exactly one file, for only a single named file can
    // be copied.
    if (found.empty() || from.find_first_of("*?") != std::string::npos)
        return failed(ERR_FILE_NOT_FOUND);
    const std::string& src = found.front().path;

    struct stat s1, s2;
    // Comparing device and inode also recognises hard links and other spellings. It must come
    // before the open with O_TRUNC, which would otherwise empty the source.
    if (::stat(src.c_str(), &s1) == 0 && ::stat(dst.c_str(), &s2) == 0 && s1.st_dev == s2.st_dev &&
        s1.st_ino == s2.st_ino)
        return 0; // a file copied onto itself is already there

    // A negative room means no capacity applies. The destination's present size doesn't count
    // against it: with 1000 bytes of capacity and 700 in other files, 300 are left.
    const int64_t room = detail::room_left(dst);
    if (room >= 0 && ::stat(src.c_str(), &s1) == 0 && static_cast<int64_t>(s1.st_size) > room)
        return failed(ERR_DISK_FULL);

    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(detail::error_from_errno(errno));
    int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        // Saved at once, because the close that follows may change errno.
        int e = errno;
        ::close(in);
        // With O_CREAT, ENOENT points to the destination's directory and not to the file.
        return failed(e == ENOENT ? ERR_PATH_NOT_FOUND : detail::error_from_errno(e));
    }
    int err = 0;
    char buf[10000];
    while (!err) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno != EINTR)
                err = errno;
            continue;
        }
        if (n == 0)
            break;
        const char* p = buf;
        // write may take only part of the buffer. If it takes 6000 of 10000 bytes, p moves on and
        // the next turn writes the other 4000.
        while (n > 0 && !err) {
            ssize_t w = ::write(out, p, static_cast<size_t>(n));
            if (w < 0) {
                if (errno != EINTR)
                    err = errno;
                continue;
            }
            p += w;
            n -= w;
        }
    }
    ::close(in);
    // Some file systems report a failed write only at close, so its result counts, unless an
    // earlier error is already known.
    if (::close(out) != 0 && !err)
        err = errno;
    if (err)
        return failed(detail::error_from_errno(err));
    return 0;
}

} // namespace dos
