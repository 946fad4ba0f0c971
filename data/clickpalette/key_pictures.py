#!/usr/bin/env python3
"""The pictures of the click palette's editing keys (bitmaps 133-191 of OVRA13SK.DLL).

Each key has a 16-pixel and a 24-pixel picture. They are drawn as ink on the key face, not as
tiles: the mask (left half) keeps the key's own face and edges visible around the ink, so the
pictures look right whatever button colour the desktop uses. Lettering is rendered once from
IPA Gothic into key_glyphs.txt (committed), the arrows and brackets are drawn here, so the build
needs neither a font nor an image tool.

    key_pictures.py render data/clickpalette/key_glyphs.txt   (needs ImageMagick and the font)
    key_pictures.py build <output folder>                     (writes the bitmaps and an .rc)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bars"))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))

# Ink colours (0xRRGGBB). The conversion keys take the colours the tool bar's mode buttons use
# for the same modes, so the two read alike.
HIRAGANA = 0xB8341F
KATAKANA = 0x2456B4
ALNUM = 0x23772E
PLAIN = 0x202020
# The face the edge pixels of the lettering are blended towards: between the classic and the
# current button-face grays, so half-covered pixels suit both.
FACE = 0xDCDCDC

# Picture sizes of the keys that are not square, by their 16-pixel number: (16 px width,
# 24 px width).
WIDTHS = {151: (54, 96), 152: (27, 42), 188: (27, 42), 153: (32, 52), 154: (32, 52),
          155: (32, 52)}

# Key pictures: (16-pixel number, 24-pixel number, kind, content, ink). Kinds: "text" is
# lettering (a leading "_" marks a half-width mode, as on the tool bar's mode buttons), the
# others are drawn by the functions below.
KEYS = [
    (145, 163, "text", "あ", HIRAGANA),
    (146, 167, "text", "カ", KATAKANA),
    (147, 180, "text", "_ｶ", KATAKANA),
    (148, 168, "text", "Ａ", ALNUM),
    (149, 179, "text", "_A", ALNUM),
    (150, 178, "text", "全", PLAIN),
    (158, 181, "text", "半", PLAIN),
    (153, 177, "text", "取消", PLAIN),
    (151, 165, "space", None, PLAIN),
    (154, 182, "text", "変換", PLAIN),
    (155, 171, "text", "確定", PLAIN),
    (152, 164, "backspace", None, PLAIN),
    (188, 189, "text", "Del", PLAIN),
    (190, 191, "menu", None, PLAIN),
    (142, 136, "text", "縮", PLAIN),
    (141, 135, "text", "伸", PLAIN),
    (144, 138, "clause_prev", None, PLAIN),
    (143, 137, "clause_next", None, PLAIN),
    (157, 175, "text", "削", PLAIN),
    (156, 176, "text", "AC", PLAIN),
    (159, 183, "up", None, PLAIN),
    (160, 184, "left", None, PLAIN),
    (161, 185, "right", None, PLAIN),
    (162, 186, "down", None, PLAIN),
]


def size_of(number16, large):
    w16, w24 = WIDTHS.get(number16, (16, 24))
    return (w24, 24) if large else (w16, 16)


def lettering_box(width, height):
    """Where lettering goes in a picture: one pixel clear on every side."""
    return width - 2, height - 2


def glyph_jobs():
    """(text, box width, box height, starting point size) of every lettered picture."""
    jobs = []
    for n16, _, kind, text, _ in KEYS:
        if kind != "text":
            continue
        for large in (False, True):
            w, h = size_of(n16, large)
            bw, bh = lettering_box(w, h)
            jobs.append((text, bw, bh, 22 if large else 14))
    return jobs


# --- Drawn pictures: coverage grids of 0 (clear) to 15 (full ink) --------------------------

def blank(w, h):
    return [[0] * w for _ in range(h)]


def fill(g, x0, y0, x1, y1):
    for y in range(max(0, y0), min(len(g), y1)):
        for x in range(max(0, x0), min(len(g[0]), x1)):
            g[y][x] = 15


def triangle(g, cx, cy, half, direction):
    """A solid triangle pointing `direction` with its tip `half` pixels from (cx, cy)."""
    for i in range(half + 1):
        span = i  # the triangle widens by one pixel a side per step away from the tip
        if direction == "up":
            fill(g, cx - span, cy - half + i, cx + span + 1, cy - half + i + 1)
        elif direction == "down":
            fill(g, cx - span, cy + half - i, cx + span + 1, cy + half - i + 1)
        elif direction == "left":
            fill(g, cx - half + i, cy - span, cx - half + i + 1, cy + span + 1)
        else:
            fill(g, cx + half - i, cy - span, cx + half - i + 1, cy + span + 1)


def drawn(kind, w, h):
    g = blank(w, h)
    large = h >= 24
    t = 2 if large else 1  # stroke thickness
    cx, cy = w // 2, h // 2
    if kind in ("up", "down", "left", "right"):
        triangle(g, cx, cy, 7 if large else 4, kind)
    elif kind == "space":
        # The open bracket under a space: a base line with a short rise at each end.
        half = w * 3 // 10
        base = h - (7 if large else 5)
        rise = 6 if large else 4
        fill(g, cx - half, base, cx + half, base + t)
        fill(g, cx - half, base - rise, cx - half + t, base + t)
        fill(g, cx + half - t, base - rise, cx + half, base + t)
    elif kind == "backspace":
        # A long arrow pointing left.
        head = 6 if large else 4
        left, right = cx - w * 3 // 8, cx + w * 3 // 8
        fill(g, left + head // 2, cy - t // 2, right, cy - t // 2 + t)
        triangle(g, left + head, cy, head, "left")
    elif kind == "menu":
        # Three lines: the sign of a menu.
        half = 7 if large else 5
        gap = 5 if large else 4
        for k in (-1, 0, 1):
            y = cy + k * gap - t // 2
            fill(g, cx - half, y, cx + half, y + t)
    elif kind in ("clause_prev", "clause_next"):
        # A bar and a triangle: to the clause before (bar left) or after (bar right).
        half = 6 if large else 4
        bar = 2
        if kind == "clause_prev":
            fill(g, cx - half - 1, cy - half, cx - half - 1 + bar, cy + half + 1)
            triangle(g, cx + 1, cy, half, "left")
        else:
            triangle(g, cx - 1, cy, half, "right")
            fill(g, cx + half + 1 - bar + 1, cy - half, cx + half + 2, cy + half + 1)
    else:
        raise ValueError("unknown picture kind %r" % kind)
    return g


def picture(number16, large, kind, text, glyphs):
    """The coverage grid of one picture."""
    w, h = size_of(number16, large)
    if kind != "text":
        return drawn(kind, w, h)
    bw, bh = lettering_box(w, h)
    g = glyphs.get((text, bw, bh))
    if g is None:
        sys.exit("key_pictures: no lettering %r in %dx%d: run 'key_pictures.py render'" % (text, bw, bh))
    out = blank(w, h)
    for y, row in enumerate(g):
        for x, v in enumerate(row):
            out[y + 1][x + 1] = v
    return out


def blend(face, ink, t):
    return sum(int(round(((face >> s) & 0xFF) + (((ink >> s) & 0xFF) - ((face >> s) & 0xFF)) * t)) << s
               for s in (16, 8, 0))


def masked(grid, ink):
    """Mask (left) and image (right) of a coverage grid. Pixels under a fifth covered stay the
    key's own; the others are ink, the lighter ones blended towards a button face."""
    import gen_ui_resources as ui_gen
    h, w = len(grid), len(grid[0])

    def pixel(x, y):
        v = grid[y][x % w]
        shown = v >= 3
        if x < w:
            return 0x000000 if shown else 0xFFFFFF
        if not shown:
            return 0x000000
        return ink if v >= 12 else blend(FACE, ink, v / 12.0)
    return ui_gen.bmp(2 * w, h, pixel)


