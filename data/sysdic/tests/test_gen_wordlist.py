#!/usr/bin/env python3
"""Tests of gen_wordlist.py on a small IPADIC-shaped data set of their own."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_wordlist.py")


def row(surface, cost, p1, p2="*", p3="*", p4="*", ctype="*", cform="*", base=None,
        reading="*"):
    return ",".join([surface, "1", "1", str(cost), p1, p2, p3, p4, ctype, cform,
                     base or surface, reading, reading])


FIXTURE = [
    row("書く", 7325, "動詞", "自立", ctype="五段・カ行イ音便", cform="基本形", reading="カク"),
    row("書か", 7325, "動詞", "自立", ctype="五段・カ行イ音便", cform="未然形", base="書く",
        reading="カカ"),
    row("行く", 6763, "動詞", "自立", ctype="五段・カ行促音便", cform="基本形", reading="イク"),
    row("下さる", 7656, "動詞", "自立", ctype="五段・ラ行特殊", cform="基本形", reading="クダサル"),
    row("食べる", 7169, "動詞", "自立", ctype="一段", cform="基本形", reading="タベル"),
    row("愛する", 6141, "動詞", "自立", ctype="サ変・−スル", cform="基本形", reading="アイスル"),
    row("感ずる", 7150, "動詞", "自立", ctype="サ変・−ズル", cform="基本形", reading="カンズル"),
    row("する", 9129, "動詞", "自立", ctype="サ変・スル", cform="基本形", reading="スル"),
    row("来る", 6064, "動詞", "自立", ctype="カ変・来ル", cform="基本形", reading="クル"),
    row("いる", 9000, "動詞", "非自立", ctype="一段", cform="基本形", reading="イル"),
    row("美しい", 4662, "形容詞", "自立", ctype="形容詞・イ段", cform="基本形", reading="ウツクシイ"),
    row("静か", 4766, "名詞", "形容動詞語幹", reading="シズカ"),
    row("健康", 968, "名詞", "形容動詞語幹", reading="ケンコウ"),
    row("健康", 2000, "名詞", "一般", reading="ケンコウ"),
    row("勉強", 4452, "名詞", "サ変接続", reading="ベンキョウ"),
    row("手紙", 4739, "名詞", "一般", reading="テガミ"),
    row("紙", 6000, "名詞", "一般", reading="カミ"),
    row("神", 5000, "名詞", "一般", reading="カミ"),
    row("神", 5500, "名詞", "一般", reading="カミ"),  # duplicate: the lower cost stays
    row("ヴァイオリン", 3000, "名詞", "一般", reading="ヴァイオリン"),
    row("田中", 3000, "名詞", "固有名詞", "人名", "姓", reading="タナカ"),
    row("東京", 3000, "名詞", "固有名詞", "地域", "一般", reading="トウキョウ"),
    row("枚", 3000, "名詞", "接尾", "助数詞", reading="マイ"),
    row("第", 3000, "接頭詞", "数接続", reading="ダイ"),
    row("とても", 3000, "副詞", "一般", reading="トテモ"),
    row("が", 3000, "助詞", "格助詞", "一般", reading="ガ"),
    row("ＡＢＣ", 3000, "名詞", "一般", reading="エービーシー・"),
    row("寿限無寿限無五劫の擦り切れ", 3000, "名詞", "一般",
        reading="ジュゲムジュゲムゴコウノスリキレカイジャリスイギョノ"),
    row("ー", 3000, "名詞", "一般", reading="ー"),
]


def run_generator(lines):
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "Test.csv"), "wb") as f:
            f.write(("\n".join(lines) + "\n").encode("euc_jp"))
        out = os.path.join(d, "words.tsv")
        proc = subprocess.run([sys.executable, GEN, d, out], capture_output=True, text=True)
        if proc.returncode != 0:
            raise AssertionError(proc.stderr)
        with open(out, encoding="utf-8") as f:
            text = f.read()
        return text, proc.stderr


def parse(text):
    words = []
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        hexr, shown, written, hinshi, cost = line.split("\t")
        words.append((bytes.fromhex(hexr), shown, written, int(hinshi), int(cost)))
    return words


def hw(text):
    return bytes(ord(ch) - 0xFF61 + 0xA1 for ch in text)


class GenWordlistTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text, cls.log = run_generator(FIXTURE)
        cls.words = parse(cls.text)
        cls.index = {(w[0], w[2], w[3]) for w in cls.words}

    def has(self, reading, written, hinshi):
        return (hw(reading), written, hinshi) in self.index

    def test_conjugating_words_become_stems_of_their_class(self):
        cases = [
            ("ｶ", "書", 23), ("ｲ", "行", 23), ("ｲｯ", "行っ", 33), ("ｸﾀﾞｻ", "下さ", 30),
            ("ｸﾀﾞｻｲ", "下さい", 33), ("ﾀﾍﾞ", "食べ", 33), ("ｱｲ", "愛", 35), ("ｶﾝ", "感", 36),
            ("ｳﾂｸｼ", "美し", 37), ("ｽ", "す", 34), ("ｼ", "し", 34), ("ｻ", "さ", 34),
            ("ｾ", "せ", 34), ("ｸ", "来", 34), ("ｺ", "来", 34), ("ｷ", "来", 34),
        ]
        for reading, written, hinshi in cases:
            with self.subTest(written=written):
                self.assertTrue(self.has(reading, written, hinshi))
        # only base forms are read, and the grammar's own words stay out
        self.assertFalse(any(w[2] in ("書か", "い", "が") for w in self.words))

    def test_parts_of_speech_of_uninflected_words(self):
        cases = [
            ("ｼｽﾞｶ", "静か", 39), ("ｹﾝｺｳ", "健康", 11), ("ﾍﾞﾝｷｮｳ", "勉強", 9),
            ("ﾃｶﾞﾐ", "手紙", 1), ("ﾀﾅｶ", "田中", 2), ("ﾄｳｷｮｳ", "東京", 5), ("ﾏｲ", "枚", 22),
            ("ﾀﾞｲ", "第", 20), ("ﾄﾃﾓ", "とても", 14), ("ｶﾐ", "紙", 41), ("ﾏｲ", "枚", 41),
        ]
        for reading, written, hinshi in cases:
            with self.subTest(written=written):
                self.assertTrue(self.has(reading, written, hinshi))
        # noun and adjectival noun fold into one code, not two entries
        self.assertFalse(self.has("ｹﾝｺｳ", "健康", 1))
        self.assertFalse(self.has("ｹﾝｺｳ", "健康", 39))

    def test_readings_use_the_engine_bytes(self):
        violin = [w for w in self.words if w[2] == "ヴァイオリン"]
        self.assertEqual(len(violin), 1)
        self.assertEqual(violin[0][0], bytes([0xB3, 0xDE, 0xA7, 0xB2, 0xB5, 0xD8, 0xDD]))

    def test_words_the_dictionary_cannot_store_are_counted_not_cut(self):
        self.assertFalse(any(w[2].startswith("寿限無") for w in self.words))
        self.assertFalse(any(w[2] in ("ＡＢＣ", "ー") for w in self.words))
        self.assertIn("skipped 1 (reading over 32 bytes)", self.log)
        self.assertIn("skipped 1 (reading not kana)", self.log)
        self.assertIn("skipped 1 (reading starts with a mark)", self.log)
        # the particle ga and the non-independent verb iru
        self.assertIn("skipped 2 (covered by the grammar)", self.log)
        for w in self.words:
            self.assertLessEqual(len(w[0]), 32)

    def test_order_is_by_reading_then_cost_and_duplicates_keep_the_lowest_cost(self):
        keys = [(w[0], w[4], w[2].encode("utf-8"), w[3]) for w in self.words]
        self.assertEqual(keys, sorted(keys))
        kami = [(w[2], w[4]) for w in self.words if w[0] == hw("ｶﾐ") and w[3] == 1]
        self.assertEqual(kami, [("神", 5000), ("紙", 6000)])

    def test_output_is_deterministic(self):
        again, _ = run_generator(list(reversed(FIXTURE)))
        self.assertEqual(again, self.text)

    def test_a_reading_holds_at_most_512_words(self):
        many = [row("語%04d" % i, 1000 + i, "名詞", "一般", reading="ゴ") for i in range(514)]
        text, log = run_generator(many)
        words = [w for w in parse(text) if w[0] == hw("ｺﾞ")]
        self.assertEqual(len(words), 512)
        self.assertEqual(words[-1][4], 1000 + 511)  # the most costly ones were left out
        self.assertIn("skipped 2 (over 512 words for one reading)", log)


if __name__ == "__main__":
    unittest.main()
