#!/usr/bin/env python3
"""Runs the real simulator in a virtual X display as a user would.

One case per call: the run directory is copied to a temporary directory, a
private Xvfb is started, _VEXO is started in the copy, the harness waits for
its window and its first drawn frame, takes a screenshot, presses a key and
checks how the program ends.

  run_e2e.py --run-dir BUILD/run --case esc|f1|chain|fullscreen|silent|nodisplay [--out DIR] [--keep]

nodisplay: every program of the run directory started without a display
must say so in one line on standard error and end with a non-zero status
(no virtual display is needed for it).
fullscreen: Alt+Enter on the bare server (no window manager) and back; the
picture must fill the window as it is each time. silent: no audio device; the
program must say so in one line and print nothing else.

Exit status: 0 passed, 1 failed (the reason and the program's output on
standard error), 77 skipped (a tool of the virtual display is missing).
"""

import argparse
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
WINDOW_TITLE = "VEXO"
SCREEN_W, SCREEN_H = 640, 480
# The virtual screen: big enough for one 640 x 480 window, too small for the
# host's next whole scale (it keeps a tenth of the desktop free).
XVFB_SCREEN = "1280x1024x24"

# Seconds.
XVFB_START_LIMIT = 10.0
WINDOW_LIMIT = 10.0
FIRST_FRAME_LIMIT = 10.0
SETTLE = 1.5           # the run goes on this long before the key
EXIT_LIMIT = 10.0      # from the key to the end of the process
CHAIN_HOLD_LIMIT = 5.0  # how long the console stand-in waits for the harness

# A running frame (the view over the panel) shows ten of the sixteen colours;
# a text screen shows two.
MIN_RUNNING_COLOURS = 6

# The one line a program prints where there is no audio device.
SILENT_LINE = f"{WINDOW_TITLE}: no audio device, running silent"

# Alt+Enter: how long the window may take to change size, and how long the
# new size is left to settle before the picture is read.
RESIZE_LIMIT = 5.0
RESIZE_SETTLE = 0.5
# Of the picture's pixels sampled, the share that must read the same after
# the resize as before it (the view moves meanwhile; the panel does not).
MIN_SAME_PICTURE = 0.75

CONSOLE = "_KADU"
CONSOLE_MARK = "console-started"
CONSOLE_RELEASE = "console-release"

# The console stand-in: says who it is and where it runs, then waits until
# the harness has looked at the screen (so that the simulator's window can be
# seen to have closed while the next program runs).
CONSOLE_STAND_IN = f"""#!/bin/sh
here=$(dirname "$0")
printf '%s\\n%s\\n%s\\n' "$$" "$(pwd -P)" "$#" > "$here/{CONSOLE_MARK}.tmp"
mv "$here/{CONSOLE_MARK}.tmp" "$here/{CONSOLE_MARK}"
i=0
while [ ! -e "$here/{CONSOLE_RELEASE}" ] && [ $i -lt {int(CHAIN_HOLD_LIMIT * 10)} ]; do
  sleep 0.1
  i=$((i + 1))
done
exit 0
"""

KEYS = {"esc": "Escape", "f1": "F1", "chain": "Escape", "fullscreen": "Escape",
        "silent": "Escape", "nodisplay": None}


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


# --- A minimal X11 client: window geometry and window contents -------------

