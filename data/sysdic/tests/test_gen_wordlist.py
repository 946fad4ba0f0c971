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
    row("言う", 6500, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="イウ"),
    row("要る", 8000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="イル"),
    row("買う", 6900, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="カウ"),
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
    row("化", 6390, "名詞", "接尾", "サ変接続", reading="カ"),
    row("第", 3000, "接頭詞", "数接続", reading="ダイ"),
    row("とても", 3000, "副詞", "一般", reading="トテモ"),
    row("が", 3000, "助詞", "格助詞", "一般", reading="ガ"),
    row("ＡＢＣ", 3000, "名詞", "一般", reading="エービーシー・"),
    row("寿限無寿限無五劫の擦り切れ", 3000, "名詞", "一般",
        reading="ジュゲムジュゲムゴコウノスリキレカイジャリスイギョノ"),
    row("ー", 3000, "名詞", "一般", reading="ー"),
    # order rules
    row("ホン", 3692, "名詞", "一般", reading="ホン"),
    row("本", 5947, "名詞", "一般", reading="ホン"),
    row("転記", 4381, "名詞", "サ変接続", reading="テンキ"),
    row("天気", 4448, "名詞", "一般", reading="テンキ"),
    row("天機", 4400, "名詞", "一般", reading="テンキ"),
    row("橋本", 3000, "名詞", "固有名詞", "人名", "姓", reading="ハシモト"),
    row("橋元", 5000, "名詞", "一般", reading="ハシモト"),
    row("パン", 3000, "名詞", "一般", reading="パン"),
]


