#!/usr/bin/python3
"""The committed window icon: its PNG structure, its colour profile and its
picture; and that the generator next to it still makes exactly this file."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import pngfile

RESOURCES = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources")
ICON = os.path.join(RESOURCES, "pevrine.png")


class IconFile(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(ICON, "rb") as f:
            cls.data = f.read()
        cls.chunks = pngfile.chunks(cls.data)
        cls.body = {kind: body for kind, body in cls.chunks}

    def test_chunk_order(self):
        self.assertEqual([kind for kind, _ in self.chunks],
                         ["IHDR", "gAMA", "iCCP", "cHRM", "pHYs", "IDAT", "IEND"])

    def test_header_and_ancillary_values(self):
        cases = [
            ("IHDR", ">IIBBBBB", (512, 512, 8, 6, 0, 0, 0)),
            ("gAMA", ">I", (45455,)),
            ("cHRM", ">8I", (31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
            ("pHYs", ">IIB", (2835, 2835, 1)),
        ]
        for kind, layout, expected in cases:
            with self.subTest(kind):
                self.assertEqual(struct.calcsize(layout), len(self.body[kind]))
                self.assertEqual(struct.unpack(layout, self.body[kind]), expected)

    def test_colour_profile_is_an_srgb_display_profile(self):
        name, rest = self.body["iCCP"].split(b"\0", 1)
        self.assertEqual(name, b"sRGB IEC61966-2.1")
        self.assertEqual(rest[0], 0)  # deflate
        profile = zlib.decompress(rest[1:])
        size, = struct.unpack(">I", profile[:4])
        self.assertEqual(size, len(profile))
        self.assertEqual(size % 4, 0)
        self.assertEqual(profile[12:24], b"mntrRGB XYZ ")
        self.assertEqual(profile[36:40], b"acsp")
        self.assertEqual(profile[68:80], bytes.fromhex("0000f6d6 00010000 0000d32d"))  # D50
        count, = struct.unpack(">I", profile[128:132])
        tags = {}
        for i in range(count):
            sig, offset, length = struct.unpack(">4sII", profile[132 + 12 * i:144 + 12 * i])
            self.assertEqual(offset % 4, 0, sig)
            self.assertLessEqual(offset + length, size, sig)
            tags[sig.decode()] = profile[offset:offset + length]
        for sig in ("desc", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"):
            self.assertIn(sig, tags)
        self.assertIn(b"sRGB IEC61966-2.1\0", tags["desc"])
        # The colorants add up to the D50 white point, as in any sRGB profile.
        sums = [sum(struct.unpack(">3i", tags[t][8:20])[axis] for t in ("rXYZ", "gXYZ", "bXYZ"))
                / 65536 for axis in range(3)]
        for got, want in zip(sums, (0.9642, 1.0, 0.8249)):
            self.assertAlmostEqual(got, want, delta=0.002)

    def test_picture_uses_alpha(self):
        width, height, pixels = pngfile.rgba_pixels(self.data)
        alpha = [p[3] for p in pixels]
        corners = [alpha[0], alpha[width - 1], alpha[-width], alpha[-1]]
        self.assertEqual(corners, [0, 0, 0, 0])
        self.assertGreater(alpha.count(0), len(alpha) // 2)
        self.assertGreater(alpha.count(255), len(alpha) // 5, "hardly any opaque picture")
        # Antialiased edges: a hard-edged picture has no partly covered pixel.
        self.assertGreater(sum(1 for a in alpha if 0 < a < 255), 400)

    def test_generator_makes_this_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            made = os.path.join(tmp, "icon.png")
            subprocess.run([sys.executable, os.path.join(RESOURCES, "make_icon.py"), made],
                           check=True)
            with open(made, "rb") as f:
                self.assertEqual(f.read(), self.data)


if __name__ == "__main__":
    unittest.main(verbosity=2)
