#!/usr/bin/env python3
"""Generates the pictures of the settings library's palette page from the tool bar's own art, so
that the page's preview shows the faces the module's tool bar shows.

For every function the page offers (palette_functions.txt: the codes in list order), the face
as the tool bar composes it (data/bars: the menus' pictures of data/ui/bitmaps.txt, the bars'
art.txt, or a lettered tile of the function's group): 16 x 16 and 24 x 24, each as a two-half
bitmap (mask left, picture right). Besides them the fixed elements of the bar (the grip, the
input-character button あ, the conversion-mode button 連, the romaji/kana button, the letter
button and the two small end buttons) in both sizes, and the drag cursors of the page (move,
remove, add and not allowed, for one item and for several).

Resource numbers: 2000 + row (16 x 16 faces), 2100 + row (24 x 24), 2300-2311 the fixed
elements, 2400-2407 the cursors.

Usage: gen_palette_pictures.py <bitmaps.txt> <keyfuncs.tsv> <palette_functions.txt> <out folder>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
sys.path.insert(0, os.path.join(HERE, "..", "bars"))
import catalogue  # noqa: E402
import gen_bar_resources as bar_gen  # noqa: E402
import gen_ui_resources as ui_gen  # noqa: E402


def fail(message):
    sys.stderr.write("gen_palette_pictures: %s\n" % message)
    sys.exit(1)


def read_codes(path):
    codes = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                codes.extend(int(w) for w in line.split())
    return codes


def fit(pic, w, h):
    """The picture centred in a w x h cell (cut when larger)."""
    out = [[None] * w for _ in range(h)]
    ph, pw = len(pic), len(pic[0])
    ox, oy = (w - pw) // 2, (h - ph) // 2
    for y in range(ph):
        for x in range(pw):
            if 0 <= x + ox < w and 0 <= y + oy < h:
                out[y + oy][x + ox] = pic[y][x]
    return out


def grip(w, h):
    """Two raised ridges along the bar's height, the handle the bar is dragged by."""
    light, dark = 0xFFFFFF, 0x808080
    pic = [[None] * w for _ in range(h)]
    for ridge in (w // 2 - 3, w // 2 + 1):
        for y in range(1, h - 1):
            pic[y][ridge] = light
            pic[y][ridge + 1] = dark
    return pic


def arrow_cursor_rows():
    """The standard arrow as 'K'/'W'/'.' rows, 32 x 32."""
    rows = [["."] * 32 for _ in range(32)]
    for y in range(17):
        for x in range(0, y // 1 + 1):
            if x <= y * 0.62 + 1 and y < 16:
                rows[y][x] = "W"
    for y in range(11, 21):
        for x in range(4, 8):
            if x <= (y - 11) * 0.4 + 7:
                rows[y][x] = "W"
    out = [r[:] for r in rows]
    for y in range(32):
        for x in range(32):
            if rows[y][x] == "W":
                if any(not (0 <= y + dy < 32 and 0 <= x + dx < 32) or rows[y + dy][x + dx] == "."
                       for dy, dx in ((0, 1), (1, 0), (0, -1), (-1, 0))):
                    out[y][x] = "K"
    return out


def box(rows, x0, y0, x1, y1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            rows[y][x] = "K" if edge else "W"


def drag_cursor(kind, several):
    """The arrow carrying one button (or a stack of them) and the sign of what a drop does."""
    rows = arrow_cursor_rows()
    if several:
        box(rows, 14, 16, 25, 25)
        box(rows, 11, 19, 22, 28)
    else:
        box(rows, 11, 19, 22, 28)
    cx, cy = 16, 23
    if kind == "add":
        for d in range(-3, 4):
            rows[cy][cx + d] = "K"
            rows[cy + d][cx] = "K"
    elif kind == "remove":
        for d in range(-3, 4):
            rows[cy][cx + d] = "K"
    elif kind == "no":
        # A barred circle over the button.
        for y in range(32):
            for x in range(32):
                r2 = (x - 22) ** 2 + (y - 22) ** 2
                if 25 <= r2 <= 49 or (r2 < 49 and abs((x - 22) + (y - 22)) <= 1):
                    rows[y][x] = "K"
                elif r2 < 25 and rows[y][x] == ".":
                    rows[y][x] = "W"
    return ["".join(r) for r in rows]


def main():
    if len(sys.argv) != 5:
        fail(__doc__)
    ui_pictures = bar_gen.read_ui_pictures(sys.argv[1])
    names = catalogue.read_names(sys.argv[2])
    codes = read_codes(sys.argv[3])
    out = sys.argv[4]
    glyphs = bar_gen.read_glyphs(os.path.join(HERE, "..", "bars", "glyphs.txt"))
    art = bar_gen.read_art(os.path.join(HERE, "..", "bars", "art.txt"))
    compose = bar_gen.Composer(glyphs)

    def face(kf, prefix, size):
        # The tool bar's own choice: the menus' picture, the bars' art, else a lettered tile.
        name = "%s%02X" % (prefix, kf)
        pic = ui_pictures.get(name) or art.get(name)
        if pic is None:
            pic = compose.lettered(catalogue.function_lettering(kf, names.get(kf, "")), size,
                                   catalogue.function_colours(kf))
        return fit(pic, size[0], size[1])

    def mode(name, size):
        text, colours, _ = catalogue.MODE_TILES[name]
        return compose.lettered(text, size, colours)

    pictures = {}
    for row, kf in enumerate(codes):
        pictures[2000 + row] = face(kf, "B", catalogue.SMALL)
        pictures[2100 + row] = face(kf, "L", catalogue.LARGE)
    pictures[2300] = grip(14, 15)
    pictures[2301] = grip(14, 23)
    pictures[2302] = mode("BMBtn1", catalogue.SMALL)
    pictures[2303] = mode("BMBtn1", catalogue.LARGE)
    pictures[2304] = mode("BMBtn6", catalogue.SMALL)
    pictures[2305] = mode("BMBtn6", catalogue.LARGE)
    pictures[2306] = mode("BMBtn11", catalogue.WIDE)
    pictures[2307] = mode("BMBtn11", catalogue.WIDE_LARGE)
    pictures[2308] = mode("BMLbl2", catalogue.SMALL)
    pictures[2309] = mode("BMLbl2", catalogue.LARGE)
    pictures[2310] = art["BMBTN20"]
    pictures[2311] = art["BMBTN21H"]

    folder = os.path.join(out, "palette_pictures")
    os.makedirs(folder, exist_ok=True)
    rc = ["// Generated by data/settings/gen_palette_pictures.py: the palette page's pictures.", ""]
    for ident in sorted(pictures):
        path = os.path.join(folder, "%d.bmp" % ident)
        ui_gen.write(path, bar_gen.masked_bmp(pictures[ident]))
        rc.append('%d BITMAP "%s"' % (ident, path.replace("\\", "/")))
    cursors = [("move", (1, 0)), ("remove", (1, 0)), ("add", (1, 0)), ("no", (1, 0))]
    for i, (kind, hot) in enumerate(cursors):
        for several in (0, 1):
            ident = 2400 + 2 * i + several
            path = os.path.join(folder, "%d.cur" % ident)
            ui_gen.write(path, bar_gen.cur_file(drag_cursor(kind, several), hot))
            rc.append('%d CURSOR "%s"' % (ident, path.replace("\\", "/")))
    ui_gen.write(os.path.join(out, "palette_pictures.rc"), ("\n".join(rc) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
