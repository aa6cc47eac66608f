// The host of tests and tools: no window, no devices, a virtual clock.
//
// Time passes only through the host: one refresh of the display it stands for
// at every present (1/60 s unless another frame rate is set), the full length
// of every sleep, and nothing at a poll, except in a loop that polls on and on
// while nothing else moves the clock (so that a wait that spins on the clock
// always ends). Input is scripted at virtual times, frames are
// kept and optionally written as PNG files, audio is consumed at its rate and
// optionally captured, and exec is recorded instead of performed. The same
// script gives the same frames.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/vga.h"

namespace platform {

// The virtual clock counts ticks of 1/120000 s so that the present step, the
// poll step and scripted times compare exactly.
constexpr int64_t HEADLESS_TICKS_PER_SECOND = 120000;
constexpr int HEADLESS_FRAME_RATE = 60; // presents a second unless set
constexpr int HEADLESS_MAX_FRAME_RATE = 1000;
constexpr int64_t HEADLESS_PRESENT_TICKS = HEADLESS_TICKS_PER_SECOND / HEADLESS_FRAME_RATE;
// Polls in a row that cost no time; every further one, until something else
// moves the clock, costs HEADLESS_POLL_TICKS. A frame checks for events a few
// dozen times, far fewer than this.
constexpr int HEADLESS_FREE_POLLS = 1000;
constexpr int64_t HEADLESS_POLL_TICKS = 60; // 0.5 ms

// A PC key by name as its set 1 make code, 0xE000 | code for the grey keys;
// 0 for an unknown name. Names (case-insensitive): F1..F12, Esc, Enter, Space,
// Tab, Backspace, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del (the
// grey keys), KP0..KP9, KP., KP+, KP-, KP*, KP/, KPEnter, LShift, RShift,
// Ctrl, RCtrl, Alt, RAlt, CapsLock, NumLock, ScrollLock, letters, digits and
// the punctuation keys by their unshifted character (- = [ ] ; ' ` \ , . /).
// "+" is the keypad plus, which gives '+' without Shift.
uint16_t key_code(const std::string& name);

class HeadlessHost : public Host {
public:
    // Noon of a fixed date unless given; audio at 22050 samples a second, 0
    // for a host without an audio device.
    explicit HeadlessHost(LocalTime start = LocalTime{2000, 1, 1, 12 * 3600.0},
                          int audio_rate = 22050);

    // Host
    void present(const uint32_t* rgb) override;
    bool wants_picture() override;
    uint32_t* picture_buffer() override { return frame_.data(); }
    vga::ScanOutMemo* picture_memo() override { return &memo_; }
    bool frame_due() override;
    void poll(std::vector<InputEvent>& out) override;
    JoystickState joystick() override;
    LocalTime now() override;
    void sleep(double seconds) override;
    int audio_rate() override { return rate_; }
    void audio_write(const int16_t* samples, size_t count) override;
    size_t audio_queued() override { return audio_.size(); }
    void audio_clear() override { audio_.clear(); }
    bool exec(const std::string& path, const std::vector<std::string>& args) override;
    bool interactive() const override { return false; }

    // The clock. The frame rate is the display refresh the host stands for:
    // every present advances the clock by 1/fps s (rounded to a tick);
    // false, and no change, outside 1 to HEADLESS_MAX_FRAME_RATE.
    bool set_frame_rate(int fps);
    int frame_rate() const { return fps_; }
    double elapsed() const { return double(ticks_) / HEADLESS_TICKS_PER_SECOND; }
    int64_t ticks() const { return ticks_; }
    void advance(double seconds);

