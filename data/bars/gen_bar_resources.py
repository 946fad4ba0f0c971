#!/usr/bin/env python3
"""Generates the resources of the tool bar and the function-key guide bar.

Composes from catalogue.py (what each picture shows), glyphs.txt (the lettering, rendered once
by render_glyphs.py), art.txt (pixel art of the small buttons) and data/ui/bitmaps.txt (the
pictures the menus already have, which the bars reuse and of which they add the grayed forms):
  bar_bitmaps/<NAME>.bmp   two-half bitmaps (mask left, picture right) of the mode buttons, the
                           keyboard-lock labels, the function buttons "B"/"L" + hex (and "G"),
                           the guide keys FKG1-FKG15, the tray, arrow and grip buttons
  bar_icons/<id>.ico       icons 101-124 of the input modes (16 and 32 pixels)
  bar_cursors/<id>.cur     cursors 201-204 (the lamp grip, the open and closed hand, the
                           see-through bars)
  bar_resources.rc         all of them as resources

Usage: gen_bar_resources.py <bitmaps.txt> <keyfuncs.tsv> <output folder>
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
import catalogue  # noqa: E402
import gen_ui_resources as ui_gen  # noqa: E402


def fail(message):
    sys.stderr.write("gen_bar_resources: %s\n" % message)
    sys.exit(1)


# --- Inputs -----------------------------------------------------------------------------------

def read_glyphs(path):
    glyphs = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("glyph "):
            head = line.split(" ", 4)
            w, h, text = int(head[1]), int(head[2]), head[4]
            rows = lines[i + 1:i + 1 + h]
            if len(rows) != h or any(len(r) != w for r in rows):
                fail("glyph %r: rows do not match %dx%d" % (text, w, h))
            glyphs[(text, w, h)] = [[int(c, 16) for c in r] for r in rows]
            i += 1 + h
        else:
            i += 1
    return glyphs


def read_art(path):
    """Pictures of art.txt (may be oblong): {name: rows of colour or None}."""
    pictures = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                current = None
                continue
            words = text.split()
            if words[0] == "bitmap":
                current = []
                pictures[words[1]] = current
            elif words[0] == "scale":
                pictures[words[1]] = ui_gen.scale_3_2(pictures[words[2]])
                current = None
            elif current is not None:
                current.append(text)
            else:
                fail("%s:%d: pixels outside a bitmap" % (path, number))
    out = {}
    for name, rows in pictures.items():
        if not rows or any(len(r) != len(rows[0]) for r in rows):
            fail("%s: rows of unequal length" % name)
        out[name] = [[None if c == "." else ui_gen.PALETTE[c] for c in r] for r in rows]
    return out


def read_ui_pictures(path):
    """The masked pictures of data/ui/bitmaps.txt, as rows of colour or None."""
    out = {}
    for name, kind, _, rows in ui_gen.parse(path):
        if kind == "masked":
            out[name] = [[None if c == "." else ui_gen.PALETTE[c] for c in r] for r in rows]
    return out


# --- Pictures ----------------------------------------------------------------------------------

def blend(a, b, t):
    """a towards b by t in 0..1, per channel."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def rgb(c):
    return ((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)


def pack(t):
    return (t[0] << 16) | (t[1] << 8) | t[2]


def gray(c):
    """The grayed form of a colour: its lightness, raised and narrowed to light grays."""
    r, g, b = rgb(c)
    lum = 0.30 * r + 0.59 * g + 0.11 * b
    v = int(118 + lum * 0.44)
    return pack((v, v, v))


def grayed(picture):
    return [[None if c is None else gray(c) for c in row] for row in picture]


def tile(width, height, colours, layers):
    """A rounded tile: border, fill lighter at the top, lettering blended by its coverage.
    `layers` are (glyph rows, x, y) placed inside the tile."""
    fill, letters = rgb(colours[0]), rgb(colours[1])
    light = colours == catalogue.KEYCAP
    border = blend(fill, (0, 0, 0), 0.45 if light else 0.35)
    pic = [[None] * width for _ in range(height)]
    corner = 1 if min(width, height) < 24 else 2
    for y in range(height):
        for x in range(width):
            dx = min(x, width - 1 - x)
            dy = min(y, height - 1 - y)
            if dx + dy < corner:
                continue
            if dx == 0 or dy == 0 or dx + dy == corner:
                pic[y][x] = pack(border)
            else:
                shade = 0.28 * (1 - y / max(height - 1, 1)) if not light else 0
                pic[y][x] = pack(blend(fill, (255, 255, 255), shade))
    for rows, ox, oy in layers:
        for y, row in enumerate(rows):
            for x, v in enumerate(row):
                px, py = ox + x, oy + y
                if v and 0 <= px < width and 0 <= py < height and pic[py][px] is not None:
                    pic[py][px] = pack(blend(rgb(pic[py][px]), letters, v / 15.0))
    return pic


class Composer:
    def __init__(self, glyphs):
        self.glyphs = glyphs

    def glyph(self, text, w, h):
        g = self.glyphs.get((text, w, h))
        if g is None:
            fail("no lettering %r in %dx%d: run render_glyphs.py" % (text, w, h))
        return g

    def lettered(self, text, size, colours):
        w, h, _ = size
        return tile(w, h, colours, [(self.glyph(text, w - 2, h - 2), 1, 1)])

    def turned(self, text, size, colours):
        """The lettering of a wide tile turned a quarter clockwise, in a tile as tall as it was wide."""
        w, h, _ = size
        g = self.glyph(text, w - 2, h - 2)
        rows = [[g[h - 3 - x][y] for x in range(h - 2)] for y in range(w - 2)]
        return tile(h, w, colours, [(rows, 1, 1)])

    def stacked(self, chars, cell, colours):
        """One character a line, in cells of the square size."""
        w, h, _ = cell
        inner = h - 2
        height = 2 + inner * len(chars)
        layers = [(self.glyph(ch, w - 2, h - 2), 1, 1 + i * inner) for i, ch in enumerate(chars)]
        return tile(w, height, colours, layers)


# Digits and F of the guide keys, 3 x 5 pixels.
TINY = {
    "F": ["KKK", "K..", "KK.", "K..", "K.."],
    "N": ["K.K", "KKK", "KKK", "K.K", "K.K"],
    "0": ["KKK", "K.K", "K.K", "K.K", "KKK"], "1": [".K.", "KK.", ".K.", ".K.", "KKK"],
    "2": ["KKK", "..K", "KKK", "K..", "KKK"], "3": ["KKK", "..K", ".KK", "..K", "KKK"],
    "4": ["K.K", "K.K", "KKK", "..K", "..K"], "5": ["KKK", "K..", "KKK", "..K", "KKK"],
    "6": ["KKK", "K..", "KKK", "K.K", "KKK"], "7": ["KKK", "..K", ".K.", ".K.", ".K."],
    "8": ["KKK", "K.K", "KKK", "K.K", "KKK"], "9": ["KKK", "K.K", "KKK", "..K", "KKK"],
}


def guide_key(n):
    """A small key cap 15 x 9 with "F" and the key's number."""
    w, h = 15, 9
    face, edge, ink = 0xFFFFFF, 0x606060, 0x1E4E9C
    pic = [[None] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            corner = (x in (0, w - 1)) and (y in (0, h - 1))
            if corner:
                continue
            pic[y][x] = edge if x in (0, w - 1) or y in (0, h - 1) else face
    text = "F%d" % n
    width = 4 * len(text) - 1
    x0 = (w - width) // 2
    for i, ch in enumerate(text):
        for y, row in enumerate(TINY[ch]):
            for x, c in enumerate(row):
                if c == "K":
                    pic[2 + y][x0 + 4 * i + x] = ink
    return pic


def mark_corner(pic, mark):
    """The fixed-kind mark (a yellow corner) or the alternative-form N (top left)."""
    h, w = len(pic), len(pic[0])
    if mark == "fix":
        size = max(3, w // 4)
        for y in range(h - 1 - size, h - 1):
            for x in range(w - 1 - size, w - 1):
                if x - (w - 1 - size) >= (h - 1) - y - 1 and pic[y][x] is not None:
                    pic[y][x] = 0xFFD400
    elif mark == "N":
        scale = 1 if w < 32 else 2
        for y, row in enumerate(TINY["N"]):
            for x, c in enumerate(row):
                for sy in range(scale):
                    for sx in range(scale):
                        px, py = 1 + x * scale + sx, 1 + y * scale + sy
                        if c == "K" and pic[py][px] is not None:
                            pic[py][px] = 0xFFD400
    return pic


# --- Cursors ---------------------------------------------------------------------------------

def shape_cursor(pieces, size=32):
    """Pieces (x0, y0, x1, y1, sides) painted in order: their border in black on the given
    sides ("lrtb"), their inside white. Returns rows of 'K', 'W' or '.'."""
    grid = [["."] * size for _ in range(size)]
    for x0, y0, x1, y1, sides in pieces:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = (("l" in sides and x == x0) or ("r" in sides and x == x1) or
                        ("t" in sides and y == y0) or ("b" in sides and y == y1))
                grid[y][x] = "K" if edge else "W"
    return ["".join(r) for r in grid]


def hand(open_fingers):
    """An open hand (fingers up) or a closed one (knuckles only)."""
    pieces = [(4, 12, 17, 22, "lrtb"), (6, 22, 15, 24, "lrb")]  # palm, wrist
    tops = [3, 1, 2, 5] if open_fingers else [9, 8, 8, 9]
    for i, top in enumerate(tops):
        x0 = 5 + i * 3
        pieces.append((x0, top, x0 + 3, 13, "lrt"))
    # thumb
    pieces.append((1, 12, 5, 15, "ltb") if open_fingers else (2, 13, 5, 16, "ltb"))
    return shape_cursor(pieces)


def pointing_hand():
    pieces = [(4, 12, 17, 22, "lrtb"), (6, 22, 15, 24, "lrb"), (5, 1, 8, 13, "lrt"),
              (8, 8, 11, 13, "lrt"), (11, 9, 14, 13, "lrt"), (14, 10, 17, 13, "lrt"),
              (1, 13, 5, 16, "ltb")]
    return shape_cursor(pieces)


def see_through_arrow():
    """The arrow with a double outline, visible over the holes of a see-through bar."""
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            inside = y < 19 and x <= y * 0.62 + 1
            tail = 12 <= y < 24 and 5 <= x <= 8 and x <= (y - 12) * 0.4 + 8
            row.append("W" if inside or tail else ".")
        rows.append(row)
    out = [r[:] for r in rows]
    for y in range(32):
        for x in range(32):
            if rows[y][x] == "W":
                near_out = any(not (0 <= y + dy < 32 and 0 <= x + dx < 32) or rows[y + dy][x + dx] == "."
                               for dy, dx in ((0, 1), (1, 0), (0, -1), (-1, 0)))
                if near_out:
                    out[y][x] = "K"
    return ["".join(r) for r in out]


def cur_file(rows, hot):
    """A monochrome 32 x 32 cursor: AND mask 1 and XOR 0 transparent, 0/0 black, 0/1 white."""
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):
        xb = ab = 0
        xo, an = bytearray(), bytearray()
        for x in range(size):
            c = rows[y][x] if y < len(rows) and x < len(rows[y]) else "."
            xb = (xb << 1) | (1 if c == "W" else 0)
            ab = (ab << 1) | (1 if c == "." else 0)
            if x % 8 == 7:
                xo.append(xb)
                an.append(ab)
                xb = ab = 0
        xor_rows.append(bytes(xo))
        and_rows.append(bytes(an))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    colours = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + colours + b"".join(xor_rows) + b"".join(and_rows)
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, hot[0], hot[1],
                                                      len(image), 6 + 16) + image


def ico_file(pictures):
    """An icon of several sizes: 24-bit pictures with a 1-bit mask."""
    entries, images = [], []
    offset = 6 + 16 * len(pictures)
    for pic in pictures:
        h, w = len(pic), len(pic[0])
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 24, 0, 0, 0, 0, 0, 0)
        xor = bytearray()
        stride = (w * 3 + 3) & ~3
        for y in range(h - 1, -1, -1):
            row = bytearray()
            for x in range(w):
                c = pic[y][x] or 0
                row += bytes((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF))
            xor += row + b"\0" * (stride - len(row))
        mask = bytearray()
        mstride = ((w + 31) // 32) * 4
        for y in range(h - 1, -1, -1):
            bits = bytearray(mstride)
            for x in range(w):
                if pic[y][x] is None:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        image = header + bytes(xor) + bytes(mask)
        entries.append(struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 24, len(image), offset))
        images.append(image)
        offset += len(image)
    return struct.pack("<HHH", 0, 1, len(pictures)) + b"".join(entries) + b"".join(images)


