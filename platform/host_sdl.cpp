#include "platform/host_sdl.h"

#include "platform/files.h"

#include <SDL.h>
#if VEXO_HAVE_X11
#include <SDL_syswm.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <thread>
#include <vector>

namespace platform {

uint16_t pc_scancode_of_sdl(int sdl_scancode)
{
    switch (SDL_Scancode(sdl_scancode)) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_1: return 0x02;
    case SDL_SCANCODE_2: return 0x03;
    case SDL_SCANCODE_3: return 0x04;
    case SDL_SCANCODE_4: return 0x05;
    case SDL_SCANCODE_5: return 0x06;
    case SDL_SCANCODE_6: return 0x07;
    case SDL_SCANCODE_7: return 0x08;
    case SDL_SCANCODE_8: return 0x09;
    case SDL_SCANCODE_9: return 0x0A;
    case SDL_SCANCODE_0: return 0x0B;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_Q: return 0x10;
    case SDL_SCANCODE_W: return 0x11;
    case SDL_SCANCODE_E: return 0x12;
    case SDL_SCANCODE_R: return 0x13;
    case SDL_SCANCODE_T: return 0x14;
    case SDL_SCANCODE_Y: return 0x15;
    case SDL_SCANCODE_U: return 0x16;
    case SDL_SCANCODE_I: return 0x17;
    case SDL_SCANCODE_O: return 0x18;
    case SDL_SCANCODE_P: return 0x19;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_A: return 0x1E;
    case SDL_SCANCODE_S: return 0x1F;
    case SDL_SCANCODE_D: return 0x20;
    case SDL_SCANCODE_F: return 0x21;
    case SDL_SCANCODE_G: return 0x22;
    case SDL_SCANCODE_H: return 0x23;
    case SDL_SCANCODE_J: return 0x24;
    case SDL_SCANCODE_K: return 0x25;
    case SDL_SCANCODE_L: return 0x26;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_Z: return 0x2C;
    case SDL_SCANCODE_X: return 0x2D;
    case SDL_SCANCODE_C: return 0x2E;
    case SDL_SCANCODE_V: return 0x2F;
    case SDL_SCANCODE_B: return 0x30;
    case SDL_SCANCODE_N: return 0x31;
    case SDL_SCANCODE_M: return 0x32;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F1: return 0x3B;
    case SDL_SCANCODE_F2: return 0x3C;
    case SDL_SCANCODE_F3: return 0x3D;
    case SDL_SCANCODE_F4: return 0x3E;
    case SDL_SCANCODE_F5: return 0x3F;
    case SDL_SCANCODE_F6: return 0x40;
    case SDL_SCANCODE_F7: return 0x41;
    case SDL_SCANCODE_F8: return 0x42;
    case SDL_SCANCODE_F9: return 0x43;
    case SDL_SCANCODE_F10: return 0x44;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    // The grey keys, sent with an E0 prefix.
    case SDL_SCANCODE_KP_ENTER: return 0xE01C;
    case SDL_SCANCODE_RCTRL: return 0xE01D;
    case SDL_SCANCODE_KP_DIVIDE: return 0xE035;
    case SDL_SCANCODE_RALT: return 0xE038;
    case SDL_SCANCODE_HOME: return 0xE047;
    case SDL_SCANCODE_UP: return 0xE048;
    case SDL_SCANCODE_PAGEUP: return 0xE049;
    case SDL_SCANCODE_LEFT: return 0xE04B;
    case SDL_SCANCODE_RIGHT: return 0xE04D;
    case SDL_SCANCODE_END: return 0xE04F;
    case SDL_SCANCODE_DOWN: return 0xE050;
    case SDL_SCANCODE_PAGEDOWN: return 0xE051;
    case SDL_SCANCODE_INSERT: return 0xE052;
    case SDL_SCANCODE_DELETE: return 0xE053;
    default: return 0;
    }
}

