#!/usr/bin/env python3
"""Readings that open the symbol and kanji table: symtable.tsv from mecab-ipadic's word list.

    gen_symtable.py IPADIC_DIR > symtable.tsv

The table maps a reading (half-width katakana) to the Shift-JIS code where the code table opens:
first the symbol rows written here by hand, then every single kana to the first kanji of the
first JIS level that is read with it, then longer readings to the first kanji read so.

The first JIS level is ordered by reading (mostly the on reading). Which reading orders a kanji
is not in any open data we use, so it is found: readings of single kanji come from IPADIC's
one-character words and are completed from two-character words (a compound read R whose one
kanji has a known reading gives the other kanji the rest of R); then, walking the level in code
order, the longest chain of kanji whose chosen readings never go back in kana order is taken
(readings sort by their plain kana first, voicing and small kana only break ties). A kana's
entry is the first kanji on the chain whose reading starts with that kana; a longer reading's
entry is the first kanji on the chain read exactly so. Longer readings are taken by the size of
their run on the chain until the table holds TOTAL entries.
"""
import bisect
import glob
import os
import sys
import unicodedata

TOTAL = 325
LEVEL1 = (0x889F, 0x9872)

# Symbol rows: reading, code. The code is where that part of the code table begins.
SYMBOLS = [
    ("ﾏﾙｽｳｼﾞ", 0x8740),  # circled digits
    ("ﾛｰﾏｽｳｼﾞ", 0x8754),  # Roman numerals
    ("ｶﾞｲｼﾞ", 0xF040),  # user-defined characters
    ("ｷｺﾞｳ", 0x8140),  # symbols
    ("ｶｯｺ", 0x8169),  # brackets
    ("ﾏﾙ", 0x819B),  # circles
    ("ｱﾙﾌｧ", 0x83BF),  # Greek
    ("ｷﾞﾘｼｬ", 0x839F),  # Greek capitals
    ("ﾛｼｱ", 0x8440),  # Cyrillic
    ("ｹｲｾﾝ", 0x849F),  # box drawing
    ("ﾔｼﾞﾙｼ", 0x81A8),  # arrows
    ("ｽｳｶﾞｸ", 0x81DA),  # mathematical symbols
    ("ﾀﾝｲ", 0x875F),  # unit symbols
    ("ｸﾄｳﾃﾝ", 0x8141),  # punctuation
    ("ﾋﾗｶﾞﾅ", 0x829F),  # hiragana
    ("ｶﾀｶﾅ", 0x8340),  # katakana
    ("ｽｳｼﾞ", 0x824F),  # full-width digits
    ("ｴｲｼﾞ", 0x8260),  # full-width letters
    ("ﾎｼ", 0x8199),  # stars
    ("ｻﾝｶｸ", 0x81A2),  # triangles
    ("ｼｶｸ", 0x81A0),  # squares
    ("ｺﾒ", 0x81A6),  # the reference mark
    ("ﾀﾞｲﾔ", 0x819E),  # diamonds
    ("ｵﾝﾌﾟ", 0x81F4),  # musical signs
    ("ﾂｳｶ", 0x818F),  # currency
]

SMALL = str.maketrans("ァィゥェォッャュョヮヵヶ", "アイウエオツヤユヨワカケ")
UNVOICE = str.maketrans("ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ",
                        "カキクケコサシスセソタチツテトハヒフヘホハヒフヘホウ")


def sort_key(r):
    return (r.translate(SMALL).translate(UNVOICE).replace("ー", ""), r)


def half(kata):
    """Full-width katakana to half-width reading text."""
    return "".join(HALF.get(ch, ch) for ch in kata)


# Full-width katakana to the code page's half-width forms (NFKC read backwards).
HALF = {}
for b in range(0xA1, 0xE0):
    h = bytes([b]).decode("cp932")
    full = unicodedata.normalize("NFKC", h)
    if len(full) == 1:
        HALF[full] = h
