#!/usr/bin/env python3
"""Runs the real setup console in a virtual X display as a user would.

The run directory is copied to a temporary directory and a private Xvfb is
started; _KADU starts in the copy. The harness clicks the SYSTEM OPTIONS
button, leaves the page with Esc, types G (Go): the simulator starts in the
console's place, runs a moment, and Esc ends its flight; the simulator hands
back to the console, and Q ends it with status 0.

  run_console_e2e.py --run-dir BUILD/run [--out DIR] [--keep]

Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (run_case, SKIP, XVFB_SCREEN, Failure, XDisplay, colour_count,  # noqa: E402
                     read_text, start_xvfb, stderr_problems, stop, write_png, xdotool)

CONSOLE_TITLE = "VEXO console"
SIMULATOR_TITLE = "VEXO"
SCREEN_W, SCREEN_H = 640, 480

# Seconds.
WINDOW_LIMIT = 15.0
SETTLE = 0.8          # after a window's first frame, or after a key, before looking
EXIT_LIMIT = 10.0

# The console's main menu: bevelled grey buttons, the panel, green text.
MIN_CONSOLE_COLOURS = 6
MIN_RUNNING_COLOURS = 6
# Where the buttons are (their centres), in window pixels.
SYSTEM_OPTIONS_BUTTON = (87, 381)


def log(text):
    print(text, flush=True)


class ConsoleCase:
    def __init__(self, args):
        self.source = os.path.abspath(args.run_dir)
        self.out = os.path.abspath(args.out) if args.out else None
        self.keep = args.keep
        self.workdir = tempfile.mkdtemp(prefix="vexo-e2e-console-")
        self.run_dir = os.path.join(self.workdir, "run")
        self.xvfb = None
        self.proc = None
        self.display = None
        self.env = None
        self.times = {}

    def fail(self, reason):
        err = read_text(os.path.join(self.workdir, "kadu.stderr"))
        if err:
            reason += "\n--- standard error ---\n" + err.rstrip()
        raise Failure(reason)

    def lay_out(self):
        for program in ("_KADU", "_VEXO"):
            if not os.access(os.path.join(self.source, program), os.X_OK):
                raise Failure(f"{self.source}/{program} is not built")
        shutil.copytree(self.source, self.run_dir, symlinks=True)
        # The RAM disk of this run is a private directory of its own.
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        return runtime

    def ended(self):
        return self.proc.poll() is not None

    def find(self, title):
        rc, out = xdotool(self.env, "search", "--onlyvisible", "--name", f"^{title}$")
        ids = [int(w) for w in out.split()] if rc == 0 else []
        return ids[0] if ids else None

    def wait_for_window(self, title, what):
        t0 = time.monotonic()
        while time.monotonic() - t0 < WINDOW_LIMIT:
            window = self.find(title)
            if window is not None:
                size = self.display.geometry(window)
                try:
                    _, _, rgb = self.display.capture(window)
                except Failure:
                    rgb = b""
                if size == (SCREEN_W, SCREEN_H) and colour_count(rgb) >= 2:
                    return window
            if self.ended():
                self.fail(f"the program ended (status {self.proc.returncode}) before {what} showed")
            time.sleep(0.1)
        self.fail(f"no drawn window named \"{title}\" ({what}) within {WINDOW_LIMIT:.0f} s")

    def screenshot(self, window, label):
        w, h, rgb = self.display.capture(window)
        if self.out:
            os.makedirs(self.out, exist_ok=True)
            path = os.path.join(self.out, f"console-{label}.png")
            write_png(path, w, h, rgb)
            log(f"screenshot: {path}")
        return rgb

    def focus(self, window):
        rc, out = xdotool(self.env, "windowfocus", "--sync", str(window))
        if rc != 0:
            self.fail(f"xdotool could not focus the window: {out}")

    def key(self, window, name):
        self.focus(window)
        rc, out = xdotool(self.env, "key", "--delay", "50", name)
        if rc != 0:
            self.fail(f"xdotool could not press {name}: {out}")
        log(f"pressed {name}")

    def click(self, window, x, y):
        self.focus(window)
        rc, out = xdotool(self.env, "mousemove", "--window", str(window), str(x), str(y), "click", "1")
        if rc != 0:
            self.fail(f"xdotool could not click at ({x}, {y}): {out}")
        log(f"clicked ({x}, {y})")

    def run(self):
        start = time.monotonic()
        runtime = self.lay_out()
        self.xvfb, number = start_xvfb(self.workdir)
        self.display = XDisplay(number)
        env = dict(os.environ)
        env.update(DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=runtime)
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env
        with open(os.path.join(self.workdir, "kadu.stdout"), "wb") as out, \
                open(os.path.join(self.workdir, "kadu.stderr"), "wb") as err:
            self.proc = subprocess.Popen(["./_KADU"], cwd=self.run_dir, env=env, stdin=subprocess.DEVNULL,
                                         stdout=out, stderr=err, start_new_session=True)
        t0 = time.monotonic()

        console = self.wait_for_window(CONSOLE_TITLE, "the console")
        self.times["console"] = time.monotonic() - t0
        time.sleep(SETTLE)
        rgb = self.screenshot(console, "menu")
        if colour_count(rgb) < MIN_CONSOLE_COLOURS:
            self.fail(f"the console's menu shows {colour_count(rgb)} colours")

        self.click(console, *SYSTEM_OPTIONS_BUTTON)
        time.sleep(SETTLE)
        options = self.screenshot(console, "options")
        if options == rgb:
            self.fail("the click on SYSTEM OPTIONS changed nothing on the screen")
        self.key(console, "Escape")
        time.sleep(SETTLE)
        if self.screenshot(console, "menu-again") == options:
            self.fail("Esc did not leave the system options page")

        t_go = time.monotonic()
        self.key(console, "g")
        simulator = self.wait_for_window(SIMULATOR_TITLE, "the simulator")
        self.times["go to simulator"] = time.monotonic() - t_go
        time.sleep(SETTLE)
        if self.ended():
            self.fail(f"the simulator ended by itself (status {self.proc.returncode})")
        rgb = self.screenshot(simulator, "flying")
        if colour_count(rgb) < MIN_RUNNING_COLOURS:
            self.fail(f"the simulator's window shows {colour_count(rgb)} colours")

        t_esc = time.monotonic()
        self.key(simulator, "Escape")
        console = self.wait_for_window(CONSOLE_TITLE, "the console after the flight")
        self.times["esc to console"] = time.monotonic() - t_esc
        time.sleep(SETTLE)
        self.screenshot(console, "back")

        t_q = time.monotonic()
        self.key(console, "q")
        try:
            status = self.proc.wait(EXIT_LIMIT)
        except subprocess.TimeoutExpired:
            self.fail(f"the console was still running {EXIT_LIMIT:.0f} s after Q")
        self.times["q to exit"] = time.monotonic() - t_q
        if status != 0:
            self.fail(f"the console ended with status {status}, not 0")
        err = read_text(os.path.join(self.workdir, "kadu.stderr"))
        if "Runtime error" in err or stderr_problems(err):
            self.fail("a program printed on standard error")
        if not os.path.exists(os.path.join(self.run_dir, "VEXODATA", "KADUOUT.DAT")):
            self.fail("the hand-off file is gone")
        self.times["case"] = time.monotonic() - start

    def clean_up(self):
        stop(self.proc)
        if self.display:
            self.display.close()
        stop(self.xvfb)
        if self.keep:
            log(f"kept: {self.workdir}")
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--out", help="directory for the screenshots")
    parser.add_argument("--keep", action="store_true", help="keep the temporary directory")
    args = parser.parse_args()
    return run_case(lambda: ConsoleCase(args), "console")


if __name__ == "__main__":
    sys.exit(main())
