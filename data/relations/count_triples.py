#!/usr/bin/env python3
"""Counts noun-particle-verb triples in the Japanese documentation the word counts come from.

Usage: count_triples.py OUTPUT.tsv [PACKAGE ...]

The word relations (gen_relations.py) take, besides the hand-written collocations and EDICT's
expressions, the triples that documentation written in Japanese uses again and again: a noun
(名詞), directly followed by a case particle (が, を, に, で, へ, と, から) and a verb (動詞,自立, or
a suru-noun followed by する), as MeCab with IPADIC reads the text.  The text is that of
data/sysdic/gen_freq.py (its package text extraction and MeCab run), from the COUNTED packages
installed (by default the smaller ones below); the held-out packages of its check set are never
read.  The output is committed as triple_counts.tsv beside this script; to make it again:

    apt-get install mecab mecab-ipadic manpages-ja debian-policy-ja aptitude-doc-ja \\
        developers-reference-ja maint-guide-ja
    data/relations/count_triples.py data/relations/triple_counts.tsv

Output, UTF-8, '#' comment lines first (the packages and their versions), then one triple a
line, counted MIN_COUNT times or more, most frequent first:

    count  noun  noun-reading  particle  verb  verb-reading   (readings in katakana)

Every run over the same package contents gives the same bytes.
"""

import collections
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sysdic"))
import gen_freq  # noqa: E402

PACKAGES = ["manpages-ja", "debian-policy-ja", "aptitude-doc-ja", "developers-reference-ja",
            "maint-guide-ja"]
PARTICLES = ("が", "を", "に", "で", "へ", "と", "から")
MIN_COUNT = 3
NOUN_KINDS = ("一般", "サ変接続", "形容動詞語幹", "副詞可能")


def triples(tokens):
    """(noun, reading, particle, verb, reading) of each triple in one sentence."""
    for i in range(len(tokens) - 2):
        (ns, nf), (ps, pf), (vs, vf) = tokens[i], tokens[i + 1], tokens[i + 2]
        if nf[0] != "名詞" or nf[1] not in NOUN_KINDS or len(nf) < 8 or nf[7] == "*":
            continue
        if pf[0] != "助詞" or pf[1] != "格助詞" or ps not in PARTICLES:
            continue
        if vf[0] == "動詞" and vf[1] == "自立":
            reading = gen_freq.base_reading(vs, vf)
            if reading:
                yield ns, nf[7], ps, vf[6], reading
        elif vf[0] == "名詞" and vf[1] == "サ変接続" and len(vf) >= 8 and i + 3 < len(tokens):
            ss, sf = tokens[i + 3]
            if sf[0] == "動詞" and sf[6] == "する":
                yield ns, nf[7], ps, vs + "する", vf[7] + "スル"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    packages = argv[2:] or PACKAGES
    counts = collections.Counter()
    versions = []
    for package in packages:
        if package in gen_freq.HELD_OUT:
            raise SystemExit("count_triples: %s is held out for the check set" % package)
        sentences = gen_freq.package_sentences(package)
        versions.append((package, gen_freq.package_version(package)))
        for tokens in gen_freq.mecab(sentences):
            counts.update(triples(tokens))
    lines = ["# noun-particle-verb triples of Japanese documentation in Debian "
             "(data/relations/count_triples.py)"]
    for package, version in versions:
        lines.append("# %s %s" % (package, version))
    lines.append("# count\tnoun\treading\tparticle\tverb\treading")
    for t, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        if n >= MIN_COUNT:
            lines.append("%d\t%s" % (n, "\t".join(t)))
    tmp = argv[1] + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
