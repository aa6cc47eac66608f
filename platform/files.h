// DOS files on Linux: names, the runtime's file modes (text, fixed-length
// records, byte-addressed binary, memory images) and the directory services
// the programs use (find first, length, delete, rename, create and remove a
// directory, wildcard listing, copy).
//
// Names are DOS names as the programs build them ("VEXODATA\SinTable.dat",
// "D:\VEXOVOC\COMM5BY.VOC"): backslashes or slashes separate components,
// each component is matched case-insensitively against what exists, and a
// file that is created keeps the spelling it was given. A name without a
// drive is relative to the current directory; a name that starts with a
// separator is a host path from the root; a drive letter maps to a directory
// of the drive table (D:, the RAM disk, maps to a private per-user directory).
//
// Failures that a program does not trap end it through
// program::runtime_error with the runtime's message and the DOS name, for
// example "File not found: VEXODATA\SinTable.dat". The try_ forms and
// copy_file return the runtime's error number instead (0 for success), for the
// few places that trap errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dos {

// The runtime's error numbers for file operations.
enum : int {
    ERR_BAD_FILE_NUMBER = 52,   // a closed file was used
    ERR_FILE_NOT_FOUND = 53,
    ERR_DEVICE_IO = 57,
    ERR_FILE_EXISTS = 58,
    ERR_DISK_FULL = 61,
    ERR_INPUT_PAST_END = 62,
    ERR_BAD_RECORD_NUMBER = 63,
    ERR_BAD_FILE_NAME = 64,
    ERR_TOO_MANY_FILES = 67,
    ERR_DEVICE_UNAVAILABLE = 68, // a drive letter that maps to no directory
    ERR_PERMISSION_DENIED = 70,
    ERR_PATH_ACCESS = 75,        // "Path/File access error"
    ERR_PATH_NOT_FOUND = 76,
};
// The runtime's message for an error number ("File not found").
std::string error_text(int number);
// Ends the program with error_text(number) + ": " + dos_name.
[[noreturn]] void fail(int number, const std::string& dos_name);

// ---- Drives and names -------------------------------------------------------

constexpr char RAMDISK_DRIVE = 'D'; // drive number 4
// Maps drive letter (A to Z, either case) to a Linux directory; "" unmaps it.
// Setting D: replaces the RAM-disk directory.
void set_drive(char letter, const std::string& linux_dir);
// Back to the start-up table: no drive mapped but D:, made on demand.
void reset_drives();
// A size for the drive, as a small RAM disk has (tests): a copy_file that
// would take the files under its directory beyond bytes fails with "Disk
// full". 0 (the start-up state): only the host's own limit.
void set_drive_capacity(char letter, int64_t bytes);
// The directory of a drive, "" when unmapped. The first question about D:
// makes the RAM-disk directory (see ramdisk_dir).
std::string drive_dir(char letter);
// The RAM disk's private directory: $XDG_RUNTIME_DIR/vexo-ramdisk, or
// /dev/shm/vexo-ramdisk-<uid> without a usable runtime directory. Made with
// mode 0700 when missing; refused ("" and *why set) when it exists as anything
// but a directory of ours that no one else may use.
std::string ramdisk_dir(std::string* why = nullptr);
// Makes or accepts path as a private directory as above. "" on success, else
// the reason it is refused.
std::string make_private_dir(const std::string& path);

// The Linux path of a DOS name, or a runtime error when the name cannot map
// (empty, NUL or control characters, wildcards, an unmapped drive, too long).
// Existing components are matched case-insensitively; the rest keep their
// spelling. Used to start programs and by everything below.
std::string resolve(const std::string& dos_name);
// As resolve, returning 0 or the error number instead of ending the program.
int try_resolve(const std::string& dos_name, std::string& linux_path);

// True when the DOS wildcard pattern (* and ?, name and extension matched
// separately, case-insensitive) matches a file name. A pattern without a dot
// matches names without an extension.
bool wildcard_match(std::string_view pattern, std::string_view name);

// ---- Find first, length, directory services ------------------------------------

// A file of that name exists (find first with normal, read-only, hidden,
// system and archive files: a directory does not count). The last component
// may hold wildcards. A name that cannot map gives false, never an error.
bool file_exists(const std::string& dos_name);
// Length in bytes of the first file the name finds, -1 when none.
int64_t file_length(const std::string& dos_name);
// Names (as spelled on disk, without the directory) of the files that the
// pattern's last component matches, in case-insensitive alphabetical order.
// Empty when the directory is missing.
std::vector<std::string> list_files(const std::string& dos_pattern);

