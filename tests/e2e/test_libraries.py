#!/usr/bin/python3
"""What the executable loads. Neither build has a run path, as built or as
installed. The self-contained one asks the loader for the C runtime's shared
libraries only, opens no other while it starts, shows the prompt and is
answered, and has no input method linked in."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness

C_RUNTIME = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"}
# An open call in strace's output, whatever came of it: the path.
OPEN_CALL = re.compile(r'\bopen(?:at2?)?\((?:[^,"]+, )?"([^"]*)"')
SHARED_LIBRARY = re.compile(r"\.so(\.\d+)*$")


def dynamic_section(path):
    return subprocess.run(["readelf", "--dynamic", "--wide", path],
                          capture_output=True, text=True, check=True).stdout


class Executables(unittest.TestCase):
    """The executable as built, and as `cmake --install` of its build tree
    puts it on a system, into a staging directory here."""

    @classmethod
    def setUpClass(cls):
        cls.staging = tempfile.mkdtemp(prefix="tivro-askpass-install-")
        subprocess.run(["cmake", "--install", os.path.dirname(harness.EXE)],
                       env={**os.environ, "DESTDIR": cls.staging},
                       capture_output=True, check=True)
        cls.executables = [("built", harness.EXE),
                           ("installed", os.path.join(cls.staging, "usr/local/bin/tivro-askpass"))]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.staging, ignore_errors=True)

    def test_installs_the_executable_alone(self):
        installed = [os.path.relpath(os.path.join(folder, name), self.staging)
                     for folder, _, names in os.walk(self.staging) for name in names]
        self.assertEqual(installed, ["usr/local/bin/tivro-askpass"])
        self.assertTrue(os.access(os.path.join(self.staging, installed[0]), os.X_OK))

    def test_no_run_path(self):
        # An empty entry in a run path is the current directory.
        for case, path in self.executables:
            with self.subTest(case):
                self.assertNotRegex(dynamic_section(path), r"\((RPATH|RUNPATH)\)")

    @unittest.skipUnless(harness.SELF_CONTAINED, "the executable is built on the shared toolkit")
    def test_needed_entries_are_the_c_runtime_only(self):
        for case, path in self.executables:
            with self.subTest(case):
                dynamic = dynamic_section(path)
                needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic))
                self.assertIn("libc.so.6", needed)
                self.assertLessEqual(needed, C_RUNTIME, dynamic)


@unittest.skipUnless(harness.SELF_CONTAINED, "the executable is built on the shared toolkit")
class SelfContained(harness.PromptTestCase):

    def test_opens_no_other_shared_library_while_shown_and_answered(self):
        log = os.path.join(self.workdir, "strace.log")
        prompt = self.start(command=["strace", "-f", "-qq", "-o", log,
                                     "-e", "trace=open,openat,openat2",
                                     harness.EXE, "backup key"])
        # strace's own process id is not the prompt's: find it by its title.
        prompt.wait_ready(by_title=True)

        # Across the whole dialog from top to bottom, text field included:
        # the pointer's shape changes there, which reads cursor files.
        geometry = dict(line.split("=", 1) for line in harness.run_x(
            self.x.display, "xdotool", "getwindowgeometry", "--shell", prompt.window).split())
        x = int(geometry["X"]) + int(geometry["WIDTH"]) // 2
        top, height = int(geometry["Y"]), int(geometry["HEIGHT"])
        for y in range(top + 2, top + height - 1, max(1, height // 24)):
            harness.run_x(self.x.display, "xdotool", "mousemove", "--sync", str(x), str(y))
        prompt.type("s3cret")
        prompt.key("Return")
        self.assertConfirmed(prompt.finish(), b"s3cret\n")

        # Not even a failed attempt at another library, such as a plugin.
        with open(log, encoding="utf-8", errors="replace") as f:
            paths = [m.group(1) for m in map(OPEN_CALL.search, f) if m]
        libraries = {os.path.basename(path) for path in paths if SHARED_LIBRARY.search(path)}
        self.assertIn("libc.so.6", libraries, "strace saw the loader open the C library")
        self.assertLessEqual(libraries, C_RUNTIME, paths)

    def test_no_input_method_linked_in(self):
        # With a compose input method a dead acute and "e" would give "é".
        prompt = self.start().wait_ready()
        prompt.key("dead_acute", "e", "a", "Return")
        self.assertConfirmed(prompt.finish(), b"ea\n")


if __name__ == "__main__":
    harness.main()
