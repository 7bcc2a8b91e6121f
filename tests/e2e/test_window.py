#!/usr/bin/python3
"""The dialog's X11 window as a window manager sees it: title, class, type
and the embedded icon."""

import os
import subprocess
import sys
import tempfile

import harness

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pngfile  # noqa: E402

ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                    "pevrine.png")

# Every build writes both: newer window managers read _NET_WM_NAME, older
# ones and scripts (xdotool's search by name) only WM_NAME.
TITLES = 'WM_NAME = "Tivro-askpass"\n_NET_WM_NAME = "Tivro-askpass"\n'
XLIB_LOCALE = "/usr/share/X11/locale"
# The shared toolkit's compose input method reads its tables from Xlib's
# locale directory and says so when they are missing; the self-contained
# build has no input method.
NO_COMPOSE_TABLE = b"" if harness.SELF_CONTAINED else \
    b"qt.xkb.compose: failed to create compose table\n"
CLASS = '"tivro-askpass", "tivro-askpass"'


def values(xprop_line):
    return [int(v) for v in xprop_line.split("=", 1)[1].split(",")]


class Window(harness.PromptTestCase):

    def test_title_class_and_type(self):
        # (case, arguments, environment, WM_CLASS)
        cases = [
            ("default", ("detail",), {}, CLASS),
            ("LC_ALL=C", ("detail",), {"LANG": None, "LC_ALL": "C"}, CLASS),
            ("-name", ("-name", "backup-prompt", "detail"), {}, '"backup-prompt", "tivro-askpass"'),
            ("-qwindowtitle", ("-qwindowtitle", "Other", "detail"), {}, CLASS),
        ]
        for case, args, env, wm_class in cases:
            with self.subTest(case):
                prompt = self.start(*args, env=env).wait_ready()
                self.assertEqual(prompt.prop("-notype", "WM_NAME", "_NET_WM_NAME"), TITLES)
                self.assertEqual(prompt.prop("-notype", "WM_CLASS"), f"WM_CLASS = {wm_class}\n")
                self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                              prompt.prop("-notype", "_NET_WM_WINDOW_TYPE"))
                prompt.key("Escape")
                result = prompt.finish()
                self.assertDeclined(result)
                self.assertQuiet(result)

    def test_title_without_xlib_locale_database(self):
        # Xlib converts the title for WM_NAME with its locale database and,
        # where that is missing, falls back to Latin-1. Hidden here by an
        # empty directory mounted over it, in a mount namespace of its own.
        probe = subprocess.run(["unshare", "--mount", "true"], capture_output=True, text=True)
        if probe.returncode != 0:  # not root, or inside a chroot
            self.skipTest(f"no mount namespace of its own here: {probe.stderr.strip()}")
        empty = tempfile.mkdtemp(dir=self.workdir)
        prompt = self.start(command=[
            "unshare", "--mount", "sh", "-c",
            f'mount --bind "$0" {XLIB_LOCALE} && exec "$@"', empty, harness.EXE, "detail"])
        prompt.wait_ready()
        self.assertEqual(prompt.prop("-notype", "WM_NAME", "_NET_WM_NAME"), TITLES)
        prompt.key("Escape")
        result = prompt.finish()
        self.assertDeclined(result)
        self.assertQuiet(result, NO_COMPOSE_TABLE)

    def test_found_by_title_as_scripts_find_it(self):
        # An answer script waits for the prompt by its WM_NAME. Bounded, so
        # that a window without that name fails the test instead of hanging.
        prompt = self.start("detail")
        found = harness.run_x(self.x.display, "timeout", "20", "xdotool", "search", "--sync",
                              "--onlyvisible", "--name", "^Tivro-askpass$", check=False).split()
        prompt.wait_ready()
        self.assertEqual(found, [prompt.window], "the prompt's window, by WM_NAME, within 20 s")
        prompt.type("by title")
        prompt.key("Return")
        self.assertConfirmed(prompt.finish(), b"by title\n")

    def test_window_icon_is_the_embedded_image(self):
        prompt = self.start().wait_ready()
        count = 2 + 512 * 512
        # -len counts bytes as xprop holds them, 8 a value on 64-bit systems;
        # ask for more than all of it.
        line = prompt.prop("-notype", "-len", str(16 * count), "-f", "_NET_WM_ICON", "32c",
                           "=$0+", "_NET_WM_ICON")
        prompt.key("Escape")
        self.assertDeclined(prompt.finish())

        icon = values(line)
        self.assertEqual(len(icon), count, "one 512x512 entry and nothing else")
        self.assertEqual(icon[:2], [512, 512])
        with open(ICON, "rb") as f:
            width, height, pixels = pngfile.rgba_pixels(f.read())
        mismatches = 0
        for argb, (r, g, b, a) in zip(icon[2:], pixels):
            got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
            if a == 0:
                ok = got[3] == 0
            else:
                # Partly transparent pixels pass through premultiplied form.
                tolerance = 0 if a == 255 else 255 // a + 1
                ok = got[3] == a and all(abs(x - y) <= tolerance for x, y in zip(got, (r, g, b)))
            mismatches += not ok
        self.assertEqual(mismatches, 0)


if __name__ == "__main__":
    harness.main()
