#!/usr/bin/env python3
"""Makes two development sets from the Japanese message catalogs installed on this machine.

Usage: make_catalog_sets.py [--exclude CORPUS.tsv ...] SENTENCES.tsv FRAGMENTS.tsv

SENTENCES: every message of /usr/share/locale/ja/LC_MESSAGES/*.mo that a user would type in
one go (kana, kanji and 、 only, 8-48 characters, at least one kanji, not the rest of a
sentence cut at a name or number), with MeCab's reading, one "reading<TAB>text" a line, the
format of the shared corpus-score tool.  Messages of the excluded corpora are left out.

FRAGMENTS: the pieces of messages that follow a placeholder (%s, %d, %1$s, {name}, quoted
placeholders) or a Latin word and begin with a particle, the copula or an auxiliary
(「%s は見つかりません」 gives は見つかりません): what a user converts after typing a name,
a number or an English word.  3-48 characters of kana, kanji and 、.

Readings come from MeCab with IPADIC (apt-get install mecab mecab-ipadic), through the helpers
of data/sysdic/gen_freq.py; a few are MeCab's misreadings.  The output depends only on the
installed catalogs; lines are sorted by a hash of the text, so that a prefix of the file is a
fair sample.
"""

import argparse
import glob
import gettext
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sysdic"))
import gen_freq  # noqa: E402

CATALOGS = "/usr/share/locale/ja/LC_MESSAGES/*.mo"
TEXT = re.compile(r"^[\u3041-\u3093\u30a1-\u30f4\u30fc\u4e00-\u9fff\u3005、]+$")
# A placeholder or a Latin word, then the Japanese that follows it.
AFTER_GAP = re.compile(
    r"(?:%(?:\d+\$)?[-+ #0]*\d*(?:\.\d+)?[hlLqjzt]*[sdiuxXfgcp]|\{[A-Za-z_0-9]*\}|"
    r"[A-Za-z][A-Za-z0-9_.-]*)[\"'’”」』)]?\s*([\u3041-\u3093\u30a1-\u30f4\u30fc\u4e00-\u9fff\u3005、]+)")
FRAGMENT_MIN, FRAGMENT_MAX = 3, 48


def messages():
    out = []
    for path in sorted(glob.glob(CATALOGS)):
        try:
            with open(path, "rb") as f:
                cat = gettext.GNUTranslations(f)
        except (OSError, gettext.error) as e:
            print("make_catalog_sets: %s skipped: %s" % (path, e), file=sys.stderr)
            continue
        for key, text in cat._catalog.items():  # noqa: SLF001 (the parsed catalog)
            if key == "" or not isinstance(text, str):
                continue
            out.append(text)
    return out


def sentences_of(texts):
    out = set()
    for t in texts:
        for piece in re.split(r"[。\n！？!?：:]", t):
            piece = piece.strip()
            if piece:
                out.add(piece)
    return sorted(out)


def fragments_of(texts):
    out = set()
    for t in texts:
        for m in AFTER_GAP.finditer(t):
            frag = m.group(1).rstrip("、")
            if FRAGMENT_MIN <= len(frag) <= FRAGMENT_MAX and TEXT.match(frag):
                out.add(frag)
    return sorted(out)


def read_rows(frags):
    """MeCab's readings of fragments that begin with a particle, the copula or an auxiliary."""
    rows = []
    for s, tokens in zip(frags, gen_freq.mecab(frags)):
        if not tokens:
            continue
        first = tokens[0][1]
        if first[0] not in ("助詞", "助動詞") and not (first[0] == "動詞" and first[1] == "非自立"):
            continue
        reading = []
        for surface, feats in tokens:
            if surface == "、":
                reading.append("、")
            elif len(feats) >= 8 and gen_freq.KATAKANA_WORD.match(feats[7]):
                reading.append(feats[7])
            elif gen_freq.KATAKANA_WORD.match(surface):
                reading.append(surface)
            else:
                reading = None
                break
        if reading:
            rows.append((gen_freq.hira("".join(reading)), s))
    return rows


def keyed(rows):
    return sorted(rows, key=lambda r: hashlib.sha1(r[1].encode("utf-8")).hexdigest())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exclude", action="append", default=[])
    ap.add_argument("sentences")
    ap.add_argument("fragments")
    args = ap.parse_args()
    excluded = set()
    for path in args.exclude:
        with open(path, encoding="utf-8") as f:
            excluded.update(line.rstrip("\n").split("\t")[-1] for line in f if "\t" in line)
    texts = messages()
    sents = [s for s in sentences_of(texts) if s not in excluded]
    rows = keyed(r for r in gen_freq.check_rows(sents) if r[1] not in excluded)
    frags = keyed(r for r in read_rows(fragments_of(texts)) if r[1] not in excluded)
    for path, rs in ((args.sentences, rows), (args.fragments, frags)):
        gen_freq.write_text(path, ["%s\t%s" % r for r in rs])
        print("make_catalog_sets: %d lines in %s" % (len(rs), path), file=sys.stderr)


if __name__ == "__main__":
    main()
