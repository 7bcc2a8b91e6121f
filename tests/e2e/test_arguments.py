#!/usr/bin/python3
"""The command line: what the dialog's label shows, and which of the
toolkit's own options are taken out before the detail text is chosen."""

import harness

HEAD = "Password required."
SSH_DETAIL = "Enter passphrase for key '/home/me/.ssh/id_ed25519':"

# (case, arguments, extra environment, label as shown)
LABELS = [
    ("no argument", (), {}, HEAD),
    ("one argument", (SSH_DETAIL,), {}, HEAD + "\n" + SSH_DETAIL),
    ("only the first of several", ("first", "second", "-reverse"), {}, HEAD + "\nfirst"),
    ("empty argument", ("",), {}, HEAD + "\n"),
    ("line feeds", ("one\ntwo\n\nfour",), {}, HEAD + "\none\ntwo\n\nfour"),
    ("rich-text look-alike", ("<b>bold</b> &amp; <i>it</i>",), {},
     HEAD + "\n<b>bold</b> &amp; <i>it</i>"),
    ("ampersands", ("Tom & Jerry: a&b, c&&d, end&",), {}, HEAD + "\nTom & Jerry: a&b, c&&d, end&"),
    ("double dash stays", ("--", "detail"), {}, HEAD + "\n--"),
    ("-qwindowtitle taken out", ("-qwindowtitle", "Other title"), {}, HEAD),
    ("-qwindowtitle before a detail", ("-qwindowtitle", "Other", "detail"), {}, HEAD + "\ndetail"),
    ("-style alone stays", ("-style",), {}, HEAD + "\n-style"),
    ("-style with a value", ("-style", "windows", "detail"), {}, HEAD + "\ndetail"),
    ("-platform alone taken out", ("-platform",), {}, HEAD),
    ("-title taken out on X11", ("-title", "Other", "detail"), {}, HEAD + "\ndetail"),
    ("-title stays under Wayland", ("-title", "detail"), {"WAYLAND_DISPLAY": "wayland-test"},
     HEAD + "\n-title"),
    ("UTF-8 whatever the locale", ("Schlüssel für „büro“ ✓",), {"LANG": None, "LC_ALL": "C"},
     HEAD + "\nSchlüssel für „büro“ ✓"),
    ("malformed UTF-8", (b"caf\xe9 \xff",), {}, HEAD + "\ncaf\ufffd \ufffd"),
]


class Arguments(harness.PromptTestCase):

    def test_label_shows_the_detail_text_as_given(self):
        for case, args, env, shown in LABELS:
            with self.subTest(case):
                prompt = self.start(*args, env=env, testability=True).wait_ready()
                report = prompt.report()
                self.assertEqual(report["labelShown"], shown)
                # What the label's pixels show, not only what it holds.
                self.assertTrue(report["labelLooksLikeShown"], report)
                self.assertEqual(report["title"], harness.TITLE)
                self.assertIn(f'"{harness.TITLE}"', prompt.prop("_NET_WM_NAME"))
                prompt.key("Escape")
                self.assertDeclined(prompt.finish())

    def test_reverse_lays_the_dialog_out_right_to_left(self):
        for args, direction in [(("-reverse", "detail"), "RightToLeft"),
                                (("detail",), "LeftToRight")]:
            with self.subTest(args=args):
                prompt = self.start(*args, testability=True).wait_ready()
                report = prompt.report()
                self.assertEqual(report["layoutDirection"], direction)
                self.assertEqual(report["labelShown"], HEAD + "\ndetail")
                ok, cancel = report["ok"]["centre"], report["cancel"]["centre"]
                self.assertEqual(ok[0] > cancel[0], direction == "RightToLeft", report)
                prompt.key("Escape")
                self.assertDeclined(prompt.finish())

    def test_dialog_is_a_masked_modal_prompt_shown_once_from_the_event_loop(self):
        prompt = self.start(testability=True).wait_ready()
        report = prompt.report()
        self.assertEqual(report["shows"], 1)
        self.assertEqual(report["loopLevel"], 1, "shown before the event loop ran")
        self.assertEqual(report["windowType"], "Dialog")
        self.assertFalse(report["hasParent"])
        self.assertTrue(report["modal"])
        self.assertEqual(report["echoMode"], 2)  # QLineEdit::Password
        self.assertTrue(report["fieldEmptyAtShow"])
        self.assertEqual(report["ok"], {**report["ok"], "enabled": True, "default": True})
        self.assertEqual(report["windowIconSizes"], [[512, 512]])
        prompt.key("Escape")
        self.assertDeclined(prompt.finish())
        self.assertEqual(prompt.report()["shows"], 1)


if __name__ == "__main__":
    harness.main()
