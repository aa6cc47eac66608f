// Open files: the registry that close_all() walks, and the text files read
// item by item or by line and written with print zones.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/basic.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/program.h"

namespace dos {

std::vector<OpenFile*>& detail::open_files()
{
    // Never destroyed: files kept in static storage unregister at exit, in
    // whatever order the statics go.
    static auto* files = new std::vector<OpenFile*>;
    return *files;
}

namespace {

std::vector<OpenFile*>& registry() { return detail::open_files(); }

constexpr char CTRL_Z = 0x1A;
constexpr int ZONE_WIDTH = 14;

} // namespace

// ---- OpenFile -----------------------------------------------------------------

OpenFile::OpenFile(const std::string& dos_name)
    : dos_name_(dos_name), exceptions_at_open_(std::uncaught_exceptions())
{
    registry().push_back(this);
}

OpenFile::~OpenFile()
{
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void OpenFile::close()
{
    if (!open_)
        return;
    open_ = false;
    if (int e = do_close())
        fail(e, dos_name_);
}

void OpenFile::check_open() const
{
    if (!open_)
        fail(ERR_BAD_FILE_NUMBER, dos_name_);
}

void close_all()
{
    // Close everything before reporting the first failure, so that one bad
    // file does not keep the others' output from being written.
    int first_error = 0;
    std::string first_name;
    std::vector<OpenFile*> files = registry();
    for (OpenFile* f : files) {
        if (!f->open_)
            continue;
        f->open_ = false;
        int e = f->do_close();
        if (e && !first_error) {
            first_error = e;
            first_name = f->dos_name_;
        }
    }
    if (first_error)
        fail(first_error, first_name);
}

// ---- TextInput ----------------------------------------------------------------

TextInput::TextInput(const std::string& dos_name) : OpenFile(dos_name)
{
    path_ = resolve(dos_name);
    int e = detail::read_whole(path_, data_);
    if (e)
        fail(detail::error_from_errno(e), dos_name);
    open_ = true;
}

TextInput::~TextInput() { open_ = false; }

int TextInput::do_close()
{
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
    return 0;
}

bool TextInput::eof() const
{
    check_open();
    return pos_ >= data_.size() || data_[pos_] == CTRL_Z;
}

void TextInput::skip_separators()
{
    while (pos_ < data_.size()) {
        char c = data_[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++pos_;
        else
            break;
    }
    if (eof())
        fail(ERR_INPUT_PAST_END, dos_name_);
}

// After an item: blanks, then one comma, or one line end (CR LF, CR or LF).
void TextInput::after_item()
{
    while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t'))
        ++pos_;
    if (pos_ >= data_.size())
        return;
    if (data_[pos_] == ',') {
        ++pos_;
    } else if (data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n')
            ++pos_;
    } else if (data_[pos_] == '\n') {
        ++pos_;
    }
}

std::string TextInput::number_text()
{
    check_open();
    skip_separators();
    size_t start = pos_;
    while (pos_ < data_.size()) {
        char c = data_[pos_];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == CTRL_Z)
            break;
        ++pos_;
    }
    std::string text = data_.substr(start, pos_ - start);
    after_item();
    return text;
}

// Reads one item; a runtime error on the way names the file and the item.
template <typename F> auto TextInput::item(F read)
{
    check_open();
    ++items_;
    try {
        return read();
    } catch (const program::RuntimeError& e) {
        std::string message = e.what();
        if (message.find(dos_name_) == std::string::npos)
            message += " in " + dos_name_;
        program::runtime_error(message + ", item " + std::to_string(items_));
    }
}

double TextInput::input_double()
{
    return item([&] { return basic::VAL(number_text()); });
}

float TextInput::input_single()
{
    return item([&] {
        double v = basic::VAL(number_text());
        if (std::fabs(v) > 3.4028234663852886e38)
            basic::overflow();
        return static_cast<float>(v);
    });
}

int16_t TextInput::input_int16()
{
    return item([&] { return basic::CINT(basic::VAL(number_text())); });
}

int32_t TextInput::input_int32()
{
    return item([&] { return basic::CLNG(basic::VAL(number_text())); });
}

std::string without_item_number(const std::string& message)
{
    const std::string mark = ", item ";
    size_t at = message.rfind(mark);
    if (at == std::string::npos || at + mark.size() == message.size())
        return message;
    for (size_t i = at + mark.size(); i < message.size(); ++i)
        if (message[i] < '0' || message[i] > '9')
            return message;
    return message.substr(0, at);
}

std::string TextInput::input_string()
{
    return item([&] { return read_string(); });
}

std::string TextInput::read_string()
{
    check_open();
    skip_separators();
    std::string text;
    if (data_[pos_] == '"') {
        ++pos_;
        while (pos_ < data_.size() && data_[pos_] != '"' && data_[pos_] != '\r' &&
               data_[pos_] != '\n' && data_[pos_] != CTRL_Z)
            text += data_[pos_++];
        if (pos_ < data_.size() && data_[pos_] == '"')
            ++pos_;
        // Anything between the closing quote and the separator is dropped.
        while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' &&
               data_[pos_] != '\n' && data_[pos_] != CTRL_Z)
            ++pos_;
    } else {
        while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' &&
               data_[pos_] != '\n' && data_[pos_] != CTRL_Z)
            text += data_[pos_++];
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
    }
    after_item();
    return text;
}

