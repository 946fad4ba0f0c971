#!/usr/bin/env python3
"""Stroke list of the handwriting pattern dictionary.

Kanji: the stroke medians of hanzi-writer-data (a 1024 box, y upward, in stroke order) for
every first- and second-level JIS kanji it holds; the Japanese forms it lacks from
python3-kanjidraw (stroke start and end points, derived from KanjiVG). Kana, digits, letters,
symbols and gestures: our own point lists (authored.txt). Every character is scaled into a
300-unit box, y downward, as a palette's pad would report it.

Output, one character a line: code (hex)  class mask (hex)  flags  strokes, the strokes
separated by '|', each a list of 'x,y'. ovra13ptn reduces them to templates.

usage: gen_strokes.py OUT [--hanzi TARBALL] [--kanjidraw DATA.json] [--authored FILE]
                          [--missing-report FILE]
"""
import argparse
import json
import os
import sys
import tarfile

BOX = 300


def code_class(c):
    if (0x889F <= c <= 0x9872) or (0x989F <= c <= 0xEAA4) or (0xFA5C <= c <= 0xFC4B) \
            or c in (0x8157, 0x8158):
        return 0x40000
    if 0x829F <= c <= 0x82F1:
        return 0x10000
    if (0x8340 <= c <= 0x8396) or c == 0x815B:
        return 0x20000
    if 0x8260 <= c <= 0x8279:
        return 0x2
    if 0x8281 <= c <= 0x829A:
        return 0x1
    if 0x824F <= c <= 0x8258:
        return 0x4
    if (0x8141 <= c <= 0x81FC) or (0x839F <= c <= 0x84BE) or (0x8740 <= c <= 0x879C) \
            or (0xFA40 <= c <= 0xFA5B):
        return 0x78
    if 0x8051 <= c <= 0x805D:
        return 0x4000
    return 0xFF80000


def jis_kanji():
    """(code, character) of the first- and second-level JIS kanji, in code order."""
    out = []
    for lead in range(0x88, 0xEB):
        if 0xA0 <= lead <= 0xDF:
            continue
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            c = lead << 8 | trail
            if not (0x889F <= c <= 0xEAA4):
                continue
            try:
                ch = bytes([lead, trail]).decode('shift_jis')
            except UnicodeDecodeError:
                continue
            out.append((c, ch))
    return out


def fit(strokes, src_box, flip_y):
    """Scales strokes of a src_box square into the 300 box, keeping the proportions."""
    out = []
    for st in strokes:
        pts = []
        for x, y in st:
            if flip_y:
                y = 900 - y  # hanzi-writer: y upward, the em box from -124 to 900
            pts.append((round(x * BOX / src_box), round(y * BOX / src_box)))
        out.append(pts)
    return out


def load_hanzi(tarball):
    chars = {}
    if not tarball or not os.path.exists(tarball):
        return chars
    with tarfile.open(tarball) as tf:
        for m in tf.getmembers():
            name = os.path.basename(m.name)
            if not name.endswith('.json') or len(name) != 6:
                continue
            ch = name[0]
            data = json.load(tf.extractfile(m))
            if 'medians' in data:
                chars[ch] = data['medians']
    return chars


def load_kanjidraw(path):
    chars = {}
    if not path or not os.path.exists(path):
        return chars
    with open(path, encoding='utf-8') as f:
        data = json.load(f)
    for group in data.values():
        for ch, strokes in group.items():
            chars[ch] = [[(s[0], s[1]), (s[2], s[3])] for s in strokes]
    return chars


def load_authored(path):
    """Lines 'C  x,y x,y | x,y …' in a 100 box, y downward; '#' starts a comment."""
    out = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].rstrip()
            if not line.strip():
                continue
            head, _, body = line.partition(' ')
            if head.startswith('U+'):
                ch = chr(int(head[2:], 16))
            elif head.startswith('G+'):
                ch = int(head[2:], 16)  # a gesture code, no character
            else:
                ch = head
            strokes = []
            for part in body.split('|'):
                pts = [tuple(int(v) for v in p.split(',')) for p in part.split()]
                if pts:
                    strokes.append(pts)
            if not strokes:
                sys.exit(f'{path}:{n}: no stroke')
            out.append((ch, strokes))
    return out


