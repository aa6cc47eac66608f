#include "platform/host_headless.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/png.h"
#include "platform/present.h"

namespace platform {

namespace {

struct KeyName {
    const char* name;
    uint16_t code;
};

// PC scan code set 1 make codes.
constexpr KeyName KEY_NAMES[] = {
    {"Esc", 0x01}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06},
    {"6", 0x07}, {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"-", 0x0C},
    {"=", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F}, {"Q", 0x10}, {"W", 0x11},
    {"E", 0x12}, {"R", 0x13}, {"T", 0x14}, {"Y", 0x15}, {"U", 0x16}, {"I", 0x17},
    {"O", 0x18}, {"P", 0x19}, {"[", 0x1A}, {"]", 0x1B}, {"Enter", 0x1C}, {"Ctrl", 0x1D},
    {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22}, {"H", 0x23},
    {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {";", 0x27}, {"'", 0x28}, {"`", 0x29},
    {"LShift", 0x2A}, {"\\", 0x2B}, {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E}, {"V", 0x2F},
    {"B", 0x30}, {"N", 0x31}, {"M", 0x32}, {",", 0x33}, {".", 0x34}, {"/", 0x35},
    {"RShift", 0x36}, {"KP*", 0x37}, {"Alt", 0x38}, {"Space", 0x39}, {"CapsLock", 0x3A},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40},
    {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"NumLock", 0x45},
    {"ScrollLock", 0x46}, {"KP7", 0x47}, {"KP8", 0x48}, {"KP9", 0x49}, {"KP-", 0x4A},
    {"KP4", 0x4B}, {"KP5", 0x4C}, {"KP6", 0x4D}, {"KP+", 0x4E}, {"+", 0x4E}, {"KP1", 0x4F},
    {"KP2", 0x50}, {"KP3", 0x51}, {"KP0", 0x52}, {"KP.", 0x53}, {"F11", 0x57},
    {"F12", 0x58},
    // The grey keys, sent with an E0 prefix.
    {"KPEnter", 0xE01C}, {"RCtrl", 0xE01D}, {"KP/", 0xE035}, {"RAlt", 0xE038},
    {"Home", 0xE047}, {"Up", 0xE048}, {"PgUp", 0xE049}, {"Left", 0xE04B},
    {"Right", 0xE04D}, {"End", 0xE04F}, {"Down", 0xE050}, {"PgDn", 0xE051},
    {"Ins", 0xE052}, {"Del", 0xE053},
};

bool same_name(const std::string& a, const char* b)
{
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int64_t to_ticks(double seconds)
{
    return std::llround(seconds * double(HEADLESS_TICKS_PER_SECOND));
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[(m - 1) % 12];
}

std::string frame_name(const std::string& dir, long n)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.png", n);
    return dir.empty() ? std::string(name) : dir + "/" + name;
}

bool parse_number(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

bool parse_int(const std::string& s, long lo, long hi, int& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (!end || *end != '\0' || n < lo || n > hi)
        return false;
    v = int(n);
    return true;
}

// "Shift+Ctrl+F3" into its code and mods.
bool parse_key(const std::string& text, uint16_t& code, uint16_t& mods)
{
    mods = 0;
    std::string rest = text;
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size())
            break;
        std::string prefix = rest.substr(0, plus);
        if (same_name(prefix, "Shift"))
            mods |= MOD_SHIFT;
        else if (same_name(prefix, "Ctrl"))
            mods |= MOD_CTRL;
        else if (same_name(prefix, "Alt"))
            mods |= MOD_ALT;
        else if (same_name(prefix, "Num"))
            mods |= MOD_NUMLOCK;
        else
            break;
        rest = rest.substr(plus + 1);
    }
    code = key_code(rest);
    return code != 0;
}

} // namespace

uint16_t key_code(const std::string& name)
{
    for (const KeyName& k : KEY_NAMES)
        if (same_name(name, k.name))
            return k.code;
    return 0;
}

HeadlessHost::HeadlessHost(LocalTime start, int audio_rate)
    : start_(start), rate_(audio_rate < 0 ? 0 : audio_rate),
      frame_(size_t(SCREEN_W) * SCREEN_H, 0)
{
}

void HeadlessHost::advance_ticks(int64_t n)
{
    if (n <= 0)
        return;
    ticks_ += n;
    idle_polls_ = 0;
    if (rate_ > 0) {
        audio_ticks_ += n * rate_;
        int64_t played = audio_ticks_ / HEADLESS_TICKS_PER_SECOND;
        audio_ticks_ %= HEADLESS_TICKS_PER_SECOND;
        size_t k = size_t(std::min<int64_t>(played, int64_t(audio_.size())));
        if (capture_audio_)
            played_.insert(played_.end(), audio_.begin(), audio_.begin() + long(k));
        audio_.erase(audio_.begin(), audio_.begin() + long(k));
    }
}

void HeadlessHost::advance(double seconds)
{
    if (seconds > 0)
        advance_ticks(to_ticks(seconds));
}

bool HeadlessHost::wants_picture() { return keep_frames_ || capture_due(presents_ + 1); }