namespace {

constexpr double MIN_FRAME_SECONDS = 1.0 / 120;
constexpr int WANTED_AUDIO_RATE = 22050;

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

uint16_t pc_mods(SDL_Keymod m)
{
    uint16_t mods = MOD_LOCKS_REPORTED;
    if (m & KMOD_CAPS)
        mods |= MOD_CAPSLOCK;
    if (m & KMOD_SHIFT)
        mods |= MOD_SHIFT;
    if (m & KMOD_CTRL)
        mods |= MOD_CTRL;
    if (m & KMOD_ALT)
        mods |= MOD_ALT;
    if (m & KMOD_NUM)
        mods |= MOD_NUMLOCK;
    return mods;
}

class SdlHost : public Host {
public:
    explicit SdlHost(std::string title)
        : title_(std::move(title)), wall_start_(std::chrono::system_clock::now()),
          steady_start_(Clock::now()), last_present_(steady_start_)
    {
    }
    ~SdlHost() override { shut_down(); }

    // False (and the reason on standard error) when there is no display.
    bool start();
    std::string present_path() const;

    void present(const uint32_t* rgb) override;
    bool frame_due() override
    {
        return seconds_between(last_present_, Clock::now()) >= refresh_seconds_;
    }
    void poll(std::vector<InputEvent>& out) override;
    JoystickState joystick() override;
    LocalTime now() override;
    void sleep(double seconds) override;
    int audio_rate() override { return audio_rate_; }
    void audio_write(const int16_t* samples, size_t count) override
    {
        if (audio_ && count)
            SDL_QueueAudio(audio_, samples, Uint32(count * sizeof(int16_t)));
    }
    size_t audio_queued() override
    {
        return audio_ ? SDL_GetQueuedAudioSize(audio_) / sizeof(int16_t) : 0;
    }
    void audio_clear() override
    {
        if (audio_)
            SDL_ClearQueuedAudio(audio_);
    }
    bool exec(const std::string& path, const std::vector<std::string>& args) override;
    bool interactive() const override { return true; }

private:
    void shut_down();
    void open_stick(int device_index);
    void close_stick();
    void open_first_stick();
    void toggle_full_screen();
    void match_window();
    void create_renderer();
    void open_audio();
    // A mouse position in window coordinates as a screen point.
    void to_screen(int wx, int wy, int& x, int& y) const;

    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string gl_renderer_;
    // Where the last present put the picture, in drawable pixels, and the
    // drawable's size then.
    PictureRect shown_;
    int drawable_w_ = SCREEN_W, drawable_h_ = SCREEN_H;
    bool said_silent_ = false;
    int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = SCREEN_W, windowed_h_ = SCREEN_H;
    SDL_AudioDeviceID audio_ = 0;
    int audio_rate_ = 0;
    SDL_GameController* pad_ = nullptr;
    SDL_Joystick* stick_ = nullptr; // the pad's joystick, or a plain joystick
    SDL_JoystickID stick_id_ = -1;
    bool sticks_ok_ = false;

    std::chrono::system_clock::time_point wall_start_;
    Clock::time_point steady_start_;
    Clock::time_point last_present_;
    double refresh_seconds_ = 1.0 / 60;
    bool vsync_ = false; // the renderer's present waits for the vertical retrace
};

// The display server a window would open on, or empty when there is none.
// SDL_VIDEODRIVER names a driver on purpose (the dummy driver of the tests).
bool display_named()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return true;
    }
    return false;
}

// Video drivers that open a window nobody sees; SDL falls back on them when
// no display answers.
bool invisible_driver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

// While one of these lives, what is written on standard error goes nowhere:
// the audio libraries print their probing of every missing device there.
class StderrSilenced {
public:
    StderrSilenced()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~StderrSilenced()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
    int saved_ = -1;
};

using GlGetString = const unsigned char* (*)(unsigned);
constexpr unsigned GL_RENDERER_STRING = 0x1F01;