SMALL = dict(zip('ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ', 'あいうえおつやゆよわアイウエオツヤユヨワカケ'))
DAKUTEN = [[(76, 4), (82, 18)], [(88, 2), (94, 16)]]
HANDAKUTEN = [[(86, 2), (80, 8), (82, 16), (90, 16), (92, 8), (86, 2)]]


def derived_kana(authored):
    """Voiced and semi-voiced kana from their plain forms. Small kana get no template: they
    are written as their plain forms, and the recogniser's look-alike pairs add them, before
    the plain form when the ink is small."""
    import unicodedata
    have = {ch: st for ch, st in authored if isinstance(ch, str)}
    out = []
    for c in list(range(0x829F, 0x82F2)) + list(range(0x8340, 0x8397)):
        try:
            ch = bytes([c >> 8, c & 0xFF]).decode('cp932')
        except UnicodeDecodeError:
            continue
        if ch in have:
            continue
        if ch in SMALL:
            continue
        d = unicodedata.normalize('NFD', ch)
        if len(d) == 2 and d[0] in have and d[1] in '\u3099\u309a':
            out.append((ch, have[d[0]] + (DAKUTEN if d[1] == '\u3099' else HANDAKUTEN)))
    return out


def interpolate(strokes, step=3):
    """A point every few units along each stroke, as a pen would report it."""
    out = []
    for st in strokes:
        pts = [st[0]]
        for (x0, y0), (x1, y1) in zip(st, st[1:]):
            n = max(1, max(abs(x1 - x0), abs(y1 - y0)) // step)
            for k in range(1, n + 1):
                pts.append((x0 + (x1 - x0) * k // n, y0 + (y1 - y0) * k // n))
        out.append(pts)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('out')
    ap.add_argument('--hanzi')
    ap.add_argument('--kanjidraw', default='/usr/lib/python3/dist-packages/kanjidraw/data.json')
    ap.add_argument('--authored', default=os.path.join(os.path.dirname(__file__), 'authored.txt'))
    ap.add_argument('--missing-report')
    a = ap.parse_args()

    hanzi = load_hanzi(a.hanzi)
    kdraw = load_kanjidraw(a.kanjidraw)
    lines = []
    missing, from_kdraw = [], []
    for code, ch in jis_kanji():
        if ch in hanzi:
            strokes = fit(hanzi[ch], 1024, True)
        elif ch in kdraw:
            strokes = fit(kdraw[ch], 256, False)
            from_kdraw.append(ch)
        else:
            missing.append(ch)
            continue
        lines.append((code, interpolate(strokes, 6)))
    authored = load_authored(a.authored)
    for ch, strokes in authored + derived_kana(authored):
        if isinstance(ch, int):
            code = ch
        else:
            b = ch.encode('cp932')
            code = b[0] << 8 | b[1]
        lines.append((code, interpolate(fit(strokes, 100, False))))

    tmp = a.out + '.tmp'
    with open(tmp, 'w', encoding='ascii') as f:
        for code, strokes in lines:
            cls = code_class(code)
            flags = 1 if cls == 0x4000 else 0
            body = '|'.join(' '.join(f'{x},{y}' for x, y in st) for st in strokes)
            f.write(f'{code:04X}\t{cls:X}\t{flags}\t{body}\n')
    os.replace(tmp, a.out)
    if a.missing_report:
        with open(a.missing_report, 'w', encoding='utf-8') as f:
            f.write(f'hanzi-writer-data: {len(hanzi)} characters read\n')
            f.write(f'from kanjidraw ({len(from_kdraw)}): {"".join(from_kdraw)}\n')
            f.write(f'missing ({len(missing)}): {"".join(missing)}\n')


if __name__ == '__main__':
    main()