    // Scripted input. An event is delivered by the first poll at or after its
    // time; events of the same time in the order they were added.
    void add_event(double at_seconds, const InputEvent& e);
    // The joystick reads js from at_seconds on (until a later change).
    void set_joystick_at(double at_seconds, const JoystickState& js);
    // Adds the events of a script, one per line, times in seconds since start:
    //   1.50 key F3            key down; "Shift+", "Ctrl+", "Alt+" and "Num+"
    //   2.00 keyup F3          prefixes set the mods (Num+ is NumLock on)
    //   2.10 press Enter       key down, and up 0.05 s later
    //   3.0 mouse 120 40       move; "down" or "up" after the position presses
    //   3.1 mouse 120 40 down  or releases the left button, "down right" the
    //                          right one
    //   4.0 joy -20000 0       stick axes (the stick is present from then on)
    //   4.5 joy none           no stick
    //   5.0 joybutton 1 down   button 1 or 2, down or up
    //   9.0 quit               the window is closed
    // Blank lines and lines starting with '#' are ignored. A bad line adds
    // nothing of the script and sets error to "<source>:<line>: <why>".
    bool load_script(const std::string& text, std::string& error,
                     const std::string& source = "script");
    bool load_script_file(const std::string& path, std::string& error);

    // Frames. The host keeps every frame it is shown unless told not to; then
    // it wants a picture only for a present that a capture writes, and
    // last_frame() is the last one kept.
    void keep_frames(bool on) { keep_frames_ = on; }
    const std::vector<uint32_t>& last_frame() const { return frame_; }
    // True when last_frame() is the picture of the last present.
    bool frame_kept() const { return kept_present_ == presents_; }
    long present_count() const { return presents_; }
    // Writes every nth present (n > 0; 0 stops) as <dir>/frame_NNNNNN.png,
    // numbered by present from 1.
    void capture_every(int n, const std::string& dir);
    // Writes the first present at or after each of these times into dir, as
    // above.
    void capture_at(std::vector<double> times, const std::string& dir);
    const std::vector<std::string>& captured_files() const { return captured_; }
    // Writes the last presented frame (black before the first present); when
    // that frame was not kept, the picture the card shows now.
    bool snapshot(const std::string& path, std::string* error = nullptr) const;
    // The first failure to write a captured frame, empty when none.
    const std::string& capture_error() const { return capture_error_; }

    // Audio: samples the device has played are kept when capture is on.
    void set_audio_capture(bool on) { capture_audio_ = on; }
    const std::vector<int16_t>& captured_audio() const { return played_; }

    struct ExecRecord {
        std::string path;
        std::vector<std::string> args;
    };
    const std::vector<ExecRecord>& execs() const { return execs_; }

private:
    struct Timed {
        int64_t at;
        InputEvent event;
    };
    struct JoyChange {
        enum class Kind { Whole, Axes, Absent, Button } kind;
        int64_t at;
        JoystickState state; // Whole; Axes: x, y
        int button = 0;      // Button: 1 or 2
        bool down = false;
    };
    void add_joy_change(const JoyChange& c);

    void advance_ticks(int64_t n);
    bool capture_due(long present) const;
    void write_capture();

    LocalTime start_;
    int rate_;
    int64_t ticks_ = 0;
    int64_t last_present_ = 0;
    int fps_ = HEADLESS_FRAME_RATE;
    int64_t present_ticks_ = HEADLESS_PRESENT_TICKS;
    int idle_polls_ = 0; // polls since the clock last moved
    int64_t audio_ticks_ = 0; // ticks not yet turned into played samples

    std::vector<Timed> events_; // sorted by time, stable
    size_t next_event_ = 0;
    std::vector<JoyChange> joy_; // sorted by time, stable
    JoystickState joy_now_;
    size_t next_joy_ = 0;

    std::vector<uint32_t> frame_;

    vga::ScanOutMemo memo_; // what the card's scan-out last made in frame_
    long presents_ = 0;
    bool keep_frames_ = true;
    long kept_present_ = 0; // the present frame_ shows
    int capture_every_ = 0;
    std::string capture_dir_;
    std::vector<int64_t> capture_times_;
    std::string capture_times_dir_;
    std::vector<std::string> captured_;
    std::string capture_error_;

    std::deque<int16_t> audio_;
    bool capture_audio_ = false;
    std::vector<int16_t> played_;

    std::vector<ExecRecord> execs_;
};

} // namespace platform
