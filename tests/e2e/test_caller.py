#!/usr/bin/python3
"""A real caller: OpenSSH's ssh-keygen asks for the passphrase of an
encrypted key through SSH_ASKPASS, and the user answers with the keyboard."""

import os
import shutil
import subprocess

import harness

PASSPHRASE = "correct horse battery staple"


class SshKeygen(harness.PromptTestCase):

    def setUp(self):
        if not shutil.which("ssh-keygen"):
            self.skipTest("ssh-keygen (openssh-client) is missing")
        self.key = os.path.join(self.workdir, "id_ed25519")
        if not os.path.exists(self.key):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", PASSPHRASE,
                            "-C", "test key", "-f", self.key], check=True)
        with open(self.key + ".pub") as f:
            self.public = f.read().split()[:2]

    def read_public_key(self, answer):
        prompt = self.start(command=["ssh-keygen", "-y", "-f", self.key],
                            env={"SSH_ASKPASS": harness.EXE, "SSH_ASKPASS_REQUIRE": "force"})
        prompt.wait_ready(by_title=True)
        answer(prompt)
        return prompt.finish()

    def test_passphrase_given(self):
        def enter(prompt):
            prompt.type(PASSPHRASE)
            prompt.key("Return")

        result = self.read_public_key(enter)
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(result.stdout.decode().split()[:2], self.public)

    def test_prompt_declined(self):
        result = self.read_public_key(lambda prompt: prompt.key("Escape"))
        self.assertNotEqual(result.returncode, 0, result)
        self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    harness.main()