# --- Output ------------------------------------------------------------------------------------

def masked_bmp(pic):
    h, w = len(pic), len(pic[0])

    def pixel(x, y):
        c = pic[y][x % w]
        if x < w:
            return 0xFFFFFF if c is None else 0x000000
        return 0x000000 if c is None else c
    return ui_gen.bmp(2 * w, h, pixel)


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    ui_pictures = read_ui_pictures(sys.argv[1])
    names = catalogue.read_names(sys.argv[2])
    glyphs = read_glyphs(os.path.join(HERE, "glyphs.txt"))
    art = read_art(os.path.join(HERE, "art.txt"))
    out = sys.argv[3]
    compose = Composer(glyphs)
    bitmaps = {}

    def add(name, pic):
        if name.upper() in (n.upper() for n in ui_pictures):
            fail("%s is defined in data/ui/bitmaps.txt already" % name)
        bitmaps[name] = pic

    for name, pic in art.items():
        add(name, pic)
    # Mode buttons and lock labels: normal, L, G, LG; the wide ones also H forms.
    for name, (text, colours, kind) in catalogue.MODE_TILES.items():
        if kind == "square":
            small, large = catalogue.SMALL, catalogue.LARGE
        elif kind == "wide":
            small, large = catalogue.WIDE, catalogue.WIDE_LARGE
        else:
            small, large = catalogue.SYMBOL_WIDE, catalogue.SYMBOL_WIDE_LARGE
        forms = {"": compose.lettered(text, small, colours), "L": compose.lettered(text, large, colours)}
        if name in catalogue.WIDE_TURNED:
            forms["H"] = compose.turned(text, small, colours)
            forms["LH"] = compose.turned(text, large, colours)
        elif kind != "square":
            vertical = catalogue.WIDE_VERTICAL.get(name, text)
            forms["H"] = compose.stacked(vertical, catalogue.SMALL, colours)
            forms["LH"] = compose.stacked(vertical, catalogue.LARGE, colours)
        for suffix, pic in list(forms.items()):
            add(name + suffix, pic)
            gray_suffix = suffix.replace("H", "") + "G" + ("H" if "H" in suffix else "")
            add(name + gray_suffix, grayed(pic))
    # Function buttons: the menus' pictures where they exist, lettered tiles for the others,
    # and the grayed forms of all.
    for kf, full in sorted(names.items()):
        for prefix, size in (("B", catalogue.SMALL), ("L", catalogue.LARGE)):
            name = "%s%02X" % (prefix, kf)
            pic = ui_pictures.get(name) or bitmaps.get(name)
            if pic is None:
                pic = compose.lettered(catalogue.function_lettering(kf, full), size,
                                       catalogue.function_colours(kf))
                add(name, pic)
            add(name + "G", grayed(pic))
    for n in range(1, 16):
        add("FKG%d" % n, guide_key(n))

    folder = os.path.join(out, "bar_bitmaps")
    os.makedirs(folder, exist_ok=True)
    rc = ["// Generated by data/bars/gen_bar_resources.py: bitmaps, icons and cursors of the bars.",
          "#pragma code_page(65001)", ""]
    for name in sorted(bitmaps):
        path = os.path.join(folder, name + ".bmp")
        ui_gen.write(path, masked_bmp(bitmaps[name]))
        rc.append('%s BITMAP "%s"' % (name, path.replace("\\", "/")))
    icons = os.path.join(out, "bar_icons")
    os.makedirs(icons, exist_ok=True)
    for icon_id, (text, colours, mark) in sorted(catalogue.ICONS.items()):
        pics = [mark_corner(compose.lettered(text, size, colours), mark)
                for size in (catalogue.ICON_SMALL, catalogue.ICON_LARGE)]
        path = os.path.join(icons, "%d.ico" % icon_id)
        ui_gen.write(path, ico_file(pics))
        rc.append('%d ICON "%s"' % (icon_id, path.replace("\\", "/")))
    cursors = os.path.join(out, "bar_cursors")
    os.makedirs(cursors, exist_ok=True)
    for cursor_id, rows, hot in ((201, pointing_hand(), (6, 1)), (202, hand(True), (10, 12)),
                                 (203, hand(False), (10, 12)), (204, see_through_arrow(), (1, 0))):
        path = os.path.join(cursors, "%d.cur" % cursor_id)
        ui_gen.write(path, cur_file(rows, hot))
        rc.append('%d CURSOR "%s"' % (cursor_id, path.replace("\\", "/")))
    ui_gen.write(os.path.join(out, "bar_resources.rc"), ("\n".join(rc) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
