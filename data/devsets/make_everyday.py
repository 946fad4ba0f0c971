#!/usr/bin/env python3
"""Makes everyday.tsv, the everyday development set, from everyday_source.txt.

Usage: make_everyday.py [--check]

everyday_source.txt holds sentences of our own across registers (conversation, mail and
letters, news, instructions and notices, polite speech, narrative, opinions), one a line, '#'
lines are comments.  Their readings come from MeCab with IPADIC (apt-get install mecab
mecab-ipadic) through the helpers of data/sysdic/gen_freq.py; where MeCab misreads a sentence
(numbers with counters, 今日 as こんにち, 一人 as いちにん ...), everyday_readings.tsv
("text<TAB>reading in hiragana") holds the reading checked by eye, and wins.  The output is
"reading<TAB>text", the format of the shared corpus-score tool, in the order of the source.
--check prints the sentences MeCab could not read and the corrections no longer used.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sysdic"))
import gen_freq  # noqa: E402

SOURCE = os.path.join(HERE, "everyday_source.txt")
FIXES = os.path.join(HERE, "everyday_readings.tsv")
OUTPUT = os.path.join(HERE, "everyday.tsv")


def reading_of(tokens):
    out = []
    for surface, feats in tokens:
        if surface == "、":
            out.append("、")
        elif len(feats) >= 8 and gen_freq.KATAKANA_WORD.match(feats[7]):
            out.append(feats[7])
        elif gen_freq.KATAKANA_WORD.match(surface):
            out.append(surface)
        else:
            return None
    return gen_freq.hira("".join(out))


def main():
    texts = []
    seen = set()
    for line in open(SOURCE, encoding="utf-8"):
        t = line.strip()
        if t and not t.startswith("#") and t not in seen:
            seen.add(t)
            texts.append(t)
    fixes = {}
    if os.path.exists(FIXES):
        for line in open(FIXES, encoding="utf-8"):
            if line.startswith("#") or not line.strip():
                continue
            t, r = line.rstrip("\n").split("\t")
            fixes[t] = r
    rows, unread = [], []
    for t, tokens in zip(texts, gen_freq.mecab(texts)):
        r = fixes.get(t) or reading_of(tokens)
        if r is None:
            unread.append(t)
            continue
        rows.append("%s\t%s" % (r, t))
    gen_freq.write_text(OUTPUT, rows)
    print("make_everyday: %d sentences" % len(rows), file=sys.stderr)
    if "--check" in sys.argv:
        for t in unread:
            print("unread: " + t)
        for t in fixes:
            if t not in seen:
                print("unused correction: " + t)


if __name__ == "__main__":
    main()
