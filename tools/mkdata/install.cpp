/*
 * Copies a tree of written data files into a run directory and decides by content hash whether a
 * file is written, left alone or kept as the user's. install loads the previous record first, then
 * takes the source files in sorted order and compares the target's bytes with the fresh ones and,
 * for user files, with the record. The new record is gathered in memory and written after the
 * loop, so a Failure on the way leaves the old record in place. hex_of and read_record are the two
 * ends of the record's line format and must change together.
 */
#include "tools/mkdata/install.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "core/recording_file.h"
#include "platform/memimage.h"
#include "tools/mkdata/mkdata.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s)
{
    // toupper takes an int that must fit an unsigned char; without the cast a byte above 127 could
    // arrive as a negative number.
    for (char& ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// Both fields must match before a file counts as untouched, so the size backs up the hash.
struct Recorded {
    uint64_t hash = 0;
    uintmax_t size = 0;
};

// What the last install wrote, by path under the run directory.
std::map<std::string, Recorded> read_record(const fs::path& file)
{
    std::map<std::string, Recorded> record;
    // On a first install there is no record: the stream fails to open, the loop does not run and
    // the map stays empty.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string hex, path;
        Recorded r;
        // The path comes last and is read to the end of the line, so it may hold spaces:
        // "00000000000000ff 12 a b.dat" gives hash 255, size 12 and path "a b.dat". std::ws drops
        // the separating space first.
        if (!(fields >> hex >> r.size) || !std::getline(fields >> std::ws, path) || path.empty())
            continue; // a damaged line only costs that file its record
        // stoull throws both for text that is not hexadecimal and for a value above 64 bits;
        // either way the line is skipped.
        try {
            r.hash = std::stoull(hex, nullptr, 16);
        } catch (const std::exception&) {
            continue;
        }
        record[path] = r;
    }
    return record;
}

std::vector<uint8_t> read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure(path.string() + ": cannot read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hex_of(uint64_t v)
{
    std::ostringstream s;
    s << std::hex;
    // The width holds for the next output alone, so it is set just before v; 255 comes out as
    // 00000000000000ff.
    s.width(16);
    s.fill('0');
    s << v;
    return s.str();
}

void write_bytes(const fs::path& path, std::span<const uint8_t> bytes)
{
    // With an error code create_directories does not throw; a directory that is still missing
    // makes the write below fail, and that becomes the Failure.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!platform::write_file_atomic(path.string(), bytes, error))
        throw Failure(error);
}

// The run directory's file for a written one: the programs match names in
// any case, so a file a program created as "resetpts.dat" is the written
// "ResetPts.DAT" (a second spelling beside it would leave two files).
fs::path existing_spelling(const fs::path& run_dir, const std::string& rel)
{
    // Goes down one path component at a time, so directories are matched in any case as well as
    // the file. With "resetpts.dat" on disk, "ResetPts.DAT" returns the path of the existing file.
    fs::path at = run_dir;
    for (const fs::path& part : fs::path(rel)) {
        fs::path next = at / part;
        std::error_code ec;
        // An exact spelling wins without a listing. Where nothing matches, or the directory does
        // not exist yet, the given spelling stays and the later write creates it.
        if (!fs::exists(next, ec) && fs::is_directory(at, ec)) {
            const std::string want = upper(part.string());
            for (const fs::directory_entry& e : fs::directory_iterator(at, ec))
                if (upper(e.path().filename().string()) == want) {
                    next = e.path();
                    break;
                }
        }
        at = next;
    }
    return at;
}

} // namespace

bool is_user_file(const std::string& relative_path)
{
    // Only the last component decides, so a user file is recognised in whatever subdirectory it
    // lies.
    const std::string name = fs::path(relative_path).filename().string();
    static const char* const USER_FILES[] = {"KADUOUT.DAT", "RESETPTS.DAT", "WINDTBLS.DAT",
                                             "STICKER.DAT", "PLBK.INI",     "VEXOPATH.INI",
                                             "PLBKAREA.DAT"};
    // The names in USER_FILES must be upper case, since the key compared with them is.
    const std::string key = upper(name);
    for (const char* u : USER_FILES)
        if (key == u)
            return true;
    return is_recording_file(name);
}

uint64_t content_hash(std::span<const uint8_t> bytes)
{
    // These constants and the order, xor before multiply, make it FNV-1a; the product wraps modulo
    // 2 to the 64. Records hold these hashes, so another function would make untouched user files
    // look changed and they would be kept.
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

InstallResult install(const std::string& from_dir, const std::string& run_dir, bool reset)
{
    const fs::path from(from_dir), to(run_dir);
    if (!fs::is_directory(from))
        throw Failure(from_dir + ": no such directory of written data");
    const fs::path record_file = to / INSTALL_RECORD;
    const std::map<std::string, Recorded> last = read_record(record_file);

    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from))
        if (e.is_regular_file())
            files.push_back(fs::relative(e.path(), from).generic_string());
    // Directory iteration has no fixed order; sorting makes the record and the result lists come
    // out the same for the same set.
    std::sort(files.begin(), files.end());

    InstallResult result;
    std::ostringstream record;
    for (const std::string& rel : files) {
        const std::vector<uint8_t> fresh = read_bytes(from / rel);
        const uint64_t fresh_hash = content_hash(fresh);
        const fs::path target = existing_spelling(to, rel);
        // What the record keeps for this file after the install: the hash
        // of what the last install wrote when the user's file is kept (none
        // when no install wrote it), so that it stays the user's until they
        // reset it.
        std::optional<Recorded> keep = Recorded{fresh_hash, fresh.size()};
        std::error_code ec;
        if (!fs::exists(target, ec)) {
            write_bytes(target, fresh);
            result.installed.push_back(rel);
        } else {
            // Here the target exists, so its present content is compared with the fresh bytes
            // first and with the last record second.
            const std::vector<uint8_t> now = read_bytes(target);
            const uint64_t now_hash = content_hash(now);
            // An equal file is neither rewritten nor listed in the result, but its record becomes
            // the fresh hash, so a user file that matches the new set can be updated by later
            // installs.
            if (now_hash == fresh_hash && now.size() == fresh.size()) {
                // Already the new version.
            } else if (reset || !is_user_file(rel)) {
                write_bytes(target, fresh);
                result.updated.push_back(rel);
            } else {
                auto it = last.find(rel);
                // If the record says A, the disk holds A and the fresh file is B, the user changed
                // nothing and B goes in. If the disk holds C, the file is kept and the record
                // stays A.
                bool untouched = it != last.end() && it->second.hash == now_hash &&
                                 it->second.size == now.size();
                if (untouched) {
                    write_bytes(target, fresh);
                    result.updated.push_back(rel);
                } else {
                    result.kept.push_back(rel);
                    keep.reset();
                    if (it != last.end())
                        keep = it->second;
                }
            }
        }
        // The record is rebuilt from the source files alone, so a file that has left the set loses
        // its line.
        if (keep)
            record << hex_of(keep->hash) << ' ' << keep->size << ' ' << rel << '\n';
    }
    // The span below points into text, so the string must stay alive until write_bytes returns.
    const std::string text = record.str();
    write_bytes(record_file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return result;
}

std::string kept_line(const InstallResult& r)
{
    if (r.kept.empty())
        return {};
    std::string names;
    // The separator goes before each name but the first, giving "a.dat, b.dat".
    for (const std::string& k : r.kept)
        names += (names.empty() ? "" : ", ") + k;
    return "kept your " + names + " (changed since it was installed; make reset-data installs the "
           "written set again)";
}

} // namespace mkdata
