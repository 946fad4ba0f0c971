#!/usr/bin/env python3
"""Newspaper frequency ranks of Japanese words, from JMdict as Debian's FreeDict packages it.

Usage: gen_news.py OUT.tsv [FREEDICT.dict.dz]

The word counts of word_freq.tsv come from software documentation, and EDICT's "(P)" only says
that a word is common.  JMdict tags a word's spellings with how often the Mainichi Shimbun uses
them: "nfXX" is the set of 500 words the spelling falls in, nf01 the 500 commonest, up to nf48
(24,000 words), from a word-frequency list of the paper.  Debian's dict-freedict-jpn-eng is
JMdict in the dict server's format, its headword lines carrying those tags:

     [ichi1]  [news1]  [nf03]  就職 /IPA/,  [ichi1]  [news1]  [nf03] しゅうしょく /IPA/

data/relations/gen_relations.py gives the everyday mark to a noun the newspaper ranks far above
the documentation's first noun of its reading (就職 against 修飾).

    apt-get install dict-freedict-jpn-eng
    data/sysdic/gen_news.py data/sysdic/news_ranks.tsv

Output, UTF-8, '#' comment lines first, then one spelling a line, sorted:

    reading (hiragana)   written   rank (1-48)

for every spelling JMdict gives an nf rank, with each reading of its entry; a spelling in kana
alone (テンポ) is its own written form.  The same input gives the same bytes.
"""

import gzip
import os
import re
import sys

DICT = "/usr/share/dictd/freedict-jpn-eng.dict.dz"
# one headword of a headword line: its priority tags, the word, its pronunciation in slashes
HEADWORD = re.compile(r"((?:\s*\[[a-z0-9]+\])*)\s*([^\s/,\[\]]+)\s*/[^/]*/")
KANA = re.compile(r"^[ぁ-ゖァ-ヺー]+$")
NF = re.compile(r"\[nf(\d\d)\]")
ATTRIBUTION = [
    "# From JMdict (dict-freedict-jpn-eng), copyright the Electronic Dictionary Research and",
    "# Development Group, Creative Commons Attribution-ShareAlike 3.0: see data/sysdic/README.md.",
    "# Made by data/sysdic/gen_news.py; do not edit by hand.",
]


def hiragana(text):
    return "".join(chr(ord(c) - 0x60) if "ァ" <= c <= "ヶ" else c for c in text)


def news_ranks(lines):
    """{(reading in hiragana, written): best nf rank} of the headword lines."""
    ranks = {}
    for line in lines:
        line = line.rstrip("\n")
        if " /" not in line or not line.endswith("/"):
            continue
        heads = HEADWORD.findall(line)
        kanji = [(w, NF.findall(t)) for t, w in heads if not KANA.match(w)]
        kana = [(w, NF.findall(t)) for t, w in heads if KANA.match(w)]
        # an entry in kana alone is written as it is read
        for written, nf in kanji or kana:
            if not nf:
                continue
            rank = min(int(n) for n in nf)
            for reading, _ in kana:
                if kanji or reading == written:
                    key = (hiragana(reading), written)
                    ranks[key] = min(rank, ranks.get(key, rank))
    return ranks


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    path = argv[2] if len(argv) == 3 else DICT
    try:
        with gzip.open(path, "rt", encoding="utf-8") as f:
            ranks = news_ranks(f)
    except (OSError, UnicodeDecodeError, EOFError) as e:
        sys.stderr.write("gen_news: cannot read %s: %s\n" % (path, e))
        return 1
    if not ranks:
        sys.stderr.write("gen_news: %s holds no nf ranks: not JMdict's FreeDict edition?\n" % path)
        return 1
    rows = ["%s\t%s\t%d" % (r, w, n) for (r, w), n in sorted(ranks.items())]
    tmp = argv[1] + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(["# Newspaper frequency ranks of JMdict (nf01-nf48, 500 words each)"]
                          + ATTRIBUTION + ["# reading\twritten\trank"] + rows) + "\n")
    os.replace(tmp, argv[1])
    print("gen_news: %d spellings" % len(rows), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