// KILL: deletes every file the pattern matches (53 when none does).
int try_kill(const std::string& dos_pattern);
void kill(const std::string& dos_pattern);
// NAME: renames a file or directory (53 when from is missing, 58 when to
// exists).
int try_rename(const std::string& from, const std::string& to);
void rename(const std::string& from, const std::string& to);
// MKDIR and RMDIR (75 when the directory exists, or is not empty).
int try_mkdir(const std::string& dos_name);
void mkdir(const std::string& dos_name);
int try_rmdir(const std::string& dos_name);
void rmdir(const std::string& dos_name);
// CHDIR: the directory becomes the current directory (76 when it is missing).
int try_chdir(const std::string& dos_name);
void chdir(const std::string& dos_name);
// Copies a file; the destination is replaced (never left longer than the
// source). Returns 0 or the error number (53 when the source is missing, 61
// when the disk is full); on failure no destination file is left.
int copy_file(const std::string& from, const std::string& to);

// Closes every open file; output files are written out. Used before a chain
// and at the end of a program.
void close_all();

// ---- Whole-file reads for loaders ---------------------------------------------

// What a loader's DOS call would report: 0, or the DOS error code (2 file not
// found, 3 path not found, 4 too many open files, 5 access denied).
struct ReadResult {
    int dos_error = 0;
    size_t bytes = 0; // bytes read into the destination
};
// Reads up to out.size() bytes from byte offset (0 = the first byte) of an
// existing file; a shorter file fills less and leaves the rest of out as it
// was. Never creates the file and never ends the program.
ReadResult read_part(const std::string& dos_name, int64_t offset, std::span<uint8_t> out);

// ---- Open files ---------------------------------------------------------------

// Every open file is registered so that close_all() can reach it. Files are
// neither copied nor moved; keep them in place (std::optional works).
class OpenFile {
public:
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    virtual ~OpenFile();
    // Writes out what is pending (output files) and closes; a runtime error
    // when the write fails. Closing twice does nothing.
    void close();
    bool is_open() const { return open_; }
    const std::string& name() const { return dos_name_; } // the DOS name given
    const std::string& path() const { return path_; }     // the Linux path

protected:
    OpenFile(const std::string& dos_name);
    // Called by close(); returns 0 or an error number.
    virtual int do_close() = 0;
    void check_open() const;
    std::string dos_name_;
    std::string path_;
    bool open_ = false;
    int exceptions_at_open_ = 0;

private:
    friend void close_all();
    friend void reload_others(const OpenFile* writer);
};

// A text file opened for input. It must exist (else "File not found"). Items
// are read as INPUT # does: leading blanks and line ends are skipped; a number
// ends at a blank, comma or line end; a string ends at a comma or line end
// (trailing blanks dropped) unless it is quoted; one comma after an item is
// its separator. Lines end in CR LF or LF; a Ctrl-Z ends the file. Reading past
// the end is "Input past end of file" naming the file.
class TextInput : public OpenFile {
public:
    explicit TextInput(const std::string& dos_name);
    ~TextInput() override;

    std::string input_string();
    double input_double();
    float input_single();
    int16_t input_int16(); // rounded as CINT; "Overflow" outside 16 bits
    int32_t input_int32(); // rounded as CLNG
    // LINE INPUT #: the characters up to the line end, which is consumed.
    std::string line_input();
    bool eof() const; // EOF(n): nothing but a Ctrl-Z is left

private:
    int do_close() override;
    std::string number_text();
    void skip_separators();
    void after_item();
    std::string data_;
    size_t pos_ = 0;
};

// A text file opened for output (replacing the file) or append (created when
// missing). What is printed is written out on close, atomically: the old file
// stays whole until the new one is complete. PRINT # rules: a number is its
// sign position (blank or "-"), digits and one trailing blank; a string goes
// as it is; zone() moves to the next 14-column print zone; newline() ends the
// line with CR LF.
class TextOutput : public OpenFile {
public:
    enum class Mode { Output, Append };
    explicit TextOutput(const std::string& dos_name, Mode mode = Mode::Output);
    // Closes, reporting a failure on stderr. Left open while the program ends
    // through an exception (a runtime error), it writes nothing: the old file
    // stays. close() before chaining.
    ~TextOutput() override;