class XDisplay:
    """Just enough of the X protocol over the display's local socket to read
    a window's size and pixels. Xvfb is started without an authorisation
    file, so the connection carries none."""

    def __init__(self, number):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10.0)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        status, reason_len, _, _, extra = struct.unpack("<BBHHH", head)
        body = self._read(extra * 4)
        if status != 1:
            raise Failure("the X server refused the connection: "
                          + body[:reason_len].decode("latin-1", "replace"))
        (vendor_len, formats_n, self.lsb_first) = (
            struct.unpack_from("<H", body, 16)[0], body[21], body[22] == 0)
        pos = 32 + (vendor_len + 3) // 4 * 4
        self.bpp = {}
        for _ in range(formats_n):
            depth, bpp = body[pos], body[pos + 1]
            self.bpp[depth] = bpp
            pos += 8
        self.visual_masks = {}
        screens_n = body[20]
        for _ in range(screens_n):
            depths_n = body[pos + 39]
            pos += 40
            for _ in range(depths_n):
                visuals_n = struct.unpack_from("<H", body, pos + 2)[0]
                pos += 8
                for _ in range(visuals_n):
                    vid, _, _, _, r, g, b = struct.unpack_from("<IBBHIII", body, pos)
                    self.visual_masks[vid] = (r, g, b)
                    pos += 24

    def close(self):
        self.sock.close()

    def _read(self, n):
        data = bytearray()
        while len(data) < n:
            try:
                chunk = self.sock.recv(n - len(data))
            except socket.timeout:
                raise Failure("the X server did not answer within 10 s") from None
            if not chunk:
                raise Failure("the X server closed the connection")
            data += chunk
        return bytes(data)

    def _reply(self, what):
        # Events come unasked too (a keyboard mapping change is sent to every
        # client); they are 32 bytes long and are passed over.
        head = self._read(32)
        while head[0] > 1:
            head = self._read(32)
        if head[0] == 0:
            raise Failure(f"X error {head[1]} on {what}")
        extra = struct.unpack_from("<I", head, 4)[0]
        return head, self._read(extra * 4)

    def geometry(self, window):
        """(width, height) of the window, or None when it is gone."""
        self.sock.sendall(struct.pack("<BxHI", 14, 2, window))
        try:
            head, _ = self._reply("GetGeometry")
        except Failure:
            return None
        return struct.unpack_from("<HH", head, 16)

    def capture(self, window):
        """The window's pixels as (width, height, rgb bytes)."""
        size = self.geometry(window)
        if size is None:
            raise Failure("the window is gone")
        w, h = size
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, 0, 0, w, h, 0xFFFFFFFF))
        head, data = self._reply("GetImage")
        depth, visual = head[1], struct.unpack_from("<I", head, 8)[0]
        if self.bpp.get(depth) != 32 or visual not in self.visual_masks:
            raise Failure(f"unexpected window format: depth {depth}, "
                          f"{self.bpp.get(depth)} bits a pixel")
        return w, h, to_rgb(data, w * h, self.visual_masks[visual], self.lsb_first)


def to_rgb(data, count, masks, lsb_first):
    """32-bit pixels to packed RGB, for masks of whole bytes."""
    out = bytearray(count * 3)
    for channel, mask in enumerate(masks):
        if mask not in (0xFF, 0xFF00, 0xFF0000, 0xFF000000):
            raise Failure(f"unexpected colour mask {mask:#x}")
        byte = mask.bit_length() // 8 - 1
        if not lsb_first:
            byte = 3 - byte
        out[channel::3] = data[byte:count * 4:4]
    return bytes(out)


def write_png(path, w, h, rgb):
    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)
    rows = bytearray()
    stride = w * 3
    for y in range(h):
        rows += b"\0" + rgb[y * stride:(y + 1) * stride]
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(rows), 6))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def colour_count(rgb):
    return len({rgb[i:i + 3] for i in range(0, len(rgb), 3 * 7)})


# --- Processes ---------------------------------------------------------------

def start_xvfb(workdir):
    read_end, write_end = os.pipe()
    err = open(os.path.join(workdir, "xvfb.stderr"), "wb")
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
         "-screen", "0", XVFB_SCREEN],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
        pass_fds=(write_end,), start_new_session=True)
    os.close(write_end)
    err.close()
    text = b""
    deadline = time.monotonic() + XVFB_START_LIMIT
    try:
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or proc.poll() is not None:
                break
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                part = os.read(read_end, 64)
                if not part:
                    break
                text += part
    finally:
        os.close(read_end)
    if not text.strip().isdigit():
        stop(proc)
        raise Failure("Xvfb did not start:\n" + read_text(os.path.join(workdir, "xvfb.stderr")))
    return proc, int(text)


