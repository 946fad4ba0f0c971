#!/usr/bin/env python3
"""The typed road gives what the direct road gives.

Readings of a sample of the development sets are typed as romaji keys through an engine instance
of the input-method module (ovra13conv --romaji: the keys one by one, Space, Enter) and must
commit the same text as the direct conversion of the same readings committed line by line
(ovra13conv --commit): the instance's commits carry their topics to the lines after them, as
an input method's do, so the direct road must commit too to be compared line for line. The sample
takes every third sentence of the shared development corpus (when it is there) and of the
everyday and check sets kept in the repository.

Usage: romaji_road_test.py CONVERTER [EMULATOR]
"""

import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "data", "devsets"))
from kana_romaji import to_romaji  # noqa: E402

SETS = [
    os.environ.get("OVRA_DEV_CORPUS",
                   os.path.normpath(os.path.join(ROOT, "..", "..", "shared", "data", "dev-corpus.tsv"))),
    os.path.join(ROOT, "data", "devsets", "everyday.tsv"),
    os.path.join(ROOT, "data", "sysdic", "check_sentences.tsv"),
]

# The romaji the sample is typed with, as a user types it.
ROMAJI_CASES = [
    ("がっこうにいく", "gakkouniiku"),
    ("きょうはいいてんきです", "kyouhaiitennkidesu"),
    ("しゃしんをとった", "shashinnwototta"),
    ("ちゃんとまっちする", "channtomacchisuru"),
    ("じゅんびちゅう", "junnbichuu"),
    ("ふぁいるをひらく", "fairuwohiraku"),
    ("みんな、えーと", "minnna,e-to"),
    ("ぱーてぃーでぃすく", "pa-thi-dhisuku"),
]


def run(cmd, lines):
    p = subprocess.run(cmd, input="".join(l + "\n" for l in lines).encode("utf-8"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    out = p.stdout.decode("utf-8").replace("\r", "").split("\n")
    return p.returncode, out[:len(lines)], p.stderr.decode("utf-8", "replace")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    prefix = sys.argv[2:] if len(sys.argv) > 2 and sys.argv[2] else []
    conv = prefix + [sys.argv[1]]
    failures = []
    for reading, keys in ROMAJI_CASES:
        if to_romaji(reading) != keys:
            failures.append("romaji of %s: %s, not %s" % (reading, to_romaji(reading), keys))
    readings = []
    for path in SETS:
        if not os.path.exists(path):
            print("not there, left out: %s" % path)
            continue
        rows = [l.rstrip("\n").split("\t") for l in open(path, encoding="utf-8")
                if l.strip() and not l.startswith("#")]
        readings += [r[0] for r in rows[::3]]
    rc_d, direct, err_d = run(conv + ["--commit"], readings)
    rc_t, typed, err_t = run(conv + ["--romaji"], [to_romaji(r) for r in readings])
    if rc_d != 0 or rc_t != 0:
        failures.append("exit status %d (direct) %d (typed): %s%s" % (rc_d, rc_t, err_d, err_t))
    for i, reading in enumerate(readings):
        d = direct[i] if i < len(direct) else "(nothing)"
        t = typed[i] if i < len(typed) else "(nothing)"
        if d != t:
            failures.append("%s: direct %s, typed %s" % (reading, d, t))
    print("%d sentences typed" % len(readings))
    for f in failures:
        print(f)
    return 1 if failures or not readings else 0


if __name__ == "__main__":
    sys.exit(main())
