#include "platform/program.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/bios_font.h"
#include "platform/files.h"
#include "platform/present.h"
#include "platform/vga.h"

namespace program {

namespace {

namespace fs = std::filesystem;

Context current;
std::string last_error_message;

constexpr double ERROR_WAIT_SECONDS = 10.0;

// The program's own executable: the kernel's word for the real program on a
// screen; the path it was started by otherwise (tests and tools start entries
// of programs they are not).
std::string own_path(platform::Host& host, std::span<const char* const> argv)
{
    std::error_code ec;
    if (host.interactive() || argv.empty() || !argv[0] || !*argv[0]) {
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec)
            return exe.string();
    }
    if (argv.empty() || !argv[0])
        return {};
    fs::path p = fs::absolute(argv[0], ec);
    return ec ? std::string(argv[0]) : p.lexically_normal().string();
}

// The text screen after a runtime error: the message from the top row,
// wrapped at 80 columns, grey on black.
void show_on_text_screen(const std::string& text, bool hint)
{
    vga::set_mode(vga::Mode::Text80x25);
    vga::set_text_font(platform::BIOS_FONT_8X16);
    vga::Card& c = vga::card();
    c.text.fill(0x0720);
    int row = 0, col = 0;
    for (char ch : text) {
        if (row >= 25)
            break;
        if (ch == '\n') {
            ++row;
            col = 0;
            continue;
        }
        c.text[size_t(row) * 80 + size_t(col)] = uint16_t(0x0700 | uint8_t(ch));
        if (++col == 80) {
            ++row;
            col = 0;
        }
    }
    if (col > 0)
        ++row;
    if (hint && row + 1 < 25) {
        const char* line = "Press any key to continue";
        for (int i = 0; line[i]; ++i)
            c.text[size_t(row + 1) * 80 + size_t(i)] = uint16_t(0x0700 | uint8_t(line[i]));
        row += 2;
    }
    c.cursor_row = row < 25 ? row : 24;
    c.cursor_col = 0;
    platform::present_now();
}

// Until a key, a click or the window's close, at most ten seconds.
void wait_for_key(platform::Host& host)
{
    const double start = host.now().seconds;
    std::vector<platform::InputEvent> events;
    for (;;) {
        events.clear();
        host.poll(events);
        for (const platform::InputEvent& e : events) {
            using T = platform::InputEvent::Type;
            if (e.type == T::KeyDown || e.type == T::MouseDown || e.type == T::Quit)
                return;
        }
        double waited = host.now().seconds - start;
        if (waited < 0)
            waited += 86400.0; // past midnight
        if (waited >= ERROR_WAIT_SECONDS)
            return;
        platform::present_if_due();
        host.sleep(0.01);
    }
}

// A file the program looks for beside itself and does not find, when it was
// started outside its run directory: where the system is laid out.
std::string where_to_start(const std::string& message)
{
    if (message.rfind("File not found", 0) != 0 || current.run_dir.empty())
        return {};
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (ec || fs::equivalent(here, current.run_dir, ec) || ec)
        return {};
    return "The programs and their data are laid out in " + current.run_dir +
           " (build/run of the build; make run starts the system there), not in " +
           here.string() + ".";
}

int report_runtime_error(platform::Host& host, const std::string& message)
{
    last_error_message = message;
    std::string text = "Runtime error: " + message;
    std::string hint = where_to_start(message);
    if (!hint.empty())
        text += "\n" + hint;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    show_on_text_screen(text, host.interactive());
    if (host.interactive())
        wait_for_key(host);
    return 1;
}

bool ends_with_exe(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& ch : tail)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return tail == ".EXE";
}

// The Linux path of a program's DOS name: a name without a drive or a leading
// separator is in the run directory.
std::string resolve_program(const std::string& dos_name)
{
    bool has_drive = dos_name.size() >= 2 && dos_name[1] == ':';
    bool rooted = !dos_name.empty() && (dos_name[0] == '\\' || dos_name[0] == '/');
    if (has_drive || rooted || current.run_dir.empty())
        return dos::resolve(dos_name);
    return dos::resolve(current.run_dir + "/" + dos_name);
}

} // namespace

const Context& context() { return current; }

const std::string& last_error() { return last_error_message; }

void runtime_error(const std::string& message) { throw RuntimeError(message); }

void end(int status) { throw End{status}; }

void chain(const std::string& dos_name)
{
    std::string name = dos_name;
    if (ends_with_exe(name))
        name.resize(name.size() - 4);
    throw Chain{resolve_program(name), {}};
}

// The temporaries that a program killed in the middle of a whole-file write
// left beside the file: in the current directory (the bare-named files) and
// the directories under it (the data directory).
static void remove_stale_temporaries()
{
    std::error_code ec;
    dos::remove_stale_temporaries(".");
    for (const fs::directory_entry& e : fs::directory_iterator(".", ec))
        if (e.is_directory(ec) && !e.is_symlink(ec))
            dos::remove_stale_temporaries(e.path().string());
}

int run(platform::Host& host, std::span<const char* const> argv, Entry entry)
{
    remove_stale_temporaries();
    platform::set_host(&host);
    last_error_message.clear();
    current = Context{};
    current.self = own_path(host, argv);
    current.run_dir = fs::path(current.self).parent_path().string();
    for (size_t i = 1; i < argv.size(); ++i)
        current.args.emplace_back(argv[i] ? argv[i] : "");

    int status = 0;
    bool failed = false;
    std::string error;
    std::optional<Chain> next;
    try {
        status = entry(current.args);
    } catch (const RuntimeError& e) {
        failed = true;
        error = e.what();
    } catch (const Chain& c) {
        next = c;
    } catch (const End& e) {
        status = e.status;
    } catch (const std::exception& e) {
        failed = true;
        error = e.what();
    }
    // Every way out closes the files, so that what the program wrote is on
    // disk before the next program reads it.
    try {
        dos::close_all();
    } catch (const RuntimeError& e) {
        if (!failed) {
            failed = true;
            error = e.what();
            next.reset();
        }
    }
    if (failed)
        return report_runtime_error(host, error);
    if (next) {
        if (host.exec(next->path, next->args))
            return 0;
        return report_runtime_error(host, "cannot start " + next->path);
    }
    return status;
}

} // namespace program