void HeadlessHost::present(const uint32_t* rgb)
{
    // A picture made elsewhere than in frame_ is copied in; none leaves
    // frame_ as the last kept one.
    if (rgb && rgb != frame_.data()) {
        std::copy(rgb, rgb + frame_.size(), frame_.begin());
        memo_.forget();
    }
    ++presents_;
    if (rgb)
        kept_present_ = presents_;
    write_capture();
    advance_ticks(present_ticks_);
    last_present_ = ticks_;
}

// Whether the present of that number, made now, is written by a capture.
bool HeadlessHost::capture_due(long present) const
{
    return (capture_every_ > 0 && present % capture_every_ == 0) ||
           (!capture_times_.empty() && capture_times_.front() <= ticks_);
}

bool HeadlessHost::set_frame_rate(int fps)
{
    if (fps < 1 || fps > HEADLESS_MAX_FRAME_RATE)
        return false;
    fps_ = fps;
    present_ticks_ = std::max<int64_t>(1, std::llround(double(HEADLESS_TICKS_PER_SECOND) / fps));
    return true;
}

void HeadlessHost::write_capture()
{
    bool every = capture_every_ > 0 && presents_ % capture_every_ == 0;
    bool timed = false;
    while (!capture_times_.empty() && capture_times_.front() <= ticks_) {
        capture_times_.erase(capture_times_.begin());
        timed = true;
    }
    if (!every && !timed)
        return;
    std::string path = frame_name(every ? capture_dir_ : capture_times_dir_, presents_);
    std::string error;
    if (write_png(path, frame_.data(), SCREEN_W, SCREEN_H, &error))
        captured_.push_back(path);
    else if (capture_error_.empty())
        capture_error_ = error;
    if (every && timed && capture_times_dir_ != capture_dir_) {
        path = frame_name(capture_times_dir_, presents_);
        if (write_png(path, frame_.data(), SCREEN_W, SCREEN_H, &error))
            captured_.push_back(path);
        else if (capture_error_.empty())
            capture_error_ = error;
    }
}

bool HeadlessHost::frame_due() { return ticks_ - last_present_ >= present_ticks_; }

void HeadlessHost::poll(std::vector<InputEvent>& out)
{
    if (idle_polls_ >= HEADLESS_FREE_POLLS) {
        advance_ticks(HEADLESS_POLL_TICKS);
        idle_polls_ = HEADLESS_FREE_POLLS;
    } else {
        ++idle_polls_;
    }
    while (next_event_ < events_.size() && events_[next_event_].at <= ticks_)
        out.push_back(events_[next_event_++].event);
}

JoystickState HeadlessHost::joystick()
{
    while (next_joy_ < joy_.size() && joy_[next_joy_].at <= ticks_) {
        const JoyChange& c = joy_[next_joy_++];
        switch (c.kind) {
        case JoyChange::Kind::Whole:
            joy_now_ = c.state;
            break;
        case JoyChange::Kind::Axes:
            joy_now_.present = true;
            joy_now_.x = c.state.x;
            joy_now_.y = c.state.y;
            break;
        case JoyChange::Kind::Absent:
            joy_now_ = JoystickState{};
            break;
        case JoyChange::Kind::Button:
            joy_now_.button[c.button - 1] = c.down;
            break;
        }
    }
    return joy_now_;
}

LocalTime HeadlessHost::now()
{
    LocalTime t = start_;
    // Whole seconds and the fraction apart, so that the fraction keeps its
    // resolution however long the run.
    int64_t whole = ticks_ / HEADLESS_TICKS_PER_SECOND;
    double frac = double(ticks_ % HEADLESS_TICKS_PER_SECOND) / HEADLESS_TICKS_PER_SECOND;
    int64_t start_whole = int64_t(std::floor(start_.seconds));
    double seconds = (start_.seconds - double(start_whole)) + frac;
    int64_t total = start_whole + whole;
    if (seconds >= 1.0) {
        seconds -= 1.0;
        ++total;
    }
    int64_t days = total / 86400;
    t.seconds = double(total % 86400) + seconds;
    for (int64_t d = 0; d < days; ++d) {
        if (++t.day > days_in_month(t.year, t.month)) {
            t.day = 1;
            if (++t.month > 12) {
                t.month = 1;
                ++t.year;
            }
        }
    }
    return t;
}

void HeadlessHost::sleep(double seconds) { advance(seconds); }

void HeadlessHost::audio_write(const int16_t* samples, size_t count)
{
    if (rate_ > 0)
        audio_.insert(audio_.end(), samples, samples + count);
}

bool HeadlessHost::exec(const std::string& path, const std::vector<std::string>& args)
{
    execs_.push_back({path, args});
    return true;
}

void HeadlessHost::add_event(double at_seconds, const InputEvent& e)
{
    int64_t at = to_ticks(at_seconds);
    auto pos = std::upper_bound(events_.begin() + long(next_event_), events_.end(), at,
                                [](int64_t t, const Timed& x) { return t < x.at; });
    events_.insert(pos, Timed{at, e});
}

void HeadlessHost::add_joy_change(const JoyChange& c)
{
    auto pos = std::upper_bound(joy_.begin() + long(next_joy_), joy_.end(), c.at,
                                [](int64_t t, const JoyChange& x) { return t < x.at; });
    joy_.insert(pos, c);
}

