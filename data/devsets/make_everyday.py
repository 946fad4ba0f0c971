#!/usr/bin/env python3
"""Makes the everyday sets from their sources: everyday.tsv, the development and held-back
halves of the second set, everyday2.tsv and heldback.tsv, those of the third,
everyday3.tsv and heldback2.tsv, and those of the fourth, everyday4.tsv and heldback3.tsv.

Usage: make_everyday.py [--check]

everyday_source.txt and everyday2_source.txt to everyday4_source.txt hold sentences of our own
across registers (conversation, mail and letters, news, instructions and notices, polite speech,
current topics, narrative, opinions, set phrases, names and places), one a line, '#' lines are
comments.  Their readings come from MeCab with IPADIC (apt-get install mecab mecab-ipadic)
through the helpers of data/sysdic/gen_freq.py; where MeCab misreads a sentence (numbers with
counters, 今日 as こんにち, 一人 as いちにん, names ...), everyday_readings.tsv
and everyday2_readings.tsv to everyday4_readings.tsv ("text<TAB>reading in hiragana") hold the
reading checked by eye, and win.  The output is "reading<TAB>text", the format of the shared
corpus-score tool, in the order of the source.  The second to fourth sets are split at random
into a development half and a held-back half, by a hash of each sentence, so that a sentence
keeps its half when others are added: the held-back half is scored only to decide whether a
change is kept, and its errors are never read.  The third set was written after the engine had
been fitted to the second; its hash is keyed by a recorded seed (THIRD_SEED, fixed before any
of its sentences was converted), so that its halves are a random draw that no one chose and
that stays the same on every run; the fourth, written after the engine had been fitted to
the third, is drawn the same way with its own seed (FOURTH_SEED).  --check prints the
sentences MeCab could not read and the corrections no longer used.
"""

import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sysdic"))
import gen_freq  # noqa: E402

# The seed of the third set's split; changing it would draw other halves, and the held-back
# half would no longer be text nobody has looked at.
THIRD_SEED = "everyday3-20261215"
# The fourth set's, recorded the same way before any of its sentences was converted.
FOURTH_SEED = "everyday4-20261216"

# (source, corrections, outputs, seed): one output, or a development and a held-back half.
SETS = [
    ("everyday_source.txt", "everyday_readings.tsv", ["everyday.tsv"], None),
    ("everyday2_source.txt", "everyday2_readings.tsv", ["everyday2.tsv", "heldback.tsv"], ""),
    ("everyday3_source.txt", "everyday3_readings.tsv", ["everyday3.tsv", "heldback2.tsv"],
     THIRD_SEED),
    ("everyday4_source.txt", "everyday4_readings.tsv", ["everyday4.tsv", "heldback3.tsv"],
     FOURTH_SEED),
]


def held_back(row, seed=""):
    """Whether a sentence goes to the held-back half: a hash of the seed and its text, so that a
    sentence keeps its half when others are added (the second set's seed is empty)."""
    text = row.split("\t")[1]
    return hashlib.sha256((seed + text).encode("utf-8")).digest()[0] & 1 == 1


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


def make(source, fixes_name, outputs, seed, check):
    texts = []
    seen = set()
    for line in open(os.path.join(HERE, source), encoding="utf-8"):
        t = line.strip()
        if t and not t.startswith("#") and t not in seen:
            seen.add(t)
            texts.append(t)
    fixes = {}
    fixes_path = os.path.join(HERE, fixes_name)
    if os.path.exists(fixes_path):
        for line in open(fixes_path, encoding="utf-8"):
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
    if len(outputs) == 1:
        gen_freq.write_text(os.path.join(HERE, outputs[0]), rows)
    else:
        gen_freq.write_text(os.path.join(HERE, outputs[0]),
                            [r for r in rows if not held_back(r, seed)])
        gen_freq.write_text(os.path.join(HERE, outputs[1]), [r for r in rows if held_back(r, seed)])
    print("make_everyday: %s: %d sentences" % (source, len(rows)), file=sys.stderr)
    if check:
        for t in unread:
            print("unread: " + t)
        for t in fixes:
            if t not in seen:
                print("unused correction: " + t)


def main():
    for source, fixes, outputs, seed in SETS:
        make(source, fixes, outputs, seed, "--check" in sys.argv)


if __name__ == "__main__":
    main()
