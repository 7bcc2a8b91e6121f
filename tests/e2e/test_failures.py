#!/usr/bin/python3
"""Failures: no display, a set-user-id start, the X connection breaking while
the dialog is shown, and an answer that cannot be delivered."""

import os
import shutil

import harness

SECRET = "s3cret pass"
FATAL_NO_PLATFORM = (b"This application failed to start because no Qt platform plugin could be "
                     b"initialized. Reinstalling the application may fix this problem.")
FATAL_SETUID = b"FATAL: The application binary appears to be running setuid, this is a security hole."
NOT_WRITTEN = b"Tivro-askpass: the password could not be written to standard output.\n"


def unused_display():
    number = 4000
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


class StartFailures(harness.PromptTestCase):

    def test_no_display_aborts_in_the_toolkit(self):
        for case, display in [("no DISPLAY", None), ("unreachable display", unused_display())]:
            with self.subTest(case):
                result = self.start("detail", env={"DISPLAY": display}).finish()
                self.assertEqual(result.returncode, harness.SIGABRT, result)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.rstrip(b"\n").split(b"\n")
                self.assertIn(FATAL_NO_PLATFORM, lines, result)
                self.assertTrue(lines[-1].startswith(b"Available platform plugins are: "), result)
                self.assertIn(b"xcb", lines[-1])

    def test_set_user_id_start_is_refused(self):
        if os.geteuid() != 0:
            self.skipTest("making a root-owned set-user-id copy needs root")
        shutil.which("setpriv") or self.skipTest("setpriv (util-linux) is missing")
        os.chmod(self.workdir, 0o755)
        folder = os.path.join(self.workdir, "setuid")
        os.mkdir(folder, 0o755)
        if os.statvfs(folder).f_flag & os.ST_NOSUID:
            self.skipTest(f"{folder} is on a nosuid file system")
        copy = os.path.join(folder, "tivro-askpass")
        shutil.copy(harness.EXE, copy)
        os.chown(copy, 0, 0)
        os.chmod(copy, 0o4755)
        result = self.start(command=["setpriv", "--reuid=65534", "--regid=65534",
                                     "--clear-groups", "--", copy, "detail"]).finish()
        self.assertEqual(result.returncode, harness.SIGABRT, result)
        self.assertEqual(result.stdout, b"")
        self.assertIn(FATAL_SETUID, result.stderr.split(b"\n"), result)


class BrokenConnection(harness.PromptTestCase):

    def test_connection_broken_while_shown_counts_as_declined(self):
        # (case, on a server of its own, what breaks the connection)
        cases = [
            ("client killed", False,
             lambda prompt: harness.run_x(prompt.x.display, "xdotool", "windowkill",
                                          prompt.window)),
            ("server gone", True, lambda prompt: prompt.x.stop()),
        ]
        for case, own_server, breaks in cases:
            with self.subTest(case):
                x = self.x
                if own_server:
                    x = harness.XServer()
                    self.addCleanup(x.stop)
                prompt = self.start("detail", x=x).wait_ready()
                prompt.type(SECRET)
                breaks(prompt)
                result = prompt.finish()
                self.assertEqual((result.returncode, result.stdout), (1, b""), result)
                # One line, the toolkit's own, and nothing of the secret.
                self.assertRegex(result.stderr, rb"\AThe X11 connection broke \(error \d+\)\. "
                                 rb"Did the X11 server die\?\n\Z")


def shell(redirection):
    """Starts the program the way a shell user would, with a redirection."""
    return ["/bin/sh", "-c", f'exec "$0" "$@" {redirection}', harness.EXE, "detail"]


class Delivery(harness.PromptTestCase):
    """The answer must reach the caller whole, or the status must say it did not."""

    def test_standard_streams(self):
        confirmed = (0, (SECRET + "\n").encode(), b"")
        undelivered = (1, b"", NOT_WRITTEN)
        plain = [harness.EXE, "detail"]
        ignoring_sigpipe = ["/bin/sh", "-c", 'trap "" PIPE; exec "$0" "$@"', *plain]
        # (case, command, stdout into a pipe whose reader is gone,
        #  the prompt's status, its stdout, its stderr)
        cases = [
            ("stdout on a full device", shell(">/dev/full"), False, *undelivered),
            ("stdout closed", shell(">&-"), False, *undelivered),
            ("stdout a pipe nobody reads, SIGPIPE ignored", ignoring_sigpipe, True, *undelivered),
            ("stdout a pipe nobody reads", plain, True, harness.SIGPIPE, b"", b""),
            ("stdin closed", shell("<&-"), False, *confirmed),
            ("stderr closed", shell("2>&-"), False, *confirmed),
        ]
        for case, command, broken_pipe, status, stdout, stderr in cases:
            with self.subTest(case):
                writer = None
                if broken_pipe:
                    reader, writer = os.pipe()
                    os.close(reader)
                prompt = self.start(command=command, stdout=writer)
                if writer is not None:
                    os.close(writer)
                prompt.wait_ready()
                prompt.type(SECRET)
                prompt.key("Return")
                result = prompt.finish()
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (status, stdout, stderr))


if __name__ == "__main__":
    harness.main()