void HeadlessHost::set_joystick_at(double at_seconds, const JoystickState& js)
{
    JoyChange c{JoyChange::Kind::Whole, to_ticks(at_seconds), js};
    add_joy_change(c);
}

void HeadlessHost::capture_every(int n, const std::string& dir)
{
    capture_every_ = n > 0 ? n : 0;
    capture_dir_ = dir;
}

void HeadlessHost::capture_at(std::vector<double> times, const std::string& dir)
{
    capture_times_.clear();
    for (double t : times)
        capture_times_.push_back(to_ticks(t));
    std::sort(capture_times_.begin(), capture_times_.end());
    capture_times_dir_ = dir;
}

bool HeadlessHost::snapshot(const std::string& path, std::string* error) const
{
    if (frame_kept())
        return write_png(path, frame_.data(), SCREEN_W, SCREEN_H, error);
    std::vector<uint32_t> now(frame_.size());
    make_picture(now.data());
    return write_png(path, now.data(), SCREEN_W, SCREEN_H, error);
}

bool HeadlessHost::load_script(const std::string& text, std::string& error,
                               const std::string& source)
{
    struct Pending {
        double at;
        bool is_event;
        InputEvent event;
        JoyChange joy;
    };
    std::vector<Pending> pending;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = source + ":" + std::to_string(number) + ": " + why + ": \"" + line + "\"";
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty() || w[0][0] == '#')
            continue;
        double at = 0;
        if (!parse_number(w[0], at) || at < 0)
            return fail("expected a time in seconds");
        if (w.size() < 2)
            return fail("expected an event after the time");
        const std::string& what = w[1];
        auto event = [&](double t, const InputEvent& e) {
            pending.push_back(Pending{t, true, e, JoyChange{}});
        };
        auto joy = [&](const JoyChange& c) {
            pending.push_back(Pending{at, false, InputEvent{}, c});
        };
        if (what == "key" || what == "keyup" || what == "press") {
            uint16_t code = 0, mods = 0;
            if (w.size() != 3)
                return fail("expected one key name");
            if (!parse_key(w[2], code, mods))
                return fail("unknown key \"" + w[2] + "\"");
            InputEvent e;
            e.scancode = code;
            e.mods = mods;
            e.type = what == "keyup" ? InputEvent::Type::KeyUp : InputEvent::Type::KeyDown;
            event(at, e);
            if (what == "press") {
                e.type = InputEvent::Type::KeyUp;
                event(at + 0.05, e);
            }
        } else if (what == "mouse") {
            InputEvent e;
            if (w.size() < 4 || w.size() > 6 || !parse_int(w[2], 0, SCREEN_W - 1, e.x) ||
                !parse_int(w[3], 0, SCREEN_H - 1, e.y))
                return fail("expected mouse X Y [down|up [left|right]] inside 640 x 480");
            e.type = InputEvent::Type::MouseMove;
            event(at, e);
            if (w.size() >= 5) {
                if (w[4] == "down")
                    e.type = InputEvent::Type::MouseDown;
                else if (w[4] == "up")
                    e.type = InputEvent::Type::MouseUp;
                else
                    return fail("expected down or up after the mouse position");
                e.button = 1;
                if (w.size() == 6) {
                    if (w[5] == "right")
                        e.button = 2;
                    else if (w[5] != "left")
                        return fail("expected left or right as the mouse button");
                }
                event(at, e);
            }
        } else if (what == "joy") {
            JoyChange c{JoyChange::Kind::Axes, to_ticks(at), JoystickState{}};
            if (w.size() == 3 && w[2] == "none") {
                c.kind = JoyChange::Kind::Absent;
            } else if (w.size() != 4 || !parse_int(w[2], -32768, 32767, c.state.x) ||
                       !parse_int(w[3], -32768, 32767, c.state.y)) {
                return fail("expected joy X Y (-32768..32767) or joy none");
            }
            joy(c);
        } else if (what == "joybutton") {
            JoyChange c{JoyChange::Kind::Button, to_ticks(at), JoystickState{}};
            if (w.size() != 4 || !parse_int(w[2], 1, 2, c.button) ||
                (w[3] != "down" && w[3] != "up"))
                return fail("expected joybutton 1|2 down|up");
            c.down = w[3] == "down";
            joy(c);
            InputEvent e;
            e.type = c.down ? InputEvent::Type::JoyButtonDown : InputEvent::Type::JoyButtonUp;
            e.button = c.button;
            event(at, e);
        } else if (what == "quit") {
            if (w.size() != 2)
                return fail("expected nothing after quit");
            InputEvent e;
            e.type = InputEvent::Type::Quit;
            event(at, e);
        } else {
            return fail("unknown event \"" + what + "\"");
        }
    }
    for (const Pending& p : pending) {
        if (p.is_event)
            add_event(p.at, p.event);
        else
            add_joy_change(p.joy);
    }
    return true;
}

bool HeadlessHost::load_script_file(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return load_script(text.str(), error, path);
}

} // namespace platform
