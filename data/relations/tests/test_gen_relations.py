#!/usr/bin/env python3
"""Tests of gen_relations.py on a small word list, IPADIC and EDICT of their own."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_relations.py")
sys.path.insert(0, os.path.join(HERE, "..", "..", "sysdic"))
import gen_wordlist as wl  # noqa: E402

WORDS = [("タバコ", "たばこ", 1), ("タバコ", "煙草", 1), ("ヤメ", "やめ", 33), ("ヤメ", "止め", 33),
         ("ヤメ", "辞め", 33), ("シャシン", "写真", 1), ("シャシン", "斜進", 1), ("ト", "撮", 30),
         ("ト", "取", 30), ("ト", "と", 30), ("トメ", "止め", 33), ("トメ", "停め", 33),
         ("ウマ", "馬", 1), ("ウマ", "午", 1), ("ハシ", "橋", 1), ("ハシ", "箸", 1),
         ("ワタ", "渡", 30), ("コ", "個", 22), ("サン", "三", 13), ("ミチ", "道", 1),
         ("ミチ", "未知", 1), ("セマ", "狭", 37), ("オンド", "温度", 1), ("ヒク", "低", 19),
         ("アツ", "暑", 37), ("アツ", "熱", 1), ("コート", "コート", 1), ("オハシ", "お箸", 1),
         ("オシャシン", "お写真", 1), ("トッ", "撮っ", 33), ("ワタッ", "渡っ", 33),
         ("サイシン", "細心", 11), ("サイシン", "最新", 1), ("チュウイ", "注意", 9),
         ("ワタリハジメ", "渡り始め", 33), ("シンカンセン", "新幹線", 1),
         ("シュッチョウ", "出張", 9), ("セイサン", "精算", 9), ("セイサン", "生産", 9),
         ("ジュウジ", "十時", 1), ("ジュウジ", "十字", 1), ("ヌノ", "布", 1), ("フ", "拭", 23),
         ("フ", "吹", 23), ("トリニイ", "取りに行", 23), ("トリニイ", "撮りに行", 23),
         ("トリハジメ", "取り始め", 33), ("トリハジメ", "撮り始め", 33), ("カネ", "金", 1),
         ("カ", "買", 31), ("カエ", "変え", 33), ("カエ", "買え", 33), ("ワタレ", "渡れ", 33),
         ("モウスグ", "もうすぐ", 14), ("ツ", "付", 23), ("ツ", "着", 23),
         ("カンナイ", "館内", 1), ("サツエイ", "撮影", 9), ("キネンサツエイ", "記念撮影", 9),
         ("クウサツエイ", "空撮影", 9)]
# the costs of the word list where a reading's spellings are ranked (0 otherwise)
COSTS = {"取りに行": 4993, "撮りに行": 6096, "取り始め": 4993, "撮り始め": 6096, "変え": -6059,
         "買え": 8873}

VERBS = [("止める", "一段", "ヤメル"), ("やめる", "一段", "ヤメル"), ("撮る", "五段・ラ行", "トル"),
         ("とる", "五段・ラ行", "トル"), ("取る", "五段・ラ行", "トル"), ("止める", "一段", "トメル"),
         ("停める", "一段", "トメル"), ("渡る", "五段・ラ行", "ワタル"),
         ("拭く", "五段・カ行イ音便", "フク"), ("吹く", "五段・カ行イ音便", "フク"),
         ("買う", "五段・ワ行促音便", "カウ"), ("付く", "五段・カ行イ音便", "ツク"),
         ("着く", "五段・カ行イ音便", "ツク")]

EDICT = [
    "写真を撮る [しゃしんをとる] /(exp,v5r) to take a picture/",
    "写真をとる [しゃしんをとる] /(exp,v5r) to take a picture/",
    "たばこを止める [たばこをやめる] /(exp,v1) (uk) to give up smoking/",
    "煙草をやめる [たばこをやめる] /(exp,v1) (uk) to give up smoking/",
    "馬を止める [うまをとめる] /(exp,v1) to stop a horse/",
    "馬を停める [うまをとめる] /(exp,v1) to stop a horse/",
    "橋を渡る [はしをわたる] /(n) not an expression/",
]


def run():
    with tempfile.TemporaryDirectory() as d:
        words = os.path.join(d, "words.tsv")
        with open(words, "w", encoding="utf-8") as f:
            f.write("# test word list\n")
            for kata, written, hinshi in WORDS:
                f.write("%s\t%s\t%s\t%d\t%d\n" % (wl.to_reading(kata).hex().upper(), kata, written,
                                                 hinshi, COSTS.get(written, 0)))
        ipadic = os.path.join(d, "ipadic")
        os.mkdir(ipadic)
        with open(os.path.join(ipadic, "Verb.csv"), "w", encoding="euc_jp") as f:
            for surface, ctype, reading in VERBS:
                f.write("%s,0,0,5000,動詞,自立,*,*,%s,基本形,%s,%s,%s\n" % (surface, ctype, surface, reading, reading))
        with open(os.path.join(ipadic, "Suffix.csv"), "w", encoding="euc_jp") as f:
            f.write("個,0,0,5000,名詞,接尾,助数詞,*,*,*,個,コ,コ\n")
        with open(os.path.join(ipadic, "Noun.number.csv"), "w", encoding="euc_jp") as f:
            f.write("三,0,0,5000,名詞,数,*,*,*,*,三,サン,サン\n")
        edict = os.path.join(d, "edict")
        with open(edict, "w", encoding="euc_jp") as f:
            f.write("\n".join(EDICT) + "\n")
        out = os.path.join(d, "out.tsv")
        subprocess.run([sys.executable, GEN, words, ipadic, out, edict], check=True,
                       capture_output=True)
        with open(out, encoding="utf-8") as f:
            return [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]


class GenRelationsTest(unittest.TestCase):
    def setUp(self):
        self.lines = run()
        self.pairs = {(l[2], l[5]) for l in self.lines if l[0] == "P"}
        self.words = {l[2]: l for l in self.lines if l[0] == "W"}

    def test_collocations_of_the_table_and_of_edict(self):
        self.assertIn(("橋", "渡"), self.pairs)  # the hand-written table
        self.assertIn(("写真", "撮"), self.pairs)  # the kanji spelling wins
        self.assertNotIn(("写真", "と"), self.pairs)

    def test_an_adverb_goes_with_its_verb_without_a_particle(self):
        # もうすぐ着く: the adverb, found as one, and no particle between
        codes = {(l[2], l[3], l[5]): l[7] for l in self.lines if l[0] == "P"}
        self.assertEqual(codes.get(("もうすぐ", "14", "着")), "000000")
        self.assertNotIn(("もうすぐ", "付"), self.pairs)

    def test_adjectives_go_with_their_stem(self):
        adjectives = {(l[2], l[5]): l[6] for l in self.lines if l[0] == "P"}
        for noun, stem, hinshi in (("道", "狭", "37"),  # 道が狭い: the stem the word list holds
                                   ("温度", "低", None)):  # 低 only as a prefix: no adjective
            with self.subTest(noun=noun):
                self.assertEqual(adjectives.get((noun, stem)), hinshi)

    def test_adjectival_nouns_take_their_collocations(self):
        # 細心の注意: the word list holds 細心 only as an adjectival noun
        hinshi = {(l[2], l[5]): (l[3], l[7]) for l in self.lines if l[0] == "P"}
        self.assertEqual(hinshi.get(("細心", "注意")), ("11", "008000"))
        self.assertNotIn(("最新", "注意"), hinshi)

    def test_ambiguous_expressions_are_left_out(self):
        # usually kana, but one spelling of the noun lacks the kana verb: it would respell it;
        # the hand-written table alone gives たばこ and 煙草 their verb (やめる in kana)
        self.assertEqual({p for p in self.pairs if p[0] in ("たばこ", "煙草")},
                         {("たばこ", "やめ"), ("煙草", "やめ")})
        # two kanji spellings of the verb tell nothing
        self.assertFalse({p for p in self.pairs if p[0] == "馬"})

    def test_classes_units_and_numerals(self):
        self.assertEqual(self.words["箸"][4], "%02X01" % (48 + 5))  # utensil
        self.assertTrue(self.words["箸"][5].startswith("000000"))
        unit = self.words["個"][5]
        self.assertEqual(unit[:6], "010000")
        self.assertEqual(unit[-6:], "020804")  # the first counter gets unit code 2
        self.assertEqual(self.words["三"][5], "040000")
        # a case frame's predicate gets its grammar block: F1 0, F2 0x24
        self.assertTrue(self.words["渡"][6].startswith("0024"))
        # so does an adjective's stem (暑 of 暑い), and only an adjective's: the noun 熱 shares
        # the written form of 熱い but is no predicate of the tables
        self.assertTrue(self.words["暑"][6].startswith("0024"))
        self.assertNotIn("熱", {w for w, l in self.words.items() if l[6]})

    def test_the_one_row_stem_plus_tsu_takes_the_relations_of_its_verb(self):
        # the word list holds 撮っ and 渡っ as stems of their own (撮った, 渡って): a clause of
        # that stem meets its verb's collocations and frames; 取っ is not in the list
        self.assertIn(("写真", "撮っ"), self.pairs)
        self.assertNotIn(("写真", "取っ"), self.pairs)
        self.assertEqual(self.words["渡っ"][6], self.words["渡"][6])

    def test_a_compound_with_a_productive_second_verb_takes_the_frames_of_its_verb(self):
        # 渡り始める takes what 渡る takes (橋を渡り始めた), but not its partner words where it is
        # its reading's only spelling: they would settle the clause without telling anything
        self.assertTrue(self.words["渡"][6])
        self.assertEqual(self.words["渡り始め"][6], self.words["渡"][6])
        self.assertIn(("橋", "渡"), self.pairs)
        self.assertNotIn(("橋", "渡り始め"), self.pairs)

    def test_a_compound_behind_its_readings_first_spelling_takes_the_partner_words(self):
        # 撮りに行く and 撮り始める stand behind 取りに行く and 取り始める: 写真を takes them as it
        # takes 撮る; the first spellings gain no pair, and 渡り始める, alone in its reading, none
        self.assertIn(("写真", "撮りに行"), self.pairs)
        self.assertIn(("写真", "撮り始め"), self.pairs)
        self.assertNotIn(("写真", "取りに行"), self.pairs)
        self.assertNotIn(("写真", "取り始め"), self.pairs)
        self.assertNotIn(("橋", "渡り始め"), self.pairs)

    def test_a_potential_behind_its_readings_first_spelling_takes_the_partner_words(self):
        # 買える stands behind 変える: お金で買えない meets 金で買う; 渡れる, alone in its
        # reading, gains nothing by the pair
        self.assertIn(("金", "買"), self.pairs)
        self.assertIn(("金", "買え"), self.pairs)
        self.assertNotIn(("金", "変え"), self.pairs)
        self.assertNotIn(("橋", "渡れ"), self.pairs)

    def test_a_compound_of_a_partner_noun_takes_its_pairs(self):
        # 館内で撮影する: 館内で記念撮影 meets it through the compound of two kanji before 撮影;
        # a single kanji before it makes no compound of the same sense
        self.assertIn(("館内", "撮影"), self.pairs)
        self.assertIn(("館内", "記念撮影"), self.pairs)
        self.assertNotIn(("館内", "空撮影"), self.pairs)

    def test_polite_compounds_take_the_relations_of_their_noun(self):
        self.assertIn(("お写真", "撮"), self.pairs)  # お写真を撮る as 写真を撮る
        self.assertEqual(self.words["お箸"][4], self.words["箸"][4])  # a utensil too
        self.assertEqual(self.words["お箸"][5], self.words["箸"][5])

    def test_classes_give_their_topic_unless_the_table_says_none(self):
        def triples(written):
            extra = self.words[written][5][6:]
            return [extra[i:i + 6] for i in range(0, len(extra), 6)]
        self.assertEqual(triples("箸"), ["%02X0202" % (48 + 5), "020303"])  # utensil: food
        self.assertEqual(triples("コート"), ["%02X0202" % (48 + 10)])  # clothing, "-": none

    def test_the_everyday_mark_of_a_noun_and_its_documentation_homophone(self):
        # the documentation counts 未知 first; general text and the hand tables (a way)
        # know 道: the mark comes first in the extra data, use 0x08; the newspaper ranks 道
        # (nf01) far ahead of 未知 (nf13), which the documentation noun's weight 2 says
        self.assertEqual(self.words["道"][5][6:12], "140108")
        self.assertEqual(self.words["未知"][5], "000000150208")
        # a noun alone in its reading has no homophone to stand behind
        self.assertNotIn("150108", self.words.get("温度", [""] * 6)[5])
        self.assertNotIn("140108", self.words.get("温度", [""] * 6)[5])

    def test_the_newspapers_rank_of_a_first_noun(self):
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_relations as gr
        news = {(wl.to_reading("ミチ"), "未知"): 13, (wl.to_reading("ハン"), "版"): 13}
        cases = [("ミチ", "未知", 13),  # its own reading
                 ("バン", "版", None),  # ranked under another reading only
                 ("ツマ", "つま", gr.UNRANKED),  # kana: ranked under its kanji if at all
                 ("カイギョウ", "改行", None)]  # kanji the newspaper does not rank
        for kata, written, want in cases:
            self.assertEqual(gr.first_news_rank(news, wl.to_reading(kata), written), want, written)

    def test_words_of_software_text(self):
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_relations as gr
        r = wl.to_reading
        counts = {(r("カンスウ"), "関数"): 5000, (r("シテイ"), "指定"): 9000,
                  (r("カイギョウ"), "改行"): 600, (r("ネン"), "年"): 4000,
                  (r("スキマ"), "隙間"): gr.TECHNICAL_COUNTED - 1,
                  (r("ヘンカン"), "変換"): 1600}
        news = {(r("シテイ"), "指定"): 3, (r("ヘンカン"), "変換"): 20}

        class Words:
            costs = {r("ヘンカンサキ"): {"変換先": 0}, r("シテイセキ"): {"指定席": 0}}
        got = gr.technical_words(counts, news, Words())
        # unranked in the newspaper, or ranked far below the documentation's place
        self.assertIn((r("カンスウ"), "関数"), got)
        self.assertIn((r("カイギョウ"), "改行"), got)
        self.assertIn((r("ヘンカン"), "変換"), got)
        # and with a kanji after it
        self.assertIn((r("ヘンカンサキ"), "変換先"), got)
        # the newspaper's common word, a single kanji, a word counted too seldom
        for key in [(r("シテイ"), "指定"), (r("シテイセキ"), "指定席"), (r("ネン"), "年"),
                    (r("スキマ"), "隙間")]:
            self.assertNotIn(key, got)

    def test_everyday_words_against_their_homophones_of_software_text(self):
        def triples(written):
            extra = self.words[written][5][6:]
            return [extra[i:i + 6] for i in range(0, len(extra), 6)]
        # a word that names its field sets the topic of the sentence on its own (weight 5)
        self.assertIn("030503", triples("新幹線"))  # trains
        self.assertIn("040503", triples("出張"))  # the office
        # the office's 精算 and industry's 生産 are told apart by the field before them
        self.assertIn("040303", triples("精算"))
        self.assertNotIn("040303", triples("生産"))
        self.assertIn("070303", triples("生産"))
        # the hour is a time, the cross is not
        self.assertEqual(self.words["十時"][4], "%02X01" % (48 + 14))
        self.assertNotIn("十字", self.words)
        # a cloth wipes: the partner word and a frame with an instrument of で
        self.assertIn(("布", "拭"), self.pairs)
        self.assertNotIn(("布", "吹"), self.pairs)
        # paper, a tool or cloth (classes 9, 22, 10) as the instrument of で
        instrument = "%02XFF%02XFF%02XFF040000" % (48 + 9, 48 + 22, 48 + 10)
        self.assertIn(instrument, self.words["拭"][6])
        self.assertNotIn(instrument, self.words["吹"][6])


if __name__ == "__main__":
    unittest.main()
