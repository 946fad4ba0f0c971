#!/usr/bin/env python3
"""Generates the resources of the input method's UI windows.

Reads bitmaps.txt (pixel art of the buttons, menu pictures and the caret mode indicator) and
data/keys/keyfuncs.tsv (the names of the key functions), and writes into the output folder:
  ui_bitmaps/<NAME>.bmp   24-bit bitmaps ("masked" pictures as mask cell + picture cell)
  ui_resources.rc         the bitmaps, and the string table of the key functions:
                          1500 + n the short name of key function n, 2000 + n its full name

Usage: gen_ui_resources.py <bitmaps.txt> <keyfuncs.tsv> <output folder>
"""
import os
import struct
import sys

PALETTE = {
    "K": 0x000000, "W": 0xFFFFFF, "G": 0x808080, "L": 0xC0C0C0, "D": 0x404040,
    "R": 0xC00000, "r": 0xFF7070, "B": 0x1050C0, "b": 0x8CB4FF, "Y": 0xFFD400,
    "y": 0xFFF2A8, "O": 0xF08000, "N": 0x8B5A2B, "n": 0xD8A868, "g": 0x108810,
    "E": 0x96E096, "P": 0x7A2A9A, "p": 0xD8B0F0, "C": 0x0098B8, "c": 0xA8E8F4,
}
TRANSPARENT = "."


def fail(message):
    sys.stderr.write("gen_ui_resources: %s\n" % message)
    sys.exit(1)


def parse(path):
    """Returns [(name, kind, options, rows)] with scaled copies expanded."""
    pictures = []
    by_name = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                current = None if not text.strip() else current
                continue
            words = text.split()
            if words[0] == "bitmap":
                if len(words) < 3 or words[2] not in ("masked", "plain"):
                    fail("%s:%d: bitmap NAME masked|plain [bg=RRGGBB]" % (path, number))
                options = dict(w.split("=", 1) for w in words[3:])
                current = [words[1], words[2], options, []]
                pictures.append(current)
                by_name[words[1]] = current
            elif words[0] == "scale":
                if len(words) != 4 or words[3] != "3/2" or words[2] not in by_name:
                    fail("%s:%d: scale NAME FROM 3/2" % (path, number))
                source = by_name[words[2]]
                rows = scale_3_2(source[3])
                copy = [words[1], source[1], dict(source[2]), rows]
                pictures.append(copy)
                by_name[words[1]] = copy
                current = None
            elif current is not None:
                for ch in text:
                    if ch != TRANSPARENT and ch not in PALETTE:
                        fail("%s:%d: unknown colour %r" % (path, number, ch))
                current[3].append(text)
            else:
                fail("%s:%d: pixels outside a bitmap" % (path, number))
    for name, kind, options, rows in pictures:
        if not rows or any(len(r) != len(rows[0]) for r in rows):
            fail("%s: rows of unequal length" % name)
        if kind == "masked" and len(rows) != len(rows[0]):
            fail("%s: a masked picture is square" % name)
    return pictures


def scale_3_2(rows):
    """Nearest-neighbour 3/2 enlargement (every other pixel doubled)."""
    def stretch(seq):
        out = []
        for i, item in enumerate(seq):
            out.append(item)
            if i % 2 == 1:
                out.append(item)
        return out
    wide = ["".join(stretch(list(r))) for r in rows]
    return stretch(wide)


def bmp(width, height, pixel):
    """A bottom-up 24-bit BMP; pixel(x, y) gives 0xRRGGBB."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            c = pixel(x, y)
            row += bytes((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF))
        row += b"\0" * (stride - width * 3)
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def render(kind, options, rows):
    h, w = len(rows), len(rows[0])
    if kind == "plain":
        background = int(options.get("bg", "FFFFFF"), 16)
        return bmp(w, h, lambda x, y: background if rows[y][x] == TRANSPARENT else PALETTE[rows[y][x]])

    def pixel(x, y):
        ch = rows[y][x % w]
        if x < w:  # mask: white keeps what lies below, black clears it for the picture
            return 0xFFFFFF if ch == TRANSPARENT else 0x000000
        return 0x000000 if ch == TRANSPARENT else PALETTE[ch]
    return bmp(2 * w, h, pixel)


def read_names(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            n = int(cols[0])
            short = cols[2] if len(cols) > 2 else ""
            full = cols[3] if len(cols) > 3 else ""
            names[n] = (short, full)
    return names


# The names of the windows' own buttons, shown by the bar tooltip as the key functions' names
# are (string 1500 + tip number): the guide window's and the candidate window's buttons.
BUTTON_TIPS = {
    257: "表示位置を固定",
    258: "拡大表示",
    259: "ｺｰﾄﾞ体系",
    260: "前ﾍﾟｰｼﾞ",
    261: "次ﾍﾟｰｼﾞ",
    262: "省入力候補へ切替",
    263: "変換候補へ切替",
}


def rc_string(text):
    return '"' + text.replace('"', '""') + '"'


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    pictures = parse(sys.argv[1])
    names = read_names(sys.argv[2])
    out = sys.argv[3]
    folder = os.path.join(out, "ui_bitmaps")
    os.makedirs(folder, exist_ok=True)
    rc = ["// Generated by data/ui/gen_ui_resources.py: bitmaps and key-function names of the UI.",
          "#pragma code_page(65001)", ""]
    for name, kind, options, rows in pictures:
        file = os.path.join(folder, name + ".bmp")
        write(file, render(kind, options, rows))
        rc.append('%s BITMAP "%s"' % (name, file.replace("\\", "/")))
    rc += ["", "LANGUAGE 0x11, 0x01", "STRINGTABLE", "BEGIN"]
    for n in sorted(BUTTON_TIPS):
        if n in names:
            fail("tip %d is also a key function's number" % n)
        rc.append("  %d, %s" % (1500 + n, rc_string(BUTTON_TIPS[n])))
    for n in sorted(names):
        short, full = names[n]
        if short:
            rc.append("  %d, %s" % (1500 + n, rc_string(short)))
        if full:
            rc.append("  %d, %s" % (2000 + n, rc_string(full)))
    rc.append("END")
    write(os.path.join(out, "ui_resources.rc"), ("\n".join(rc) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
