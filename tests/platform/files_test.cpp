/*
 * Drives the dos:: file layer against real files in a scratch directory and compares its results
 * with the exact bytes, names and permissions on disk. The fixture's write() and read() go
 * straight to the host file system, so a mistake in the layer can't hide behind a matching one in
 * the helpers. Calls that raise are run inside error_of and checked by message text, while try_
 * calls and copy_file hand back an error code. Drive mappings, open files and the current
 * directory are shared by the whole process, so TearDown has to undo them before the next test
 * starts.
 */
#include <gtest/gtest.h>

#include "tests/runtime_error_of.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/files.h"
#include "platform/program.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a fresh directory of its own, which is the current
// directory while it runs.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the move below, because TearDown needs a directory to go back to.
        old_cwd_ = fs::current_path();
        char tmpl[] = "/tmp/vexo-files-XXXXXX";
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a pointer to a literal. It also creates the directory with access for its owner alone.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
        dos::set_drive('D', (dir_ / "ramdisk").string());
        fs::create_directory(dir_ / "ramdisk");
    }
    void TearDown() override
    {
        // Files are closed and drives reset while the directory still exists, so pending output
        // still has a place to go.
        dos::close_all();
        dos::reset_drives();
        // The process must leave the scratch directory before it is deleted. Otherwise the next
        // SetUp would ask for a current directory that is gone, and fs::current_path() would
        // throw.
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }

    // Stores the bytes unchanged and replaces earlier content. The stream closes on return, so a
    // dos:: call that follows sees the complete file.
    static void write(const fs::path& p, const std::string& bytes)
    {
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }
    // Returns the raw bytes, carriage returns included. A file that can't be opened gives an empty
    // string, the same as an empty file, so tests about existence ask fs::exists instead.
    static std::string read(const fs::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path old_cwd_;
    fs::path dir_;
};

// ---- Names ----------------------------------------------------------------------

