#!/usr/bin/env python3
"""Tests of gen_strings.py: the real table passes, and each kind of slip in it stops the build."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_strings.py")
TABLE = os.path.join(HERE, "..", "strings.tsv")
KEYFUNCS = os.path.join(HERE, "..", "..", "keys", "keyfuncs.tsv")


def run(text):
    with tempfile.TemporaryDirectory() as d:
        table = os.path.join(d, "strings.tsv")
        with open(table, "w", encoding="utf-8") as f:
            f.write(text)
        out = os.path.join(d, "out")
        p = subprocess.run([sys.executable, GEN, table, KEYFUNCS, out],
                           capture_output=True, text=True)
        rc = os.path.join(out, "settings_strings.rc")
        produced = open(rc, encoding="utf-8").read() if os.path.exists(rc) else ""
        return p.returncode, produced, p.stderr


def replace_line(text, start, new):
    """The table with the line that begins with `start` replaced by `new` (None deletes it)."""
    lines = text.split("\n")
    hits = [i for i, l in enumerate(lines) if l.startswith(start)]
    assert len(hits) == 1, start
    if new is None:
        del lines[hits[0]]
    else:
        lines[hits[0]] = new
    return "\n".join(lines)


class GenStringsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = open(TABLE, encoding="utf-8").read()

    def test_the_table_builds_with_every_name_in_place(self):
        code, rc, err = run(self.table)
        self.assertEqual(code, 0, err)
        # A function the table leaves to the module, one it words itself, a key of table 8, a
        # key that no keyboard names, a message with line breaks.
        for line in ['  512, "変換/次候補"', '  598, "辞書・学習設定"', '  2896, "前削除"',
                     '  876, " "', '  2094, "”\\nを削除します。\\nよろしいですか？"']:
            self.assertIn(line + "\n", rc)

    def test_slips_stop_the_build(self):
        t = self.table
        cases = [
            ("a key name one id off", replace_line(t, "849\t", "850\tkey.0.0x109\tTAB\t"),
             "wrong id"),
            ("an id given twice", t + "3008\tAgain\t起動できませんでした\t\n", "given twice"),
            ("the module's own name repeated",
             replace_line(t, "512\t", "512\tfunc.8\t変換/次候補\t"), "module's own name"),
            ("a function the module lacks", replace_line(t, "512\t", "512\tfunc.300\t\t"),
             "no key function"),
            ("a function listed twice", replace_line(t, "513\t", "513\tfunc.8\t\t"),
             "func.8 given twice"),
            ("a list position left empty", replace_line(t, "671\t", None), "list positions"),
            ("categories that do not tile",
             replace_line(t, "681\t", "681\tcategory.38-54\t文字編集、確定、取消操作\t"),
             "category 1"),
            ("a message on a key name's id", t + "1127\tOops\tなにか\t\n", "key name's"),
            ("a key name starting with a blank",
             replace_line(t, "848\t", "848\tkey.0.0x108\t BS\t"), "blank"),
            ("a stray backslash", replace_line(t, "3032\t", "3032\tOvra10StyleFile\tA\\B\t"),
             "backslash"),
            ("our own wording in half-width katakana", t + "3900\tMine\tﾃｽﾄ\tours: a test\n",
             "full-width"),
            ("a missing state heading", replace_line(t, "703\t", None), "string 703"),
        ]
        for what, text, why in cases:
            code, _, err = run(text)
            self.assertNotEqual(code, 0, what)
            self.assertIn(why, err, what)
        # Our own wording in full-width katakana is fine.
        code, rc, err = run(t + "3900\tMine\tテスト\tours: a test\n")
        self.assertEqual(code, 0, err)
        self.assertIn('  3900, "テスト"\n', rc)


if __name__ == "__main__":
    unittest.main()