// The GL renderer behind an OpenGL render driver (its context is current
// right after SDL_CreateRenderer), empty for any other driver.
std::string gl_renderer_of(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    auto get = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = get ? get(GL_RENDERER_STRING) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool SdlHost::start()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The present path is chosen with the window (create_renderer): no GL
    // driver is loaded on a machine without a graphics device.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!display_named()) {
        std::fprintf(stderr,
                     "%s: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set); without one, run it as: xvfb-run -s '-screen 0 1280x1024x24' make run\n",
                     title_.c_str());
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", title_.c_str(), SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (invisible_driver(driver) && !(asked && *asked)) {
        std::fprintf(stderr, "%s: cannot open a window: no display answers (SDL fell back on its "
                     "%s video driver)\n", title_.c_str(), driver);
        shut_down();
        return false;
    }

    // The largest whole multiple of 640 x 480 that leaves room on the desktop.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while ((scale + 1) * SCREEN_W <= usable.w * 9 / 10 &&
               (scale + 1) * SCREEN_H <= usable.h * 9 / 10)
            ++scale;
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               SCREEN_W * scale, SCREEN_H * scale, SDL_WINDOW_RESIZABLE);
    if (window_)
        create_renderer();
    SDL_RendererInfo info;
    vsync_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H);
    if (!texture_) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", title_.c_str(), SDL_GetError());
        shut_down();
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);

    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        refresh_seconds_ = std::max(1.0 / mode.refresh_rate, MIN_FRAME_SECONDS);

    open_audio();
    sticks_ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    if (sticks_ok_)
        open_first_stick();
    last_present_ = Clock::now();
    return true;
}

// A graphics device that a hardware OpenGL driver could run on. Without one
// every accelerated renderer is OpenGL drawn by the CPU.
bool gpu_device_present()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0)
            return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// The present path: the accelerated renderer where the machine has one;
// SDL's software renderer where the only accelerated one is OpenGL drawn by
// the CPU (it costs several times the CPU and memory there for the same
// picture). SDL_RENDER_DRIVER, when set, chooses instead.
void SdlHost::create_renderer()
{
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = asked && *asked ? SDL_strcasecmp(asked, "software") == 0 : !gpu_device_present();
    if (!(asked && *asked) && !software) {
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        gl_renderer_ = renderer_ ? gl_renderer_of(renderer_) : "";
        if (renderer_ && !software_gl_renderer(gl_renderer_))
            return;
        // A device, but not for this display (a virtual X server has none).
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        software = true;
    }
    if (software) {
        // The window's surface as plain memory, not a texture of an
        // accelerated renderer under the software one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    gl_renderer_ = renderer_ ? gl_renderer_of(renderer_) : "";
}

// The audio device, probed with standard error silenced (the audio
// libraries print their search of every missing device there); without one
// the program runs silent and says so once.
void SdlHost::open_audio()
{
    {
        StderrSilenced quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want;
            SDL_zero(want);
            want.freq = WANTED_AUDIO_RATE;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            SDL_AudioSpec have;
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio_) {
                audio_rate_ = have.freq;
                SDL_PauseAudioDevice(audio_, 0);
            }
        }
    }
    if (!audio_ && !said_silent_) {
        said_silent_ = true;
        std::fprintf(stderr, "%s: no audio device, running silent\n", title_.c_str());
    }
}

std::string SdlHost::present_path() const
{
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0)
        return {};
    std::string path = info.name;
    if (!gl_renderer_.empty())
        path += ": " + gl_renderer_;
    return path;
}

void SdlHost::shut_down()
{
    close_stick();
    if (audio_)
        SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    audio_rate_ = 0;
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sticks_ok_ = false;
    SDL_Quit();
}

void SdlHost::open_stick(int device_index)
{
    if (SDL_IsGameController(device_index)) {
        pad_ = SDL_GameControllerOpen(device_index);
        stick_ = pad_ ? SDL_GameControllerGetJoystick(pad_) : nullptr;
    } else {
        stick_ = SDL_JoystickOpen(device_index);
    }
    stick_id_ = stick_ ? SDL_JoystickInstanceID(stick_) : -1;
}

void SdlHost::close_stick()
{
    if (pad_)
        SDL_GameControllerClose(pad_);
    else if (stick_)
        SDL_JoystickClose(stick_);
    pad_ = nullptr;
    stick_ = nullptr;
    stick_id_ = -1;
}

