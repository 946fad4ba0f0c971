#!/usr/bin/env python3
"""Tests of gen_common.py on small EDICT and KANJIDIC files of their own."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_common.py")

EDICT = [
    "\u3000？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/(P)/",
    "公園 [こうえん] /(n) (public) park/(P)/",
    "後援 [こうえん] /(n,vs) support/backing/",
    "あの /(int) say/well/um/(P)/",
    "下さい [ください] /(exp) (1) (uk) (hon) please (give me)/(exp) (2) (uk) please/(P)/",
    "大分 [だいぶ] /(adv) (uk) considerably/(P)/",
    "大分 [おおいた] /(n) Oita (city, prefecture)/",
    "ＣＤ [シーディー] /(n) compact disc/(P)/",
    "晴れる [はれる] /(v1,vi) (1) to clear up/(v1,vi) (2) (uk) to be dispelled/(P)/",
    "公園 [こうえん] /(n) park (second line of the same word)/(P)/",
    "Ｘ線 [エックスせん] /(n) X-ray/(P)/",
]

KANJIDIC = [
    "# KANJIDIC JIS X 0208 Kanji Information File/",
    "日 467C U65e5 B72 G1 S4 F1 J4 N2097 DF56 {day} {sun}",
    "叉 3A3A U53c9 B29 G9 S3 DF100 {fork} {F7 is no field here}",
    "箕 4A4A U7b95 B118 G9 S14 F2023 {winnow}",
    "嚢 5A5A U56a2 B30 S22 {bag}",
]


ENAMDICT = [
    "\u3000？？？ /ENAMDICT - Japanese Proper Name Dictionary File/",
    "伊藤 [いとう] /(s) Itou/",
    "井東 [いとう] /(s) Itou/",
    "伊東 [いとう] /(p,s) Itou/",
    "伊藤博文 [いとうひろぶみ] /(h) Itou Hirobumi (1841-1909)/",
    "伊藤野枝 [いとうのえ] /(h) Itou Noe/",
    "伊藤整 [いとうせい] /(h) Itou Sei/",
    "伊東深水 [いとうしんすい] /(h) Itou Shinsui/",
    "伊藤 [いふじ] /(s) Ifuji (the same spelling, another reading)/",
    "厚生労働省 [こうせいろうどうしょう] /(o) Ministry of Health, Labour and Welfare/",
    "国連 [こくれん] /(o) two kanji/",
    "日本ユニセフ協会 [にほんユニセフきょうかい] /(o) kana inside/",
    "新宿駅 [しんじゅくえき] /(st) Shinjuku Station/",
    "渋谷区 [しぶやく] /(p) Shibuya Ward/",
    "羽田空港 [はねだくうこう] /(p) Haneda Airport/",
    "横浜市 [よこはまし] /(p) Yokohama (city)/",
    "ひたちなか市 [ひたちなかし] /(p) kana name/",
    "県 [けん] /(p) the suffix alone/",
    "関市 [せきいち] /(p) the suffix read otherwise/",
    "大手町 [おおてまち] /(p) a suffix of small places/",
    "新宿駅前 [しんじゅくえきまえ] /(p) the suffix not last/",
    "横浜市 [よこはまし] /(s) a surname, not a place/",
]


def run(edict=EDICT, kanjidic=KANJIDIC, outputs=("--words", "--kanji"), enamdict=ENAMDICT):
    with tempfile.TemporaryDirectory() as d:
        paths = {}
        for name, lines in (("edict", edict), ("kanjidic", kanjidic), ("enamdict", enamdict)):
            paths[name] = os.path.join(d, name)
            with open(paths[name], "wb") as f:
                f.write(("\n".join(lines) + "\n").encode("euc_jp"))
        args = [sys.executable, GEN, "--edict", paths["edict"], "--kanjidic", paths["kanjidic"],
                "--enamdict", paths["enamdict"]]
        outs = {}
        for opt in outputs:
            outs[opt] = os.path.join(d, opt.strip("-") + ".tsv")
            args += [opt, outs[opt]]
        proc = subprocess.run(args, capture_output=True, text=True)
        texts = {}
        for opt, path in outs.items():
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    texts[opt] = f.read()
        return proc, texts


def rows(text):
    return [tuple(line.split("\t")) for line in text.splitlines() if not line.startswith("#")]


def expression_rows(case, edict, kanjidic=KANJIDIC):
    """The rows of --expressions made from the EDICT lines given, the run checked."""
    proc, texts = run(edict=edict, kanjidic=kanjidic, outputs=("--expressions",))
    case.assertEqual(proc.returncode, 0, proc.stderr)
    return rows(texts["--expressions"])


class GenCommonTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proc, cls.texts = run()

    def test_common_words_are_the_lines_marked_p(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr)
        self.assertEqual(rows(self.texts["--words"]), [
            ("アノ", "あの"),  # kana alone: the kana as written form
            ("エックスセン", "Ｘ線"),
            ("クダサイ", "ください"),  # usually written in kana
            ("コウエン", "公園"),  # twice in EDICT, once here
            ("シーディー", "ＣＤ"),
            ("ダイブ", "だいぶ"),
            ("ハレル", "晴れる"),  # only a later sense is usually written in kana
        ])

    def test_suru_words_are_common_words_whose_first_sense_takes_suru(self):
        proc, texts = run(EDICT + [
            "寝坊 [ねぼう] /(n,vs,adj-na,adj-no) (1) oversleeping/(n) (2) late riser/(P)/",
            "迷惑 [めいわく] /(n,adj-na) (1) trouble/(vs) (2) to be troubled/(P)/",
            "びっくり /(adv,n,vs) surprised/(P)/"], outputs=("--suru",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # 後援 is not common, 迷惑 takes suru only in a later sense, びっくり is kana alone
        self.assertEqual(rows(texts["--suru"]), [("ネボウ", "寝坊")])

    def test_adverbial_nouns_are_the_words_whose_first_sense_is_an_adverb_and_a_noun(self):
        proc, texts = run(EDICT + [
            "何時も [いつも] /(adv,n) (1) (uk) always/usually/(P)/",
            "古く [ふるく] /(adv,n) anciently/formerly/",
            "最近 [さいきん] /(n-adv,n-t,adj-no) (1) recently/(P)/",
            "もっと /(adv) (some) more/(P)/",
            "一番 [いちばん] /(n,adj-no) (1) number one/(adv) (2) best/most/(P)/",
            "昔々 [むかしむかし] /(adv,n) (arch) once upon a time/"],
            outputs=("--adverbial-nouns",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # an adverb alone (もっと, 大分), a noun whose adverb is a later sense (一番), a noun not
        # an adverb (最近) and an old word are left out; a word usually written in kana is given
        # in kana too
        self.assertEqual(rows(texts["--adverbial-nouns"]), [
            ("イツモ", "いつも"), ("イツモ", "何時も"), ("フルク", "古く")])

    def test_common_adjectives_are_single_words_in_i(self):
        proc, texts = run(EDICT + [
            "仕方ない [しかたない] /(adj-i) (1) it can't be helped/(P)/",
            "だらし無い [だらしない] /(adj-i) (1) (uk) slovenly/(P)/",
            "申し分無い [もうしぶんない] /(adj-i) perfect/(P)/",
            "仕様がない [しょうがない] /(exp,adj-i) (1) (uk) it can't be helped/(P)/",
            "見当たらない [みあたらない] /(adj-i) not to be found/(P)/",
            "読みにくい [よみにくい] /(adj-i) hard to read/(P)/",
            "もてない /(adj-i) unpopular/(P)/",
            "でかい /(adj-i) (col) huge/(P)/",
            "味気ない [あじけない] /(adj-i) dull/"],
            outputs=("--adjectives",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # a set phrase, a verb's negative, a continuative with にくい, a word in kana EDICT does
        # not mark usually kana, slang and an uncommon word are left out; a word usually written
        # in kana is given in kana, and the adjective ない of a compound in kana
        self.assertEqual(rows(texts["--adjectives"]), [
            ("シカタナイ", "仕方ない"), ("ダラシナイ", "だらしない"), ("モウシブンナイ", "申し分ない")])

    def test_honorific_words_are_the_prefixed_words(self):
        edict = EDICT + [
            "御越し [おこし] /(n) (hon) coming/going/",
            "お呼び [および] /(n,vs) (hon) call/invitation/",
            "お掛け下さい [おかけください] /(exp) (uk) please sit down/",
            "お先に失礼します [おさきにしつれいします] /(exp) pardon me for leaving (first)/",
            "御来店 [ごらいてん] /(n,vs) (hon) coming to the store/",
            "お握り [おにぎり] /(n) (uk) (pol) onigiri/",
            "御幸 [みゆき] /(n) imperial visit/",
            "お洒落 [おしゃれ] /(adj-na,n) smartly dressed/",
            "お互い様 [おたがいさま] /(adj-na,n) we're even/",
            "御ＩＤ [おあいでぃー] /(n) no such word/",
        ]
        proc, texts = run(edict=edict, outputs=("--honorifics",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("Attribution-ShareAlike 3.0", texts["--honorifics"])
        self.assertEqual(rows(texts["--honorifics"]), [
            ("オカケ", "お掛け"),  # the word before 下さい of a polite expression
            ("オコシ", "お越し"),  # 御 written as the kana of its reading
            ("オシャレ", "お洒落"),
            ("オニギリ", "お握り"),
            ("オヨビ", "お呼び"),
            ("ゴライテン", "ご来店"),
        ])  # no other expression, no 御 read otherwise, no kanji after kana (お互い様)

    def test_suffixed_words_are_kanji_words_with_a_noun_suffix(self):
        edict = EDICT + [
            "仮想化 [かそうか] /(n,vs) virtualization/",
            "優先度 [ゆうせんど] /(n) priority/",
            "影響下 [えいきょうか] /(n) under the influence/",
            "週末毎 [しゅうまつごと] /(n) every weekend/",
            "低下 [ていか] /(n,vs) fall/decline/(P)/",
            "角度 [かくど] /(n) angle/(P)/",
            "地下 [ちか] /(n) basement/(P)/",
            "お化 [おか] /(n) no such word/",
            "ＩＴ化 [あいてぃーか] /(n) computerisation/",
            "天下 [てんげ] /(n) a reading of its own/",
            "グループ化 [グループか] /(n) (comp) grouping/",
            "デジタル化 [デジタルか] /(n,vs) digitalization/",
            "スピード度 [スピードど] /(n) no such word/",
        ]
        proc, texts = run(edict=edict, outputs=("--suffixed",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("Attribution-ShareAlike 3.0", texts["--suffixed"])
        # two kanji at least before the suffix, read with the suffix's reading; 化 also after a
        # loan word in katakana
        self.assertEqual(rows(texts["--suffixed"]), [
            ("エイキョウカ", "影響下"), ("カソウカ", "仮想化"), ("グループカ", "グループ化"),
            ("シュウマツゴト", "週末毎"), ("デジタルカ", "デジタル化"), ("ユウセンド", "優先度")])

    def test_words_usually_written_in_kana_and_foreign_words_in_katakana(self):
        proc, texts = run(EDICT + [
            "倫敦 [ロンドン] /(ateji) (n) (uk) London (UK)/",
            "倶楽部 [クラブ] /(ateji) (n) (uk) club/(P)/",
            "段ボール [だんボール] /(n) (uk) corrugated cardboard/",
            "型録 [カタログ] /(ateji) (n) catalogue/",
        ], outputs=("--usually-kana",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # a native word in kana by its group (an expression, 下さい, is none); a foreign word's
        # ateji as its katakana ("loan"); neither a reading of kana and katakana nor ateji EDICT
        # does not mark usually in kana
        self.assertEqual(rows(texts["--usually-kana"]), [
            ("クラブ", "クラブ", "倶楽部", "loan"), ("ダイブ", "だいぶ", "大分", "adv"),
            ("ロンドン", "ロンドン", "倫敦", "loan")])

    def test_compounds_are_nouns_of_three_kanji_or_more_not_marked_common(self):
        edict = EDICT + [
            "賞味期限 [しょうみきげん] /(n) best-before date/",
            "携帯電話 [けいたいでんわ] /(n) mobile phone/(P)/",
            "後援会 [こうえんかい] /(n) support group/",
            "三十三 [さんじゅうさん] /(num) thirty-three/",
            "古語辞典 [こごじてん] /(n) (arch) an old word/",
            "見積書 [みつもりしょ] /(n) written estimate/",
            "見積もり書 [みつもりしょ] /(n) kana inside/",
            "公園 [こうえん] /(n) two kanji/",
            "走り回る [はしりまわる] /(v5r) to run around/",
            "明示的 [めいじてき] /(adj-na) explicit/",
            "不親切 [ふしんせつ] /(adj-na) unkind/",
            "土足厳禁 [どそくげんきん] /(exp) shoes strictly prohibited/",
            "愛死天流 [あいしてる] /(exp) (ateji) I love you/",
            "一歩 [いっぽ] /(exp) two kanji/",
            "印度尼西亜 [インドネシア] /(ateji) (n) (uk) Indonesia/",
            "基督教 [キリストきょう] /(ateji) (n) Christianity/",
            "囲炉裏 [いろり] /(ateji) (n) sunken hearth/",
        ]
        proc, texts = run(edict=edict, outputs=("--compounds",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("Attribution-ShareAlike 3.0", texts["--compounds"])
        # the common ones are in --words; numbers, old words, kana and verbs are none of these;
        # of the adjectival nouns only those in 的; of the expressions those of four kanji or
        # more, not written in ateji; a foreign word's ateji (read in katakana) neither, while
        # a native word's (囲炉裏) is its spelling
        self.assertEqual(rows(texts["--compounds"]), [
            ("イロリ", "囲炉裏"), ("コウエンカイ", "後援会"), ("ショウミキゲン", "賞味期限"),
            ("ドソクゲンキン", "土足厳禁"), ("ミツモリショ", "見積書"), ("メイジテキ", "明示的")])

    def test_expressions_are_idioms_with_a_spelling_that_can_be_told(self):
        edict = EDICT + [
            "身も蓋もない [みもふたもない] /(exp,adj-i) (id) blunt/",
            "身も蓋も無い [みもふたもない] /(exp,adj-i) (id) blunt/",
            "身もふたもない [みもふたもない] /(exp,adj-i) (id) blunt/",
            "日の出を見る [ひのでをみる] /(exp,v1) (id) made up for the test/",
            "背に腹は代えられない [せにはらはかえられない] /(exp) (proverb) needs must/",
            "背に腹は替えられない [せにはらはかえられない] /(exp) (proverb) needs must/",
            "肩の荷が降りる [かたのにがおりる] /(exp,v1) (id) relieved/",
            "肩の荷が下りる [かたのにがおりる] /(exp,v1) (id) relieved/",
            "手が放せない [てがはなせない] /(exp,adj-i) (id) busy/",
            "手が離せない [てがはなせない] /(exp,adj-i) (id) busy/",
            "塵も積もれば山となる [ちりもつもればやまとなる] /(exp) (proverb) every bit/",
            "匙を投げる [さじをなげる] /(exp,v1) (id) give up/",
            "さじを投げる [さじをなげる] /(exp,v1) (id) give up/",
            "匙 [さじ] /(n) (uk) spoon/",
            "棚から牡丹餅 [たなからぼたもち] /(exp,n) (id) windfall/",
            "棚からぼた餅 [たなからぼたもち] /(exp,n) (id) windfall/",
            "牡丹餅 [ぼたもち] /(n) (uk) botamochi/",
            "怪我の功名 [けがのこうみょう] /(exp) (id) a lucky mistake/",
            "怪我 [けが] /(n,vs) (uk) injury/(P)/",
            "ちりも積もれば山となる [ちりもつもればやまとなる] /(exp) (proverb) every bit/",
            "日本一 [にほんいち] /(exp) (id) kanji alone/",
            "日がな一日 [ひがないちにち] /(exp) all day long (no idiom tag)/",
            "有難う [ありがとう] /(exp) (id) (uk) thank you/",
            "能ある鷹は爪を隠す [のうあるたかはつめをかくす] /(exp) (proverb) a wise hawk/",
            "能有る鷹は爪を隠す [のうあるたかはつめをかくす] /(exp) (proverb) a wise hawk/",
            "腹が減っては戦は出来ぬ [はらがへってはいくさはできぬ] /(exp) (proverb) eat first/",
            "山を成す [やまをなす] /(exp,v5s) (id) made up for the test: 成 read な/",
            "有無を言わせず [うむをいわせず] /(exp) (id) 有 read う: kept in kanji/",
            "気が気でない [きがきでない] /(exp,adj-i) feel uneasy/",
            "頭が痛い [あたまがいたい] /(exp,adj-i) having a headache/",
            "持ちが良い [もちがよい] /(exp,adj-i) last long/",
            "始め良ければ終わり良し [はじめよければおわりよし] /(exp) (proverb) well begun/",
        ]
        kanjidic = KANJIDIC + ["身 3F48 U8eab B158 G3 S7 F1 {body}",
                               "蓋 332E U84cb B140 G8 S13 F2 {lid}",
                               "見 3800 U898b B147 G1 S7 F3 {see}",
                               "代 4265 U4ee3 B9 G3 S5 F66 {substitute}",
                               "替 4258 U66ff B72 G8 S12 F979 {exchange}",
                               "下 323C U4e0b B1 G1 S3 F97 {below}",
                               "降 395F U964d B170 G6 S10 F596 {descend}",
                               "放 4A7C U653e B66 G3 S8 F207 {release}",
                               "離 4E25 U96e2 B172 G8 S18 F602 {detach}",
                               "棚 432A U68da B75 G8 S12 F1364 {shelf}",
                               "丹 4F56 U4e39 B3 G8 S4 F1234 {cinnabar}",
                               "餅 4A3F U9905 B184 G8 S15 {mochi}",
                               "怪 3249 U602a B61 G8 S8 F1043 {mystery}",
                               "我 3266 U6211 B62 G8 S7 F689 {ego}"]
        expressions = expression_rows(self, edict, kanjidic)
        # the spelling with the most kanji of common use, the grammar's ない, ある, なる and
        # できる and よい in kana (where the reading has those kana); of a tie between kanji
        # alone the one of the kanji the newspapers use most (下りる, 代えられない), of kana
        # against kanji the kanji (塵も) or the kana where EDICT marks the word usually written
        # so (さじを投げる); a tie of a negative adjective (手が離せない) is left out; a noun usually written in kana whose kanji are not all of common use in kana
        # (牡丹餅, so that ぼた餅 writes more in common-use kanji), 怪我 in its kanji; a phrase
        # that is no idiom is taken where it ends in a negative adjective alone
        self.assertEqual(expressions, [
            ("ウムヲイワセズ", "有無を言わせず", "n"), ("カタノニガオリル", "肩の荷が下りる", "v1"),
            ("キガキデナイ", "気が気でない", "adj-i"), ("ケガノコウミョウ", "怪我の功名", "n"),
            ("サジヲナゲル", "さじを投げる", "v1"),
            ("セニハラハカエラレナイ", "背に腹は代えられない", "n"),
            ("タナカラボタモチ", "棚からぼた餅", "n"),
            ("チリモツモレバヤマトナル", "塵も積もれば山となる", "n"),
            ("ノウアルタカハツメヲカクス", "能ある鷹は爪を隠す", "n"),
            ("ハジメヨケレバオワリヨシ", "始めよければ終わりよし", "n"),
            ("ハラガヘッテハイクサハデキヌ", "腹が減っては戦はできぬ", "n"),
            ("ヒノデヲミル", "日の出を見る", "v1"), ("ミモフタモナイ", "身も蓋もない", "adj-i"),
            ("ヤマヲナス", "山をなす", "v5s")])

    def test_expressions_write_the_formal_noun_and_rare_kanji_words_in_kana(self):
        edict = EDICT + [
            "二度ある事は三度ある [にどあることはさんどある] /(exp) (proverb) what happens twice/",
            "急いては事を仕損じる [せいてはことをしそんじる] /(exp) (proverb) haste makes waste/",
            "骨折り損の草臥れ儲け [ほねおりぞんのくたびれもうけ] /(exp) (id) labour in vain/",
            "骨折り損のくたびれ儲け [ほねおりぞんのくたびれもうけ] /(exp) (id) labour in vain/",
            "草臥れ儲け [くたびれもうけ] /(n) (uk) toil for nothing/",
            "くたびれ儲け [くたびれもうけ] /(n) (uk) toil for nothing/",
        ]
        expressions = expression_rows(self, edict)
        # こと after a predicate's adnominal form in kana, 事 after a particle kept; a noun
        # usually written in kana whose spelling mixes kana and kanji outside common use in kana
        self.assertEqual(expressions, [
            ("セイテハコトヲシソンジル", "急いては事を仕損じる", "n"),
            ("ニドアルコトハサンドアル", "二度あることは三度ある", "n"),
            ("ホネオリゾンノクタビレモウケ", "骨折り損のくたびれもうけ", "n")])

    def test_expressions_of_a_classical_negative_or_joined_nouns(self):
        edict = EDICT + [
            "歯に衣着せぬ [はにきぬきせぬ] /(exp,adj-f) outspoken/",
            "変わらぬ [かわらぬ] /(exp) unchanging/",
            "畳の上で死ぬ [たたみのうえでしぬ] /(exp,v5n) die in one's bed/",
            "目と鼻の先 [めとはなのさき] /(exp,n) within a stone's throw/",
            "話に花が咲く [はなしにはながさく] /(exp,v5k) talk merrily/",
            "竹を割った様 [たけをわったよう] /(exp,adj-na) (id) frank/",
            "竹を割ったよう [たけをわったよう] /(exp,adj-na) (id) frank/",
            "人の事を言う [ひとのことをいう] /(exp,v5u) (id) talk of others/",
        ]
        expressions = expression_rows(self, edict)
        # a long phrase in ぬ (not the verb 死ぬ, not a short one the grammar makes), a noun
        # phrase of nouns joined by two particles; a verb phrase so joined stays out; よう and
        # こと after a predicate or の in kana, an idiom of adj-na an adjectival noun
        self.assertEqual(expressions, [
            ("タケヲワッタヨウ", "竹を割ったよう", "adj-na"),
            ("ハニキヌキセヌ", "歯に衣着せぬ", "n"),
            ("ヒトノコトヲイウ", "人のことを言う", "v5u"),
            ("メトハナノサキ", "目と鼻の先", "n")])

    def test_katakana_nouns_of_four_characters_or_clipped_or_common_forms(self):
        edict = EDICT + [
            "スマホ /(n) (abbr) smartphone/",
            "カナル /(n) canal/",
            "ルアー /(n) lure/(P)/",
            "エコバッグ /(n) eco bag/",
            "ステイホーム /(n) staying at home/",
            "ソワソワ /(adv) restlessly/",
            "カンテラ /(n) (arch) an old lamp/",
            "パン /(n) bread/(P)/",
        ]
        proc, texts = run(edict=edict, outputs=("--katakana",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(rows(texts["--katakana"]), [
            ("エコバッグ", "エコバッグ"), ("ステイホーム", "ステイホーム"), ("スマホ", "スマホ"),
            ("ルアー", "ルアー")])

    def test_katakana_adjectival_nouns_that_are_loan_words(self):
        edict = EDICT + [
            "レトロ /(adj-na,n) retro/(P)/",
            "セキュア /(adj-na) secure/",
            "クリティカル /(n,adj-na) critical/",
            "ヘトヘト /(adj-na,adj-no) (on-mim) exhausted/(P)/",
            "へとへと /(adj-na,adj-no) (on-mim) exhausted/",
            "デンパ /(n,adj-na) (sl) saying strange things/",
            "電波 [でんぱ] /(n) (1) radio wave/(n,adj-na) (2) (sl) saying strange things/(P)/",
            "ソフト /(n) (1) software/(adj-na) (2) soft/",
            "グロテスク /(adj-na) (arch) grotesque/",
        ]
        proc, texts = run(edict=edict, outputs=("--katakana-adjectival",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # by the first sense only; a katakana spelling of a native adjectival noun's reading
        # is left out
        self.assertEqual(rows(texts["--katakana-adjectival"]), [
            ("クリティカル", "クリティカル"), ("セキュア", "セキュア"), ("レトロ", "レトロ")])

    def test_nouns_with_okurigana_common_or_not(self):
        edict = EDICT + [
            "寝落ち [ねおち] /(n,vs) (col) dozing off/",
            "置き配 [おきはい] /(n) delivery left at the door/",
            "引き数 [ひきすう] /(n) argument/",
            "見積もり [みつもり] /(n) estimate/(P)/",
            "水の精 [みずのせい] /(n) water sprite/",
            "良い [よい] /(adj-i) good/(P)/",
            "良い天気 [よいてんき] /(n) fine weather/",
            "嫌な天気 [いやなてんき] /(n) nasty weather/",
            "言い直す [いいなおす] /(v5s) to restate/",
            "山 [やま] /(n) one kanji/",
            "お手 [おて] /(n) kana first/",
            "見せ消ち [みせけち] /(n) (arch) an old word/",
        ]
        proc, texts = run(edict=edict, outputs=("--okurigana",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # common ones too (the word list tells them by --words); phrases, verbs, old words and
        # kana-first words are not
        self.assertEqual(rows(texts["--okurigana"]), [
            ("オキハイ", "置き配", "n"), ("ネオチ", "寝落ち", "vs"), ("ヒキスウ", "引き数", "n"),
            ("ミツモリ", "見積もり", "n")])

    def test_organisations_and_surnames_of_enamdict(self):
        proc, texts = run(outputs=("--organisations", "--surnames"))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(rows(texts["--organisations"]),
                         [("コウセイロウドウショウ", "厚生労働省")])
        # a surname counts the people listed by full names that begin with it in writing and
        # reading; below three it is left out
        self.assertEqual(rows(texts["--surnames"]), [("イトウ", "伊藤", "3")])
        for opt in ("--organisations", "--surnames"):
            self.assertIn("Derived from ENAMDICT", texts[opt])

    def test_full_names_of_people_of_note_cut_into_surname_and_given_name(self):
        enamdict = [
            "夏目 [なつめ] /(s) Natsume/",
            "漱石 [そうせき] /(g) Souseki/",
            "夏目漱石 [なつめそうせき] /(h) Natsume Souseki (1867-1916)/",
            "東野 [ひがしの] /(s) Higashino/",
            "東 [ひがし] /(s) Higashi/",
            "野圭吾 [のけいご] /(m) Nokeigo (made up: a second cut)/",
            "圭吾 [けいご] /(m) Keigo/",
            "東野圭吾 [ひがしのけいご] /(h) Higashino Keigo (1958.2.4-)/",
            # a pen name after a listed surname, which ENAMDICT does not list as a given name
            "松尾 [まつお] /(s) Matsuo/",
            "松尾芭蕉 [まつおばしょう] /(h) Matsuo Bashou (1644-1694)/",
            # no years of a life, a given name of one kanji ENAMDICT lacks, kana in the name, a
            # spelling ENAMDICT marks as wrong
            "夏目圭吾 [なつめけいご] /(h) Natsume Keigo/",
            "夏目翠 [なつめみどり] /(h) Natsume Midori (1970-)/",
            "夏目けいご [なつめけいご] /(h) Natsume Keigo (1970-)/",
            "夏目漱右 [なつめそうせき] /(h) Natsume Souseki (1867-1916) (incorrect kanji)/",
        ]
        proc, texts = run(outputs=("--full-names",), enamdict=enamdict)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(rows(texts["--full-names"]), [
            ("ナツメソウセキ", "夏目漱石", "ナツメ", "夏目"),
            ("ヒガシノケイゴ", "東野圭吾", "ヒガシ", "東"),
            ("ヒガシノケイゴ", "東野圭吾", "ヒガシノ", "東野"),
            ("マツオバショウ", "松尾芭蕉", "マツオ", "松尾")])
        self.assertIn("Derived from ENAMDICT", texts["--full-names"])

    def test_works_are_titles_of_two_kanji_or_more(self):
        enamdict = [
            "富嶽三十六景 [ふがくさんじゅうろっけい] /(wk) Thirty-six Views of Mount Fuji/",
            "吾輩は猫である [わがはいはねこである] /(wk) I Am a Cat/",
            # one kanji, katakana, a place
            "あら皮 [あらかわ] /(wk) La Peau de Chagrin/",
            "走れメロス [はしれメロス] /(wk) Run, Melos!/",
            "富士山 [ふじさん] /(p) Mount Fuji/",
        ]
        proc, texts = run(outputs=("--works",), enamdict=enamdict)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(rows(texts["--works"]), [
            ("フガクサンジュウロッケイ", "富嶽三十六景"), ("ワガハイハネコデアル", "吾輩は猫である")])
        self.assertIn("Derived from ENAMDICT", texts["--works"])

    def test_katakana_names_of_five_characters_or_four_for_people_and_firms(self):
        enamdict = [
            "ライプニッツ /(s) Leibniz/(h) Leibniz, Gottfried Wilhelm (1646-1716)/",
            "サムソナイト /(u) Samsonite/",
            "ニーチェ /(h) Nietzsche, Friedrich Wilhelm (1844-1900)/",
            "ローソン /(c) Lawson (convenience store)/(s) Lawson/",
            # four characters of another kind, three of any, a name in parts, one in kanji
            "アイテル /(u) Eitel/",
            "ロッテ /(c) Lotte/",
            "ジョン・スミス /(h) John Smith/",
            "富士山 [ふじさん] /(p) Mount Fuji/",
        ]
        proc, texts = run(outputs=("--katakana-names",), enamdict=enamdict)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # a name of several kinds takes the person's or the firm's before the surname
        self.assertEqual(rows(texts["--katakana-names"]), [
            ("サムソナイト", "サムソナイト", "other"), ("ニーチェ", "ニーチェ", "person"),
            ("ライプニッツ", "ライプニッツ", "person"), ("ローソン", "ローソン", "organisation")])

    def test_places_are_names_in_kanji_with_a_public_suffix(self):
        proc, texts = run(outputs=("--places",))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # a kana name, the suffix alone or read otherwise, a town's suffix and one not last are
        # left out; the longer suffix is taken where one ends the other
        self.assertEqual(rows(texts["--places"]), [
            ("シブヤク", "渋谷区", "区"), ("シンジュクエキ", "新宿駅", "駅"),
            ("ハネダクウコウ", "羽田空港", "空港"), ("ヨコハマシ", "横浜市", "市")])
        self.assertIn("Derived from ENAMDICT", texts["--places"])

    def test_kanji_ranks_and_grades(self):
        self.assertEqual(rows(self.texts["--kanji"]), [
            ("叉", "0", "9"), ("日", "1", "1"), ("箕", "2023", "9")])  # 嚢 has neither

    def test_outputs_carry_the_attribution(self):
        for opt in ("--words", "--kanji"):
            with self.subTest(output=opt):
                head = self.texts[opt].split("\n# reading")[0].split("\n# kanji")[0]
                self.assertIn("Electronic Dictionary Research and Development Group", head)
                self.assertIn("Attribution-ShareAlike 3.0", head)

    def test_output_is_deterministic(self):
        _, again = run(list(reversed(EDICT[1:])) + EDICT[:1], KANJIDIC[:1] + KANJIDIC[:0:-1])
        self.assertEqual(again, self.texts)

    def test_damaged_input_is_a_clear_error(self):
        cases = [
            ("edict", EDICT + ["no senses here"], "EDICT line 12"),
            ("kanjidic", KANJIDIC + ["日本 1234 G1 F2"], "KANJIDIC line 6"),
        ]
        for which, lines, message in cases:
            with self.subTest(which=which):
                proc, texts = run(**{which: lines})
                self.assertNotEqual(proc.returncode, 0)
                self.assertIn(message, proc.stderr)
                self.assertNotIn("Traceback", proc.stderr)
                self.assertEqual(texts, {})  # nothing half-written
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "words.tsv")
            proc = subprocess.run([sys.executable, GEN, "--edict", os.path.join(d, "missing"),
                                   "--words", out], capture_output=True, text=True)
            self.assertNotEqual(proc.returncode, 0)
            self.assertIn("cannot read EDICT", proc.stderr)
            self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
