#!/usr/bin/env python3
"""Renders the lettering of the bars' pictures once into glyphs.txt (committed), so that the
build needs neither a font nor an image tool. Needs ImageMagick's `convert` and the IPA Gothic
font; run it again after changing catalogue.py:

    data/bars/render_glyphs.py data/keys/keyfuncs.tsv data/bars/glyphs.txt

Each text is rendered anti-aliased, cut to its ink and centred in its box; a text too large for
the box is rendered again a point smaller until it fits. Coverage is kept as one hex digit a pixel.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def ink(text, points):
    """The text's ink as (width, height, bytes) of coverage 0-255."""
    base = ["convert", "-size", "400x200", "xc:black", "-font", FONT, "-pointsize", str(points),
            "-fill", "white", "-gravity", "center", "-annotate", "+0+0", text, "-trim", "+repage"]
    size = subprocess.run(base + ["-format", "%w %h", "info:"], check=True, capture_output=True,
                          text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    data = subprocess.run(base + ["-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    return w, h, data


def render(text, width, height, points):
    while True:
        w, h, data = ink(text, points)
        if (w <= width and h <= height) or points <= 6:
            break
        points -= 1
    ox, oy = (width - w) // 2, (height - h) // 2
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            sx, sy = x - ox, y - oy
            v = data[sy * w + sx] if 0 <= sx < w and 0 <= sy < h else 0
            row.append("0123456789abcdef"[v * 15 // 255])
        rows.append("".join(row))
    return rows


def read_names(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) > 3 and cols[2]:
                names[int(cols[0])] = cols[3]
    return names


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    jobs = catalogue.lettering_jobs(read_names(sys.argv[1]))
    out = ["# Lettering of the bars' pictures, rendered by render_glyphs.py (IPA Gothic).",
           "# glyph WIDTH HEIGHT POINTS TEXT, then one hex digit of coverage a pixel."]
    for text, width, height, points in jobs:
        out.append("glyph %d %d %d %s" % (width, height, points, text))
        out += render(text, width, height, points)
    tmp = sys.argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, sys.argv[2])


if __name__ == "__main__":
    main()
