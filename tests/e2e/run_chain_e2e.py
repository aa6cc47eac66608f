#!/usr/bin/env python3
"""Runs the whole system in a virtual X display as a user would.

The run directory is copied to a temporary directory (recording switched on
in its hand-off file) and a private Xvfb is started; the launcher VEXODRV
starts in the copy. The harness looks at the title screen, presses Space,
looks at the title picture, presses Space; the setup console starts in the
launcher's place. G (Go) starts the simulator, which flies a few seconds
until Esc; the simulator hands back to the console. Where the console has
its playback page, P opens it, Tab and Down choose twice real time and G
starts the playback program; otherwise Q ends the console and the playback
program is started as the console's Go starts it. The replay runs the
recorded seconds to their end by itself and hands back to the console; Q
ends the system with status 0.

  run_chain_e2e.py --run-dir BUILD/run [--out DIR] [--keep]

Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (run_case, SKIP, Failure, XDisplay, colour_count, read_text,  # noqa: E402
                     start_xvfb, stderr_problems, stop, write_png, xdotool)

SCREEN_W, SCREEN_H = 640, 480
LAUNCHER_TITLE = "VEXO"
CONSOLE_TITLE = "VEXO console"
SIMULATOR_TITLE = "VEXO"
PLAYBACK_TITLE = "VEXO playback"

# Seconds.
WINDOW_LIMIT = 15.0
SETTLE = 0.8
FLIGHT = 6.0           # of the simulator's flight before Esc
REPLAY_LIMIT = 30.0    # for the replay of those seconds to end by itself
EXIT_LIMIT = 10.0

# The title screen: blue, red, black and the grey frame and notice; the
# picture: its greys and the blue Earth; a running frame: ten colours.
MIN_TITLE_COLOURS = 4
MIN_PICTURE_COLOURS = 8
MIN_RUNNING_COLOURS = 6

RECORDING_FIELD = 8  # of the hand-off file's twelve integers

# The console's playback page, where this tree builds it.
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HAS_PLAYBACK_PAGE = os.path.exists(os.path.join(SOURCE_DIR, "console", "playback_page.h"))


def log(text):
    print(text, flush=True)


def recorded_seconds(path):
    """Seconds from the first to the last recorded sample of a recording file."""
    with open(path, "rb") as f:
        data = f.read()[7:]
    times = []
    for k in range(len(data) // 52):
        v = struct.unpack_from("<13i", data, 52 * k)
        if v[0] or v[1] or v[2]:
            times.append(v[11] / 1000.0)
    return times[-1] - times[0] if len(times) > 1 else 0.0


class ChainCase:
    def __init__(self, args):
        self.source = os.path.abspath(args.run_dir)
        self.out = os.path.abspath(args.out) if args.out else None
        self.keep = args.keep
        self.workdir = tempfile.mkdtemp(prefix="vexo-e2e-chain-")
        self.run_dir = os.path.join(self.workdir, "run")
        self.xvfb = None
        self.proc = None
        self.display = None
        self.env = None
        self.times = {}

    def fail(self, reason):
        err = read_text(os.path.join(self.workdir, "stderr"))
        if err:
            reason += "\n--- standard error ---\n" + err.rstrip()
        raise Failure(reason)

    def lay_out(self):
        for program in ("VEXODRV", "_KADU", "_VEXO", "_MOLVERN"):
            if not os.access(os.path.join(self.source, program), os.X_OK):
                raise Failure(f"{self.source}/{program} is not built")
        shutil.copytree(self.source, self.run_dir, symlinks=True)
        handoff = os.path.join(self.run_dir, "VEXODATA", "KADUOUT.DAT")
        fields = read_text(handoff).split()
        fields[RECORDING_FIELD - 1] = "1"
        with open(handoff, "w", newline="") as f:
            f.write(" " + "  ".join(fields) + " \r\n")
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        return runtime

    def ended(self):
        return self.proc.poll() is not None

    def find(self, title):
        rc, out = xdotool(self.env, "search", "--onlyvisible", "--name", f"^{title}$")
        ids = [int(w) for w in out.split()] if rc == 0 else []
        return ids[0] if ids else None

    def wait_for_window(self, title, what, other_than=None):
        t0 = time.monotonic()
        while time.monotonic() - t0 < WINDOW_LIMIT:
            window = self.find(title)
            if window is not None and window != other_than:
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
            path = os.path.join(self.out, f"chain-{label}.png")
            write_png(path, w, h, rgb)
            log(f"screenshot: {path}")
        return rgb

    def key(self, window, name):
        rc, out = xdotool(self.env, "windowfocus", "--sync", str(window))
        if rc != 0:
            self.fail(f"xdotool could not focus the window: {out}")
        rc, out = xdotool(self.env, "key", "--delay", "50", name)
        if rc != 0:
            self.fail(f"xdotool could not press {name}: {out}")
        log(f"pressed {name}")

    def start(self, program):
        err = open(os.path.join(self.workdir, "stderr"), "ab")
        self.proc = subprocess.Popen([f"./{program}"], cwd=self.run_dir, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
        err.close()

    def quit_console(self, console):
        t_q = time.monotonic()
        self.key(console, "q")
        try:
            status = self.proc.wait(EXIT_LIMIT)
        except subprocess.TimeoutExpired:
            self.fail(f"the console was still running {EXIT_LIMIT:.0f} s after Q")
        self.times["q to exit"] = time.monotonic() - t_q
        if status != 0:
            self.fail(f"the system ended with status {status}, not 0")

    def run(self):
        start = time.monotonic()
        runtime = self.lay_out()
        self.xvfb, number = start_xvfb(self.workdir)
        self.display = XDisplay(number)
        env = dict(os.environ)
        env.update(DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=runtime)
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env

        # The launcher: the title screen, then the picture.
        self.start("VEXODRV")
        launcher = self.wait_for_window(LAUNCHER_TITLE, "the launcher")
        time.sleep(SETTLE)
        rgb = self.screenshot(launcher, "title-screen")
        if colour_count(rgb) < MIN_TITLE_COLOURS:
            self.fail(f"the title screen shows {colour_count(rgb)} colours")
        self.key(launcher, "space")
        time.sleep(SETTLE + 0.4)  # the fade out, then the picture
        picture = self.screenshot(launcher, "title-picture")
        if colour_count(picture) < MIN_PICTURE_COLOURS:
            self.fail(f"the title picture shows {colour_count(picture)} colours")
        if picture == rgb:
            self.fail("Space did not end the title screen")
        paths = read_text(os.path.join(self.run_dir, "VEXOPATH.INI"))
        if "VEXODATA" not in paths:
            self.fail(f"VEXOPATH.INI holds {paths!r}")
        t_space = time.monotonic()
        self.key(launcher, "space")

        console = self.wait_for_window(CONSOLE_TITLE, "the console")
        self.times["launcher to console"] = time.monotonic() - t_space
        time.sleep(SETTLE)
        self.screenshot(console, "console")

        # Go: a flight of a few seconds, recorded.
        self.key(console, "g")
        simulator = self.wait_for_window(SIMULATOR_TITLE, "the simulator")
        time.sleep(FLIGHT)
        rgb = self.screenshot(simulator, "flying")
        if colour_count(rgb) < MIN_RUNNING_COLOURS:
            self.fail(f"the simulator's window shows {colour_count(rgb)} colours")
        self.key(simulator, "Escape")
        console = self.wait_for_window(CONSOLE_TITLE, "the console after the flight")
        time.sleep(SETTLE)
        for name in ("PLBK1.DAT", "PlbkArea.dat"):
            if not os.path.exists(os.path.join(self.run_dir, "VEXODATA", name)):
                self.fail(f"the flight left no {name}")

        # The replay: chosen on the console's playback page, or started as
        # the console's Go starts it.
        span = recorded_seconds(os.path.join(self.run_dir, "VEXODATA", "PLBK1.DAT"))
        speed = 2.0 if HAS_PLAYBACK_PAGE else 1.0
        log(f"recorded {span:.1f} s, replayed at {speed:g} times real time")
        if HAS_PLAYBACK_PAGE:
            self.key(console, "p")
            time.sleep(SETTLE)
            self.screenshot(console, "playback-page")
            for name in ("Tab", "Down"):
                self.key(console, name)
            time.sleep(SETTLE)
            self.screenshot(console, "playback-page-chosen")
            t_replay = time.monotonic()
            self.key(console, "g")
        else:
            self.quit_console(console)
            t_replay = time.monotonic()
            self.start("_MOLVERN")
        playback = self.wait_for_window(PLAYBACK_TITLE, "the playback program")
        time.sleep(SETTLE)
        first = self.screenshot(playback, "replaying")
        if colour_count(first) < MIN_RUNNING_COLOURS:
            self.fail(f"the replay's window shows {colour_count(first)} colours")
        time.sleep(1.0)
        if self.find(PLAYBACK_TITLE) is not None and self.screenshot(playback, "replaying-later") == first:
            self.fail("the replay's picture did not move")
        console = None
        while time.monotonic() - t_replay < REPLAY_LIMIT:
            console = self.find(CONSOLE_TITLE)
            if console is not None or self.ended():
                break
            time.sleep(0.2)
        if console is None:
            self.fail(f"the replay did not hand back to the console within {REPLAY_LIMIT:.0f} s")
        self.times["replay to console"] = time.monotonic() - t_replay
        # The replay keeps its speed on the real clock: the recorded seconds
        # over the speed, and the start of two programs.
        expected = span / speed
        if not expected - 0.5 <= self.times["replay to console"] <= expected + 2.5:
            self.fail(f"{span:.1f} s recorded replayed at {speed:g} times real time took "
                      f"{self.times['replay to console']:.2f} s")
        console = self.wait_for_window(CONSOLE_TITLE, "the console after the replay")
        time.sleep(SETTLE)
        self.quit_console(console)

        err = read_text(os.path.join(self.workdir, "stderr"))
        if "Runtime error" in err or stderr_problems(err):
            self.fail("a program printed on standard error")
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
    return run_case(lambda: ChainCase(args), "chain")


if __name__ == "__main__":
    sys.exit(main())
