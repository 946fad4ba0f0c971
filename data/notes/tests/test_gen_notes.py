#!/usr/bin/env python3
"""Tests of gen_notes.py on a word list and tables of their own."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_notes.py")

WORDS = """# word list
B2B6DEB2\tｲｶﾞｲ\t以外\t1\t0
B2B6DEB2\tｲｶﾞｲ\t意外\t11\t0
B1\tｱ\t会\t31\t0
B1\tｱ\t合\t31\t0
B1\tｱ\t会\t41\t0
B1C0C0B6\tｱﾀﾀｶ\t温か\t37\t0
B1C0C0B6\tｱﾀﾀｶ\t暖か\t37\t0
BFDE\tｿﾞ\t足\t41\t0
"""


def run(tables, words=WORDS):
    with tempfile.TemporaryDirectory() as d:
        wl = os.path.join(d, "words.tsv")
        with open(wl, "w", encoding="utf-8") as f:
            f.write(words)
        paths = []
        for name, text in tables.items():
            p = os.path.join(d, name)
            with open(p, "w", encoding="utf-8") as f:
                f.write(text)
            paths.append(p)
        out = os.path.join(d, "notes.tsv")
        p = subprocess.run([sys.executable, GEN, wl, out] + paths, capture_output=True, text=True)
        lines = []
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                lines = [l.rstrip("\n") for l in f if not l.startswith("#")]
        return p.returncode, lines, p.stderr


class GenNotesTest(unittest.TestCase):
    def test_words_are_found_under_their_stems(self):
        code, lines, err = run({"homophones.tsv": (
            "以外\tいがい\t以外\t除いたほか\n"
            "以外\tいがい\t意外\t思いのほか\n"
            "会う\tあう\t会う\t人に\n"
            "会う\tあう\t合う\t一致\n"
            "温かい\tあたたかい\t温かい\t物が\n"
            "温かい\tあたたかい\t暖かい\t気温が\n")})
        self.assertEqual(code, 0, err)
        self.assertIn("B2B6DEB2\t以外\t1\t255\t除いたほか", lines)
        self.assertIn("B2B6DEB2\t意外\t11\t255\t思いのほか", lines)
        # 会 is a verb stem and a single kanji: the note goes to the verb only.
        self.assertIn("B1\t会\t31\t255\t人に", lines)
        self.assertNotIn("B1\t会\t41\t255\t人に", lines)
        self.assertIn("B1C0C0B6\t暖か\t37\t255\t気温が", lines)
        self.assertEqual(len(lines), 6)

    def test_missing_words_are_reported_and_left_out(self):
        code, lines, err = run({"homophones.tsv": (
            "泣く\tなく\t泣く\t涙を\n"
            "泣く\tなく\t鳴く\t声を\n")})
        self.assertEqual(code, 0)
        self.assertEqual(lines, [])
        self.assertIn("泣く", err)

    def test_a_single_kanji_alone_takes_the_note(self):
        code, lines, err = run({"homophones.tsv": "足\tぞ\t足\ta\n足\tあし\t脚\tb\n"})
        self.assertEqual(code, 0, err)
        self.assertEqual(lines, ["BFDE\t足\t41\t255\ta"])

    def test_malformed_tables_stop_the_generator(self):
        bad = {
            "too long": "以外\tいがい\t以外\t" + "字" * 65 + "\n以外\tいがい\t意外\tx\n",
            "one word": "以外\tいがい\t以外\tx\n",
            "fields": "以外\tいがい\t以外\n",
            "twice": "以外\tいがい\t以外\tx\n以外\tいがい\t以外\ty\n",
            "reading": "以外\tigai\t以外\tx\n以外\tいがい\t意外\ty\n",
        }
        for what, table in bad.items():
            code, _, err = run({"homophones.tsv": table})
            self.assertEqual(code, 1, what)
            self.assertIn("gen_notes.py", err, what)

    def test_misuse_notes_keep_their_entries(self):
        code, lines, err = run({"misuse.tsv": "いがい\t以外\t以外な\tﾅ,00,,\n"})
        self.assertEqual(code, 0, err)
        self.assertEqual(lines, ["B2B6DEB2\t以外\t1\t5\t以外な\tﾅ,00,,"])
        code, _, err = run({"misuse.tsv": "いがい\t以外\t以外な\tﾅ,00\n"})
        self.assertEqual(code, 1)

    def test_the_shipped_tables_are_well_formed(self):
        words = "B2B6DEB2\tｲｶﾞｲ\t以外\t1\t0\n"
        tables = {}
        for name in ("homophones.tsv", "misuse.tsv"):
            path = os.path.join(HERE, "..", name)
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    tables[name] = f.read()
        code, lines, err = run(tables, words)
        self.assertEqual(code, 0, err)
        self.assertIn("B2B6DEB2\t以外\t1\t255", "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
