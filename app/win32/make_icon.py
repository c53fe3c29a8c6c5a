#!/usr/bin/env python3
"""Draws the window's icon, k482.ico: a parts table on a green tile, at 16, 32 and
48 pixels, 32-bit colour with alpha. Run it from any folder; it writes the icon
beside itself. Only the standard library is used."""

import os
import struct

GREEN = (56, 142, 60)
DARK = (27, 94, 32)
GRID = (120, 160, 120)
WHITE = (255, 255, 255)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """Colour and coverage of the point (x, y) in the unit square, top-left origin."""
    if not inside_rounded(x, y, 0.03, 0.03, 0.97, 0.97, 0.18):
        return None
    if 0.2 <= x <= 0.8 and 0.13 <= y <= 0.87:
        if y <= 0.31:
            return DARK
        for line in (0.45, 0.59, 0.73):
            if abs(y - line) <= 0.022:
                return GRID
        if abs(x - 0.45) <= 0.022:
            return GRID
        return WHITE
    return GREEN


def render(size, samples=4):
    """Rows of (b, g, r, a), bottom row first as a DIB wants them."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size,
                                  (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                r, g, b = (round(v / hits) for v in acc)
                row.append((b, g, r, round(255 * hits / samples ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    rows.reverse()
    return rows


def image_bytes(size):
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(p) for row in rows for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in rows:
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    sizes = (16, 32, 48)
    images = [image_bytes(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "k482.ico")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
