#!/usr/bin/python3
"""How the dialog ends and what the caller sees: only OK and Enter give the
password and status 0; every other ending gives nothing and status 1, never
the 0 of the toolkit's own quit request when its last window closes. A normal
run writes nothing to standard error."""

import harness

SECRET = "s3cret pass"


def press(*keys):
    return lambda prompt: prompt.key(*keys)


def click(button):
    return lambda prompt: prompt.click(prompt.report()[button]["centre"])


CONFIRM = (0, (SECRET + "\n").encode())
DECLINE = (1, b"")

# (case, needs the test hook for the button's position, action, outcome)
ENDINGS = [
    ("Enter in the field", False, press("Return"), CONFIRM),
    ("keypad Enter in the field", False, press("KP_Enter"), CONFIRM),
    ("OK clicked", True, click("ok"), CONFIRM),
    ("OK by keyboard", False, press("Tab", "space"), CONFIRM),
    ("Cancel clicked", True, click("cancel"), DECLINE),
    ("Cancel by keyboard", False, press("Tab", "Tab", "space"), DECLINE),
    ("Escape", False, press("Escape"), DECLINE),
    ("window closed", False, lambda prompt: prompt.close_window(), DECLINE),
]


class Endings(harness.PromptTestCase):

    def test_endings(self):
        for case, testability, action, (status, stdout) in ENDINGS:
            with self.subTest(case):
                prompt = self.start("Password for backup:", testability=testability)
                prompt.wait_ready()
                prompt.type(SECRET)
                action(prompt)
                result = prompt.finish()
                self.assertEqual((result.returncode, result.stdout), (status, stdout), result)
                self.assertQuiet(result)


if __name__ == "__main__":
    harness.main()
