#!/usr/bin/python3
"""What reaches standard output when the user confirms: the answer in UTF-8
and one line feed, whatever the locale."""

import harness

C_LOCALE = {"LANG": None, "LC_ALL": "C"}


class TypedAnswers(harness.PromptTestCase):
    """Answers typed with real key events."""

    def test_typed_answers(self):
        # (case, environment, keys: text to type or a list of key names, stdout)
        cases = [
            ("ASCII with blanks and symbols", {}, " c0rrect horse!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ",
             b" c0rrect horse!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ \n"),
            ("never edited", {}, [], b"\n"),
            ("typed and cleared", {}, ["a", "b", "c", "BackSpace", "BackSpace", "BackSpace"], b"\n"),
            ("non-ASCII in a UTF-8 locale", {}, "pässwörd€Ж", "pässwörd€Ж\n".encode()),
            ("non-ASCII under LC_ALL=C", C_LOCALE, "pässwörd€Ж", "pässwörd€Ж\n".encode()),
        ]
        for case, env, keys, stdout in cases:
            with self.subTest(case):
                if isinstance(keys, str):
                    self.x.map_characters(keys)
                prompt = self.start(env=env).wait_ready()
                if isinstance(keys, list):
                    if keys:
                        prompt.key(*keys)
                else:
                    prompt.type(keys)
                prompt.key("Return")
                result = prompt.finish()
                self.assertConfirmed(result, stdout)
                self.assertQuiet(result)


class PastedAnswers(harness.PromptTestCase):
    """Answers no keyboard can type, put into the field by the test hook as a
    paste would, then confirmed with the Enter key."""

    def test_pasted_answers(self):
        cases = [
            ("zero character cuts the answer", "ab\0cd", b"ab\n"),
            ("zero character first", "\0secret", b"\n"),
            ("unpaired high surrogate", "a\ud800b", b"a\xef\xbf\xbdb\n"),
            ("unpaired low surrogate at the end", "ab\udc00", b"ab\xef\xbf\xbd\n"),
            ("paired surrogates", "key \U0001F511", "key \U0001F511\n".encode()),
            ("line feed inside", "line one\nline two", b"line one\nline two\n"),
        ]
        for case, paste, stdout in cases:
            with self.subTest(case):
                prompt = self.start(testability=True, paste=paste).wait_ready()
                # The field holds exactly what was pasted, so the output
                # below shows what the program made of it.
                self.assertEqual(prompt.report()["fieldText"], harness.utf16_hex(paste))
                prompt.key("Return")
                result = prompt.finish()
                self.assertConfirmed(result, stdout)
                self.assertQuiet(result)


if __name__ == "__main__":
    harness.main()
