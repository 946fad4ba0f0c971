#!/usr/bin/env python3
"""Derives general-domain word costs from UniDic for the words of mecab-ipadic.

Usage: gen_general.py UNIDIC_LEX.csv CONTEXT_COSTS.tsv IPADIC_DIR OUTPUT.tsv
       gen_general.py --anchors UNIDIC_LEX.csv ANCHORS.tsv
       gen_general.py --kana-first UNIDIC_LEX.csv IPADIC_DIR KANA_FIRST.tsv

The word counts of word_freq.tsv come from software documentation; UniDic's costs were trained
on the Balanced Corpus of Contemporary Written Japanese (books, newspapers, magazines, letters,
blogs, laws ...), so they say how likely a word is in Japanese in general.  A UniDic cost holds
only the word's own part: how cheaply a word connects to its neighbours lives in the context ids
it carries (frequent words have context ids of their own: 来週 costs more on its own than 来襲,
and makes it up in its connections), so the cost of a word in a typical context is

    cost + left(its left id) + right(its right id)

where left(l) and right(r) mix two views of the ids' connections, ANCHOR_WEIGHT parts the
cheapest way into l from one of the anchors (right(r): out of r into one; an anchor's own cost
added) and the rest the mean over all ids.  The anchors are the words that stand around content
words in most sentences (the case and binding particles, て, から, the auxiliaries た, ます,
ない, だ, です, the comma, the full stop and the ends of the sentence).  The means alone weigh
the connections to rare classical forms and symbols as much as those to the particles and put
frequent words with ids of their own behind their rare homophones (来襲 before 来週, 講演
before 公園, 主唱 before 首相).  Half and half was measured on the development sets too and
converted everyday text worse than the anchors alone (ANCHOR_WEIGHT 1).  ANCHORS.tsv (the --anchors form) lists the anchors' entries; CONTEXT_COSTS.tsv is made
from UniDic's matrix.def by unidic_context.c beside this script:

    R <tab> right id <tab> mean cost into all ids <tab> cost into the anchors
    L <tab> left id  <tab> mean cost from all ids <tab> cost from the anchors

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
    data/sysdic/gen_general.py --anchors usr/share/mecab/dic/unidic/lex_3_1.csv anchors.tsv
    cc -O2 -o unidic_context data/sysdic/unidic_context.c
    dpkg-deb --fsys-tarfile unidic-mecab_*.deb \\
        | tar -xO ./usr/share/mecab/dic/unidic/matrix.def | ./unidic_context anchors.tsv > ctx.tsv
    data/sysdic/gen_general.py usr/share/mecab/dic/unidic/lex_3_1.csv ctx.tsv \\
        /usr/share/mecab/dic/ipadic data/sysdic/general_costs.tsv

--kana-first writes how the kana spelling of a word fares in the balanced corpus against each
kanji spelling of it that mecab-ipadic lists (おかげ against お陰, おっしゃる against 仰る,
つける against 付ける).  UniDic lists every written form (書字形) of a lemma as a row of its own with its own
cost, so the forms of one lemma (one lemma id, one reading) compete on the corpus alone, where
the costs of homophones would mix senses (やめる of 止める is a form of that lemma, not of
辞める).  For each lemma in a part of speech group, the cheapest base-form row of its hiragana
spelling is set against each kanji spelling of the same reading that IPADIC has in that group:

    reading (katakana)   kana spelling   kanji spelling   group   margin

margin is the kanji spelling's cost less the kana spelling's (the row costs alone: forms of one
lemma mostly share their context ids), below 0 where the kanji spelling is the cheaper.  The
costs are a trained model's weights, not counts: a kana spelling costs less than its kanji one
in most lemmas even where the kanji is what people write (すこし 1127 below 少し, らいしゅう
1255 below 来週), so the margin alone tells little below the form words (こと, ところ: 5000 and
more); gen_wordlist.py weighs it together with EDICT's mark of words usually written in kana.
Proper nouns are left out.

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

# The anchors: (part of speech, surface) of the words around content words, each entry of
# theirs up to ANCHOR_MAX_COST (their main uses, not the rare ones).
ANCHORS = {("助詞", w) for w in ("の", "を", "が", "は", "に", "で", "と", "も", "て", "から", "へ",
                                 "や")}
ANCHORS |= {("助動詞", w) for w in ("た", "ます", "ない", "だ", "です")}
ANCHORS |= {("補助記号", "。"), ("補助記号", "、")}
ANCHOR_MAX_COST = 4000
ANCHOR_WEIGHT = 1.0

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


def write_anchors(lex, out):
    lines = []
    with open(lex, encoding="utf-8", newline="") as f:
        for r in csv.reader(f):
            if len(r) > 4 and (r[4], r[0]) in ANCHORS and int(r[3]) <= ANCHOR_MAX_COST:
                lines.append("%s\t%s\t%s" % (r[1], r[2], r[3]))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


HIRAGANA = re.compile(r"^[\u3041-\u3096\u30fc]+$")
KANJI = re.compile(r"[\u4e00-\u9fff\u3005]")
KANA_FIRST_HEADER = [
    "# The costs of words' kana spellings against their kanji spellings in one lemma (margin: the",
    "# kanji's cost less the kana's), derived from UniDic 3.1 (Debian unidic-mecab), copyright the UniDic",
    "# Consortium, BSD 3-clause licence: see data/sysdic/README.md.",
    "# Made by data/sysdic/gen_general.py --kana-first; do not edit by hand.",
    "# reading\tkana\tkanji\tgroup\tmargin",
]


def kana_first_rows(lex, wanted):
    """(reading, kana, kanji, group, margin) of every kanji spelling of wanted that a UniDic
    lemma spells in hiragana too, with the same reading."""
    forms = {}  # (lemma id, group) -> {written: (cost, reading)}
    with open(lex, encoding="utf-8", newline="") as f:
        for r in csv.reader(f):
            group = GROUPS.get(r[4])
            if group is None or len(r) < 33 or r[12] != r[14] or r[5] == "固有名詞":
                continue
            spellings = forms.setdefault((r[32], group), {})
            cost = int(r[3])
            if r[14] not in spellings or cost < spellings[r[14]][0]:
                spellings[r[14]] = (cost, r[25])
    rows = set()
    for (_, group), spellings in forms.items():
        kana = [(c, w, reading) for w, (c, reading) in spellings.items() if HIRAGANA.match(w)]
        if not kana:
            continue
        kana_cost, kana_written, kana_reading = min(kana)
        for written, (cost, reading) in spellings.items():
            if (reading == kana_reading and KANJI.search(written)
                    and (reading, written, group) in wanted):
                rows.add((reading, kana_written, written, group, cost - kana_cost))
    return sorted(rows)


def write_kana_first(lex, ipadic, out):
    rows = kana_first_rows(lex, ipadic_keys(ipadic))
    lines = KANA_FIRST_HEADER + ["%s\t%s\t%s\t%s\t%d" % r for r in rows]
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)
    print("gen_general: %d kanji spellings against their kana" % len(rows), file=sys.stderr)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--anchors":
        write_anchors(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) == 5 and sys.argv[1] == "--kana-first":
        write_kana_first(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    lex, ctx, ipadic, out = sys.argv[1:]
    left, right = {}, {}
    with open(ctx, encoding="utf-8") as f:
        for line in f:
            side, ident, mean, anchor = line.rstrip("\n").split("\t")
            cost = (1 - ANCHOR_WEIGHT) * float(mean) + ANCHOR_WEIGHT * float(anchor)
            (left if side == "L" else right)[int(ident)] = int(round(cost))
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
