// The host's file calls behind the DOS files: whole-file reads, atomic
// whole-file writes, and errno mapped to the runtime's numbers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <signal.h>
#include <string>

#include "platform/files.h"
#include "platform/files_internal.h"

namespace dos::detail {

namespace {

// Tests the characters from from up to, but not including, to. An empty range is false, so a name
// lacking its process id or counter doesn't pass as a temporary.
bool all_digits(const std::string& s, size_t from, size_t to)
{
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

} // namespace

// Takes apart the names that temporary_name builds, so the two must change together. In
// ".DATA.DAT.~123-4" mark is 9, the process id runs from 11 to 13 and the dash is at 14. mark > 1
// demands a leaf that isn't empty.
bool stale_temporary(const std::string& name, int64_t age_seconds)
{
    if (name.size() < 4 || name[0] != '.')
        return false;
    // ".<leaf>.~<pid>-<n>": stale once its writer has ended.
    size_t mark = name.rfind(".~");
    size_t dash = mark == std::string::npos ? std::string::npos : name.find('-', mark);
    if (mark != std::string::npos && mark > 1 && dash != std::string::npos &&
        all_digits(name, mark + 2, dash) && all_digits(name, dash + 1, name.size())) {
        long pid = std::strtol(name.c_str() + mark + 2, nullptr, 10);
        // A temporary of this very process may be in the middle of a write, so it is never stale.
        if (pid <= 0 || pid == long(::getpid()))
            return false;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means that
        // it has ended; EPERM, for one, comes from a live process of another user.
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    // ".<leaf>.XXXXXX" of earlier versions, which carry no process id: stale
    // when older than any write takes.
    size_t dot = name.rfind('.');
    // The length of 7 is the last dot plus six characters.
    return dot != std::string::npos && dot > 1 && name.size() - dot == 7 && age_seconds > 600;
}

int error_from_errno(int e)
{
    switch (e) {
    case 0: return 0;
    // Here ENOENT means the file itself. Callers for which it means an absent directory, such as
    // write_error and create_empty, translate it before coming here.
    case ENOENT: return ERR_FILE_NOT_FOUND;
    case ENOTDIR: return ERR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERR_PERMISSION_DENIED;
    case EEXIST: return ERR_FILE_EXISTS;
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY: return ERR_PATH_ACCESS;
    case ENAMETOOLONG:
    case EINVAL: return ERR_BAD_FILE_NAME;
    case EMFILE:
    case ENFILE: return ERR_TOO_MANY_FILES;
    default: return ERR_DEVICE_IO;
    }
}

// A separate numbering from error_from_errno, used where a DOS error code is returned, as in
// read_part.
int dos_code_from_errno(int e)
{
    switch (e) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    default: return 31; // general failure
    }
}

namespace {

// Serves both vectors and strings. out is cleared first, and after a failed read it may hold part
// of the file, so a caller that needs its old contents must read into another buffer.
template <typename Buffer>
int read_into(const std::string& path, Buffer& out)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close can change it.
        int e = errno;
        ::close(fd);
        return e;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    // The size is only a hint that spares reallocations. The loop reads until the end, so a file
    // that reports size 0 or grows meanwhile is still read in full.
    if (st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return 0;
}

int write_all(int fd, const uint8_t* p, size_t n)
{
    // write may accept fewer bytes than offered, so p and n advance by what it took. A call with n
    // of 0 succeeds without touching p.
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

} // namespace

int read_whole(const std::string& path, std::vector<uint8_t>& out) { return read_into(path, out); }
int read_whole(const std::string& path, std::string& out) { return read_into(path, out); }

// The temporary shares the directory of path, since rename cannot move a file between file
// systems. For "/d/A.DAT", process 123 and serial 4 the result is "/d/.A.DAT.~123-4".
std::string temporary_name(const std::string& path, unsigned serial)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + leaf + ".~" + std::to_string(::getpid()) + "-" + std::to_string(serial);
}

int write_atomic(const std::string& path, std::span<const uint8_t> bytes)
{
    // Atomic and shared by all calls, so that two threads writing the same path get different
    // temporaries.
    static std::atomic<unsigned> serial{0};
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // A name nobody else uses: this process's id and a counter, created
    // exclusively (a stale one of a dead process is removed at a start).
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporary_name(path, serial++);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try with the next serial; any other error
        // would come back each time.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return errno;
    // A replaced file keeps its permissions; a new one gets the usual 0644.
    struct stat st;
    mode_t mode = (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
    // From here on each step runs only if those before it succeeded, except close, which must
    // always run. e keeps the first error.
    int e = write_all(fd, bytes.data(), bytes.size());
    // The mode given to open is reduced by the umask, so the wanted permissions are set
    // explicitly.
    if (!e && ::fchmod(fd, mode) != 0)
        e = errno;
    // The data must be on disk before the rename. Otherwise a crash could leave path naming a file
    // whose contents were never stored.
    if (!e && ::fsync(fd) != 0)
        e = errno;
    if (::close(fd) != 0 && !e)
        e = errno;
    if (!e && ::rename(tmp.c_str(), path.c_str()) != 0)
        e = errno;
    if (e) {
        ::unlink(tmp.c_str());
        return e;
    }
    // Make the rename itself last; a failure here no longer loses data.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

int write_error(int e) { return e == ENOENT ? ERR_PATH_NOT_FOUND : error_from_errno(e); }

int create_empty(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Something that already exists counts as success and keeps its contents, as O_EXCL
        // without O_TRUNC never alters it.
        if (errno == EEXIST)
            return 0;
        return errno == ENOENT ? ERR_PATH_NOT_FOUND : error_from_errno(errno);
    }
    ::close(fd);
    return 0;
}

// Looks only at the directory that would hold path, and creates nothing. "/x" is checked in "/",
// and a path without a slash in the current directory.
int check_creatable(const std::string& path)
{
    std::string dir = path;
    size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERR_PATH_NOT_FOUND;
    if (::access(dir.c_str(), W_OK) != 0)
        return error_from_errno(errno);
    return 0;
}

Kind kind_of(const std::string& path)
{
    struct stat st;
    // Any failure of stat counts as Missing, including a link whose target is gone or a directory
    // that may not be searched.
    if (::stat(path.c_str(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Directory;
    return Kind::Other;
}

} // namespace dos::detail

namespace dos {

// Returns how many files were removed; a directory that cannot be opened gives 0.
int remove_stale_temporaries(const std::string& linux_dir)
{
    DIR* d = ::opendir(linux_dir.c_str());
    if (!d)
        return 0;
    int removed = 0;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] != '.' || name == "." || name == "..")
            continue;
        const std::string path = linux_dir + "/" + name;
        struct stat st;
        // lstat doesn't follow links, so a link with a matching name is left alone, whatever it
        // points to.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The age comes from the last modification and matters only for names without a process
        // id. A file that cannot be removed is passed over and not counted.
        if (detail::stale_temporary(name, int64_t(now - st.st_mtime)) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

} // namespace dos
