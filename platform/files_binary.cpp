// Byte-addressed and fixed-length record files, record fields, memory images
// and the loaders' partial reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/memimage.h"
#include "platform/program.h"

namespace dos {

namespace {

// No file of the system comes near this; a record number that the data
// pushes far out must not make the program try to build a file of gigabytes.
constexpr int64_t MAX_FILE_BYTES = int64_t(256) << 20;
// The longest record the RecordFile constructor accepts. Even at this length offset_of leaves room
// for 268435456 / 32767 = 8192 records.
constexpr int MAX_RECORD_LENGTH = 32767;

} // namespace

// After a write, other open handles of the same file see the new bytes.
void reload_others(const OpenFile* writer)
{
    // The others reload from disk, not from the writer's memory, so this must run after the new
    // contents have reached path_. Handles are matched by resolved path, which makes two DOS
    // spellings of one file count as the same file.
    for (OpenFile* f : detail::open_files()) {
        if (f == writer || !f->open_ || f->path_ != writer->path_)
            continue;
        if (auto* b = dynamic_cast<BinaryFile*>(f))
            b->reload();
    }
}

// ---- BinaryFile ---------------------------------------------------------------

BinaryFile::BinaryFile(const std::string& dos_name, Create create) : OpenFile(dos_name)
{
    // The constructor loads the complete file into data_. Reads are then served from memory, and
    // write_at replaces the file on disk as a whole.
    path_ = resolve(dos_name);
    switch (detail::kind_of(path_)) {
    // No break follows here, because fail is relied on not to return.
    case detail::Kind::Directory:
        fail(ERR_PATH_ACCESS, dos_name);
    case detail::Kind::Missing:
        if (create == Create::MustExist)
            fail(ERR_FILE_NOT_FOUND, dos_name);
        if (int e = detail::create_empty(path_))
            fail(e, dos_name);
        break;
    default:
        break;
    }
    if (int e = detail::read_whole(path_, data_))
        fail(detail::error_from_errno(e), dos_name);
    // Set only once the contents are in memory, since check_open lets reads and writes through on
    // the strength of it.
    open_ = true;
}

BinaryFile::~BinaryFile() { open_ = false; }

// Nothing has to be flushed: write_at puts each change on disk before it returns, so closing only
// gives the memory back.
int BinaryFile::do_close()
{
    data_.clear();
    data_.shrink_to_fit();
    return 0;
}

// Reads into a separate vector, because read_whole clears its output first. If the read fails, the
// handle keeps the contents it had.
void BinaryFile::reload()
{
    std::vector<uint8_t> fresh;
    if (detail::read_whole(path_, fresh) == 0)
        data_ = std::move(fresh);
}

// Reading past the end is no error: the part of out beyond the file is filled with zeros. With a
// file of 10 bytes, offset 8 and room for 4, two bytes are copied and two stay zero. Only a
// negative offset fails.
void BinaryFile::read_at(int64_t offset, std::span<uint8_t> out) const
{
    check_open();
    if (offset < 0)
        fail(ERR_BAD_RECORD_NUMBER, dos_name_);
    if (out.empty())
        return; // nothing to read (and no buffer to hand memset or memcpy)
    // Zeroing comes before the end-of-file test, so that a read wholly past the end also hands
    // back zeros and not the caller's old bytes.
    std::memset(out.data(), 0, out.size());
    int64_t size = static_cast<int64_t>(data_.size());
    if (offset >= size)
        return;
    size_t n = static_cast<size_t>(std::min<int64_t>(size - offset, static_cast<int64_t>(out.size())));
    std::memcpy(out.data(), data_.data() + offset, n);
}

std::vector<uint8_t> BinaryFile::read_at(int64_t offset, size_t count) const
{
    std::vector<uint8_t> out(count);
    read_at(offset, std::span<uint8_t>(out));
    return out;
}

// Builds the new contents in a copy, writes them out, and only then takes them as data_. A failed
// write therefore leaves both this handle and the file as they were. The cost is that each call
// rewrites the entire file.
void BinaryFile::write_at(int64_t offset, std::span<const uint8_t> bytes)
{
    check_open();
    if (offset < 0)
        fail(ERR_BAD_RECORD_NUMBER, dos_name_);
    // Written as a subtraction, so that a huge offset cannot overflow the sum. The offset is
    // tested first, which keeps MAX_FILE_BYTES - offset from going negative.
    if (offset > MAX_FILE_BYTES || static_cast<int64_t>(bytes.size()) > MAX_FILE_BYTES - offset)
        fail(ERR_DISK_FULL, dos_name_);
    std::vector<uint8_t> next = data_;
    // A write beyond the end fills the gap with zeros: 3 bytes at offset 10 of a 4-byte file give
    // 13 bytes, with 4 to 9 zero. An empty write past the end still lengthens the file up to
    // offset.
    size_t end = static_cast<size_t>(offset) + bytes.size();
    if (next.size() < end)
        next.resize(end, 0);
    if (!bytes.empty())
        std::memcpy(next.data() + offset, bytes.data(), bytes.size());
    if (int e = detail::write_atomic(path_, next))
        fail(detail::write_error(e), dos_name_);
    data_ = std::move(next);
    // Other handles write from their own copy of the contents. Without this reload, their next
    // write would put the old bytes back over these.
    reload_others(this);
}

int64_t BinaryFile::length() const
{
    check_open();
    return static_cast<int64_t>(data_.size());
}

// ---- RecordFile ---------------------------------------------------------------

RecordFile::RecordFile(const std::string& dos_name, int record_length, Create create)
    : BinaryFile(dos_name, create), reclen_(record_length)
{
    if (record_length < 1 || record_length > MAX_RECORD_LENGTH) {
        // The base constructor has already opened the file by now, so the handle is marked closed
        // before the error is raised.
        open_ = false;
        program::runtime_error("Bad record length " + std::to_string(record_length) + ": " + dos_name);
    }
}

// Record numbers start at 1: with records of 128 bytes, record 3 begins at byte 256. The upper
// bound makes the last permitted record end within MAX_FILE_BYTES; for 128 bytes that is record
// 2097152, which ends exactly on it. The product cannot overflow once the test has passed.
int64_t RecordFile::offset_of(int64_t record) const
{
    check_open();
    if (record < 1 || record > MAX_FILE_BYTES / reclen_)
        program::runtime_error(error_text(ERR_BAD_RECORD_NUMBER) + " " + std::to_string(record) + ": " +
                               dos_name_);
    return (record - 1) * reclen_;
}

// A record past the end of the file comes back as zeros, and a last record cut short is filled up
// with them, because read_at does so.
std::vector<uint8_t> RecordFile::get(int64_t record) const
{
    return read_at(offset_of(record), static_cast<size_t>(reclen_));
}

// out may be shorter than the record and then gets its first bytes. A longer one is refused, as it
// would run on into the next record.
void RecordFile::get(int64_t record, std::span<uint8_t> out) const
{
    if (out.size() > static_cast<size_t>(reclen_))
        program::runtime_error("Field overflow: " + dos_name_);
    read_at(offset_of(record), out);
}

void RecordFile::put(int64_t record, std::span<const uint8_t> bytes)
{
    if (bytes.size() > static_cast<size_t>(reclen_))
        program::runtime_error("Field overflow: " + dos_name_);
    // A full record is always written. Putting 10 bytes into a record of 16 sets the other 6 to
    // zero, so nothing of the old record's tail survives.
    std::vector<uint8_t> rec(static_cast<size_t>(reclen_), 0);
    std::memcpy(rec.data(), bytes.data(), bytes.size());
    write_at(offset_of(record), rec);
}

// Counts complete records only: 300 bytes in records of 128 make 2, though get(3) still returns
// the remaining 44 bytes followed by zeros.
int64_t RecordFile::records() const { return length() / reclen_; }

// ---- Fields -------------------------------------------------------------------

namespace {

// Testing offset first keeps size - offset from wrapping round. In a record of 16, a field of 4 at
// offset 14 fails because only 2 bytes remain.
void check_field(size_t size, size_t offset, size_t width)
{
    if (offset > size || width > size - offset)
        program::runtime_error("Field outside its record: bytes " + std::to_string(offset) + " to " +
                               std::to_string(offset + width - 1) + " of a record of " +
                               std::to_string(size));
}

// Assembles the value low byte first with shifts, so the result doesn't depend on the host's byte
// order. The bytes 34 12 (hex) give 0x1234, or 4660.
template <typename T>
T get_le(std::span<const uint8_t> rec, size_t offset)
{
    check_field(rec.size(), offset, sizeof(T));
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(rec[offset + i]) << (8 * i);
    // The bits are copied through an unsigned integer of the same width, which works alike for
    // integers and floats: FE FF becomes 0xFFFE and then the int16_t -2.
    T out;
    if constexpr (sizeof(T) == 2) {
        uint16_t u = static_cast<uint16_t>(v);
        std::memcpy(&out, &u, 2);
    } else if constexpr (sizeof(T) == 4) {
        uint32_t u = static_cast<uint32_t>(v);
        std::memcpy(&out, &u, 4);
    } else {
        std::memcpy(&out, &v, 8);
    }
    return out;
}

// The reverse of get_le: the value's bits go into v, then leave it low byte first, so -2 as an
// int16_t is stored as FE FF. The copy goes through an integer of T's own width, so that the bits
// land in the low end of v on any host.
template <typename T>
void put_le(std::span<uint8_t> rec, size_t offset, T value)
{
    check_field(rec.size(), offset, sizeof(T));
    uint64_t v = 0;
    if constexpr (sizeof(T) == 2) {
        uint16_t u;
        std::memcpy(&u, &value, 2);
        v = u;
    } else if constexpr (sizeof(T) == 4) {
        uint32_t u;
        std::memcpy(&u, &value, 4);
        v = u;
    } else {
        std::memcpy(&v, &value, 8);
    }
    for (size_t i = 0; i < sizeof(T); ++i)
        rec[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

int16_t get_i16(std::span<const uint8_t> rec, size_t offset) { return get_le<int16_t>(rec, offset); }
int32_t get_i32(std::span<const uint8_t> rec, size_t offset) { return get_le<int32_t>(rec, offset); }
float get_f32(std::span<const uint8_t> rec, size_t offset) { return get_le<float>(rec, offset); }
double get_f64(std::span<const uint8_t> rec, size_t offset) { return get_le<double>(rec, offset); }

// The result is always length characters long: trailing spaces stay, and zero bytes, as in a
// record never written, read as spaces.
std::string get_str(std::span<const uint8_t> rec, size_t offset, size_t length)
{
    check_field(rec.size(), offset, length);
    std::string s(reinterpret_cast<const char*>(rec.data() + offset), length);
    for (char& c : s)
        if (c == '\0')
            c = ' ';
    return s;
}

void put_i16(std::span<uint8_t> rec, size_t offset, int16_t v) { put_le(rec, offset, v); }
void put_i32(std::span<uint8_t> rec, size_t offset, int32_t v) { put_le(rec, offset, v); }
void put_f32(std::span<uint8_t> rec, size_t offset, float v) { put_le(rec, offset, v); }
void put_f64(std::span<uint8_t> rec, size_t offset, double v) { put_le(rec, offset, v); }

// Text longer than the field is cut and shorter text is padded with spaces, so "AB" in a field of
// 5 is stored with three spaces after it. No terminator is written.
void put_str(std::span<uint8_t> rec, size_t offset, size_t length, std::string_view s)
{
    check_field(rec.size(), offset, length);
    for (size_t i = 0; i < length; ++i)
        rec[offset + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : uint8_t(' ');
}

// ---- Memory images ------------------------------------------------------------

namespace {

// The image's bytes inside the file's bytes; a file that is no complete
// image is a runtime error naming it.
std::span<const uint8_t> image_bytes(const std::string& dos_name, const std::vector<uint8_t>& file)
{
    // The caller must keep file alive as long as it uses the returned span.
    platform::DecodedImage img = platform::decode_memimage(file, dos_name);
    if (img)
        return img.data;
    // The tests below only find the reason for the failed decoding, and their order matters. An
    // empty file has no first byte to look at and falls to the header test, which in turn keeps
    // the last subtraction from wrapping.
    if (!file.empty() && file[0] != platform::MEMIMAGE_SIGNATURE)
        program::runtime_error("Not a memory image: " + dos_name);
    if (file.size() < platform::MEMIMAGE_HEADER_BYTES)
        program::runtime_error(error_text(ERR_INPUT_PAST_END) + ": " + dos_name +
                               " (shorter than a memory image's header)");
    program::runtime_error(error_text(ERR_INPUT_PAST_END) + ": " + dos_name + " (the image holds " +
                           std::to_string(img.length) + " bytes, the file " +
                           std::to_string(file.size() - platform::MEMIMAGE_HEADER_BYTES) + ")");
}

std::vector<uint8_t> read_image_file(const std::string& dos_name)
{
    std::string path = resolve(dos_name);
    std::vector<uint8_t> data;
    if (detail::kind_of(path) == detail::Kind::Directory)
        fail(ERR_PATH_ACCESS, dos_name);
    if (int e = detail::read_whole(path, data))
        fail(detail::error_from_errno(e), dos_name);
    return data;
}

} // namespace

// Returns the number of bytes copied, which may be less than dest holds; the rest of dest is left
// untouched. An image that doesn't fit is refused before a byte is copied.
size_t bload(const std::string& dos_name, std::span<uint8_t> dest)
{
    std::vector<uint8_t> file = read_image_file(dos_name);
    std::span<const uint8_t> bytes = image_bytes(dos_name, file);
    if (bytes.size() > dest.size())
        program::runtime_error("Memory image larger than its buffer: " + dos_name + " (" +
                               std::to_string(bytes.size()) + " bytes, room for " + std::to_string(dest.size()) +
                               ")");
    std::memcpy(dest.data(), bytes.data(), bytes.size());
    return bytes.size();
}

std::vector<uint8_t> bload(const std::string& dos_name)
{
    std::vector<uint8_t> file = read_image_file(dos_name);
    std::span<const uint8_t> bytes = image_bytes(dos_name, file);
    // The bytes are copied out because file ends with this function.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void bsave(const std::string& dos_name, std::span<const uint8_t> bytes, uint16_t segment, uint16_t offset)
{
    std::string why;
    std::vector<uint8_t> out = platform::encode_memimage(bytes, why, segment, offset);
    // A reason in why is the sign of failure. This comes before the name is resolved, so an image
    // that cannot be encoded leaves the disk alone.
    if (!why.empty())
        program::runtime_error("Memory image too long (" + std::to_string(bytes.size()) + " bytes): " + dos_name);
    std::string path = resolve(dos_name);
    if (detail::kind_of(path) == detail::Kind::Directory)
        fail(ERR_PATH_ACCESS, dos_name);
    if (int e = detail::write_atomic(path, out))
        fail(detail::write_error(e), dos_name);
}

// ---- Partial reads ------------------------------------------------------------

ReadResult read_part(const std::string& dos_name, int64_t offset, std::span<uint8_t> out)
{
    // Failures go into dos_error as DOS codes and are not raised, and the data comes straight from
    // the disk instead of an open handle's memory.
    ReadResult r;
    std::string path;
    if (int e = try_resolve(dos_name, path)) {
        r.dos_error = e == ERR_DEVICE_UNAVAILABLE ? 15 : 3; // invalid drive, path not found
        return r;
    }
    if (offset < 0) {
        r.dos_error = 25; // seek error
        return r;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.dos_error = detail::dos_code_from_errno(errno);
        return r;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        // The same code that dos_code_from_errno gives for EISDIR. A directory opens without error
        // for reading, so it has to be caught here.
        r.dos_error = 5;
        return r;
    }
    // pread may deliver less than asked, so the loop goes on until out is full or the file ends.
    // From a file of 10 bytes, offset 6 and room for 8 give 4 bytes, then 0. Reaching the end sets
    // no error; the caller sees it from bytes being smaller than out.
    while (r.bytes < out.size()) {
        ssize_t n = ::pread(fd, out.data() + r.bytes, out.size() - r.bytes,
                            static_cast<off_t>(offset + static_cast<int64_t>(r.bytes)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error stay counted in r.bytes.
            r.dos_error = detail::dos_code_from_errno(errno);
            break;
        }
        if (n == 0)
            break;
        r.bytes += static_cast<size_t>(n);
    }
    ::close(fd);
    return r;
}

} // namespace dos