void SdlHost::open_first_stick()
{
    for (int i = 0; i < SDL_NumJoysticks() && !stick_; ++i)
        open_stick(i);
}

// The window as the X server has it, when it is an X window.
bool x11_size(SDL_Window* window, int& w, int& h)
{
#if VEXO_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Window root;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                      &border, &depth))
        return false;
    w = int(width);
    h = int(height);
    return true;
#else
    (void)window;
    (void)w;
    (void)h;
    return false;
#endif
}

// Moves and sizes the X window itself (where no window manager does it).
void x11_place(SDL_Window* window, int x, int y, int w, int h)
{
#if VEXO_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, unsigned(w), unsigned(h));
    XFlush(info.info.x11.display);
#else
    (void)window;
    (void)x;
    (void)y;
    (void)w;
    (void)h;
#endif
}

void SdlHost::toggle_full_screen()
{
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
        SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        // Where no window manager gave the screen, none gives the window back.
        SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
        SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
    }
    match_window();
}

// SDL takes a full-screen request as done and draws for the screen's size.
// Where no window manager carries it out (a bare X server) the window is
// made the size SDL draws for, so that what is drawn is what is shown.
void SdlHost::match_window()
{
    int real_w = 0, real_h = 0;
    if (!x11_size(window_, real_w, real_h))
        return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    if (real_w != w || real_h != h)
        x11_place(window_, x, y, w, h);
}

void SdlHost::present(const uint32_t* rgb)
{
    if (!renderer_)
        return;
    // Without vertical sync a present waits for the display's next refresh
    // itself, so that a program flipping pages runs at the same rate.
    const double gap = vsync_ ? MIN_FRAME_SECONDS : refresh_seconds_;
    double since = seconds_between(last_present_, Clock::now());
    if (since < gap)
        std::this_thread::sleep_for(std::chrono::duration<double>(gap - since));
    // The drawable's size as it is now, whatever became of a full-screen
    // request (a bare X server has no window manager to carry it out).
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        SDL_GetWindowSize(window_, &w, &h);
    drawable_w_ = w;
    drawable_h_ = h;
    shown_ = fit_picture(w, h);
    SDL_Rect dst{shown_.x, shown_.y, shown_.w, shown_.h};
    SDL_UpdateTexture(texture_, nullptr, rgb, SCREEN_W * int(sizeof(uint32_t)));
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    last_present_ = Clock::now();
}

void SdlHost::to_screen(int wx, int wy, int& x, int& y) const
{
    // Window coordinates to drawable pixels (they differ on a high-density
    // screen), then into the picture.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    int px = ww > 0 ? int(int64_t(wx) * drawable_w_ / ww) : wx;
    int py = wh > 0 ? int(int64_t(wy) * drawable_h_ / wh) : wy;
    picture_point(shown_, px, py, x, y);
}

void SdlHost::poll(std::vector<InputEvent>& out)
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
        case SDL_QUIT:
            e.type = InputEvent::Type::Quit;
            out.push_back(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& k = ev.key.keysym;
            if (ev.type == SDL_KEYDOWN && k.scancode == SDL_SCANCODE_RETURN &&
                (k.mod & KMOD_ALT)) {
                if (!ev.key.repeat)
                    toggle_full_screen();
                break;
            }
            e.scancode = pc_scancode_of_sdl(k.scancode);
            if (!e.scancode)
                break;
            e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.mods = pc_mods(SDL_Keymod(k.mod));
            out.push_back(e);
            break;
        }
        case SDL_MOUSEMOTION:
            e.type = InputEvent::Type::MouseMove;
            to_screen(ev.motion.x, ev.motion.y, e.x, e.y);
            out.push_back(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT)
                break;
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown
                                                    : InputEvent::Type::MouseUp;
            e.button = ev.button.button == SDL_BUTTON_LEFT ? 1 : 2;
            to_screen(ev.button.x, ev.button.y, e.x, e.y);
            out.push_back(e);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // A game controller's buttons come as controller events below.
            if (pad_ || ev.jbutton.which != stick_id_ || ev.jbutton.button > 1)
                break;
            e.type = ev.type == SDL_JOYBUTTONDOWN ? InputEvent::Type::JoyButtonDown
                                                  : InputEvent::Type::JoyButtonUp;
            e.button = ev.jbutton.button + 1;
            out.push_back(e);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!pad_ || ev.cbutton.which != stick_id_ ||
                (ev.cbutton.button != SDL_CONTROLLER_BUTTON_A &&
                 ev.cbutton.button != SDL_CONTROLLER_BUTTON_B))
                break;
            e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::JoyButtonDown
                                                         : InputEvent::Type::JoyButtonUp;
            e.button = ev.cbutton.button == SDL_CONTROLLER_BUTTON_A ? 1 : 2;
            out.push_back(e);
            break;
        case SDL_JOYDEVICEADDED:
            if (sticks_ok_ && !stick_)
                open_stick(ev.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (stick_ && ev.jdevice.which == stick_id_) {
                close_stick();
                open_first_stick();
            }
            break;
        default:
            break;
        }
    }
}

