#!/usr/bin/env python3
"""No text twice in a candidate list.

Every clause of a few thousand readings of the development sets is listed as a user pages
through it (ovra13conv --candidates) and each text must stand in its clause's list once: a word
that covers more or less of the reading, the kana again from another source or a width variant
of another item all read the same to the user.

Usage: cand_list_once_test.py CONVERTER [EMULATOR]
"""

import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
SETS = [
    os.path.join(ROOT, "data", "devsets", "fragments.tsv"),
    os.path.join(ROOT, "data", "devsets", "everyday.tsv"),
    os.path.join(ROOT, "data", "devsets", "catalogs.tsv"),
]
# Readings whose lists the words of several coverings and the kana conversions used to repeat.
KNOWN = ["いった", "おおさか", "きしゃ", "はし", "かえる", "いっている", "おおさかにいった", "こうせい"]
SAMPLE = 4000


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    prefix = sys.argv[2:] if len(sys.argv) > 2 and sys.argv[2] else []
    readings = list(KNOWN)
    for k, path in enumerate(SETS):
        rows = [l.split("\t")[0] for l in open(path, encoding="utf-8") if "\t" in l]
        per_set = (SAMPLE - len(readings)) // (len(SETS) - k)
        step = max(1, len(rows) // per_set)
        readings += rows[::step][:per_set]
    p = subprocess.run(prefix + [sys.argv[1], "--candidates"],
                       input="".join(r + "\n" for r in readings).encode("utf-8"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1200)
    if p.returncode != 0:
        print("the converter failed (%d): %s" % (p.returncode, p.stderr.decode("utf-8", "replace")[:500]))
        return 1
    lists = 0
    repeats = []
    for line in p.stdout.decode("utf-8").replace("\r", "").split("\n"):
        if not line.startswith("  ") or "  [1] " not in line:
            continue
        lists += 1
        items = [part.split("] ", 1)[1] for part in line.split("  [")[1:]]
        seen = set()
        for text in items:
            if text in seen:
                repeats.append("%s: %s" % (line.strip().split("  ")[0], text))
                break
            seen.add(text)
    if lists < len(readings):
        print("only %d candidate lists for %d readings" % (lists, len(readings)))
        return 1
    for r in repeats[:20]:
        print("listed twice in the list of", r)
    print("%d lists of %d readings, %d with a text twice" % (lists, len(readings), len(repeats)))
    return 1 if repeats else 0


if __name__ == "__main__":
    sys.exit(main())