    TextOutput& print(std::string_view s);
    TextOutput& print(const char* s) { return print(std::string_view(s)); }
    TextOutput& print(const std::string& s) { return print(std::string_view(s)); }
    template <typename I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    TextOutput& print(I v)
    {
        return print_integer(static_cast<int64_t>(v));
    }
    TextOutput& print(float v);  // single precision form (7 digits)
    TextOutput& print(double v); // double precision form (16 digits)
    TextOutput& print(char) = delete; // say which: a string or a number
    TextOutput& zone();
    TextOutput& newline();
    int column() const { return column_; } // 0-based print position

private:
    TextOutput& print_integer(int64_t v);
    int do_close() override;
    std::string data_;
    int column_ = 0;
};

// Whether opening a record or binary file creates it when missing. Installed
// data a program needs is opened with MustExist ("File not found" when
// missing); user files keep the runtime's rule.
enum class Create { IfMissing, MustExist };

// A byte-addressed binary file (OPEN ... FOR BINARY). Reads past the end give
// zeros; a write past the end extends the file, the gap reading as zeros.
// Each write replaces the file atomically: it holds either the old or the new
// bytes, never a mix.
class BinaryFile : public OpenFile {
public:
    explicit BinaryFile(const std::string& dos_name, Create create = Create::IfMissing);
    ~BinaryFile() override;

    // Offsets count from 0 (the runtime's byte position 1 is offset 0).
    void read_at(int64_t offset, std::span<uint8_t> out) const;
    std::vector<uint8_t> read_at(int64_t offset, size_t count) const;
    void write_at(int64_t offset, std::span<const uint8_t> bytes);
    int64_t length() const; // LOF

protected:
    int do_close() override;
    void reload();
    std::vector<uint8_t> data_;
    friend void reload_others(const OpenFile* writer);
};

// A file of fixed-length records (OPEN ... FOR RANDOM ... LEN = n). Records
// count from 1; a record past the end reads as zero bytes (see get_str for
// the blanks); put extends the file.
class RecordFile : public BinaryFile {
public:
    RecordFile(const std::string& dos_name, int record_length, Create create = Create::IfMissing);

    int record_length() const { return reclen_; }
    // GET: a record of record_length() bytes.
    std::vector<uint8_t> get(int64_t record) const;
    void get(int64_t record, std::span<uint8_t> out) const; // out.size() <= record_length()
    // PUT: bytes.size() <= record_length(); a shorter record is padded with zeros.
    void put(int64_t record, std::span<const uint8_t> bytes);
    int64_t records() const; // LOF / record length, whole records

private:
    int64_t offset_of(int64_t record) const;
    int reclen_;
};

// ---- Record fields --------------------------------------------------------------
// Little-endian fields of a record at a byte offset from 0. A field outside the
// record is a runtime error.

int16_t get_i16(std::span<const uint8_t> rec, size_t offset);
int32_t get_i32(std::span<const uint8_t> rec, size_t offset);
float get_f32(std::span<const uint8_t> rec, size_t offset);
double get_f64(std::span<const uint8_t> rec, size_t offset);
// A fixed-length string field; zero bytes read as blanks.
std::string get_str(std::span<const uint8_t> rec, size_t offset, size_t length);
void put_i16(std::span<uint8_t> rec, size_t offset, int16_t v);
void put_i32(std::span<uint8_t> rec, size_t offset, int32_t v);
void put_f32(std::span<uint8_t> rec, size_t offset, float v);
void put_f64(std::span<uint8_t> rec, size_t offset, double v);
// Blank padded, or cut, to length.
void put_str(std::span<uint8_t> rec, size_t offset, size_t length, std::string_view s);

// ---- Memory images (BLOAD / BSAVE) ------------------------------------------------
// Byte FDh, then the segment, offset and length words, then length bytes.

// Loads an image's bytes into dest and returns their count; the rest of dest
// keeps its content. A missing file, a file that is not an image or is shorter
// than its header says, or an image larger than dest is a runtime error
// naming the file.
size_t bload(const std::string& dos_name, std::span<uint8_t> dest);
std::vector<uint8_t> bload(const std::string& dos_name);
// Writes an image of bytes (at most 65535), replacing the file atomically.
void bsave(const std::string& dos_name, std::span<const uint8_t> bytes,
           uint16_t segment = 0, uint16_t offset = 0);

} // namespace dos
