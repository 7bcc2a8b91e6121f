"""Runs the real prompt on an X server of the tests' own and drives it with
real key and pointer events (xdotool), reading the window's properties with
xprop. Never touches the caller's DISPLAY.

Environment (set by ctest):
  TIVRO_ASKPASS           the executable under test
  TIVRO_TESTABILITY_DIR   directory of libqttestability.so; tests that need
                          it are skipped when it is not given
  TIVRO_SELF_CONTAINED    1 when the executable is the self-contained one,
                          with the toolkit linked in
"""

import json
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

EXE = os.environ["TIVRO_ASKPASS"]
TESTABILITY_DIR = os.environ.get("TIVRO_TESTABILITY_DIR", "")
SELF_CONTAINED = os.environ.get("TIVRO_SELF_CONTAINED") == "1"
TITLE = "Tivro-askpass"
WAIT = 30.0  # seconds: generous, a loaded CI machine may be slow
# Return codes of a process ended by these signals.
SIGABRT = -signal.SIGABRT
SIGPIPE = -signal.SIGPIPE
# What the newer toolkit (6.8) says at start under a locale whose character
# set is not UTF-8; the one on Debian 12 (6.4) says nothing.
LOCALE_SWITCHED = re.compile(
    rb'\ADetected locale "[^"\n]*" with character encoding "[^"\n]*", which is not UTF-8\.\n'
    rb'Qt depends on a UTF-8 locale, and has switched to "C\.UTF-8" instead\.\n'
    rb'If this causes problems, reconfigure your locale\. See the locale\(1\) manual\n'
    rb'for more information\.\n')


class XServer:
    """An Xvfb on the first free display number, found by Xvfb itself."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(r, 16) if ready else b""
            if not chunk:
                os.close(r)
                self.proc.kill()
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()

    def map_characters(self, text):
        """Puts the characters of the text that the keyboard map lacks on
        spare keycodes. Done before a prompt starts, so that it reads them
        with the map: xdotool would otherwise remap a keycode for each such
        character while typing, and a client that has not yet read the new
        map when the key arrives drops it."""
        from Xlib import display
        d = display.Display(self.display)
        try:
            first = d.display.info.min_keycode
            mapping = d.get_keyboard_mapping(first, d.display.info.max_keycode - first + 1)
            present = {keysym for keysyms in mapping for keysym in keysyms}
            spare = [first + i for i, keysyms in enumerate(mapping) if not any(keysyms)]
            for char in dict.fromkeys(text):
                # Latin-1 keysyms are their code points; others are Unicode keysyms.
                keysym = ord(char) if ord(char) <= 0xff else 0x01000000 + ord(char)
                if char.isascii() or keysym in present:
                    continue
                d.change_keyboard_mapping(spare.pop(0), [(keysym, keysym)])
                present.add(keysym)
            d.sync()
        finally:
            d.close()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def run_x(display, *command, check=True):
    """Runs an X client (xdotool, xprop) against our server; returns stdout."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display,
           "LANG": "C.UTF-8"}  # xdotool reads its text in the locale's encoding
    done = subprocess.run(command, env=env, capture_output=True, timeout=WAIT)
    if check and done.returncode != 0:
        raise AssertionError(f"{command} failed: {done.stderr.decode(errors='replace')}")
    return done.stdout.decode("utf-8", errors="replace")


def utf16_hex(text):
    """A text as UTF-16 code units, lone surrogates included."""
    data = text.encode("utf-16-be", "surrogatepass")
    return " ".join(data[i:i + 2].hex() for i in range(0, len(data), 2))


def _no_core_dumps():
    # Some cases end the prompt by a signal on purpose.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class Result:
    def __init__(self, returncode, stdout, stderr):
        self.returncode, self.stdout, self.stderr = returncode, stdout, stderr

    def __repr__(self):
        return f"Result(returncode={self.returncode}, stdout={self.stdout!r}, stderr={self.stderr!r})"


