#!/usr/bin/env python3
"""Cuts the system dictionary's word list down to what the conversion of some readings can see.

Usage: make_subset.py WORDLIST.tsv READINGS.txt OUTPUT.tsv

The analysis of a reading only ever looks up stretches of that reading, so a dictionary made of
the words whose readings are such stretches converts it exactly as the whole dictionary does.
The reading check also reports whether longer readings begin with a stretch; for every stretch
one word beginning with it is kept as well, so that answer does not change either.

READINGS.txt holds one reading a line in half-width katakana (lines starting with '#' are
skipped). The output keeps the word list's lines and order.
"""

import sys

HW_BASE = 0xFF61


def reading_bytes(text):
    out = bytearray()
    for ch in text:
        code = ord(ch)
        if HW_BASE <= code <= 0xFF9F:
            out.append(code - HW_BASE + 0xA1)
        elif code < 0x80:
            out.append(code)
        else:
            raise ValueError("not a half-width reading: %r" % text)
    return bytes(out)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_subset.py WORDLIST.tsv READINGS.txt OUTPUT.tsv")
    stretches = set()
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            r = reading_bytes(line)
            for i in range(len(r)):
                for j in range(i + 1, min(len(r), i + 32) + 1):
                    stretches.add(r[i:j])
    kept = []
    longer_kept = set()
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            y = bytes.fromhex(line.split("\t", 1)[0])
            if y in stretches:
                kept.append(line)
                continue
            for n in range(1, len(y)):
                p = y[:n]
                if p in stretches and p not in longer_kept:
                    longer_kept.add(p)
                    kept.append(line)
                    break
    tmp = sys.argv[3] + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("# subset of the system dictionary word list (ime/core/tests/data/make_subset.py)\n")
        f.writelines(kept)
    import os
    os.replace(tmp, sys.argv[3])


if __name__ == "__main__":
    main()
