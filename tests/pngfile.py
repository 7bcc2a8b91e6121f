"""A small PNG reader: chunks in file order, and the pixels of an 8-bit,
non-interlaced RGBA image."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    """[(type, body)] in file order; checks every CRC."""
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    out, pos = [], len(SIGNATURE)
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if crc != zlib.crc32(kind + body):
            raise ValueError(f"bad CRC in {kind!r}")
        out.append((kind.decode("ascii"), body))
        pos += 12 + length
    return out


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def rgba_pixels(data):
    """(width, height, [(r, g, b, a)] row by row) of an 8-bit RGBA image."""
    parts = chunks(data)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", parts[0][1])
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("only 8-bit non-interlaced RGBA is read here")
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == "IDAT"))
    stride, bpp = width * 4, 4
    prev = bytearray(stride)
    pixels = []
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            upleft = prev[i - bpp] if i >= bpp else 0
            predictor = (0, left, up, (left + up) // 2, _paeth(left, up, upleft))[kind]
            row[i] = (row[i] + predictor) & 0xFF
        pixels.extend(struct.iter_unpack("4B", row))
        prev = row
    return width, height, pixels
