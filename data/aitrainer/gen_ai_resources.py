#!/usr/bin/env python3
"""Draws the AI dictionary trainer's pictures.

  icon128.ico  the program's icon (16 and 32 pixels): an open dictionary with a spark
  logo132.bmp  the main dialog's logo, 64 x 32: the AND mask in the left half, the picture in
               the right (the dialog draws the left half with AND, then the right with OR)
  clip131.avi  the running dialog's animation: words flying from a page into the dictionary,
               uncompressed 8-bit frames, which the animation control plays without a codec
  ai_pictures.rc  the resources naming them

Usage: gen_ai_resources.py <output folder>
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bars"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
import gen_bar_resources as bar_gen  # noqa: E402

COVER = 0x1F5FAF
COVER_DARK = 0x123C73
PAGE = 0xFFFFFF
PAGE_EDGE = 0xB8C4D4
LINE = 0x7A8799
SPARK = 0xF2B705
SPARK_CORE = 0xFFF2A8


def dictionary(size):
    """An open book seen from the front, with a four-pointed spark at the upper right."""
    pic = [[None] * size for _ in range(size)]
    s = size / 32.0

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            pic[y][x] = c
    top, bottom = int(11 * s), int(29 * s)
    left, right, mid = int(2 * s), size - 1 - int(2 * s), size // 2
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            put(x, y, COVER if y > bottom - max(1, int(2 * s)) or x in (left, right) else None)
    for y in range(top - int(1 * s), bottom - max(1, int(2 * s)) + 1):
        for x in range(left + 1, right):
            # Pages curve up towards the spine.
            d = abs(x - mid)
            lift = int((mid - left - d) * 0.12)
            if y >= top - lift:
                put(x, y, PAGE_EDGE if x in (mid - 1, mid) or y == top - lift else PAGE)
    for row in range(3):
        y = top + int((4 + 4 * row) * s)
        for x in range(left + int(3 * s), mid - int(2 * s)):
            put(x, y, LINE)
        for x in range(mid + int(2 * s), right - int(3 * s)):
            put(x, y, LINE)
    for x in range(left, right + 1):
        put(x, bottom, COVER_DARK)
    cx, cy, r = size - 1 - int(6 * s), int(6 * s), max(2, int(5 * s))
    for d in range(-r, r + 1):
        w = max(0, (r - abs(d)) // 3)
        for k in range(-w, w + 1):
            put(cx + d, cy + k, SPARK)
            put(cx + k, cy + d, SPARK)
    put(cx, cy, SPARK_CORE)
    return pic


def avi(frames, width, height, palette, fps):
    """An uncompressed 8-bit AVI of one video stream."""
    def chunk(fourcc, data):
        pad = b"\0" if len(data) % 2 else b""
        return fourcc + struct.pack("<I", len(data)) + data + pad

    def lst(kind, body):
        return chunk(b"LIST", kind + body)
    stride = (width + 3) & ~3
    size = stride * height
    avih = struct.pack("<IIIIIIIIII4I", 1000000 // fps, size * fps, 0, 0x10, len(frames), 0, 1,
                       size, width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, fps, 0,
                       len(frames), size, 0xFFFFFFFF, 0, 0, 0, width, height)
    bih = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, size, 0, 0, len(palette),
                      len(palette))
    pal = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in palette)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) +
                                                     chunk(b"strf", bih + pal)))
    movi_body, index, offset = b"", b"", 4
    for frame in frames:
        data = bytearray()
        for y in range(height - 1, -1, -1):
            data += bytes(frame[y]) + b"\0" * (stride - width)
        movi_body += chunk(b"00db", bytes(data))
        index += struct.pack("<4sIII", b"00db", 0x10, offset, len(data))
        offset += 8 + len(data) + (len(data) % 2)
    body = b"AVI " + hdrl + lst(b"movi", movi_body) + chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def clip():
    """Eight frames, 64 x 32: a page on the left, the dictionary on the right, a word in between
    moving across."""
    palette = [0xFFFFFF, 0x000000, COVER, COVER_DARK, PAGE_EDGE, LINE, SPARK, 0xECE9D8]
    bg, cover, edge, line, spark = 7, 2, 4, 5, 6
    width, height = 64, 32
    frames = []
    for n in range(8):
        f = [[bg] * width for _ in range(height)]
        for y in range(6, 27):
            for x in range(4, 20):
                f[y][x] = edge if x in (4, 19) or y in (6, 26) else 0
        for y in (10, 14, 18, 22):
            for x in range(7, 17):
                f[y][x] = line
        for y in range(8, 27):
            for x in range(44, 61):
                f[y][x] = cover if x in (44, 60) or y >= 25 else (edge if x == 52 else 0)
        for y in (12, 16, 20):
            for x in list(range(46, 51)) + list(range(54, 59)):
                f[y][x] = line
        x0 = 20 + n * 3
        y0 = 14 - (3 if 2 <= n <= 5 else 1 if n in (1, 6) else 0)
        for y in range(y0, y0 + 4):
            for x in range(x0, x0 + 6):
                if 0 <= x < width:
                    f[y][x] = spark if n % 2 == 0 or (x + y) % 2 else cover
        frames.append(f)
    return avi(frames, width, height, palette, 8)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "icon128.ico"), bar_gen.ico_file([dictionary(32), dictionary(16)]))
    write(os.path.join(out, "logo132.bmp"), bar_gen.masked_bmp(dictionary(32)))
    write(os.path.join(out, "clip131.avi"), clip())
    rc = ("128 ICON \"icon128.ico\"\n132 BITMAP \"logo132.bmp\"\n131 AVI \"clip131.avi\"\n")
    write(os.path.join(out, "ai_pictures.rc"), rc.encode("ascii"))


if __name__ == "__main__":
    main()