def build(out):
    import gen_ui_resources as ui_gen
    from gen_bar_resources import read_glyphs
    glyphs = read_glyphs(os.path.join(HERE, "key_glyphs.txt"))
    folder = os.path.join(out, "sk_pictures")
    os.makedirs(folder, exist_ok=True)
    rc = ["// Generated by data/clickpalette/key_pictures.py: the editing keys' pictures.", ""]
    for n16, n24, kind, text, ink in KEYS:
        for number, large in ((n16, False), (n24, True)):
            path = os.path.join(folder, "%d.bmp" % number)
            ui_gen.write(path, masked(picture(n16, large, kind, text, glyphs), ink))
            rc.append('%d BITMAP "%s"' % (number, path.replace("\\", "/")))
    ui_gen.write(os.path.join(out, "sk_pictures.rc"), ("\n".join(rc) + "\n").encode("utf-8"))


def render(path):
    import render_glyphs
    out = ["# Lettering of the click palette's key pictures, rendered by key_pictures.py (IPA Gothic).",
           "# glyph WIDTH HEIGHT POINTS TEXT, then one hex digit of coverage a pixel."]
    for text, width, height, points in glyph_jobs():
        out.append("glyph %d %d %d %s" % (width, height, points, text))
        out += render_glyphs.render(text, width, height, points)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("render", "build"):
        sys.exit(__doc__)
    if sys.argv[1] == "render":
        render(sys.argv[2])
    else:
        build(sys.argv[2])


if __name__ == "__main__":
    main()
