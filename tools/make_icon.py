#!/usr/bin/env python3
"""Draws the programs' icon and writes it as a Windows .ico file.

    tools/make_icon.py src/programs/win32/orvane2pellux.ico

The picture: two record cards on a blue tile, the left one pale, the right one white,
and an orange arrow from the first to the second: data moved from one program to the
other. Each size is drawn on its own (supersampled four times each way, so edges are
smooth) as a 32-bit image with an alpha channel, the form every Windows from XP on reads.
"""
import struct
import sys

SIZES = (16, 24, 32, 48, 64)
SUPER = 4


def rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def arrow(x, y):
    # A shaft from 0.30 to 0.62 and a head to 0.80, centred at 0.62 of the height.
    mid, half = 0.62, 0.045
    if 0.30 <= x <= 0.62 and abs(y - mid) <= half:
        return True
    return 0.58 <= x <= 0.80 and abs(y - mid) <= 0.14 * (0.80 - x) / 0.22


def colour_at(x, y):
    """Colour of the point (x, y) in the unit square, as (r, g, b, a) or None."""
    if arrow(x, y):
        return (240, 140, 30, 255)
    if rounded_rect(x, y, 0.55, 0.12, 0.92, 0.88, 0.06):
        if 0.62 <= x <= 0.85 and any(abs(y - line) < 0.025 for line in (0.26, 0.36, 0.46)):
            return (40, 90, 160, 255)
        return (255, 255, 255, 255)
    if rounded_rect(x, y, 0.08, 0.12, 0.45, 0.88, 0.06):
        if 0.15 <= x <= 0.38 and any(abs(y - line) < 0.025 for line in (0.26, 0.36, 0.46)):
            return (120, 150, 190, 255)
        return (200, 220, 245, 255)
    if rounded_rect(x, y, 0.0, 0.0, 1.0, 1.0, 0.18):
        shade = int(150 - 60 * y)
        return (20, shade - 40, 190, 255)
    return None


def render(size):
    """Rows of (b, g, r, a) from the top, averaged over SUPER x SUPER samples."""
    rows = []
    n = size * SUPER
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = colour_at((px * SUPER + sx + 0.5) / n, (py * SUPER + sy + 0.5) / n)
                    if c:
                        for i in range(3):
                            total[i] += c[i] * c[3]
                        total[3] += c[3]
            a = total[3] // (SUPER * SUPER)
            if total[3]:
                r, g, b = (total[i] // total[3] for i in range(3))
            else:
                r = g = b = 0
            row.append((b, g, r, a))
        rows.append(row)
    return rows


def image_data(size):
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(c for px in row for c in px) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    images = [image_data(size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = 6 + 16 * len(SIZES)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