std::string TextInput::line_input()
{
    return item([&] { return read_line(); });
}

std::string TextInput::read_line()
{
    check_open();
    if (eof())
        fail(ERR_INPUT_PAST_END, dos_name_);
    size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n' && data_[pos_] != CTRL_Z)
        ++pos_;
    std::string line = data_.substr(start, pos_ - start);
    if (pos_ < data_.size() && data_[pos_] == '\r')
        ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n')
        ++pos_;
    return line;
}

// ---- TextOutput ---------------------------------------------------------------

TextOutput::TextOutput(const std::string& dos_name, Mode mode) : OpenFile(dos_name)
{
    path_ = resolve(dos_name);
    detail::Kind k = detail::kind_of(path_);
    if (k == detail::Kind::Directory)
        fail(ERR_PATH_ACCESS, dos_name);
    if (mode == Mode::Append && k == detail::Kind::File) {
        if (int e = detail::read_whole(path_, data_))
            fail(detail::error_from_errno(e), dos_name);
        // Appending goes after a Ctrl-Z that ends the old text.
        size_t z = data_.find(CTRL_Z);
        if (z != std::string::npos)
            data_.resize(z);
        size_t nl = data_.find_last_of('\n');
        column_ = static_cast<int>(nl == std::string::npos ? data_.size() : data_.size() - nl - 1);
    } else {
        // A missing file is created by the close, whole: a program killed
        // before it leaves no empty file behind. The open fails as the
        // runtime's would where the file could not be created. An existing
        // file keeps its old content until the close.
        if (k == detail::Kind::Missing) {
            if (int e = detail::check_creatable(path_))
                fail(e, dos_name);
        }
    }
    open_ = true;
}

TextOutput::~TextOutput()
{
    if (!open_)
        return;
    open_ = false;
    if (std::uncaught_exceptions() > exceptions_at_open_) {
        // The program is ending abnormally in the middle of writing: keep
        // the old file rather than a half-written new one.
        std::fprintf(stderr, "Not written (left unclosed): %s\n", dos_name_.c_str());
        return;
    }
    if (int e = do_close())
        std::fprintf(stderr, "%s: %s\n", error_text(e).c_str(), dos_name_.c_str());
}

int TextOutput::do_close()
{
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data_.data()), data_.size());
    int e = detail::write_atomic(path_, bytes);
    data_.clear();
    return e ? detail::write_error(e) : 0;
}

TextOutput& TextOutput::print(std::string_view s)
{
    check_open();
    data_.append(s);
    size_t nl = s.find_last_of('\n');
    if (nl == std::string_view::npos)
        column_ += static_cast<int>(s.size());
    else
        column_ = static_cast<int>(s.size() - nl - 1);
    return *this;
}

TextOutput& TextOutput::print_integer(int64_t v) { return print(basic::STR(v) + " "); }
TextOutput& TextOutput::print(float v) { return print(basic::STR(v) + " "); }
TextOutput& TextOutput::print(double v) { return print(basic::STR(v) + " "); }

TextOutput& TextOutput::zone()
{
    int next = (column_ / ZONE_WIDTH + 1) * ZONE_WIDTH;
    return print(std::string(static_cast<size_t>(next - column_), ' '));
}

TextOutput& TextOutput::newline() { return print("\r\n"); }

} // namespace dos
