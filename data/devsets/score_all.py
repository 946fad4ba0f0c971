#!/usr/bin/env python3
"""Prints the conversion table over every development set: ours, and the yardsticks' figures.

Usage: data/devsets/score_all.py [CONVERTER] [--sets a,b,...] [--romaji]

CONVERTER defaults to build/native64/bin/ovra13conv.  Each set is scored as the shared
corpus-score tool scores it (sentences exactly right; characters right as the longest common
subsequence of the expected text).  The yardsticks (Anthy and Mozc, measured once with the
shared yardstick tool on the same files, never copied into our data) are read from
yardsticks.tsv beside this script: "set<TAB>converter<TAB>exact %<TAB>chars %".
Judge a change on all sets together, never by single sentences.
With --romaji the readings are typed as romaji keys through the input method's engine instance
(ovra13conv --romaji: the keys, Space, Enter) instead of being converted directly; the figures
must be the same as the direct road's.
"""

import os
import subprocess
import sys

from kana_romaji import to_romaji

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# The shared folder lies beside the checkout (or beside its parent, for a worktree).
_SHARED_PLACES = [os.path.normpath(os.path.join(ROOT, *up, "shared", "data", "dev-corpus.tsv"))
                  for up in (("..",), ("..", ".."))]
SHARED = next((p for p in _SHARED_PLACES if os.path.exists(p)), _SHARED_PLACES[0])
# The held-back halves first: they are scored only to decide whether a change is kept; nothing
# here lists their sentences or their errors.  heldback3 is the held-back half of the fourth
# everyday set and heldback2 that of the third, each drawn at random with a seed
# make_everyday.py records; everyday4 and everyday3 are their development halves.
SETS = [
    ("heldback3", os.path.join(HERE, "heldback3.tsv")),
    ("heldback2", os.path.join(HERE, "heldback2.tsv")),
    ("heldback", os.path.join(HERE, "heldback.tsv")),
    ("dev-corpus", os.environ.get("OVRA_DEV_CORPUS", SHARED)),
    ("check_general", os.path.join(ROOT, "data", "sysdic", "check_general.tsv")),
    ("check_sentences", os.path.join(ROOT, "data", "sysdic", "check_sentences.tsv")),
    ("everyday", os.path.join(HERE, "everyday.tsv")),
    ("everyday2", os.path.join(HERE, "everyday2.tsv")),
    ("everyday3", os.path.join(HERE, "everyday3.tsv")),
    ("everyday4", os.path.join(HERE, "everyday4.tsv")),
    ("catalogs", os.path.join(HERE, "catalogs.tsv")),
    ("fragments", os.path.join(HERE, "fragments.tsv")),
]


def lcs(a, b):
    prev = [0] * (len(b) + 1)
    for x in a:
        cur = [0]
        for j, y in enumerate(b):
            cur.append(prev[j] + 1 if x == y else max(prev[j + 1], cur[j]))
        prev = cur
    return prev[-1]


def score(path, converter, romaji=False):
    rows = [l.rstrip("\n").split("\t") for l in open(path, encoding="utf-8") if l.strip()
            and not l.startswith("#")]
    if romaji:
        cmd, lines = [converter, "--romaji"], [to_romaji(r[0]) for r in rows]
    else:
        cmd, lines = [converter], [r[0] for r in rows]
    p = subprocess.run(cmd, input="".join(l + "\n" for l in lines),
                       capture_output=True, text=True, encoding="utf-8")
    got = p.stdout.split("\n")
    exact = common = chars = 0
    for i, (_, want) in enumerate(rows):
        g = got[i].strip() if i < len(got) else ""
        exact += g == want
        common += lcs(want, g)
        chars += len(want)
    return len(rows), 100.0 * exact / len(rows), 100.0 * common / chars


def main():
    # the value after --sets is no converter
    args = [a for i, a in enumerate(sys.argv[1:], 1)
            if not a.startswith("--") and sys.argv[i - 1] != "--sets"]
    converter = args[0] if args else os.path.join(ROOT, "build", "native64", "bin", "ovra13conv")
    only = None
    if "--sets" in sys.argv:
        only = set(sys.argv[sys.argv.index("--sets") + 1].split(","))
    yard = {}
    ypath = os.path.join(HERE, "yardsticks.tsv")
    if os.path.exists(ypath):
        for line in open(ypath, encoding="utf-8"):
            if line.startswith("#") or not line.strip():
                continue
            s, name, e, c = line.rstrip("\n").split("\t")
            yard[(s, name)] = (float(e), float(c))
    print("| set | sentences | ours exact | ours chars | Anthy exact | Anthy chars | "
          "Mozc exact | Mozc chars |")
    print("|---|---|---|---|---|---|---|---|")
    for name, path in SETS:
        if (only and name not in only) or not os.path.exists(path):
            continue
        n, e, c = score(path, converter, "--romaji" in sys.argv)
        cells = ["%s" % name, "%d" % n, "%.1f" % e, "%.1f" % c]
        for y in ("anthy", "mozc"):
            if (name, y) in yard:
                cells += ["%.1f" % yard[(name, y)][0], "%.1f" % yard[(name, y)][1]]
            else:
                cells += ["-", "-"]
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
