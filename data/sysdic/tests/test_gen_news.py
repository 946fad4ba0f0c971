#!/usr/bin/env python3
"""Tests of gen_news.py on a small FreeDict file of its own."""

import gzip
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_news.py")

# headword lines as the dict server's file has them, with their sense lines between
FREEDICT = [
    "00-database-info",
    "The current values in this field are:- news1/2: [nf01] in a description line",
    " [ichi1]  [news1]  [nf03]  就職 /ɕɯᵝɕo̞kɯᵝ/,  [ichi1]  [news1]  [nf03] しゅうしょく /ɕɯᵝɕo̞kɯᵝ/",
    "(noun (common) (futsuumeishi))",
    "finding employment, getting a job",
    "修飾 /(en)tʃˈaɪniːz(ja)lˈe̞tə/, しゅうしょく /ɕɯᵝɕo̞kɯᵝ/",
    " [news2]  [nf40]  [spec1]  安物 /x/,  [news2]  [nf40]  [spec1] やすもの /y/",
    # two spellings, the second ranked higher under another entry below
    " [news1]  [nf12]  生地 /x/,  [news1]  [nf12] きじ /y/,  せいち /z/",
    " [gai1]  [nf20]  テンポ /t/",
    " [news1]  [nf05]  生地 /x/, きじ /y/",
]


def run(lines, raw=False):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "freedict-jpn-eng.dict.dz")
        out = os.path.join(d, "news.tsv")
        with gzip.open(src, "wb") as f:
            f.write(b"\xff\xfe broken" if raw else ("\n".join(lines) + "\n").encode("utf-8"))
        r = subprocess.run([sys.executable, GEN, out, src], capture_output=True, text=True)
        rows = None
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                rows = [l.rstrip("\n").split("\t") for l in f if not l.startswith("#")]
        return r, rows


class NewsRanksTest(unittest.TestCase):
    def test_ranked_spellings_with_each_reading_of_their_entry(self):
        r, rows = run(FREEDICT)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(rows, [
            ["きじ", "生地", "5"],        # the better of its two entries
            ["しゅうしょく", "就職", "3"],
            ["せいち", "生地", "12"],     # a reading of the entry without a tag of its own
            ["てんぽ", "テンポ", "20"],   # kana alone: its own written form
            ["やすもの", "安物", "40"],
        ])

    def test_no_ranks_or_a_damaged_file_write_nothing(self):
        for lines, raw in ((["修飾 /x/, しゅうしょく /y/"], False), ([], True)):
            r, rows = run(lines, raw)
            self.assertEqual(r.returncode, 1)
            self.assertIn("gen_news:", r.stderr)
            self.assertIsNone(rows)


if __name__ == "__main__":
    unittest.main()