JoystickState SdlHost::joystick()
{
    JoystickState js;
    if (pad_) {
        js.present = true;
        js.x = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
        js.y = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY);
        js.button[0] = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A) != 0;
        js.button[1] = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_B) != 0;
    } else if (stick_) {
        js.present = true;
        js.x = SDL_JoystickNumAxes(stick_) > 0 ? SDL_JoystickGetAxis(stick_, 0) : 0;
        js.y = SDL_JoystickNumAxes(stick_) > 1 ? SDL_JoystickGetAxis(stick_, 1) : 0;
        js.button[0] = SDL_JoystickNumButtons(stick_) > 0 && SDL_JoystickGetButton(stick_, 0);
        js.button[1] = SDL_JoystickNumButtons(stick_) > 1 && SDL_JoystickGetButton(stick_, 1);
    }
    return js;
}

LocalTime SdlHost::now()
{
    // The wall clock read once, then the steady clock: monotonic within a run
    // even when the system's clock is set.
    double elapsed = seconds_between(steady_start_, Clock::now());
    double start = std::chrono::duration<double>(wall_start_.time_since_epoch()).count();
    double t = start + elapsed;
    std::time_t whole = std::time_t(std::floor(t));
    std::tm tm{};
    localtime_r(&whole, &tm);
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (t - std::floor(t));
    return lt;
}

void SdlHost::sleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool SdlHost::exec(const std::string& path, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    dos::close_all();
    shut_down();
    std::fflush(nullptr);
    ::execv(path.c_str(), argv.data());
    // Still here: the window comes back so that the failure can be shown.
    start();
    return false;
}

} // namespace

bool software_gl_renderer(const std::string& gl_renderer)
{
    std::string lower = gl_renderer;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (lower.find(soft) != std::string::npos)
            return true;
    return false;
}

PictureRect fit_picture(int w, int h)
{
    PictureRect r;
    if (w <= 0 || h <= 0)
        return r;
    // The wider of the two is cut to the picture's 4:3, in whole pixels.
    if (int64_t(w) * SCREEN_H > int64_t(h) * SCREEN_W) {
        r.h = h;
        r.w = int(int64_t(h) * SCREEN_W / SCREEN_H);
    } else {
        r.w = w;
        r.h = int(int64_t(w) * SCREEN_H / SCREEN_W);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void picture_point(const PictureRect& r, int px, int py, int& x, int& y)
{
    x = r.w > 0 ? int(std::floor(double(px - r.x) * SCREEN_W / r.w)) : px;
    y = r.h > 0 ? int(std::floor(double(py - r.y) * SCREEN_H / r.h)) : py;
    x = std::clamp(x, 0, SCREEN_W - 1);
    y = std::clamp(y, 0, SCREEN_H - 1);
}

std::string sdl_present_path(Host& host)
{
    auto* sdl = dynamic_cast<SdlHost*>(&host);
    return sdl ? sdl->present_path() : std::string();
}

std::unique_ptr<Host> make_sdl_host(const std::string& title)
{
    auto host = std::make_unique<SdlHost>(title);
    if (!host->start())
        return nullptr;
    return host;
}

} // namespace platform
