#!/usr/bin/python3
"""The dialog's X11 window as a window manager sees it: title, class, type
and the embedded icon."""

import os
import sys

import harness

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pngfile  # noqa: E402

ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                    "pevrine.png")


# The toolkit writes WM_NAME through Xlib, which the self-contained build
# leaves out; _NET_WM_NAME, which window managers read first, is always set.
TITLES = ("WM_NAME:  not found.\n" if harness.SELF_CONTAINED else 'WM_NAME = "Tivro-askpass"\n') \
    + '_NET_WM_NAME = "Tivro-askpass"\n'


def values(xprop_line):
    return [int(v) for v in xprop_line.split("=", 1)[1].split(",")]


class Window(harness.PromptTestCase):

    def test_title_class_and_type(self):
        # (case, arguments, environment, WM_CLASS)
        cases = [
            ("default", ("detail",), {}, '"tivro-askpass", "tivro-askpass"'),
            ("-name", ("-name", "backup-prompt", "detail"), {}, '"backup-prompt", "tivro-askpass"'),
            ("-qwindowtitle", ("-qwindowtitle", "Other", "detail"), {},
             '"tivro-askpass", "tivro-askpass"'),
        ]
        for case, args, env, wm_class in cases:
            with self.subTest(case):
                prompt = self.start(*args, env=env).wait_ready()
                self.assertEqual(prompt.prop("-notype", "WM_NAME", "_NET_WM_NAME"), TITLES)
                self.assertEqual(prompt.prop("-notype", "WM_CLASS"), f"WM_CLASS = {wm_class}\n")
                self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                              prompt.prop("-notype", "_NET_WM_WINDOW_TYPE"))
                prompt.key("Escape")
                self.assertDeclined(prompt.finish())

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
