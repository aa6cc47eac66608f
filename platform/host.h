// The one interface between the machine and the outside world: the screen,
// input, time, audio and starting another program. Everything else in
// platform/ talks to the outside only through the current Host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vga {
struct ScanOutMemo;
}

namespace platform {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

// Modifier bits of a key event, as the PC keyboard's shift states.
enum : uint16_t {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4,
    MOD_NUMLOCK = 8,
    MOD_CAPSLOCK = 16,       // Caps Lock is on (meaningful with MOD_LOCKS_REPORTED)
    MOD_LOCKS_REPORTED = 32, // the host knows the Caps Lock state and reports it
};

struct InputEvent {
    enum class Type {
        KeyDown,       // scancode, mods
        KeyUp,         // scancode, mods
        MouseMove,     // x, y
        MouseDown,     // button (1 left, 2 right), x, y
        MouseUp,       // button, x, y
        JoyButtonDown, // button (1 or 2)
        JoyButtonUp,   // button
        Quit,          // the window was closed
    };
    Type type = Type::KeyDown;
    // PC scan code set 1 make code; keys of the grey cluster that a PC keyboard
    // sends with an E0 prefix carry 0xE000 | code (grey arrows, grey Ins/Del/Home/
    // End/PgUp/PgDn, keypad Enter and slash, right Ctrl and Alt).
    uint16_t scancode = 0;
    uint16_t mods = 0;
    int x = 0, y = 0; // mouse, in 640 x 480 screen coordinates
    int button = 0;
};

// A snapshot of the first joystick or game controller.
struct JoystickState {
    bool present = false;
    int x = 0, y = 0;      // -32768 .. 32767, 0 centred; y positive is stick aft (pulled)
    bool button[2] = {false, false};
};

// Local time of day as the PC's clock gives it.
struct LocalTime {
    int year = 2000, month = 1, day = 1;
    double seconds = 0.0; // since local midnight, full resolution
};

class Host {
public:
    virtual ~Host() = default;

    // Called when a finished picture should reach the screen: rgb is
    // 640 x 480 pixels 0x00RRGGBB, row after row, or nullptr when
    // wants_picture() said no (the frame is shown, nobody looks at it).
    virtual void present(const uint32_t* rgb) = 0;
    // Asked before each present: false when the host will not look at the
    // next picture, so that it need not be made.
    virtual bool wants_picture() { return true; }
    // Where the next picture is to be made (640 x 480, kept by the host until
    // the present), or nullptr for a buffer of the caller's.
    virtual uint32_t* picture_buffer() { return nullptr; }
    // What the card's scan-out last made in picture_buffer(), kept with it
    // (nullptr: none is kept, every picture is made whole).
    virtual vga::ScanOutMemo* picture_memo() { return nullptr; }
    // Called from every event check: true when the display would show a new
    // frame now (programs that never flip pages are presented this way).
    virtual bool frame_due() = 0;
    // Called from every event check: appends what happened since the last call.
    virtual void poll(std::vector<InputEvent>& out) = 0;
    virtual JoystickState joystick() = 0;

    // The local time and date; monotonic within a run except at midnight.
    virtual LocalTime now() = 0;
    // Lets time pass (a wait that does not need to spin).
    virtual void sleep(double seconds) = 0;

    // Mono 16-bit audio at audio_rate() samples a second; 0 means no device.
    virtual int audio_rate() = 0;
    virtual void audio_write(const int16_t* samples, size_t count) = 0;
    // Samples written that the device has not played yet.
    virtual size_t audio_queued() = 0;
    virtual void audio_clear() = 0;

    // Replaces the running program with another. Returns only when that
    // was not possible (or, on the headless host, after recording it).
    virtual bool exec(const std::string& path, const std::vector<std::string>& args) = 0;

    // True when a person can see the screen (a window), false when headless.
    virtual bool interactive() const = 0;
};

// The host of the running program. Set by program start-up, or by a test.
Host& host();
void set_host(Host* h);

} // namespace platform