TEST_F(Files, BackslashesAndCaseInsensitiveComponentsMapToExistingFiles)
{
    fs::create_directory("VEXODATA");
    write("VEXODATA/SinTable.dat", "x");
    struct Case {
        const char* dos;
        const char* linux_path;
    } cases[] = {
        {"VEXODATA\\SinTable.dat", "VEXODATA/SinTable.dat"},
        {"vexodata\\SINTABLE.DAT", "VEXODATA/SinTable.dat"},
        {"VexoData/sintable.Dat", "VEXODATA/SinTable.dat"},
        {"VEXODATA\\\\SinTable.dat", "VEXODATA/SinTable.dat"},
        {".\\VEXODATA\\SinTable.dat", "VEXODATA/SinTable.dat"},
        {"vexodata\\NewFile.Dat", "VEXODATA/NewFile.Dat"},
        {"NoDir\\Sub\\File.txt", "NoDir/Sub/File.txt"},
        {"VEXODATA\\", "VEXODATA/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::resolve(c.dos), c.linux_path) << c.dos;
}

TEST_F(Files, ProgramNameWithExeFindsTheExecutableBesideIt)
{
    write(dir_ / "_KADU", "#!/bin/sh\n");
    fs::permissions(dir_ / "_KADU", fs::perms::owner_all);
    // Created without an execute bit, so NOTES.EXE below is turned down for the missing permission
    // and not for a missing file.
    write(dir_ / "notes", "text");
    EXPECT_TRUE(dos::file_exists("_KADU.EXE"));
    EXPECT_TRUE(dos::file_exists("_kadu.exe"));
    EXPECT_EQ(fs::path(dos::resolve("_KADU.EXE")).filename(), "_KADU");
    // Only an executable stands for its program name, and only under .EXE.
    EXPECT_FALSE(dos::file_exists("NOTES.EXE"));
    EXPECT_FALSE(dos::file_exists("_KADU.COM"));
    EXPECT_FALSE(dos::file_exists("_VEXO.EXE"));
}

TEST_F(Files, DriveLettersAndHostRootMap)
{
    fs::create_directory("ramdisk/VEXOVOC");
    EXPECT_EQ(dos::resolve("D:\\vexovoc\\COMM5BY.VOC"), (dir_ / "ramdisk/VEXOVOC/COMM5BY.VOC").string());
    // A drive letter without a backslash after it still starts at the top of the mapped directory,
    // and its case doesn't matter.
    EXPECT_EQ(dos::resolve("d:VEXOVOC"), (dir_ / "ramdisk/VEXOVOC").string());
    std::string host = dir_.string();
    // Builds the backslash form of the host path, \tmp\... for /tmp/.... A leading backslash with
    // no drive letter must lead to the host's root directory, not to the current one.
    std::string dosform = host;
    for (char& c : dosform)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(dos::resolve(dosform + "\\X.DAT"), host + "/X.DAT");
}

TEST_F(Files, NamesThatCannotMapAreClearErrors)
{
    // The explicit length keeps the embedded zero byte; without it the string would end after the
    // A.
    std::string nul("A\0B", 3);
    struct Case {
        std::string dos;
        int error;
    } cases[] = {
        {"", dos::ERR_BAD_FILE_NAME},
        {nul, dos::ERR_BAD_FILE_NAME},
        {"Q:\\FILE.DAT", dos::ERR_DEVICE_UNAVAILABLE},
        {"A*.DAT", dos::ERR_BAD_FILE_NAME},
        {"X:Y:Z", dos::ERR_DEVICE_UNAVAILABLE},
        {"DIR\\A:B", dos::ERR_BAD_FILE_NAME},
        {std::string(80, 'A'), dos::ERR_BAD_FILE_NAME},
        {"D:\\" + std::string(77, 'A'), dos::ERR_BAD_FILE_NAME},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(dos::try_resolve(c.dos, out), c.error) << c.dos;
    }
    std::string ok;
    EXPECT_EQ(dos::try_resolve(std::string(79, 'A'), ok), 0);
    // resolve() raises where try_resolve() returns a code, and its message quotes the name exactly
    // as the caller wrote it. file_exists() turns the same failures into a plain false.
    EXPECT_EQ(error_of([] { dos::resolve("Q:\\FILE.DAT"); }), "Device unavailable: Q:\\FILE.DAT");
    EXPECT_FALSE(dos::file_exists("Q:\\FILE.DAT"));
    EXPECT_FALSE(dos::file_exists(""));
}

TEST_F(Files, NewFileKeepsTheSpellingItWasGiven)
{
    {
        dos::TextOutput f("MixedCase.Dat");
        f.print("a").newline();
        f.close();
    }
    EXPECT_TRUE(fs::exists("MixedCase.Dat"));
    // A later write through another spelling replaces that file, not a twin.
    {
        // There is no close() here: leaving the scope normally has to write the pending text.
        // OutputLeftOpenByARuntimeErrorKeepsTheOldFile covers the opposite case, where the scope
        // is left by an error.
        dos::TextOutput f("MIXEDCASE.DAT");
        f.print("b").newline();
    }
    EXPECT_EQ(read("MixedCase.Dat"), "b\r\n");
    EXPECT_FALSE(fs::exists("MIXEDCASE.DAT"));
}

TEST_F(Files, RamdiskDirectoryIsPrivate)
{
    std::string fresh = (dir_ / "fresh").string();
    EXPECT_EQ(dos::make_private_dir(fresh), "");
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(dos::make_private_dir(fresh), ""); // ours already: accepted

    // Made private first and widened with chmod, because chmod isn't subject to the umask and so
    // gives exactly 0755. Owning the directory is not enough when others can enter it.
    std::string wide = (dir_ / "wide").string();
    ::mkdir(wide.c_str(), 0700);
    ::chmod(wide.c_str(), 0755);
    EXPECT_NE(dos::make_private_dir(wide), "");

    // The link points at a directory that was accepted a moment ago, so a refusal can only come
    // from the link itself and not from what it leads to.
    std::string link = (dir_ / "link").string();
    ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
    EXPECT_NE(dos::make_private_dir(link), "");

    std::string file = (dir_ / "plain").string();
    write(file, "");
    EXPECT_NE(dos::make_private_dir(file), "");

    // Giving a directory away needs root, so this case is skipped for ordinary users. The mode is
    // 0700 as required, which leaves the foreign owner as the reason for refusal.
    if (::geteuid() == 0) {
        std::string foreign = (dir_ / "foreign").string();
        ::mkdir(foreign.c_str(), 0700);
        ASSERT_EQ(::chown(foreign.c_str(), 12345, 12345), 0);
        EXPECT_NE(dos::make_private_dir(foreign), "");
    }
}

TEST_F(Files, RamdiskDriveMapsToTheRuntimeDirectory)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv call below may invalidate the pointer from getenv. After
    // that, old serves merely to tell a variable that was set from one that wasn't.
    std::string saved = old ? old : "";
    fs::path runtime = dir_ / "run-user";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // Drops the mapping SetUp gave D:, so the drive falls back to the directory derived from
    // XDG_RUNTIME_DIR.
    dos::reset_drives();
    std::string made = dos::ramdisk_dir();
    EXPECT_EQ(made, (runtime / "vexo-ramdisk").string());
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(dos::resolve("D:\\VEXOVOC\\A.VOC"), made + "/VEXOVOC/A.VOC");

    // Someone else's loosened directory in its place is refused, and D: is then unmapped.
    fs::permissions(made, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::replace);
    std::string why;
    // A refusal is an empty path, with the reason left in the optional argument. The text has to
    // name the directory so that a user can find it.
    EXPECT_EQ(dos::ramdisk_dir(&why), "");
    EXPECT_NE(why.find("vexo-ramdisk"), std::string::npos);
    // The earlier mapping of D: has to be forgotten for the refusal to show. drive_dir then gives
    // an empty string, and names on D: report an unavailable device.
    dos::reset_drives();
    EXPECT_EQ(dos::drive_dir('d'), "");
    std::string out;
    EXPECT_EQ(dos::try_resolve("D:\\X", out), dos::ERR_DEVICE_UNAVAILABLE);

    // A variable that was unset at the start is removed again; setting it to an empty string would
    // leave a different environment for later tests.
    if (old)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

// ---- Text input -------------------------------------------------------------------

TEST_F(Files, InputItemsFollowTheRuntimesSeparators)
{
    // Commas, blanks and both kinds of line end separate numbers, and blanks around a comma don't
    // produce an extra item. Unquoted strings keep inner blanks but lose outer ones. A D exponent
    // works like E, so 1.5D-2 is 0.015, while &H1F is hexadecimal 31 and &O17 is octal 15.
    write("items.txt",
          "1,2 3\r\n"
          "  -4.5 , .25\n"
          "\"quoted, with comma\" , plain text  ,last\r\n"
          "1E3 1.5D-2 &H1F &O17 +7 -.5e1\r\n"
          ",5\r\n");
    dos::TextInput f("ITEMS.TXT");
    EXPECT_EQ(f.input_int16(), 1);
    EXPECT_EQ(f.input_int16(), 2);
    EXPECT_EQ(f.input_int32(), 3);
    EXPECT_DOUBLE_EQ(f.input_double(), -4.5);
    EXPECT_FLOAT_EQ(f.input_single(), 0.25f);
    EXPECT_EQ(f.input_string(), "quoted, with comma");
    EXPECT_EQ(f.input_string(), "plain text");
    EXPECT_EQ(f.input_string(), "last");
    EXPECT_DOUBLE_EQ(f.input_double(), 1000.0);
    EXPECT_DOUBLE_EQ(f.input_double(), 0.015);
    EXPECT_EQ(f.input_int16(), 31);
    EXPECT_EQ(f.input_int16(), 15);
    EXPECT_EQ(f.input_int16(), 7);
    EXPECT_DOUBLE_EQ(f.input_double(), -5.0);
    EXPECT_EQ(f.input_int16(), 0); // the empty item before the comma
    EXPECT_EQ(f.input_int16(), 5);
    // The line end after the last item has been taken along with it, so a loop that runs until
    // eof() doesn't try one item too many.
    EXPECT_TRUE(f.eof());
}

TEST_F(Files, InputToIntegerRoundsHalvesToEvenAndOverflows)
{
    // Rounding happens before the range check: 32767.4 becomes 32767 and fits, while 32768
    // overflows. Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4.
    write("r.txt", "2.5 3.5 -2.5 32767.4 32768\r\n");
    dos::TextInput f("r.txt");
    EXPECT_EQ(f.input_int16(), 2);
    EXPECT_EQ(f.input_int16(), 4);
    EXPECT_EQ(f.input_int16(), -2);
    EXPECT_EQ(f.input_int16(), 32767);
    EXPECT_EQ(error_of([&] { f.input_int16(); }), "Overflow");
}

TEST_F(Files, LineInputTakesWholeLinesWithEitherLineEnd)
{
    // Mixes CR LF with a bare LF and leaves the last line without an end. Commas and blanks carry
    // no meaning for line_input, an empty line is a valid result, and eof() stays false until the
    // unfinished last line has been read.
    write("lines.txt", "first, line\r\n\r\n  third  \nlast");
    dos::TextInput f("lines.txt");
    EXPECT_EQ(f.line_input(), "first, line");
    EXPECT_EQ(f.line_input(), "");
    EXPECT_EQ(f.line_input(), "  third  ");
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.line_input(), "last");
    EXPECT_TRUE(f.eof());
}

TEST_F(Files, CtrlZEndsATextFile)
{
    // The literal is split because a hex escape swallows as many hex digits as follow it; joined
    // up, the 2 would become part of the escape.
    write("z.txt", "1\r\n\x1A" "2\r\n");
    dos::TextInput f("z.txt");
    EXPECT_EQ(f.input_int16(), 1);
    EXPECT_TRUE(f.eof());
}

TEST_F(Files, ReadingPastTheEndNamesTheFile)
{
    fs::create_directory("VEXODATA");
    // The blank second line holds no item, so the third read must fail rather than return 0.
    // Compare the lone comma in InputItemsFollowTheRuntimesSeparators, which does make an empty
    // item.
    write("VEXODATA/Autoland.dat", "1, 2\r\n\r\n");
    dos::TextInput f("VEXODATA\\Autoland.dat");
    f.input_int16();
    f.input_int16();
    EXPECT_EQ(error_of([&] { f.input_int16(); }), "Input past end of file: VEXODATA\\Autoland.dat");
    // A failed read leaves the file open at its end, so the next one reports the same error
    // whatever type it asks for.
    EXPECT_EQ(error_of([&] { f.input_string(); }), "Input past end of file: VEXODATA\\Autoland.dat");

    write("empty.txt", "");
    dos::TextInput e("empty.txt");
    EXPECT_TRUE(e.eof());
    EXPECT_EQ(error_of([&] { e.line_input(); }), "Input past end of file: empty.txt");
}

TEST_F(Files, MissingTextFileIsFileNotFound)
{
    // The directory is missing as well, yet opening for input reports a missing file. Creating a
    // file in a missing directory reports the path instead, as
    // CreatingInAMissingDirectoryIsPathNotFound shows.
    EXPECT_EQ(error_of([] { dos::TextInput f("VEXODATA\\SinTable.dat"); }),
              "File not found: VEXODATA\\SinTable.dat");
    fs::create_directory("adir");
    EXPECT_EQ(error_of([] { dos::TextInput f("adir"); }), "Path/File access error: adir");
}

// ---- Text output -------------------------------------------------------------------

TEST_F(Files, PrintZonesGiveExactBytes)
{
    {
        // The hand-off line: eight numbers one after another, four in zones.
        dos::TextOutput f("KADUOUT.DAT");
        int16_t first[] = {0, 3, 1, -1, 1, 0, 12, 0};
        for (int16_t v : first)
            f.print(v);
        // Zones are 14 columns wide. The eight numbers above fill 25 columns, since each has a
        // sign place in front and a blank behind, so the first zone() pads to column 28. The later
        // ones land on 42, 56 and 70.
        int16_t zoned[] = {1, 4, 0, 4};
        for (int16_t v : zoned)
            f.zone().print(v);
        f.newline();
        // A string and single and double precision numbers.
        f.print("TITLE").zone().print(2.5f).print(-0.125).print(int32_t(-70000)).newline();
    }
    // TITLE takes no blanks of its own and is padded from 5 to 14 columns; the tenth blank before
    // 2.5 is that number's sign place. Fractions are printed without a leading zero, so -0.125
    // appears as -.125.
    EXPECT_EQ(read("KADUOUT.DAT"),
              " 0  3  1 -1  1  0  12  0     1             4             0             4 \r\n"
              "TITLE          2.5 -.125 -70000 \r\n");
}

TEST_F(Files, ZoneAfterAFullZoneGoesToTheNextOne)
{
    {
        dos::TextOutput f("z.txt");
        f.zone().print("x");                        // column 14
        f.newline().print("12345678901234").zone(); // exactly one zone used
        f.print("y").newline();
    }
    // After 14 characters the column already sits on a zone start, but zone() still moves on a
    // full zone, to column 28. That accounts for the 14 blanks before the y. The newline before it
    // has set the column back to 0.
    EXPECT_EQ(read("z.txt"), std::string(14, ' ') + "x\r\n12345678901234" + std::string(14, ' ') + "y\r\n");
}

TEST_F(Files, OutputReplacesAndAppendExtends)
{
    // Longer than its replacement, so any old text left behind the new would show up.
    write("log.txt", "old line that is long\r\n");
    {
        dos::TextOutput f("log.txt");
        f.print("new").newline();
    }
    EXPECT_EQ(read("log.txt"), "new\r\n");
    {
        dos::TextOutput f("log.txt", dos::TextOutput::Mode::Append);
        f.print("more").newline();
    }
    EXPECT_EQ(read("log.txt"), "new\r\nmore\r\n");
    {
        // Append mode creates a file that isn't there yet instead of failing.
        dos::TextOutput f("fresh.txt", dos::TextOutput::Mode::Append);
        f.print(int16_t(5)).newline();
    }
    EXPECT_EQ(read("fresh.txt"), " 5 \r\n");
}

TEST_F(Files, WrittenTextReadsBackAsItems)
{
    {
        // No commas are written. The blank behind each number is enough to end the item, and the
        // run of blanks from zone() counts as a single separator when the line is read back.
        dos::TextOutput f("round.txt");
        f.print(int16_t(-3)).print(1.5f).print(int32_t(100000)).zone().print(2.25).newline();
    }
    dos::TextInput in("round.txt");
    EXPECT_EQ(in.input_int16(), -3);
    EXPECT_FLOAT_EQ(in.input_single(), 1.5f);
    EXPECT_EQ(in.input_int32(), 100000);
    EXPECT_DOUBLE_EQ(in.input_double(), 2.25);
    EXPECT_TRUE(in.eof());
}

// A write that fails part way (here: the file size limit) leaves the old file.
TEST_F(Files, FailedReplaceLeavesTheOldFile)
{
    write("keep.txt", "precious\r\n");
    write("rec.dat", std::string(16, 'A'));
    // Exceeding the file size limit raises SIGXFSZ, which would kill the process by default. With
    // the signal ignored, the write fails with an error that the layer can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old_limit;
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process can raise the
    // soft one again afterwards without privileges.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);

    // Messages are collected here and compared after the limit is lifted, because a failure report
    // going to a file would run into the same limit.
    std::string text_error, record_error, image_error;
    {
        dos::TextOutput f("keep.txt");
        f.print(std::string(200, 'x'));
        // close() is called by hand so that its error reaches error_of. The 200 characters went
        // into print() without complaint; the limit of 64 bytes shows up at closing.
        text_error = error_of([&] { f.close(); });
    }
    dos::RecordFile r("rec.dat", 8);
    // Record 20 of 8 bytes starts at byte 152, well past the limit. The file must not keep a
    // partly extended gap, so it stays at 16 bytes, or 2 records.
    record_error = error_of([&] { r.put(20, std::vector<uint8_t>(8, 'B')); });
    image_error = error_of([] { dos::bsave("img.dat", std::vector<uint8_t>(100, 1)); });

    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(text_error, "Disk full: keep.txt");
    EXPECT_EQ(record_error, "Disk full: rec.dat");
    EXPECT_EQ(image_error, "Disk full: img.dat");
    EXPECT_EQ(read("keep.txt"), "precious\r\n");
    EXPECT_EQ(read("rec.dat"), std::string(16, 'A'));
    EXPECT_EQ(r.records(), 2);
    EXPECT_FALSE(fs::exists("img.dat"));
    // Leftover temporary files are recognised by a name that starts with a dot; nothing else in
    // this test creates such a name.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string()[0], '.') << "temporary left: " << e.path();
}

TEST_F(Files, CloseAllWritesPendingOutputAndClosesFiles)
{
    write("in.txt", "1\r\n");
    // Held in an optional so that the object can be destroyed at a chosen point, after close_all()
    // has already closed its file.
    std::optional<dos::TextOutput> out;
    out.emplace("out.txt");
    out->print("done").newline();
    dos::TextInput in("in.txt");
    // Reaches both files without being given either object. It writes pending output as a normal
    // close would, and the objects live on in a closed state where reads raise an error.
    dos::close_all();
    EXPECT_EQ(read("out.txt"), "done\r\n");
    EXPECT_FALSE(out->is_open());
    EXPECT_EQ(error_of([&] { in.input_int16(); }), "Bad file name or number: in.txt");
    out.reset(); // closing again writes nothing more
    EXPECT_EQ(read("out.txt"), "done\r\n");
}

TEST_F(Files, OutputLeftOpenByARuntimeErrorKeepsTheOldFile)
{
    write("KADUOUT.DAT", " 1  2 \r\n");
    // The error unwinds through f while its text is still pending. Its destructor must then
    // discard the text, since replacing the old file would leave a half-written hand-off line.
    std::string e = error_of([] {
        dos::TextOutput f("KADUOUT.DAT");
        f.print(int16_t(9));
        program::runtime_error("Overflow");
    });
    EXPECT_EQ(e, "Overflow");
    EXPECT_EQ(read("KADUOUT.DAT"), " 1  2 \r\n");
}

// ---- Records and binary files ---------------------------------------------------------

TEST_F(Files, RecordsPastTheEndReadAsZerosAndPutExtends)
{
    dos::RecordFile f("ResetPts.DAT", 10);
    EXPECT_TRUE(fs::exists("ResetPts.DAT")); // created empty
    EXPECT_EQ(f.records(), 0);
    EXPECT_EQ(f.get(5), std::vector<uint8_t>(10, 0));
    // get_str shows zero bytes as blanks, so a string field from a record that was never written
    // reads as an empty, blank-padded field.
    EXPECT_EQ(dos::get_str(f.get(5), 0, 4), "    ");

    std::vector<uint8_t> rec(10, 0);
    dos::put_str(rec, 0, 4, "AB");
    dos::put_i16(rec, 4, -2);
    dos::put_i32(rec, 6, 0x12345678);
    // Records count from 1, so record 3 covers bytes 20 to 29 and the file grows to 30 bytes. The
    // skipped records 1 and 2 must read as zeros.
    f.put(3, rec);
    EXPECT_EQ(f.records(), 3);
    EXPECT_EQ(f.get(1), std::vector<uint8_t>(10, 0)); // the gap
    std::vector<uint8_t> back = f.get(3);
    EXPECT_EQ(dos::get_str(back, 0, 4), "AB  ");
    EXPECT_EQ(dos::get_i16(back, 4), -2);
    EXPECT_EQ(dos::get_i32(back, 6), 0x12345678);
    std::string bytes = read("ResetPts.DAT");
    ASSERT_EQ(bytes.size(), 30u);
    // The string field is padded with blanks to its 4 bytes, -2 is stored as FE FF, and the 32-bit
    // value has its lowest byte first.
    EXPECT_EQ(bytes.substr(20), std::string("AB  \xFE\xFF\x78\x56\x34\x12", 10));

    f.put(2, std::vector<uint8_t>{1, 2}); // short record: padded with zeros
    EXPECT_EQ(f.get(2), (std::vector<uint8_t>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.records(), 3);
}

TEST_F(Files, RecordNumbersBelowOneAreRefused)
{
    dos::RecordFile f("r.dat", 4);
    EXPECT_EQ(error_of([&] { f.get(0); }), "Bad record number 0: r.dat");
    EXPECT_EQ(error_of([&] { f.put(-1, std::vector<uint8_t>(4)); }), "Bad record number -1: r.dat");
    // Five bytes don't fit a record of 4 and are refused rather than cut, whereas a short record
    // is accepted and padded.
    EXPECT_EQ(error_of([&] { f.put(1, std::vector<uint8_t>(5)); }), "Field overflow: r.dat");
    // The record would start about 4 TiB into the file. Just the fact of an error is checked here,
    // not its text.
    EXPECT_NE(error_of([&] { f.put(int64_t(1) << 40, std::vector<uint8_t>(4)); }), "");
    // None of the refused calls may have left anything in the file.
    EXPECT_EQ(f.records(), 0);
}

TEST_F(Files, CreatingInAMissingDirectoryIsPathNotFound)
{
    EXPECT_EQ(error_of([] { dos::RecordFile f("NODIR\\R.DAT", 8); }), "Path not found: NODIR\\R.DAT");
    EXPECT_EQ(error_of([] { dos::TextOutput f("NODIR\\T.TXT"); }), "Path not found: NODIR\\T.TXT");
    EXPECT_EQ(error_of([] { dos::bsave("NODIR\\I.DAT", std::vector<uint8_t>(3)); }), "Path not found: NODIR\\I.DAT");
}

TEST_F(Files, InstalledDataIsNotCreated)
{
    EXPECT_EQ(error_of([] { dos::RecordFile f("ORBPANEL.DAT", 960, dos::Create::MustExist); }),
              "File not found: ORBPANEL.DAT");
    // The failed open must not leave an empty file behind, which a later open would mistake for
    // installed data.
    EXPECT_FALSE(fs::exists("ORBPANEL.DAT"));
}

TEST_F(Files, FieldsAreLittleEndianAndChecked)
{
    std::vector<uint8_t> rec(16, 0);
    dos::put_f32(rec, 0, 1.5f);
    dos::put_f64(rec, 4, -2.25);
    // 1.5f has the bit pattern 3FC00000, so its two highest bytes, 3F and C0, must sit at offsets
    // 3 and 2.
    EXPECT_EQ(rec[3], 0x3F);
    EXPECT_EQ(rec[2], 0xC0);
    EXPECT_FLOAT_EQ(dos::get_f32(rec, 0), 1.5f);
    EXPECT_DOUBLE_EQ(dos::get_f64(rec, 4), -2.25);
    EXPECT_NE(error_of([&] { dos::get_i32(rec, 13); }), "");
    EXPECT_NE(error_of([&] { dos::put_str(rec, 10, 7, "x"); }), "");
    // Offset plus size would wrap round to 1 here, so a bounds check that adds the two first would
    // let this through. The two cases above miss the 16 bytes by just one.
    EXPECT_NE(error_of([&] { dos::get_i16(rec, size_t(-1)); }), "");
}

TEST_F(Files, OtherHandlesSeeAWrite)
{
    dos::BinaryFile a("WindTbls.dat");
    dos::BinaryFile b("WINDTBLS.DAT");
    // Offsets count from 0. Two bytes at offset 4 of an empty file give a length of 6, with zeros
    // in the gap. The read below starts on the last gap byte and ends one byte past the file,
    // which also reads as zero.
    a.write_at(4, std::vector<uint8_t>{9, 8});
    EXPECT_EQ(b.length(), 6);
    EXPECT_EQ(b.read_at(3, 4), (std::vector<uint8_t>{0, 9, 8, 0}));
}

// ---- Memory images ---------------------------------------------------------------

TEST_F(Files, MemoryImageRoundTrip)
{
    std::vector<uint8_t> bytes = {1, 2, 3, 250};
    dos::bsave("PLBK1.DAT", bytes, 0x1234, 0x0010);
    // A marker byte FD comes first, then the two 16-bit arguments and the data length, low byte
    // first, then the data: 7 + 4 = 11 bytes. The length is passed explicitly because the header
    // contains zero bytes.
    EXPECT_EQ(read("PLBK1.DAT"), std::string("\xFD\x34\x12\x10\x00\x04\x00\x01\x02\x03\xFA", 11));
    EXPECT_EQ(dos::bload("plbk1.dat"), bytes);
    std::vector<uint8_t> dest(6, 77);
    EXPECT_EQ(dos::bload("PLBK1.DAT", dest), 4u);
    EXPECT_EQ(dest, (std::vector<uint8_t>{1, 2, 3, 250, 77, 77}));
}

TEST_F(Files, BadMemoryImagesAreRefused)
{
    // Announces 16 data bytes but holds 2. The others fail in their own ways: tiny.dat ends inside
    // the header, text.dat lacks the FD marker, and big.dat is complete but has 8 bytes for a
    // buffer of 4.
    write("short.dat", std::string("\xFD\0\0\0\0\x10\x00\x01\x02", 9));
    write("tiny.dat", std::string("\xFD\0", 2));
    write("text.dat", "hello there");
    write("big.dat", std::string("\xFD\0\0\0\0\x08\x00", 7) + std::string(8, 'x'));
    std::vector<uint8_t> dest(4);
    // rfind with position 0 tests for a prefix, so the message may go on with further detail after
    // the file name.
    EXPECT_EQ(error_of([&] { dos::bload("short.dat", dest); }).rfind("Input past end of file: short.dat", 0), 0u);
    EXPECT_EQ(error_of([&] { dos::bload("tiny.dat"); }).rfind("Input past end of file: tiny.dat", 0), 0u);
    EXPECT_EQ(error_of([&] { dos::bload("text.dat"); }), "Not a memory image: text.dat");
    EXPECT_EQ(error_of([&] { dos::bload("big.dat", dest); }).rfind("Memory image larger than its buffer: big.dat", 0),
              0u);
    EXPECT_EQ(error_of([&] { dos::bload("none.dat"); }), "File not found: none.dat");
    EXPECT_EQ(dest, std::vector<uint8_t>(4, 0)); // untouched
}

TEST_F(Files, ReadPartReportsDosCodes)
{
    write("voice.voc", "0123456789");
    std::vector<uint8_t> out(6, '.');
    // Asking for 6 bytes at offset 7 of a 10-byte file is no error. The count says 3, and the rest
    // of the buffer keeps its dots, so callers must go by bytes and not by the buffer size.
    dos::ReadResult r = dos::read_part("VOICE.VOC", 7, out);
    EXPECT_EQ(r.dos_error, 0);
    EXPECT_EQ(r.bytes, 3u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "789...");
    EXPECT_EQ(dos::read_part("missing.voc", 0, out).dos_error, 2);
    // A missing directory gives the same code as a missing file.
    EXPECT_EQ(dos::read_part("nodir\\missing.voc", 0, out).dos_error, 2);
    EXPECT_FALSE(fs::exists("missing.voc"));
}

// ---- Directory services -------------------------------------------------------------

TEST_F(Files, FindFirstCountsFilesNotDirectories)
{
    write("PLBK1.DAT", "abc");
    fs::create_directory("VEXOVOC");
    EXPECT_TRUE(dos::file_exists("plbk1.dat"));
    EXPECT_TRUE(dos::file_exists("PLBK*.DAT"));
    EXPECT_FALSE(dos::file_exists("VEXOVOC"));
    EXPECT_FALSE(dos::file_exists("vexovoc\\"));
    EXPECT_FALSE(dos::file_exists("PLBK2.DAT"));
    EXPECT_EQ(dos::file_length("Plbk1.Dat"), 3);
    // -1 stands for no such file, which keeps it apart from an empty file of length 0. Directories
    // count as no file here too.
    EXPECT_EQ(dos::file_length("nothing.dat"), -1);
    EXPECT_EQ(dos::file_length("VEXOVOC"), -1);
}

TEST_F(Files, WildcardsMatchNameAndExtensionIgnoringCase)
{
    // Name and extension are matched separately. That is why * alone rejects A.TXT, while *.*
    // accepts README without any extension. A ? stands for exactly one character, so PLBK?.DAT
    // misses PLBK12.DAT, and names that start with a dot stay hidden.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.DAT", "plbk1.dat", true},      {"*.DAT", "PLBK1.DATA", false}, {"PLBK*.DAT", "PLBK12.DAT", true},
        {"PLBK*.DAT", "PlbkArea.dat", true}, {"PLBK?.DAT", "PLBK12.DAT", false}, {"PLBK?.DAT", "plbk3.DAT", true},
        {"*.*", "README", true},           {"*", "README", true},          {"*", "A.TXT", false},
        {"*.VOC", ".hidden.voc", false},   {"*.VOC", "comm5by.voc", true}, {"A?C", "ABC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(Files, ListingAndKillFollowThePattern)
{
    for (const char* n : {"PLBK2.DAT", "plbk1.dat", "PlbkArea.dat", "Other.dat", "PLBK1.TXT"})
        write(n, "x");
    fs::create_directory("PLBKDIR.DAT");
    // The order ignores case; a plain byte sort would put PLBK2.DAT first. Names come back as
    // spelled on disk, and PLBKDIR.DAT is left out although it fits the pattern, because it is a
    // directory.
    EXPECT_EQ(dos::list_files("PLBK*.DAT"), (std::vector<std::string>{"plbk1.dat", "PLBK2.DAT", "PlbkArea.dat"}));
    EXPECT_EQ(dos::list_files("nodir\\*.DAT"), std::vector<std::string>{});

    EXPECT_EQ(dos::try_kill("PLBK?.DAT"), 0);
    EXPECT_EQ(dos::list_files("*.*"), (std::vector<std::string>{"Other.dat", "PLBK1.TXT", "PlbkArea.dat"}));
    // The first call removed both matches, and a pattern that matches nothing is an error, not an
    // empty success.
    EXPECT_EQ(dos::try_kill("PLBK?.DAT"), dos::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(error_of([] { dos::kill("PLBK9.DAT"); }), "File not found: PLBK9.DAT");
    EXPECT_TRUE(fs::is_directory("PLBKDIR.DAT"));
    dos::kill("other.DAT");
    EXPECT_FALSE(fs::exists("Other.dat"));
}

TEST_F(Files, RenameMkdirRmdir)
{
    write("a.txt", "1");
    write("b.txt", "2");
    EXPECT_EQ(dos::try_rename("A.TXT", "c.txt"), 0);
    EXPECT_EQ(read("c.txt"), "1");
    EXPECT_EQ(dos::try_rename("a.txt", "d.txt"), dos::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(dos::try_rename("c.txt", "B.TXT"), dos::ERR_FILE_EXISTS);
    // The target name finds the source file itself, since case is ignored. The check for an
    // existing target must let that through, or a file's spelling could never be changed.
    EXPECT_EQ(dos::try_rename("c.txt", "C.TXT"), 0); // a change of spelling only
    EXPECT_TRUE(fs::exists("C.TXT"));

    EXPECT_EQ(dos::try_mkdir("D:\\VEXOVOC"), 0);
    EXPECT_TRUE(fs::is_directory(dir_ / "ramdisk/VEXOVOC"));
    EXPECT_EQ(dos::try_mkdir("d:\\vexovoc"), dos::ERR_PATH_ACCESS);
    EXPECT_EQ(dos::try_mkdir("no\\such\\dir"), dos::ERR_PATH_NOT_FOUND);
    write(dir_ / "ramdisk/VEXOVOC/X.VOC", "x");
    // A directory that still holds a file can't be removed, so the next line empties it first. The
    // trailing backslash in the call after that is accepted.
    EXPECT_EQ(dos::try_rmdir("D:\\VEXOVOC"), dos::ERR_PATH_ACCESS);
    dos::kill("D:\\VEXOVOC\\*.*");
    EXPECT_EQ(dos::try_rmdir("D:\\VEXOVOC\\"), 0);
    EXPECT_EQ(dos::try_rmdir("D:\\VEXOVOC"), dos::ERR_PATH_NOT_FOUND);
}

TEST_F(Files, CopyTruncatesTheDestinationAndCleansUpOnFailure)
{
    std::string big(25001, 'v');
    // One byte that differs from the rest makes a dropped or repeated stretch show up, which a
    // uniform file would reveal merely through its length. The destination starts out longer, so a
    // missing truncation is caught as well.
    big[10000] = 'X';
    write("COMM5BY.VOC", big);
    write("dest.voc", std::string(40000, 'o'));
    EXPECT_EQ(dos::copy_file("comm5by.voc", "DEST.VOC"), 0);
    EXPECT_EQ(read("dest.voc"), big);

    write("empty.voc", "");
    EXPECT_EQ(dos::copy_file("empty.voc", "e2.voc"), 0);
    EXPECT_EQ(read("e2.voc"), "");

    // A missing source deletes a destination that was there.
    EXPECT_EQ(dos::copy_file("gone.voc", "dest.voc"), dos::ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists("dest.voc"));
    EXPECT_EQ(dos::copy_file("COMM5BY.VOC", "nodir\\x.voc"), dos::ERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos::copy_file("COMM5BY.VOC", "Q:\\x.voc"), dos::ERR_DEVICE_UNAVAILABLE);
    // /dev/full is a Linux device on which every write fails for lack of space, which gives a full
    // disk on demand. The leading backslash leads there through the host's root.
    EXPECT_EQ(dos::copy_file("COMM5BY.VOC", "\\dev\\full"), dos::ERR_DISK_FULL);
    // Opening the destination for truncation first would destroy the source here, so the contents
    // are compared as well as the code.
    EXPECT_EQ(dos::copy_file("COMM5BY.VOC", "comm5by.voc"), 0); // onto itself
    EXPECT_EQ(read("COMM5BY.VOC"), big);
}

} // namespace

namespace {

TEST_F(Files, ADriveGivenACapacityRefusesACopyBeyondIt)
{
    // The limit is in bytes and covers what is already on the drive: with 400 in use, 600 more fit
    // exactly and 601 are refused.
    dos::set_drive_capacity('D', 1000);
    fs::create_directories(dir_ / "ramdisk/VEXOVOC");
    write(dir_ / "ramdisk/VEXOVOC/OLD.VOC", std::string(400, 'o'));
    write("six.voc", std::string(600, 's'));
    write("seven.voc", std::string(601, 's'));
    EXPECT_EQ(dos::copy_file("seven.voc", "D:\\VEXOVOC\\SEVEN.VOC"), dos::ERR_DISK_FULL);
    EXPECT_FALSE(fs::exists(dir_ / "ramdisk/VEXOVOC/SEVEN.VOC"));
    EXPECT_EQ(dos::copy_file("six.voc", "D:\\VEXOVOC\\SIX.VOC"), 0); // exactly full
    EXPECT_EQ(dos::copy_file("six.voc", "D:\\VEXOVOC\\SIX.VOC"), 0); // replacing itself takes no more
    EXPECT_EQ(dos::copy_file("six.voc", "here.voc"), 0);             // other directories are not limited
    // A capacity of 0 lifts the limit again. The same copy now succeeds although the drive ends up
    // holding 1601 bytes.
    dos::set_drive_capacity('D', 0);
    EXPECT_EQ(dos::copy_file("seven.voc", "D:\\VEXOVOC\\SEVEN.VOC"), 0);
}

} // namespace
