#!/usr/bin/env python3
"""Stroke list of the second writing (second_writing.txt), the held-apart hand on which the
handwriting benchmark measures kana, digits and letters.

The file's own writings come out as drawn; this hand's voicing marks are added to its plain
kana (every writing of them) for the voiced and semi-voiced forms, and its small kana are its
plain forms written small in the lower left of the cell, as one writes them.

Output: the builder's stroke-file format (code, class mask, flags, strokes), one writing a line,
a point every few units along each stroke of a 300-unit box, y downward.

usage: gen_second_writing.py OUT [--source second_writing.txt]
"""
import argparse
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_strokes import code_class, fit, interpolate, load_authored  # noqa: E402

# This hand's marks: set lower than the dictionary's, the two ticks steeper and closer, the
# ring drawn counter-clockwise from its top.
DAKUTEN = [[(74, 14), (78, 27)], [(82, 10), (86, 23)]]
HANDAKUTEN = [[(80, 15), (75, 18), (75, 25), (80, 29), (85, 25), (85, 18), (80, 15)]]

SMALL = dict(zip('ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ',
                 'あいうえおつやゆよわアイウエオツヤユヨワカケ'))


def small_form(strokes):
    """The plain form written at two fifths of its size in the lower left of the cell."""
    return [[(round(20 + 0.4 * x), round(52 + 0.4 * y)) for x, y in st] for st in strokes]


def derive(writings):
    """Voiced, semi-voiced and small kana from this hand's plain forms."""
    plain = {}
    for ch, st in writings:
        plain.setdefault(ch, []).append(st)
    out = []
    for c in list(range(0x829F, 0x82F2)) + list(range(0x8340, 0x8397)):
        try:
            ch = bytes([c >> 8, c & 0xFF]).decode('cp932')
        except UnicodeDecodeError:
            continue
        if ch in plain:
            continue
        if ch in SMALL:
            if SMALL[ch] not in plain:
                sys.exit(f'no writing of {SMALL[ch]} for {ch}')
            out.append((ch, small_form(plain[SMALL[ch]][0])))
            continue
        d = unicodedata.normalize('NFD', ch)
        if len(d) == 2 and d[1] in '\u3099\u309a':
            if d[0] not in plain:
                sys.exit(f'no writing of {d[0]} for {ch}')
            marks = DAKUTEN if d[1] == '\u3099' else HANDAKUTEN
            for st in plain[d[0]]:
                out.append((ch, st + marks))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('out')
    ap.add_argument('--source',
                    default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         'second_writing.txt'))
    a = ap.parse_args()
    writings = load_authored(a.source)
    for ch, _ in writings:
        if not isinstance(ch, str) or len(ch) != 1:
            sys.exit(f'{a.source}: {ch!r} is no single character')
    tmp = a.out + '.tmp'
    with open(tmp, 'w', encoding='ascii') as f:
        for ch, strokes in writings + derive(writings):
            b = ch.encode('cp932')
            code = b[0] << 8 | b[1]
            body = '|'.join(' '.join(f'{x},{y}' for x, y in st)
                            for st in interpolate(fit(strokes, 100, False)))
            f.write(f'{code:04X}\t{code_class(code):X}\t0\t{body}\n')
    os.replace(tmp, a.out)


if __name__ == '__main__':
    main()