for voiced in "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ":
    base = unicodedata.normalize("NFD", voiced)[0]
    HALF[voiced] = HALF[base] + "ﾞ"
for p in "パピプペポ":
    base = unicodedata.normalize("NFD", p)[0]
    HALF[p] = HALF[base] + "ﾟ"


def is_kanji(ch):
    return "\u4e00" <= ch <= "\u9fff"


def read_words(ipadic):
    words = []
    for path in glob.glob(os.path.join(ipadic, "*.csv")):
        with open(path, encoding="euc_jp", errors="replace") as f:
            for line in f:
                c = line.rstrip("\n").split(",")
                if len(c) > 11 and c[11] and c[11] != "*":
                    words.append((c[0], c[11]))
    return words


def kanji_readings(words):
    single = {}
    for w, r in words:
        if len(w) == 1 and is_kanji(w):
            single.setdefault(w, set()).add(r)
    pairs = [(w, r) for w, r in words if len(w) == 2 and is_kanji(w[0]) and is_kanji(w[1])]
    for _ in range(2):
        found = {}
        for w, r in pairs:
            a, b = w
            for rb in single.get(b, ()):
                if len(r) > len(rb) and r.endswith(rb):
                    found.setdefault(a, set()).add(r[:-len(rb)])
            for ra in single.get(a, ()):
                if len(r) > len(ra) and r.startswith(ra):
                    found.setdefault(b, set()).add(r[len(ra):])
        for k, rs in found.items():
            single.setdefault(k, set()).update(x for x in rs if 1 <= len(x) <= 4)
    return single


def level1():
    out = []
    for lead in range(0x88, 0x99):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            code = (lead << 8) | trail
            if not LEVEL1[0] <= code <= LEVEL1[1]:
                continue
            try:
                ch = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            out.append((code, ch))
    return out


def chain(kanji, readings):
    """The longest run of (code, reading) in code order whose readings never go back."""
    tails, tail_idx, prev = [], [], []
    items = []
    for code, ch in kanji:
        rs = sorted(readings.get(ch, ()), key=sort_key, reverse=True)
        # Greatest first, so that one kanji never extends the chain twice.
        for r in rs:
            k = sort_key(r)
            i = bisect.bisect_right(tails, k)
            items.append((code, r))
            prev.append(tail_idx[i - 1] if i else -1)
            if i == len(tails):
                tails.append(k)
                tail_idx.append(len(items) - 1)
            else:
                tails[i] = k
                tail_idx[i] = len(items) - 1
    seq, j = [], tail_idx[-1] if tail_idx else -1
    while j >= 0:
        seq.append(items[j])
        j = prev[j]
    return seq[::-1]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_symtable.py IPADIC_DIR > symtable.tsv")
    readings = kanji_readings(read_words(sys.argv[1]))
    seq = chain(level1(), readings)
    kana = [chr(c) for c in range(ord("ア"), ord("ン") + 1)]
    kana = [k for k in kana if k not in "ァィゥェォッャュョヮヰヱヲ"]
    singles = []
    for k in kana:
        hit = next((code for code, r in seq if r.startswith(k)), None)
        if hit is not None and half(k) not in [s for s, _ in singles]:
            singles.append((half(k), hit))
    runs = {}
    first = {}
    for code, r in seq:
        if len(r) < 2:
            continue
        runs[r] = runs.get(r, 0) + 1
        first.setdefault(r, code)
    room = TOTAL - len(SYMBOLS) - len(singles)
    longer = sorted(runs, key=lambda r: (-runs[r], first[r]))[:room]
    longer = sorted(((half(r), first[r]) for r in longer), key=lambda x: x[1])
    print("# Readings that open the symbol and kanji table: reading (half-width katakana), Shift-JIS")
    print("# code where the table opens. Made by gen_symtable.py from mecab-ipadic; the symbol rows")
    print("# are written in that script.")
    for r, code in SYMBOLS + singles + longer:
        print("%s\t%04X" % (r, code))


if __name__ == "__main__":
    main()