def run_generator(lines, freq=(), check=True, common=(), kanji=(), general=None,
                  honorifics=(), suru=(), suffixed=(), compounds=(), expressions=(),
                  katakana=(), okurigana=(), organisations=(), surnames=(), current=(),
                  places=(), usually_kana=(), kana_costs=(), full_names=(),
                  katakana_adjectival=(), works=(), katakana_names=()):
    """Runs the generator on IPADIC rows, word counts (gen_freq.py's lines), general
    vocabulary tables (gen_common.py's lines) and general costs (gen_general.py's lines; None:
    without them) of its own."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "Test.csv"), "wb") as f:
            f.write(("\n".join(lines) + "\n").encode("euc_jp"))
        tables = [] if common or kanji else ["--no-common"]
        if general is None:
            tables.append("--no-general")
        else:
            path = os.path.join(d, "general.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# reading\twritten\tgroup\tcost\n" + "".join(l + "\n" for l in general))
            tables += ["--general", path]
        for name, head, rows in (("freq", "count\treading\twritten\tpart-of-speech", freq),
                                 ("common", "reading\twritten", common),
                                 ("kanji", "kanji\trank\tgrade", kanji),
                                 ("honorifics", "reading\twritten", honorifics),
                                 ("suru", "reading\twritten", suru),
                                 ("suffixed", "reading\twritten", suffixed),
                                 ("compounds", "reading\twritten", compounds),
                                 ("expressions", "reading\twritten\tkind", expressions),
                                 ("katakana", "reading\twritten", katakana),
                                 ("katakana_adjectival", "reading\twritten",
                                  katakana_adjectival),
                                 ("okurigana", "reading\twritten\tn or vs", okurigana),
                                 ("organisations", "reading\twritten", organisations),
                                 ("surnames", "reading\twritten\tpeople", surnames),
                                 ("places", "reading\twritten\tsuffix", places),
                                 ("full_names", "reading\twritten\tsurname's reading\tsurname",
                                  full_names),
                                 ("works", "reading\twritten", works),
                                 ("katakana_names", "reading\twritten\tkind", katakana_names),
                                 ("current", "reading\twritten\tn or vs", current),
                                 ("usually_kana", "reading\tkana\tkanji\tgroup", usually_kana),
                                 ("kana_costs", "reading\tkana\tkanji\tgroup\tmargin",
                                  kana_costs)):
            if name != "freq" and not (common or kanji):
                continue
            path = os.path.join(d, name + ".tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# " + head + "\n" + "".join(line + "\n" for line in rows))
            tables += ["--" + name.replace("_", "-"), path]
        out = os.path.join(d, "words.tsv")
        proc = subprocess.run([sys.executable, GEN, d, out] + tables,
                              capture_output=True, text=True)
        if not check:
            return proc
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

    def test_a_stem_plus_tsu_that_reads_as_another_verbs_extra_stem_gets_that_stem_too(self):
        # 行っ (ｲｯ) is 行く's extra one-row stem; 言 + っ and 要 + っ read the same, so they get
        # one too, at their own cost; 買 + っ reads as no extra stem and gets none
        cases = [("ｲｯ", "言っ", 33, True), ("ｲｯ", "要っ", 33, True), ("ｲ", "言", 31, True),
                 ("ｶｯ", "買っ", 33, False)]
        for reading, written, hinshi, present in cases:
            with self.subTest(written=written):
                self.assertEqual(self.has(reading, written, hinshi), present)
        cost = {w[2]: w[4] for w in self.words if w[0] == hw("ｲｯ")}
        self.assertLess(cost["言っ"], cost["要っ"])

    def test_kana_compound_verbs_of_two_listed_verbs_are_left_out(self):
        # ふりはじめる is 降り + 始める, both listed with kanji: the analysis reads the two;
        # a kana verb whose first part is no listed verb's continuative stays (ぶちまける)
        lines = FIXTURE + [
            row("降る", 7000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="フル"),
            row("始める", 7000, "動詞", "自立", ctype="一段", cform="基本形", reading="ハジメル"),
            row("ふりはじめる", 9279, "動詞", "自立", ctype="一段", cform="基本形",
                reading="フリハジメル"),
            row("たべつづける", 9279, "動詞", "自立", ctype="一段", cform="基本形",
                reading="タベツヅケル"),
            row("続ける", 7000, "動詞", "自立", ctype="一段", cform="基本形", reading="ツヅケル"),
            row("ぶちまける", 9279, "動詞", "自立", ctype="一段", cform="基本形",
                reading="ブチマケル"),
        ]
        words = parse(run_generator(lines)[0])
        written = {w[2] for w in words}
        self.assertNotIn("ふりはじめ", written)
        self.assertNotIn("たべつづけ", written)
        self.assertIn("ぶちまけ", written)
        self.assertIn("始め", written)

    def test_kana_causatives_and_passives_of_listed_verbs_are_left_out(self):
        # かかれる is 書か + れる and かわせる is 買わ + せる, the verbs listed with kanji: the
        # analysis reads the verb and its ending; a kana verb that is no such form stays
        lines = FIXTURE + [
            row("かかれる", 9279, "動詞", "自立", ctype="一段", cform="基本形", reading="カカレル"),
            row("かわせる", 9279, "動詞", "自立", ctype="一段", cform="基本形", reading="カワセル"),
            row("ぶちまける", 9279, "動詞", "自立", ctype="一段", cform="基本形",
                reading="ブチマケル"),
        ]
        words = parse(run_generator(lines)[0])
        written = {w[2] for w in words}
        self.assertNotIn("かかれ", written)
        self.assertNotIn("かわせ", written)
        self.assertIn("ぶちまけ", written)

    def test_nouns_read_as_a_listed_verbs_negative_are_left_out(self):
        # かかず and 加数 read as 書か + ず, the verb listed with kanji: the analysis reads the
        # verb and its ending; a noun spelt with its own ending (書かず) is a word of its own
        lines = FIXTURE + [
            row("かかず", 8765, "名詞", "一般", reading="カカズ"),
            row("加数", 9500, "名詞", "一般", reading="カカズ"),
            row("書かず", 9500, "名詞", "一般", reading="カカズ"),
        ]
        written = {w[0] for w in words_of(run_generator(lines)[0], "ｶｶｽﾞ")}
        self.assertNotIn("かかず", written)
        self.assertNotIn("加数", written)
        self.assertIn("書かず", written)

    def test_parts_of_speech_of_uninflected_words(self):
        cases = [
            ("ｼｽﾞｶ", "静か", 11), ("ｹﾝｺｳ", "健康", 11), ("ﾍﾞﾝｷｮｳ", "勉強", 9),
            ("ﾃｶﾞﾐ", "手紙", 1), ("ﾀﾅｶ", "田中", 2), ("ﾄｳｷｮｳ", "東京", 5), ("ﾏｲ", "枚", 22),
            ("ﾀﾞｲ", "第", 20), ("ﾄﾃﾓ", "とても", 14), ("ｶﾐ", "紙", 41), ("ﾏｲ", "枚", 41),
            # a suffix taking suru is a suru noun too (暗号化して)
            ("ｶ", "化", 21), ("ｶ", "化", 9),
        ]
        for reading, written, hinshi in cases:
            with self.subTest(written=written):
                self.assertTrue(self.has(reading, written, hinshi))
        # noun and adjectival noun fold into one code, not two entries; an adjectival noun
        # serves as a noun too
        for reading, written in (("ｹﾝｺｳ", "健康"), ("ｼｽﾞｶ", "静か")):
            self.assertFalse(self.has(reading, written, 1))
            self.assertFalse(self.has(reading, written, 39))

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

    def test_order_rules_put_the_everyday_word_first(self):
        cases = [
            ("ﾎﾝ", ["本", "ホン"]),  # katakana after a kanji spelling
            ("ﾃﾝｷ", ["天気", "転記", "天機"]),  # the preferred table, then cost
            ("ﾊｼﾓﾄ", ["橋元", "橋本"]),  # proper nouns after common words
            ("ﾊﾟﾝ", ["パン"]),  # katakana alone keeps its place
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                got = [w[2] for w in self.words if w[0] == hw(reading) and w[3] != 41]
                self.assertEqual(got, expected)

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



LONG_LOAN_WORD = "ヴァーチャルリアリティーゲームプレイヤーデザイナーチーム"  # 33 reading bytes


def kata_of(hiragana):
    return "".join(chr(ord(ch) + 0x60) for ch in hiragana)


def verb_rows(stem, kana, ctype, ending, cont, cost):
    """IPADIC rows of a verb: its dictionary form and its continuative."""
    return [row(stem + ending, cost, "動詞", "自立", ctype=ctype, cform="基本形",
                reading=kana + kata_of(ending)),
            row(stem + cont, cost, "動詞", "自立", ctype=ctype, cform="連用形",
                base=stem + ending, reading=kana + kata_of(cont))]


def words_of(text, reading):
    return [(w[2], w[3]) for w in parse(text) if w[0] == hw(reading) and w[3] != 41]


class CountsTest(unittest.TestCase):
    """The word counts of gen_freq.py: order, left-out words and added katakana words."""

    def test_counted_words_come_first_the_more_often_seen_the_earlier(self):
        rows = [
            row("寡占", 4475, "名詞", "サ変接続", reading="カセン"),
            row("下線", 5711, "名詞", "一般", reading="カセン"),
            row("河川", 4000, "名詞", "一般", reading="カセン"),
            row("大猟", 5571, "名詞", "一般", reading="タイリョウ"),
            row("大量", 4429, "名詞", "形容動詞語幹", reading="タイリョウ"),
        ]
        freq = ["33\tカセン\t下線\t名詞,一般,*,*,*", "2\tカセン\t寡占\t名詞,サ変接続,*,*,*",
                "52\tタイリョウ\t大量\t名詞,形容動詞語幹,*,*,*"]
        text, _ = run_generator(rows, freq)
        self.assertEqual(words_of(text, "ｶｾﾝ"), [("下線", 1), ("寡占", 9), ("河川", 1)])
        self.assertEqual([w for w, _ in words_of(text, "ﾀｲﾘｮｳ")], ["大量", "大猟"])
        # without counts IPADIC's costs alone decide
        text, _ = run_generator(rows)
        self.assertEqual([w for w, _ in words_of(text, "ｶｾﾝ")], ["河川", "寡占", "下線"])

    def test_misleading_words_are_left_out(self):
        rows = [
            row("野内", 7638, "名詞", "固有名詞", "人名", "姓", reading="ノナイ"),
            row("尾和", 7729, "名詞", "固有名詞", "人名", "姓", reading="オワ"),
            row("終わる", 5000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="オワル"),
            row("息む", 7151, "動詞", "自立", ctype="五段・マ行", cform="基本形", reading="イキム"),
            row("泳ぐ", 7230, "動詞", "自立", ctype="五段・ガ行", cform="基本形", reading="オヨグ"),
            row("天気", 4448, "名詞", "一般", reading="テンキ"),
            row("上野", 7000, "名詞", "固有名詞", "地域", "一般", reading="ウエノ"),
            row("植野", 7500, "名詞", "固有名詞", "人名", "姓", reading="ウエノ"),
            row("鵜", 7000, "名詞", "一般", reading="ウ"),
            row("大木", 7436, "名詞", "固有名詞", "人名", "姓", reading="オオキ"),
        ]
        freq = [
            "1309\tノナイ\t*\t読み,越",  # no + nai
            "455\tオワ\t*\t読み,内",  # the stem of owaru, a counted word of another class
            "40\tオワル\t終わる\t動詞,自立,*,*,五段・ラ行",
            "84\tイキマ\t*\t読み,越",  # iki-masu: a form of ikimu
            "1388\tオヨ\t*\t読み,越",  # oyobi: no form of oyogu
            "20\tテンキ\t*\t読み,越",  # too few for a word as common as tenki
            "188\tウエノ\t*\t読み,越",
            "3\tウエノ\t上野\t名詞,固有名詞,地域,一般,*",  # counted: stands in for 植野
            "9000\tウ\t*\t読み,越",  # single kanji stay
            "1668\tオオキ\t*\t読み,内",  # ooki of ookii, within the word
        ]
        text, log = run_generator(rows, freq)
        kept = {w[2] for w in parse(text)}
        for word, expected in (("野内", False), ("尾和", False), ("息", False), ("大木", False),
                               ("終わ", True), ("泳", True), ("天気", True), ("上野", True),
                               ("植野", True), ("鵜", True)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertEqual(sorted(h for w, h in words_of(text, "ｳ")), [])  # the noun went
        self.assertTrue(self.has_single_kanji(text, "ｳ", "鵜"))
        self.assertIn("misleading names left out", log)
        # without counts nothing is left out
        text, _ = run_generator(rows)
        self.assertTrue({"野内", "尾和", "息", "大木"} <= {w[2] for w in parse(text)})

    def test_a_suffix_counted_far_more_often_goes_before_its_homophones(self):
        rows = [row("地", 5000, "名詞", "接尾", "一般", reading="チ"),
                row("値", 9000, "名詞", "接尾", "一般", reading="チ"),
                row("後", 5000, "名詞", "接尾", "副詞可能", reading="ゴ"),
                row("語", 5000, "名詞", "接尾", "一般", reading="ゴ")]
        for freq, first in ((["3655\tチ\t値\t名詞,接尾,一般,*,*",
                              "22\tチ\t地\t名詞,接尾,一般,*,*"], "値"),
                            (["3655\tチ\t値\t名詞,接尾,一般,*,*",
                              "400\tチ\t地\t名詞,接尾,一般,*,*"], "地"),
                            (["100\tチ\t値\t名詞,接尾,一般,*,*",
                              "22\tチ\t地\t名詞,接尾,一般,*,*"], "地")):
            with self.subTest(freq=freq):
                text, _ = run_generator(rows, freq, common=["チ\t地"], kanji=KANJI)
                self.assertEqual(words_of(text, "ﾁ")[0], (first, 21))
        # counts of the same order leave the order to the other rules
        text, _ = run_generator(rows, ["719\tゴ\t後\t名詞,接尾,副詞可能,*,*",
                                       "341\tゴ\t語\t名詞,接尾,一般,*,*"])
        self.assertEqual(words_of(text, "ｺﾞ")[0], ("後", 21))

    def test_verbal_nouns_read_as_an_everyday_adverb_take_no_suru(self):
        rows = [
            row("こう", 3000, "副詞", "助詞類接続", reading="コウ"),
            row("抗", 9000, "名詞", "サ変接続", reading="コウ"),
            row("そう", 3000, "副詞", "助詞類接続", reading="ソウ"),
            row("奏", 6000, "名詞", "サ変接続", reading="ソウ"),
            row("一層", 3000, "副詞", "助詞類接続", reading="イッソウ"),
            row("一掃", 5000, "名詞", "サ変接続", reading="イッソウ"),
        ]
        freq = ["127\tコウ\tこう\t副詞,助詞類接続,*,*,*",
                "429\tソウ\tそう\t副詞,助詞類接続,*,*,*",
                "84\tソウ\t奏\t名詞,サ変接続,*,*,*",  # the analyser's そうする
                "6\tイッソウ\t一層\t副詞,助詞類接続,*,*,*",
                "5\tイッソウ\t一掃\t名詞,サ変接続,*,*,*"]
        text, log = run_generator(rows, freq)
        # こうする is the adverb with suru: 抗 and 奏 stay plain nouns; 一掃 is counted about as
        # often as its adverb and keeps suru
        self.assertIn(("抗", 1), words_of(text, "ｺｳ"))
        self.assertIn(("奏", 1), words_of(text, "ｿｳ"))
        self.assertIn(("一掃", 9), words_of(text, "ｲｯｿｳ"))
        self.assertNotIn(("抗", 9), words_of(text, "ｺｳ"))
        # without counts nothing says the adverb is an everyday one
        text, _ = run_generator(rows)
        self.assertIn(("抗", 9), words_of(text, "ｺｳ"))

    @staticmethod
    def has_single_kanji(text, reading, written):
        return any(w[0] == hw(reading) and w[2] == written and w[3] == 41 for w in parse(text))

    def test_katakana_words_of_the_counts(self):
        rows = [
            row("クリック", 3657, "名詞", "一般", reading="クリック"),
            row("パン", 3000, "名詞", "一般", reading="パン"),
            row("ビュー", 3000, "名詞", "固有名詞", "組織", reading="ビュー"),
        ]
        freq = ["80\tビュー\tビュー\tカタカナ語", "30\tシャットダウン\tシャットダウン\tカタカナ語,サ変",
                "200\tクリック\tクリック\tカタカナ語,サ変", "9\tパン\tパン\tカタカナ語",
                "5\t%s\t%s\tカタカナ語" % (LONG_LOAN_WORD, LONG_LOAN_WORD)]
        text, log = run_generator(rows, freq)
        self.assertEqual(words_of(text, "ﾋﾞｭｰ"), [("ビュー", 1), ("ビュー", 6)])
        self.assertEqual(words_of(text, "ｼｬｯﾄﾀﾞｳﾝ"), [("シャットダウン", 9)])
        self.assertEqual(words_of(text, "ｸﾘｯｸ"), [("クリック", 9)])  # folded, not twice
        self.assertEqual(words_of(text, "ﾊﾟﾝ"), [("パン", 1)])
        self.assertIn("katakana words added", log)
        # a reading the dictionary cannot hold is skipped like IPADIC's own
        self.assertFalse(any(w[2].startswith("ヴァーチャル") for w in parse(text)))

    def test_a_damaged_count_file_is_a_clear_error(self):
        for bad in ("12\tカ\t下", "x\tカ\t下\t名詞,一般,*,*,*", "12\tカ\t下\t名詞\textra",
                    "１２\tカ\t下\t名詞,一般,*,*,*"):
            with self.subTest(line=bad):
                proc = run_generator([row("下", 3000, "名詞", "一般", reading="カ")], [bad],
                                     check=False)
                self.assertNotEqual(proc.returncode, 0)
                self.assertIn("freq.tsv:2", proc.stderr)
                self.assertNotIn("Traceback", proc.stderr)
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "Test.csv"), "wb") as f:
                f.write((row("下", 3000, "名詞", "一般", reading="カ") + "\n").encode("euc_jp"))
            broken = os.path.join(d, "broken.tsv")
            with open(broken, "wb") as f:
                f.write(b"12\t\xff\xfe\n")
            for counts in (broken, os.path.join(d, "missing.tsv")):
                with self.subTest(counts=os.path.basename(counts)):
                    out = os.path.join(d, "words.tsv")
                    proc = subprocess.run([sys.executable, GEN, d, out, "--freq", counts,
                                           "--no-general"],
                                          capture_output=True, text=True)
                    self.assertNotEqual(proc.returncode, 0)
                    self.assertIn("cannot read the word counts", proc.stderr)
                    self.assertFalse(os.path.exists(out))

    def test_output_with_counts_is_deterministic(self):
        freq = ["3\tホン\t本\t名詞,一般,*,*,*", "5\tカク\t書く\t動詞,自立,*,*,五段・カ行イ音便"]
        one, _ = run_generator(FIXTURE, freq)
        two, _ = run_generator(list(reversed(FIXTURE)), list(reversed(freq)))
        self.assertEqual(one, two)


# Kanji of the fixtures below: common-use ones with their grade, and 叉 and 箕 (name kanji).
KANJI = ["公\t268\t2", "園\t632\t2", "後\t26\t2", "援\t670\t4", "三\t14\t1", "差\t573\t4",
         "叉\t0\t9", "唐\t1727\t8", "箕\t2023\t9", "晴\t1002\t2", "張\t515\t5", "川\t48\t1",
         "河\t663\t5", "野\t120\t2", "海\t200\t2", "任\t222\t5", "家\t133\t2", "田\t59\t1",
         "舎\t1170\t5", "井\t200\t8"]


class GeneralVocabularyTest(unittest.TestCase):
    """Commonness from the general vocabulary tables of gen_common.py."""

    def test_common_words_come_before_uncommon_homophones(self):
        rows = [
            row("後援", 4458, "名詞", "サ変接続", reading="コウエン"),
            row("公園", 5553, "名詞", "一般", reading="コウエン"),
            row("三叉", 5189, "名詞", "一般", reading="サンサ"),
            row("三差", 6000, "名詞", "一般", reading="サンサ"),
            row("張れる", 7150, "動詞", "自立", ctype="一段", cform="基本形", reading="ハレル"),
            row("晴れる", 7219, "動詞", "自立", ctype="一段", cform="基本形", reading="ハレル"),
        ]
        common = ["コウエン\t公園", "ハレル\t晴れる"]
        text, _ = run_generator(rows, common=common, kanji=KANJI)
        cases = [
            ("ｺｳｴﾝ", ["公園", "後援"]),  # a common word first, against IPADIC's costs
            ("ﾊﾚ", ["晴れ", "張れ"]),  # a verb is common by its base form
            ("ｻﾝｻ", ["三差", "三叉"]),  # a rare kanji moves its word behind
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], expected)
        # counted words keep their gain: a well-counted word stays ahead of a common one
        text, _ = run_generator(rows, ["900\tコウエン\t後援\t名詞,サ変接続,*,*,*"], common=common,
                                kanji=KANJI)
        self.assertEqual([w for w, _ in words_of(text, "ｺｳｴﾝ")], ["後援", "公園"])
        # without the tables IPADIC's costs decide as before
        text, _ = run_generator(rows)
        self.assertEqual([w for w, _ in words_of(text, "ｺｳｴﾝ")], ["後援", "公園"])

    def test_the_old_kana_of_ipadic_take_the_modern_reading_the_vocabulary_gives(self):
        rows = [
            row("預ける", 7150, "動詞", "自立", ctype="一段", cform="基本形", reading="アヅケル"),
            row("続く", 7150, "動詞", "自立", ctype="五段・カ行イ音便", cform="基本形",
                reading="ツヅク"),
            row("綴る", 7150, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="ツヅル"),
        ]
        kanji = KANJI + ["預	900	6", "続	300	4", "綴	2500	9"]
        common = ["アズケル	預ける", "ツヅク	続く"]
        text, _ = run_generator(rows, common=common, kanji=kanji)
        cases = [
            ("ｱｽﾞｹ", ["預け"]),  # the vocabulary spells it with ず
            ("ｱﾂﾞｹ", []),
            ("ﾂﾂﾞ", ["続", "綴"]),  # with づ there, or not listed: IPADIC's kana stay
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], expected)

    def test_rare_verbal_nouns_are_left_out_even_beside_a_counted_homophone(self):
        rows = [row("揣摩", 9000, "名詞", "サ変接続", reading="シマ"),
                row("縞", 6000, "名詞", "一般", reading="シマ"),
                row("姉妹", 6000, "名詞", "一般", reading="シマイ")]
        freq = ["900\tシマ\t*\t読み,越",  # し of suru before ました
                "3\tシマ\t縞\t名詞,一般,*,*,*"]
        kanji = KANJI + ["縞\t2000\t9", "揣\t5000\t9", "摩\t1500\t8"]
        text, _ = run_generator(rows, freq, common=["シマイ\t姉妹"], kanji=kanji)
        # 縞 stands in for the names and nouns of its reading, but a verbal noun in rare kanji
        # would read しました as 揣摩した
        self.assertEqual([w for w, _ in words_of(text, "ｼﾏ")], ["縞"])

    def test_common_words_need_more_evidence_to_be_left_out(self):
        rows = [
            row("田舎", 6000, "名詞", "一般", reading="イナカ"),
            row("井中", 6000, "名詞", "一般", reading="イナカ"),
            row("晴れる", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="ハレル"),
            row("腫れる", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="ハレル"),
        ]
        common = ["イナカ\t田舎", "ハレル\t晴れる"]
        # 8 hits leave out an uncounted word of this cost, not a common one
        freq = ["8\tイナカ\t*\t読み,越", "8\tハレ\t*\t読み,越"]
        text, log = run_generator(rows, freq, common=common, kanji=KANJI)
        self.assertEqual([w for w, _ in words_of(text, "ｲﾅｶ")], ["田舎"])
        self.assertEqual([w for w, _ in words_of(text, "ﾊﾚ")], ["晴れ"])
        self.assertIn("1 misleading nouns left out", log)
        self.assertIn("1 misleading conjugating words left out", log)
        # overwhelming evidence leaves out a common verb, never a common noun (家, 野菜)
        freq = ["5000\tイナカ\t*\t読み,越", "5000\tハレ\t*\t読み,越"]
        text, _ = run_generator(rows, freq, common=common, kanji=KANJI)
        self.assertEqual([w for w, _ in words_of(text, "ｲﾅｶ")], ["田舎"])
        self.assertEqual(words_of(text, "ﾊﾚ"), [])

    def test_the_potential_of_a_frequent_common_verb_is_never_misleading(self):
        rows = [
            row("乗る", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="ノル"),
            row("乗れる", 7600, "動詞", "自立", ctype="一段", cform="基本形", reading="ノレル"),
            row("腫れる", 7600, "動詞", "自立", ctype="一段", cform="基本形", reading="ハレル"),
        ]
        common = ["ノル\t乗る"]
        general = ["ノル\t乗る\tverb\t-1900", "ノレル\t乗れる\tverb\t-800",
                   "ハレル\t腫れる\tverb\t-800"]
        freq = ["40\tノレ\t*\t読み,越", "40\tハレ\t*\t読み,越"]
        text, _ = run_generator(rows, freq, common=common, kanji=KANJI, general=general)
        # people write 乗れる as often as 乗る's other forms; 腫れる is no verb's potential
        self.assertEqual([w for w, _ in words_of(text, "ﾉﾚ")], ["乗れ"])
        self.assertEqual(words_of(text, "ﾊﾚ"), [])
        # a potential whose verb is not common stays as any other verb does
        text, _ = run_generator(rows, freq, common=(), kanji=KANJI, general=general)
        self.assertEqual(words_of(text, "ﾉﾚ"), [])

    def test_names_that_read_as_a_common_word_and_a_particle_are_left_out(self):
        rows = [
            row("川", 5000, "名詞", "一般", reading="カワ"),
            row("海", 5000, "名詞", "一般", reading="ウミ"),
            row("家", 5000, "名詞", "一般", reading="イエ"),
            row("河野", 9297, "名詞", "固有名詞", "人名", "姓", reading="カワノ"),
            row("任海", 9000, "名詞", "固有名詞", "地域", "一般", reading="トウミ"),
            row("家野", 9000, "名詞", "固有名詞", "地域", "一般", reading="イエノ"),
            row("家が", 9000, "名詞", "一般", reading="イエガ"),
            row("村", 5000, "名詞", "一般", reading="ムラ"),
            row("此村", 9000, "名詞", "固有名詞", "人名", "姓", reading="コノムラ"),
            row("其田", 9000, "名詞", "固有名詞", "人名", "姓", reading="ソノダ"),
            row("急", 5000, "名詞", "形容動詞語幹", reading="キュウ"),
            row("喜友名", 9000, "名詞", "固有名詞", "人名", "姓", reading="キュウナ"),
            row("川菜", 9000, "名詞", "固有名詞", "人名", "名", reading="カワナ"),
        ]
        common = ["カワ\t川", "ウミ\t海", "ムラ\t村", "キュウ\t急"]
        text, log = run_generator(rows, common=common, kanji=KANJI)
        kept = {w[2] for w in parse(text)}
        # a demonstrative before a common noun reads the same way (この村); その+だ does not
        for word, expected in (("河野", False), ("任海", False), ("家野", True), ("家が", True),
                               ("川", True), ("海", True), ("此村", False), ("其田", True),
                               # な after an adjectival noun (急な), not after a plain noun
                               ("喜友名", False), ("川菜", True)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)  # 家 is no common word here
        self.assertIn("4 particle-split names left out", log)
        # a counted name stays
        text, _ = run_generator(rows, ["3\tカワノ\t河野\t名詞,固有名詞,人名,姓,*"],
                                common=common, kanji=KANJI)
        self.assertIn("河野", {w[2] for w in parse(text)})

    def test_rare_names_that_read_as_a_common_noun_and_the_copula_are_left_out(self):
        rows = [
            row("雨", 5000, "名詞", "一般", reading="アメ"),
            row("山", 5000, "名詞", "一般", reading="ヤマ"),
            row("本", 5000, "名詞", "一般", reading="ホン"),
            row("木", 5000, "名詞", "一般", reading="キ"),
            row("雨田", 9000, "名詞", "固有名詞", "地域", "一般", reading="アメダ"),
            row("山田", 9000, "名詞", "固有名詞", "人名", "姓", reading="ヤマダ"),
            row("本田", 9000, "名詞", "固有名詞", "人名", "姓", reading="ホンダ"),
            row("ホンダ", 9000, "名詞", "固有名詞", "組織", reading="ホンダ"),
            row("木田", 9000, "名詞", "固有名詞", "人名", "姓", reading="キダ"),
        ]
        common = ["アメ\t雨", "ヤマ\t山", "ホン\t本", "キ\t木"]
        general = ["ホンダ\t本田\tnoun\t-2000"]
        surnames = ["ヤマダ\t山田\t400"]
        text, log = run_generator(rows, common=common, kanji=KANJI, general=general,
                                  surnames=surnames)
        kept = {w[2] for w in parse(text)}
        # a surname many people bear, a name UniDic knows, a name in katakana and a noun of one
        # kana before だ stay
        for word, expected in (("雨田", False), ("山田", True), ("本田", True), ("ホンダ", True),
                               ("木田", True)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("1 copula-split names left out", log)

    def test_rare_names_that_read_as_two_common_nouns_joined_by_no_are_left_out(self):
        rows = [
            row("丘", 5000, "名詞", "一般", reading="オカ"),
            row("上", 5000, "名詞", "一般", reading="ウエ"),
            row("山", 5000, "名詞", "一般", reading="ヤマ"),
            row("川", 5000, "名詞", "一般", reading="カワ"),
            row("岡ノ上", 9000, "名詞", "固有名詞", "地域", "一般", reading="オカノウエ"),
            row("山ノ上", 9000, "名詞", "固有名詞", "地域", "一般", reading="ヤマノウエ"),
            row("山野上", 9000, "名詞", "固有名詞", "人名", "姓", reading="ヤマノウエ"),
            row("川野上", 9000, "名詞", "固有名詞", "人名", "姓", reading="カワノウエ"),
        ]
        common = ["オカ\t丘", "ウエ\t上", "ヤマ\t山", "カワ\t川"]
        text, log = run_generator(rows, common=common, kanji=KANJI)
        kept = {w[2] for w in parse(text)}
        # every name of a reading one of whose names writes its の goes; a reading no name
        # writes so (川野上) may be a name that only sounds like the two
        for word, expected in (("岡ノ上", False), ("山ノ上", False), ("山野上", False),
                               ("川野上", True), ("丘", True)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("3 noun-no-noun names left out", log)

    def test_names_the_general_costs_rank_well_known_stay_and_are_placed_by_them(self):
        rows = [
            row("型", 5000, "名詞", "一般", reading="カタ"),
            row("上", 5000, "名詞", "一般", reading="ウエ"),
            row("愚痴", 5000, "名詞", "一般", reading="グチ"),
            row("伯方", 9000, "名詞", "固有名詞", "地域", "一般", reading="ハカタ"),
            row("上野", 9000, "名詞", "固有名詞", "地域", "一般", reading="ウエノ"),
            row("野口", 9000, "名詞", "固有名詞", "人名", "姓", reading="ノグチ"),
            row("土佐", 9000, "名詞", "固有名詞", "地域", "一般", reading="トサ"),
            row("戸佐", 9000, "名詞", "固有名詞", "地域", "一般", reading="トサ"),
            row("伊佐", 9000, "名詞", "固有名詞", "地域", "一般", reading="イサ"),
            row("佐和", 9000, "名詞", "固有名詞", "人名", "名", reading="サワ"),
            row("名", 5000, "名詞", "一般", reading="ナ"),
            row("身", 5000, "名詞", "一般", reading="ミ"),
            row("那覇", 9000, "名詞", "固有名詞", "地域", "一般", reading="ナハ"),
            row("美濃", 9000, "名詞", "固有名詞", "地域", "一般", reading="ミノ"),
        ]
        common = ["カタ\t型", "ウエ\t上", "グチ\t愚痴", "ナ\t名", "ミ\t身"]
        general = ["カタ\t型\tnoun\t-3000", "ウエ\t上\tnoun\t-4800", "グチ\t愚痴\tnoun\t-3000",
                   "ハカタ\t伯方\tnoun\t-1500", "ウエノ\t上野\tnoun\t-4300",
                   "ノグチ\t野口\tnoun\t-2700", "トサ\t土佐\tnoun\t-2700",
                   "トサ\t戸佐\tnoun\t-500", "イサ\t伊佐\tnoun\t-2000",
                   "サワ\t佐和\tnoun\t-2000", "ナ\t名\tnoun\t-5000", "ミ\t身\tnoun\t-5000",
                   "ナハ\t那覇\tnoun\t-1100", "ミノ\t美濃\tnoun\t-1500"]
        kanji = KANJI + ["伯\t794\t8", "方\t100\t2", "上\t10\t1", "口\t300\t1",
                         "土\t300\t1", "戸\t575\t2", "佐\t474\t4", "和\t100\t3",
                         "伊\t703\t9", "名\t100\t1", "身\t300\t3", "那\t1500\t8",
                         "覇\t1500\t8", "美\t300\t3", "濃\t900\t8"]
        freq = ["5000\tトサ\t*\t読み,越", "5000\tイサ\t*\t読み,越", "5000\tサワ\t*\t読み,越"]
        text, _ = run_generator(rows, freq, common=common, kanji=kanji, general=general)
        kept = {w[2]: w for w in parse(text)}
        # after a leading particle (は+型, の+愚痴), above the common word before a particle, or
        # among the most frequent words where the counts would call it misleading: stays; 上野
        # stays out for 上の (the word before the particle is more frequent), 戸佐 is
        # not frequent enough, 伊佐 has a kanji outside the common-use list, and a given name's
        # general cost is that of its reading, not of its spelling; a word of one kana before a
        # particle (名+は) does not stand against the name, but before の it does (身+の)
        for word, expected in (("伯方", True), ("野口", True), ("土佐", True), ("上野", False),
                               ("戸佐", False), ("伊佐", False), ("佐和", False), ("那覇", True),
                               ("美濃", False)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        # placed by its general cost without the names' offset
        self.assertEqual(kept["伯方"][4], int(0.7 * (-1500 + 11400) + 0.3 * 9000))

    def test_well_known_places_of_the_table_stay_against_a_common_word_and_a_particle(self):
        rows = [
            row("箱", 5000, "名詞", "一般", reading="ハコ"),
            row("差", 5000, "名詞", "一般", reading="サ"),
            row("箱根", 9000, "名詞", "固有名詞", "地域", "一般", reading="ハコネ"),
            row("佐賀", 9000, "名詞", "固有名詞", "地域", "一般", reading="サガ"),
            row("佐加野", 9000, "名詞", "固有名詞", "地域", "一般", reading="サガノ"),
            row("伊豆", 9000, "名詞", "固有名詞", "地域", "一般", reading="イズ"),
            row("出雲", 9000, "名詞", "固有名詞", "地域", "一般", reading="イズモ"),
            row("箱野", 9000, "名詞", "固有名詞", "地域", "一般", reading="ハコノ"),
        ]
        common = ["ハコ\t箱", "サ\t差"]
        general = ["ハコ\t箱\tnoun\t-3000", "サ\t差\tnoun\t-3000",
                   "ハコネ\t箱根\tnoun\t46", "サガ\t佐賀\tnoun\t-856",
                   "イズ\t伊豆\tnoun\t-1993", "イズモ\t出雲\tnoun\t-1539"]
        kanji = KANJI + ["箱\t300\t3", "根\t300\t3", "差\t300\t4", "佐\t474\t4",
                         "賀\t500\t5", "加\t300\t4", "野\t100\t2", "伊\t703\t9",
                         "豆\t500\t3", "出\t10\t1", "雲\t300\t2"]
        text, _ = run_generator(rows, [], common=common, kanji=kanji, general=general)
        kept = {w[2]: w for w in parse(text)}
        # the table's places stay with the cost of a well-known name; a rare name read as one of
        # them and a particle (佐加野) goes, as one read as a common word and a particle does
        # (箱野); 伊豆 + も is 出雲's, so 伊豆 is placed as other names are, after 出雲
        for word, expected in (("箱根", True), ("佐賀", True), ("佐加野", False),
                               ("出雲", True), ("箱野", False)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertEqual(kept["箱根"][4], int(0.7 * (-5000 + 11400) + 0.3 * 9000))
        self.assertGreater(kept["伊豆"][4], kept["出雲"][4])

    def test_names_that_read_as_an_everyday_adverb_before_nai_are_left_out(self):
        rows = [
            row("もう", 3000, "副詞", "一般", reading="モウ"),
            row("毛内", 9000, "名詞", "固有名詞", "人名", "姓", reading="モウナイ"),
            row("毛有", 9000, "名詞", "固有名詞", "地域", "一般", reading="モウアル"),
            row("毛名", 9000, "名詞", "固有名詞", "人名", "姓", reading="モウナ"),
            row("校内", 5000, "名詞", "一般", reading="コウナイ"),
            row("こう", 3000, "副詞", "一般", reading="コウ"),
            row("湖内", 9000, "名詞", "固有名詞", "人名", "姓", reading="コウナイ"),
            row("まれ", 3000, "副詞", "一般", reading="マレ"),
            row("稀内", 9000, "名詞", "固有名詞", "人名", "姓", reading="マレナイ"),
        ]
        common = ["モウ\tもう", "コウ\tこう", "コウナイ\t校内"]
        text, log = run_generator(rows, common=common, kanji=KANJI)
        kept = {w[2] for w in parse(text)}
        # a noun stays (校内); so does a name after an adverb that is not common (まれ)
        for word, expected in (("毛内", False), ("毛有", False), ("毛名", True),
                               ("校内", True), ("湖内", False), ("稀内", True)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("3 adverb-split names left out", log)

    def test_names_and_rare_nouns_that_read_as_a_form_of_an_everyday_verb_are_left_out(self):
        rows = [
            row("買う", 6000, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="カウ"),
            row("貸す", 6000, "動詞", "自立", ctype="五段・サ行", cform="基本形", reading="カス"),
            row("寝る", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="ネル"),
            row("勝田", 9000, "名詞", "固有名詞", "人名", "姓", reading="カッタ"),
            row("樫田", 9000, "名詞", "固有名詞", "地域", "一般", reading="カシタ"),
            row("薫", 9000, "名詞", "固有名詞", "人名", "名", reading="カオル"),
            row("香る", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="カオル"),
            row("山田", 9000, "名詞", "固有名詞", "人名", "姓", reading="ヤマダ"),
            row("病む", 6000, "動詞", "自立", ctype="五段・マ行", cform="基本形", reading="ヤム"),
            row("ネル", 5000, "名詞", "一般", reading="ネル"),
            row("叱咤", 6000, "名詞", "サ変接続", reading="シッタ"),
            row("知る", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="シル"),
            row("借り手", 6000, "名詞", "一般", reading="カリテ"),
            row("借りる", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="カリル"),
            row("花押", 6000, "名詞", "一般", reading="カオウ"),
            row("勝つ", 6000, "動詞", "自立", ctype="五段・タ行", cform="基本形", reading="カツ"),
            row("加藤", 9000, "名詞", "固有名詞", "人名", "姓", reading="カトウ"),
            row("花王", 9000, "名詞", "固有名詞", "組織", reading="カオウ"),
            row("鹿央", 9000, "名詞", "固有名詞", "人名", "姓", reading="カオウ"),
            row("加古", 9000, "名詞", "固有名詞", "地域", "一般", reading="カコウ"),
            row("書く", 6000, "動詞", "自立", ctype="五段・カ行イ音便", cform="基本形", reading="カク"),
        ]
        common = ["カク\t書く", "カウ\t買う", "カス\t貸す", "ネル\t寝る", "カオル\t香る", "ヤム\t病む",
                  "シル\t知る", "カリル\t借りる", "カツ\t勝つ"]
        general = ["カウ\t買う\tverb\t-5000", "ネル\t寝る\tverb\t-4000",
                   "シル\t知る\tverb\t-5000", "シッタ\t叱咤\tnoun\t-5500",
                   "ネル\tネル\tnoun\t-3000", "ヤマダ\t山田\tnoun\t-6000"]
        surnames = ["カトウ\t加藤\t312", "カオウ\t鹿央\t1"]
        text, log = run_generator(rows, common=common, kanji=KANJI, general=general,
                                  surnames=surnames)
        kept = {w[2] for w in parse(text)}
        cases = [("勝田", False),  # かった: 買った
                 ("樫田", False),  # かした: 貸した, though the verb has no general cost
                 ("ネル", False),  # ねる: 寝る, which the general costs rank as more usual
                 ("薫", True),  # a given name is typed in its plain form: only past, te and
                                # negative forms count against a name
                 ("山田", True),  # やまだ is no form of 病む
                 ("叱咤", True),  # the general costs rank it above 知る
                 ("借り手", False),  # かりて, no general cost of its own
                 ("花押", False),  # かおう: the volitional 買おう
                 ("加藤", True),  # a surname many people bear is not judged by the
                                 # volitional (勝とう)
                 ("鹿央", False),  # a rare one is (買おう)
                 ("花王", False),  # and so is the name of an organisation
                 ("加古", False)]  # or a place (かこう: 書こう)
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("5 predicate-form names left out", log)
        # a counted name stays
        text, _ = run_generator(rows, ["3\tカッタ\t勝田\t名詞,固有名詞,人名,姓,*"],
                                common=common, kanji=KANJI, general=general,
                                surnames=surnames)
        self.assertIn("勝田", {w[2] for w in parse(text)})

    def test_word_affixes_beside_a_far_more_counted_noun_are_left_out(self):
        rows = [
            row("行", 8202, "名詞", "一般", reading="クダリ"),
            row("下り", 5828, "接頭詞", "名詞接続", reading="クダリ"),
            row("下り", 8197, "名詞", "接尾", "一般", reading="クダリ"),
            row("上り", 5828, "接頭詞", "名詞接続", reading="ノボリ"),
            row("幟", 8202, "名詞", "一般", reading="ノボリ"),
            row("時", 8000, "名詞", "接尾", "一般", reading="トキ"),
            row("朱鷺", 8202, "名詞", "一般", reading="トキ"),
        ]
        freq = ["2910\tクダリ\t行\t名詞,一般,*,*,*", "1\tクダリ\t下り\t接頭詞,名詞接続,*,*,*",
                "900\tノボリ\t幟\t名詞,一般,*,*,*", "5000\tトキ\t朱鷺\t名詞,一般,*,*,*"]
        text, log = run_generator(rows, freq)
        kept = {(w[2], w[3]) for w in parse(text)}
        cases = [(("行", 1), True),
                 (("下り", 19), False),  # 行+番号, not 下り+番号
                 (("下り", 21), False),  # 空白+行, not 空白+下り
                 (("上り", 19), True),  # the noun is not counted often enough
                 (("時", 21), True)]  # a kanji's sound of two kana is no word used as an affix
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("2 affixes beside a far more counted noun left out", log)

    def test_short_loan_words_of_a_drawn_out_vowel_and_na_are_left_out(self):
        rows = [
            row("ウナ", 3662, "名詞", "一般", reading="ウナ"),
            row("イナ", 8000, "名詞", "一般", reading="イナ"),
            row("マナ", 3500, "名詞", "一般", reading="マナ"),
            row("ウノ", 3662, "名詞", "一般", reading="ウノ"),
        ]
        text, _ = run_generator(rows)
        kept = {w[2] for w in parse(text)}
        cases = [("ウナ", False),  # よ+ウナ for ような, 設定かの+ウナ for 設定可能な
                 ("イナ", False),  # the same after きれい
                 ("マナ", True),  # ま draws out no vowel
                 ("ウノ", True)]  # only な makes the adjectival noun's ending
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        # a loan word the documentation writes stays
        text, _ = run_generator(rows, ["5\tウナ\tウナ\t名詞,一般,*,*,*"])
        self.assertIn("ウナ", {w[2] for w in parse(text)})
    def test_single_kanji_in_a_rare_reading_of_an_everyday_verb_form_are_left_out(self):
        rows = [
            row("住む", 6000, "動詞", "自立", ctype="五段・マ行", cform="基本形", reading="スム"),
            row("既", 7000, "名詞", "一般", reading="スンデ"),
            row("荒い", 6000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形", reading="アライ"),
            row("洗", 7000, "名詞", "一般", reading="アライ"),
            row("読む", 6000, "動詞", "自立", ctype="五段・マ行", cform="基本形", reading="ヨム"),
            row("誦", 7000, "名詞", "一般", reading="ヨンデ"),
            row("来る", 6000, "動詞", "自立", ctype="カ変・来ル", cform="基本形", reading="クル"),
            row("着る", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="キル"),
            row("切", 7000, "名詞", "一般", reading="キテ"),
        ]
        common = ["スム\t住む", "アライ\t荒い", "ヨム\t読む", "キル\t着る"]
        general = ["スム\t住む\tverb\t-4000", "アライ\t荒い\tadj\t-4000",
                   "ヨム\t読む\tverb\t-4000", "キル\t着る\tverb\t-4000",
                   "スンデ\t既\tnoun\t2000", "ヨンデ\t誦\tnoun\t-1000"]
        counts = ["25\tスンデ\t既\t名詞,一般,*,*,*"]
        text, log = run_generator(rows, counts, common=common, kanji=KANJI, general=general)
        # the nouns; the single kanji of compounds (part of speech 41) stay
        kept = {w[2] for w in parse(text) if w[3] == 1}
        cases = [("既", False),  # すんで: 住んで, however often the analyser read it so
                 ("洗", False),  # あらい, which the general costs do not know: 荒い
                 ("誦", True),  # the general costs rank it near the verb
                 ("切", True)]  # a reading of two kana (きて) stays with the single kanji
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("2 predicate-form rare readings of single kanji left out", log)

    def test_rare_nouns_that_read_as_a_common_verbal_noun_with_suru_are_left_out(self):
        rows = [row("会談", 4000, "名詞", "サ変接続", reading="カイダン"),
                row("階段", 4000, "名詞", "一般", reading="カイダン"),
                row("階段下", 9000, "名詞", "一般", reading="カイダンシタ"),
                row("神下", 9000, "名詞", "固有名詞", "地域", "一般", reading="カミシタ"),
                row("紙", 4000, "名詞", "一般", reading="カミ")]
        common = ["カイダン\t会談", "カイダン\t階段", "カミ\t紙"]
        text, _ = run_generator(rows, common=common, kanji=KANJI, general=[])
        kept = {w[2] for w in parse(text)}
        self.assertNotIn("階段下", kept)  # かいだんした: 会談した
        self.assertIn("神下", kept)  # 紙 takes no suru

    def test_katakana_names_of_enamdict_are_added_as_names_of_their_kind(self):
        rows = [row("空く", 6000, "動詞", "自立", ctype="五段・カ行イ音便", cform="基本形",
                    reading="アク"),
                row("ソナタ", 6000, "名詞", "一般", reading="ソナタ")]
        names = ["ライプニッツ\tライプニッツ\tperson", "ローソン\tローソン\torganisation",
                 "サムソナイト\tサムソナイト\tother", "ソナタ\tソナタ\tplace"]
        text, log = run_generator(rows, common=["アク\t空く"], kanji=KANJI, general=[],
                                  katakana_names=names)
        words = {(w[2], w[3]) for w in parse(text)}
        self.assertIn(("ライプニッツ", 4), words)
        self.assertIn(("ローソン", 6), words)
        self.assertIn(("サムソナイト", 8), words)
        # a reading a word of the list holds is left to it
        self.assertNotIn(("ソナタ", 5), words)
        self.assertIn("3 katakana names added", log)

    def test_katakana_names_that_read_as_an_everyday_verb_are_left_out(self):
        rows = [
            row("会う", 6000, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="アウ"),
            row("会える", 7000, "動詞", "自立", ctype="一段", cform="基本形", reading="アエル"),
            row("話す", 6000, "動詞", "自立", ctype="五段・サ行", cform="基本形", reading="ハナス"),
            row("話せる", 7000, "動詞", "自立", ctype="一段", cform="基本形", reading="ハナセル"),
            row("香る", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="カオル"),
            row("アエル", 9000, "名詞", "固有名詞", "地域", "一般", reading="アエル"),
            row("ナセル", 9000, "名詞", "固有名詞", "人名", "名", reading="ナセル"),
            row("奈世留", 9000, "名詞", "固有名詞", "人名", "名", reading="ナセル"),
            row("カオル", 9000, "名詞", "固有名詞", "人名", "名", reading="カオル"),
            row("ナサレ", 9000, "名詞", "固有名詞", "人名", "名", reading="ナサレ"),
            row("ソウル", 9000, "名詞", "固有名詞", "地域", "一般", reading="ソウル"),
        ]
        common = ["アウ\t会う", "ハナス\t話す", "カオル\t香る"]
        general = ["アウ\tあう\tverb\t-1300", "アウ\t会う\tverb\t-2000",
                   "アエル\t会える\tverb\t-900", "ハナス\t話す\tverb\t-4000",
                   "ハナセル\t話せる\tverb\t-2500", "カオル\t香る\tverb\t-1000"]
        text, log = run_generator(rows, common=common, kanji=KANJI, general=general)
        kept = {w[2] for w in parse(text)}
        cases = [("アエル", False),  # あえる: 会える, the potential of an everyday verb
                 ("ナセル", False),  # は + なせる: 話せる
                 ("奈世留", True),  # a name spelt with kanji is not judged by a particle's kana
                 ("カオル", True),  # a given name that is the plain form itself is typed as such
                 ("ナサレ", True),  # はなされ is no form the rule knows
                 ("ソウル", True)]  # そうる is no form of an everyday verb
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        self.assertIn("2 katakana names read as an everyday verb left out", log)
        # a counted name stays
        text, _ = run_generator(rows, ["3\tアエル\tアエル\t名詞,固有名詞,地域,一般,*"],
                                common=common, kanji=KANJI, general=general)
        self.assertIn("アエル", {w[2] for w in parse(text)})

    def test_common_nouns_far_rarer_than_a_form_of_suru_or_kuru_are_left_out(self):
        rows = [
            row("する", 9129, "動詞", "自立", ctype="サ変・スル", cform="基本形", reading="スル"),
            row("来る", 6064, "動詞", "自立", ctype="カ変・来ル", cform="基本形", reading="クル"),
            row("仕手", 6000, "名詞", "一般", reading="シテ"),
            row("市内", 6000, "名詞", "一般", reading="シナイ"),
            row("来手", 6000, "名詞", "一般", reading="キテ"),
            row("汽手", 6000, "名詞", "一般", reading="キテ"),
        ]
        # all four nouns are common; the general costs rank 仕手 and 汽手 far below the verbs'
        # forms, 市内 close to them; 来手 has no general cost and stays as a common noun does
        common = ["シテ\t仕手", "シナイ\t市内", "キテ\t来手", "キテ\t汽手"]
        general = ["シテ\t仕手\tnoun\t1180", "シナイ\t市内\tnoun\t-3000",
                   "キテ\t汽手\tnoun\t3700"]
        text, log = run_generator(rows, common=common, kanji=KANJI, general=general)
        kept = {w[2] for w in parse(text)}
        for word, expected in (("仕手", False), ("市内", True), ("来手", True), ("汽手", False)):
            with self.subTest(word=word):
                self.assertEqual(word in kept, expected)
        # a counted one stays
        text, _ = run_generator(rows, ["3\tシテ\t仕手\t名詞,一般,*,*,*"], common=common,
                                kanji=KANJI, general=general)
        self.assertIn("仕手", {w[2] for w in parse(text)})

    def test_damaged_tables_are_a_clear_error(self):
        cases = [
            ("common", ["カワ"], "common.tsv:2"),
            ("common", ["カワ\t川\t余分"], "common.tsv:2"),
            ("kanji", ["川\t48"], "kanji.tsv:2"),
            ("kanji", ["川川\t48\t1"], "kanji.tsv:2"),
            ("kanji", ["川\t４８\t1"], "kanji.tsv:2"),
        ]
        for table, lines, where in cases:
            with self.subTest(table=table, lines=lines):
                proc = run_generator([row("川", 5000, "名詞", "一般", reading="カワ")], check=False,
                                     **{table: lines})
                self.assertNotEqual(proc.returncode, 0)
                self.assertIn(where, proc.stderr)
                self.assertNotIn("Traceback", proc.stderr)



class GeneralCostTest(unittest.TestCase):
    def test_general_costs_order_homophones_and_unknown_words_follow(self):
        lines = [row("後援", 3000, "名詞", "サ変接続", reading="コウエン"),
                 row("公園", 3500, "名詞", "一般", reading="コウエン"),
                 row("光焔", 6000, "名詞", "一般", reading="コウエン"),
                 row("厚い", 4000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                     reading="アツイ"),
                 row("暑い", 4200, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                     reading="アツイ")]
        general = ["コウエン\t公園\tnoun\t-6400", "コウエン\t後援\tnoun\t-4700",
                   "アツイ\t暑い\tadj\t-5900", "アツイ\t厚い\tadj\t-5500"]
        text, _ = run_generator(lines, general=general)
        # a word UniDic never saw (光焔) follows the ones it saw, whatever IPADIC's cost
        self.assertEqual([w for w, _ in words_of(text, "ｺｳｴﾝ")], ["公園", "後援", "光焔"])
        self.assertEqual([w for w, _ in words_of(text, "ｱﾂ")], ["暑", "厚"])

    def test_a_kana_spelling_of_a_conjugating_word_follows_its_usual_kanji(self):
        # the documentation counts the kana of the auxiliary use (ていく) as the verb
        lines = [row("行く", 5000, "動詞", "自立", ctype="五段・カ行促音便", cform="基本形",
                     reading="イク"),
                 row("いく", 5000, "動詞", "自立", ctype="五段・カ行促音便", cform="基本形",
                     reading="イク")]
        general = ["イク\t行く\tverb\t-6900", "イク\tいく\tverb\t-6100"]
        counts = ["90\tイク\tいく\t動詞,自立,*,*,五段・カ行促音便"]
        text, _ = run_generator(lines, freq=counts, general=general)
        self.assertEqual([w for w, _ in words_of(text, "ｲ")][:2], ["行", "い"])
        # a kana spelling the general costs prefer keeps its place (いる before 居る)
        general = ["イク\t行く\tverb\t-5900", "イク\tいく\tverb\t-7400"]
        text, _ = run_generator(lines, freq=counts, general=general)
        self.assertEqual([w for w, _ in words_of(text, "ｲ")][:2], ["い", "行"])

    def test_rival_predicates_seen_a_few_times_follow_the_general_order(self):
        lines = [row("混む", 5000, "動詞", "自立", ctype="五段・マ行", cform="基本形", reading="コム"),
                 row("込む", 5000, "動詞", "自立", ctype="五段・マ行", cform="基本形", reading="コム"),
                 row("道", 5000, "名詞", "一般", reading="ミチ"),
                 row("未知", 5000, "名詞", "一般", reading="ミチ")]
        general = ["コム\t混む\tverb\t-2800", "コム\t込む\tverb\t-1400",
                   "ミチ\t道\tnoun\t-2800", "ミチ\t未知\tnoun\t-1400"]
        verb = "\tコム\t%s\t動詞,自立,*,*,五段・マ行"
        noun = "\tミチ\t%s\t名詞,一般,*,*,*"
        cases = [  # counts of 混む and 込む (道 and 未知 alike), first verb, first noun
            ((4, 11), "混", "未知"),  # a few counts: the general order; nouns keep the counts'
            ((40, 400), "込", "未知"),  # the documentation has seen the reading often
            ((0, 11), "込", "未知"),  # a word never counted is no rival of a counted one
            ((11, 4), "混", "道"),
        ]
        for (a, b), first_verb, first_noun in cases:
            counts = [str(n) + (form % w) for n, w, form in ((a, "混む", verb), (b, "込む", verb),
                                                            (a, "道", noun), (b, "未知", noun))
                      if n]
            text, _ = run_generator(lines, freq=counts, general=general)
            with self.subTest(counts=(a, b)):
                self.assertEqual(words_of(text, "ｺ")[0][0], first_verb)
                self.assertEqual(words_of(text, "ﾐﾁ")[0][0], first_noun)

    def test_nouns_seen_a_handful_of_times_follow_the_general_order(self):
        lines = [row("道", 5000, "名詞", "一般", reading="ミチ"),
                 row("未知", 5000, "名詞", "一般", reading="ミチ")]
        general = ["ミチ\t道\tnoun\t-3800", "ミチ\t未知\tnoun\t-1400"]
        noun = "\tミチ\t%s\t名詞,一般,*,*,*"
        cases = [  # counts of 道 and 未知, the first noun
            ((1, 6), "道"),  # a handful of uses in software text: the general order
            ((0, 6), "道"),  # an uncounted noun of the reading keeps its place in that order
            ((2, 20), "未知"),  # enough uses: the documentation decides
            ((0, 20), "未知"),
        ]
        for (a, b), first in cases:
            counts = [str(n) + (noun % w) for n, w in ((a, "道"), (b, "未知")) if n]
            text, _ = run_generator(lines, freq=counts, general=general)
            with self.subTest(counts=(a, b)):
                self.assertEqual(words_of(text, "ﾐﾁ")[0][0], first)

    def test_predicate_homophones_follow_their_everyday_order(self):
        # IPADIC's costs (and the counts of 返り値 read as 返り + 値) put the rarer predicate first
        v5s, v5r, v1 = "五段・サ行", "五段・ラ行", "一段"
        lines = [row("放す", 3000, "動詞", "自立", ctype=v5s, cform="基本形", reading="ハナス"),
                 row("離す", 4000, "動詞", "自立", ctype=v5s, cform="基本形", reading="ハナス"),
                 row("話す", 5000, "動詞", "自立", ctype=v5s, cform="基本形", reading="ハナス"),
                 row("返る", 3000, "動詞", "自立", ctype=v5r, cform="基本形", reading="カエル"),
                 row("帰る", 6000, "動詞", "自立", ctype=v5r, cform="基本形", reading="カエル"),
                 row("変える", 5000, "動詞", "自立", ctype=v1, cform="基本形", reading="カエル"),
                 row("返す", 3000, "動詞", "自立", ctype=v5s, cform="基本形", reading="カエス"),
                 row("帰す", 6000, "動詞", "自立", ctype=v5s, cform="基本形", reading="カエス"),
                 row("切る", 3000, "動詞", "自立", ctype=v5r, cform="基本形", reading="キル"),
                 row("着る", 5000, "動詞", "自立", ctype=v1, cform="基本形", reading="キル")]
        text, _ = run_generator(lines)
        cases = [  # reading, part of speech, the order of its words
            ("ﾊﾅ", 25, ["話", "離", "放"]),
            ("ｶｴ", 30, ["帰", "返"]),
            ("ｶｴ", 33, ["変え"]),
            ("ｶｴ", 25, ["返", "帰"]),  # 返す, not a rival of 帰る: no set names it
            ("ｷ", 30, ["切"]),  # a set not in the table keeps its costs
        ]
        for reading, hinshi, order in cases:
            with self.subTest(reading=reading, hinshi=hinshi):
                self.assertEqual([w for w, h in words_of(text, reading) if h == hinshi], order)
        # the set orders across parts of speech: 帰る, 変える, 返る
        kae = [w for w, h in words_of(text, "ｶｴ") if h in (30, 33)]
        self.assertEqual(kae, ["帰", "変え", "返"])

    def test_more_everyday_predicate_sets_follow_their_order(self):
        # sets of the longer table: a one-row verb (炊ける), a five-row verb, an adjective
        v1, v5k = "一段", "五段・カ行イ音便"
        lines = [row("長ける", 3000, "動詞", "自立", ctype=v1, cform="基本形", reading="タケル"),
                 row("炊ける", 6000, "動詞", "自立", ctype=v1, cform="基本形", reading="タケル"),
                 row("挙げる", 3000, "動詞", "自立", ctype=v1, cform="基本形", reading="アゲル"),
                 row("揚げる", 4000, "動詞", "自立", ctype=v1, cform="基本形", reading="アゲル"),
                 row("上げる", 6000, "動詞", "自立", ctype=v1, cform="基本形", reading="アゲル"),
                 row("焚く", 3000, "動詞", "自立", ctype=v5k, cform="基本形", reading="タク"),
                 row("炊く", 6000, "動詞", "自立", ctype=v5k, cform="基本形", reading="タク"),
                 row("硬い", 3000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                     reading="カタイ"),
                 row("固い", 6000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                     reading="カタイ")]
        text, _ = run_generator(lines)
        cases = [  # reading, part of speech, the order of its words
            ("ﾀｹ", 33, ["炊け", "長け"]),
            ("ｱｹﾞ", 33, ["上げ", "挙げ", "揚げ"]),
            ("ﾀ", 23, ["炊", "焚"]),
            ("ｶﾀ", 37, ["固", "硬"]),
        ]
        for reading, hinshi, order in cases:
            with self.subTest(reading=reading, hinshi=hinshi):
                self.assertEqual([w for w, h in words_of(text, reading) if h == hinshi], order)

    def test_noun_homophones_follow_their_everyday_order(self):
        # IPADIC's costs put the rarer noun first (音頭, 丘陵, 紅潮)
        lines = [row("音頭", 3000, "名詞", "一般", reading="オンド"),
                 row("温度", 5000, "名詞", "一般", reading="オンド"),
                 row("丘陵", 3000, "名詞", "一般", reading="キュウリョウ"),
                 row("給料", 6000, "名詞", "一般", reading="キュウリョウ"),
                 row("好調", 2000, "名詞", "形容動詞語幹", reading="コウチョウ"),
                 row("紅潮", 3000, "名詞", "サ変接続", reading="コウチョウ"),
                 row("校長", 5000, "名詞", "一般", reading="コウチョウ"),
                 row("機能", 3000, "名詞", "サ変接続", reading="キノウ"),
                 row("昨日", 5000, "名詞", "一般", reading="キノウ")]
        text, _ = run_generator(lines)
        cases = [  # reading, the order of its nouns
            ("ｵﾝﾄﾞ", ["温度", "音頭"]),
            ("ｷｭｳﾘｮｳ", ["給料", "丘陵"]),
            # a word of the reading outside the set keeps its place before both
            ("ｺｳﾁｮｳ", ["好調", "校長", "紅潮"]),
            # a pair the two kinds of text use the other way round is not in the table
            ("ｷﾉｳ", ["機能", "昨日"]),
        ]
        for reading, order in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, h in words_of(text, reading)], order)

    def test_adjectival_homophones_follow_their_everyday_order(self):
        # IPADIC prices 重な below 主な; the noun 重 of another kind keeps its own place
        lines = [row("重", 2000, "名詞", "形容動詞語幹", reading="オモ"),
                 row("主", 4000, "名詞", "形容動詞語幹", reading="オモ"),
                 row("面", 3000, "名詞", "一般", reading="オモ")]
        text, _ = run_generator(lines)
        self.assertEqual([w for w, h in words_of(text, "ｵﾓ") if h == 11], ["主", "重"])
        self.assertEqual([w for w, h in words_of(text, "ｵﾓ") if h == 1], ["面"])

    def test_homophones_of_different_kinds_follow_their_everyday_order(self):
        # IPADIC prices the adjectival 優良 below the paid 有料, and the court 簡裁 below the
        # region 関西, a name of a place
        lines = [row("優良", 2000, "名詞", "形容動詞語幹", reading="ユウリョウ"),
                 row("有料", 4000, "名詞", "一般", reading="ユウリョウ"),
                 row("簡裁", 2000, "名詞", "一般", reading="カンサイ"),
                 row("関西", 4000, "名詞", "固有名詞", "地域", "一般", reading="カンサイ")]
        text, _ = run_generator(lines)
        self.assertEqual([w for w, h in words_of(text, "ﾕｳﾘｮｳ")], ["有料", "優良"])
        self.assertEqual([w for w, h in words_of(text, "ｶﾝｻｲ")][:2], ["関西", "簡裁"])

    def test_place_suffixes_give_their_slot_to_the_noun_that_ends_compounds(self):
        # the analysis makes noun + suffix one clause: カーソル市, 引用府, 何も市内
        lines = [row("市", 14123, "名詞", "接尾", "地域", reading="イチ"),
                 row("位置", 3000, "名詞", "サ変接続", reading="イチ"),
                 row("府", 11202, "名詞", "接尾", "地域", reading="フ"),
                 row("符", 6000, "名詞", "一般", reading="フ"),
                 row("大阪", 4000, "名詞", "固有名詞", "地域", "一般", reading="オオサカ"),
                 row("市内", 12879, "名詞", "接尾", "地域", reading="シナイ"),
                 row("市内", 5000, "名詞", "一般", reading="シナイ"),
                 row("県", 6399, "名詞", "接尾", "地域", reading="ケン")]
        text, _ = run_generator(lines)
        cases = [  # reading, its words and parts of speech
            ("ｲﾁ", [("位置", 9), ("位置", 21)]),
            ("ﾌ", [("符", 1), ("符", 21)]),
            # the places the suffix ended are listed whole
            ("ｵｵｻｶﾌ", [("大阪府", 5)]),
            ("ｼﾅｲ", [("市内", 1)]),
            # a place suffix outside the table stays
            ("ｹﾝ", [("県", 21)]),
        ]
        for reading, words in cases:
            with self.subTest(reading=reading):
                self.assertEqual(sorted(words_of(text, reading)), sorted(words))

    def test_frequent_common_predicates_are_never_left_out_as_misleading(self):
        # the kana of a short stem start many words of the counted text (ネ of ネットワーク)
        lines = [row("寝る", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="ネル"),
                 row("腫れる", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="ハレル"),
                 row("利する", 6000, "動詞", "自立", ctype="サ変・−スル", cform="基本形",
                     reading="リスル"),
                 row("参る", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="マイル"),
                 row("揉める", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="モメル")]
        general = ["ネル	寝る	verb	-2300", "ハレル	腫れる	verb	-1000",
                   "リスル	利する	verb	-3000", "マイル	参る	verb	-6500",
                   "モメル	揉める	verb	-3000"]
        common = ["ネル	寝る", "ハレル	腫れる", "リスル	利する"]
        freq = ["5000	ネ	*	読み,内", "5000	ハレ	*	読み,越", "5000	リス	*	読み,越",
                "5000	マイリ	*	読み,越", "5000	モメ	*	読み,越"]
        text, _ = run_generator(lines, freq, common=common, kanji=KANJI, general=general)
        cases = [("ﾈ", ["寝"]),  # frequent in general text: stays
                 ("ﾊﾚ", []),  # common but not frequent enough: the evidence decides
                 ("ﾘ", []),  # a one-kanji suru stem would take the place of loan words
                 ("ﾏｲ", ["参"]),  # not common in EDICT, but among the most frequent
                 ("ﾓﾒ", [])]  # neither common nor frequent enough
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], expected)

    def test_short_loan_words_that_read_as_everyday_words_are_left_out(self):
        lines = [row("値", 3000, "名詞", "一般", reading="ネ"),
                 row("ネガ", 3000, "名詞", "一般", reading="ネガ"),
                 row("寝る", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="ネル"),
                 row("ネル", 3000, "名詞", "一般", reading="ネル"),
                 row("目", 3000, "名詞", "一般", reading="メ"),
                 row("メモ", 3000, "名詞", "サ変接続", reading="メモ"),
                 row("メモ", 3000, "名詞", "一般", reading="メモ"),
                 row("模", 3000, "名詞", "一般", reading="モ"),
                 row("トリガ", 3000, "名詞", "サ変接続", reading="トリガ"),
                 row("鳥", 3000, "名詞", "一般", reading="トリ"),
                 row("パン", 3000, "名詞", "一般", reading="パン")]
        common = ["ネ\t値", "ネル\t寝る", "メ\t目", "トリ\t鳥", "ネガ\tネガ"]
        general = ["ネル\t寝る\tverb\t-2300"]
        counts = ["3\tネガ\tネガ\t名詞,一般,*,*,*", "6\tメモ\tメモ\t名詞,サ変接続,*,*,*",
                  "2\tトリガ\tトリガ\t名詞,サ変接続,*,*,*", "1\tネル\tネル\t名詞,一般,*,*,*"]
        text, _ = run_generator(lines, freq=counts, common=common, kanji=KANJI, general=general)
        cases = [
            ("ﾈｶﾞ", []),  # 値が, whatever EDICT and a few counts say
            ("ﾈﾙ", []),  # 寝る, though counted once
            ("ﾒﾓ", ["メモ"]),  # counted often enough as a suru noun: the plain noun stays too
            ("ﾄﾘｶﾞ", ["トリガ"]),  # three kana: stays, however few its counts
            ("ﾊﾟﾝ", ["パン"]),  # reads as no everyday words
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], expected)
        # a word of today chosen by hand stays, though it reads as a common word and が too
        text, _ = run_generator(lines, freq=counts, common=common, kanji=KANJI, general=general,
                                current=["ネガ\tネガ\tn"])
        self.assertEqual([w for w, _ in words_of(text, "ﾈｶﾞ")], ["ネガ"])

    def test_interjections_come_before_a_far_rarer_noun_of_their_reading(self):
        # IPADIC's costs, the documentation counts (運 of 運用 and 運転) and the common bonus
        # put the noun first
        lines = [row("運", 3535, "名詞", "一般", reading="ウン"),
                 row("うん", 3328, "感動詞", reading="ウン"),
                 row("親", 3000, "名詞", "一般", reading="オヤ"),
                 row("おや", 4000, "感動詞", reading="オヤ"),
                 row("嫌", 3320, "名詞", "形容動詞語幹", reading="イヤ"),
                 row("いや", 4948, "感動詞", reading="イヤ"),
                 row("いや", 4948, "接続詞", reading="イヤ")]
        general = ["ウン\t運\tnoun\t-753", "ウン\tうん\tother\t-7945",
                   "オヤ\t親\tnoun\t-2822", "オヤ\tおや\tother\t-2758",
                   "イヤ\t嫌\tnoun\t-835", "イヤ\tいや\tother\t-6560"]
        common = ["ウン\t運", "ウン\tうん", "オヤ\t親", "オヤ\tおや", "イヤ\t嫌"]
        counts = ["180\tウン\t運\t名詞,一般,*,*,*"]
        text, _ = run_generator(lines, freq=counts, common=common, kanji=KANJI, general=general)
        cases = [
            ("ｳﾝ", "うん"),  # the answer, far more usual than the noun
            ("ｲﾔ", "いや"),  # its other part of speech does not hold it back
            ("ｵﾔ", "親"),  # the general costs see the two about as often: the noun stays
        ]
        for reading, first in cases:
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading)[0][0], first)

    def test_a_broken_general_table_stops_the_generator(self):
        proc = run_generator(FIXTURE, check=False, general=["コウエン\t公園\tnoun"])
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn("expected reading, written form, group and cost", proc.stderr)


class HonorificTest(unittest.TestCase):
    def test_go_before_verbal_nouns_and_o_before_continuatives(self):
        lines = [row("確認", 3000, "名詞", "サ変接続", reading="カクニン"),
                 row("互角", 4000, "名詞", "一般", reading="ゴカク"),
                 row("誤解", 3000, "名詞", "サ変接続", reading="ゴカイ"),
                 row("会", 3000, "名詞", "サ変接続", reading="カイ"),
                 row("待つ", 5000, "動詞", "自立", ctype="五段・タ行", cform="基本形",
                     reading="マツ"),
                 row("待ち", 5000, "動詞", "自立", ctype="五段・タ行", cform="連用形",
                     base="待つ", reading="マチ")]
        common = ["カクニン\t確認", "ゴカイ\t誤解", "カイ\t会", "マツ\t待つ"]
        general = ["カクニン\t確認\tnoun\t-6400", "マツ\t待つ\tverb\t-5400"]
        text, _ = run_generator(lines, common=common, kanji=KANJI, general=general)
        # ご確認 is one word, and so is お待ち (both take suru: ご確認ください, お待ちする)
        self.assertIn(("ご確認", 9), [(w, h) for w, h in words_of(text, "ｺﾞｶｸﾆﾝ")])
        self.assertIn(("お待ち", 9), [(w, h) for w, h in words_of(text, "ｵﾏﾁ")])
        # a reading that is a common word's stays that word's (ごかい is 誤解), and a single
        # kanji takes no ご
        spellings = [w for w, _ in words_of(text, "ｺﾞｶｲ")]
        self.assertEqual(spellings[0], "誤解")
        self.assertNotIn("ご会", spellings)

    def test_honorific_homophones_are_all_made_the_everyday_one_first(self):
        def verb(stem, kana, cost):
            return [row(stem + "る", cost, "動詞", "自立", ctype="五段・ラ行", cform="基本形",
                        reading=kana + "ル"),
                    row(stem + "り", cost, "動詞", "自立", ctype="五段・ラ行", cform="連用形",
                        base=stem + "る", reading=kana + "リ")]
        lines = [row("健闘", 3000, "名詞", "サ変接続", reading="ケントウ"),
                 row("検討", 4000, "名詞", "サ変接続", reading="ケントウ"),
                 row("酸化", 3000, "名詞", "サ変接続", reading="サンカ"),
                 row("参加", 4000, "名詞", "サ変接続", reading="サンカ")]
        lines += verb("捕", "ト", 5000) + verb("取", "ト", 5000)
        lines += verb("斬", "キ", 5000) + verb("切", "キ", 5000)
        common = ["ケントウ\t健闘", "ケントウ\t検討", "サンカ\t酸化", "サンカ\t参加",
                  "トル\t捕る", "トル\t取る", "キル\t斬る", "キル\t切る"]
        # the verbs' general costs put the rare one first, as UniDic's do for these
        general = ["トル\t捕る\tverb\t-7000", "トル\t取る\tverb\t-4700",
                   "キル\t斬る\tverb\t-4500", "キル\t切る\tverb\t-3900"]
        kanji = KANJI + ["取\t122\t3", "捕\t604\t8", "切\t324\t2", "斬\t2132\t8"]
        freq = ["38\tケントウ\t検討\t名詞,サ変接続,*,*,*",
                "59\tサンカ\t参加\t名詞,サ変接続,*,*,*"]
        text, _ = run_generator(lines, freq=freq, common=common, kanji=kanji, general=general)
        # the first compound met never takes the reading from the others, and the word of
        # requests and notices comes first whatever the costs of the list
        self.assertEqual([w for w, _ in words_of(text, "ｺﾞｹﾝﾄｳ")][:2], ["ご検討", "ご健闘"])
        self.assertEqual([w for w, _ in words_of(text, "ｺﾞｻﾝｶ")][:2], ["ご参加", "ご酸化"])
        # お+continuative follows the everyday kanji of the sound
        for reading, want in (("ｵﾄﾘ", ["お取り", "お捕り"]), ("ｵｷﾘ", ["お切り", "お斬り"])):
            got = [w for w, _ in words_of(text, reading) if w.startswith("お")]
            self.assertEqual(got, want)

    def test_honorific_compounds_follow_the_everyday_order_of_the_predicates(self):
        def verb(stem, kana, cost):
            return [row(stem + "りる", cost, "動詞", "自立", ctype="一段", cform="基本形",
                        reading=kana + "リル"),
                    row(stem + "り", cost, "動詞", "自立", ctype="一段", cform="連用形",
                        base=stem + "りる", reading=kana + "リ")]
        lines = verb("下", "オ", 5000) + verb("降", "オ", 5000)
        lines += [row("折る", 5000, "動詞", "自立", ctype="五段・ラ行", cform="基本形",
                      reading="オル"),
                  row("折り", 5000, "動詞", "自立", ctype="五段・ラ行", cform="連用形",
                      base="折る", reading="オリ")]
        common = ["オリル\t下りる", "オリル\t降りる", "オル\t折る"]
        general = ["オリル\t下りる\tverb\t-1500", "オリル\t降りる\tverb\t-1500",
                   "オル\t折る\tverb\t-3000"]
        # the school grades put 下 (first year) and 折 (fourth) before 降 (sixth)
        kanji = KANJI + ["下\t50\t1", "降\t600\t6", "折\t900\t4"]
        text, _ = run_generator(lines, common=common, kanji=kanji, general=general)
        # the set of おりる swaps its own places into its everyday order (お降り takes the first
        # place, お下り's by its kanji); 折る keeps its place, the second
        costs = {w[2]: w[4] for w in parse(text) if w[0] == hw("ｵｵﾘ")}
        ranked = sorted(costs.values())
        self.assertEqual(costs["お降り"], ranked[0])
        self.assertEqual(costs["お折り"], ranked[1])
        self.assertLess(costs["お降り"], costs["お下り"])

    def test_a_listed_polite_word_before_its_kana_spelling_of_the_same_cost(self):
        lines = [row("お先に", 6048, "副詞", "一般", reading="オサキニ"),
                 row("おさきに", 6048, "副詞", "一般", reading="オサキニ"),
                 row("先に", 5000, "副詞", "一般", reading="サキニ"),
                 row("お味御付", 6000, "名詞", "一般", reading="オミオツケ"),
                 row("おみおつけ", 6000, "名詞", "一般", reading="オミオツケ")]
        common = ["サキニ\t先に"]
        honorifics = ["オサキニ\tお先に", "オミオツケ\tお味御付"]
        text, _ = run_generator(lines, common=common, honorifics=honorifics, general=[],
                                kanji=KANJI + ["先\t37\t1", "味\t442\t3", "御\t651\t8", "付\t197\t4"])
        # IPADIC's tie goes to the spelling EDICT lists, where its plain word is common
        self.assertEqual([w for w, _ in words_of(text, "ｵｻｷﾆ")][:2], ["お先に", "おさきに"])
        self.assertEqual([w for w, _ in words_of(text, "ｵﾐｵﾂｹ")][:2], ["おみおつけ", "お味御付"])

    def test_purpose_compounds_of_common_verbs(self):
        verb = verb_rows
        lines = (verb("取", "ト", "五段・ラ行", "る", "り", 5000)
                 + verb("捕", "ト", "五段・ラ行", "る", "り", 5000)
                 + verb("会", "ア", "五段・ワ行促音便", "う", "い", 5000)
                 + verb("合", "ア", "五段・ワ行促音便", "う", "い", 5000)
                 + verb("見", "ミ", "一段", "る", "", 5000)
                 + verb("切", "キ", "五段・ラ行", "る", "り", 5000)
                 + verb("干", "ホ", "一段", "る", "", 5000)
                 + verb("稀", "マレ", "五段・ラ行", "る", "り", 5000)
                 + [row("霧似入る", 5000, "動詞", "自立", ctype="五段・ラ行", cform="基本形",
                        reading="キリニイル"),
                    row("醜い", 5000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                        reading="ミニクイ"),
                    row("箕肉", 5000, "名詞", "一般", reading="ミニク")])
        common = ["トル\t取る", "トル\t捕る", "アウ\t会う", "アウ\t合う", "ミル\t見る",
                  "キル\t切る", "ヒル\t干る", "マレル\t稀る", "キリニイル\t霧似入る"]
        # UniDic's costs put 捕る first; the everyday order of the predicate sets puts 取る
        # first. 会う before 合う has no set: the general costs decide.
        general = ["トル\t捕る\tverb\t-7000", "トル\t取る\tverb\t-4700",
                   "アウ\t会う\tverb\t-1944", "アウ\t合う\tverb\t-1573",
                   "ミル\t見る\tverb\t-2784", "キル\t切る\tverb\t-3000",
                   "ヒル\t干る\tverb\t-3000", "マレル\t稀る\tverb\t-1000"]
        kanji = KANJI + ["取\t122\t3", "捕\t604\t8", "会\t100\t2", "合\t101\t2",
                         "見\t50\t1", "切\t300\t2", "霧\t800\t9", "似\t20\t2", "入\t700\t5", "干\t900\t6", "稀\t2000\t9"]
        text, log = run_generator(lines, common=common, kanji=kanji, general=general)
        self.assertEqual([w for w, _ in words_of(text, "ﾄﾘﾆｲ")], ["取りに行", "捕りに行"])
        self.assertEqual([w for w, _ in words_of(text, "ﾄﾘﾆｲｯ")], ["取りに行っ", "捕りに行っ"])
        self.assertEqual([w for w, _ in words_of(text, "ｱｲﾆｲ")], ["会いに行", "合いに行"])
        words = parse(text)
        kinds = {(w[0], w[2]): w[3] for w in words}
        self.assertEqual(kinds[(hw("ﾐﾆｲ"), "見に行")], 23)      # 行く: ka row
        self.assertEqual(kinds[(hw("ﾐﾆｲｯ"), "見に行っ")], 33)   # 行った, 行って
        # 来る as its three heads
        for head in ("ﾐﾆｷ", "ﾐﾆｸ", "ﾐﾆｺ"):
            self.assertEqual(kinds[(hw(head), "見に来")], 34)
        # a one-kana continuative makes none (干に), nor does one whose stem a verb has (着に
        # 行った would take 気に入った), nor a verb the general costs rank rare; words with
        # other endings do not stand in the way (醜い, a noun)
        self.assertEqual(words_of(text, "ﾎﾆｲ"), [])
        self.assertEqual([w for w, _ in words_of(text, "ｷﾘﾆｲ")], ["霧似入"])
        self.assertEqual(words_of(text, "ﾏﾚﾘﾆｲ"), [])
        # 出かける as a verb of going (撮りに出かける), a one-row stem of its own
        self.assertEqual([w for w, _ in words_of(text, "ﾄﾘﾆﾃﾞｶｹ")], ["取りに出かけ", "捕りに出かけ"])
        self.assertEqual(kinds[(hw("ﾐﾆﾃﾞｶｹ"), "見に出かけ")], 33)

    def test_compound_heads_are_suffixes_at_their_cost(self):
        # 質問攻め, 学校帰り: a head IPADIC lists as a suffix takes the cheaper of the two costs,
        # one it lacks comes in; the noun of the same spelling stays as it was
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        zeme, gaeri = wl.to_reading("ゼメ"), wl.to_reading("ガエリ")
        words = [(zeme, 12228, "攻め", 21), (zeme, 9000, "攻め", 1)]
        out = wl.compound_heads(words, [("ゼメ", "攻め"), ("ガエリ", "帰り")], 6000)
        self.assertEqual(sorted(out), sorted([(zeme, 6000, "攻め", 21), (zeme, 9000, "攻め", 1),
                                              (gaeri, 6000, "帰り", 21)]))
        cheap = wl.compound_heads([(zeme, 5000, "攻め", 21)], [("ゼメ", "攻め")], 6000)
        self.assertEqual(cheap, [(zeme, 5000, "攻め", 21)])

    def test_tied_compounds_go_in_the_order_of_their_heads(self):
        # 紹介状 before 照会状 at one cost, as 紹介 is the commoner head; compounds with another
        # last kanji (免税店, 免税点) or no head of the list, and other costs, stay as they were
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        r = wl.to_reading
        jou, shoukai, ten = r("ショウカイジョウ"), r("ショウカイ"), r("メンゼイテン")
        words = [(jou, 9500, "照会状", 1), (jou, 9500, "紹介状", 1), (jou, 9500, "詳解状", 1),
                 (jou, 9000, "商会状", 1),
                 (shoukai, -3000, "紹介", 9), (shoukai, 1200, "照会", 9),
                 (ten, 9500, "免税点", 1), (ten, 9500, "免税店", 1)]
        out = dict(((x, w), c) for x, c, w, h in wl.break_ties_by_parts(words))
        self.assertEqual([out[(jou, w)] for w in ("紹介状", "照会状", "詳解状", "商会状")],
                         [9500, 9501, 9502, 9000])
        self.assertEqual(out[(ten, "免税点")], 9500)
        self.assertEqual(out[(ten, "免税店")], 9500)

    def test_a_spelling_of_mixed_kana_goes_after_the_kanji_of_its_reading(self):
        # コイのぼり after 鯉のぼり, ゴロあわせ after 語呂合わせ; a spelling in one script
        # (ジャガイモ), a reading with no kanji spelling and a verb stem keep their costs
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        koi, goro, jaga = (wl.to_reading(k) for k in ("コイノボリ", "ゴロアワセ", "ジャガイモ"))
        bata, baka = wl.to_reading("バタクサ"), wl.to_reading("バカゲ")
        words = [(koi, 5000, "コイのぼり", 1), (koi, 9000, "鯉のぼり", 1),
                 (goro, 5000, "ゴロあわせ", 1), (goro, 6000, "語呂合わせ", 1),
                 (goro, 7000, "語呂合せ", 1),
                 (jaga, 4000, "ジャガイモ", 1), (jaga, 5000, "じゃが芋", 1),
                 (bata, 4000, "バタくさ", 1), (baka, 4000, "バカげ", 33), (baka, 5000, "馬鹿げ", 33)]
        out = dict(((r, w), c) for r, c, w, h in wl.mixed_kana_after_kanji(words))
        self.assertEqual(out[(koi, "コイのぼり")], 9001)
        self.assertEqual(out[(goro, "ゴロあわせ")], 6001)
        self.assertEqual(out[(goro, "語呂合せ")], 7000)
        self.assertEqual(out[(jaga, "ジャガイモ")], 4000)
        self.assertEqual(out[(bata, "バタくさ")], 4000)
        self.assertEqual(out[(baka, "バカげ")], 4000)

    def test_no_purpose_compound_of_the_kana_of_a_place(self):
        # 海に行く, 店に行く: the place the relation data names wins over 生み, 見せ; 撮り, the
        # kana of no place (鳥 is an animal), keeps its compounds
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        notes = {}
        words = wl.place_purpose_compounds([], [("ウミ", "生み", 6000), ("ミセ", "見せ", 6000),
                                                ("トリ", "撮り", 6000)], notes,
                                           wl.place_readings())
        self.assertEqual(sorted({w[2] for w in words}),
                         ["撮りに出かけ", "撮りに来", "撮りに行", "撮りに行っ"])
        self.assertTrue({"ウミ", "ミセ", "マチ"} <= wl.place_readings())
        self.assertNotIn("トリ", wl.place_readings())

    def test_productive_compounds_of_common_verbs(self):
        verb = verb_rows
        lines = (verb("書", "カ", "五段・カ行イ音便", "く", "き", 5000)
                 + verb("掛", "カ", "一段", "ける", "け", 5000)
                 + verb("稀", "マレ", "五段・ラ行", "る", "り", 5000)
                 + verb("減", "ヘ", "五段・ラ行", "る", "り", 5000)
                 + verb("始", "ハジ", "一段", "める", "め", 5000)
                 + verb("続", "ツヅ", "一段", "ける", "け", 5000)
                 + verb("直", "ナオ", "五段・サ行", "す", "し", 5000)
                 + [row("掻き直す", 5000, "動詞", "自立", ctype="五段・サ行", cform="基本形",
                        reading="カキナオス"),
                    row("下記", 5000, "名詞", "一般", reading="カキ")])
        common = ["カク	書く", "カケル	掛ける", "マレル	稀る", "ハジメル	始める",
                  "ナオス	直す", "カキナオス	掻き直す", "カキ	下記", "ヘル	減る",
                  "ツヅケル	続ける"]
        general = ["カク	書く	verb	-4000", "カケル	掛ける	verb	-3000",
                   "マレル	稀る	verb	-800", "ハジメル	始める	verb	-3000",
                   "ナオス	直す	verb	-3000", "ヘル	減る	verb	-1200",
                   "ツヅケル	続ける	verb	-3000"]
        kanji = KANJI + ["書	200	2", "掛	900	8", "稀	2000	9", "始	300	3",
                         "直	300	2", "掻	2400	9", "下	50	1", "記	400	2", "減	500	5",
                         "続	400	4"]
        text, log = run_generator(lines, common=common, kanji=kanji, general=general)
        words = parse(text)
        kinds = {(w[0], w[2]): w[3] for w in words}
        self.assertEqual(kinds[(hw("ｶｷﾊｼﾞﾒ"), "書き始め")], 33)
        # かける is written in kana, after a continuative too
        self.assertEqual(kinds[(hw("ｶｹﾅｵ"), "かけ直")], 25)
        # a reading that holds a verb already keeps it alone; a rare verb makes none
        self.assertEqual([w for w, _ in words_of(text, "ｶｷﾅｵ")], ["掻き直"])
        self.assertEqual(words_of(text, "ﾏﾚﾘﾊｼﾞﾒ"), [])
        # かねる in kana after a continuative, がち making an adjectival noun
        self.assertEqual(kinds[(hw("ｶｷｶﾈ"), "書きかね")], 33)
        self.assertEqual(kinds[(hw("ｶｷｶﾞﾁ"), "書きがち")], 39)
        # a verb too rare for a purpose compound still makes the productive ones (減り続ける)
        self.assertEqual(words_of(text, "ﾍﾘﾆｲ"), [])
        self.assertEqual([w for w, _ in words_of(text, "ﾍﾘﾂﾂﾞｹ")], ["減り続け"])
        self.assertEqual(kinds[(hw("ﾍﾘﾊｼﾞﾒ"), "減り始め")], 33)
        # the compound of かける is the noun of a thing left half done as well (書きかけの手紙)
        self.assertEqual(sorted(h for w, h in words_of(text, "ｶｷｶｹ") if w == "書きかけ"),
                         [1, 33])
        self.assertEqual([h for w, h in words_of(text, "ｶｷﾊｼﾞﾒ") if w == "書き始め"], [33])

    def test_adverbs_that_are_nouns_too_get_a_noun_behind_them(self):
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        notes = {}
        r = wl.to_reading
        words = [(r("イツモ"), -5298, "いつも", 14), (r("イツモ"), 6493, "何時も", 14),
                 (r("フルク"), 1222, "古く", 14), (r("フルク"), 900, "古く", 1),
                 (r("モット"), -4000, "もっと", 14)]
        out = wl.adverbs_as_nouns(words, {("イツモ", "いつも"), ("フルク", "古く")}, notes)
        # いつも takes the particles of a noun (いつもの) and stays the reading's first word; a
        # spelling the table lacks (何時も) and an adverb alone (もっと) stay adverbs, and a
        # noun the list holds (古く) is not made again
        self.assertEqual(sorted(set(out) - set(words)), [(r("イツモ"), -5297, "いつも", 1)])
        self.assertEqual(notes["adverbs made nouns too"], 1)

    def test_manner_nouns_of_common_verbs(self):
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        notes = {}
        held = (wl.to_reading("ミカタ"), 4000, "味方", 1)
        words = wl.place_manner_nouns([held], [("ワタシ", "渡し", 6000), ("ミ", "見", 5000)],
                                      notes)
        # the continuative with 方 as a noun at the continuative's cost; a reading the list
        # holds keeps its word alone
        self.assertIn((wl.to_reading("ワタシカタ"), 6000, "渡し方", 1), words)
        self.assertEqual([w for w in words if w[0] == held[0]], [held])
        self.assertEqual(notes["manner nouns added"], 1)

    def test_productive_compounds_of_a_verb_spelt_in_kana(self):
        verb = verb_rows
        lines = (verb("成", "ナ", "五段・ラ行", "る", "り", 5000)
                 + verb("鳴", "ナ", "五段・ラ行", "る", "り", 5500)
                 + verb("書", "カ", "五段・カ行イ音便", "く", "き", 5000)
                 + [row("なる", 100, "動詞", "自立", ctype="五段・ラ行", cform="基本形",
                        reading="ナル")])
        common = ["ナル	成る", "ナル	鳴る", "カク	書く", "ナル	なる"]
        general = ["ナル	成る	verb	-3000", "ナル	鳴る	verb	-3000", "ナル	なる	verb	-9000",
                   "カク	書く	verb	-4000"]
        kanji = KANJI + ["成	300	4", "鳴	600	2", "書	200	2"]
        text, log = run_generator(lines, common=common, kanji=kanji, general=general)
        # the verb the list spells first in kana makes its compounds in kana first; one spelt
        # in kanji keeps them in kanji alone
        self.assertEqual([w for w, _ in words_of(text, "ﾅﾘｶﾞﾁ")][0], "なりがち")
        self.assertIn("成りがち", [w for w, _ in words_of(text, "ﾅﾘｶﾞﾁ")])
        self.assertEqual([w for w, _ in words_of(text, "ｶｷｶﾞﾁ")], ["書きがち"])

    def test_compounds_edict_lists_are_made_where_a_common_word_has_the_reading(self):
        def verb(stem, kana, row_kind, ending, kana_ending, cost):
            return [row(stem + ending[0], cost, "動詞", "自立", ctype=row_kind, cform="基本形",
                        reading=kana + kana_ending[0]),
                    row(stem + ending[1], cost, "動詞", "自立", cform="連用形",
                        base=stem + ending[0], ctype=row_kind, reading=kana + kana_ending[1])]
        lines = [row("及び", 1000, "接続詞", "*", reading="オヨビ")]
        lines += verb("呼", "ヨ", "五段・バ行", ("ぶ", "び"), ("ブ", "ビ"), 5000)
        lines += verb("欠", "カ", "一段", ("ける", "け"), ("ケル", "ケ"), 5000)
        lines += verb("掛", "カ", "一段", ("ける", "け"), ("ケル", "ケ"), 5000)
        # 掛ける is not common: its compound comes from EDICT's list alone
        common = ["オヨビ\t及び", "ヨブ\t呼ぶ", "カケル\t欠ける"]
        kanji = KANJI + ["呼\t1000\t6", "欠\t800\t4", "掛\t900\t8"]
        honorifics = ["オヨビ\tお呼び", "オカケ\tお掛け"]
        text, _ = run_generator(lines, common=common, kanji=kanji)
        self.assertEqual([w for w, _ in words_of(text, "ｵﾖﾋﾞ")], ["及び"])
        self.assertEqual([w for w, _ in words_of(text, "ｵｶｹ")], ["お欠け"])
        text, _ = run_generator(lines, common=common, kanji=kanji, honorifics=honorifics)
        # the common word keeps its reading first; the listed compound is made beside it
        self.assertEqual(words_of(text, "ｵﾖﾋﾞ"), [("及び", 16), ("お呼び", 9)])
        # a listed compound goes before the others of its reading (お掛け before お欠け), the
        # compound of かける in kana as the verb is written (ご迷惑をおかけします)
        self.assertEqual([w for w, _ in words_of(text, "ｵｶｹ")], ["おかけ", "お掛け", "お欠け"])

    def test_the_prefix_goes_before_a_causatives_continuative(self):
        def verb(stem, kana, row_kind, forms, cost):
            # forms: (ending, kana ending, form) rows of the verb, the base form first
            base = stem + forms[0][0]
            return [row(stem + e, cost, "動詞", "自立", ctype=row_kind, cform=f, base=base,
                        reading=kana + k) for e, k, f in forms]
        lines = []
        lines += verb("待", "マ", "五段・タ行", [("つ", "ツ", "基本形"), ("ち", "チ", "連用形")], 6000)
        lines += verb("待", "マ", "五段・サ行", [("たす", "タス", "基本形"),
                                               ("たせ", "タセ", "仮定形")], 7000)
        lines += verb("聞", "キ", "五段・カ行イ音便", [("く", "ク", "基本形")], 6000)
        lines += verb("聞", "キ", "五段・サ行", [("かす", "カス", "基本形"),
                                               ("かせ", "カセ", "仮定形")], 7000)
        lines += verb("利", "キ", "五段・カ行イ音便", [("く", "ク", "基本形")], 6000)
        lines += verb("利", "キ", "五段・サ行", [("かす", "カス", "基本形"),
                                               ("かせ", "カセ", "仮定形")], 7000)
        lines += verb("任", "マカ", "一段", [("せる", "セル", "基本形"), ("せ", "セ", "連用形")],
                      6000)
        lines += verb("負", "マ", "五段・カ行イ音便", [("く", "ク", "基本形")], 6000)
        lines += verb("負", "マ", "五段・サ行", [("かす", "カス", "基本形"),
                                               ("かせ", "カセ", "仮定形")], 7000)
        common = ["マツ\t待つ", "キク\t聞く", "キク\t利く", "マカセル\t任せる", "マク\t負く"]
        kanji = KANJI + ["待\t800\t3", "聞\t300\t2", "利\t400\t4", "任\t500\t5",
                         "負\t600\t3"]
        general = ["マツ\t待つ\tverb\t-3800", "キク\t聞く\tverb\t-5000",
                   "キク\t利く\tverb\t-3000", "マカセル\t任せる\tverb\t-2000",
                   "マク\t負く\tverb\t-1000"]
        text, _ = run_generator(lines, common=common, kanji=kanji, general=general)
        self.assertEqual(words_of(text, "ｵﾏﾀｾ"), [("お待たせ", 9)])
        # homophones follow the commoner kanji (聞 before 利)
        self.assertEqual([w for w, _ in words_of(text, "ｵｷｶｾ")], ["お聞かせ", "お利かせ"])
        # a plain continuative's compound holds its reading alone
        self.assertEqual([w for w, _ in words_of(text, "ｵﾏｶｾ")], ["お任せ"])

    def test_nouns_of_polite_speech_take_the_prefix(self):
        lines = [row("返信", 3000, "名詞", "一般", reading="ヘンシン"),
                 row("変身", 2000, "名詞", "サ変接続", reading="ヘンシン"),
                 row("主人", 3000, "名詞", "一般", reading="シュジン"),
                 row("親拝", 3000, "名詞", "サ変接続", reading="シンパイ"),
                 row("会計", 3000, "名詞", "サ変接続", reading="カイケイ")]
        common = ["ヘンシン\t返信", "ヘンシン\t変身", "シュジン\t主人", "カイケイ\t会計"]
        honorifics = ["ゴシュジン\tご主人", "ゴシンパイ\tご親拝"]
        text, _ = run_generator(lines, common=common, kanji=KANJI, honorifics=honorifics)
        # a plain noun of the authored list takes ご, and goes before the compound the verbal
        # nouns' pass made from its homophone
        self.assertEqual(words_of(text, "ｺﾞﾍﾝｼﾝ"), [("ご返信", 1), ("ご変身", 9)])
        self.assertEqual(words_of(text, "ｵｶｲｹｲ"), [("お会計", 9)])
        # EDICT's prefixed words come in where their noun is common
        self.assertEqual(words_of(text, "ｺﾞｼｭｼﾞﾝ"), [("ご主人", 1)])
        self.assertEqual(words_of(text, "ｺﾞｼﾝﾊﾟｲ"), [])

    def test_a_continuatives_noun_of_things_or_places_takes_the_prefix(self):
        lines = [row("忘れ物", 3000, "名詞", "一般", reading="ワスレモノ"),
                 row("届け先", 3000, "名詞", "一般", reading="トドケサキ"),
                 row("真っ先", 3000, "名詞", "一般", reading="マッサキ"),
                 row("遊び場", 3000, "名詞", "一般", reading="アソビバ"),
                 row("買物", 3000, "名詞", "一般", reading="カイモノ")]
        common = ["ワスレモノ\t忘れ物", "マッサキ\t真っ先",
                  "アソビバ\t遊び場", "トドケサキ\t届け先"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        self.assertEqual(words_of(text, "ｵﾜｽﾚﾓﾉ"), [("お忘れ物", 1)])
        self.assertEqual(words_of(text, "ｵﾄﾄﾞｹｻｷ"), [("お届け先", 1)])
        # other tails, and kana that are no continuative's, take none
        self.assertEqual(words_of(text, "ｵﾏｯｻｷ"), [])
        self.assertEqual(words_of(text, "ｵｱｿﾋﾞﾊﾞ"), [])

    def test_a_compounds_okurigana_spelling_takes_the_prefix_beside_its_kanji(self):
        lines = [row("墓参", 3000, "名詞", "一般", reading="ハカマイリ"),
                 row("墓参り", 2900, "名詞", "一般", reading="ハカマイリ"),
                 row("花見", 3000, "名詞", "一般", reading="ハナミ"),
                 row("顔負け", 3000, "名詞", "一般", reading="カオマケ")]
        common = ["ハカマイリ\t墓参", "ハカマイリ\t墓参り", "カオマケ\t顔負け"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        # both spellings take お, the one with okurigana as its noun goes, first
        self.assertEqual([w for w, _ in words_of(text, "ｵﾊｶﾏｲﾘ")], ["お墓参り", "お墓参"])
        # a compound with okurigana whose kanji alone are no common word takes none
        self.assertEqual(words_of(text, "ｵｶｵﾏｹ"), [])

    def test_polite_nouns_go_before_the_prefixed_homophones_of_their_sound(self):
        lines = [row("席", 3000, "名詞", "一般", reading="セキ"),
                 row("籍", 2000, "名詞", "一般", reading="セキ"),
                 row("間", 3000, "名詞", "一般", reading="アイダ"),
                 row("相田", 2000, "名詞", "一般", reading="アイダ")]
        common = ["セキ\t席", "セキ\t籍", "アイダ\t間", "アイダ\t相田"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        # both made from their nouns; the one polite speech uses (お席へどうぞ) goes first
        self.assertEqual([w for w, _ in words_of(text, "ｵｾｷ")], ["お席", "お籍"])
        # a noun outside the authored list keeps its noun's place
        self.assertEqual([w for w, _ in words_of(text, "ｵｱｲﾀﾞ")], ["お相田", "お間"])

    def test_go_before_adjectival_nouns_where_no_verbal_noun_takes_the_reading(self):
        lines = [row("健康", 3000, "名詞", "形容動詞語幹", reading="ケンコウ"),
                 row("協力", 3000, "名詞", "サ変接続", reading="キョウリョク"),
                 row("強力", 2000, "名詞", "形容動詞語幹", reading="キョウリョク")]
        common = ["ケンコウ\t健康", "キョウリョク\t協力", "キョウリョク\t強力"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        self.assertEqual(words_of(text, "ｺﾞｹﾝｺｳ"), [("ご健康", 11)])  # an adjectival noun
        self.assertEqual(words_of(text, "ｺﾞｷｮｳﾘｮｸ"), [("ご協力", 9)])

    def test_adjectival_nouns_edict_gives_as_taking_suru_take_suru(self):
        lines = [row("寝坊", 3000, "名詞", "形容動詞語幹", reading="ネボウ"),
                 row("平気", 3000, "名詞", "形容動詞語幹", reading="ヘイキ"),
                 row("印象", 3000, "名詞", "一般", reading="インショウ")]
        common = ["ネボウ\t寝坊", "ヘイキ\t平気", "インショウ\t印象"]
        suru = ["ネボウ\t寝坊", "インショウ\t印象"]
        text, _ = run_generator(lines, common=common, kanji=KANJI, suru=suru)
        self.assertEqual(words_of(text, "ﾈﾎﾞｳ"), [("寝坊", 12)])  # 寝坊した
        self.assertEqual(words_of(text, "ﾍｲｷ"), [("平気", 11)])  # not in the table
        # only adjectival nouns: a plain noun stays plain whatever EDICT's tags say
        self.assertEqual(words_of(text, "ｲﾝｼｮｳ"), [("印象", 1)])

    def test_affix_compounds_of_common_sino_japanese_words(self):
        lines = [row("起動", 3000, "名詞", "サ変接続", reading="キドウ"),
                 row("使用", 3000, "名詞", "サ変接続", reading="シヨウ"),
                 row("可能", 3000, "名詞", "形容動詞語幹", reading="カノウ"),
                 row("際", 3000, "名詞", "一般", reading="サイ"),
                 row("是非", 3000, "名詞", "サ変接続", reading="ゼヒ"),
                 row("是非", 3000, "副詞", "一般", reading="ゼヒ")]
        common = ["キドウ\t起動", "シヨウ\t使用", "カノウ\t可能", "サイ\t際", "ゼヒ\t是非"]
        general = ["キドウ\t起動\tnoun\t-6400"]
        text, _ = run_generator(lines, common=common, kanji=KANJI, general=general)
        self.assertIn(("再起動", 9), words_of(text, "ｻｲｷﾄﾞｳ"))
        self.assertIn(("使用中", 1), words_of(text, "ｼﾖｳﾁｭｳ"))
        self.assertIn(("可能性", 1), words_of(text, "ｶﾉｳｾｲ"))
        # 可能 after a verbal noun makes an adjectival noun (使用可能な)
        self.assertIn(("使用可能", 11), words_of(text, "ｼﾖｳｶﾉｳ"))
        # 中 and 性 follow only the words they attach to
        self.assertEqual(words_of(text, "ｷﾄﾞｳｾｲ"), [])
        # 化, 者 and 外 make only the compounds EDICT lists: 可能化 would read 可能か (可能かどうか)
        for reading in ("ｶﾉｳｶ", "ｷﾄﾞｳｼｬ", "ｷﾄﾞｳｶﾞｲ"):
            self.assertEqual(words_of(text, reading), [], reading)
        # a verbal noun that is an adverb too makes none: 是非後 took ぜひ+ご利用
        for reading in ("ｾﾞﾋｺﾞ", "ｾﾞﾋﾁｭｳ"):
            self.assertEqual(words_of(text, reading), [], reading)

    def test_kaku_makes_compounds_of_common_words_of_three_kana_or_more(self):
        lines = [row("要素", 3000, "名詞", "一般", reading="ヨウソ"),
                 row("家庭", 3000, "名詞", "一般", reading="カテイ"),
                 row("古都", 3000, "名詞", "一般", reading="コト"),
                 row("保護", 3000, "名詞", "サ変接続", reading="ホゴ")]
        common = ["ヨウソ\t要素", "カテイ\t家庭", "コト\t古都", "ホゴ\t保護"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        self.assertIn(("各要素", 1), words_of(text, "ｶｸﾖｳｿ"))
        self.assertIn(("各家庭", 1), words_of(text, "ｶｸｶﾃｲ"))
        # 各古都 would read 書くこと, 各保護 確保+後
        self.assertEqual(words_of(text, "ｶｸｺﾄ"), [])
        self.assertEqual(words_of(text, "ｶｸﾎｺﾞ"), [])

    def test_no_affix_compound_whose_kana_read_as_a_particle_and_a_common_word(self):
        lines = [row("画家", 3000, "名詞", "一般", reading="ガカ"),
                 row("課題", 3000, "名詞", "一般", reading="カダイ"),
                 row("電気", 3000, "名詞", "一般", reading="デンキ"),
                 row("洗脳", 3000, "名詞", "サ変接続", reading="センノウ"),
                 row("線", 3000, "名詞", "一般", reading="セン"),
                 row("内", 3000, "名詞", "非自立", reading="ウチ")]
        common = ["ガカ\t画家", "カダイ\t課題", "デンキ\t電気", "センノウ\t洗脳", "セン\t線",
                  "ウチ\t内"]
        # counted, as the compound takes its base's count: a rare word never counted of such a
        # reading is left out by the rule of names (particle_split) already
        freq = ["20\tガカ\t画家\t名詞,一般,*,*,*", "20\tデンキ\t電気\t名詞,一般,*,*,*",
                "20\tセンノウ\t洗脳\t名詞,サ変接続,*,*,*"]
        text, _ = run_generator(lines, freq=freq, common=common, kanji=KANJI)
        # 画家代 would take the place of が+課題 (賃上げが課題)
        self.assertEqual(words_of(text, "ｶﾞｶﾀﾞｲ"), [])
        # 洗脳値 would take the place of 線+の+内 (線の内側)
        self.assertEqual(words_of(text, "ｾﾝﾉｳﾁ"), [])
        self.assertEqual(words_of(text, "ｾﾝﾉｳﾁｭｳ"), [("洗脳中", 1)])
        self.assertEqual(words_of(text, "ﾃﾞﾝｷﾀﾞｲ"), [("電気代", 1)])

    def test_compounds_with_a_noun_suffix_that_edict_lists(self):
        lines = [row("仮想", 3000, "名詞", "サ変接続", reading="カソウ"),
                 row("優先", 3000, "名詞", "サ変接続", reading="ユウセン"),
                 row("影響", 3000, "名詞", "サ変接続", reading="エイキョウ"),
                 row("火葬", 2000, "名詞", "サ変接続", reading="カソウ"),
                 row("天下", 3000, "名詞", "一般", reading="テンカ"),
                 row("管理", 3000, "名詞", "サ変接続", reading="カンリ"),
                 row("デジタル", 3000, "名詞", "一般", reading="デジタル")]
        common = ["カソウ\t火葬", "ユウセン\t優先", "エイキョウ\t影響", "テンカ\t天下"]
        suffixed = ["カソウカ\t仮想化", "ユウセンド\t優先度", "エイキョウカ\t影響下",
                    "テンカ\t天化", "ケイエイカ\t経営下", "デジタルカ\tデジタル化"]
        text, _ = run_generator(lines, common=common, kanji=KANJI, suffixed=suffixed)
        # made from its noun, common or not; 化 takes suru (仮想化する)
        self.assertEqual(words_of(text, "ｶｿｳｶ"), [("仮想化", 9)])
        self.assertEqual(words_of(text, "ﾕｳｾﾝﾄﾞ"), [("優先度", 1)])
        self.assertEqual(words_of(text, "ｴｲｷｮｳｶ"), [("影響下", 1)])
        # and from a loan word (デジタル化する)
        self.assertEqual(words_of(text, "ﾃﾞｼﾞﾀﾙｶ"), [("デジタル化", 9)])
        # nouns of a condition or control take 下 though EDICT does not list the compound
        self.assertEqual(words_of(text, "ｶﾝﾘｶ"), [("管理下", 1)])
        # a common word keeps its reading; a compound whose noun the list lacks is not made
        self.assertEqual([w for w, _ in words_of(text, "ﾃﾝｶ")], ["天下"])
        self.assertEqual(words_of(text, "ｹｲｴｲｶ"), [])
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        self.assertEqual(words_of(text, "ﾕｳｾﾝﾄﾞ"), [])

    def test_prefix_compounds_of_counted_loan_words(self):
        lines = [row("ファイル", 3000, "名詞", "一般", reading="ファイル"),
                 row("ポート", 3000, "名詞", "一般", reading="ポート"),
                 row("ドア", 3000, "名詞", "一般", reading="ドア"),
                 row("角", 3000, "名詞", "一般", reading="カク")]
        freq = ["50\tファイル\tファイル\t名詞,一般,*,*,*", "9\tポート\tポート\t名詞,一般,*,*,*",
                "9\tドア\tドア\t名詞,一般,*,*,*"]
        text, _ = run_generator(lines, freq, common=["カク\t角"], kanji=KANJI)
        self.assertEqual(words_of(text, "ｶｸﾌｧｲﾙ"), [("各ファイル", 1)])
        self.assertEqual(words_of(text, "ｾﾞﾝﾎﾟｰﾄ"), [("全ポート", 1)])
        # a short loan word makes no compound, nor one the counts never saw
        self.assertEqual(words_of(text, "ｶｸﾄﾞｱ"), [])
        text, _ = run_generator(lines, common=["カク\t角"], kanji=KANJI)
        self.assertEqual(words_of(text, "ｶｸﾌｧｲﾙ"), [])

    def test_the_prefixes_of_the_web_take_common_loan_words_the_corpus_knows(self):
        lines = [row("ホテル", 3000, "名詞", "一般", reading="ホテル"),
                 row("サイト", 3000, "名詞", "一般", reading="サイト"),
                 row("ハッシュ", 3000, "名詞", "一般", reading="ハッシュ"),
                 row("塔", 3000, "名詞", "一般", reading="トウ")]
        freq = ["50\tハッシュ\tハッシュ\t名詞,一般,*,*,*"]
        general = ["ホテル\tホテル\tnoun\t-9530", "サイト\tサイト\tnoun\t-6502",
                   "ハッシュ\tハッシュ\tnoun\t-7000"]
        common = ["トウ\t塔", "ホテル\tホテル", "サイト\tサイト"]
        text, _ = run_generator(lines, freq, common=common, kanji=KANJI, general=general)
        self.assertEqual(words_of(text, "ﾄｳﾎﾃﾙ"), [("当ホテル", 1)])
        self.assertEqual(words_of(text, "ﾎﾝﾎﾃﾙ"), [("本ホテル", 1)])
        # a loan word the corpus hardly saw makes none, nor does an uncommon word only the
        # documentation counts: 当 and 本 are the web's, 各 and 全 the documentation's
        self.assertEqual(words_of(text, "ﾄｳｻｲﾄ"), [])
        self.assertEqual(words_of(text, "ﾄｳﾊｯｼｭ"), [])
        self.assertEqual(words_of(text, "ｾﾞﾝﾊｯｼｭ"), [("全ハッシュ", 1)])
        self.assertEqual(words_of(text, "ｾﾞﾝﾎﾃﾙ"), [])

    def test_the_prefix_an_makes_a_compound_with_a_counted_loan_word(self):
        lines = [row("ブロック", 3000, "名詞", "一般", reading="ブロック"),
                 row("マウント", 3000, "名詞", "サ変接続", reading="マウント"),
                 row("案", 3000, "名詞", "一般", reading="アン")]
        freq = ["50\tブロック\tブロック\t名詞,一般,*,*,*", "50\tマウント\tマウント\t名詞,サ変接続,*,*,*"]
        text, _ = run_generator(lines, freq, common=["アン\t案"], kanji=KANJI)
        self.assertEqual(words_of(text, "ｱﾝﾌﾞﾛｯｸ"), [("アンブロック", 1)])
        # the compound of a loan word taking suru takes it too (アンマウントする)
        self.assertEqual(words_of(text, "ｱﾝﾏｳﾝﾄ"), [("アンマウント", 9)])

    def test_a_short_katakana_name_goes_after_the_common_kanji_noun(self):
        lines = [row("アン", 3000, "名詞", "固有名詞", "人名", "名", reading="アン"),
                 row("案", 3500, "名詞", "一般", reading="アン"),
                 row("バン", 400, "副詞", "一般", reading="バン"),
                 row("晩", 3600, "名詞", "一般", reading="バン")]
        freq = ["72\tアン\tアン\t名詞,固有名詞,人名,名,*", "9\tバン\tバン\t副詞,一般,*,*,*"]
        text, _ = run_generator(lines, freq, common=["アン\t案", "バン\t晩"],
                                kanji=KANJI + ["案\t500\t4", "晩\t800\t6"])
        cases = [("ｱﾝ", ["案", "アン"]), ("ﾊﾞﾝ", ["晩", "バン"])]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)][:2], expected)

    def test_loan_words_taking_suru_take_the_suffix_after(self):
        lines = [row("インポート", 3000, "名詞", "サ変接続", reading="インポート"),
                 row("フランス", 3000, "名詞", "固有名詞", "地域", reading="フランス"),
                 row("語", 3000, "名詞", "接尾", reading="ゴ")]
        freq = ["50\tインポート\tインポート\t名詞,サ変接続,*,*,*",
                "50\tフランス\tフランス\t名詞,固有名詞,地域,一般,*"]
        text, _ = run_generator(lines, freq, kanji=KANJI)
        self.assertEqual(words_of(text, "ｲﾝﾎﾟｰﾄｺﾞ"), [("インポート後", 1)])
        # a loan noun that takes no suru is left to the suffix of its own (フランス語)
        self.assertNotIn(("フランス後", 1), words_of(text, "ﾌﾗﾝｽｺﾞ"))

    def test_common_compounds_the_list_lacks_are_added(self):
        lines = [row("携帯", 3000, "名詞", "サ変接続", reading="ケイタイ"),
                 row("形態", 3000, "名詞", "一般", reading="ケイタイ"),
                 row("電話", 3000, "名詞", "サ変接続", reading="デンワ"),
                 row("自動", 3000, "名詞", "一般", reading="ジドウ"),
                 row("販売", 3000, "名詞", "サ変接続", reading="ハンバイ")]
        common = ["ケイタイ\t携帯", "デンワ\t電話", "ケイタイデンワ\t携帯電話",
                  "ジドウハンバイキ\t自動販売機", "コジンテキ\t個人的", "キュウジュウ\t九十",
                  "ヨミカタ\t読み方"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        # its kind follows its last part: 電話 takes suru, 販売機 is no word of the list, a
        # compound in 的 is an adjectival noun (and a noun)
        self.assertEqual(words_of(text, "ｹｲﾀｲﾃﾞﾝﾜ"), [("携帯電話", 9)])
        self.assertEqual(words_of(text, "ｼﾞﾄﾞｳﾊﾝﾊﾞｲｷ"), [("自動販売機", 1)])
        self.assertEqual(words_of(text, "ｺｼﾞﾝﾃｷ"), [("個人的", 11)])
        # numbers stay with the grammar, and words with kana are no compounds of this kind
        self.assertEqual(words_of(text, "ｷｭｳｼﾞｭｳ"), [])
        self.assertEqual(words_of(text, "ﾖﾐｶﾀ"), [])

    def test_common_adverbs_of_an_adjectival_noun_and_ni_are_added(self):
        lines = [row("急", 3000, "名詞", "形容動詞語幹", reading="キュウ"),
                 row("休", 2000, "名詞", "一般", reading="キュウ"),
                 row("他", 3000, "名詞", "一般", reading="ホカ"),
                 row("特に", 3000, "副詞", "一般", reading="トクニ")]
        common = ["キュウニ\t急に", "ホカニ\t他に", "トクニ\t特に", "キュウ\t急", "ホカ\t他"]
        text, _ = run_generator(lines, common=common, kanji=KANJI + ["休\t900\t2", "急\t300\t3",
                                                                     "他\t200\t3", "特\t300\t4"])
        cases = [  # reading, the words of the reading
            ("ｷｭｳﾆ", [("急に", 14)]),  # made where the stem is an adjectival noun
            ("ﾎｶﾆ", []),  # a plain noun and に is left to the grammar
            ("ﾄｸﾆ", [("特に", 14)]),  # one IPADIC lists is not made twice
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading), expected)

    def test_edict_compounds_follow_the_common_ones(self):
        lines = [row("正味", 3000, "名詞", "一般", reading="ショウミ"),
                 row("賞味", 3000, "名詞", "サ変接続", reading="ショウミ"),
                 row("期限", 3000, "名詞", "一般", reading="キゲン")]
        common = ["ショウミ\t正味", "キゲン\t期限", "ショウミキゲン\t正味期限"]
        compounds = ["ショウミキゲン\t賞味期限", "ショウミ\t正味", "ジュウニ\t十二"]
        text, stderr = run_generator(lines, common=common, kanji=KANJI, compounds=compounds)
        # the EDICT compound is a word of its reading, behind the common compound of the sound
        self.assertEqual([w for w, _ in words_of(text, "ｼｮｳﾐｷｹﾞﾝ")], ["正味期限", "賞味期限"])
        # a word the list has stays as it was, and numbers stay with the grammar
        self.assertEqual(words_of(text, "ｼｮｳﾐ").count(("正味", 1)), 1)
        self.assertEqual(words_of(text, "ｼﾞｭｳﾆ"), [])
        self.assertIn("1 EDICT compounds added", stderr)

    def test_idioms_conjugate_as_their_last_word(self):
        lines = [row("身", 3000, "名詞", "一般", reading="ミ")]
        expressions = ["ミモフタモナイ\t身も蓋もない\tadj-i", "カタノニガオリル\t肩の荷が下りる\tv1",
                       "ネコヲカブル\t猫をかぶる\tv5r", "イシノウエニモサンネン\t石の上にも三年\tn",
                       "ヘンナクセ\t変な癖ね\tadj-i"]
        text, stderr = run_generator(lines, common=["ミ\t身"], kanji=KANJI,
                                     expressions=expressions)
        # an adjective or a verb at the end leaves its stem, stored as that word's class
        self.assertEqual(words_of(text, "ﾐﾓﾌﾀﾓﾅ"), [("身も蓋もな", 37)])
        self.assertEqual(words_of(text, "ｶﾀﾉﾆｶﾞｵﾘ"), [("肩の荷が下り", 33)])
        self.assertEqual(words_of(text, "ﾈｺｦｶﾌﾞ"), [("猫をかぶ", 30)])
        self.assertEqual(words_of(text, "ｲｼﾉｳｴﾆﾓｻﾝﾈﾝ"), [("石の上にも三年", 1)])
        # a phrase whose ending does not match its kind is left out
        self.assertEqual(words_of(text, "ﾍﾝﾅｸｾ"), [])
        self.assertIn("4 expressions added", stderr)

    def test_edict_katakana_nouns_the_list_lacks_are_added(self):
        lines = [row("パン", 3000, "名詞", "一般", reading="パン")]
        katakana = ["スマホ\tスマホ", "パン\tパン"]
        text, stderr = run_generator(lines, common=["パン\tパン"], kanji=KANJI, katakana=katakana)
        self.assertEqual(words_of(text, "ｽﾏﾎ"), [("スマホ", 1)])
        self.assertEqual(words_of(text, "ﾊﾟﾝ"), [("パン", 1)])
        self.assertIn("1 EDICT katakana nouns added", stderr)

    def test_edict_katakana_adjectival_nouns_take_na(self):
        lines = [row("パン", 3000, "名詞", "一般", reading="パン"),
                 row("クリティカル", 4000, "名詞", "一般", reading="クリティカル"),
                 row("シンプル", 4000, "名詞", "形容動詞語幹", reading="シンプル"),
                 row("山田", 3000, "名詞", "固有名詞", "人名", "姓", reading="ヤマダ")]
        adjectival = ["レトロ\tレトロ", "クリティカル\tクリティカル", "シンプル\tシンプル"]
        text, stderr = run_generator(lines, common=["パン\tパン", "レトロ\tレトロ"], kanji=KANJI,
                                     katakana_adjectival=adjectival)
        # added where the list lacks it, made an adjectival noun where the list has it as a
        # noun; a noun and adjectival noun are stored as one code
        self.assertEqual(words_of(text, "ﾚﾄﾛ"), [("レトロ", 11)])
        self.assertEqual(words_of(text, "ｸﾘﾃｨｶﾙ"), [("クリティカル", 11)])
        self.assertEqual(words_of(text, "ｼﾝﾌﾟﾙ"), [("シンプル", 11)])
        self.assertEqual(words_of(text, "ﾊﾟﾝ"), [("パン", 1)])
        self.assertIn("1 EDICT katakana adjectival nouns added", stderr)
        self.assertIn("1 katakana nouns made adjectival nouns too", stderr)

    def test_edict_nouns_with_okurigana_fill_readings_the_list_lacks(self):
        lines = [row("引数", 3000, "名詞", "一般", reading="ヒキスウ"),
                 row("秘密鍵", 3000, "名詞", "一般", reading="ヒミツカギ"),
                 row("鷹泊", 9000, "名詞", "固有名詞", "地域", "一般", reading="タカドマリ"),
                 row("柿留", 3000, "名詞", "一般", reading="カキドメ"),
                 row("加木留", 3000, "名詞", "一般", reading="カキトメ"),
                 row("綿貫", 3000, "名詞", "固有名詞", "人名", "姓", reading="ワタヌキ"),
                 row("入学祝", 3000, "名詞", "一般", reading="ニュウガクイワイ"),
                 row("売掛金", 3000, "名詞", "一般", reading="ウリカケキン"),
                 row("学割", 3000, "名詞", "一般", reading="ガクワリ")]
        okurigana = ["ニュウガクイワイ\t入学祝い\tn", "ウリカケキン\t売り掛け金\tn",
                     "ガクワリ\t学割り\tn", "ネオチ\t寝落ち\tvs", "オキハイ\t置き配\tn", "ヒキスウ\t引き数\tn",
                     "ヒミツカギ\t秘密かぎ\tn", "タカドマリ\t高止まり\tvs",
                     "カキドメ\t掻き止め\tn", "カキトメ\t書き止め\tn", "ワタヌキ\t綿抜き\tn",
                     "ノミカイ\t呑み会\tn", "ノミカイ\t飲み会\tn"]
        counts = ["30\tカキドメ\t柿留\t名詞,一般,*,*,*"]
        common = ["ヒキスウ\t引数", "カキトメ\t加木留", "ノミカイ\t飲み会", "ガクワリ\t学割",
                  "ガクワリ\t学割り"]
        text, stderr = run_generator(lines, freq=counts, common=common,
                                     kanji=KANJI, okurigana=okurigana)
        cases = [
            # readings the list lacks
            ("ﾈｵﾁ", [("寝落ち", 9)]), ("ｵｷﾊｲ", [("置き配", 1)]),
            # another spelling of a word of the list would come first by the okurigana rule,
            # common or not (秘密鍵), a name too (綿貫)
            ("ﾋｷｽｳ", [("引数", 1)]), ("ﾋﾐﾂｶｷﾞ", [("秘密鍵", 1)]), ("ﾜﾀﾇｷ", [("綿貫", 2)]),
            # beside a rare word of other kanji, a name too, the noun is made
            ("ﾀｶﾄﾞﾏﾘ", [("高止まり", 9), ("鷹泊", 5)]),
            # a reading a counted or common word holds is left to it
            ("ｶｷﾄﾞﾒ", [("柿留", 1)]), ("ｶｷﾄﾒ", [("加木留", 1)]),
            # one EDICT marks common goes in as a common compound, before the others
            ("ﾉﾐｶｲ", [("飲み会", 1), ("呑み会", 1)]),
            # the same noun with less okurigana and nothing else: the spelling that writes them
            # goes in and first; a fixed part of the rule (売掛) and a common shorter spelling
            # (学割) keep the reading
            ("ﾆｭｳｶﾞｸｲﾜｲ", [("入学祝い", 1), ("入学祝", 1)]),
            ("ｳﾘｶｹｷﾝ", [("売掛金", 1)]), ("ｶﾞｸﾜﾘ", [("学割", 1)]),
        ]
        for reading, want in cases:
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading), want)
        self.assertIn("5 EDICT nouns with okurigana added", stderr)
        self.assertIn("1 EDICT nouns with okurigana added beside a shorter spelling", stderr)

    def test_organisations_go_before_the_compounds_of_their_reading(self):
        lines = [row("厚生", 3000, "名詞", "一般", reading="コウセイ")]
        compounds = ["コウセイロウドウショウ\t厚生労働相", "コウセイロウドウショウ\t厚生労働省"]
        organisations = ["コウセイロウドウショウ\t厚生労働省", "コクリツテンモンダイ\t国立天文台"]
        text, stderr = run_generator(lines, common=["コウセイ\t厚生"], kanji=KANJI,
                                     compounds=compounds, organisations=organisations)
        self.assertEqual([w for w, _ in words_of(text, "ｺｳｾｲﾛｳﾄﾞｳｼｮｳ")],
                         ["厚生労働省", "厚生労働相"])
        # one the list lacks comes in as the name of an organisation
        self.assertEqual(words_of(text, "ｺｸﾘﾂﾃﾝﾓﾝﾀﾞｲ"), [("国立天文台", 6)])

    def test_stations_and_wards_of_well_known_places(self):
        lines = [row("渋谷", 5000, "名詞", "固有名詞", "地域", "一般", reading="シブヤ"),
                 row("新宿", 5000, "名詞", "固有名詞", "地域", "一般", reading="シンジュク"),
                 row("相老", 5000, "名詞", "固有名詞", "地域", "一般", reading="アイオイ"),
                 row("千葉", 5000, "名詞", "固有名詞", "人名", "姓", reading="チバ"),
                 row("新鮮", 3000, "名詞", "形容動詞語幹", reading="シンセン"),
                 row("新", 5000, "名詞", "固有名詞", "地域", "一般", reading="シン")]
        general = ["シブヤ\t渋谷\tnoun\t-2055", "シンジュク\t新宿\tnoun\t-2551",
                   "アイオイ\t相老\tnoun\t900", "チバ\t千葉\tnoun\t-1500",
                   "シン\t新\tnoun\t-3000", "シンセン\t新鮮\tadj\t-2000"]
        places = ["シブヤク\t渋谷区\t区", "シンジュクエキ\t新宿駅\t駅", "アイオイエキ\t相老駅\t駅",
                  "チバエキ\t千葉駅\t駅", "シンセン\t新線\t線", "シブヤエキ\t渋谷駅\t県"]
        text, stderr = run_generator(lines, common=["シンセン\t新鮮"], kanji=KANJI,
                                     general=general, places=places)
        cases = [
            ("ｼﾌﾞﾔｸ", [("渋谷区", 5)]),
            ("ｼﾝｼﾞｭｸｴｷ", [("新宿駅", 5)]),
            # a name the general costs rank little known stays out, and so does one the list
            # holds only as a surname
            ("ｱｲｵｲｴｷ", []), ("ﾁﾊﾞｴｷ", []),
            # a reading a common word holds is left to it
            ("ｼﾝｾﾝ", [("新鮮", 11)]),
            # the reading must end in the suffix's sound
            ("ｼﾌﾞﾔｴｷ", []),
        ]
        for reading, want in cases:
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading), want)
        self.assertIn("2 stations, wards, cities, airports and lines added", stderr)

    def test_cities_and_prefectures_are_placed_by_their_general_cost(self):
        # places outside the table of well-known places, which places those by a cost of its own
        lines = [row("浦和", 9000, "名詞", "固有名詞", "地域", "一般", reading="ウラワ"),
                 row("所沢", 9000, "名詞", "固有名詞", "地域", "一般", reading="トコロザワ"),
                 row("目白", 9000, "名詞", "固有名詞", "地域", "一般", reading="メジロ"),
                 row("相生", 9000, "名詞", "固有名詞", "地域", "一般", reading="アイオイ"),
                 row("谷", 9000, "名詞", "固有名詞", "地域", "一般", reading="タニ")]
        general = ["ウラワ\t浦和\tnoun\t-900", "トコロザワ\t所沢\tnoun\t-850",
                   "メジロ\t目白\tnoun\t-900", "アイオイ\t相生\tnoun\t-500",
                   "タニ\t谷\tnoun\t-900"]
        places = ["ウラワシ\t浦和市\t市", "トコロザワシ\t所沢市\t市", "メジロエキ\t目白駅\t駅",
                  "アイオイシ\t相生市\t市"]
        kanji = KANJI + ["浦\t1000\t8", "和\t100\t3", "所\t50\t3", "沢\t900\t8",
                         "目\t100\t1", "白\t100\t1", "谷\t400\t2", "相\t100\t3", "生\t30\t1"]
        text, _ = run_generator(lines, common=[], kanji=kanji, general=general, places=places)
        plain = int(0.7 * (-900 + 11400) + 0.3 * 9000)
        cases = [
            # a city or prefecture the general costs rank frequent: without the names' offset
            ("ｳﾗﾜ", "浦和", plain), ("ﾄｺﾛｻﾞﾜ", "所沢", int(0.7 * (-850 + 11400) + 0.3 * 9000)),
            # a station's name, a city ranked rarer and a place of no city keep the offset
            ("ﾒｼﾞﾛ", "目白", plain + 3000),
            ("ｱｲｵｲ", "相生", int(0.7 * (-500 + 11400) + 0.3 * 9000) + 3000),
            ("ﾀﾆ", "谷", plain + 3000),
        ]
        for reading, written, cost in cases:
            with self.subTest(reading=reading):
                got = [w for w in parse(text) if w[1] == reading and w[2] == written and w[3] == 5]
                self.assertEqual([w[4] for w in got], [cost])

    def test_full_names_of_people_of_note(self):
        lines = [row("夏目", 5000, "名詞", "固有名詞", "人名", "姓", reading="ナツメ"),
                 row("漱石", 5000, "名詞", "固有名詞", "人名", "名", reading="ソウセキ"),
                 row("野口", 5000, "名詞", "固有名詞", "人名", "姓", reading="ノグチ"),
                 row("永井", 5000, "名詞", "固有名詞", "人名", "姓", reading="ナガイ"),
                 row("愛", 5000, "名詞", "固有名詞", "人名", "名", reading="アイ"),
                 row("藍", 5000, "名詞", "固有名詞", "人名", "名", reading="アイ"),
                 row("相田", 5000, "名詞", "固有名詞", "人名", "姓", reading="アイダ"),
                 row("相", 5000, "名詞", "固有名詞", "人名", "姓", reading="アイ")]
        general = ["ノグチ\t野口\tnoun\t-2766", "ナツメ\t夏目\tnoun\t200"]
        full_names = ["ナツメソウセキ\t夏目漱石\tナツメ\t夏目",
                      "ノグチヒデヨ\t野口英世\tノグチ\t野口",
                      "ナツメキンノスケ\t夏目金之助\tナツメ\t夏目",
                      "ナガイアイ\t永井愛\tナガイ\t永井",
                      "アイダアイ\t相田相\tアイダ\t相田",
                      "ヒガシノケイゴ\t東野圭吾\tヒガシノ\t東野"]
        text, stderr = run_generator(lines, common=["ナガイアイダ\t長い間"], kanji=KANJI,
                                     general=general, full_names=full_names)
        cases = [
            # surname and given name both in the list
            ("ﾅﾂﾒｿｳｾｷ", [("夏目漱石", 4)]),
            # a surname the general costs rank well known
            ("ﾉｸﾞﾁﾋﾃﾞﾖ", [("野口英世", 4)]),
            # a given name the list lacks (金之助, 駿 read はやお), a surname it lacks, a given
            # name it holds only as a surname: the table's people are of note all the same
            ("ﾅﾂﾒｷﾝﾉｽｹ", [("夏目金之助", 4)]), ("ﾋｶﾞｼﾉｹｲｺﾞ", [("東野圭吾", 4)]),
            ("ｱｲﾀﾞｱｲ", [("相田相", 4)]),
            # the beginning of a common word is left to it (長い間)
            ("ﾅｶﾞｲｱｲ", []),
        ]
        for reading, want in cases:
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading), want)
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        # and the people of today of the generator's own table
        self.assertIn("%d full names of people added" % (5 + len(wl.PEOPLE_OF_TODAY)), stderr)
        self.assertEqual(words_of(text, "ﾌｼﾞｲｿｳﾀ"), [("藤井聡太", 4)])

    def test_well_known_places_and_titles_of_works_the_list_lacks(self):
        lines = [row("黒猫", 5000, "名詞", "一般", reading="クロネコ"),
                 row("松本", 9000, "名詞", "固有名詞", "地域", "一般", reading="マツモト")]
        works = ["フガクサンジュウロッケイ\t富嶽三十六景", "クロネコ\t黒猫物語"]
        text, _ = run_generator(lines, common=[], kanji=KANJI, general=[], works=works)
        # a place of the table IPADIC lacks is a name of a place; a title is added where no
        # word of the list holds its reading
        self.assertEqual(words_of(text, "ﾏﾂﾓﾄｼﾞｮｳ"), [("松本城", 5)])
        self.assertEqual(words_of(text, "ﾌｶﾞｸｻﾝｼﾞｭｳﾛｯｹｲ"), [("富嶽三十六景", 8)])
        self.assertEqual(words_of(text, "ｸﾛﾈｺ"), [("黒猫", 1)])

    def test_surnames_go_in_the_order_of_the_people_known_by_them(self):
        lines = [row("井東", 3000, "名詞", "固有名詞", "人名", "姓", reading="イトウ"),
                 row("伊東", 3500, "名詞", "固有名詞", "人名", "姓", reading="イトウ"),
                 row("伊藤", 4000, "名詞", "固有名詞", "人名", "姓", reading="イトウ"),
                 row("以東", 2000, "名詞", "一般", reading="イトウ")]
        surnames = ["イトウ\t伊藤\t312", "イトウ\t伊東\t52"]
        text, _ = run_generator(lines, common=["イトウ\t以東"], kanji=KANJI, surnames=surnames)
        # the surnames take their costs again in the order of their counts; other words stay
        self.assertEqual([w for w, h in words_of(text, "ｲﾄｳ") if h == 2],
                         ["伊藤", "伊東", "井東"])
        self.assertEqual(words_of(text, "ｲﾄｳ")[0], ("以東", 1))

    def test_everyday_words_of_today_come_first_in_their_reading(self):
        lines = [row("奇特", 3000, "名詞", "形容動詞語幹", reading="キドク"),
                 row("帰読", 9000, "名詞", "一般", reading="キドク"),
                 row("熱中証", 3000, "名詞", "一般", reading="ネッチュウショウ"),
                 row("熱中症", 9000, "名詞", "一般", reading="ネッチュウショウ"),
                 row("今活", 3000, "名詞", "一般", reading="コンカツ")]
        current = ["キドク\t既読\tn", "ネッチュウショウ\t熱中症\tn", "コンカツ\t婚活\tvs"]
        text, stderr = run_generator(lines, common=["キドク\t奇特"], kanji=KANJI,
                                     current=current)
        cases = [
            # added where IPADIC lacks it, as a noun or a noun taking suru, before the
            # words of its reading, a common one too; those keep their order
            ("ｷﾄﾞｸ", [("既読", 1), ("奇特", 11), ("帰読", 1)]),
            ("ｺﾝｶﾂ", [("婚活", 9), ("今活", 1)]),
            # put first where IPADIC ranks it behind a rare word
            ("ﾈｯﾁｭｳｼｮｳ", [("熱中症", 1), ("熱中証", 1)]),
        ]
        for reading, want in cases:
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading)[:len(want)], want)
        self.assertIn("2 current words added", stderr)

    def test_polite_compounds_edict_lists_go_before_the_others_of_their_reading(self):
        lines = [row("先", 3000, "名詞", "一般", reading="サキ"),
                 row("お割き", 3000, "名詞", "サ変接続", reading="オサキ"),
                 row("お先", 6000, "名詞", "一般", reading="オサキ"),
                 row("小崎", 4500, "名詞", "一般", reading="オサキ"),
                 row("心配", 3000, "名詞", "サ変接続", reading="シンパイ"),
                 row("ご心配", 3000, "名詞", "サ変接続", reading="ゴシンパイ"),
                 row("ご親拝", 6000, "名詞", "サ変接続", reading="ゴシンパイ"),
                 row("問合せ", 3000, "名詞", "一般", reading="トイアワセ"),
                 row("お問い合わせ", 3000, "名詞", "一般", reading="オトイアワセ"),
                 row("お問合せ", 6000, "名詞", "一般", reading="オトイアワセ"),
                 row("免", 3000, "名詞", "一般", reading="メン"),
                 row("ごめん", 3000, "名詞", "一般", reading="ゴメン"),
                 row("ご免", 6000, "名詞", "一般", reading="ゴメン")]
        honorifics = ["オサキ\tお先", "ゴシンパイ\tご親拝", "オトイアワセ\tお問合せ",
                      "ゴメン\tご免"]
        common = ["サキ\t先", "シンパイ\t心配", "トイアワセ\t問合せ", "メン\t免"]
        text, _ = run_generator(lines, common=common, kanji=KANJI, honorifics=honorifics)
        cases = [
            # listed, its plain word common: first of the polite compounds, at the cost of the
            # first; a word without the prefix keeps its cost and so its place
            ("ｵｻｷ", ["お先", "小崎", "お割き"]),
            # listed, but of a plain word that is not common
            ("ｺﾞｼﾝﾊﾟｲ", ["ご心配", "ご親拝"]),
            # two spellings of one word, and a kana spelling, stay in their order
            ("ｵﾄｲｱﾜｾ", ["お問い合わせ", "お問合せ"]), ("ｺﾞﾒﾝ", ["ごめん", "ご免"]),
        ]
        for reading, want in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], want)

    def test_a_surname_many_people_bear_is_stored_with_each_honorific(self):
        lines = [row("前田", 3000, "名詞", "固有名詞", "人名", "姓", reading="マエダ"),
                 row("打算", 3000, "名詞", "一般", reading="ダサン"),
                 row("父さん", 3000, "名詞", "一般", reading="トウサン"),
                 row("皆さん", 3000, "名詞", "一般", reading="ミナサン"),
                 row("ご倒産", 2000, "名詞", "一般", reading="ゴトウサン"),
                 row("パン", 3000, "名詞", "一般", reading="パン")]
        surnames = ["マエダ\t前田\t150", "イトウ\t伊藤\t312", "イトウ\t伊東\t52",
                    "ゴトウ\t後藤\t102", "トウ\t藤\t40", "ミナ\t南\t30", "ナカイ\t中井\t20",
                    "ナカオ\t中尾\t19", "イ\t井\t200", "デ\t出\t60"]
        counts = ["40\tミナサン\t皆さん\t名詞,一般,*,*,*"]
        text, _ = run_generator(lines, freq=counts, common=["トウサン\t父さん"], kanji=KANJI,
                                surnames=surnames)
        cases = [
            # every honorific, after a surname of a known reading or not
            ("ﾏｴﾀﾞｻﾝ", ["前田さん"]), ("ﾏｴﾀﾞｻﾏ", ["前田様"]), ("ﾏｴﾀﾞｾﾝｾｲ", ["前田先生"]),
            # and the titles of the news and of sport
            ("ﾏｴﾀﾞｾﾝｼｭ", ["前田選手"]), ("ﾏｴﾀﾞｶﾝﾄｸ", ["前田監督"]),
            # the spellings of one reading in the order of the people who bear them
            ("ｲﾄｳｻﾝ", ["伊藤さん", "伊東さん"]),
            # before a word of the reading neither common nor counted
            ("ｺﾞﾄｳｻﾝ", ["後藤さん", "ご倒産"]),
            # a reading a common or counted word holds is left to it; the others are made
            ("ﾄｳｻﾝ", ["父さん"]), ("ﾄｳｻﾏ", ["藤様"]),
            ("ﾐﾅｻﾝ", ["皆さん"]), ("ﾐﾅｻﾏ", ["南様"]),
            # from SURNAME_KEEP_PEOPLE people on
            ("ﾅｶｲｻﾝ", ["中井さん"]), ("ﾅｶｵｻﾝ", []),
            # a surname of one kana is no part of one (井さん for 遺産), voiced or not
            ("ｲｻﾝ", []), ("ﾃﾞｻﾝ", []),
        ]
        for reading, want in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], want)
        # stored as nouns, the honorific's cost class left to the compound's own reading
        self.assertEqual(words_of(text, "ﾏｴﾀﾞｻﾝ"), [("前田さん", 1)])
        # the surname alone and the noun its reading ends in stay as they were
        self.assertEqual(words_of(text, "ﾏｴﾀﾞ"), [("前田", 2)])
        self.assertEqual(words_of(text, "ﾀﾞｻﾝ"), [("打算", 1)])

    def test_the_honorific_prefix_is_spelt_in_kana_first(self):
        lines = [row("御飯", 3000, "名詞", "一般", reading="ゴハン"),
                 row("ご飯", 4000, "名詞", "一般", reading="ゴハン"),
                 row("御返事", 3000, "名詞", "サ変接続", reading="オヘンジ"),
                 row("御中", 3000, "名詞", "一般", reading="オンチュウ")]
        text, _ = run_generator(lines)
        self.assertEqual([w for w, _ in words_of(text, "ｺﾞﾊﾝ")], ["ご飯", "御飯"])
        self.assertEqual(words_of(text, "ｵﾍﾝｼﾞ"), [("お返事", 9), ("御返事", 9)])
        # 御 read おん stays as it is
        self.assertEqual(words_of(text, "ｵﾝﾁｭｳ"), [("御中", 1)])

    def test_counters_get_their_voiced_readings(self):
        lines = [row("分", 3000, "名詞", "接尾", "助数詞", reading="フン"),
                 row("パン", 3000, "名詞", "一般", reading="パン")]
        text, _ = run_generator(lines)
        self.assertIn(("分", 22), words_of(text, "ﾌﾟﾝ"))
        # only counters the list has, and no other word of the reading is touched
        self.assertEqual(words_of(text, "ﾎﾞﾝ"), [])
        self.assertEqual(words_of(text, "ﾊﾟﾝ"), [("パン", 1)])

    def test_nouns_that_count_what_they_name_are_counters_too(self):
        lines = [row("世帯", 2272, "名詞", "一般", reading="セタイ"),
                 row("項目", 3000, "名詞", "一般", reading="コウモク")]
        text, _ = run_generator(lines)
        self.assertEqual(sorted(words_of(text, "ｾﾀｲ")), [("世帯", 1), ("世帯", 22)])
        # only the nouns of the table, and only where the list has the noun
        self.assertEqual(words_of(text, "ｺｳﾓｸ"), [("項目", 1)])
        self.assertEqual(words_of(text, "ｼｱｲ"), [])


    def test_numbers_and_counters_as_people_say_them(self):
        lines = [row("一杯", 3000, "副詞", "一般", reading="イッパイ"),
                 row("いっぱい", 2000, "副詞", "一般", reading="イッパイ")]
        text, _ = run_generator(lines)
        cases = [  # reading, the spellings first in the list, in order
            ("ｼﾞｭｯﾌﾟﾝ", ["十分"]), ("ｼﾞｯﾌﾟﾝ", ["十分"]), ("ｲｯﾌﾟﾝ", ["一分"]),
            ("ｻﾝﾌﾟﾝ", ["三分"]), ("ﾖﾝﾌﾟﾝ", ["四分"]), ("ｻﾝﾎﾞﾝ", ["三本"]), ("ﾛｯﾎﾟﾝ", ["六本"]),
            ("ｻﾝﾋﾞｷ", ["三匹"]), ("ｻﾝｶﾞｲ", ["三階"]), ("ｻﾝｿﾞｸ", ["三足"]),
            ("ｲｯｶｲ", ["一回", "一階"]), ("ﾊｯｻｲ", ["八歳", "八才"]), ("ﾊﾁｻｲ", ["八歳", "八才"]),
            ("ｲｯｶｹﾞﾂ", ["一か月", "一カ月", "一ヶ月"]),
            # the tens double as ten does, and never take the voicing of 三
            ("ﾆｼﾞｭｯｻｲ", ["二十歳", "二十才"]), ("ｻﾝｼﾞｭｯﾎﾟﾝ", ["三十本"]),
            ("ﾅﾝﾎﾞﾝ", ["何本"]), ("ｲｯｺﾒ", ["一個目"]), ("ﾛｯｺﾒ", ["六個目"]), ("ﾅﾝｺﾒ", ["何個目"]),
        ]
        for reading, spellings in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)][:len(spellings)], spellings)
        # what never changes stays with the analysis: 六 before s, 三 before k
        for reading in ("ﾛｯｻﾂ", "ｻﾝｼﾞｭｯﾎﾞﾝ", "ｻﾝｶﾞｲﾒ", "ﾆｼﾞｯﾌﾟﾝ"):
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading), [])
        # a word IPADIC knows as an adverb keeps its order
        self.assertEqual(words_of(text, "ｲｯﾊﾟｲ")[0], ("いっぱい", 14))

    def test_plain_counters_with_a_number_go_before_a_rare_word_of_their_reading(self):
        lines = [row("十念", 6000, "名詞", "一般", reading="ジュウネン"),
                 row("従妹", 6000, "名詞", "一般", reading="ジュウマイ"),
                 row("一番", 3000, "副詞", "一般", reading="イチバン"),
                 row("いちばん", 2000, "副詞", "一般", reading="イチバン")]
        text, _ = run_generator(lines)
        cases = [  # reading, the spellings first in the list, in order
            ("ｼﾞｭｳﾈﾝ", ["十年", "十念"]), ("ｼﾞｭｳﾏｲ", ["十枚", "従妹"]),
            # 四 is よ before 年, 人 and 時; 九 く and 七 しち before 時; hours up to 十二
            ("ﾖﾈﾝ", ["四年"]), ("ﾖﾆﾝ", ["四人"]), ("ｸｼﾞ", ["九時"]), ("ｼﾁｼﾞ", ["七時"]),
            ("ｼﾞｭｳﾆｼﾞ", ["十二時"]), ("ﾖﾝﾏｲ", ["四枚"]), ("ﾆﾊﾞﾝﾒ", ["二番目"]),
            # guests, platforms, school years and tenths, 何 too
            ("ﾅﾝﾒｲ", ["何名"]), ("ｻﾝﾒｲ", ["三名"]), ("ﾅﾝﾊﾞﾝｾﾝ", ["何番線"]),
            ("ｲﾁﾈﾝｾｲ", ["一年生"]), ("ﾖﾈﾝｾｲ", ["四年生"]), ("ﾅﾝﾜﾘ", ["何割"]),
        ]
        for reading, spellings in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)][:len(spellings)], spellings)
        # 一人 and 二人 are ひとり and ふたり; an adverb of IPADIC keeps its order
        for reading in ("ｲﾁﾆﾝ", "ﾆﾆﾝ", "ﾖﾝﾈﾝ", "ｷｭｳｼﾞ", "ﾖﾝﾈﾝｾｲ"):
            with self.subTest(reading=reading):
                self.assertEqual(words_of(text, reading), [])
        self.assertEqual(words_of(text, "ｲﾁﾊﾞﾝ")[0], ("いちばん", 14))

    def test_time_spans_take_after_not_the_suffix_of_languages(self):
        lines = [row("語", 100, "名詞", "接尾", "一般", reading="ゴ"),
                 row("後", 3000, "名詞", "接尾", "副詞可能", reading="ゴ"),
                 row("時間", 500, "名詞", "接尾", "助数詞", reading="ジカン"),
                 row("看護", 2000, "名詞", "サ変接続", reading="カンゴ")]
        text, _ = run_generator(lines)
        cases = [  # reading, the word of the span with 後 that the list must hold
            ("ｲｯｼｭｳｶﾝｺﾞ", ("一週間後", 1)), ("ｼﾞｭｯﾌﾟﾝｺﾞ", ("十分後", 1)),
            ("ｻﾝｶｹﾞﾂｺﾞ", ("三か月後", 1)), ("ﾐｯｶｺﾞ", ("三日後", 1)),
            ("ｽｳｼﾞﾂｺﾞ", ("数日後", 1)), ("ｽｳｼﾞｶﾝｺﾞ", ("数時間後", 1)),
            # a counter a number joins unchanged takes 後 as a counter: 三|時間後
            ("ｼﾞｶﾝｺﾞ", ("時間後", 22)),
        ]
        for reading, word in cases:
            with self.subTest(reading=reading):
                self.assertIn(word, words_of(text, reading))
        # a span with 後 never comes from a counter that is not of time
        self.assertEqual(words_of(text, "ｲｯｺｺﾞ"), [])

    def test_kanji_numerals_before_full_width_digits(self):
        lines = [row("４月", 1000, "名詞", "副詞可能", reading="シガツ"),
                 row("四月", 3000, "名詞", "副詞可能", reading="シガツ"),
                 row("５つ", 1000, "名詞", "一般", reading="イツツ"),
                 row("五津", 900, "名詞", "固有名詞", "地域", "一般", reading="イツツ")]
        text, _ = run_generator(lines)
        self.assertEqual([w for w, _ in words_of(text, "ｼｶﾞﾂ")], ["四月", "４月"])
        # a word of another part of speech keeps its place
        self.assertEqual(words_of(text, "ｲﾂﾂ"), [("５つ", 1), ("五津", 5)])

    def test_loan_words_ending_in_a_long_mark_are_spelt_without_it_too(self):
        lines = [row("ポリシー", 3000, "名詞", "一般", reading="ポリシー"),
                 row("トリガー", 3000, "名詞", "サ変接続", reading="トリガー"),
                 row("キー", 3000, "名詞", "一般", reading="キー"),
                 row("ユーザ", 3000, "名詞", "一般", reading="ユーザ"),
                 row("ユーザー", 3500, "名詞", "一般", reading="ユーザー"),
                 row("コーヒー", 3000, "名詞", "固有名詞", "一般", reading="コーヒー"),
                 row("ガソリン", 3000, "名詞", "一般", reading="ガソリン"),
                 row("ガソリンカー", 3000, "名詞", "一般", reading="ガソリンカー")]
        text, _ = run_generator(lines)
        self.assertEqual(words_of(text, "ﾎﾟﾘｼ"), [("ポリシ", 1)])
        # another loan word and a particle's kana: ガソリン|か stays two words
        self.assertEqual(words_of(text, "ｶﾞｿﾘﾝｶ"), [])
        self.assertEqual(words_of(text, "ﾄﾘｶﾞ"), [("トリガ", 9)])
        # a short word stays as it is, a spelling the list has keeps its cost, and names
        # make no variants
        self.assertEqual(words_of(text, "ｷ"), [])
        self.assertEqual(words_of(text, "ﾕｰｻﾞ"), [("ユーザ", 1)])
        self.assertEqual(words_of(text, "ｺｰﾋ"), [])

    def test_nouns_with_the_place_suffix_read_jo_are_read_sho_too(self):
        lines = [row("避難所", 5000, "名詞", "一般", reading="ヒナンジョ"),
                 row("非難", 3000, "名詞", "サ変接続", reading="ヒナン"),
                 row("研究所", 4000, "名詞", "一般", reading="ケンキュウジョ"),
                 row("研究所", 4500, "名詞", "一般", reading="ケンキュウショ"),
                 row("近所", 3000, "名詞", "一般", reading="キンジョ"),
                 row("大阪府立図書館所", 3000, "名詞", "固有名詞", "組織", reading="オオサカフリツトショカンジョ")]
        text, _ = run_generator(lines)
        self.assertEqual(words_of(text, "ﾋﾅﾝｼｮ"), [("避難所", 1)])
        self.assertEqual(words_of(text, "ﾋﾅﾝｼﾞｮ"), [("避難所", 1)])
        # a reading the list has keeps its cost; two kanji and names keep their one reading
        self.assertEqual(words_of(text, "ｹﾝｷｭｳｼｮ"), [("研究所", 1)])
        self.assertEqual(words_of(text, "ｷﾝｼｮ"), [])
        self.assertEqual(words_of(text, "ｵｵｻｶﾌﾘﾂﾄｼｮｶﾝｼｮ"), [])

    def test_the_demonstratives_made_with_iu_come_as_a_whole_series(self):
        lines = [row("そういった", 4863, "連体詞", reading="ソウイッタ"),
                 row("こういう", 4614, "連体詞", reading="コウイウ"),
                 row("そうした", 4000, "連体詞", reading="ソウシタ")]
        text, _ = run_generator(lines)
        for reading, written in (("ｺｳｲｯﾀ", "こういった"), ("ﾄﾞｳｲｯﾀ", "どういった"),
                                 ("ｱｱｲｳ", "ああいう"), ("ｿｳｲｳ", "そういう")):
            with self.subTest(written=written):
                self.assertEqual(words_of(text, reading), [(written, 15)])
        # どうした stays the adverb and the verb
        self.assertEqual(words_of(text, "ﾄﾞｳｼﾀ"), [])

    def test_loan_words_of_the_general_costs_are_added(self):
        general = ["アクセラレータ\tアクセラレータ\tloan\t-6400"]
        text, _ = run_generator(FIXTURE, general=general)
        self.assertEqual(words_of(text, "ｱｸｾﾗﾚｰﾀ"), [("アクセラレータ", 1)])


class SpellingTest(unittest.TestCase):
    """Which spelling of one word comes first; the others stay as later candidates."""

    def test_the_predicate_order_tells_five_row_from_one_row_verbs_in_ru(self):
        # 閉まる and 泊まる end in a kana of the a-row before る: five-row stems (閉ま); 変える
        # is a one-row stem (変え); a kanji before る (切る) may be either
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_wordlist as wl
        stems = wl.predicate_order_stems([("しまる", "閉まる", "締まる"), ("かえる", "変える"),
                                          ("きる", "切る")])
        self.assertEqual(stems[wl.to_reading("シマ")], [[("閉ま", (30,)), ("締ま", (30,))]])
        self.assertEqual(stems[wl.to_reading("カエ")], [[("変え", (33,))]])
        self.assertEqual(stems[wl.to_reading("キ")], [[("切", (30, 33))]])

    def test_a_spelling_partly_in_katakana_follows_the_hiragana_of_the_general_vocabulary(self):
        lines = [row("オバアちゃん", 3000, "名詞", "一般", reading="オバアチャン"),
                 row("サッと", 3000, "副詞", "一般", reading="サット"),
                 row("さっと", 5000, "副詞", "一般", reading="サット"),
                 row("ズボン下", 3000, "名詞", "一般", reading="ズボンシタ"),
                 row("ガラリと", 3000, "副詞", "一般", reading="ガラリト")]
        common = ["オバアチャン\tおばあちゃん", "サット\tさっと", "ズボンシタ\tズボン下"]
        text, _ = run_generator(lines, common=common, kanji=KANJI)
        cases = [
            ("ｵﾊﾞｱﾁｬﾝ", ["おばあちゃん", "オバアちゃん"]),  # added where IPADIC lacks it
            ("ｻｯﾄ", ["さっと", "サッと"]),  # moved ahead
            ("ｽﾞﾎﾞﾝｼﾀ", ["ズボン下"]),  # a loan word with kanji: no kana spelling
            ("ｶﾞﾗﾘﾄ", ["ガラリと"]),  # the general vocabulary has no hiragana spelling
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], expected)

    def test_words_usually_written_in_kana_go_first_where_the_corpus_agrees(self):
        lines = [row("お陰", 3000, "名詞", "一般", reading="オカゲ"),
                 row("お陰さま", 3000, "名詞", "一般", reading="オカゲサマ"),
                 row("牡丹餅", 3000, "名詞", "一般", reading="ボタモチ"),
                 row("ぼたもち", 5000, "名詞", "一般", reading="ボタモチ"),
                 row("牡丹餅屋", 3000, "名詞", "一般", reading="ボタモチヤ"),
                 row("ぼたもち屋", 5000, "名詞", "一般", reading="ボタモチヤ"),
                 row("鱗雲", 3000, "名詞", "一般", reading="ウロコグモ"),
                 row("うろこ雲", 5000, "名詞", "一般", reading="ウロコグモ"),
                 row("鱗", 3000, "名詞", "一般", reading="ウロコ"),
                 row("流石", 3000, "副詞", "一般", reading="サスガ"),
                 row("後", 3000, "名詞", "一般", reading="ノチ"),
                 row("来週", 3000, "名詞", "副詞可能", reading="ライシュウ"),
                 row("仰る", 3000, "動詞", "自立", ctype="五段・ラ行特殊", cform="基本形",
                     reading="オッシャル"),
                 row("付ける", 3000, "動詞", "自立", ctype="一段", cform="基本形", reading="ツケル"),
                 row("煩い", 3000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                     reading="ウルサイ"),
                 row("倫敦", 3000, "名詞", "固有名詞", "地域", "一般", reading="ロンドン"),
                 row("ロンドン", 3000, "名詞", "固有名詞", "地域", "一般", reading="ロンドン"),
                 row("倶楽部", 3000, "名詞", "一般", reading="クラブ")]
        usually_kana = ["オカゲ\tおかげ\tお陰\tnoun", "ボタモチ\tぼたもち\t牡丹餅\tnoun",
                        "ロンドン\tロンドン\t倫敦\tloan", "クラブ\tクラブ\t倶楽部\tloan",
                        "ウロコ\tうろこ\t鱗\tnoun", "サスガ\tさすが\t流石\tadv",
                        "ノチ\tのち\t後\tnoun", "オッシャル\tおっしゃる\t仰る\tverb",
                        "ツケル\tつける\t付ける\tverb", "ウルサイ\tうるさい\t煩い\tadj"]
        kana_costs = ["オカゲ\tおかげ\tお陰\tnoun\t930", "ウロコ\tうろこ\t鱗\tnoun\t-1561",
                      "ノチ\tのち\t後\tnoun\t769", "ライシュウ\tらいしゅう\t来週\tnoun\t1255",
                      "サスガ\tさすが\t流石\tadv\t500", "ツケル\tつける\t付ける\tverb\t834"]
        freq = ["40\tサスガ\t流石\t副詞,一般,*,*,*", "90\tツケル\t付ける\t動詞,自立,*,*,一段"]
        text, _ = run_generator(lines, freq=freq, common=["オカゲ\tお陰"], kanji=KANJI,
                                general=[], usually_kana=usually_kana, kana_costs=kana_costs)
        cases = [
            ("ｵｶｹﾞ", ["おかげ", "お陰"]),  # the kana spelling added before the kanji
            ("ｵｶｹﾞｻﾏ", ["おかげさま", "お陰さま"]),  # and in a longer word of it
            ("ﾎﾞﾀﾓﾁ", ["ぼたもち", "牡丹餅"]),  # moved ahead; UniDic lacks the pair
            # a compound of it and a kanji the same, where the list has its kana spelling
            ("ﾎﾞﾀﾓﾁﾔ", ["ぼたもち屋", "牡丹餅屋"]),
            ("ｳﾛｺｸﾞﾓ", ["鱗雲", "うろこ雲"]),  # its head stays in kanji: so does it
            ("ｳﾛｺ", ["鱗"]),  # the corpus writes the kanji far more
            ("ｻｽｶﾞ", ["流石"]),  # the documentation writes the kanji
            ("ﾉﾁ", ["後"]),  # a single kanji keeps its place
            ("ﾗｲｼｭｳ", ["来週"]),  # a cheaper kana alone, without EDICT's mark, is no sign
            ("ｵｯｼｬ", ["おっしゃ", "仰"]),  # a verb by its stem
            ("ﾂｹ", ["付け"]),  # the documentation writes the kanji: no kana added
            ("ｳﾙｻ", ["うるさ", "煩"]),  # an adjective by its stem
            # a foreign word's katakana before the kanji put to its sounds, as a place too
            ("ﾛﾝﾄﾞﾝ", ["ロンドン", "倫敦"]),
            ("ｸﾗﾌﾞ", ["クラブ", "倶楽部"]),
        ]
        for reading, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual([w for w, _ in words_of(text, reading)], expected)

    def test_the_standard_spelling_comes_first(self):
        lines = [
            # a kanji outside the common-use list (殆): the kana spelling, in every part of
            # speech the word has
            row("殆ど", 5000, "名詞", "副詞可能", reading="ホトンド"),
            row("殆ど", 6000, "副詞", "一般", reading="ホトンド"),
            row("ほとんど", 5500, "副詞", "一般", reading="ホトンド"),
            row("纏める", 6000, "動詞", "自立", ctype="一段", cform="基本形", reading="マトメル"),
            row("まとめる", 6001, "動詞", "自立", ctype="一段", cform="基本形", reading="マトメル"),
            # a Sino-Japanese word in kanji alone keeps them (瞑想, not めいそう)
            row("瞑想", 5000, "名詞", "サ変接続", reading="メイソウ"),
            row("めいそう", 9000, "名詞", "サ変接続", reading="メイソウ"),
            # common kana before an uncommon kanji spelling of the same adverb: also as
            # adjectival noun (すぐに)
            row("直ぐ", 4000, "名詞", "形容動詞語幹", reading="スグ"),
            row("直ぐ", 6000, "副詞", "一般", reading="スグ"),
            row("すぐ", 3000, "副詞", "一般", reading="スグ"),
            row("直ぐに", 5000, "副詞", "一般", reading="スグニ"),  # and in longer words
            # okurigana of the main rule: a compound writes them, a continuative noun follows
            # its verb's first stem, the fixed nouns of rule 7 go without
            row("読込み", 3000, "名詞", "一般", reading="ヨミコミ"),
            row("読み込み", 4000, "名詞", "一般", reading="ヨミコミ"),
            row("終わる", 5000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="オワル"),
            row("終る", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="オワル"),
            row("終り", 3000, "名詞", "一般", reading="オワリ"),
            # the same with the polite prefix (お代わり of 代わる) and with が ending a stem
            row("代わる", 5000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="カワル"),
            row("お代り", 3000, "名詞", "一般", reading="オカワリ"),
            row("仕上る", 5000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="シアガル"),
            row("仕上がる", 6000, "動詞", "自立", ctype="五段・ラ行", cform="基本形", reading="シアガル"),
            row("行ない", 3000, "名詞", "一般", reading="オコナイ"),
            row("具合", 4000, "名詞", "一般", reading="グアイ"),
            row("具合い", 3000, "名詞", "一般", reading="グアイ"),
            row("受け付け", 3000, "名詞", "サ変接続", reading="ウケツケ"),
            row("受付", 4000, "名詞", "サ変接続", reading="ウケツケ"),
            row("行う", 5000, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="オコナウ"),
            row("行なう", 4000, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形",
                reading="オコナウ"),
            # partly kana, and the suffix たち
            row("子供", 3000, "名詞", "一般", reading="コドモ"),
            row("子ども", 4000, "名詞", "一般", reading="コドモ"),
            row("先程", 3000, "名詞", "副詞可能", reading="サキホド"),
            row("私達", 3000, "名詞", "代名詞", reading="ワタシタチ"),
            row("友達", 3000, "名詞", "一般", reading="トモダチ"),
            row("出掛ける", 3000, "動詞", "自立", ctype="一段", cform="基本形", reading="デカケル"),
            # かける and かかる in kana, alone and after a continuative; not after a kanji
            row("掛ける", 3000, "動詞", "自立", ctype="一段", cform="基本形", reading="カケル"),
            row("欠ける", 4000, "動詞", "自立", ctype="一段", cform="基本形", reading="カケル"),
            row("呼び掛ける", 3000, "動詞", "自立", ctype="一段", cform="基本形", reading="ヨビカケル"),
            row("取り掛かる", 3000, "動詞", "自立", ctype="五段・ラ行", cform="基本形",
                reading="トリカカル"),
            row("心掛ける", 3000, "動詞", "自立", ctype="一段", cform="基本形", reading="ココロガケル"),
            row("掛け", 3000, "名詞", "一般", reading="カケ"),
            # 気づく partly in kana; the noun 気付 (きつけ) keeps its kanji
            row("気付く", 3000, "動詞", "自立", ctype="五段・カ行イ音便", cform="基本形",
                reading="キヅク"),
            row("気付", 3000, "名詞", "一般", reading="キツケ"),
            # by table: the adjective よい in kana, the verb 言う in kanji
            row("良い", 3000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                reading="ヨイ"),
            row("よい", 4000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                reading="ヨイ"),
            row("いう", 3000, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="イウ"),
            row("言う", 4000, "動詞", "自立", ctype="五段・ワ行促音便", cform="基本形", reading="イウ"),
            row("酷い", 3000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                reading="ヒドイ"),
            row("ひどい", 4000, "形容詞", "自立", ctype="形容詞・アウオ段", cform="基本形",
                reading="ヒドイ"),
            row("なにか", 3000, "副詞", "一般", reading="ナニカ"),
            row("是非", 3000, "名詞", "サ変接続", reading="ゼヒ"),
            row("ぜひ", 5000, "副詞", "一般", reading="ゼヒ"),
            row("朝御飯", 3000, "名詞", "一般", reading="アサゴハン"),
            row("風邪", 3000, "名詞", "一般", reading="カゼ"),
            row("通り", 3000, "名詞", "接尾", "一般", reading="ドオリ"),
            row("どおり", 4000, "名詞", "接尾", "一般", reading="ドオリ"),
            row("無し", 3000, "名詞", "接尾", "一般", reading="ナシ"),
            row("なし", 4000, "名詞", "接尾", "一般", reading="ナシ"),
            # a set phrase of the general vocabulary, its verb in kana
            row("気", 3000, "名詞", "一般", reading="キ"),
            # a one-kana reading is left alone (か as a suffix would be read into every か)
            row("化", 3000, "名詞", "接尾", "サ変接続", reading="カ"),
            row("か", 2000, "名詞", "一般", reading="カ"),
        ]
        common = ["ホトンド\tほとんど", "スグ\tすぐ", "コドモ\t子供", "コドモ\t子ども",
                  "グアイ\t具合", "キヲツケル\t気をつける", "キヲツケル\t気を付ける", "カゼヲヒク\t風邪をひく"]
        kanji = KANJI + ["殆\t0\t0", "纏\t0\t0", "瞑\t0\t0", "想\t300\t3", "直\t200\t2",
                         "読\t100\t2", "込\t900\t8", "終\t300\t3", "受\t200\t3",
                         "付\t200\t4", "行\t20\t2", "子\t30\t1", "供\t400\t6",
                         "先\t30\t1", "程\t900\t5", "私\t300\t6", "達\t500\t4",
                         "友\t400\t2", "何\t100\t2", "具\t500\t3", "合\t100\t2", "出\t10\t1", "掛\t1000\t8", "欠\t800\t4", "呼\t700\t6", "取\t100\t3", "心\t200\t2", "化\t100\t3",
                         "代\t100\t3", "仕\t300\t3", "上\t10\t1"]
        text, _ = run_generator(lines, common=common, kanji=kanji)
        cases = [  # reading, spellings of one part of speech in their order
            ("ﾎﾄﾝﾄﾞ", 1, ["ほとんど", "殆ど"]),
            ("ﾎﾄﾝﾄﾞ", 14, ["ほとんど", "殆ど"]),
            ("ﾏﾄﾒ", 33, ["まとめ", "纏め"]),
            ("ﾒｲｿｳ", 9, ["瞑想", "めいそう"]),
            ("ｽｸﾞ", 11, ["すぐ", "直ぐ"]),
            ("ｽｸﾞ", 14, ["すぐ", "直ぐ"]),
            ("ｽｸﾞﾆ", 14, ["すぐに", "直ぐに"]),
            ("ﾖﾐｺﾐ", 1, ["読み込み", "読込み"]),
            ("ｵﾜﾘ", 1, ["終わり", "終り"]),
            ("ｵｶﾜﾘ", 1, ["お代わり", "お代り"]),
            ("ｼｱｶﾞ", 30, ["仕上が", "仕上"]),
            ("ｳｹﾂｹ", 9, ["受付", "受け付け"]),
            ("ｵｺﾅ", 31, ["行な", "行"]),  # a single-kanji verb keeps the list's order
            ("ｵｺﾅｲ", 1, ["行ない"]),  # a noun writing more kana than the stem is not cut
            ("ｸﾞｱｲ", 1, ["具合", "具合い"]),  # common without okurigana
            ("ｺﾄﾞﾓ", 1, ["子ども", "子供"]),
            ("ｻｷﾎﾄﾞ", 1, ["先ほど", "先程"]),
            ("ﾜﾀｼﾀﾁ", 1, ["私たち", "私達"]),
            ("ﾄﾓﾀﾞﾁ", 1, ["友達"]),
            ("ﾃﾞｶｹ", 33, ["出かけ", "出掛け"]),
            ("ｶｹ", 33, ["かけ", "掛け", "欠け"]),
            ("ｶｹ", 1, ["掛け"]),  # the noun keeps its kanji
            ("ﾖﾋﾞｶｹ", 33, ["呼びかけ", "呼び掛け"]),
            ("ﾄﾘｶｶ", 30, ["取りかか", "取り掛か"]),
            ("ｺｺﾛｶﾞｹ", 33, ["心がけ", "心掛け"]),  # voiced after a kanji: kana
            ("ｷﾂﾞ", 23, ["気づ", "気付"]),
            ("ｷﾂｹ", 1, ["気付"]),
            ("ｶ", 9, ["化"]),
            ("ﾖ", 37, ["よ", "良"]),
            ("ｲ", 31, ["言", "い"]),
            ("ﾅｼ", 21, ["なし", "無し"]),
            ("ﾄﾞｵﾘ", 21, ["どおり", "通り"]),
            ("ﾋﾄﾞ", 37, ["ひど", "酷"]),
            ("ﾅﾆｶ", 14, ["何か", "なにか"]),  # added where the list lacks it
            ("ｱｻｺﾞﾊﾝ", 1, ["朝ご飯", "朝御飯"]),
            ("ｶｾﾞｦﾋ", 23, ["風邪をひ"]),
            ("ｷｦﾂｹ", 33, ["気をつけ", "気を付け"]),
            # the same with the honorific prefix before the noun
            ("ｵｷｦﾂｹ", 33, ["お気をつけ", "お気を付け"]),
            ("ｵｶｾﾞｦﾋ", 23, ["お風邪をひ"]),
            # the quoting という stays in kana where a reading begins with it
            ("ﾄｲｳ", 15, ["という"]),
        ]
        for reading, hinshi, expected in cases:
            with self.subTest(reading=reading, hinshi=hinshi):
                self.assertEqual([w for w, h in words_of(text, reading) if h == hinshi],
                                 expected)
        # the adverb ぜひ comes before the noun 是非 as well
        self.assertEqual([w for w, _ in words_of(text, "ｾﾞﾋ")], ["ぜひ", "是非"])

if __name__ == "__main__":
    unittest.main()
