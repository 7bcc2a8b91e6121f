#!/usr/bin/python3
"""Draws the window icon, a padlock, and writes it as resources/pevrine.png.

The output is fully determined by this script: 512x512 RGBA, 8 bits per
channel, not interlaced, with the chunks IHDR, gAMA, iCCP, cHRM, pHYs, one
IDAT and IEND in that order. The embedded colour profile is an sRGB display
profile built here from its published primaries and transfer curve.

Usage: make_icon.py [OUTPUT]   (default: pevrine.png next to this script)
"""

import math
import os
import struct
import sys
import zlib

SIZE = 512


# --- colour profile --------------------------------------------------------

def s15f16(v):
    return struct.pack(">i", round(v * 65536))


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def icc_profile():
    def xyz(x, y, z):
        return b"XYZ " + b"\0" * 4 + s15f16(x) + s15f16(y) + s15f16(z)

    def text_description(text):
        ascii_ = text.encode("ascii") + b"\0"
        return (b"desc" + b"\0" * 4 + struct.pack(">I", len(ascii_)) + ascii_
                + struct.pack(">II", 0, 0)          # no Unicode description
                + struct.pack(">HB", 0, 0) + b"\0" * 67)  # no ScriptCode one

    def srgb_curve(entries=1024):
        values = []
        for i in range(entries):
            c = i / (entries - 1)
            lin = c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
            values.append(round(lin * 65535))
        return b"curv" + b"\0" * 4 + struct.pack(">I%dH" % entries, entries, *values)

    name = "sRGB IEC61966-2.1"
    trc = srgb_curve()
    # Colorants adapted to the D50 connection space (Bradford), as ICC
    # display profiles carry them.
    tags = [
        (b"desc", text_description(name)),
        (b"cprt", b"text" + b"\0" * 4 + b"No copyright, use freely\0"),
        (b"wtpt", xyz(0.9642, 1.0, 0.8249)),
        (b"rXYZ", xyz(0.4360747, 0.2225045, 0.0139322)),
        (b"gXYZ", xyz(0.3850649, 0.7168786, 0.0971045)),
        (b"bXYZ", xyz(0.1430804, 0.0606169, 0.7141733)),
        (b"rTRC", trc),
        (b"gTRC", trc),
        (b"bTRC", trc),
    ]
    offset = 128 + 4 + 12 * len(tags)
    table, data, placed = b"", b"", {}
    for signature, body in tags:
        if body not in placed:  # the three curves share one copy
            placed[body] = offset + len(data)
            data += pad4(body)
        table += signature + struct.pack(">II", placed[body], len(body))
    size = offset + len(data)
    header = (struct.pack(">I", size) + b"\0" * 4
              + struct.pack(">I", 0x02100000)        # version 2.1
              + b"mntr" + b"RGB " + b"XYZ "
              + struct.pack(">6H", 2026, 1, 1, 0, 0, 0)
              + b"acsp" + b"\0" * 4                   # no primary platform
              + b"\0" * 4 + b"\0" * 8 + b"\0" * 8     # flags, maker, model, attributes
              + struct.pack(">I", 0)                  # perceptual intent
              + s15f16(0.9642) + s15f16(1.0) + s15f16(0.8249)  # D50
              + b"\0" * 4 + b"\0" * 44)               # creator, reserved
    assert len(header) == 128
    return header + struct.pack(">I", len(tags)) + table + data


# --- picture ---------------------------------------------------------------

def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - (hw - r)
    qy = abs(py - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def shackle(px, py):
    cx, cy, radius, half = 256.0, 200.0, 92.0, 22.0
    if py <= cy:
        return abs(math.hypot(px - cx, py - cy) - radius) - half
    bar = abs(abs(px - cx) - radius) - half
    return max(bar, py - 300.0)


def keyhole(px, py):
    head = math.hypot(px - 256.0, py - 318.0) - 30.0
    # A slot that widens downwards, drawn as a box sheared by the depth.
    width = 11.0 + (py - 318.0) * 0.12
    slot = max(abs(px - 256.0) - width, abs(py - 366.0) - 48.0)
    return min(head, slot)


def coverage(distance):
    return min(max(0.5 - distance, 0.0), 1.0)


def over(dst, colour, alpha):
    """Composites a straight colour with coverage alpha over a premultiplied pixel."""
    r, g, b, a = dst
    return (colour[0] * alpha + r * (1 - alpha), colour[1] * alpha + g * (1 - alpha),
            colour[2] * alpha + b * (1 - alpha), alpha + a * (1 - alpha))


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    out = (0.0, 0.0, 0.0, 0.0)
    a = coverage(shackle(px, py))
    if a:
        steel = mix((0.80, 0.83, 0.87), (0.45, 0.49, 0.55), (px - 142) / 228)
        out = over(out, steel, a)
    body = rounded_box(px, py, 256.0, 352.0, 168.0, 124.0, 44.0)
    a = coverage(body)
    if a:
        t = (py - 228) / 248
        out = over(out, mix((0.99, 0.78, 0.27), (0.85, 0.52, 0.07), t), a)
        rim = coverage(-body - 10.0)  # a lighter band just inside the edge
        if rim < 1:
            out = over(out, mix((1.0, 0.88, 0.52), (0.93, 0.63, 0.15), t), a * (1 - rim) * 0.6)
        a = coverage(keyhole(px, py))
        if a:
            out = over(out, (0.24, 0.15, 0.03), a)
    return out


def rgba_rows():
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            alpha = round(a * 255)
            if alpha == 0:
                row += b"\0\0\0\0"
            else:
                row += bytes(min(255, round(c / a * 255)) for c in (r, g, b)) + bytes([alpha])
        yield bytes(row)


# --- file ------------------------------------------------------------------

def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body)))


def sub_filtered(row):
    out = bytearray([1])  # filter type Sub
    out += row[:4]
    out += bytes((row[i] - row[i - 4]) & 0xFF for i in range(4, len(row)))
    return bytes(out)


def png():
    raw = b"".join(sub_filtered(row) for row in rgba_rows())
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"gAMA", struct.pack(">I", 45455))
            + chunk(b"iCCP", b"sRGB IEC61966-2.1\0\0" + zlib.compress(icc_profile(), 9))
            + chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000,
                                         30000, 60000, 15000, 6000))
            + chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "pevrine.png")
    with open(target, "wb") as f:
        f.write(png())


if __name__ == "__main__":
    main()