def stop(proc):
    """Ends a process this harness started, and whatever it started in its session."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        proc.wait(3)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait(3)


def read_text(path):
    try:
        with open(path, "r", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def xdotool(env, *args):
    try:
        r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                           timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure(f"xdotool {' '.join(args)} did not finish within 10 s") from None
    return r.returncode, r.stdout.strip()


def find_window(env):
    rc, out = xdotool(env, "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$")
    ids = [int(w) for w in out.split()] if rc == 0 else []
    return ids[0] if ids else None


def stderr_problems(text):
    return [line for line in text.splitlines() if line.strip() and line != SILENT_LINE]


def picture_rect(w, h):
    """Where the host puts the 640 x 480 picture in a w x h window."""
    if w * SCREEN_H > h * SCREEN_W:
        pw, ph = h * SCREEN_W // SCREEN_H, h
    else:
        pw, ph = w, w * SCREEN_H // SCREEN_W
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def same_picture_share(before, w, h, rgb):
    """The share of a grid of the 640 x 480 picture `before` that reads the
    same at its place in the w x h capture `rgb`, and whether the window
    outside the picture is black."""
    x0, y0, pw, ph = picture_rect(w, h)
    same = total = 0
    for y in range(2, SCREEN_H, 6):
        for x in range(2, SCREEN_W, 6):
            wx = x0 + (2 * x + 1) * pw // (2 * SCREEN_W)
            wy = y0 + (2 * y + 1) * ph // (2 * SCREEN_H)
            a = before[(y * SCREEN_W + x) * 3:(y * SCREEN_W + x) * 3 + 3]
            b = rgb[(wy * w + wx) * 3:(wy * w + wx) * 3 + 3]
            same += a == b
            total += 1
    black = True
    for wx, wy in ((0, 0), (w - 1, h - 1), (w // 2, 0), (0, h // 2)):
        inside = x0 <= wx < x0 + pw and y0 <= wy < y0 + ph
        if not inside and rgb[(wy * w + wx) * 3:(wy * w + wx) * 3 + 3] != b"\0\0\0":
            black = False
    return same / total, black


# --- One case -------------------------------------------------------------------

class Case:
    def __init__(self, args):
        self.name = args.case
        self.key = KEYS[self.name]
        self.source = os.path.abspath(args.run_dir)
        self.out = os.path.abspath(args.out) if args.out else None
        self.keep = args.keep
        self.workdir = tempfile.mkdtemp(prefix=f"vexo-e2e-{self.name}-")
        self.run_dir = os.path.join(self.workdir, "run")
        self.xvfb = None
        self.vexo = None
        self.display = None
        self.window = None
        self.env = None
        self.times = {}

    def stderr_text(self):
        return read_text(os.path.join(self.workdir, "vexo.stderr"))

    def fail(self, reason):
        text = self.stderr_text()
        if text:
            reason += "\n--- the simulator's standard error ---\n" + text.rstrip()
        out = read_text(os.path.join(self.workdir, "vexo.stdout"))
        if out:
            reason += "\n--- its standard output ---\n" + out.rstrip()
        raise Failure(reason)

    def lay_out(self):
        program = os.path.join(self.source, "_VEXO")
        if not os.access(program, os.X_OK):
            raise Failure(f"{program}: the simulator is not built")
        if not os.path.isdir(os.path.join(self.source, "VEXODATA")):
            raise Failure(f"{self.source}/VEXODATA: the run directory's data is not laid out")
        shutil.copytree(self.source, self.run_dir, symlinks=True)
        console = os.path.join(self.run_dir, CONSOLE)
        if os.path.lexists(console):
            os.remove(console)
        if self.name == "chain":
            with open(console, "w") as f:
                f.write(CONSOLE_STAND_IN)
            os.chmod(console, 0o755)

    def screenshot(self, window, label):
        w, h, rgb = self.display.capture(window)
        if self.out:
            os.makedirs(self.out, exist_ok=True)
            path = os.path.join(self.out, f"{self.name}-{label}.png")
            write_png(path, w, h, rgb)
            log(f"screenshot: {path}")
        return w, h, rgb

    def vexo_ended(self):
        return self.vexo.poll() is not None

    def check_no_runtime_error(self):
        if "Runtime error" in self.stderr_text():
            self.fail("the simulator stopped with a runtime error")

    def run(self):
        try:
            self.run_steps()
        except Failure:
            self.screenshot_on_failure()
            raise

    def screenshot_on_failure(self):
        """What the window shows at the moment of the failure, when it is
        still there (a runtime error's message, a stuck frame)."""
        if self.window is None or self.display is None or self.vexo_ended():
            return
        try:
            self.screenshot(self.window, "failed")
        except (Failure, OSError):
            pass

    def run_steps(self):
        start = time.monotonic()
        self.lay_out()
        self.xvfb, number = start_xvfb(self.workdir)
        self.display = XDisplay(number)
        env = dict(os.environ)
        env.update(DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        if self.name == "silent":
            # ALSA with a configuration that names no device: no audio here,
            # whatever the machine has.
            no_sound = os.path.join(self.workdir, "no-sound.conf")
            open(no_sound, "w").close()
            env.update(SDL_AUDIODRIVER="alsa", ALSA_CONFIG_PATH=no_sound)
        self.env = env

        with open(os.path.join(self.workdir, "vexo.stdout"), "wb") as out, \
                open(os.path.join(self.workdir, "vexo.stderr"), "wb") as err:
            self.vexo = subprocess.Popen(
                ["./_VEXO"], cwd=self.run_dir, env=env, stdin=subprocess.DEVNULL,
                stdout=out, stderr=err, start_new_session=True)
        t0 = time.monotonic()

        window = self.window = self.wait_for_window(t0)
        self.times["window"] = time.monotonic() - t0
        w, h = self.display.geometry(window) or (0, 0)
        if (w, h) != (SCREEN_W, SCREEN_H):
            self.fail(f"the window is {w} x {h}, not {SCREEN_W} x {SCREEN_H} "
                      f"on a {XVFB_SCREEN} screen")

        self.wait_for_first_frame(window)
        self.times["first frame"] = time.monotonic() - t0
        time.sleep(SETTLE)
        self.check_running()
        _, _, rgb = self.screenshot(window, "running")
        colours = colour_count(rgb)
        if colours < MIN_RUNNING_COLOURS:
            self.fail(f"the running simulator's window shows {colours} colours, "
                      f"fewer than the {MIN_RUNNING_COLOURS} of a drawn view and panel")

        if self.name == "fullscreen":
            self.check_full_screen(window, rgb)

        self.press(window)
        t_key = time.monotonic()
        if self.name == "chain":
            self.check_chain(t_key)
        status = self.wait_for_exit(t_key)
        self.times["key to exit"] = time.monotonic() - t_key
        self.check_no_runtime_error()
        if status != 0:
            self.fail(f"the program ended with status {status}, not 0")
        problems = stderr_problems(self.stderr_text())
        if problems:
            self.fail("the simulator printed on standard error")
        silent_lines = self.stderr_text().splitlines().count(SILENT_LINE)
        if self.name == "silent" and silent_lines != 1:
            self.fail(f"without an audio device the program said \"{SILENT_LINE}\" "
                      f"{silent_lines} times, not once")
        self.times["case"] = time.monotonic() - start

    def toggle_and_wait(self, window, size_changed):
        rc, out = xdotool(self.env, "key", "--delay", "50", "alt+Return")
        if rc != 0:
            self.fail(f"xdotool could not press Alt+Enter: {out}")
        deadline = time.monotonic() + RESIZE_LIMIT
        while True:
            size = self.display.geometry(window)
            if size is None:
                self.fail("the window went away after Alt+Enter")
            if size_changed(size):
                break
            if time.monotonic() > deadline:
                self.fail(f"the window stayed {size[0]} x {size[1]} for "
                          f"{RESIZE_LIMIT:.0f} s after Alt+Enter")
            time.sleep(0.05)
        time.sleep(RESIZE_SETTLE)
        self.check_running()

    def check_picture(self, window, before, label):
        w, h, rgb = self.screenshot(window, label)
        share, black = same_picture_share(before, w, h, rgb)
        log(f"{label}: {w} x {h}, {share:.0%} of the picture as before")
        if share < MIN_SAME_PICTURE:
            self.fail(f"after Alt+Enter the {w} x {h} window shows {share:.0%} of the "
                      f"picture scaled to fit, not {MIN_SAME_PICTURE:.0%}")
        if not black:
            self.fail(f"the {w} x {h} window is not black around the picture")

    def check_full_screen(self, window, before):
        """Alt+Enter on a server without a window manager: the window takes
        the screen's size, and the picture fills it with its aspect kept;
        a second Alt+Enter brings the window and the picture back."""
        self.toggle_and_wait(window, lambda size: size != (SCREEN_W, SCREEN_H))
        self.check_picture(window, before, "full-screen")
        self.toggle_and_wait(window, lambda size: size == (SCREEN_W, SCREEN_H))
        self.check_picture(window, before, "windowed")

    def check_running(self):
        if self.vexo_ended():
            self.fail(f"the simulator ended by itself (status {self.vexo.returncode}) "
                      "before the key was pressed")
        self.check_no_runtime_error()

    def wait_for_window(self, t0):
        while time.monotonic() - t0 < WINDOW_LIMIT:
            window = find_window(self.env)
            if window is not None:
                return window
            if self.vexo_ended():
                self.fail(f"the simulator ended (status {self.vexo.returncode}) "
                          "before its window appeared")
            time.sleep(0.1)
        self.fail(f"no window named {WINDOW_TITLE} within {WINDOW_LIMIT:.0f} s")

    def wait_for_first_frame(self, window):
        """Until the window shows a drawn frame: more than the black of an
        empty screen. A runtime error's text screen counts as drawn too, and
        is caught next by its message."""
        deadline = time.monotonic() + FIRST_FRAME_LIMIT
        while time.monotonic() < deadline:
            self.check_running()
            try:
                _, _, rgb = self.display.capture(window)
            except Failure:
                rgb = b""
            if colour_count(rgb) >= 2:
                return
            time.sleep(0.2)
        self.fail(f"the window stayed one colour for {FIRST_FRAME_LIMIT:.0f} s")

    def press(self, window):
        # Real key events through the server's test extension, to the
        # focused window, as a keyboard would send them.
        rc, out = xdotool(self.env, "windowfocus", "--sync", str(window))
        if rc != 0:
            self.fail(f"xdotool could not focus the window: {out}")
        rc, out = xdotool(self.env, "key", "--delay", "50", self.key)
        if rc != 0:
            self.fail(f"xdotool could not press {self.key}: {out}")
        log(f"pressed {self.key}")

    def check_chain(self, t_key):
        mark = os.path.join(self.run_dir, CONSOLE_MARK)
        while not os.path.exists(mark):
            if time.monotonic() - t_key > EXIT_LIMIT:
                self.fail(f"{CONSOLE} was not started within {EXIT_LIMIT:.0f} s of the key")
            if self.vexo_ended():
                self.check_no_runtime_error()
                self.fail(f"the simulator ended (status {self.vexo.returncode}) "
                          f"without starting {CONSOLE}")
            time.sleep(0.05)
        self.times["key to console"] = time.monotonic() - t_key
        pid, cwd, argc = (read_text(mark).splitlines() + ["", "", ""])[:3]
        try:
            if pid != str(self.vexo.pid):
                self.fail(f"{CONSOLE} ran as process {pid}, not in the simulator's "
                          f"process {self.vexo.pid}: it was not started in its place")
            if os.path.realpath(cwd) != os.path.realpath(self.run_dir):
                self.fail(f"{CONSOLE} ran in {cwd}, not in the run directory {self.run_dir}")
            if argc != "0":
                self.fail(f"{CONSOLE} was given {argc} arguments, not none")
            if find_window(self.env) is not None:
                self.fail(f"the simulator's window is still open while {CONSOLE} runs")
        finally:
            open(os.path.join(self.run_dir, CONSOLE_RELEASE), "w").close()

    def wait_for_exit(self, t_key):
        try:
            return self.vexo.wait(max(0.1, EXIT_LIMIT - (time.monotonic() - t_key)))
        except subprocess.TimeoutExpired:
            self.fail(f"the program was still running {EXIT_LIMIT:.0f} s after {self.key}")

    def clean_up(self):
        stop(self.vexo)
        if self.display:
            self.display.close()
        stop(self.xvfb)
        if self.keep:
            log(f"kept: {self.workdir}")
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)


PROGRAMS = ("VEXODRV", "_KADU", "_VEXO", "_MOLVERN")
NO_DISPLAY_LIMIT = 10.0


def check_no_display(source):
    """Each program of the system, started with no display named, ends by
    itself with a non-zero status and one line on standard error."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    workdir = tempfile.mkdtemp(prefix="vexo-e2e-nodisplay-")
    try:
        run_dir = os.path.join(workdir, "run")
        shutil.copytree(os.path.abspath(source), run_dir, symlinks=True)
        tried = 0
        for name in PROGRAMS:
            program = os.path.join(run_dir, name)
            if not os.access(program, os.X_OK):
                continue
            tried += 1
            try:
                r = subprocess.run([program], cwd=run_dir, env=env, stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, timeout=NO_DISPLAY_LIMIT,
                                   start_new_session=True)
            except subprocess.TimeoutExpired:
                raise Failure(f"{name} was still running {NO_DISPLAY_LIMIT:.0f} s after it "
                              "was started without a display") from None
            lines = [line for line in r.stderr.splitlines() if line.strip()]
            if r.returncode == 0:
                raise Failure(f"{name} ended with status 0 without a display")
            if len(lines) != 1 or "display" not in lines[0]:
                raise Failure(f"{name} without a display printed {len(lines)} lines on "
                              "standard error, not one that names the display:\n" + r.stderr)
            log(f"{name}: status {r.returncode}: {lines[0]}")
        if tried == 0:
            raise Failure(f"no program of the system in {source}")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def run_case(make_case, name):
    """Runs one whole-system case under Xvfb (SKIP without Xvfb or xdotool):
    its outcome on the terminal and as the exit status."""
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed (tools/install-deps installs it)")
            return SKIP
    case = make_case()
    try:
        case.run()
    except Failure as e:
        print(f"FAIL {name}: {e}", file=sys.stderr, flush=True)
        return 1
    finally:
        case.clean_up()
    log(f"PASS {name}: " + ", ".join(f"{k} {v:.2f} s" for k, v in case.times.items()))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--case", required=True, choices=sorted(KEYS))
    parser.add_argument("--out", help="directory for the screenshots")
    parser.add_argument("--keep", action="store_true", help="keep the temporary directory")
    args = parser.parse_args()

    if args.case == "nodisplay":
        try:
            check_no_display(args.run_dir)
        except Failure as e:
            print(f"FAIL nodisplay: {e}", file=sys.stderr, flush=True)
            return 1
        log("PASS nodisplay")
        return 0

    return run_case(lambda: Case(args), args.case)


if __name__ == "__main__":
    sys.exit(main())
