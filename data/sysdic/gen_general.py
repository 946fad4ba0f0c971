#!/usr/bin/env python3
"""Derives general-domain word costs from UniDic for the words of mecab-ipadic.

Usage: gen_general.py UNIDIC_LEX.csv CONTEXT_COSTS.tsv IPADIC_DIR OUTPUT.tsv

The word counts of word_freq.tsv come from software documentation; UniDic's costs were trained
on the Balanced Corpus of Contemporary Written Japanese (books, newspapers, magazines, letters,
blogs, laws ...), so they say how likely a word is in Japanese in general.  A UniDic cost holds
only the word's own part: how cheaply a word connects to its neighbours lives in the context ids
it carries (frequent words have context ids of their own), so the cost of a word in a typical
context is

    cost + left(its left id) + right(its right id)

where left(l) is the mean connection cost into l over all preceding ids and right(r) the mean
out of r over all following ids: CONTEXT_COSTS.tsv, made from UniDic's matrix.def by
unidic_context.c beside this script (frequency-weighted means and low percentiles were tried
too; against EDICT's marks of common words they order homophones no better):

    R <tab> right id <tab> cost into a typical following word
    L <tab> left id  <tab> cost from a typical preceding word

The output keeps, for every base form of mecab-ipadic that UniDic knows (same reading and
written form, same part of speech group), the lowest such cost over the word's forms, UTF-8,
'#' comment lines first:

    reading (katakana)   written form   group   cost

group is one of noun, verb, adj, adv, other (adnominals, conjunctions, interjections,
prefixes, suffixes), or loan for the loan words in katakana that IPADIC lacks (four
characters or more): gen_wordlist.py adds those as nouns.  gen_wordlist.py orders the words of one reading by it and writes the
engine's table of word costs from it.  Every run over the same files gives the same bytes.

Getting the inputs (UniDic is 4 GB unpacked; only the lexicon and the matrix are read):

    apt-get download unidic-mecab
    dpkg-deb --fsys-tarfile unidic-mecab_*.deb | tar -x ./usr/share/mecab/dic/unidic/lex_3_1.csv
    cc -O2 -o unidic_context data/sysdic/unidic_context.c
    dpkg-deb --fsys-tarfile unidic-mecab_*.deb \\
        | tar -xO ./usr/share/mecab/dic/unidic/matrix.def | ./unidic_context > ctx.tsv
    data/sysdic/gen_general.py usr/share/mecab/dic/unidic/lex_3_1.csv ctx.tsv \\
        /usr/share/mecab/dic/ipadic data/sysdic/general_costs.tsv

UniDic is copyright the UniDic Consortium and distributed under the BSD 3-clause licence (or
the LGPL 2.1 or the GPL 2); the derived table carries that notice (data/sysdic/README.md).
"""

import csv
import os
import re
import sys

GROUPS = {
    "名詞": "noun", "代名詞": "noun", "形状詞": "noun", "動詞": "verb", "形容詞": "adj",
    "副詞": "adv", "連体詞": "other", "接続詞": "other", "感動詞": "other", "接頭辞": "other",
    "接尾辞": "other",
}
IPADIC_GROUPS = {
    "名詞": "noun", "動詞": "verb", "形容詞": "adj", "副詞": "adv", "連体詞": "other",
    "接続詞": "other", "感動詞": "other", "フィラー": "other", "接頭詞": "other",
}

LOAN = re.compile(r"^[\u30a1-\u30fa\u30fc]+$")

HEADER = [
    "# General-domain word costs (lower: more common), derived from UniDic 3.1 (Debian",
    "# unidic-mecab), copyright the UniDic Consortium, BSD 3-clause licence: see",
    "# data/sysdic/README.md. Made by data/sysdic/gen_general.py; do not edit by hand.",
    "# reading\twritten\tgroup\tcost",
]


def ipadic_keys(folder):
    keys = set()
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            text = f.read().decode("euc_jp", errors="strict")
        for cols in csv.reader(text.split("\n")):
            if len(cols) < 12 or cols[11] == "*":
                continue
            group = IPADIC_GROUPS.get(cols[4])
            if group is None:
                continue
            if cols[4] == "名詞" and cols[5] in ("接尾",):
                group = "other"
            keys.add((cols[11], cols[0], group))
            if cols[4] == "名詞" and cols[5] in ("接尾",):
                keys.add((cols[11], cols[0], "noun"))
    return keys


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    lex, ctx, ipadic, out = sys.argv[1:]
    left, right = {}, {}
    with open(ctx, encoding="utf-8") as f:
        for line in f:
            side, ident, cost = line.rstrip("\n").split("\t")
            (left if side == "L" else right)[int(ident)] = int(cost)
    wanted = ipadic_keys(ipadic)
    best = {}
    with open(lex, encoding="utf-8", newline="") as f:
        for r in csv.reader(f):
            group = GROUPS.get(r[4])
            if group is None or len(r) < 26:
                continue
            reading, written = r[25], r[14]
            key = (reading, written, group)
            if key not in wanted:
                continue
            cost = int(r[3]) + left.get(int(r[1]), 20000) + right.get(int(r[2]), 20000)
            if cost < best.get(key, 1 << 30):
                best[key] = cost
    # Loan words written in katakana that IPADIC lacks (アクセラレータ, エンコーダー) of four
    # characters or more (shorter ones read too often like native words: three-character ones
    # measured worse even with a long vowel or small kana).
    loan = {}
    known_written = {w for _, w, _ in wanted}
    with open(lex, encoding="utf-8", newline="") as f:
        for r in csv.reader(f):
            if len(r) < 26 or r[4] != "名詞" or r[16] != "外":
                continue
            w = r[14]
            if w != r[25] or len(w) < 4 or not LOAN.match(w):
                continue
            if w in known_written:
                continue
            cost = int(r[3]) + left.get(int(r[1]), 20000) + right.get(int(r[2]), 20000)
            if cost < loan.get(w, 1 << 30):
                loan[w] = cost
    for w, cost in loan.items():
        best[(w, w, "loan")] = cost
    lines = list(HEADER)
    for (reading, written, group), cost in sorted(best.items()):
        lines.append("%s\t%s\t%s\t%d" % (reading, written, group, cost))
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)
    print("gen_general: %d of %d ipadic base forms found" % (len(best), len(wanted)),
          file=sys.stderr)


if __name__ == "__main__":
    main()