class Prompt:
    """One run of the program. Output goes to files, read once it has ended."""

    def __init__(self, x, workdir, args=(), env=None, testability=False, paste=None,
                 command=None, stdout=None):
        self.x = x
        self.dir = tempfile.mkdtemp(dir=workdir)
        self.report_path = os.path.join(self.dir, "report.json")
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        full_env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.dir,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CACHE_HOME": os.path.join(workdir, "cache"),
            "DISPLAY": x.display,
            "LANG": "C.UTF-8",
        }
        if testability:
            full_env.update(QT_LOAD_TESTABILITY="1", LD_LIBRARY_PATH=TESTABILITY_DIR,
                            TIVRO_TEST_REPORT=self.report_path)
            if paste is not None:
                full_env["TIVRO_TEST_PASTE"] = utf16_hex(paste)
        for name, value in (env or {}).items():
            if value is None:
                full_env.pop(name, None)
            else:
                full_env[name] = value
        self.testability = testability
        self.window = None
        self._out = open(os.path.join(self.dir, "stdout"), "w+b")
        self._err = open(os.path.join(self.dir, "stderr"), "w+b")
        self.proc = subprocess.Popen(
            command or [EXE, *args], env=full_env, stdin=subprocess.DEVNULL,
            stdout=self._out if stdout is None else stdout, stderr=self._err,
            preexec_fn=_no_core_dumps)

    # --- waiting -----------------------------------------------------------

    def wait_ready(self, by_title=False):
        """Waits until the dialog is mapped and has the input focus (and,
        with the test hook, until the hook has written its report). The
        window is found by the process id, or by its title where the prompt
        is started by another program."""
        owner = ["--name", f"^{TITLE}$"] if by_title else ["--pid", str(self.proc.pid)]
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise AssertionError(f"the prompt ended before showing: {self.finish()}")
            visible = run_x(self.x.display, "xdotool", "search", "--onlyvisible", *owner,
                            check=False).split()
            focus = run_x(self.x.display, "xdotool", "getwindowfocus", check=False).strip()
            if focus and focus in visible and (
                    not self.testability or os.path.exists(self.report_path)):
                self.window = focus
                return self
            time.sleep(0.05)
        raise AssertionError("the dialog did not appear with the input focus in time")

    def report(self):
        with open(self.report_path, encoding="utf-8") as f:
            return json.load(f)

    # --- acting as the user ------------------------------------------------

    def type(self, text, delay_ms=12):
        run_x(self.x.display, "xdotool", "type", "--delay", str(delay_ms), "--", text)

    def key(self, *keys):
        run_x(self.x.display, "xdotool", "key", "--delay", "30", *keys)

    def click(self, point):
        run_x(self.x.display, "xdotool", "mousemove", "--sync", str(point[0]), str(point[1]),
              "click", "1")

    def close_window(self):
        """Asks the window to close, as a window manager's close button does:
        a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW."""
        from Xlib import X, display, protocol
        d = display.Display(self.x.display)
        try:
            window = d.create_resource_object("window", int(self.window))
            protocols = d.intern_atom("WM_PROTOCOLS")
            delete = d.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(
                window=window, client_type=protocols,
                data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            d.sync()  # a round trip: the server has taken the event
        finally:
            d.close()

    def prop(self, *args):
        return run_x(self.x.display, "xprop", "-id", self.window, *args)

    # --- the end -----------------------------------------------------------

    def finish(self, timeout=WAIT):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("the prompt did not end in time")
        self._out.seek(0)
        self._err.seek(0)
        return Result(self.proc.returncode, self._out.read(), self._err.read())

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self._out.close()
        self._err.close()


class PromptTestCase(unittest.TestCase):
    """One X server for all tests of a class; every prompt is killed after
    its test, whatever happened."""

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="tivro-askpass-test-")
        cls.x = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def start(self, *args, x=None, **kwargs):
        if kwargs.get("testability") and not TESTABILITY_DIR:
            self.skipTest("needs the toolkit test hook (TIVRO_TESTABILITY_DIR)")
        prompt = Prompt(x or self.x, self.workdir, args, **kwargs)
        self.addCleanup(prompt.kill)
        return prompt

    def assertDeclined(self, result):
        self.assertEqual((result.returncode, result.stdout), (1, b""), result)

    def assertConfirmed(self, result, answer):
        self.assertEqual((result.returncode, result.stdout), (0, answer), result)

    def assertQuiet(self, result, expected=b""):
        """Standard error holds what is expected and nothing else, but for
        the newer toolkit's word on the locale."""
        stderr = LOCALE_SWITCHED.sub(b"", result.stderr) if SELF_CONTAINED else result.stderr
        self.assertEqual(stderr, expected, result)


def main():
    unittest.main(verbosity=2)

