#!/usr/bin/env python3
"""Turns Debian's mecab-ipadic into the word list of the system dictionary.

Usage: gen_wordlist.py IPADIC_DIR OUTPUT.tsv [--freq FREQ.tsv | --no-freq]
                       [--common WORDS.tsv --kanji KANJI.tsv [--honorifics HONORIFICS.tsv]
                        [--suru SURU.tsv] [--suffixed SUFFIXED.tsv]
                        [--polite-verbs POLITE.tsv]
                        | --no-common]
                       [--general GENERAL_COSTS.tsv | --no-general]

Output: UTF-8, one word a line, tab-separated, after '#' comment lines:

    reading-hex   reading   written-form   hinshi   cost

reading-hex is the engine's reading (half-width katakana bytes, with 0xE0-0xE4 for
ヰヱヵヶヮ); reading is the same for people (those five codes shown full-width); hinshi is the
part-of-speech number 1-41; cost is IPADIC's (lower is more common), moved by the order rules
below.  Lines are sorted by reading bytes, then cost, written form and part of speech, because
the dictionary offers the words of one reading in the order they are added.  The same reading,
written form and part of speech appear once (the lowest cost).  The output is the same bytes on
every run.

IPADIC's costs are made for segmenting text, not for choosing among words of one reading.  The
word counts of FREQ.tsv (default: word_freq.tsv beside this script, made by gen_freq.py from
Japanese documentation in Debian) say which words people write; these rules move the costs
(the first candidate is the one a conversion shows):

  general cost            the base: UniDic's cost of the word in a typical context
                          (GENERAL_COSTS.tsv, default general_costs.tsv, made by
                          gen_general.py; trained on a balanced corpus of written Japanese),
                          mixed with IPADIC's; a word UniDic lacks keeps IPADIC's cost
                          + GENERAL_MISSING_OFFSET; a verb or adjective spelt in kana follows the
                          kanji spelling the general costs prefer (行く before いく)
  counted words           - FREQ_WEIGHT x log2(1 + count): words in use come first, the more
                          often seen the earlier; verbs and adjectives of one reading that
                          the documentation saw a few times only are evened out towards the
                          general order first (混む before 込む; see count_bonuses)
  proper nouns (2-8)      + PROPER_NOUN_COST_OFFSET: names and places follow the common words,
                          except the well-known names of WELL_KNOWN_NAME_COST
  katakana-only spelling  + KATAKANA_COST_OFFSET, and after the first spelling with kanji,
                          when the reading has one (ホン after 本); katakana is one key away;
                          a counted katakana word keeps its place
  common words            - COMMON_BONUS: the general vocabulary (WORDS.tsv, default
                          common_words.tsv: the words EDICT marks as common, made by
                          gen_common.py) comes ahead of uncommon homophones (公園 before 後援);
                          the documentation counts still order counted words among themselves
  rare kanji              + RARE_KANJI_COST_OFFSET: a word neither counted nor common, written
                          with a kanji outside the common-use list (KANJI.tsv, default
                          kanji_ranks.tsv) follows the others (三叉)
  counted suffixes        a suffix counted SUFFIX_COUNT_RATIO times as often as a suffix of
                          the same reading goes before it (値 of 設定値 before 地, whose
                          commonness is the noun's)
  PREFERRED below         before every other word of their reading: everyday words the counted
                          text does not use (天気 before 転記)
  current words           the same for the everyday words of today (current_words.tsv, chosen
                          by hand: 既読, コロナ禍, 熱中症), added where IPADIC lacks them
  PREDICATE_ORDER below   the predicates of one reading in the order of their everyday use
                          (話す before 放す, 帰る before 返る), each just before the next
  words usually in kana   the kana spelling of a word EDICT marks as usually written in kana
                          before its kanji spelling, where UniDic's lemma does not rank the
                          kanji cheaper and the documentation does not write the kanji more
                          (おかげ before お陰, おっしゃる before 仰る, うるさい before 煩い;
                          付ける stays; see KANA_FIRST_MARGINS)
  NOUN_ORDER below        nouns of one reading whose everyday order holds in every register
                          (温度 before 音頭, 給料 before 丘陵), each just before the next
  PLACE_SUFFIX_SLOTS      a place suffix that only names the list holds whole use (市 read
                          いち, 府) gives its slot to the noun ending compounds (位置, 符)

The engine takes the longest word it finds, so a rare word whose reading runs over the words
people write wins over them (いみのない as 意味 野内, いきます as 息ま-す).  Such a word is left
out: one never counted whose reading the counts show starting, again and again, where counted
words start (see MISLEAD_HITS), unless a counted word of the same reading and class stands in
for it (a name that shares its reading with a common word stays, as a later candidate); a
verbal noun in rare kanji goes even so (揣摩 would read しました as 揣摩した).  A common
noun always stays: the documentation rarely writes everyday words, and its counts would leave out
家, 庭, 野菜, 少し (read there as い+え, に+わ, や+さい, す+こし); the conversion engine weighs
such a word against the words its reading runs over.  So does a common verb or adjective the
general costs rank as frequent (寝る, 泣く, 乾く: see FREQUENT_PREDICATE_COST).  Any other common
word needs
COMMON_MISLEAD_FACTOR times the evidence (田舎 lost to い+なかった, but 利す would take
リスト).  A name or noun never counted and not common whose reading is a common noun with a
particle after or before it (河野 as 川+の, 任海 as と+海) is left out as well: it would take the
place of the two, and the documentation counts cannot see everyday text.  So is a name, or a
noun of two or more characters, whose reading is a past, te or negative form of an everyday
predicate (勝田 as 買った, 井田 as 居た, 借り手 as 借りて; a noun also the plain form: 煙管 as
着せる; the name of a place or an organisation any form, 花王 as 買おう; a person's name also the
volitional or polite form, unless a surname many people bear), unless the general costs rank it above the predicate (see PREDICATE_FORM_ENDINGS);
a common noun too where they rank it far below (仕手 as して: see COMMON_FORM_MARGIN),
and a loan word spelt without its long mark whose reading is either (カッタ as 買った), and a
loan word of two kana the documentation rarely writes whose reading is either (ネガ as 値が,
ネル as 寝る: see SHORT_LOAN_MIN_COUNT).
Single kanji always stay, but in a reading of three kana or more that spells such a form and
that the general costs rank far rarer than the predicate (既 read すんで: see
SINGLE_KANJI_FORM_MARGIN).

Adjectival nouns serve as nouns too (必要が), and so are stored as both; one whose first sense
EDICT marks as taking suru (suru_words.tsv) takes suru too (寝坊した); a suffix taking suru
(化, 視) is stored as a suru noun too, so that 暗号化して is not read as 暗号 and 課して.
A loan word that ends in a long mark is stored without it too (ポリシ beside ポリシー), the
spelling of technical writing.
A verbal noun whose reading is an everyday adverb and which the counts see far less often than
the adverb (抗 and 奏 beside こう and そう) is stored as a plain noun: こうする is the adverb
with suru, not one rare verb (see ADVERB_SURU_RATIO).
Katakana words of the counts that IPADIC lacks (ビュー, シャットダウン) are added as nouns, as
nouns taking suru when the text mostly uses them so, which also turns IPADIC's plain katakana
nouns into nouns taking suru (クリックする).

Conjugating words are stored as stems with the class the grammar rule sets expect (their
vocabulary is the comment at the top of data/grammar/gen_grammar.py):

  five-row verbs    base form less its last kana, 23-32 by row   書く -> 書 ｶ 23
  one-row verbs     less る                                   33    食べる -> 食べ ﾀﾍﾞ 33
  -suru / -zuru     less する / ずる                           35 / 36
  adjectives        less い                                   37    美しい -> 美し ｳﾂｸｼ 37
  kuru              three heads ending in ｸ, ｺ, ｷ              34    (the ending key starts
  suru              four heads す, し, さ, せ                  34     one kana early)
  tsu-euphony ka-row (行く), special ra-row (下さる) and u-euphony wa-row (問う) verbs
  keep their regular entry and gain a one-row stem for the form the rows cannot give:
  行っ ｲｯ, 下さい ｸﾀﾞｻｲ, 問う ﾄｳ (33).
  A five-row verb whose stem + っ reads as such an extra stem (言っ, 要っ against 行っ ｲｯ)
  gains that one-row stem too, at its own cost: the conversion ranks stems by length first,
  so 言 + った would otherwise never meet 行っ + た on cost or relations (意見を言った).

A verb IPADIC spells in kana alone that is a listed verb's continuative and one of the second
verbs of everyday compounds (始める, 続ける, 終わる, 終える, 合う) is left out: the analysis
reads the two verbs, each in its kanji (降り始めた, not ふりはじめた).  See
drop_kana_compound_verbs.  A common verb's continuative with 始める, 続ける, 終わる, 終える,
忘れる, 直す, 返す or 出す is stored as one verb where the list has none of the reading (書き始める,
聞き忘れる): see place_productive_compounds.

The continuative of a common verb with に行く or に来る (買いに行く, 見に来た) is stored as a
verb of its own: a ka-row stem with the one-row stem of 行っ (買いに行 ｶｲﾆｲ 23, 買いに行っ
ｶｲﾆｲｯ 33), or the three heads of 来る (買いに来 ｶｲﾆｷ, ｶｲﾆｸ, ｶｲﾆｺ 34).  The conversion
would weigh the bare continuative before に against the nouns of its reading and choose the
noun (パンを下位に行く).  See place_purpose_compounds.

A surname many people bear is stored with each honorific put after it (佐藤さん, 山田様, 高橋
先生) as one noun: the conversion would weigh the surname alone against the common words of
its reading (砂糖先生), or let a noun ending in the honorific's sound take it (前+打算 for
前田さん).  See place_name_honorifics.

The polite compounds EDICT lists as words of their own, of a common plain word (お先, お酒,
お勘定), go before the polite compounds of their reading the rules make (お割き, お避け, お感情):
see listed_honorifics_first.

The words of the relation data (the nouns and predicates of ../relations/collocations.tsv) are
never left out as misleading: the conversion's pair passes need both words of a collocation
(飴を舐める) in the dictionary.  Nor are the humble and honorific verbs EDICT marks common
(polite_verbs.tsv: 申す, 伺う, 召し上がる): the documentation the counts come from never writes
polite speech, and its もうすぐ and もうしばらく read as forms of 申す would leave the verb of
田中と申します out.

Particles, auxiliaries, symbols and the non-independent verb and adjective forms are left to
the grammar.  Words the dictionary cannot store are skipped and counted on stderr by reason,
never cut short.
"""

import argparse
import csv
import functools
import gc
import io
import math
import operator
import re
import os
import sys

MAX_READING_BYTES = 32
MAX_WRITTEN_UNITS = 64
MAX_WORDS_PER_READING = 512
SINGLE_KANJI_COST_OFFSET = 3000  # single kanji follow the words of the same reading
PROPER_NOUN_COST_OFFSET = 3000
KATAKANA_COST_OFFSET = 3000
PROPER_NOUNS = range(2, 9)
FREQ_WEIGHT = 1000
# Rival predicates of one reading that the documentation counted only a few times follow the
# general order: their counts are evened out by COUNT_PRIOR pseudo-counts (count_bonuses).
COUNT_PRIOR = 50
# The same for the nouns of one reading spelt with kanji when the documentation counted them
# fewer than NOUN_COUNT_EVIDENCE times in all: a handful of uses in software texts (人工 6, 人口
# 1; 非難 2, 避難 never) says nothing about everyday Japanese, where the general order is right.
# Above it the documentation knows its own words (構文 239 before 公文 1) and decides.
NOUN_COUNT_EVIDENCE = 10
# A rare noun of kanji and kana never counted whose kana are the stem of a common one-row verb
# of other kanji is left out when the general costs rank the verb this much more frequent (鳥寄せ
# against 取り寄せる): the verb's continuative is the noun of its act (取り寄せには).  A noun
# they do not know stays, and so does an adjective's stem with め (厚め beside 集め: 厚めに切る),
# and a noun that begins in kana: its kana may be the verb's own (かき揚げ beside 書き上げる).
ACT_NOUN_MARGIN = 2000
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FREQ = os.path.join(HERE, "word_freq.tsv")
DEFAULT_COMMON = os.path.join(HERE, "common_words.tsv")
DEFAULT_KANJI = os.path.join(HERE, "kanji_ranks.tsv")
DEFAULT_SURU = os.path.join(HERE, "suru_words.tsv")
DEFAULT_HONORIFICS = os.path.join(HERE, "honorific_words.tsv")
DEFAULT_SUFFIXED = os.path.join(HERE, "suffixed_words.tsv")
DEFAULT_POLITE_VERBS = os.path.join(HERE, "polite_verbs.tsv")
DEFAULT_COMPOUNDS = os.path.join(HERE, "compound_words.tsv")
DEFAULT_EXPRESSIONS = os.path.join(HERE, "expressions.tsv")
DEFAULT_KATAKANA = os.path.join(HERE, "katakana_words.tsv")
DEFAULT_OKURIGANA = os.path.join(HERE, "okurigana_words.tsv")
DEFAULT_ORGANISATIONS = os.path.join(HERE, "organisation_names.tsv")
DEFAULT_PLACES = os.path.join(HERE, "place_names.tsv")
DEFAULT_FULL_NAMES = os.path.join(HERE, "full_names.tsv")
DEFAULT_WORKS = os.path.join(HERE, "work_titles.tsv")
DEFAULT_KATAKANA_NAMES = os.path.join(HERE, "katakana_names.tsv")
DEFAULT_SURNAMES = os.path.join(HERE, "surname_counts.tsv")
DEFAULT_GENERAL = os.path.join(HERE, "general_costs.tsv")
DEFAULT_CURRENT = os.path.join(HERE, "current_words.tsv")
DEFAULT_KATAKANA_ADJECTIVAL = os.path.join(HERE, "katakana_adjectival_words.tsv")
DEFAULT_ADJECTIVES = os.path.join(HERE, "common_adjectives.tsv")
DEFAULT_NEWS = os.path.join(HERE, "news_ranks.tsv")
KATAKANA_WORD_COST = 6000
SUFFIX_COUNT_RATIO = 20  # see the counted suffixes in ranked()  # a loan word IPADIC lacks, before its count moves it
# Misleading words: a word never counted goes when its reading (in its forms) starts where a
# counted word starts at least MISLEAD_HITS x 2^((ref - cost) / MISLEAD_COST_STEP) times, ref
# being MISLEAD_PAST_REF when the reading runs on past that word's stem (の+ない) and
# MISLEAD_INNER_REF when it stays within it (大き of 大きい, for 大木); a common word of IPADIC
# (a low cost) needs far more evidence than a rare one.
MISLEAD_HITS = 3
MISLEAD_PAST_REF = 6000
MISLEAD_INNER_REF = 8000
MISLEAD_COST_STEP = 500
# General vocabulary (common_words.tsv, kanji_ranks.tsv from gen_common.py): a common word moves
# ahead by COMMON_BONUS; a common noun is never left out as misleading, any other common word
# needs COMMON_MISLEAD_FACTOR times the evidence; a word never counted, not common and written
# with a kanji outside the common-use list (grade 1-COMMON_USE_GRADE) moves behind by
# RARE_KANJI_COST_OFFSET.
COMMON_BONUS = 4000
COMMON_MISLEAD_FACTOR = 4
# A common verb or adjective spelt with kanji that the general costs rank as frequent (below
# FREQUENT_PREDICATE_COST) always stays, as a common noun does: the documentation rarely writes
# everyday predicates (寝る, 泣く, 乾く, 偉い), and the kana of their stems (ネ, ナ, カワ, エラ)
# start many of its words, so their evidence of misleading says nothing about them.
FREQUENT_PREDICATE_COST = -1500
# A predicate EDICT does not mark as common (参る, 揉める, 剥がす) stays when the general costs
# rank it among the most frequent (below FREQUENT_UNCOMMON_PREDICATE_COST).
FREQUENT_UNCOMMON_PREDICATE_COST = -3500
FREQUENT_KANA_ADJECTIVE_COST = -3000
RARE_KANJI_COST_OFFSET = 3000
COMMON_USE_GRADE = 8
# General-domain costs (general_costs.tsv from gen_general.py: UniDic's costs, trained on a
# balanced corpus of written Japanese, in a typical context): a word UniDic knows is ordered by
# GENERAL_WEIGHT parts of its general cost less GENERAL_SHIFT (which brings it to the scale of
# IPADIC's costs) and the rest IPADIC's cost (the two disagree most between parts of speech of
# one reading, where neither is sure); one UniDic does not know keeps IPADIC's cost plus
# GENERAL_MISSING_OFFSET, since what a corpus of 100 million words never saw is rarer than
# what it saw.
GENERAL_SHIFT = -11400
GENERAL_WEIGHT = 0.7
GENERAL_MISSING_OFFSET = 1500
GENERAL_SINGLE_KANJI_OFFSET = 3000
GENERAL_GROUPS = {"名詞": "noun", "動詞": "verb", "形容詞": "adj", "副詞": "adv", "連体詞": "other",
                  "接続詞": "other", "感動詞": "other", "フィラー": "other", "接頭詞": "other"}

# Everyday words the documentation text the counts come from does not use, where IPADIC's
# costs choose a rarer word of their reading: (reading in katakana, written form, part of
# speech or 0 for every part of speech the word has), put first in the table's order.
# The numerals of IPADIC that ask for a number rather than give one.
QUESTION_NUMERALS = {("イク", "幾")}

PREFERRED = [
    ("テンキ", "天気", 0),
    ("フ", "降", 30),
    ("ツトメ", "勤め", 33),
    ("ミセ", "店", 0),
    ("ハシ", "橋", 0),
    # the fuel of a kitchen and a heater (電気とガス), whose kana a rare verb's short
    # causative spells as well
    ("ガス", "ガス", 0),
    # verbs written in kana in today's Japanese (ございます, もらう: their kanji 御座, 貰 are
    # not in common use)
    ("ゴザ", "ござ", 30),
    ("ゴザイ", "ござい", 33),
    ("モラ", "もら", 31),
    ("モラエ", "もらえ", 33),
    # the verb of being, written in kana by the public-document rules (ここにいる, 家にいた),
    # ahead of the rare 射る and 鋳る of its reading
    ("イ", "い", 33),
    # verbs whose kanji belongs to one sense, written in kana for the others: one gives up a
    # habit or a plan (やめる) and quits a job (辞める), loses a thing (なくす) and a person to
    # death (亡くす); the relations of data/relations give the kanji where the object asks
    ("ヤメ", "やめ", 33),
    ("ナク", "なく", 25),
    # the name of the current era: UniDic's corpus is older than it and ranks it behind the
    # rare 例話
    ("レイワ", "令和", 0),
    # the noun of the inside (森の奥, 押し入れの奥) before the numeral 億, which people type
    # after a number (一億, 数億), where the number reading takes it as a unit whatever the order
    ("オク", "奥", 1),
    # the demonstrative in kana, as today's Japanese writes it (IPADIC ranks 此の前 first and
    # UniDic lacks both)
    ("コノマエ", "この前", 0),
    # the adverbial noun of a moment ago, written in kana (EDICT lists it under 先 as usually
    # kana, so it is not marked common there), before the rarer 殺気 that EDICT marks common
    ("サッキ", "さっき", 0),
    # the noun of a neighbourhood (この辺り, 駅の辺り), far the commoner noun of its reading in
    # UniDic, before 当たり, which the documentation counts as a hit; the suffix of a rate
    # (一秒あたり, 一人当たり) keeps its own order
    ("アタリ", "辺り", 1),
]

# The predicates of one reading that everyday Japanese tells apart by meaning, in the order of
# their everyday use (dictionary forms: reading, then the kanji spellings, commonest first):
# where the documentation counts or IPADIC's and UniDic's costs put a rarer one first (放す
# before 話す, 腫れる before 晴れる, 返る before 帰る: 返り値 counted as 返り + 値), each goes just
# before the next of its set; the case frames of data/relations choose among them where an
# argument speaks.  Other words of the reading keep their places.
PREDICATE_ORDER = [
    ("かえる", "帰る", "変える", "返る", "替える", "代える", "換える", "還る"),
    ("はなす", "話す", "離す", "放す"),
    ("はなれる", "離れる", "放れる"),
    ("かう", "買う", "飼う"),
    ("さく", "咲く", "割く", "裂く"),
    ("はれる", "晴れる", "腫れる", "張れる", "貼れる"),
    ("あつい", "暑い", "熱い", "厚い"),
    # the warmth of the air and of the season (暖かい日, 春は暖かい), UniDic's commoner of the two;
    # 温かい of food and feeling is the frames' to choose where its noun is in view
    ("あたたかい", "暖かい", "温かい"),
    ("のびる", "伸びる", "延びる"),
    ("のばす", "伸ばす", "延ばす"),
    ("しめる", "閉める", "締める", "占める", "絞める"),
    ("あける", "開ける", "明ける", "空ける"),
    ("さめる", "冷める", "覚める"),
    ("はやい", "早い", "速い"),
    ("おくる", "送る", "贈る"),
    ("とる", "取る", "撮る", "採る", "捕る", "執る"),
    ("きく", "聞く", "聴く", "効く", "利く"),
    ("かわる", "変わる", "代わる", "替わる", "換わる"),
    ("すすめる", "進める", "勧める", "薦める"),
    ("なおす", "直す", "治す"),
    ("なおる", "治る", "直る"),
    ("あやしい", "怪しい", "妖しい", "異しい"),
] + [
    # more sets of the same rule: verbs and adjectives a Japanese writer uses every day, the
    # everyday spelling (the one of the official kanji table's main reading) ahead of the
    # narrower or literary ones
    ("あげる", "上げる", "挙げる", "揚げる"),
    ("あがる", "上がる", "挙がる", "揚がる"),
    ("あたためる", "温める", "暖める"),
    ("あらわす", "表す", "現す", "著す"),
    ("あらわれる", "現れる", "表れる"),
    ("いたむ", "痛む", "傷む", "悼む"),
    ("いためる", "炒める", "痛める", "傷める"),
    ("うつ", "打つ", "撃つ", "討つ"),
    ("うつす", "移す", "写す", "映す"),
    ("うつる", "移る", "映る", "写る"),
    ("うむ", "生む", "産む"),
    ("おさめる", "収める", "納める", "治める", "修める"),
    ("おさまる", "収まる", "治まる", "納まる", "修まる"),
    ("おす", "押す", "推す"),
    ("おりる", "降りる", "下りる"),
    ("おりたつ", "降り立つ", "下り立つ"),
    ("おろす", "下ろす", "降ろす", "卸す"),
    ("かたい", "固い", "硬い", "堅い"),
    ("きわめる", "極める", "究める", "窮める"),
    ("こたえる", "答える", "応える"),
    ("さがす", "探す", "捜す"),
    ("さげる", "下げる", "提げる"),
    ("さす", "指す", "差す", "刺す", "挿す"),
    ("しずめる", "沈める", "静める", "鎮める"),
    ("すむ", "住む", "済む", "澄む"),
    ("そなえる", "備える", "供える"),
    ("たつ", "立つ", "経つ", "建つ", "絶つ", "断つ", "裁つ"),
    ("たてる", "立てる", "建てる"),
    ("つとめる", "勤める", "務める", "努める"),
    ("つくる", "作る", "造る", "創る"),
    ("ととのえる", "整える", "調える"),
    ("ととのう", "整う", "調う"),
    ("とく", "解く", "説く", "溶く"),
    ("とまる", "止まる", "泊まる", "留まる", "停まる"),
    ("とめる", "止める", "泊める", "留める", "停める"),
    ("なく", "泣く", "鳴く"),
    ("のせる", "乗せる", "載せる"),
    ("はじめる", "始める", "初める"),
    ("ひく", "引く", "弾く", "轢く", "挽く"),
    ("ふく", "吹く", "拭く", "噴く"),
    ("ふる", "降る", "振る"),
    ("みる", "見る", "観る", "診る", "看る"),
    ("やぶれる", "破れる", "敗れる"),
    ("わかる", "分かる", "判る", "解る"),
    ("おくれる", "遅れる", "後れる"),
    ("かわく", "乾く", "渇く"),
    ("しぼる", "絞る", "搾る"),
    ("すわる", "座る", "据わる"),
    ("そう", "沿う", "添う"),
    ("たえる", "耐える", "絶える", "堪える"),
    ("たく", "炊く", "焚く"),
    ("たける", "炊ける", "長ける", "猛る"),
    ("とぶ", "飛ぶ", "跳ぶ"),
    ("のぞむ", "望む", "臨む"),
    ("はえる", "生える", "映える", "栄える"),
    ("ふえる", "増える", "殖える"),
    ("まぜる", "混ぜる", "交ぜる"),
    ("まじる", "混じる", "交じる"),
    ("まざる", "混ざる", "交ざる"),
    ("やく", "焼く", "妬く"),
    ("やける", "焼ける", "妬ける"),
    ("よむ", "読む", "詠む"),
    ("わく", "沸く", "湧く"),
    ("あてる", "当てる", "充てる", "宛てる"),
    ("うたう", "歌う", "謳う", "唄う"),
    ("おどる", "踊る", "躍る"),
    ("こす", "越す", "超す"),
    ("さます", "覚ます", "冷ます"),
    ("しまる", "閉まる", "締まる", "絞まる"),
    ("つぐ", "次ぐ", "継ぐ", "注ぐ", "接ぐ"),
    ("ならう", "習う", "倣う"),
    ("ほす", "干す", "乾す"),
    ("まもる", "守る", "護る"),
    ("よる", "寄る", "因る", "拠る", "依る", "縁る"),
    ("わける", "分ける", "別ける"),
    ("あらためる", "改める", "検める"),
    ("つかう", "使う", "遣う"),
    ("さわる", "触る", "障る"),
    ("たたかう", "戦う", "闘う"),
    ("かなう", "叶う", "適う", "敵う"),
    ("のむ", "飲む", "呑む"),
    ("まく", "巻く", "撒く", "蒔く", "播く"),
    ("ほる", "掘る", "彫る"),
    ("ふるう", "振るう", "奮う", "震う"),
    ("まわる", "回る", "周る"),
    ("いきる", "生きる", "活きる"),
    ("いかす", "生かす", "活かす"),
    ("かる", "刈る", "狩る", "駆る"),
    ("しく", "敷く", "布く"),
    ("ためる", "貯める", "溜める"),
    ("たまる", "貯まる", "溜まる"),
    ("いれる", "入れる", "淹れる"),
    ("なれる", "慣れる", "馴れる"),
    ("まるい", "丸い", "円い"),
    ("やさしい", "優しい", "易しい"),
    ("もえる", "燃える", "萌える"),
]

# ---------------------------------------------------------------------------------------------
# Readings.

KATAKANA = {
    "ヲ": b"\xa6", "ァ": b"\xa7", "ィ": b"\xa8", "ゥ": b"\xa9", "ェ": b"\xaa", "ォ": b"\xab",
    "ャ": b"\xac", "ュ": b"\xad", "ョ": b"\xae", "ッ": b"\xaf", "ー": b"\xb0",
    "ア": b"\xb1", "イ": b"\xb2", "ウ": b"\xb3", "エ": b"\xb4", "オ": b"\xb5",
    "カ": b"\xb6", "キ": b"\xb7", "ク": b"\xb8", "ケ": b"\xb9", "コ": b"\xba",
    "サ": b"\xbb", "シ": b"\xbc", "ス": b"\xbd", "セ": b"\xbe", "ソ": b"\xbf",
    "タ": b"\xc0", "チ": b"\xc1", "ツ": b"\xc2", "テ": b"\xc3", "ト": b"\xc4",
    "ナ": b"\xc5", "ニ": b"\xc6", "ヌ": b"\xc7", "ネ": b"\xc8", "ノ": b"\xc9",
    "ハ": b"\xca", "ヒ": b"\xcb", "フ": b"\xcc", "ヘ": b"\xcd", "ホ": b"\xce",
    "マ": b"\xcf", "ミ": b"\xd0", "ム": b"\xd1", "メ": b"\xd2", "モ": b"\xd3",
    "ヤ": b"\xd4", "ユ": b"\xd5", "ヨ": b"\xd6",
    "ラ": b"\xd7", "リ": b"\xd8", "ル": b"\xd9", "レ": b"\xda", "ロ": b"\xdb",
    "ワ": b"\xdc", "ン": b"\xdd",
    "ヰ": b"\xe0", "ヱ": b"\xe1", "ヵ": b"\xe2", "ヶ": b"\xe3", "ヮ": b"\xe4",
}
for _v, _b in zip("ガギグゲゴザジズゼゾダヂヅデドバビブベボ", "カキクケコサシスセソタチツテトハヒフヘホ"):
    KATAKANA[_v] = KATAKANA[_b] + b"\xde"
for _v, _b in zip("パピプペポ", "ハヒフヘホ"):
    KATAKANA[_v] = KATAKANA[_b] + b"\xdf"
KATAKANA["ヴ"] = KATAKANA["ウ"] + b"\xde"

EXTRA_SHOWN = {0xE0: "ヰ", 0xE1: "ヱ", 0xE2: "ヵ", 0xE3: "ヶ", 0xE4: "ヮ"}


# The conversions between katakana and reading bytes run millions of times over a few hundred
# thousand distinct words: they are cached.
@functools.lru_cache(maxsize=None)
def to_reading(katakana):
    """Katakana text to reading bytes, or None when a character has no reading byte."""
    out = bytearray()
    for ch in katakana:
        b = KATAKANA.get(ch)
        if b is None:
            return None
        out += b
    return bytes(out)


READING_KANA = {}
for _k, _b in KATAKANA.items():
    READING_KANA.setdefault(_b, _k)


@functools.lru_cache(maxsize=None)
def to_katakana(reading):
    """Reading bytes back to katakana (a voicing mark joins the kana before it)."""
    out = []
    i = 0
    while i < len(reading):
        pair = reading[i:i + 2]
        if len(pair) == 2 and pair in READING_KANA:
            out.append(READING_KANA[pair])
            i += 2
        else:
            out.append(READING_KANA.get(reading[i:i + 1], "?"))
            i += 1
    return "".join(out)


# byte (as the latin-1 character of its value) -> the character shown for it
_SHOWN = str.maketrans({chr(b): EXTRA_SHOWN.get(b) or chr(0xFF61 + b - 0xA1) for b in range(256)})


def shown(reading):
    return reading.decode("latin-1").translate(_SHOWN)


_FORBIDDEN = set(b'!"(),.?[]{|}') | {0xA1, 0xA2, 0xA3, 0xA4}
# the bytes the dictionary accepts in a reading, to strip off it: what is left is refused
_READING_BYTES = bytes(b for b in range(256)
                       if 0xE0 <= b <= 0xE4 or ((0x21 <= b <= 0x7E or 0xA1 <= b <= 0xDF)
                                                 and b not in _FORBIDDEN))


def reading_problem(reading):
    """The dictionary's reading check: None when it accepts the reading, else the reason."""
    if not reading:
        return "empty reading"
    if len(reading) > MAX_READING_BYTES:
        return "reading over %d bytes" % MAX_READING_BYTES
    if reading.translate(None, _READING_BYTES):
        return "reading byte the dictionary refuses"
    if reading[0] in (0xB0, 0xDE, 0xDF):
        return "reading starts with a mark"
    return None


_ASTRAL = re.compile(r"[\U00010000-\U0010FFFF]")
_CONTROL = re.compile(r"[\x00-\x1f]")


def written_problem(text):
    if not text:
        return "empty written form"
    # UTF-16 units: a character outside the basic plane takes two
    units = len(text) + len(_ASTRAL.findall(text))
    if units > MAX_WRITTEN_UNITS:
        return "written form over %d characters" % MAX_WRITTEN_UNITS
    if _CONTROL.search(text):
        return "control character in written form"
    return None


# ---------------------------------------------------------------------------------------------
# Parts of speech.

FIVE_ROW = {  # conjugation type -> (part of speech, kana the base form ends in)
    "五段・カ行イ音便": (23, "ク"), "五段・カ行促音便": (23, "ク"), "五段・カ行促音便ユク": (23, "ク"),
    "五段・ガ行": (24, "グ"), "五段・サ行": (25, "ス"), "四段・サ行": (25, "ス"),
    "五段・タ行": (26, "ツ"), "四段・タ行": (26, "ツ"), "五段・ナ行": (27, "ヌ"),
    "五段・バ行": (28, "ブ"), "四段・バ行": (28, "ブ"), "五段・マ行": (29, "ム"),
    "五段・ラ行": (30, "ル"), "五段・ラ行特殊": (30, "ル"),
    "五段・ワ行促音便": (31, "ウ"), "五段・ワ行ウ音便": (31, "ウ"), "四段・ハ行": (32, "フ"),
}
# types whose euphonic (or continuative) form the rows cannot give: extra one-row stem
EXTRA_STEM = {"五段・カ行促音便": "ッ", "五段・カ行促音便ユク": "ッ", "五段・ラ行特殊": "イ",
              "五段・ワ行ウ音便": "ウ"}
ONE_ROW = ("一段", "一段・クレル", "一段・得ル")
ADJECTIVE = ("形容詞・アウオ段", "形容詞・イ段", "形容詞・イイ")

HIRA = {chr(c): chr(c + 0x60) for c in range(0x3041, 0x3097)}  # hiragana -> katakana


def kata(text):
    return "".join(HIRA.get(ch, ch) for ch in text)


def noun_hinshi(p2, p3, p4):
    if p2 == "固有名詞":
        if p3 == "人名":
            return {"姓": 2, "名": 3}.get(p4, 4)
        if p3 == "地域":
            return 5
        if p3 == "組織":
            return 6
        return 8
    if p2 == "サ変接続":
        return 9
    if p2 == "形容動詞語幹":
        return 39
    if p2 == "数":
        return 13
    if p2 == "接尾":
        return 22 if p3 == "助数詞" else 21
    if p2 == "接続詞的":
        return 16
    if p2 in ("特殊", "引用文字列"):
        return None
    return 1  # 一般, 副詞可能, 代名詞, 非自立, ナイ形容詞語幹, 動詞非自立的


SIMPLE = {"副詞": 14, "連体詞": 15, "接続詞": 16, "感動詞": 17, "フィラー": 17}


RELATIONS = os.path.join(HERE, "..", "relations", "collocations.tsv")


CLASSES = os.path.join(HERE, "..", "relations", "classes.tsv")


def place_readings(path=CLASSES):
    """The katakana readings of the nouns of places and buildings of the relation data (海,
    町, 店): before に and a verb of motion they are where one goes (海に行く), not the purpose
    of a continuative of their kana (生みに行く)."""
    return {kata(reading) for _, reading, classes in class_rows(path)
            if {"place", "building"} & classes}


def relation_rows(path, columns):
    """The rows of a table of the relation data with at least that many columns, split on
    tabs; none where the table is missing (the word list is built before the relations)."""
    out = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                cols = line.rstrip("\n").split("\t")
                if not line.startswith("#") and len(cols) >= columns:
                    out.append(cols)
    except OSError:
        pass
    return out


def class_rows(path=CLASSES):
    """(written, reading, set of classes) of the nouns of the relation data's class table;
    none where the table is missing."""
    return [(c[0], c[1], set(c[2].split(","))) for c in relation_rows(path, 3)]


def honorific_noun_readings():
    """The readings a personal honorific follows as everyday speech: the nouns of persons of the
    relation data, and those with the polite prefix お or ご (客, お客)."""
    base = {r for r, _ in _person_nouns()}
    return base | {to_reading(k) + r for r in base for k in ("オ", "ゴ")}


def relation_words(path=RELATIONS):
    """(katakana reading, written) of the base forms that the relation data names."""
    out = set()
    for cols in relation_rows(path, 5):
        for written, hira in ((cols[0], cols[1]), (cols[3], cols[4])):
            if written.endswith("する") and hira.endswith("する"):
                written, hira = written[:-2], hira[:-2]
            out.add((kata(hira), written))
    return out


def is_single_kanji(text):
    return len(text) == 1 and (0x4E00 <= ord(text) <= 0x9FFF or 0x3400 <= ord(text) <= 0x4DBF
                               or 0xF900 <= ord(text) <= 0xFAFF)


class Builder:
    def __init__(self, freq=None, general=None, general_costs=None):
        self.words = {}  # (reading, written) -> {hinshi: [cost, count]}
        self.general_costs = general_costs or {}  # (katakana, written, group) -> cost
        # (reading, written) and (reading, written, hinshi) -> general-domain cost of the
        # stored word (the first the lowest over its parts of speech)
        self.general = {}
        self.cur_general = None  # the general cost of the IPADIC line being added
        self.continuative = []  # (reading, written, base form) of common verbs' i-forms
        self._verb_costs = None  # written base form -> the general cost of a verb
        # continuatives of frequent compound verbs EDICT does not mark common (買い求め): their
        # honorific compound gives way to a common verb's of the same reading (お振り込み)
        self.frequent_only = set()
        self.common_continuatives = set()
        self.major_places = set()  # (reading, written) of the names of cities and prefectures
        # (reading, written, plain base form) of the short causatives' e-forms (待たせ of 待たす)
        self.causative = []
        self.common_written = None
        self._kana_common_firsts = None
        self.common_readings = None  # written -> the general vocabulary's readings
        self.common_words = general.words if general else set()
        # (reading, written) of the common words whose first sense takes suru
        self.suru_words = {(to_reading(r), w) for r, w in general.suru} if general else set()
        self.kanji_ranks = general.kanji if general else {}  # kanji -> (rank, grade)
        # (katakana, written) of the words EDICT lists with the prefix お or ご (お呼び)
        self.honorific_listed = general.honorifics if general else set()
        self.suffixed = general.suffixed if general else set()
        self.polite_verbs = general.polite_verbs if general else set()
        self.common = set()  # (reading, written) of stored words made from a common word
        self.skipped = {}
        self.notes = {}
        self.rows = 0
        self.freq = freq.words if freq else {}
        self.relation_words = relation_words()
        self.keep = set()  # (reading, written) of stored words the relation data needs
        self.plain_number_hours = set()  # (reading, written) of the hours of a clock (二時)
        self.variants = set()  # (reading, written) of the loan words spelt without the long mark
        self.affix_made = set()  # readings of the compounds made by AFFIXES (観光値)
        # (katakana, written, kind) of EDICT's compounds that go first in their reading
        self.listed_first = set()
        self._keeping = False
        # (surface, reading, conjugation type) of the common verbs in kana IPADIC lists as
        # subsidiary verbs too (しまう, いく)
        self.subsidiary = []

    def keep_subsidiary_verbs(self):
        """Keeps the verb in kana of a common verb that IPADIC lists as a subsidiary verb too
        (しまう of putting away, beside 食べてしまう): the counted text holds its forms after
        the te-form as the subsidiary verb, where the grammar reads them, and they would make
        the verb a misleading rare word (どこにしまえば, not し+前歯)."""
        for surface, reading, ctype in self.subsidiary:
            if ctype in FIVE_ROW:
                hinshi = FIVE_ROW[ctype][0]
                st = self.stem(surface, reading, FIVE_ROW[ctype][1], 1)
            elif ctype in ONE_ROW:
                hinshi = 33
                st = self.stem(surface, reading, "ル", 1)
            else:
                continue
            # a stem of one kana is no word people type alone (あ of あう, ど of どく)
            if st is None or len(st[0]) < 2:
                continue
            key = (to_reading(st[1]), st[0])
            if hinshi in self.words.get(key, ()):
                self.keep.add(key)

    def modern_reading(self, reading, base):
        """IPADIC spells a few words in the kana of before the modern orthography (アヅケル for
        預ける, whose modern kana is あずける): where the general vocabulary lists the word's base
        form only with ズ or ジ, the reading takes them for ヅ and ヂ; a word EDICT spells with ヅ
        (続く, 気付く) keeps it."""
        if "ヅ" not in reading and "ヂ" not in reading:
            return reading
        if self.common_readings is None:
            self.common_readings = {}
            for r, w in self.common_words:
                self.common_readings.setdefault(w, set()).add(r)
        readings = self.common_readings.get(base, ())
        if not readings or any("ヅ" in r or "ヂ" in r for r in readings):
            return reading
        modern = reading.replace("ヅ", "ズ").replace("ヂ", "ジ")
        if not any(r.startswith(modern[:len(r) - 1]) or modern.startswith(r[:-1]) for r in readings):
            return reading
        return modern

    def base_is_common(self, base):
        if self.common_written is None:
            self.common_written = {w for _, w in self.common_words}
        return base in self.common_written

    def frequent_compound_verb(self, base):
        """Whether the verb base is a compound of two verbs in kanji (買い求める, 申し込む) that the
        general costs rank frequent though EDICT does not mark it common: shops and notices
        write its polite form (お買い求めください) as they write お求め."""
        if len(base) < 4 or not has_kanji(base[0]) or not any(has_kanji(ch) for ch in base[2:]):
            return False
        if not is_hiragana_only(base[1]):
            return False
        g = self.verb_general_costs().get(base)
        return g is not None and g <= FREQUENT_PREDICATE_COST

    def verb_general_costs(self):
        """Written base form -> the lowest general cost of a verb so spelt."""
        if self._verb_costs is None:
            self._verb_costs = {}
            for (kana, written, group), c in self.general_costs.items():
                if group == "verb":
                    self._verb_costs[written] = min(c, self._verb_costs.get(written, c))
        return self._verb_costs

    def kanji_first_of_kana_common(self, base):
        """Whether the verb base (written base form) is the spelling UniDic ranks first of a verb
        EDICT marks common in its kana spelling alone (分かる of わかる, 兼ねる of かねる), in kanji
        of the common-use list: IPADIC spells its forms in kanji, so its continuative makes the
        polite and compound verbs (お分かり, 分かりかねます) as a common verb's does."""
        if self._kana_common_firsts is None:
            best = {}
            for (kana, written, group), c in self.general_costs.items():
                if group == "verb" and (kana not in best or c < best[kana][0]):
                    best[kana] = (c, written)
            self._kana_common_firsts = {
                w for kana, (c, w) in best.items()
                if has_kanji(w) and (kana, _hiragana(to_reading(kana) or b"")) in self.common_words
                and all(1 <= self.kanji_ranks.get(ch, (0, 0))[1] <= COMMON_USE_GRADE
                        for ch in w if has_kanji(ch))}
        return base in self._kana_common_firsts

    def skip(self, reason):
        self.skipped[reason] = self.skipped.get(reason, 0) + 1

    def add(self, reading_kata, written, hinshi, cost, count=0, common=False):
        reading = to_reading(reading_kata)
        if reading is None:
            self.skip("reading not kana")
            return
        problem = reading_problem(reading) or written_problem(written)
        if problem:
            self.skip(problem)
            return
        costs = self.words.setdefault((reading, written), {})
        if self.cur_general is not None:
            g = self.cur_general + (GENERAL_SINGLE_KANJI_OFFSET if hinshi == 41 else 0)
            for key in ((reading, written), (reading, written, hinshi)):
                self.general[key] = min(self.general.get(key, g), g)
        if self._keeping:
            self.keep.add((reading, written))
        if common:
            self.common.add((reading, written))
        if hinshi not in costs:
            costs[hinshi] = [cost, count]
        else:
            # IPADIC lists some words twice under one part of speech: one word, one count
            costs[hinshi] = [min(cost, costs[hinshi][0]), max(count, costs[hinshi][1])]

    def stem(self, surface, reading, ending_kana, drop):
        """Cuts `drop` kana off the reading (which must end in ending_kana) and the surface."""
        if not reading.endswith(ending_kana) or len(reading) <= len(ending_kana):
            return None
        if kata(surface[-drop:]) != reading[-drop:]:
            return None  # written without its kana ending
        return surface[:-drop], reading[:-drop]

    def row(self, cols):
        self.rows += 1
        surface = cols[0]
        try:
            cost = int(cols[3])
        except ValueError:
            self.skip("bad cost")
            return
        p1, p2, p3, p4, ctype, cform = cols[4:10]
        reading = cols[11] if len(cols) > 11 else "*"
        if reading == "*":
            self.skip("no reading")
            return
        reading = self.modern_reading(reading, cols[10] if cols[10] != "*" else surface)
        if (reading, cols[10]) in MISREAD_SPELLINGS:
            self.skip("spelling of another word's reading")
            return
        # counted words are keyed as gen_freq.py writes them: base form, its reading, the part
        # of speech with the conjugation type
        count = self.freq.get((reading, surface, ",".join(cols[4:9])), 0)
        # so are the general vocabulary's common words
        common = (reading, surface) in self.common_words
        base_reading = cols[12] if len(cols) > 12 else reading
        common_base = (cols[10] != "*" and
                       ((reading, cols[10]) in self.common_words
                        or (base_reading, cols[10]) in self.common_words)
                       or (p1 == "動詞" and self.base_is_common(cols[10])))
        self.cur_general = self.general_costs.get((reading, surface, GENERAL_GROUPS.get(p1)))
        if self.cur_general is None and p1 == "名詞" and p2 == "接尾":
            self.cur_general = self.general_costs.get((reading, surface, "other"))
        # only the predicates: common nouns stay anyway
        self._keeping = (p1 in ("動詞", "形容詞") and (reading, surface) in self.relation_words
                         or p1 == "動詞" and (reading, surface) in self.polite_verbs)
        if p1 == "名詞":
            h = noun_hinshi(p2, p3, p4)
            if h is None:
                self.skip("not a dictionary word")
                return
            if h == 13 and (reading, surface) in QUESTION_NUMERALS:
                # 幾 asks how many and is a number only with its counter (幾つ, 幾人, 幾度,
                # words of their own); alone it took the kana of 行く (今幾から)
                h = 41
                cost += SINGLE_KANJI_COST_OFFSET
                count = 0
            self.add(reading, surface, h, cost, count, common)
            if p2 == "接尾" and (reading, surface) in ADJECTIVAL_SUFFIXES:
                # 的 makes adjectival nouns (教育的な, 積極的に): stored as one too
                self.add(reading, surface, 39, cost, count, common)
            if p2 == "接尾" and p3 == "サ変接続":
                # a suffix that takes suru (化, 視): 暗号化して, not 暗号 and 課して
                self.add(reading, surface, 9, cost, count, common)
            if is_single_kanji(surface):
                # the single-kanji entry only backs the noun up: it takes no count
                self.add(reading, surface, 41, cost + SINGLE_KANJI_COST_OFFSET)
            return
        if p1 == "接頭詞":
            self.add(reading, surface, 20 if p2 == "数接続" else 19, cost, count, common)
            return
        if p1 in SIMPLE:
            self.add(reading, surface, SIMPLE[p1], cost, count, common)
            return
        if p1 == "動詞":
            if p2 != "自立":
                if cform == "基本形" and common and is_hiragana_only(surface):
                    self.subsidiary.append((surface, reading, ctype))
                self.skip("covered by the grammar")
                return
            if cform == "連用形" and ctype in ONE_ROW + tuple(FIVE_ROW):
                # for the honorific お+continuative (お待ち, お聞き), see add_honorifics
                common_verb = (common_base
                               or ("オ" + reading, "お" + surface) in self.honorific_listed
                               or self.kanji_first_of_kana_common(cols[10]))
                if common_verb or self.frequent_compound_verb(cols[10]):
                    self.continuative.append((reading, surface, cols[10]))
                    (self.common_continuatives if common_verb
                     else self.frequent_only).add((reading, surface))
            if cform == "仮定形" and ctype == "五段・サ行":
                plain = plain_of_causative(cols[10])
                if plain and self.base_is_common(plain):
                    # for the honorific お+causative (お待たせ, お聞かせ), see add_honorifics
                    self.causative.append((reading, surface, plain))
            if cform != "基本形":
                return  # the other forms come from the grammar; not counted
            self.verb(surface, reading, ctype, cost, count, common)
            return
        if p1 == "形容詞":
            if p2 != "自立":
                self.skip("covered by the grammar")
                return
            if cform != "基本形":
                return
            if ctype not in ADJECTIVE:
                self.skip("classical conjugation")
                return
            st = self.stem(surface, reading, "イ", 1)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 37, cost, count, common)
            return
        self.skip("covered by the grammar" if p1 in ("助詞", "助動詞") else "not a dictionary word")

    def verb(self, surface, reading, ctype, cost, count, common):
        if ctype in FIVE_ROW:
            hinshi, kana = FIVE_ROW[ctype]
            st = self.stem(surface, reading, kana, 1)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], hinshi, cost, count, common)
            self._keeping = False  # the extra stem stays only on its own merits
            extra = EXTRA_STEM.get(ctype)
            if extra:
                hira = chr(ord(extra) - 0x60)
                written = st[0] + (extra if st[0] and "ァ" <= st[0][-1] <= "ヶ" else hira)
                self.add(st[1] + extra, written, 33, cost, count, common)
            return
        if ctype in ONE_ROW:
            st = self.stem(surface, reading, "ル", 1)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 33, cost, count, common)
            return
        if ctype == "サ変・−スル":
            st = self.stem(surface, reading, "スル", 2)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 35, cost, count, common)
            return
        if ctype == "サ変・−ズル":
            st = self.stem(surface, reading, "ズル", 2)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 36, cost, count, common)
            return
        if ctype in ("カ変・来ル", "カ変・クル"):
            # heads ending in ku, ko, ki; the ending key starts at their last kana
            if not reading.endswith("クル") or not surface.endswith("る"):
                self.skip("irregular base form")
                return
            head_reading = reading[:-2]
            if surface.endswith("くる"):
                for k in ("ク", "コ", "キ"):
                    self.add(head_reading + k, surface[:-2] + chr(ord(k) - 0x60), 34, cost, count,
                             common)
            else:
                for k in ("ク", "コ", "キ"):
                    self.add(head_reading + k, surface[:-1], 34, cost, count, common)
            return
        if ctype == "サ変・スル":
            if surface != "する":
                self.skip("irregular base form")
                return
            for k in ("ス", "シ", "サ", "セ"):
                self.add(k, chr(ord(k) - 0x60), 34, cost, count, common)
            return
        self.skip("classical conjugation")

    def merged(self):
        """Folds a word listed as noun and adjectival noun (or suru noun) into one code.

        Gives (reading, cost, written, hinshi, count) tuples; a folded word's count is the sum
        of its parts' counts (each counts a different use of the word)."""
        def fold(costs, into, *parts):
            taken = [costs.pop(h) for h in parts if h in costs]
            if into in costs:
                taken.append(costs[into])
            costs[into] = [min(t[0] for t in taken), sum(t[1] for t in taken)]

        out = []
        for (reading, written), costs in self.words.items():
            # only an adjectival noun, or a word both noun and suru noun, folds: the others are
            # given as they are
            if 39 in costs or (9 in costs and 1 in costs):
                costs = {h: list(v) for h, v in costs.items()}
                if 39 in costs and 9 not in costs and (reading, written) in self.suru_words:
                    # an adjectival noun whose first sense EDICT gives as taking suru (寝坊した)
                    costs[9] = [costs[39][0], 0]
                if 39 in costs:
                    # an adjectival noun serves as a noun too (hitsuyou ga, kanou na, anzen wo)
                    costs.setdefault(1, [costs[39][0], 0])
                if 39 in costs:
                    if 9 in costs:
                        fold(costs, 12, 39, 9, 1)
                    elif 1 in costs:
                        fold(costs, 11, 39, 1)
                if 9 in costs and 1 in costs:
                    fold(costs, 9, 1)
            for h, (c, n) in costs.items():
                out.append((reading, c, written, h, n))
        return out


# the a-row kana of a five-row verb's irrealis and the u-row kana its base form ends in
A_TO_U_ROW = {"か": "く", "が": "ぐ", "さ": "す", "た": "つ", "な": "ぬ", "ば": "ぶ", "ま": "む",
              "ら": "る", "わ": "う"}


def plain_of_causative(base):
    """The plain verb of a short causative in kanji (待たす -> 待つ, 聞かす -> 聞く), else None.
    IPADIC lists the short causatives as five-row sa verbs: their e-form is the continuative of
    the causative (待たせ of 待たせる), which IPADIC makes of the plain verb and せる."""
    if len(base) < 3 or not base.endswith("す") or base[-2] not in A_TO_U_ROW:
        return None
    if not has_kanji(base[:-2]):
        return None
    return base[:-2] + A_TO_U_ROW[base[-2]]


# Character classes as compiled patterns: these tests run millions of times.
_KATAKANA_ONLY = re.compile("[ァ-ヺー]*")
_HIRAGANA_ONLY = re.compile("[ぁ-ゖー]*")
_KANJI = re.compile("[\u3400-\u9fff\uf900-\ufaff]")


def is_katakana_only(text):
    return _KATAKANA_ONLY.fullmatch(text) is not None


def is_hiragana_only(text):
    return _HIRAGANA_ONLY.fullmatch(text) is not None


def has_kanji(text):
    return _KANJI.search(text) is not None


def word_kind(hinshi):
    """The kinds of word the notes count separately."""
    if hinshi in PROPER_NOUNS:
        return "names"
    if 23 <= hinshi <= 37:
        return "conjugating words"
    if hinshi <= 13 or hinshi in (21, 22, 39, 40, 41):
        return "nouns"
    return "others"


def stand_in_class(hinshi):
    """Words of one reading and class are alternatives of each other: nouns of every kind
    (names too) are one class, every conjugation class and every other part of speech is its
    own."""
    if hinshi <= 13 or hinshi in (21, 22, 39, 40, 41):
        return 0
    return hinshi


# The kana that follow a stem in the forms of each conjugation class (the euphonic ones too), so
# that a stem is judged by the readings it takes in text: 泳 by オヨガ, オヨギ, ..., not by
# オヨ, which およそ and および begin with.
FORM_KANA = {
    23: "カキクケコイ", 24: "ガギグゲゴイ", 25: "サシスセソ", 26: "タチツテトッ", 27: "ナニヌネノン",
    28: "バビブベボン", 29: "マミムメモン", 30: "ラリルレロッ", 31: "ワイウエオッ", 32: "ハヒフヘ",
    35: "シサスセ", 36: "ジズゼ", 37: "イクカケ",
}


def form_hits(reading, hinshi, hits, past):
    """How often the word's reading, in the forms it takes, starts where a word starts in the
    counted text, running past that word (past) or not."""
    kana = to_katakana(reading)
    if hinshi in FORM_KANA:
        total = sum(hits.get((kana + k, past), 0) for k in FORM_KANA[hinshi])
        # an adjective stem stands alone before sa, sugiru, sou
        return total + (hits.get((kana, past), 0) if hinshi == 37 else 0)
    return hits.get((kana, past), 0)


def frequent_predicate(reading, written, hinshi, general_costs, limit=FREQUENT_PREDICATE_COST):
    """Whether a verb or adjective (not a suru/zuru stem, whose one-kanji stems take the place
    of loan words: 利す, リスト) is one the general costs rank as frequent; the extra one-row
    stems of the u-euphony (問う) follow their verb's regular entry."""
    if not (23 <= hinshi <= 34 or hinshi == 37) or not general_costs:
        return False
    if not has_kanji(written):
        # the stem of an adjective in kana is the kana of particles and nouns (から of からい):
        # only the adjectives of talk the corpus ranks far commoner stay (やばい, あったかい),
        # and none that begins with a case particle (でか of テンポでかいもの)
        first = reading[:2] if reading[1:2] in (b"\xde", b"\xdf") else reading[:1]
        if hinshi != 37 or first in PARTICLE_BEFORE:
            return False
        limit = min(limit, FREQUENT_KANA_ADJECTIVE_COST)
    if hinshi == 33 and written.endswith("う"):
        return False
    g = general_costs.get((reading, written, hinshi))
    return g is not None and g < limit


# the e-row kana a five-row verb's potential ends its stem with (乗る -> 乗れる, 歩く -> 歩ける)
POTENTIAL_KANA = {23: "け", 24: "げ", 25: "せ", 26: "て", 27: "ね", 28: "べ", 29: "め", 30: "れ",
                  31: "え"}


def potential_of_frequent_verb(reading, written, hinshi, stems, common, general_costs):
    """Whether a one-row verb is the potential of a five-row verb that is common and frequent
    (乗れる of 乗る, 歩ける of 歩く): people write the potential as often as the verb's other
    forms, though the documentation rarely does and UniDic ranks it apart from its verb."""
    if hinshi != 33 or len(written) < 2 or not has_kanji(written[:-1]) or not general_costs:
        return False
    if (reading, written, hinshi) not in general_costs:
        return False
    for five, kana in POTENTIAL_KANA.items():
        if written[-1] != kana:
            continue
        tail = to_reading(chr(ord(kana) + 0x60))
        if not tail or not reading.endswith(tail):
            continue
        stem = (reading[:-len(tail)], written[:-1])
        if (stem + (five,) in stems and stem in common
                and frequent_predicate(stem[0], stem[1], five, general_costs)):
            return True
    return False


def misleading(reading, hinshi, cost, hits, factor=1):
    """Whether the counted text says the word would take the place of the words people write
    (the rule at MISLEAD_HITS); factor raises the evidence needed."""
    for past, ref in ((True, MISLEAD_PAST_REF), (False, MISLEAD_INNER_REF)):
        limit = factor * MISLEAD_HITS * 2 ** max(0.0, (ref - cost) / MISLEAD_COST_STEP)
        if form_hits(reading, hinshi, hits, past) >= limit:
            return True
    return False


class General:
    """General-domain commonness (gen_common.py's tables): the common words of EDICT and the
    newspaper rank and grade of each kanji."""

    def __init__(self):
        self.words = set()  # (reading in katakana, written form)
        self.kanji = {}  # kanji -> (rank, grade)
        self.suru = set()  # (reading in katakana, written form) of words taking suru
        self.honorifics = set()  # (reading in katakana, written form): お呼び, ご来店
        self.suffixed = set()  # (reading in katakana, written form): 仮想化, 優先度
        self.polite_verbs = set()  # (reading in katakana, written form): 申す, 伺う
        self._common_use = None  # the kanji of the common-use list, made on first use

    @staticmethod
    def _rows(path, what):
        """(line number, columns) of the data lines of a table; one that cannot be read stops
        the generator."""
        try:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8")
        except (OSError, UnicodeDecodeError) as e:
            raise SystemExit("gen_wordlist: cannot read the %s %s: %s" % (what, path, e))
        for number, line in enumerate(text.split("\n"), 1):
            if not line.startswith("#") and line.strip():
                yield number, line.split("\t")

    @staticmethod
    def _read_words(path, what, out):
        """Adds the (reading, written form) rows of a two-column table to out."""
        for number, cols in General._rows(path, what):
            if len(cols) != 2 or not cols[0] or not cols[1]:
                raise SystemExit("gen_wordlist: %s:%d: expected reading and written form"
                                 % (path, number))
            out.add((cols[0], cols[1]))

    @staticmethod
    def read_suru(path):
        """The common words taking suru (gen_common.py --suru); none when the table is absent."""
        out = set()
        if os.path.exists(path):
            General._read_words(path, "words taking suru", out)
        return out

    @staticmethod
    def read_polite_verbs(path):
        """The common humble and honorific verbs (gen_common.py --polite-verbs); none when the
        table is absent."""
        out = set()
        if os.path.exists(path):
            General._read_words(path, "polite verbs", out)
        return out

    @staticmethod
    def read_suffixed(path):
        """The words made with a noun suffix (gen_common.py --suffixed); none when the table is
        absent."""
        out = set()
        if os.path.exists(path):
            General._read_words(path, "words with a noun suffix", out)
        return out

    @staticmethod
    def read(words_path, kanji_path, honorifics_path=None):
        g = General()
        General._read_words(words_path, "common words", g.words)
        for number, cols in General._rows(kanji_path, "kanji ranks"):
            if (len(cols) != 3 or len(cols[0]) != 1 or not cols[1].isascii()
                    or not cols[1].isdigit() or not cols[2].isascii() or not cols[2].isdigit()):
                raise SystemExit("gen_wordlist: %s:%d: expected kanji, rank and grade"
                                 % (kanji_path, number))
            g.kanji[cols[0]] = (int(cols[1]), int(cols[2]))
        if honorifics_path:
            General._read_words(honorifics_path, "honorific words", g.honorifics)
        return g

    def has_rare_kanji(self, written):
        """Whether a kanji of the written form is outside the common-use list."""
        if self._common_use is None:
            self._common_use = frozenset(ch for ch, (_, grade) in self.kanji.items()
                                         if 1 <= grade <= COMMON_USE_GRADE)
        return not self._common_use.issuperset(_KANJI.findall(written))


NA = to_reading("ナ")
NO = to_reading("ノ")
PARTICLE_AFTER = [to_reading(k) for k in ("ノ", "ガ", "ハ", "ヲ", "ニ", "ヘ", "ト", "デ", "モ", "ヤ")]
PARTICLE_BEFORE = [to_reading(k) for k in ("ノ", "ガ", "ハ", "ヲ", "ニ", "ヘ", "ト", "デ", "モ")]
COPULA_DA = to_reading("ダ")
# the predicates of being that everyday adverbs stand before (もうない, まだある)
PREDICATES_AFTER_ADVERB = [to_reading(k) for k in ("ナイ", "アル")]
# the personal honorifics people put after a noun of a person (大家さん, お客様)
HONORIFICS_AFTER_NOUN = [to_reading(k) for k in ("サン", "サマ", "クン", "チャン")]
# the demonstratives before a noun read the same way (このむら, 此村: この村)
ADNOMINALS_BEFORE = [to_reading(k) for k in ("コノ", "ソノ", "アノ", "ドノ")]


def by_length(readings):
    """(length, set of readings of that length) pairs: a reading's head or tail is looked up
    once per length instead of compared with every reading of the list."""
    out = {}
    for r in readings:
        out.setdefault(len(r), set()).add(r)
    return sorted(out.items())


def cut_endings(reading, endings):
    """The readings left when an ending of endings (by_length) is cut off the reading, which
    must keep a kana at least."""
    n = len(reading)
    return [reading[:-size] for size, kana in endings if n > size and reading[-size:] in kana]


PARTICLES_AFTER_BY_LENGTH = by_length(PARTICLE_AFTER)
PARTICLES_BEFORE_BY_LENGTH = by_length(PARTICLE_BEFORE)
ADNOMINALS_BEFORE_BY_LENGTH = by_length(ADNOMINALS_BEFORE)
PREDICATES_AFTER_ADVERB_BY_LENGTH = by_length(PREDICATES_AFTER_ADVERB)
HONORIFICS_AFTER_NOUN_BY_LENGTH = by_length(HONORIFICS_AFTER_NOUN)


def particle_split(reading, common_readings, adjectival_readings=frozenset()):
    """Whether the reading reads as a common word with a particle after it (かわの, 川の) or
    before it (とうみ, と海), with a demonstrative before it (このむら, この村), or as a common
    adjectival noun before な (きゅうな, 急な)."""
    if len(reading) > 1 and reading[-1:] == NA and reading[:-1] in adjectival_readings:
        return True
    for rest in cut_endings(reading, PARTICLES_AFTER_BY_LENGTH):
        if rest in common_readings:
            return True
    for size, particles in PARTICLES_BEFORE_BY_LENGTH:
        if reading[:size] in particles:
            rest = reading[size:]
            if rest in common_readings and rest[0] not in (0xDE, 0xDF):
                return True
    for size, adnominals in ADNOMINALS_BEFORE_BY_LENGTH:
        if reading[:size] in adnominals:
            rest = reading[size:]
            if len(rest) >= 2 and rest in common_readings and rest[0] not in (0xDE, 0xDF):
                return True
    return False


def noun_no_noun(reading, common_readings):
    """Whether the reading is two common words of two kana or more joined by の (おか+の+うえ)."""
    no = PARTICLE_AFTER[0]
    i = reading.find(no, 1)
    while 0 <= i < len(reading) - len(no):
        head, tail = reading[:i], reading[i + len(no):]
        if (kana_count(head) >= 2 and kana_count(tail) >= 2 and head in common_readings
                and tail in common_readings):
            return True
        i = reading.find(no, i + 1)
    return False


def one_kana_before_particle(reading, rest):
    """Whether the reading is a word of one kana and a particle other than の (み+と, な+は): a
    word of one kana shares its sound with too many words for its cost to stand against a
    well-known name of the two (水戸, 那覇), while the noun of one kana before の is everywhere
    (のみの, not 美濃)."""
    return (len(rest.replace(b"\xde", b"").replace(b"\xdf", b"")) == 1
            and reading[len(rest):] != PARTICLE_AFTER[0])


def particle_split_rests(reading, adjectival_readings=frozenset()):
    """The readings of the words particle_split reads the reading as before a particle (or な).
    Those after a leading particle are not given: the particle would have to end the clause
    before it, which a well-known name (博多 as は+方, 土佐 as と+差) need not yield to."""
    if len(reading) > 1 and reading[-1:] == NA and reading[:-1] in adjectival_readings:
        yield reading[:-1]
    yield from cut_endings(reading, PARTICLES_AFTER_BY_LENGTH)


# The endings of the forms a predicate's stem takes most often in running text (the past, te and
# negative forms, then the plain form), by conjugation class: a name or rare noun whose reading
# is such a form of an everyday predicate (勝田 as 買った, 赤下 as 明かした, 井田 as 居た, 煙管
# as 着せる) would take the place of the verb (see predicate_forms).  Names are judged by the first
# three only: a given name often is a plain form (光, 薫) and is typed as such.
PREDICATE_FORM_ENDINGS = {
    23: ("イタ", "イテ", "カナイ", "ク"), 24: ("イダ", "イデ", "ガナイ", "グ"),
    25: ("シタ", "シテ", "サナイ", "ス"), 26: ("ッタ", "ッテ", "タナイ", "ツ"),
    27: ("ンダ", "ンデ", "ナナイ", "ヌ"), 28: ("ンダ", "ンデ", "バナイ", "ブ"),
    29: ("ンダ", "ンデ", "マナイ", "ム"), 30: ("ッタ", "ッテ", "ラナイ", "ル"),
    31: ("ッタ", "ッテ", "ワナイ", "ウ"), 33: ("タ", "テ", "ナイ", "ル"),
    37: ("カッタ", "クテ", "クナイ", "イ"),
}
# and, after the plain form, the volitional and polite forms of the verbs (買おう as 花押,
# 書きます).  The names of places, organisations and things are judged by every form (花王 as
# 買おう): they are typed far less often than the forms of an everyday verb.  A person's name
# is judged by the volitional and polite forms too (鹿央 as 買おう), except a surname many
# people bear (加藤 reads as 勝とう; see SURNAME_KEEP_PEOPLE), but not by the plain form, which
# a given name often is.
PLACE_AND_BODY_NAMES = (5, 6, 8)
PREDICATE_FORM_MORE = {
    23: ("コウ", "キマス"), 24: ("ゴウ", "ギマス"), 25: ("ソウ", "シマス"), 26: ("トウ", "チマス"),
    27: ("ノウ", "ニマス"), 28: ("ボウ", "ビマス"), 29: ("モウ", "ミマス"), 30: ("ロウ", "リマス"),
    31: ("オウ", "イマス"), 33: ("ヨウ", "マス"),
}
# A common noun too is left out where its reading is a form of an everyday predicate the general
# costs rank this much more frequent (仕手 for して): EDICT's mark of a common word covers
# words of one field.
COMMON_FORM_MARGIN = 6000
# The general cost of the verb of being, which the general costs hold under its kanji only.
BEING_GENERAL_COST = -6000
# する and 来る are stored as heads (the ending key starts one kana early), so their forms are
# listed whole, with the general cost of the verb (UniDic's する and くる, which the word list
# holds as kana heads without a general cost of their own): the form and whether it is a plain
# form.
IRREGULAR_FORMS = (
    (-5725, (("シタ", False), ("シテ", False), ("シナイ", False), ("スル", True),
              ("シマス", True), ("シヨウ", True))),
    (-2366, (("キタ", False), ("キテ", False), ("コナイ", False), ("クル", True),
              ("キマス", True), ("コヨウ", True))),
)


SURU_NOUN_FORM_ENDINGS = ("シタ", "シテ", "シナイ")


def predicate_forms(words, common, general_costs):
    """{reading of a form: (lowest general cost of the predicates giving it, whether a plain,
    volitional or polite form only, whether a plain base form)} for the everyday predicates: the verbs and adjectives spelt with kanji that EDICT
    marks as common or the general costs rank as frequent, and the verb of being (い of いた)."""
    out = {}
    for reading, _cost, written, h, count in words:
        if h not in PREDICATE_FORM_ENDINGS:
            continue
        being = (reading, written) == (to_reading("イ"), "い")
        if not being and not (has_kanji(written) and ((reading, written) in common
                                                     or frequent_predicate(reading, written, h,
                                                                           general_costs))):
            continue
        g = BEING_GENERAL_COST if being else (general_costs or {}).get((reading, written, h))
        if g is None:
            g = 0
        for i, ending in enumerate(PREDICATE_FORM_ENDINGS[h] + PREDICATE_FORM_MORE.get(h, ())):
            form = reading + to_reading(ending)
            plain, base = i >= 3, i == 3
            old = out.get(form)
            if old is None:
                out[form] = (g, plain, base)
            else:
                out[form] = (min(old[0], g), old[1] and plain, old[2] or base)
    # the past, te and negative forms of the common verbal nouns with suru (会談した read as
    # 階段下, 化粧した as 化粧下): typed far more often than a rare noun or name of their kana
    for reading, _cost, written, h, _count in words:
        if h != 9 or len(written) < 2 or not has_kanji(written) or (reading, written) not in common:
            continue
        g = (general_costs or {}).get((reading, written, h))
        if g is None:
            g = 0
        for ending in SURU_NOUN_FORM_ENDINGS:
            form = reading + to_reading(ending)
            old = out.get(form)
            out[form] = (g, False, False) if old is None else (min(old[0], g), False, old[2])
    # して read as 仕手 (the costs given are UniDic's, so only with the general costs)
    for g, forms in IRREGULAR_FORMS if general_costs else ():
        for ending, plain in forms:
            form = to_reading(ending)
            old = out.get(form)
            out[form] = ((g, plain, plain) if old is None
                         else (min(old[0], g), old[1] and plain, old[2] or plain))
    return out


# The last kana of the conditional たら and れば: a rare noun whose reading is one of them and a
# form of いい or よい (来意 of どうしたらいい, 行ったらいい) takes apart the advice people type.
CONDITIONAL_TAILS = [to_reading(k) for k in ("ラ", "バ")]
GOOD_HEADS = tuple(to_reading(k) for k in ("イイ", "ヨイ", "ヨカ", "ヨケ", "ヨク"))


# A name in katakana alone (IPADIC's foreign persons and places) is typed only by people who want
# that name, while its kana run together with the everyday words around it: the reading, or
# the reading with a particle's kana before it, is a form of an everyday verb (アエル as 会える,
# は + ナセル as 話せる, と + ドク as 届く).  A katakana name never counted nor common is left
# out where one of these is so; the potentials of the everyday five-row verbs count as everyday
# verbs here (people write 会える as often as 会う's other forms).  Katakana is one key away.
def katakana_name_forms(words, forms, five_row_stems, common, general_costs):
    """The readings of the forms a katakana name is judged by: those of predicate_forms and
    the same forms of the potentials of the everyday five-row verbs."""
    out = set(forms)
    for reading, _cost, written, h, _count in words:
        if (h == 33 and potential_of_frequent_verb(reading, written, h, five_row_stems, common,
                                                   general_costs)):
            for ending in PREDICATE_FORM_ENDINGS[33] + PREDICATE_FORM_MORE[33]:
                out.add(reading + to_reading(ending))
    return out


def katakana_name_split(reading, hinshi, name_forms, forms):
    """Whether the reading, alone or after a particle's kana, is in name_forms; a given name
    that is a plain base form of an everyday verb by itself (カオル) is typed as such."""
    if any(p + reading in name_forms for p in PARTICLE_BEFORE):
        return True
    form = forms.get(reading)
    return reading in name_forms and not (hinshi == 3 and form and form[2])


# A verbal noun counted fewer than 1/ADVERB_SURU_RATIO times as often as the adverb of its
# reading is the analyser's misreading of the adverb with suru (奏 counted for そうする).
ADVERB_SURU_RATIO = 4


def adverb_reading(reading, group, common):
    """How often the reading is an everyday adverb (こう, そう, けっこう): the adverbs' counts,
    at least 1 for a common one.  Followed by suru it is the adverb with the verb, which the
    analysis would take as one rare verbal noun of the same reading (抗する, 奏すれば), the
    longer clause."""
    n = sum(w[4] for w in group if w[3] == 14)
    if not n and any(w[3] == 14 and (reading, w[2]) in common for w in group):
        n = 1
    return n


def read_general_costs(path):
    """(katakana reading, written form, group) -> cost, from gen_general.py's table."""
    out = {}
    try:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError) as e:
        raise SystemExit("gen_wordlist: cannot read the general costs %s: %s" % (path, e))
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("#") or not line.strip():
            continue
        cols = line.split("\t")
        if len(cols) != 4 or not cols[3].lstrip("-").isdigit():
            raise SystemExit("gen_wordlist: %s:%d: expected reading, written form, group and cost"
                             % (path, number))
        out[(cols[0], cols[1], cols[2])] = int(cols[3])
    return out


def count_bonuses(group):
    """What the documentation counts take off the costs of the words of one reading
    ([reading, cost, written, hinshi, count] lists, cost without the counts), in order:
    FREQ_WEIGHT x log2(1 + count), the counts of rival verbs and adjectives evened out first
    where the documentation has seen their reading a few times only.

    The predicates of one reading and class spelt with kanji and counted, N counts in all, each
    have a share of the general order, 2^(-cost / FREQ_WEIGHT) over theirs, and count as
    N x (count + COUNT_PRIOR x share) / (N + COUNT_PRIOR): where N is large the documentation
    decides (当てる before 充てる), where it is small the general order does (混む before 込む,
    安い before 易い: 11 against 4 says little about everyday Japanese).  Words never counted
    keep their cost, and a kana spelling is a question of spelling, not of which word.

    The nouns of one reading spelt with kanji are evened out the same way when they were
    counted fewer than NOUN_COUNT_EVIDENCE times in all; the uncounted nouns of the reading
    take part in the general order (a counted rare noun draws little from it), but keep their
    cost."""
    out = [int(FREQ_WEIGHT * math.log2(1 + w[4])) if w[4] else 0 for w in group]
    if len(group) < 2:
        return out  # nothing to even out against

    def even_out(members, evened):
        # the counts of the members in evened, drawn towards the members' general order
        total = sum(group[i][4] for i in members)
        low = min(group[i][1] for i in members)
        weights = {i: 2.0 ** (-(group[i][1] - low) / FREQ_WEIGHT) for i in members}
        norm = sum(weights.values())
        for i in evened:
            count = total * (group[i][4] + COUNT_PRIOR * weights[i] / norm) / (total + COUNT_PRIOR)
            out[i] = int(FREQ_WEIGHT * math.log2(1 + count))

    classes = {}
    for i, w in enumerate(group):
        if w[4] and 23 <= w[3] <= 37 and has_kanji(w[2]):
            classes.setdefault(w[3], []).append(i)
    for members in classes.values():
        if len(members) >= 2:
            even_out(members, members)
    nouns = [i for i, w in enumerate(group)
             if stand_in_class(w[3]) == 0 and w[3] not in PROPER_NOUNS
             and w[3] not in (21, 22, 41) and has_kanji(w[2])]
    if len(nouns) >= 2 and 0 < sum(group[i][4] for i in nouns) < NOUN_COUNT_EVIDENCE:
        even_out(nouns, [i for i in nouns if group[i][4]])
    return out


# the kana of the i- and e-rows: a verb in る with one of them before it is a one-row verb
ROW_E_I = set("イキギシジチヂニヒビピミリエケゲセゼテデネヘベペメレ")


def predicate_order_stems(order=PREDICATE_ORDER):
    """PREDICATE_ORDER as stem reading -> sets of (stem written, kinds) in order, kinds being the
    parts of speech the stem may have: the kana ending gives the five-row verbs and adjectives,
    and a verb in る is a one-row verb where the kana before る is of the i- or e-row (変え of
    変える), a five-row verb where it is of another row (閉ま of 閉まる), and may be either where
    a kanji stands before る (着る, 切る: the word list decides)."""
    endings = {kana: hinshi for hinshi, kana in FIVE_ROW.values()}
    out = {}
    for reading, *spellings in order:
        stems = []
        for written in spellings:
            ending = kata(written[-1])
            if ending == "イ":
                kinds = (37,)
                # IPADIC cuts some adjectives in しい before the し (怪 of 怪しい), others after
                if written.endswith("しい") and has_kanji(written[-3]):
                    stems.append((to_reading(kata(reading[:-2])), written[:-2], kinds))
            elif ending == "ル":
                if has_kanji(written[-2]):
                    kinds = (30, 33)
                elif kata(written[-2]) in ROW_E_I:
                    kinds = (33,)
                else:
                    # a kana of the a-, u- or o-row before る makes a five-row verb (閉まる,
                    # 変わる): no one-row stem ends in it
                    kinds = (30,)
            else:
                kinds = (endings[ending],)
            stems.append((to_reading(kata(reading[:-1])), written[:-1], kinds))
        by = {}
        for stem_reading, written, kinds in stems:
            by.setdefault(stem_reading, []).append((written, kinds))
        for stem_reading, members in by.items():
            out.setdefault(stem_reading, []).append(members)
    return out


def predicate_spelling_ranks(order=PREDICATE_ORDER):
    """Each predicate PREDICATE_ORDER lists (dictionary form) -> its place in its set, 0 the
    everyday one."""
    rank = {}
    for _, *spellings in order:
        for n, spelling in enumerate(spellings):
            rank[spelling] = n
    return rank


def order_predicates(reading, moved, predicate_order):
    """Puts each predicate of a PREDICATE_ORDER set just before the next one of the set where
    it stands behind it; the words of the reading not in the set keep their costs."""
    for members in predicate_order.get(reading, ()):
        found = []
        for written, kinds in members:
            ws = [w for w in moved if w[2] == written and w[3] in kinds]
            if ws:
                found.append(ws[0])
        for i in range(len(found) - 2, -1, -1):
            if found[i][1] >= found[i + 1][1]:
                found[i][1] = found[i + 1][1] - 1


# Nouns of one reading where everyday Japanese means the first far more often than the others,
# whatever the text (温度 before 音頭, 給料 before 丘陵, 階段 before 会談, 来週 before 来襲): the
# general costs carry no reliable order between homophones (they are trained on segmenting, where
# homophones never compete) and the documentation counts see few of these words, so a set
# written here puts each of its nouns just before the next where it stands behind it, as
# PREDICATE_ORDER does for predicates.  Only sets whose order holds in every register are
# written: pairs that software text and everyday text use the other way round (機能/昨日,
# 補完/保管, 選択/洗濯, 構文/公文) are left to the collocations and topics of data/relations.
NOUN_ORDER = [
    ("かた", "方", "型"),
    # the animals before the signs of the zodiac named after them, which are read so only in
    # dates and the new year's greetings (猿がいる, not 申がいる)
    ("うし", "牛", "丑"),
    ("とら", "虎", "寅"),
    ("うま", "馬", "午"),
    ("ひつじ", "羊", "未"),
    ("さる", "猿", "申"),
    ("とり", "鳥", "酉"),
    ("いぬ", "犬", "戌"),
    ("おんど", "温度", "音頭"),
    ("きゅうりょう", "給料", "丘陵"),
    ("こうちょう", "校長", "紅潮"),
    ("かいだん", "階段", "会談"),
    ("らいしゅう", "来週", "来襲"),
    ("しゅうまつ", "週末", "終末"),
    ("せんしゅう", "先週", "選集", "専修"),
    ("かんこう", "観光", "刊行", "慣行"),
    ("きかん", "期間", "帰還"),
    ("こうよう", "紅葉", "公用"),
    ("へんしん", "返信", "変身"),
    ("かさ", "傘", "笠"),
    ("せいふく", "制服", "征服"),
    ("じしょ", "辞書", "地所"),
    ("じょうし", "上司", "城址"),
    ("きゅうか", "休暇", "旧家"),
    ("えき", "駅", "液"),
    ("せんきょ", "選挙", "占拠"),
    ("ぼうえき", "貿易", "防疫"),
    ("かいご", "介護", "悔悟"),
    ("せいせき", "成績", "聖跡"),
    ("たいちょう", "体調", "体長", "隊長"),
    ("てんき", "天気", "転機"),
    ("きせつ", "季節", "既設"),
    ("でんき", "電気", "伝記"),
    ("しょうかい", "紹介", "照会"),
    ("たいしょく", "退職", "退色"),
    ("いけん", "意見", "違憲"),
    ("ぜんぶ", "全部", "前部"),
    ("りょうしん", "両親", "良心"),
    ("きょうだい", "兄弟", "鏡台"),
    ("ごぜん", "午前", "御前"),
    ("しあい", "試合", "仕合"),
    ("しけん", "試験", "私見"),
    ("せいと", "生徒", "聖徒"),
    ("しゅっちょう", "出張", "出超"),
    ("きしゃ", "記者", "汽車"),
    ("けんこう", "健康", "兼好"),
    ("かがみ", "鏡", "鑑"),
    ("さいふ", "財布", "採譜"),
    ("しょくじ", "食事", "食餌"),
    ("こうすい", "香水", "硬水", "降水"),
    ("ちゅうい", "注意", "中尉"),
    ("しんせつ", "親切", "新設", "新雪"),
    ("かじ", "火事", "鍛冶"),
    ("いしゃ", "医者", "慰藉"),
    ("かちょう", "課長", "花鳥"),
    ("かいちょう", "会長", "快調"),
    ("きんこ", "金庫", "禁錮", "禁固"),
    ("げんりょう", "原料", "減量"),
    ("ひしょ", "秘書", "避暑"),
    ("むち", "無知", "無恥"),
    ("たいこ", "太鼓", "太古"),
    ("たんき", "短期", "短気"),
    ("とうばん", "当番", "登板"),
    ("とうしゃ", "当社", "投射"),
    ("へいしゃ", "弊社", "兵舎"),
    ("はんせい", "反省", "半生"),
    ("ふくしゅう", "復習", "復讐"),
    ("しきゅう", "支給", "至急", "四球"),
    ("じゅよう", "需要", "受容"),
    ("じきゅう", "時給", "持久"),
    ("こうはい", "後輩", "荒廃"),
    ("こうばん", "交番", "降板", "鋼板"),
    ("こうふく", "幸福", "降伏"),
    ("しょくたく", "食卓", "嘱託"),
    ("しょうたい", "招待", "正体"),
    ("すいとう", "水筒", "水稲"),
    ("ふきょう", "不況", "布教"),
    ("じしゅ", "自主", "自首"),
    ("しょうせつ", "小説", "小節"),
    ("たいど", "態度", "大度"),
    ("ちめい", "地名", "致命"),
    ("げんか", "原価", "減価"),
    ("じっせき", "実績", "十席"),
    ("じっかん", "実感", "十缶"),
    # 大家 is read おおや in everyday use; 直観 is the philosophers' spelling
    ("たいか", "耐火", "対価", "大家"),
    ("ちょっかん", "直感", "直観"),
    # the town (町に住む, この町) before the noun of waiting, which software text counts
    # standing alone but writes in compounds (入力待ち, 待ち時間) through the suffix of its own
    ("まち", "町", "待ち"),
    ("りょうし", "漁師", "両氏"),
    # dust, in the kana everyday text writes it in (ほこりがたまる), before pride, which the
    # collocations of data/relations give where it is held or lost (誇りを持つ)
    ("ほこり", "ほこり", "誇り"),
]
NOUN_KINDS = (1, 9)
# The suffixes of one reading in the order of their everyday use after a noun, the same way:
# the shop of its goods (パン屋, 古着屋) before IPADIC's kana spelling of it, which the general
# costs price as the particle.
SUFFIX_ORDER = [
    ("や", "屋", "や"),
    # the half after a number and its counter (二時間半, 三年半, 四時半), which everyday text
    # writes far more often than a feudal domain after a place (長州藩)
    ("はん", "半", "藩"),
]
SUFFIX_KINDS = (21,)
# The adjectival nouns of one reading the same way: 主な (the main one) before 重な, which IPADIC
# lists beside it and prices lower, though text of every register writes 主な.
ADJECTIVAL_ORDER = [
    ("おも", "主", "重"),
]
ADJECTIVAL_KINDS = (11,)
# Homophones of different kinds the same way, a common noun before an adjectival noun or a
# name of a place before a common noun of its reading: the paid service (有料) before the
# excellent (優良), the region (関西) before the clipped summary court (簡裁).
MIXED_ORDER = [
    ("ゆうりょう", "有料", "優良"),
    ("かんさい", "関西", "簡裁"),
    ("けんめい", "件名", "賢明"),
]
MIXED_KINDS = (1, 5, 9, 11)


# Surnames (surname_counts.tsv, gen_common.py --surnames: how many people ENAMDICT lists by
# their full name with each) are ordered by that count among the surnames of their reading
# (伊藤 before 井東 and 伊東, whose IPADIC costs come first); one with SURNAME_KEEP_PEOPLE or
# more is never left out as misleading (加藤 beside 下等 and 果糖), though it still gives way to
# a common word with a particle (上野 to うえ + の).
SURNAME_KEEP_PEOPLE = 20
# A surname, place or other name in kanji of the common-use list that the general costs rank at
# WELL_KNOWN_NAME_COST or below (博多, 土佐, 茨城, 野口) is one everyday text uses as often as a
# common word: it is never left out as misleading, nor as a common word with a particle where
# the general costs rank it above the word before the particle (上野 stays out for 上の), and it
# takes its general cost without PROPER_NOUN_COST_OFFSET, as the other words placed by the
# general signal do.  The documentation, whose counts decide those rules, never names a castle
# town.  Given names are not judged so: UniDic gives every spelling of a given name's reading the
# cost of the reading (賢治, 研二 and 健二 alike).
WELL_KNOWN_NAME_COST = -1000
WELL_KNOWN_NAME_KINDS = (2, 5, 6, 8)
# A place that ENAMDICT lists with 市 or 県 after it (鎌倉市, 奈良県: add_place_names) and that
# the general costs rank at MAJOR_PLACE_COST or below is a city or prefecture everyday text names
# as often as the words of its kana (鎌倉 against か+枕): it takes its general cost without
# PROPER_NOUN_COST_OFFSET too.  The rules that leave names out still judge it: a city whose kana
# run on from a verb's endings (入間 of している間) stays out where it was.
MAJOR_PLACE_COST = -800
MAJOR_PLACE_SUFFIXES = ("市", "県")

# The prefectures, their capitals and the towns and sights the whole country knows by name: a
# closed list of general knowledge.  Everyday text names them as often as a well-known name,
# whatever the general costs (箱根 is rarer there than its kana's 箱 + ね) or the kanji table
# (伊 of 伊豆) say: each is never left out and takes, without PROPER_NOUN_COST_OFFSET, its general
# cost or WELL_KNOWN_PLACE_COST, whichever is lower (多摩川 before 玉川, whose general cost is a
# district's and a surname's too).  A name of one kana (津) is left to the rules.
WELL_KNOWN_PLACE_COST = -5000
# The regions the weather, the news and the trains speak of: words of every day, as common as
# EDICT's common words though it marks only some of them (関東 before 完投, 近畿 before 禁忌)
REGIONS = (
    ("カントウ", "関東"), ("カンサイ", "関西"), ("トウホク", "東北"), ("ホクリク", "北陸"),
    ("トウカイ", "東海"), ("キンキ", "近畿"), ("キュウシュウ", "九州"), ("シコク", "四国"),
    ("キタカントウ", "北関東"), ("ミナミカントウ", "南関東"),
)
WELL_KNOWN_PLACES = REGIONS + (
    # the prefectures
    ("ホッカイドウ", "北海道"), ("アオモリ", "青森"), ("イワテ", "岩手"), ("ミヤギ", "宮城"),
    ("アキタ", "秋田"), ("ヤマガタ", "山形"), ("フクシマ", "福島"), ("イバラキ", "茨城"),
    ("トチギ", "栃木"), ("グンマ", "群馬"), ("サイタマ", "埼玉"), ("チバ", "千葉"),
    ("トウキョウ", "東京"), ("カナガワ", "神奈川"), ("ニイガタ", "新潟"), ("トヤマ", "富山"),
    ("イシカワ", "石川"), ("フクイ", "福井"), ("ヤマナシ", "山梨"), ("ナガノ", "長野"),
    ("ギフ", "岐阜"), ("シズオカ", "静岡"), ("アイチ", "愛知"), ("ミエ", "三重"),
    ("シガ", "滋賀"), ("キョウト", "京都"), ("オオサカ", "大阪"), ("ヒョウゴ", "兵庫"),
    ("ナラ", "奈良"), ("ワカヤマ", "和歌山"), ("トットリ", "鳥取"), ("シマネ", "島根"),
    ("オカヤマ", "岡山"), ("ヒロシマ", "広島"), ("ヤマグチ", "山口"), ("トクシマ", "徳島"),
    ("カガワ", "香川"), ("エヒメ", "愛媛"), ("コウチ", "高知"), ("フクオカ", "福岡"),
    ("サガ", "佐賀"), ("ナガサキ", "長崎"), ("クマモト", "熊本"), ("オオイタ", "大分"),
    ("ミヤザキ", "宮崎"), ("カゴシマ", "鹿児島"), ("オキナワ", "沖縄"),
    # the prefectures' capitals of another name
    ("サッポロ", "札幌"), ("モリオカ", "盛岡"), ("センダイ", "仙台"), ("ミト", "水戸"),
    ("ウツノミヤ", "宇都宮"), ("マエバシ", "前橋"), ("ヨコハマ", "横浜"), ("カナザワ", "金沢"),
    ("コウフ", "甲府"), ("ナゴヤ", "名古屋"), ("オオツ", "大津"), ("コウベ", "神戸"),
    ("マツエ", "松江"), ("タカマツ", "高松"), ("マツヤマ", "松山"), ("ナハ", "那覇"),
    # the old capitals, castle towns, spas and sights known by name
    ("ハカタ", "博多"), ("ハコネ", "箱根"), ("イズ", "伊豆"), ("ニッコウ", "日光"),
    ("カマクラ", "鎌倉"), ("アタミ", "熱海"), ("ベップ", "別府"), ("クサツ", "草津"),
    ("カルイザワ", "軽井沢"), ("マツモト", "松本"), ("ヒメジ", "姫路"), ("イズモ", "出雲"),
    ("ハコダテ", "函館"), ("オタル", "小樽"), ("アソ", "阿蘇"), ("イセ", "伊勢"),
    # the designated cities and the large cities of another name than their prefecture
    ("カワサキ", "川崎"), ("サガミハラ", "相模原"), ("ハママツ", "浜松"), ("サカイ", "堺"),
    ("キタキュウシュウ", "北九州"), ("アサヒカワ", "旭川"), ("クシロ", "釧路"), ("オビヒロ", "帯広"),
    ("ハチノヘ", "八戸"), ("コオリヤマ", "郡山"), ("タカサキ", "高崎"), ("カワゴエ", "川越"),
    ("フナバシ", "船橋"), ("ハチオウジ", "八王子"), ("トヨハシ", "豊橋"), ("ヨッカイチ", "四日市"),
    ("クラシキ", "倉敷"), ("シモノセキ", "下関"), ("クルメ", "久留米"), ("サセボ", "佐世保"),
    # the wards of Tokyo whose name is no common word, and the districts the whole country knows
    ("チヨダ", "千代田"), ("シンジュク", "新宿"), ("ブンキョウ", "文京"), ("スミダ", "墨田"),
    ("シナガワ", "品川"), ("メグロ", "目黒"), ("セタガヤ", "世田谷"), ("シブヤ", "渋谷"),
    ("スギナミ", "杉並"), ("トシマ", "豊島"), ("アラカワ", "荒川"), ("イタバシ", "板橋"),
    ("ネリマ", "練馬"), ("アダチ", "足立"), ("カツシカ", "葛飾"), ("エドガワ", "江戸川"),
    ("ギンザ", "銀座"), ("アサクサ", "浅草"), ("アキハバラ", "秋葉原"), ("ハラジュク", "原宿"),
    ("ロッポンギ", "六本木"), ("オモテサンドウ", "表参道"), ("イケブクロ", "池袋"), ("ツキジ", "築地"),
    ("トヨス", "豊洲"), ("ニホンバシ", "日本橋"), ("リョウゴク", "両国"), ("キチジョウジ", "吉祥寺"),
    ("シモキタザワ", "下北沢"), ("エビス", "恵比寿"), ("ヨヨギ", "代々木"), ("エノシマ", "江ノ島"),
    ("ショウナン", "湘南"), ("ナリタ", "成田"), ("ハネダ", "羽田"), ("ウメダ", "梅田"),
    ("ナンバ", "難波"), ("ドウトンボリ", "道頓堀"), ("シンサイバシ", "心斎橋"),
    ("テンノウジ", "天王寺"), ("ギオン", "祇園"), ("アラシヤマ", "嵐山"), ("フシミ", "伏見"),
    ("コウシエン", "甲子園"), ("アリマ", "有馬"), ("シラハマ", "白浜"), ("デジマ", "出島"),
    ("ダザイフ", "太宰府"),
    # mountains, islands, lakes, rivers, spas and sights of nature
    ("フジサン", "富士山"), ("ザオウ", "蔵王"), ("タテヤマ", "立山"), ("タカオサン", "高尾山"),
    ("コウヤサン", "高野山"), ("サクラジマ", "桜島"), ("ヤクシマ", "屋久島"), ("ミヤジマ", "宮島"),
    ("イツクシマ", "厳島"), ("シレトコ", "知床"), ("フラノ", "富良野"), ("ビエイ", "美瑛"),
    ("トワダ", "十和田"), ("オイラセ", "奥入瀬"), ("ビワコ", "琵琶湖"), ("ハマナコ", "浜名湖"),
    ("タマガワ", "多摩川"), ("スミダガワ", "隅田川"), ("カモガワ", "鴨川"), ("トネガワ", "利根川"),
    ("シナノガワ", "信濃川"), ("キヌガワ", "鬼怒川"), ("オゼ", "尾瀬"), ("カミコウチ", "上高地"),
    ("シラカワゴウ", "白川郷"), ("クロベ", "黒部"), ("ショウドシマ", "小豆島"),
    ("イシガキジマ", "石垣島"), ("ミヤコジマ", "宮古島"), ("サド", "佐渡"), ("アイヅ", "会津"),
    ("アイヅワカマツ", "会津若松"), ("マツシマ", "松島"), ("ヒライズミ", "平泉"),
    ("カクノダテ", "角館"), ("ユフイン", "由布院"), ("ユフイン", "湯布院"), ("ドウゴ", "道後"),
    ("ノボリベツ", "登別"), ("キノサキ", "城崎"), ("タカチホ", "高千穂"),
    ("アマノハシダテ", "天橋立"), ("チチブ", "秩父"), ("イカホ", "伊香保"), ("セキガハラ", "関ヶ原"),
    ("サドガシマ", "佐渡島"), ("アワジシマ", "淡路島"), ("タネガシマ", "種子島"),
    ("アマミオオシマ", "奄美大島"), ("イリオモテジマ", "西表島"),
    # the old provinces and the regions still named in travel, food and sports (信州そば, 甲州
    # ワイン, 房総半島); a name whose kana are an everyday word's stays behind it in its reading
    ("シンシュウ", "信州"), ("コウシュウ", "甲州"), ("ジョウシュウ", "上州"), ("キシュウ", "紀州"),
    ("オウシュウ", "奥州"), ("チョウシュウ", "長州"), ("ボウソウ", "房総"), ("サンリク", "三陸"),
    ("サンイン", "山陰"), ("コウシンエツ", "甲信越"), ("エチゴ", "越後"),
    ("サツマ", "薩摩"), ("サヌキ", "讃岐"), ("ムサシ", "武蔵"), ("サガミ", "相模"), ("ミカワ", "三河"),
    # castles, shrines, temples, gardens and towers known by name
    ("マツモトジョウ", "松本城"), ("ヒメジジョウ", "姫路城"), ("オオサカジョウ", "大阪城"),
    ("ナゴヤジョウ", "名古屋城"), ("クマモトジョウ", "熊本城"), ("ツルガジョウ", "鶴ヶ城"),
    ("イズモタイシャ", "出雲大社"), ("イセジングウ", "伊勢神宮"), ("メイジジングウ", "明治神宮"),
    ("ヘイアンジングウ", "平安神宮"), ("トウショウグウ", "東照宮"), ("ニッコウトウショウグウ", "日光東照宮"),
    ("フシミイナリ", "伏見稲荷"), ("イツクシマジンジャ", "厳島神社"), ("ヤスクニジンジャ", "靖国神社"),
    ("キヨミズデラ", "清水寺"), ("キンカクジ", "金閣寺"), ("ギンカクジ", "銀閣寺"),
    ("トウダイジ", "東大寺"), ("ホウリュウジ", "法隆寺"), ("ゼンコウジ", "善光寺"),
    ("チュウソンジ", "中尊寺"), ("ケンロクエン", "兼六園"), ("コウラクエン", "後楽園"),
    ("カイラクエン", "偕楽園"), ("トウキョウタワー", "東京タワー"), ("ツウテンカク", "通天閣"),
    ("シンジュクギョエン", "新宿御苑"),
)
# The kinds of name a place of WELL_KNOWN_PLACES may be listed as: IPADIC lists sights as other
# names (富士山, 姫路城) and temples as organisations (清水寺) as often as places.
WELL_KNOWN_PLACE_KINDS = (5, 6, 8)


def order_surnames(reading, moved, surnames):
    """Gives the surnames of one reading their costs again in the order of their counts, the
    most common the lowest cost the reading's surnames had; the others keep their order."""
    names = [w for w in moved if w[3] == 2]
    if len(names) < 2:
        return
    costs = sorted(w[1] for w in names)
    names.sort(key=lambda w: (-surnames.get((reading, w[2]), 0), w[1]))
    for w, cost in zip(names, costs):
        w[1] = cost


def order_nouns(reading, moved, noun_order, kinds=NOUN_KINDS):
    """Puts each noun of a NOUN_ORDER set just before the next one of the set where it stands
    behind it; the words of the reading not in the set keep their costs."""
    for spellings in noun_order.get(reading, ()):
        found = []
        for written in spellings:
            ws = sorted((w for w in moved if w[2] == written and w[3] in kinds),
                        key=lambda w: w[1])
            if ws:
                found.append(ws[0])
        for i in range(len(found) - 2, -1, -1):
            if found[i][1] >= found[i + 1][1]:
                found[i][1] = found[i + 1][1] - 1


# A noun in kanji among the newspaper's 3,000 commonest words (JMdict's nf01-nf06) goes before a
# katakana word of its reading, which the newspaper ranks under no spelling: 店舗 before テンポ,
# 天気 before テンキ. The documentation counts the katakana (a tempo of music, a ten-key pad)
# where it never writes the everyday noun, and UniDic's costs of a katakana spelling are weights
# of its model, not frequencies. A single kanji is left to the other rules: it is as often a
# piece of a compound.
NEWS_BEFORE_KATAKANA_RANK = 6


def read_news_ranks(path=DEFAULT_NEWS):
    """(reading, written) -> the newspaper's rank set (1-48) of news_ranks.tsv."""
    out = {}
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if line.startswith("#") or not line.strip():
                    continue
                cols = line.rstrip("\n").split("\t")
                if len(cols) != 3 or not cols[2].isdigit():
                    raise SystemExit("gen_wordlist: %s:%d: expected reading, written form and rank"
                                     % (path, number))
                reading = to_reading(kata(cols[0]))
                if reading is not None:
                    key = (reading, cols[1])
                    out[key] = min(out.get(key, 99), int(cols[2]))
    except (OSError, UnicodeDecodeError) as e:
        raise SystemExit("gen_wordlist: cannot read the newspaper ranks %s: %s" % (path, e))
    return out


def news_nouns_before_katakana(reading, moved, news, rank=NEWS_BEFORE_KATAKANA_RANK):
    """Puts the reading's first noun of kanji the newspaper ranks within `rank` before each
    katakana noun ahead of it; whether any moved."""
    nouns = [w for w in moved if w[3] in (1, 9) and has_kanji(w[2]) and len(w[2]) > 1
             and news.get((reading, w[2]), 99) <= rank]
    if not nouns:
        return False
    first = min(nouns, key=lambda w: w[1])
    done = False
    for w in moved:
        if w[3] in (1, 9) and is_katakana_only(w[2]) and w[1] <= first[1]:
            first[1] = w[1] - 1
            done = True
    return done

# A given name or sound word of one or two kana in katakana (アン, バン) that the documentation
# counts is, after の or その, far more often the common noun of its reading spelt with kanji
# (前の案, その晩): it goes after that noun.  The prefix アン of loan words keeps its kana through
# the compounds of LOAN_WORD_AFFIXES (アンインストール).
SHORT_KATAKANA_KINDS = (3, 14)


def short_katakana_after_common_noun(reading, moved, common):
    """Puts a short katakana name or sound word behind the common kanji nouns of its reading."""
    nouns = [w[1] for w in moved if w[3] == 1 and has_kanji(w[2]) and (w[0], w[2]) in common]
    if not nouns:
        return
    for w in moved:
        if w[3] in SHORT_KATAKANA_KINDS and len(w[2]) <= 2 and is_katakana_only(w[2]):
            w[1] = max(w[1], min(nouns) + 1)


def noun_order_readings(order=NOUN_ORDER):
    out = {}
    for reading, *spellings in order:
        out.setdefault(to_reading(kata(reading)), []).append(spellings)
    return out


# An answer or interjection opens a spoken sentence (うん、それで; いや、そういう) where a noun of
# its reading standing alone (運、嫌、) is rare; the general costs see the interjection far more
# often (うん -7,900 against 運 -750), while the documentation counts, the common bonus and
# IPADIC's costs put the noun first.  An interjection in hiragana of two kana or more whose
# general cost is below that of every other word of its reading by INTERJECTION_MARGIN goes
# first: the grammar lets an interjection stand only alone, so the noun keeps every clause with
# a particle (運が).
INTERJECTION_MARGIN = 3000


def interjections_first(reading, moved, general_costs):
    """Puts an interjection in hiragana ahead of its reading's other words where the general
    costs see it far more often than any of them."""
    if not general_costs or len(reading) < 2:
        return False
    firsts = []
    for w in moved:
        if w[3] != 17 or not is_hiragana_only(w[2]):
            continue
        g = general_costs.get((reading, w[2], 17))
        others = [general_costs.get((reading, k[2], k[3])) for k in moved
                  if k[3] != 17 and k[2] != w[2]]
        others = [o for o in others if o is not None]
        if g is not None and others and all(g + INTERJECTION_MARGIN <= o for o in others):
            firsts.append(w)
    if not firsts:
        return False
    head = min(moved, key=lambda w: w[1])
    # the interjection's spelling already first (ああ, まあ as adverbs): its parts of speech
    # keep their order
    firsts = [w for w in firsts if w[2] != head[2]]
    if not firsts:
        return False
    for w in firsts:
        w[1] = min(w[1], head[1] - 1)
    return True


# A loan word of two kana reads like the everyday words its kana make in running text: a common
# word with a particle (ネガ as 値が, メガ as 目が, ミニ as 身に) or a form of an everyday
# predicate (ネル as 寝る, エル as 得る); as one clause it takes their place (映画をミニ行かない).
# Unless the documentation writes it at least SHORT_LOAN_MIN_COUNT times (in any part of
# speech: メモ), it is left out:
# katakana is one key away.
SHORT_LOAN_MIN_COUNT = 5
# A prefix or suffix of three kana or more (a word used as an affix, not a kanji's sound) that
# the documentation hardly writes, where it writes
# a noun of the same reading in another spelling AFFIX_NOUN_MIN_COUNT times or more and
# AFFIX_NOUN_RATIO times as often (下り of 下り坂 beside 行 read くだり): as an affix it joins
# the nouns around it into one compound (空白+下り, 下り+番号) and takes the noun's place in
# every compound, while the whole words it makes are in the list.  It is left out.
AFFIX_WORD_MIN_KANA = 3
AFFIX_NOUN_MIN_COUNT = 1000
AFFIX_NOUN_RATIO = 100
# A loan word of two kana whose first kana draws out the vowel before it (ウ of よう, かのう; イ of
# きれい) and whose second is な: in running text its kana are the tail of an adjectival noun
# or of ような with the な after it far more often than the loan word is meant (よ+ウナ for
# ような, 設定かの+ウナ for 設定可能な).  Unless counted, it is left out.
LONG_VOWEL_KANA = (to_reading("ウ"), to_reading("イ"))
# UniDic's cost of the nouns its corpus hardly saw (盲唖, 孟夏 at −1301) and rarer.
ADVERB_SPLIT_NOUN_GENERAL_COST = -1350
# How much rarer in the general costs than the predicate form of its reading a single kanji's
# reading must be to be left out (既 read すんで at 2152 against 住んで at −3941).
SINGLE_KANJI_FORM_MARGIN = 4000


def ranked(words, notes=None, hits=None, common=frozenset(), general=None, keep=frozenset(),
           general_costs=None, variants=frozenset(), surnames=None, current=(), kana_first=None,
           major_places=frozenset(), news=None):
    """Applies the order and leave-out rules of the header to (reading, cost, written, hinshi,
    count) tuples; gives (reading, cost, written, hinshi) tuples.  common holds the (reading,
    written) of the general vocabulary's common words, general the kanji table, variants the
    (reading, written) of the loan words spelt without their final long mark, major_places the
    (reading, written) of the cities and prefectures (MAJOR_PLACE_COST)."""
    by_reading = {}
    for w in words:
        by_reading.setdefault(w[0], []).append(w)
    famous_places = {(to_reading(k), w) for k, w in WELL_KNOWN_PLACES if len(k) > 1}
    regions = {(to_reading(k), w) for k, w in REGIONS}
    famous_readings = {r for r, _ in famous_places}
    # a place whose kana and a particle are another's (伊豆 + も, 出雲) leaves them to that one
    famous_places = {(r, w) for r, w in famous_places
                     if not any(r + p in famous_readings for p in PARTICLE_AFTER)}
    # and its city, ward or station (堺市, 水戸駅) is as well known as it: else a city of the same
    # reading whose name the general costs rank as a surname (坂井市) comes first
    # (a line, 線 read せん, runs into the negative ません: 有馬線 for ありません)
    famous_places |= {(r + sound, w + suffix) for r, w in famous_places
                      for suffix, sound in PLACE_SUFFIX_SOUNDS.items() if suffix != "線"}
    preferred = {}
    first_words = list(PREFERRED) + [(kana, written, 0) for kana, written, _ in sorted(current)]
    for rank, (reading_kata, written, hinshi) in enumerate(first_words):
        preferred[(to_reading(reading_kata), written, hinshi)] = rank
    predicate_order = predicate_order_stems()
    noun_order = noun_order_readings()
    suffix_order = noun_order_readings(SUFFIX_ORDER)
    adjectival_order = noun_order_readings(ADJECTIVAL_ORDER)
    mixed_order = noun_order_readings(MIXED_ORDER)
    # the readings any of the orders above names: the others skip them
    ordered_readings = (set(predicate_order) | set(noun_order) | set(suffix_order)
                        | set(adjectival_order) | set(mixed_order))

    def note(kind):
        if notes is not None:
            notes[kind] = notes.get(kind, 0) + 1

    # readings of the general vocabulary's common words, for the particle-split rule
    common_readings = {w[0] for w in words
                       if (w[0], w[2]) in common and stand_in_class(w[3]) == 0 and w[3] != 41}
    adjectival_readings = {w[0] for w in words
                           if (w[0], w[2]) in common and w[3] in (11, 12, 39)}
    adverb_readings = {w[0] for w in words if (w[0], w[2]) in common and w[3] == 14}
    long_adverb_readings = {a for a in adverb_readings if kana_count(a) >= 2}
    honorific_readings = honorific_noun_readings()
    # the general cost of the most frequent common word of each of those readings, which a
    # well-known name must beat to keep a reading the rule would give to the word and a particle
    common_general = {}
    for w in words:
        if w[0] in common_readings and (w[0], w[2]) in common:
            g = (general_costs or {}).get((w[0], w[2]), -99999)
            common_general[w[0]] = min(common_general.get(w[0], g), g)
    respelt = {}  # spelling -> (reading, kana spelling put before it), for spell_longer_words
    kana_respelt = {}  # the same for the words usually written in kana
    # the spellings of each verb stem reading with IPADIC's cost, for the continuative nouns
    # of the okurigana rule
    verb_stems = {}
    for w in words:
        if 23 <= w[3] <= 33:
            verb_stems.setdefault(w[0], set()).add((w[1], w[2]))
    predicate_form_readings = predicate_forms(words, common, general_costs)
    five_row_stems = {(w[0], w[2], w[3]) for w in words if 23 <= w[3] <= 31}
    name_forms = katakana_name_forms(words, predicate_form_readings, five_row_stems, common,
                                     general_costs)
    out = []
    for reading, group in by_reading.items():
        counted = {stand_in_class(w[3]) for w in group if w[4] > 0}
        split = particle_split(reading, common_readings, adjectival_readings)
        # a rare name read as a well-known place and a particle (佐加野 for 佐賀 + の)
        famous_split = not famous_readings.isdisjoint(
            cut_endings(reading, PARTICLES_AFTER_BY_LENGTH))
        adverb_split = not adverb_readings.isdisjoint(
            cut_endings(reading, PREDICATES_AFTER_ADVERB_BY_LENGTH))
        honorific_split = not honorific_readings.isdisjoint(
            cut_endings(reading, HONORIFICS_AFTER_NOUN_BY_LENGTH))
        pred_split = predicate_form_readings.get(reading)
        # the conditional's last kana and an everyday predicate (ら+いい of たらいい, 来意)
        cond_split = next((predicate_form_readings.get(reading[len(t):])
                           for t in CONDITIONAL_TAILS if reading.startswith(t)
                           and reading[len(t):].startswith(GOOD_HEADS)
                           and predicate_form_readings.get(reading[len(t):])), None)
        copula_split = (len(reading) > len(COPULA_DA) + 1 and reading.endswith(COPULA_DA)
                        and reading[:-len(COPULA_DA)] in common_readings)
        # a reading some name of which writes its の (岡ノ上) is a noun, の and a noun
        noun_no_split = (noun_no_noun(reading, common_readings)
                         and any(w[3] in PROPER_NOUNS and any(ch in w[2] for ch in "ノの之乃")
                                 for w in group))
        adverb = adverb_reading(reading, group, common)
        # the stem of a common one-row verb is its continuative, the noun of the act
        # (取り寄せには, 見積もりを): a rare noun of its kana (鳥寄せ) would take its place
        act_stems = [w[2] for w in group
                     if w[3] == 33 and (reading, w[2]) in common and len(w[2]) > 1]
        act_cost = (min((general_costs or {}).get((reading, v, 33), 0) for v in act_stems)
                    if act_stems else 0)
        written_counts = {}
        for w in group:
            written_counts[w[2]] = max(written_counts.get(w[2], 0), w[4])
        noun_counts = {w[2]: w[4] for w in group if w[3] in (1, 9)}
        top_noun = (max(noun_counts.items(), key=operator.itemgetter(1)) if noun_counts
                    else ("", 0))
        tail_loan = (kana_count(reading) == 2 and reading[-1:] == NA
                     and reading[:1] in LONG_VOWEL_KANA)
        moved = []
        for reading_, cost, written, h, count in group:
            is_common = (reading, written) in common or (reading, written) in regions
            if (adverb and h == 9 and count * ADVERB_SURU_RATIO < adverb and not is_common
                    and has_kanji(written)):
                # こうする, そうすれば: the adverb with suru, not a rare verbal noun (抗, 奏)
                h = 1
                note("verbal nouns read as an adverb with suru made plain nouns")
            # a single kanji only backs up its noun and compounds, the everyday words of
            # PREFERRED stay, and a counted word of the same reading and class keeps the others
            # as its later candidates
            chosen = ((reading, written, h) in preferred or (reading, written, 0) in preferred
                      or (reading, written) in keep)
            # a surname many people bear is no misleading rare word (加藤 beside か + とう)
            known_surname = h == 2 and (surnames or {}).get((reading, written),
                                                            0) >= SURNAME_KEEP_PEOPLE
            factor = COMMON_MISLEAD_FACTOR if is_common else 1
            name_general = ((general_costs or {}).get((reading, written))
                            if h in WELL_KNOWN_NAME_KINDS and has_kanji(written) else None)
            well_known = (name_general is not None and name_general <= WELL_KNOWN_NAME_COST
                          and not (general and general.has_rare_kanji(written)))
            major_place = (h == 5 and (reading, written) in major_places
                           and name_general is not None and name_general <= MAJOR_PLACE_COST
                           and not (general and general.has_rare_kanji(written)))
            famous_place = h in WELL_KNOWN_PLACE_KINDS and (reading, written) in famous_places
            if famous_place:
                name_general = min(WELL_KNOWN_PLACE_COST, name_general
                                   if name_general is not None else WELL_KNOWN_PLACE_COST)
            well_known = well_known or famous_place
            if (count == 0 and h != 41 and hits and not chosen and not known_surname
                    and not well_known
                    and not (is_common and stand_in_class(h) == 0)
                    and not (is_common
                             and frequent_predicate(reading, written, h, general_costs))
                    and not frequent_predicate(reading, written, h, general_costs,
                                               FREQUENT_UNCOMMON_PREDICATE_COST)
                    and not potential_of_frequent_verb(reading, written, h, five_row_stems,
                                                       common, general_costs)
                    and (stand_in_class(h) not in counted
                         or (not is_common and general and h in (9, 12)
                             and general.has_rare_kanji(written)))
                    and misleading(reading, h, cost, hits, factor)):
                note("misleading %s left out" % word_kind(h))
                continue
            # a rare noun whose reading is an everyday adverb and one kana more (もうあ, 盲唖 of
            # もう+あかるい) takes the adverb's kana from the word after it: one never counted nor
            # common, in a kanji outside the common-use list, that UniDic ranks no more common
            # than the words its corpus hardly saw (動悸, 恫喝 stay)
            if (count == 0 and not is_common and not chosen and h in (1, 9, 11)
                    and len(written) > 1 and general and general.has_rare_kanji(written)
                    and (general_costs or {}).get((reading, written), -99999)
                    > ADVERB_SPLIT_NOUN_GENERAL_COST
                    and any(reading[:i] in long_adverb_readings
                            and kana_count(reading[i:]) == 1 and reading[i] not in (0xDE, 0xDF)
                            for i in range(1, len(reading)))):
                note("adverb-split rare nouns left out")
                continue
            # a name or noun never counted nor common, whose reading is a common word with a
            # particle (かわの, 河野), would take the place of the two
            if ((split or famous_split) and count == 0 and not is_common and not chosen
                    and not famous_place
                    and not (well_known and name_general < min(
                        [common_general.get(r, 99999)
                        for r in particle_split_rests(reading, adjectival_readings)
                        if not one_kana_before_particle(reading, r)] + [99999]))
                    and (h in PROPER_NOUNS or (stand_in_class(h) == 0 and h != 41))):
                note("particle-split %s left out" % word_kind(h))
                continue
            # so would a rare name of a place or family whose reading is two common nouns
            # joined by の (おかのうえ, 岡ノ上 and 山野上 for 丘の上, 山の上): a place is seldom
            # typed, a noun qualifying a noun is everywhere; a person's full name (東野圭吾)
            # is typed whole
            if (noun_no_split and count == 0 and not is_common and not chosen
                    and h in PROPER_NOUNS and h != 4 and not well_known and not famous_place
                    and not major_place and not known_surname):
                note("noun-no-noun names left out")
                continue
            # so would a rare name whose reading is a common noun of two kana or more and the
            # copula だ (あめだ, 雨田; うちだ, 打田): the copula follows nouns as often as the
            # particles do; a surname many people bear or a name UniDic knows stays (山田, 本田)
            if (copula_split and count == 0 and not is_common and not chosen
                    and h in PROPER_NOUNS and not known_surname and name_general is None
                    and all(has_kanji(ch) for ch in written)):
                note("copula-split names left out")
                continue
            # so would a name whose reading is an everyday adverb before ない or ある (もうない,
            # 毛内): people type the two far more often than a rare name
            if (adverb_split and count == 0 and not is_common and not chosen
                    and h in PROPER_NOUNS and not known_surname):
                note("adverb-split names left out")
                continue
            # and a name whose reading is a noun of a person with an honorific (おおやさん, 大屋山):
            # the honorific after the noun is everyday speech, the rare name is not
            if (honorific_split and count == 0 and not is_common and not chosen
                    and h in PROPER_NOUNS and not known_surname and not well_known
                    and not major_place and not famous_place):
                note("honorific-split names left out")
                continue
            if (act_stems and h == 1 and count == 0 and not is_common and not chosen
                    and has_kanji(written[0]) and any("\u3041" <= ch <= "\u3096" for ch in written)
                    and not written.endswith("め")
                    and not any(_kanji_seq(v)[:1] == _kanji_seq(written)[:1] for v in act_stems)
                    and (general_costs or {}).get((reading, written), act_cost)
                    >= act_cost + ACT_NOUN_MARGIN):
                note("nouns read as a common verb's continuative left out")
                continue
            if (h in PROPER_NOUNS and count == 0 and not is_common and not chosen
                    and is_katakana_only(written)
                    and katakana_name_split(reading, h, name_forms, predicate_form_readings)):
                note("katakana names read as an everyday verb left out")
                continue
            if (h in (19, 21) and kana_count(reading) >= AFFIX_WORD_MIN_KANA
                    and written != top_noun[0]
                    and top_noun[1] >= AFFIX_NOUN_MIN_COUNT
                    and (count + 1) * AFFIX_NOUN_RATIO <= top_noun[1] and not chosen):
                note("affixes beside a far more counted noun left out")
                continue
            if ((split or pred_split or tail_loan) and is_katakana_only(written)
                    and len(written) <= 2
                    and written_counts.get(written, 0) < SHORT_LOAN_MIN_COUNT and not chosen
                    and h not in (17, 41)):
                note("short loan words read as other words left out")
                continue
            # a katakana noun never counted nor common whose reading is a form of an everyday
            # predicate (カンジタ for 感じた): UniDic's cost of a loan word it adds is no
            # frequency, and the predicate is what people type
            if (pred_split and h == 1 and count == 0 and not is_common and not chosen
                    and is_katakana_only(written)):
                note("katakana nouns read as an everyday predicate left out")
                continue
            # a loan word spelt without its long mark whose reading is a common word with a
            # particle or a form of an everyday predicate (サンデ as 三で, カッタ as 買った): the
            # short spelling is a convenience, the two words are what the reading says
            if (reading, written) in variants and (split or pred_split):
                note("long-mark spellings read as other words left out")
                continue
            # the same for a reading that is a form of an everyday predicate (かった, 勝田) where
            # the general costs rank the word rarer than the predicate
            if (pred_split and count == 0 and not chosen and is_common
                    and h not in PROPER_NOUNS and stand_in_class(h) == 0
                    and h not in (21, 22, 41) and len(written) > 1
                    and (general_costs or {}).get((reading, written), -99999)
                    > pred_split[0] + COMMON_FORM_MARGIN):
                note("predicate-form common nouns left out")
                continue
            if (cond_split and count == 0 and not is_common and not chosen
                    and h not in PROPER_NOUNS and stand_in_class(h) == 0
                    and h not in (21, 22, 41) and len(written) > 1
                    and (general_costs or {}).get((reading, written), cond_split[0] + 1)
                    > cond_split[0]):
                note("nouns read as a conditional's tail and a predicate left out")
                continue
            if (pred_split and count == 0 and not is_common and not chosen
                    and ((h in PROPER_NOUNS
                          and (not pred_split[1] or h in PLACE_AND_BODY_NAMES
                               or (not pred_split[2] and not known_surname)))
                         or (h not in PROPER_NOUNS and stand_in_class(h) == 0
                             and h not in (21, 22, 41) and len(written) > 1))
                    and (general_costs or {}).get((reading, written), pred_split[0] + 1)
                    > pred_split[0]):
                note("predicate-form %s left out" % word_kind(h))
                continue
            # a single kanji in a reading of three kana or more that the general corpus gives
            # it far more seldom than the predicate form it spells (既 read すんで against
            # 住んで) backs up no compound of that reading; the documentation's count of it is
            # the analyser's guess among the readings of a lone kanji
            if (pred_split and h == 1 and len(written) == 1 and not is_common and not chosen
                    and kana_count(reading) >= 3
                    and (general_costs or {}).get((reading, written), 99999)
                    > pred_split[0] + SINGLE_KANJI_FORM_MARGIN):
                note("predicate-form rare readings of single kanji left out")
                continue
            if general_costs is not None:
                g = general_costs.get((reading, written))
                if famous_place:
                    g = name_general
                cost = (int(GENERAL_WEIGHT * (g - GENERAL_SHIFT) + (1 - GENERAL_WEIGHT) * cost)
                        if g is not None else cost + GENERAL_MISSING_OFFSET)
            if h in PROPER_NOUNS and not well_known and not major_place:
                cost += PROPER_NOUN_COST_OFFSET
            if is_common:
                cost -= COMMON_BONUS
            elif not count and not famous_place and general and general.has_rare_kanji(written):
                cost += RARE_KANJI_COST_OFFSET
            moved.append([reading_, cost, written, h, count])
        if not moved:
            continue
        for w, bonus in zip(moved, count_bonuses(moved)):
            w[1] -= bonus
        if general_costs is not None:
            # a verb or adjective spelt in kana goes after its kanji spelling when the general
            # costs say the kanji is the more usual (行く, not いく): the documentation counts
            # the kana of the auxiliary use (ていく) as the verb
            for w in moved:
                if not (23 <= w[3] <= 37 and is_hiragana_only(w[2])):
                    continue
                g = general_costs.get((reading, w[2], w[3]))
                for k in moved:
                    gk = general_costs.get((reading, k[2], k[3]))
                    if (k[3] == w[3] and has_kanji(k[2]) and g is not None and gk is not None
                            and gk < g):
                        w[1] = max(w[1], k[1] + 1)
        # a suffix the counts see far more often than a homophonous suffix goes before it (値
        # of 設定値 before 地, which is common as the noun): suffixes are judged by use alone
        suffixes = [w for w in moved if w[3] == 21]
        for w in suffixes:
            for k in suffixes:
                if w[4] >= SUFFIX_COUNT_RATIO * max(1, k[4]) and w[1] >= k[1]:
                    w[1] = k[1] - 1
        kanji_costs = [w[1] for w in moved if has_kanji(w[2])]
        if kanji_costs:
            for w in moved:
                if is_katakana_only(w[2]) and not w[4]:
                    w[1] = max(w[1] + KATAKANA_COST_OFFSET, min(kanji_costs) + 1)
        short_katakana_after_common_noun(reading, moved, common)
        if news and news_nouns_before_katakana(reading, moved, news):
            note("newspaper nouns put before katakana words")

        # the honorific prefix is written in kana today (ご飯, ご無沙汰, お返事): a word spelt
        # with 御 follows its spelling with ご or お, which is added where the list lacks it
        kana_prefix = "ご" if reading[:2] == to_reading("ゴ") else "お" if reading[:1] == to_reading(
            "オ") and reading[:2] != to_reading("オン") else None
        if kana_prefix:
            spelt = {(w[2], w[3]): w for w in moved}
            for w in list(moved):
                if len(w[2]) < 2 or w[2][0] != "御" or not has_kanji(w[2][1:]):
                    continue
                other = spelt.get((kana_prefix + w[2][1:], w[3]))
                if other is None:
                    other = [w[0], w[1], kana_prefix + w[2][1:], w[3], w[4]]
                    moved.append(other)
                    spelt[(other[2], other[3])] = other
                    note("kana honorific spellings added")
                other[1] = min(other[1], w[1] - 1)

        spell_words(reading, moved, general, note, verb_stems, common, respelt, kana_first,
                    kana_respelt)

        if reading in ordered_readings:
            order_predicates(reading, moved, predicate_order)
            order_nouns(reading, moved, noun_order)
            order_nouns(reading, moved, suffix_order, SUFFIX_KINDS)
            order_nouns(reading, moved, mixed_order, MIXED_KINDS)
            order_nouns(reading, moved, adjectival_order, ADJECTIVAL_KINDS)
        if surnames:
            order_surnames(reading, moved, surnames)

        if interjections_first(reading, moved, general_costs):
            note("interjections put first")

        first = None  # the reading's lowest cost, wanted only where a word of PREFERRED is
        for w in moved:
            rank = preferred.get((reading, w[2], w[3]), preferred.get((reading, w[2], 0)))
            if rank is not None:
                if first is None:
                    first = min(k[1] for k in moved)
                w[1] = first - len(first_words) + rank
        out.extend([tuple(w[:4]) for w in moved])
    out.extend(spell_longer_words(out, respelt, note))
    out = spell_kana_first_in_longer_words(out, kana_respelt, note)
    return spell_kana_heads_of_compounds(out, kana_first, note)


# ---------------------------------------------------------------------------------------------
# Spelling of one word.  A word of several spellings shows first the one today's careful writers
# use; the others stay as later candidates.  The standards followed, one function each:
#
#   kanji outside the common-use list   the 常用漢字表 (the kanji of kanji_ranks.tsv with a grade
#                                       1-8): a word whose spelling needs another kanji is
#                                       written in kana (殆ど -> ほとんど, お詫び -> おわび)
#   one word, every part of speech      a kana spelling that comes first in one part of speech
#                                       of the reading comes first in the word's other parts of
#                                       speech too (すぐ as adverb, so すぐに, not 直ぐに)
#   okurigana                           the 送り仮名の付け方, main rule (本則): 終わり, not 終り;
#                                       except the nouns its rule 7 fixes without them
#                                       (受付, 日付, 見積書)
#   partly kana                         words today's newspapers and schools write partly in
#                                       kana (子ども, 先ほど, 出かける) and the suffix たち,
#                                       whose reading the common-use list does not give 達
#   by table                            single words the public-document rules spell where
#                                       the costs choose the other spelling (よい, 言う)


def _kanji_seq(text):
    return _KANJI.findall(text)


_KATA_TO_HIRA = {c: c - 0x60 for c in range(ord("ァ"), ord("ヶ") + 1)}


@functools.lru_cache(maxsize=None)
def _hiragana(reading):
    return to_katakana(reading).translate(_KATA_TO_HIRA)


# Parts of speech of words whose spelling these rules change: not prefixes, suffixes, counters,
# numerals and single kanji, whose kana spelling would match far too much (い, よ, だし).
SPELT_KINDS = frozenset((1, 9, 11, 12, 14, 15, 16, 17, 39) + tuple(range(23, 38)))


class Spellings:
    """(written, part of speech) -> word of the words of one reading, as a dict made of them on
    the first look-up: most readings meet no rule that looks, and the rules run for every one."""

    def __init__(self, moved):
        self._moved = moved
        self._by = None

    def _spelt(self):
        if self._by is None:
            self._by = {(w[2], w[3]): w for w in self._moved}
        return self._by

    def get(self, key):
        return self._spelt().get(key)

    def __setitem__(self, key, word):
        self._spelt()[key] = word


def _put_before(moved, spelt, first, later, hinshi, note, kind, kinds=SPELT_KINDS):
    """Puts spelling `first` ahead of `later` in part of speech hinshi (one of kinds), adding
    it there when the reading lacks it (at the cost of `later` less one)."""
    w = spelt.get((later, hinshi))
    if w is None or (kinds is not None and hinshi not in kinds):
        return
    k = spelt.get((first, hinshi))
    if k is None:
        k = [w[0], w[1] - 1, first, hinshi, 0]
        moved.append(k)
        spelt[(first, hinshi)] = k
        note(kind + " added")
    elif k[1] >= w[1]:
        k[1] = w[1] - 1
        note(kind + " moved first")


def spell_outside_common_kanji(reading, moved, general, note, respelt=None):
    """常用漢字表: the kana spelling of a word comes before its spelling with a kanji outside
    the common-use list, when the reading's kana spelling is a word of the list.  Only native
    words are respelt: conjugating words and words written with kana besides the kanji (殆ど,
    お詫び); a Sino-Japanese word in kanji alone (瞑想), names and single kanji keep it."""
    if general is None:
        return
    kana = _hiragana(reading)
    if not any(w[2] == kana and w[3] not in PROPER_NOUNS for w in moved):
        return
    spelt = Spellings(moved)
    for w in list(moved):
        if w[3] in PROPER_NOUNS or w[3] == 41 or not has_kanji(w[2]):
            continue
        if not (23 <= w[3] <= 37 or any("ぁ" <= ch <= "ゖ" for ch in w[2])):
            continue
        if general.has_rare_kanji(w[2]):
            _put_before(moved, spelt, kana, w[2], w[3], note, "kana spellings of rare kanji")
            if respelt is not None:
                respelt[w[2]] = (reading, kana)


def spell_mixed_kana_in_hiragana(reading, moved, general, note):
    """A word IPADIC spells partly in katakana (オバアちゃん, サッと, ホッと) that the general
    vocabulary writes in hiragana (おばあちゃん, さっと) is spelt so first: the katakana of such
    spellings marks a tone of voice, not a loan word."""
    if general is None:
        return
    kana = _hiragana(reading)
    if (to_katakana(reading), kana) not in general.words:
        return
    spelt = Spellings(moved)
    for w in list(moved):
        if (has_kanji(w[2]) or is_hiragana_only(w[2]) or is_katakana_only(w[2])
                or w[3] in PROPER_NOUNS):
            continue
        _put_before(moved, spelt, kana, w[2], w[3], note, "hiragana spellings of mixed kana")


def spell_kana_in_every_part_of_speech(reading, moved, note, common, respelt=None):
    """A kana spelling of the general vocabulary that comes before an uncommon kanji spelling
    of the reading in a part of speech both have is the word's usual spelling (EDICT marks the
    kana of a word usually written in kana as common, not the kanji): it comes before that
    kanji spelling in the kanji spelling's other parts of speech as well (直ぐ is listed as
    adverb and adjectival noun, すぐ as adverb only)."""
    spelt = Spellings(moved)
    for k in list(moved):
        if (k[3] in PROPER_NOUNS or k[3] == 41 or (reading, k[2]) not in common
                or not is_hiragana_only(k[2])):
            continue
        for w in list(moved):
            if (not has_kanji(w[2]) or w[3] != k[3] or w[1] <= k[1]
                    or (reading, w[2]) in common):
                continue
            for other in [x for x in moved if x[2] == w[2] and x[3] != k[3]]:
                if other[3] in PROPER_NOUNS or other[3] == 41:
                    continue
                if respelt is not None:
                    respelt[w[2]] = (reading, k[2])
                _put_before(moved, spelt, k[2], other[2], other[3], note,
                            "kana spellings in other parts of speech")


# 送り仮名の付け方, rule 7: compound nouns written without okurigana by fixed usage.
# The rule's words of particular fields come with the word they are fixed in (売上高, not
# 売上 alone).
FIXED_NOUNS = {
    # particular fields
    "関取", "頭取", "取締役", "事務取扱", "書留", "気付", "切手", "消印", "小包", "振替", "切符",
    "踏切", "請負", "売値", "買値", "仲買", "歩合", "両替", "割引", "組合", "手当", "倉敷料",
    "作付面積", "売上高", "貸付金", "借入金", "繰越金", "小売商", "積立金", "取扱所", "取扱注意",
    "取次店", "取引所", "乗換駅", "乗組員", "引受人", "引受時刻", "引換券", "代金引換", "振出人",
    "待合室", "見積書", "申込書",
    # general use
    "奥書", "木立", "子守", "献立", "座敷", "試合", "字引", "場合", "羽織", "葉巻", "番組",
    "番付", "日付", "水引", "物置", "物語", "役割", "屋敷", "夕立", "割合", "合図", "合間",
    "植木", "置物", "織物", "貸家", "敷石", "敷地", "敷物", "立場", "建物", "並木", "巻紙",
    "受付", "受取", "浮世絵", "絵巻物", "仕立屋",
}


# The same rule's fixed parts of the compounds of particular fields (売上 of 売上高, 取引 of
# 取引所), and its crafts named after a place (備前焼, 博多織, 春慶塗): a compound that holds one
# keeps its spelling against EDICT's spelling with okurigana (売掛金, 卸売業, 鍋島焼).
FIXED_PARTS = ("売上", "貸付", "借入", "繰越", "小売", "卸売", "積立", "取扱", "取次", "取引",
               "乗換", "乗組", "引受", "引換", "振出", "待合", "見積", "申込", "売掛", "買掛")
FIXED_CRAFT_ENDINGS = ("焼", "織", "染", "塗", "彫")


def holds_fixed_noun(written):
    """Whether the compound holds a fixed noun or part of the rule above, or ends in a craft."""
    return (any(f in written for f in FIXED_NOUNS) or any(f in written for f in FIXED_PARTS)
            or (len(written) > 2 and written.endswith(FIXED_CRAFT_ENDINGS)))


def _drops_okurigana(short, long_):
    """Whether `short` is `long_` with some of its kana left out (the same kanji in order)."""
    if len(short) >= len(long_) or _kanji_seq(short) != _kanji_seq(long_):
        return False
    i = 0
    for n, ch in enumerate(long_):
        if i < len(short) and short[i] == ch:
            i += 1
        elif not "ぁ" <= ch <= "ゖ":
            return False
        elif ch in "のが" and _kanji_seq(long_[n:]):
            return False  # okurigana only, not a particle inside a name (堀の内, 霞が関)
    return i == len(short)


# The polite prefixes in kana a noun of a verb's continuative takes (お代わり, ご入り用).
POLITE_KANA_PREFIXES = ("お", "ご")


# 送り仮名の付け方, rule 1, allowed forms: verb stems that write one kana more than the main rule
# (表わす, 現われる, 行なう, 断わる, 賜わる, 著わす).
ALLOWED_LONGER_STEMS = {"表わ", "著わ", "現われ", "行な", "断わ", "賜わ"}


def spell_okurigana(reading, moved, note, verb_stems, common=frozenset()):
    """送り仮名の付け方 (本則).  A noun made from a verb's continuative that writes less kana
    than the verb's first stem of the same kanji (IPADIC's cost; rule 1's allowed longer forms
    left out) follows that stem (終わる, so 終わり, not 終り); one that writes more stays (暮らし,
    行い).  Of two spellings of a compound (two kanji or more) of one reading and part of
    speech, the one that writes every part's okurigana comes first (取り扱い, 読み込む), unless
    the rule's fixed nouns list the shorter (受付), or the general vocabulary has the shorter
    as a common word and not the longer (具合, 組曲, 名残: fixed by usage like the rule's
    examples).  Single-kanji verbs keep the order the list gives: the main rule writes more
    kana in some (終わる, 暮らす) and less in others (行う, 滑る)."""
    spelt = Spellings(moved)
    if verb_stems is not None:
        for w in list(moved):
            if w[3] not in (1, 9) or len(w[2]) < 2 or not "ぁ" <= w[2][-1] <= "ゖ":
                continue
            ending = to_reading(kata(w[2][-1]))
            if ending is None or not reading.endswith(ending) or len(reading) <= len(ending):
                continue
            if w[2] in FIXED_NOUNS:
                continue
            # the polite prefix in kana before the noun (お代わり of 代わる)
            prefix = w[2][0] if w[2][0] in POLITE_KANA_PREFIXES and len(w[2]) > 2 else ""
            head = to_reading(kata(prefix)) if prefix else b""
            if not reading.startswith(head):
                continue
            stems = [(c, st) for c, st in
                     verb_stems.get(reading[len(head):-len(ending)], ())
                     if _kanji_seq(st) == _kanji_seq(w[2]) and st not in ALLOWED_LONGER_STEMS]
            if not stems:
                continue
            stem = min(stems)[1]
            full = prefix + stem + w[2][-1]
            if _drops_okurigana(w[2], full):
                _put_before(moved, spelt, full, w[2], w[3], note, "main-rule okurigana")
    if len(moved) < 2:
        return  # no two spellings to weigh against each other
    for w in list(moved):
        if w[3] in PROPER_NOUNS or len(_kanji_seq(w[2])) < 2:
            continue
        for k in list(moved):
            if k[3] != w[3] or not _drops_okurigana(w[2], k[2]):
                continue
            if w[2] in FIXED_NOUNS and stand_in_class(w[3]) == 0:
                _put_before(moved, spelt, w[2], k[2], k[3], note, "fixed nouns")
            elif (k[1] >= w[1]
                  and not ((reading, w[2]) in common and (reading, k[2]) not in common)):
                _put_before(moved, spelt, k[2], w[2], w[3], note, "main-rule okurigana")


# Words written partly in kana by today's newspapers and schools: (the part as the list spells
# it, the part as written), replaced wherever the part stands in a word.
PARTLY_KANA = [("子供", "子ども"), ("先程", "先ほど"), ("後程", "後ほど"), ("出掛", "出か"),
               ("御飯", "ご飯")]  # the honorific prefix in kana inside a compound (朝ご飯)
PARTLY_KANA_SUFFIXES = [("タチ", "達", "たち")]  # suffixes read outside the common-use list
# Words whose start the broadcasters and most newspapers write partly in kana where the reading
# is voiced (気づく, 気づき), told by the start of the reading: the noun 気付 (きつけ, c/o) keeps
# its spelling.
PARTLY_KANA_BY_READING = [("キヅ", "気付", "気づ")]


def spell_partly_kana(reading, moved, note):
    """The partly kana spellings of PARTLY_KANA (and a suffix of PARTLY_KANA_SUFFIXES in kana)
    come before the spelling the list has."""
    spelt = Spellings(moved)
    kana = to_katakana(reading)
    for w in list(moved):
        if w[3] in PROPER_NOUNS or w[3] == 41 or not _PARTLY_KANA_PARTS.search(w[2]):
            continue
        better = w[2]
        for old, new in PARTLY_KANA:
            better = better.replace(old, new)
        for suffix_reading, old, new in PARTLY_KANA_SUFFIXES:
            if (len(better) > len(old) and better.endswith(old) and kana.endswith(suffix_reading)
                    and better != "友達"):
                better = better[:-len(old)] + new
        better = partly_kana_spelling(better, kana, w[3])
        if better != w[2]:
            _put_before(moved, spelt, better, w[2], w[3], note, "partly kana spellings")


# The verb かける and かかる (電話をかける, 時間がかかる) and the compound verbs that end in it
# after a continuative (呼びかける, 取りかかる, 言いかける) are written in kana by today's
# newspapers and in everyday writing; the kanji stays where another kanji comes before it
# (仕掛ける, 腰掛け, 差し掛かる keeps 差し: only the part after the kana changes), unless the
# compound voices it (心がける, 心がけ, 手がける, 気がかり), which the newspapers and most
# writers spell in kana.
HANGING_VERB_PARTS = (("掛け", "かけ"), ("掛か", "かか"))
VOICED_HANGING_PARTS = (("掛け", "ガケ", "がけ"), ("掛か", "ガカ", "がか"))


def partly_kana_spelling(written, kana, hinshi):
    """The spelling of HANGING_VERB_PARTS and PARTLY_KANA_BY_READING for a word of the list
    (its reading in katakana); the relation data spells its partner words by it too.  The
    polite compound of かける follows the verb (ご迷惑をおかけします)."""
    if 23 <= hinshi <= 37 or written.startswith(("お", "ご")):
        written = _kana_hanging_verb(written)
    if 23 <= hinshi <= 37 or hinshi == 1:
        for old, sound, new in VOICED_HANGING_PARTS:
            at = written.find(old)
            if at > 0 and has_kanji(written[at - 1]) and sound in kana:
                written = written[:at] + new + written[at + len(old):]
    for start, old, new in PARTLY_KANA_BY_READING:
        if kana.startswith(start) and written.startswith(old):
            written = new + written[len(old):]
    return written


# Words usually written in kana: EDICT marks the first sense of the kanji spelling "(uk)"
# (usually_kana_words.tsv from gen_common.py --usually-kana: お陰, 仰る, 牡丹餅), and UniDic's
# balanced corpus does not rank the kanji spelling above the kana one by more than the group's
# margin (kana_spelling_costs.tsv from gen_general.py --kana-first: the kanji's cost less the
# kana's; a word UniDic lacks counts as passing).  The kana goes first then.  UniDic's costs alone
# do not tell, since its kana spellings cost less than the kanji in most lemmas (らいしゅう below
# 来週).  None: the group is left as the list orders it.
KANA_FIRST_MARGINS = {"noun": 0, "adv": 0, "other": 0, "verb": 0, "adj": 0, "loan": 0}
# a foreign word's katakana before the kanji put to its sounds, as a noun, a place and a counter
# (ロンドン, not 倫敦)
KANA_FIRST_HINSHI = {"noun": (1, 9, 11, 12, 39), "adv": (14,), "other": (15, 16, 17),
                     "verb": tuple(range(23, 37)), "adj": (37,), "loan": (1, 5, 9, 22)}
DEFAULT_USUALLY_KANA = os.path.join(HERE, "usually_kana_words.tsv")
DEFAULT_KANA_COSTS = os.path.join(HERE, "kana_spelling_costs.tsv")


def read_kana_first(usually_kana_path, kana_costs_path, margins=None):
    """reading -> [(kana, kanji, parts of speech)] of the words usually written in kana whose
    UniDic margin reaches its group's (see KANA_FIRST_MARGINS): verbs and adjectives by their
    stems (つけ before 付け)."""
    margins = KANA_FIRST_MARGINS if margins is None else margins
    table = {}
    if not os.path.exists(usually_kana_path):
        return table
    costs = {}
    if os.path.exists(kana_costs_path):
        for kana_reading, kana, kanji, group, margin in read_rows(kana_costs_path, 5):
            costs[(kana_reading, kana, kanji, group)] = int(margin)
    rows = sorted(read_rows(usually_kana_path, 4))
    # a noun EDICT also spells as a verb's negative (切らず of きらず) gives its kana to the verb
    negatives = {r for r, _, kanji, group in rows
                 if group == "noun" and re.fullmatch(r"[一-龯][ぁ-ゖ]+ず", kanji)}
    for kana_reading, kana, kanji, group in rows:
        if group == "noun" and kana_reading in negatives:
            continue
        need = margins.get(group)
        margin = costs.get((kana_reading, kana, kanji, group))
        if need is None or margin is not None and margin < need:
            continue
        if len(kanji) < 2:
            continue  # a single kanji's kana would match far too much (後 read のち, 直 じか)
        if group in ("verb", "adj"):
            cut = 2 if kana.endswith("する") and kanji.endswith("する") else 1
            if kana[-cut:] != kanji[-cut:] or len(kana) <= cut:
                continue
            kana_reading, kana, kanji = kana_reading[:-cut], kana[:-cut], kanji[:-cut]
        reading = to_reading(kana_reading)
        if reading is not None:
            table.setdefault(reading, []).append((kana, kanji, KANA_FIRST_HINSHI[group]))
    return table


def head_index(table):
    """What head_cuts needs of a table whose keys are heads of written forms: the first two
    characters of its keys and their lengths, longest first."""
    return {k[:2] for k in table}, sorted({len(k) for k in table}, reverse=True)


def head_cuts(written, index):
    """Where a head of the table of index (head_index) may be cut off the written form, the
    longest first: a head of two characters at least, before one at least.  Nearly every word
    begins with no head of the table, which its first two characters tell."""
    starts, lengths = index
    if written[:2] not in starts:
        return ()
    return [n for n in lengths if 2 <= n < len(written)]


def words_with_heads(words, index):
    """The words of the kinds the spelling rules change whose written forms may begin with a
    head of the table of index (head_index), in their order, and the readings of them: the
    rules of longer words look only at those readings."""
    found = [w for w in words if w[3] in SPELT_KINDS and head_cuts(w[2], index)]
    return found, {w[0] for w in found}


def spell_kana_first_in_longer_words(words, kana_respelt, note):
    """A word the list spells as a kanji spelling of kana_first with kana after it (お陰さま)
    gets the kana spelling (おかげさま) just before it, added or moved there."""
    index = head_index(kana_respelt)
    found, readings = words_with_heads(words, index)
    # (reading, written, part of speech) -> index in out, for the readings looked up
    at = {(w[0], w[2], w[3]): i for i, w in enumerate(words) if w[0] in readings}
    out = list(words)
    for reading, cost, written, h in found:
        for cut in head_cuts(written, index):
            head = kana_respelt.get(written[:cut])
            if head is None or not is_hiragana_only(written[cut:]):
                continue
            head_reading, kana = head
            if reading != head_reading + (to_reading(kata(written[cut:])) or b"?"):
                break
            key = (reading, kana + written[cut:], h)
            i = at.get(key)
            if i is None:
                at[key] = len(out)
                out.append((reading, cost - 1, key[1], h))
                note("kana spellings of longer words of the corpus added")
            elif out[i][1] >= cost:
                out[i] = (reading, cost - 1, key[1], h)
                note("kana spellings of longer words of the corpus moved first")
            break
    return out


def spell_kana_heads_of_compounds(words, kana_first, note):
    """A compound of a noun usually written in kana and kanji after it (怪我人, 蛋白質, 弥次馬)
    gets the spelling with that noun in kana (けが人, たんぱく質, やじ馬) just before it where the
    list has that spelling too, as the noun alone is spelt: the newspapers write the compound as
    they write its head.  A spelling the list lacks is not made."""
    heads = {}
    for rows in (kana_first or {}).values():
        for kana, kanji, kinds in rows:
            if 1 in kinds and has_kanji(kanji) and not any(
                    "\u3041" <= ch <= "\u3096" for ch in kanji):
                heads[kanji] = kana
    if not heads:
        return words
    index = head_index(heads)
    found, readings = words_with_heads(words, index)
    # (reading, written, part of speech) -> index in out, for the readings looked up
    at = {(w[0], w[2], w[3]): i for i, w in enumerate(words) if w[0] in readings}
    out = list(words)
    for reading, cost, written, h in found:
        for cut in head_cuts(written, index):
            kana = heads.get(written[:cut])
            tail = written[cut:]
            if kana is None or not all("\u4e00" <= ch <= "\u9fff" for ch in tail):
                continue
            i = at.get((reading, kana + tail, h))
            if i is not None and out[i][1] >= cost:
                out[i] = (reading, cost - 1, kana + tail, h)
                note("kana heads of compounds moved first")
            break
    return out


def spell_kana_first(reading, moved, note, kana_first, kana_respelt=None):
    """The kana spelling of kana_first (read_kana_first) comes before its kanji spelling in the
    parts of speech of the row's group; another kanji spelling of the reading keeps its place."""
    rows = kana_first.get(reading) if kana_first else None
    if not rows:
        return
    spelt = Spellings(moved)
    for kana, kanji, kinds in rows:
        for w in list(moved):
            if w[2] != kanji or w[3] not in kinds:
                continue
            k = spelt.get((kana, w[3]))
            if w[4] > (k[4] if k else 0):
                continue  # the documentation writes the kanji spelling more: its order holds
            _put_before(moved, spelt, kana, kanji, w[3], note, "kana spellings of the corpus",
                        SPELT_KINDS | set(kinds))
            if kana_respelt is not None:
                kana_respelt[kanji] = (reading, kana)


# The verb かねる after a continuative (言いかねる, 分かりかねます) is the auxiliary of "cannot
# well", written in kana; alone it is the verb of serving two ends, 兼ねる (趣味と実益を兼ねる).
AFTER_CONTINUATIVE_PARTS = (("兼ね", "かね"),)


def _kana_hanging_verb(written):
    for old, new in HANGING_VERB_PARTS:
        at = written.find(old)
        if at >= 0 and (at == 0 or "ぁ" <= written[at - 1] <= "ゖ"):
            return written[:at] + new + written[at + len(old):]
    for old, new in AFTER_CONTINUATIVE_PARTS:
        at = written.find(old)
        if at > 0 and "ぁ" <= written[at - 1] <= "ゖ":
            return written[:at] + new + written[at + len(old):]
    return written


# Every part spell_partly_kana may respell: a word without one of them keeps its spelling, and
# nearly every word is such.
_PARTLY_KANA_PARTS = re.compile("|".join(re.escape(old) for old in (
    [old for old, _ in PARTLY_KANA] + [old for _, old, _ in PARTLY_KANA_SUFFIXES]
    + [old for old, _ in HANGING_VERB_PARTS] + [old for old, _ in AFTER_CONTINUATIVE_PARTS]
    + [old for _, old, _ in PARTLY_KANA_BY_READING])))


# One word's spellings set by the rules for public documents where the list's costs choose the
# other: (reading, spelling first, spelling after it, part of speech; 0: every part of speech).
# The adjective よい is written in kana (~てよい, 都合のよい; its kanji 良 and 善 split one word
# by sense), and so are ない and its suffix なし (欠点がない, 出力なし), とおり after a noun
# (予定どおり), かまう of ~てもかまわない and the adverb ぜひ; a kanji whose reading the
# common-use list does not give goes to kana (酷い: ひどい, 忌々しい; the adverb いっぱい, not
# the cup of 一杯).  The verb 言う keeps its kanji
# when it means saying (ことを言う, 言えない), while という and といった, which the grammar
# attaches to と, stay in kana; 何か keeps the kanji of 何 (なに is a reading the list gives it).
# やめる of giving up a habit or a plan is written in kana (たばこをやめた, やめておく); leaving a
# post (会社を辞める) keeps its kanji through the collocations of the relation data.  いっぱい of
# being full is a noun too (駐車場がいっぱいだ), in kana as the adverb; 眼鏡 is in the kanji of
# the common-use list's table of special readings, which IPADIC's costs put behind めがね; the
# suffix かけ of a thing left half done (読みかけの本) is written in kana as the verb かける is;
# めぐる in kana as the news writes it (再稼働をめぐって議論が続く, 島々をめぐった); やさしい of
# kindness in its kanji, as the newspapers and most writers of the web write it (優しい人, 優しさ):
# the documentation counts the kana of the easy sense (やさしい操作), which stays the next
# candidate.
SPELLING_FIRST = [
    ("ヨ", "よ", "良", 37),
    ("ナシ", "なし", "無し", 21),
    ("ドオリ", "どおり", "通り", 21),
    ("カマ", "かま", "構", 31),
    ("ヒド", "ひど", "酷", 37),
    ("イマイマシ", "いまいまし", "忌々し", 37),
    ("イッパイ", "いっぱい", "一杯", 14),
    ("イッパイ", "いっぱい", "一杯", 1),
    ("メガネ", "眼鏡", "めがね", 1),
    ("カケ", "かけ", "掛け", 21),
    ("メグ", "めぐ", "巡", 30),
    ("ナニカ", "何か", "なにか", 14),
    ("ゼヒ", "ぜひ", "是非", 0),
    ("イ", "言", "い", 31),
    ("イエ", "言え", "いえ", 33),
    ("ヤメ", "やめ", "辞め", 33),
    ("ヤサシ", "優し", "やさし", 37),
    ("ヤサシサ", "優しさ", "やさしさ", 1),
]
SPELLING_FIRST_BY_READING = {}
for _row in SPELLING_FIRST:
    SPELLING_FIRST_BY_READING.setdefault(to_reading(_row[0]), []).append(_row)
# Set phrases of the general vocabulary typed as one word, spelt as above (気をつける, 風邪を
# ひく: the verb in kana in its sense of paying attention, of catching a cold), as verb stems:
# (reading of the stem, its spelling, the other spelling, part of speech, kana of the base
# form's ending).
# The second verbs of the compound verbs anyone makes of a continuative (降り始める, 歩き続ける,
# 読み終わる, 書き終える, 喜び合う): their stems (katakana) and parts of speech.
COMPOUND_SECOND_VERBS = [("ハジメ", 33), ("ツヅケ", 33), ("オワ", 30), ("オエ", 33), ("ア", 31),
                         ("アエ", 33)]
I_ROW = {23: "キ", 24: "ギ", 25: "シ", 26: "チ", 27: "ニ", 28: "ビ", 29: "ミ", 30: "リ", 31: "イ"}


def drop_kana_compound_verbs(builder):
    """Leaves out the verbs IPADIC spells in kana alone that are a verb's continuative and one
    of COMPOUND_SECOND_VERBS (ふりはじめる, あるきつづける), both verbs of the list spelt with
    kanji: the analysis reads the two verbs, each in its kanji (降り+始めた), where the kana
    word would leave the whole stretch in kana."""
    continuatives = set()
    for (reading, written), costs in builder.words.items():
        if not has_kanji(written):
            continue
        for h in costs:
            if h == 33:
                continuatives.add(reading)
            elif h in I_ROW:
                continuatives.add(reading + to_reading(I_ROW[h]))
    seconds = [(to_reading(k), h) for k, h in COMPOUND_SECOND_VERBS]
    for (reading, written) in list(builder.words):
        if not is_hiragana_only(written):
            continue
        costs = builder.words[(reading, written)]
        for second, h in seconds:
            if (h in costs and reading.endswith(second) and len(reading) > len(second)
                    and reading[:-len(second)] in continuatives):
                del costs[h]
                builder.skip("a compound verb in kana of two listed verbs")
        if not costs:
            del builder.words[(reading, written)]


# the a-row kana of a five-row verb's irrealis, before the causative せる and the passive れる
A_ROW = {23: "カ", 24: "ガ", 25: "サ", 26: "タ", 27: "ナ", 28: "バ", 29: "マ", 30: "ラ", 31: "ワ"}


def irrealis_stems(builder):
    """The irrealis stems (the stem and its あ-row kana) of the five-row verbs of the list
    spelt with kanji: 聞か of 聞く, 切ら of 切る."""
    stems = set()
    for (reading, written), costs in builder.words.items():
        if has_kanji(written):
            for h in costs:
                if h in A_ROW:
                    stems.add(reading + to_reading(A_ROW[h]))
    return stems


def drop_kana_voice_verbs(builder):
    """Leaves out the one-row verbs IPADIC spells in kana alone that are the causative or the
    passive of a five-row verb of the list spelt with kanji (きかせる of 聞く, かかれる of 書く):
    the analysis reads the verb and its ending (聞か+せて, 書か+れている), where the kana word
    would leave the whole stretch in kana (詳しくきかせて).  A verb of its own that the general
    vocabulary spells in kana (もたれる, not 持たれる) stays."""
    stems = irrealis_stems(builder)
    endings = (to_reading("セ"), to_reading("レ"))
    for (reading, written) in list(builder.words):
        costs = builder.words[(reading, written)]
        if 33 not in costs or not is_hiragana_only(written):
            continue
        # a verb of its own that the general vocabulary writes in kana stays (もたれる)
        if (to_katakana(reading) + "ル", written + "る") in (builder.common_words or ()):
            continue
        if reading[-1:] in endings and len(reading) > 2 and reading[:-1] in stems:
            del costs[33]
            builder.skip("a causative or passive in kana of a listed verb")
        if not costs:
            del builder.words[(reading, written)]


def drop_kana_negative_nouns(builder):
    """Leaves out the plain nouns read as a five-row verb's irrealis and ず, the verb of the list
    spelt with kanji (きらず and 雪花菜, the bean curd lees, of 切る): the analysis reads the verb
    and its ending (切ら+ずに), where the noun would leave the verb in kana (電源をきらずに).  A noun UniDic's corpus ranks (おかず) stays."""
    stems = irrealis_stems(builder)
    ending = to_reading("ズ")
    for (reading, written) in list(builder.words):
        costs = builder.words[(reading, written)]
        if 1 not in costs or not reading.endswith(ending):
            continue
        stem = reading[:-len(ending)]
        if len(stem) <= 1 or stem not in stems:
            continue
        if has_kanji(written) and not has_kanji(written[-1]):
            continue  # a word spelt with its own ending is a word of its own (相変わらず)
        if (to_katakana(reading), written, "noun") in builder.general_costs:
            continue  # a word of everyday text (おかず, not 犯さず)
        del costs[1]
        builder.skip("a verb's negative in kana taken for a noun")
        if not costs:
            del builder.words[(reading, written)]


KANA_VERB_PHRASES = [("キヲツケ", "気をつけ", "気を付け", 33, "る"),
                     ("カゼヲヒ", "風邪をひ", "風邪を引", 23, "く")]
KANA_VERB_PHRASE_COST = 3000


def add_kana_verb_phrases(builder):
    """Adds the phrases of KANA_VERB_PHRASES whose spellings the general vocabulary lists, each
    with the honorific prefix お before its noun too (お気をつけください, お気をつけて, お風邪を
    ひかないよう): polite speech puts it there, and read apart the prefix and the noun are the
    words of their kana (沖を付けて)."""
    builder._keeping = False
    builder.cur_general = None
    for kana, written, other, hinshi, ending in KANA_VERB_PHRASES:
        base = kana + kata(ending)
        if (base, written + ending) in builder.common_words:
            for prefix, prefix_kana in (("", ""), ("お", "オ")):
                builder.add(prefix_kana + kana, prefix + written, hinshi, KANA_VERB_PHRASE_COST,
                            0, True)
                if (base, other + ending) in builder.common_words:
                    builder.add(prefix_kana + kana, prefix + other, hinshi,
                                KANA_VERB_PHRASE_COST + 1, 0, True)


# The verbs of 気 that everyday speech uses as one word (気にする, 気がする, 気になる): read word by
# word, the one kana of the noun falls to the clause borders before any pair of words is weighed,
# and a suffix or a verb's stem of the same kana takes it (機に, 行が, 書きになる).  Each is the
# noun with its particle and the conjugating part of the verb (する as 愛する conjugates, なる as
# a godan verb in ら), at the cost of the phrases above.
SET_VERB_PHRASES = [("キニ", "気に", 35), ("キガ", "気が", 35), ("キニナ", "気にな", 30),
                    # the humble verb of meeting (お目にかかります), and its potential (お目に
                    # かかれて光栄です), which the analysis read as the passive of 書く
                    ("オメニカカ", "お目にかか", 30), ("オメニカカレ", "お目にかかれ", 33)]


# The common adverbs of an adjectival noun in kanji and に (急に, 非常に, 不意に) that the list
# lacks (an adjectival noun's stem is part of speech 39 before the list merges it): the grammar
# makes them of the adjectival noun and に, but then the stem's place in its
# reading decides, and a noun of the same kana that software text counts often (休 of a
# calendar's holiday column) takes the adverb's place.  As adverbs of their own they come whole.
# Adverbs of a plain noun and に (他に, 先に) are left to the grammar: as words they would take
# the noun's kana where a particle and a predicate follow (他|担い for ほかにない).
COMMON_NI_ADVERB_COST = 3000


def add_common_ni_adverbs(builder):
    builder._keeping = False
    builder.cur_general = None
    for kana, written in sorted(builder.common_words):
        if (len(written) >= 2 and written.endswith("に") and all(has_kanji(c) for c in written[:-1])
                and kana.endswith("ニ")):
            reading = to_reading(kana)
            stem = builder.words.get((to_reading(kana[:-1]), written[:-1]), {})
            if (reading is not None and (reading, written) not in builder.words
                    and (39 in stem or 11 in stem or 12 in stem)):
                builder.add(kana, written, 14, COMMON_NI_ADVERB_COST, 0, True)
                builder.notes["common adverbs with に added"] = (
                    builder.notes.get("common adverbs with に added", 0) + 1)


# The demonstrative adverbs take suru as one word in everyday speech (どうしよう, どうしたんですか,
# そうすれば, こうしたら): as kana suru verbs (of 愛する), behind the adverbs themselves, so that the
# analysis keeps the adverb and the verb together instead of a noun of the reading and a word
# after it (同士 + 用, 同士 + 端).
DEMONSTRATIVE_SURU = [("ドウ", "どう"), ("コウ", "こう"), ("ソウ", "そう"), ("アア", "ああ")]
DEMONSTRATIVE_SURU_COST = 3500


def add_fixed_words(builder, table, hinshi, cost):
    """Adds the (katakana reading, written) words of a table under one part of speech and cost."""
    builder._keeping = False
    builder.cur_general = None
    for kana, written in table:
        builder.add(kana, written, hinshi, cost)


# The causatives of verbs of feeling that the general vocabulary lists as words of their own
# (怒らせる): making someone feel is said as often as feeling, and where IPADIC lacks the
# causative the analysis makes it of the commonest verb of the reading, whose causative nobody
# writes (起こらせる).  Added as one-row verbs where the list lacks them; a causative of another
# verb stays the grammar's (利かせる would take 聞かせる's place).
FEELING_VERBS = ("怒る", "悲しむ", "喜ぶ", "驚く", "困る", "悩む", "笑う", "泣く", "楽しむ",
                 "苦しむ", "慌てる", "怖がる", "焦る", "呆れる")
FEELING_CAUSATIVE_COST = 3000


def add_feeling_causatives(builder):
    builder._keeping = False
    builder.cur_general = None
    added = 0
    for kana, written in sorted(builder.common_words):
        if not (written.endswith("せる") and kana.endswith("セル")):
            continue
        stem, kana_stem = written[:-2], kana[:-2]
        if not any(stem == v[:-1] + A_ROW_HIRA.get(v[-1], "") or stem == v[:-1] + "さ"
                   for v in FEELING_VERBS):
            continue
        reading = to_reading(kana_stem + "セ")
        if reading is None or (reading, stem + "せ") in builder.words:
            continue
        builder.add(kana_stem + "セ", stem + "せ", 33, FEELING_CAUSATIVE_COST, 0, True)
        added += 1
    builder.notes["causatives of verbs of feeling added"] = added


# The potential of a five-row verb that a hand-written collocation names with its goal in に
# (希望に沿う -> ご希望に沿えず, ご期待に沿えるよう), where IPADIC lacks it and another one-row
# verb spells its kana (添える): the analysis has only that verb to offer, and the potential
# takes the collocation's pairs (data/relations/gen_relations.py `potential_stems`) behind it.
# A verb of a subject (咲く, 起こる) has no potential people write; the potential of a verb of an
# object in を meets its rival's object as well (絵を描ける against 絵を掛ける) and is left out,
# and so is one whose rival is the potential of the reading's commoner verb (遭える, 会える).
COLLOCATION_POTENTIAL_COST = 6000
COLLOCATION_POTENTIAL_PARTICLES = ("に",)


def collocation_verbs(path=RELATIONS):
    """(katakana reading, written) of the verbs the collocations name with に and never
    with が (映る, 起こる: what happens has no potential)."""
    out, subject = set(), set()
    for cols in relation_rows(path, 5):
        if cols[2] in COLLOCATION_POTENTIAL_PARTICLES:
            out.add((kata(cols[4]), cols[3]))
        elif cols[2] == "が":
            subject.add((kata(cols[4]), cols[3]))
    return out - subject


def add_collocation_potentials(builder):
    builder._keeping = False
    builder.cur_general = None
    added = []
    one_row = {}
    for (r, w), costs in builder.words.items():
        if 33 in costs:
            one_row.setdefault(r, set()).add(w)
    for kana, written in sorted(collocation_verbs()):
        if len(written) < 2 or not has_kanji(written[:-1]):
            continue
        stem_r = to_reading(kana[:-1])
        if stem_r is None:
            continue
        for h in builder.words.get((stem_r, written[:-1]), {}):
            if h not in POTENTIAL_KANA:
                continue
            pk = POTENTIAL_KANA[h]
            pr, pw = stem_r + to_reading(kata(pk)), written[:-1] + pk
            if (pr, pw) in builder.words:
                continue
            rivals = one_row.get(pr, set()) - {pw}
            if not rivals:
                continue
            # where a rival is the potential of a commoner verb of the reading (会える of 会う),
            # that verb's potential is there already (明日会える, not 遭える)
            own = builder.general.get((stem_r, written[:-1], h), 0)
            if any(POTENTIAL_KANA.get(k) == w[-1]
                   and builder.general.get((stem_r, w[:-1], k), 0) < own
                   for w in rivals for k in builder.words.get((stem_r, w[:-1]), {})):
                continue
            builder.add(kana[:-1] + kata(pk), pw, 33, COLLOCATION_POTENTIAL_COST)
            added.append(pw)
    builder.notes["potentials of the collocations' verbs added"] = len(added)
    if os.environ.get("GEN_WORDLIST_DEBUG"):
        sys.stderr.write("potentials: %s\n" % " ".join(added))


# the a-row kana of a five-row verb's ending (怒る -> 怒ら, before the causative せる)
A_ROW_HIRA = {"く": "か", "ぐ": "が", "す": "さ", "つ": "た", "ぬ": "な", "ぶ": "ば", "む": "ま",
              "る": "ら", "う": "わ"}


# The quoting という and といった stay in kana where a reading begins with them (after a
# name or a placeholder): as adnominals of the list, at the cost of IPADIC's そういう, since
# the table above puts 言う first and と + 言う would take their place.
QUOTING_ADNOMINALS = [("トイウ", "という"), ("トイッタ", "といった")]
QUOTING_ADNOMINAL_COST = 3301


# The adverbs of "as far as one can" that IPADIC holds as the verb and the noun 限り (EDICT lists
# できる限り as an adverb, as IPADIC does できるだけ): one adverb at できるだけ's cost, so that the
# clause before it and the predicate after it stay neighbours (ご要望にできる限りお応えする).
ADVERBS_OF_EXTENT = [("デキルカギリ", "できる限り")]
ADVERB_OF_EXTENT_COST = -3313


def spell_by_table(reading, moved, note):
    """The entries of SPELLING_FIRST; part of speech 0 puts the first spelling (in the parts
    of speech it has) before the other in every part of speech (the adverb ぜひ before the
    noun 是非 too)."""
    rows = SPELLING_FIRST_BY_READING.get(reading)
    if not rows:
        return
    spelt = Spellings(moved)
    for kana, first, later, hinshi in rows:
        if hinshi:
            _put_before(moved, spelt, first, later, hinshi, note, "spellings of the table", None)
            continue
        others = [w[1] for w in moved if w[2] == later]
        for w in moved:
            if w[2] == first and others and w[1] >= min(others):
                w[1] = min(others) - 1
                note("spellings of the table moved first")


def spell_longer_words(words, respelt, note):
    """A word the list spells as a respelt word with kana after it (直ぐに, an adverb of its
    own) gains the kana spelling too (すぐに), just before it; gives the added words."""
    index = head_index(respelt)
    found, readings = words_with_heads(words, index)
    # (reading, written, part of speech) of the words of the readings looked up
    spelt = {(w[0], w[2], w[3]) for w in words if w[0] in readings}
    added = []
    for reading, cost, written, h in found:
        for cut in head_cuts(written, index):
            head = respelt.get(written[:cut])
            if head is None or not is_hiragana_only(written[cut:]):
                continue
            head_reading, kana = head
            if (reading == head_reading + (to_reading(kata(written[cut:])) or b"?")
                    and (reading, kana + written[cut:], h) not in spelt):
                added.append((reading, cost - 1, kana + written[cut:], h))
                spelt.add((reading, kana + written[cut:], h))
                note("kana spellings of longer words added")
            break
    return added


def spell_words(reading, moved, general, note, verb_stems=None, common=frozenset(),
                respelt=None, kana_first=None, kana_respelt=None):
    """The spelling rules above, in order; an earlier rule's kana spelling may be moved again by
    a later one.  A reading of one kana is left alone: its kana spelling would be read into
    every particle and ending (か for 化)."""
    spell_by_table(reading, moved, note)
    if len(to_katakana(reading)) < 2:
        return
    spell_outside_common_kanji(reading, moved, general, note, respelt)
    spell_okurigana(reading, moved, note, verb_stems, common)
    spell_partly_kana(reading, moved, note)
    spell_kana_first(reading, moved, note, kana_first, kana_respelt)
    spell_kana_in_every_part_of_speech(reading, moved, note, common, respelt)
    spell_mixed_kana_in_hiragana(reading, moved, general, note)


class Counts:
    """The word counts of gen_freq.py."""

    def __init__(self):
        self.words = {}  # (reading, written, part of speech) -> count
        self.katakana = []  # (word, count, takes suru)
        # (reading, runs past the word) -> times it starts where a word starts
        self.reading_hits = {}

    @staticmethod
    def read(path):
        c = Counts()
        try:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8")
        except (OSError, UnicodeDecodeError) as e:
            raise SystemExit("gen_wordlist: cannot read the word counts %s: %s" % (path, e))
        for number, line in enumerate(text.split("\n"), 1):
            if line.startswith("#") or not line.strip():
                continue
            cols = line.split("\t")
            if len(cols) != 4 or not cols[0].isascii() or not cols[0].isdigit():
                raise SystemExit("gen_wordlist: %s:%d: expected count, reading, written form "
                                 "and part of speech" % (path, number))
            count, reading, written, pos = int(cols[0]), cols[1], cols[2], cols[3]
            if pos.startswith("読み"):
                c.reading_hits[(reading, pos == "読み,越")] = count
            elif pos.startswith("カタカナ語"):
                c.katakana.append((written, count, pos.endswith(",サ変")))
            else:
                c.words[(reading, written, pos)] = count
        return c


def add_katakana(builder, counts):
    """Adds the counted katakana words IPADIC lacks (in any part of speech)."""
    for word, count, suru in counts.katakana:
        reading = to_reading(word)
        if reading is None or not is_katakana_only(word):
            continue
        known = builder.words.get((reading, word), {})
        if not any(h not in PROPER_NOUNS for h in known):
            # the text uses it as a common word, whatever names IPADIC spells so
            builder.add(word, word, 9 if suru else 1, KATAKANA_WORD_COST, count)
            note = "katakana words added"
        elif suru and 1 in known and 9 not in known:
            # IPADIC lists many loan words as plain nouns; the text says they take suru
            # (クリックする), and the noun folds into the suru noun
            builder.add(word, word, 9, known[1][0])
            note = "katakana nouns taking suru"
        else:
            continue
        builder.notes[note] = builder.notes.get(note, 0) + 1


# Suffixes whose compounds are adjectival nouns (教育的な, 積極的に).
ADJECTIVAL_SUFFIXES = {("テキ", "的")}
HONORIFIC_OFFSET = 1500  # an honorific compound follows the plain word's cost by this much
HONORIFIC_VERB_COST = 3000
HONORIFIC_VERB_REF = -5300  # the general cost of a common verb
HONORIFIC_RARE_KANJI = 9999  # the rank of a kanji missing from the newspaper ranks
# Nouns that take the honorific prefix in polite speech (mail, shops, notices, letters) where
# the passes above make no compound: a noun that is not EDICT-common (来場, 来館, 査収), a plain
# noun in IPADIC (返信, 住所, 家族, 都合), or a verbal noun the prefix お goes with (会計, 食事).
# Written from everyday usage: the words of requests and notices to customers (ご来場の皆様,
# ご返信ください, ご住所, お会計, ご不要の品), of letters (ご清祥, ご冥福, ご高覧) and of talk about
# another's family, home and work (ご家族, ご実家, ご職業, お仕事).  EDICT's own list of prefixed words
# (honorific_words.tsv) adds the others it has (ご主人, ご両親, ご自身).  Only nouns: the prefix
# before a verb's continuative is the お+continuative pass.
POLITE_PREFIXED_NOUNS = {
    "ご": """来場 来館 来社 来院 来校 入館 退室 退会 退場 入場 乗車 降車 乗船 搭乗 宿泊 滞在
             列席 臨席 来臨 光臨 来賓 返信 返答 返送 返却 返金 返品 捺印 押印 署名 記入 承知
             承諾 愛顧 愛用 自愛 栄転 昇進 退職 結婚 出産 入学 卒業 就職 解除 解約 査収 一読
             高覧 笑覧 試着 試食 賞味 住所 氏名 年齢 職業 連絡先 自宅 実家 家族 家庭 親族 親戚
             兄弟 夫婦 一家 子息 令嬢 友人 近所 出身 経歴 趣味 専門 職場 勤務先 身分 印鑑 口座
             名義 契約者 利用者 購入者 担当者 請求書 用件 用命 都合 事情 予定 感想 意向 意見
             要望 厚意 好意 厚情 親切 高配 配慮 冥福 清祥 健勝 盛栄 多幸 繁栄 無事 心配 心労
             不要 入り用""",
    "お": """会計 支払い 買い物 仕事 食事 料理 掃除 洗濯 化粧 手洗い 振込 気持ち 気遣い
             心遣い 年寄り 近く 手 口 噂 兄さん 姉さん 席 箸""",
}


# Counters whose first kana sounds voiced or half-voiced after some numbers (三分 さんぷん, 一本
# いっぽん, 三匹 さんびき): IPADIC lists the plain reading only, or the variant in kana.
COUNTER_VARIANTS = [  # (variant, plain reading, written form)
    ("プン", "フン", "分"), ("ポン", "ホン", "本"), ("ボン", "ホン", "本"), ("ピキ", "ヒキ", "匹"),
    ("ビキ", "ヒキ", "匹"), ("パイ", "ハイ", "杯"), ("バイ", "ハイ", "杯"), ("パツ", "ハツ", "発"),
    ("パク", "ハク", "泊"), ("ピョウ", "ヒョウ", "票"),
]


# Money said as a band of prices (百五十円台, 千ドル台): the counter and 台 are one counter, at the
# money counter's cost; else a word of the kana after the number takes them (遠大 of えんだい).
PRICE_BAND_COUNTERS = [("エン", "円"), ("ドル", "ドル")]
PRICE_BAND = ("ダイ", "台")


def add_counters_with_suffix(builder, counters, suffix):
    """Adds each counter of counters ((kana, written) pairs) with suffix (kana, written) after
    it as a counter of its own, at the counter's cost (the counter must be in the list)."""
    builder._keeping = False
    for kana, written in counters:
        costs = builder.words.get((to_reading(kana), written), {})
        if 22 not in costs:
            continue
        builder.cur_general = None
        builder.add(kana + suffix[0], written + suffix[1], 22, costs[22][0])


def add_price_band_counters(builder):
    """Adds the money counters of PRICE_BAND_COUNTERS with 台 as counters (the counter must be
    in the list)."""
    add_counters_with_suffix(builder, PRICE_BAND_COUNTERS, PRICE_BAND)


# Nouns that count what they name straight after a number (千世帯, 三種類, 二試合):
# IPADIC lists them as plain nouns, and the analysis puts a number before counters only, so a
# word of the number's kana and the prefix before it took them (訳せん|世帯 for 約千世帯). They
# are counters too, at the noun's cost.
COUNTING_NOUNS = [("セタイ", "世帯"), ("シュルイ", "種類"), ("シアイ", "試合")]


# Counters of time and age that take a half after them (二時間半, 三年半, 一か月半, 二歳半): the
# counter and 半 are one counter, at the counter's own cost; else 半 stands as a clause of its
# own, where the noun 藩 of its kana comes first.
HALF_COUNTERS = [("ジ", "時"), ("ジカン", "時間"), ("ネン", "年"), ("カゲツ", "ヶ月"),
                 ("カゲツ", "か月"), ("カゲツ", "カ月"), ("ニチ", "日"), ("シュウカン", "週間"),
                 ("フン", "分"), ("ビョウ", "秒"), ("サイ", "歳")]
HALF = ("ハン", "半")


def add_half_counters(builder):
    """Adds the counters of HALF_COUNTERS with 半 as counters (the counter must be in the
    list); a counter with 半 the list has already (時半) takes the counter's cost if lower."""
    add_counters_with_suffix(builder, HALF_COUNTERS, HALF)


def add_halves_of_spans(builder):
    """Adds each number and counter of HALF_COUNTERS that is a word of the list (四時, 三年, 一週間,
    十分: add_number_counters, add_plain_number_counters, IPADIC) with 半 after it, at the word's
    cost: a word and 半 after it meet the noun 藩 of its kana, which stands first."""
    builder._keeping = True
    numbers = ({n for n, _, _ in NUMBER_READINGS} | {k + "十" for k, _ in TENS}
               | {n for n, _ in PLAIN_NUMBER_HOURS})
    # written span -> (counter, its kana as said) of the counters it may end in, in order
    spans = {}
    for counter_kana, counter in HALF_COUNTERS:
        # the counter said as a counter (三分 さんぷん), not a word of its own reading (五分
        # ごぶ, 一日 ついたち, 一時 いっとき)
        said = {counter_kana}
        if counter_kana[0] in HALF_VOICED:
            said.add(HALF_VOICED[counter_kana[0]] + counter_kana[1:])
        for number in numbers:
            spans.setdefault(number + counter, []).append((counter, tuple(said)))
    added = 0
    for (reading, written), costs in list(builder.words.items()):
        if written not in spans:
            continue
        kana = to_katakana(reading)
        if 1 not in costs or kana is None or 14 in costs or 39 in costs:
            continue  # 十分 of じゅうぶん, enough, is no span
        for counter, said in spans[written]:
            if (written.endswith(counter) and written[:-len(counter)] in numbers
                    and any(kana.endswith(k) for k in said)):
                builder.cur_general = None
                builder.add(kana + HALF[0], written + HALF[1], 1, costs[1][0])
                added += 1
                break
    builder._keeping = False
    builder.notes["spans with a half added"] = added


def add_counting_nouns(builder):
    """Adds the nouns of COUNTING_NOUNS as counters (the noun must be in the list)."""
    builder._keeping = False
    for kana, written in COUNTING_NOUNS:
        costs = builder.words.get((to_reading(kana), written), {})
        if 1 not in costs or 22 in costs:
            continue
        builder.cur_general = None
        builder.add(kana, written, 22, costs[1][0])


# The steps of the seismic intensity scale said with 震度 (震度三, 震度五弱, 震度六強): the
# analysis reads no number after a noun that is no counter, and 弱 and 強 after a number are
# nobody's counters, so 深度 and the words of the number's kana took them (深度|語|弱).  The
# scale is fixed and short: every step is a word, at NUMBER_COUNTER_COST.
SEISMIC_SCALE = ("震度", "シンド")
SEISMIC_STEPS = [
    ("一", "イチ"), ("二", "ニ"), ("三", "サン"), ("四", "ヨン"), ("五弱", "ゴジャク"),
    ("五強", "ゴキョウ"), ("六弱", "ロクジャク"), ("六強", "ロクキョウ"), ("七", "ナナ"),
]


def add_seismic_steps(builder):
    """Adds 震度 with every step of SEISMIC_STEPS as a noun (震度 must be in the list)."""
    written, kana = SEISMIC_SCALE
    if not builder.words.get((to_reading(kana), written)):
        return
    builder._keeping = True
    for step, step_kana in SEISMIC_STEPS:
        builder.cur_general = None
        builder.add(kana + step_kana, written + step, 1, NUMBER_COUNTER_COST)
    builder._keeping = False


def add_counter_variants(builder):
    """Adds the voiced and half-voiced readings of the counters the list has (a counter of the
    plain reading must be there), at the plain counter's cost."""
    builder._keeping = False
    added = 0
    for kana, plain, written in COUNTER_VARIANTS:
        costs = builder.words.get((to_reading(plain), written), {})
        if 22 not in costs:
            continue
        builder.cur_general = None
        builder.add(kana, written, 22, costs[22][0])
        added += 1
    builder.notes["counter variants added"] = added


# Numbers one to ten (and 何) with the everyday counters, as people say them: the number's
# final kana doubles before k, s, t and h (一回 いっかい, 八冊 はっさつ, 十分 じゅっぷん) and the
# counter's h turns to p or b (三本 さんぼん, 六分 ろっぷん). The analysis cannot build these
# from the number and the counter, whose sounds changed, and without them a rare word of the
# reading takes their place (胡粉 for ごふん, 述懐 for じゅっかい); IPADIC has only a few
# (三本, 三枚). Larger numbers join in front (さんじゅっぷん: 三 and 十分).
NUMBER_COUNTER_COST = 2000  # after the common words of a reading (誤解, 発見), before rare ones
NUMBER_EVERYDAY_COST = 300  # the counters of everyday talk (一回, 十分, 五個)
EVERYDAY_COUNTERS = {"回", "分", "個", "本", "歳", "冊", "匹", "杯", "階", "件", "回目"}
TENS = [("二", "ニ"), ("三", "サン"), ("四", "ヨン"), ("五", "ゴ"), ("六", "ロク"), ("七", "ナナ"),
        ("八", "ハチ"), ("九", "キュウ")]
NUMBER_READINGS = [  # (kanji, plain reading, doubled reading or None)
    ("一", "イチ", "イッ"), ("二", "ニ", None), ("三", "サン", None), ("四", "ヨン", None),
    ("五", "ゴ", None), ("六", "ロク", "ロッ"), ("七", "ナナ", None), ("八", "ハチ", "ハッ"),
    ("九", "キュウ", None), ("十", "ジュウ", "ジュッ"), ("何", "ナン", None),
]
# (written, reading, sound class): k, s, t: the number doubles (一, 六 before k only, 八, 十);
# h: it doubles and the counter takes p, and after 三 and 何 the counter takes b (or p where
# given: "hp"), after 四 p as well for 分 ("hp4"); a second letter g or z: the counter's first
# sound voiced after 三 and 何 (三階 さんがい, 三足 さんぞく), a final + where the plain sound is
# said as well (三階 さんかい, behind the voiced one). Counters whose sound never changes
# (枚, 台) the analysis builds from the number and the counter.
NUMBER_COUNTERS = [
    ("個", "コ", "k"), ("回", "カイ", "k"), ("階", "カイ", "kg+"), ("曲", "キョク", "k"),
    ("件", "ケン", "k"), ("軒", "ケン", "kg"), ("缶", "カン", "k"), ("巻", "カン", "k"),
    ("か月", "カゲツ", "k"), ("カ月", "カゲツ", "k"), ("ヶ月", "カゲツ", "k"), ("か所", "カショ", "k"),
    ("冊", "サツ", "s"), ("歳", "サイ", "s"), ("才", "サイ", "s"), ("足", "ソク", "sz"),
    ("週間", "シュウカン", "s"), ("種類", "シュルイ", "s"), ("社", "シャ", "s"), ("周", "シュウ", "s"),
    ("章", "ショウ", "s"), ("勝", "ショウ", "s"), ("席", "セキ", "s"), ("隻", "セキ", "s"),
    ("頭", "トウ", "t"), ("通", "ツウ", "t"), ("着", "チャク", "t"), ("点", "テン", "t"),
    ("等", "トウ", "t"), ("丁", "チョウ", "t"),
    ("分", "フン", "hp4"), ("本", "ホン", "hb"), ("匹", "ヒキ", "hb"), ("杯", "ハイ", "hb"),
    ("泊", "ハク", "hp"), ("発", "ハツ", "hp"), ("票", "ヒョウ", "hb"), ("歩", "ホ", "hp"),
    ("品", "ヒン", "hp"), ("編", "ヘン", "hp"),
    ("回目", "カイメ", "k"), ("個目", "コメ", "k"),
]
HALF_VOICED = {"フ": "プ", "ホ": "ポ", "ヒ": "ピ", "ハ": "パ", "ヘ": "ペ"}
VOICED = {"フ": "ブ", "ホ": "ボ", "ヒ": "ビ", "ハ": "バ", "ヘ": "ベ", "カ": "ガ", "ケ": "ゲ",
          "ソ": "ゾ"}


def number_counter_readings(number, plain, doubled, counter, cls):
    """The readings of a number and a counter said together, the usual one first."""
    first = counter[0]
    sound = cls[0]
    if sound == "h":
        if number in ("三", "何"):
            changed = (HALF_VOICED if "p" in cls else VOICED)[first] + counter[1:]
            return [plain + changed]
        if number == "四" and "4" in cls:
            return [plain + HALF_VOICED[first] + counter[1:]]
        if doubled:
            out = [doubled + HALF_VOICED[first] + counter[1:]]
            if number == "十":
                out.append("ジッ" + HALF_VOICED[first] + counter[1:])
            if number == "八":
                out.append(plain + counter)
            return out
        return [plain + counter]
    if number in ("三", "何") and len(cls) > 1:
        out = [plain + VOICED[first] + counter[1:]]
        if cls.endswith("+"):
            out.append(plain + counter)
        return out
    if doubled and (sound == "k" or number != "六"):
        out = [doubled + counter]
        if number == "十":
            out.append("ジッ" + counter)
        if number == "八":
            out.append(plain + counter)
        return out
    return [plain + counter]


def add_number_counters(builder):
    """Adds the numbers one to ten, the tens (二十 to 九十, whose ten doubles as 十 does) and 何
    said with a counter; a spelling IPADIC has gets the cost too if it is lower."""
    builder._keeping = False
    added = 0
    numbers = list(NUMBER_READINGS)
    for kanji, reading in TENS:
        numbers.append((kanji + "十", reading + "ジュウ", reading + "ジュッ"))
    for order, (written_counter, counter, cls) in enumerate(NUMBER_COUNTERS):
        for number, plain, doubled in numbers:
            written = number + written_counter
            if len(number) > 1:  # a ten changes as 十 does (二十分 にじゅっぷん), never as 三
                readings = [r for r in number_counter_readings("十", plain, doubled, counter, cls)
                            if r.startswith(plain[:-3])]
            else:
                readings = number_counter_readings(number, plain, doubled, counter, cls)
            for k, reading in enumerate(readings):
                # the changed sounds of the everyday counters are what people say most; a plain
                # reading (五分 ごふん) stays behind the words of its reading (ご+noun compounds)
                changed = reading != plain + counter
                base = (NUMBER_EVERYDAY_COST if changed and written_counter in EVERYDAY_COUNTERS
                        else NUMBER_COUNTER_COST)
                if 14 in builder.words.get((to_reading(reading), written), {}):
                    continue  # IPADIC knows it as an adverb too (一杯 of いっぱい): its order stays
                builder.cur_general = None
                # the spellings of one counter in the table's order (歳 before 才, か月 first)
                builder.add(reading, written, 1, base + order + 100 * k)
                added += 1
    builder._keeping = False
    builder.notes["number and counter words added"] = added


# Counters that join a number without a sound change (年, 人, 枚, 時), said with the numbers one
# to ten, 何 and, for the hours, 十一 and 十二: the analysis builds them from the number and the
# counter, but a rare word of the same reading (十念, 従妹, 余念) is one word and wins over the
# two, so the pairs are words too, at NUMBER_COUNTER_COST: after the common words of their
# reading (十字, 虹), before the rare ones.  Spans (時間, 年間, 秒) are left to the analysis and
# add_time_spans_after: as words they take 後 from the language names' 語 (二時間|語).  (written,
# reading, readings of the numbers that differ from NUMBER_READINGS: 四 is よ before 年, 人 and
# 時; 九 く and 七 しち before 時.)
PLAIN_NUMBER_COUNTERS = [
    ("年", "ネン", {"四": "ヨ"}), ("人", "ニン", {"四": "ヨ", "七": "シチ"}),
    ("時", "ジ", {"四": "ヨ", "七": "シチ", "九": "ク"}), ("枚", "マイ", {}), ("台", "ダイ", {}),
    ("円", "エン", {"四": "ヨ"}), ("倍", "バイ", {}), ("番", "バン", {}), ("番目", "バンメ", {}),
    ("度", "ド", {}),
    # counting guests and tables (何名様), platforms (三番線), school years (四年生) and tenths
    # (三割): 南明, 南蛮船 and 難燃性 are single words of the reading
    ("名", "メイ", {}), ("番線", "バンセン", {}), ("年生", "ネンセイ", {"四": "ヨ"}),
    ("割", "ワリ", {}), ("パック", "パック", {}),
    # the stations of a mountain's path (五合目): 午後+梅 of ごごうめ
    ("合目", "ゴウメ", {}),
]
PLAIN_NUMBER_HOURS = [("十一", "ジュウイチ"), ("十二", "ジュウニ")]
# Counters said as a unit of the numbers is (膳 of chopsticks and bowls of rice, ぜん as in
# さんぜん, なんぜん): made as the plain counters are, but behind the numeral words of their kana
# (何千, 三千), which people type far more often; the words that are counted with them
# (data/relations, お箸は何膳) say when the counter is meant.  A number whose kana with the
# counter are a number the engine reads itself (三膳 of さんぜん, 三千) is left out: as a word it
# would stand before the number (三膳の命).
NUMERAL_SOUND_COUNTERS = [("膳", "ゼン", ("三",))]
NUMERAL_SOUND_COUNTER_COST = 9000  # behind the rare nouns of the reading too (従前, 十全)
# The halves of the day said before an hour (午前九時, 午後四時): after them the kana of the hour
# are always the hour, never the common noun of its kana (くじ), and as one word they say so.
# Only the hours whose number the engine's kana numbers do not read alone (よ of 四, く of 九):
# the others it reads as a number and its counter, in the notation the user chose (午後6時).
CLOCK_HALVES = [("午前", "ゴゼン"), ("午後", "ゴゴ")]
CLOCK_HALF_NUMBERS = ("ヨ", "ク")

# Counters said with the native numerals ひと and ふた (一駅 ひとえき, 二晩 ふたばん, 一箱, 二袋):
# the parser reads only the Sino-Japanese numbers, and without the pair a word of the kana run
# together takes its place (一重|機 for ひとえき). Made where the list lacks them, at
# NUMBER_COUNTER_COST as the plain pairs are.
NATIVE_NUMBERS = [("一", "ヒト"), ("二", "フタ")]
NATIVE_NUMBER_COUNTERS = [
    ("駅", "エキ"), ("晩", "バン"), ("口", "クチ"), ("箱", "ハコ"), ("袋", "フクロ"), ("皿", "サラ"),
    ("部屋", "ヘヤ"), ("言", "コト"), ("組", "クミ"), ("桁", "ケタ"), ("切れ", "キレ"),
    ("粒", "ツブ"), ("品", "シナ"), ("山", "ヤマ"), ("手", "テ"), ("パック", "パック"),
    ("回り", "マワリ"), ("休み", "ヤスミ"), ("月", "ツキ"), ("株", "カブ"), ("束", "タバ"),
]


def add_native_number_counters(builder):
    """Adds the words of NATIVE_NUMBER_COUNTERS with 一 and 二 where the list lacks them."""
    builder._keeping = True
    added = 0
    for written_counter, counter in NATIVE_NUMBER_COUNTERS:
        for number, native in NATIVE_NUMBERS:
            reading, written = native + counter, number + written_counter
            if builder.words.get((to_reading(reading), written)):
                continue
            builder.cur_general = None
            builder.add(reading, written, 1, NUMBER_COUNTER_COST)
            added += 1
    builder._keeping = False
    builder.notes["native number and counter words added"] = added


def add_plain_number_counters(builder):
    """Adds the words of PLAIN_NUMBER_COUNTERS (一人 and 二人 are read ひとり, ふたり: not made);
    they are kept whatever the counts of their reading's forms say (二番目 beside 二番)."""
    builder._keeping = True
    added = 0
    for written_counter, counter, changed in PLAIN_NUMBER_COUNTERS:
        numbers = [(n, plain) for n, plain, _ in NUMBER_READINGS]
        if written_counter == "時":
            numbers += PLAIN_NUMBER_HOURS
        for number, plain in numbers:
            if written_counter == "人" and number in ("一", "二"):
                continue
            reading = changed.get(number, plain) + counter
            written = number + written_counter
            if 14 in builder.words.get((to_reading(reading), written), {}):
                continue  # IPADIC knows it as an adverb too (一番, 一度): its order stays
            builder.cur_general = None
            builder.add(reading, written, 1, NUMBER_COUNTER_COST)
            if written_counter == "時":
                builder.plain_number_hours.add((to_reading(reading), written))
                for half, half_reading in CLOCK_HALVES:
                    if changed.get(number) not in CLOCK_HALF_NUMBERS:
                        break
                    builder.add(half_reading + reading, half + written, 1, NUMBER_COUNTER_COST)
                    added += 1
            added += 1
    for written_counter, counter, numerals in NUMERAL_SOUND_COUNTERS:
        for number, plain, _ in NUMBER_READINGS:
            if number in numerals:
                continue
            builder.cur_general = None
            builder.add(plain + counter, number + written_counter, 1, NUMERAL_SOUND_COUNTER_COST)
            added += 1
    builder._keeping = False
    builder.notes["plain number and counter words added"] = added


def hours_after_common_nouns(words, pairs, common):
    """Puts each hour of a clock that add_plain_number_counters makes (二時, 十時) behind the
    common nouns of its reading (虹, 十字): the general costs know no such pair and rank it by the
    missing-word offset alone, ahead of an everyday noun whose UniDic cost is high.  The engine
    reads the number and the hour where the words after them ask for a time (二時に, 十時まで).
    The other counters keep their place: a number with 台 or 人 is said far more often than a
    common noun of its kana (一台 before 一代)."""
    last_common = {}
    for reading, cost, written, h in words:
        if (reading, written) in common and stand_in_class(h) == 0 and (reading, written) not in pairs:
            last_common[reading] = max(last_common.get(reading, cost), cost)
    out = []
    for reading, cost, written, h in words:
        if (reading, written) in pairs and reading in last_common and cost <= last_common[reading]:
            cost = last_common[reading] + 1
        out.append((reading, cost, written, h))
    return out


# A time span and 後 said together (三日後, 一週間後, 三時間後, 十分後): the suffix 語 of language
# names is far cheaper than the suffix 後 (EDICT marks the noun 語 common), and a time span is
# never followed by 語, so the span takes its 後 as one word. The spans that are words of the
# list (a number and a counter whose sound changes, the days) are added with 後 whole, at the
# cost of a number and counter; the counters a number joins unchanged (時間, 年, 秒) are added
# with 後 as counters, at the counter's own cost; 数 spans (数日後) are added whole.
TIME_SPAN_COUNTERS = {"週間", "か月", "カ月", "ヶ月", "分"}
DAY_SPANS = [("二日", "フツカ"), ("三日", "ミッカ"), ("四日", "ヨッカ"), ("五日", "イツカ"),
             ("六日", "ムイカ"), ("七日", "ナノカ"), ("八日", "ヨウカ"), ("九日", "ココノカ"),
             ("十日", "トオカ"), ("十四日", "ジュウヨッカ"), ("二十日", "ハツカ"),
             ("数日", "スウジツ"), ("数年", "スウネン"), ("数時間", "スウジカン"),
             ("数週間", "スウシュウカン"), ("数か月", "スウカゲツ"), ("数ヶ月", "スウカゲツ"),
             ("数分", "スウフン"), ("数秒", "スウビョウ"), ("数十年", "スウジュウネン"),
             ("一年", "イチネン"), ("一日", "イチニチ"), ("一時間", "イチジカン")]
TIME_SPAN_WORD_COUNTERS = [("時間", "ジカン"), ("年", "ネン"), ("秒", "ビョウ"), ("日", "ニチ"),
                           ("週間", "シュウカン"), ("か月", "カゲツ"), ("ヶ月", "カゲツ"),
                           ("年間", "ネンカン"), ("日間", "ニチカン")]
TIME_SPAN_AFTER = ("後", "ゴ")


def add_time_spans_after(builder):
    """Adds the time spans with 後 (after add_number_counters, whose words it extends)."""
    builder._keeping = False
    builder.cur_general = None
    added = 0
    after, after_reading = TIME_SPAN_AFTER
    spans = []
    numbers = {n for n, _, _ in NUMBER_READINGS} | {k + "十" for k, _ in TENS}
    counters = [c for c, _, _ in NUMBER_COUNTERS if c in TIME_SPAN_COUNTERS]
    # the words of a number and a counter, found in one pass over the list, by counter
    span_counters = {}
    for c in counters:
        for n in numbers:
            span_counters.setdefault(n + c, set()).add(c)
    by_counter = {c: [] for c in counters}
    for (reading, written), costs in builder.words.items():
        if written in span_counters and 1 in costs:
            for c in span_counters[written]:
                by_counter[c].append((to_katakana(reading), written, costs[1][0]))
    for c in counters:
        spans.extend(by_counter[c])
    for written, kana in DAY_SPANS:
        spans.append((kana, written, NUMBER_COUNTER_COST))
    for kana, written, cost in spans:
        if kana is None:
            continue
        builder.add(kana + after_reading, written + after, 1, cost)
        added += 1
    for written, kana in TIME_SPAN_WORD_COUNTERS:
        costs = builder.words.get((to_reading(kana), written), {})
        if 22 in costs:
            # the counter's general cost goes with it: 後 after a counter is as usual as the counter
            key = (to_reading(kana), written)
            builder.cur_general = builder.general.get(key + (22,), builder.general.get(key))
            builder.add(kana + after_reading, written + after, 22, costs[22][0], costs[22][1],
                        common=(to_reading(kana), written) in builder.common)
            builder.cur_general = None
            added += 1
    builder.notes["time spans with after added"] = added


LOAN_WORD_OFFSET = 1500  # a loan word of UniDic's follows the words of its reading IPADIC has


def add_loan_words(builder):
    """Adds the loan words in katakana (four characters or more) that IPADIC lacks and the
    general costs list (group "loan"), as nouns: an unknown loan word typed in kana is otherwise
    read as single kanji (あ|癖|ら|レータ for アクセラレータ)."""
    builder._keeping = False
    added = 0
    for (kana, written, group), g in builder.general_costs.items():
        if group != "loan":
            continue
        reading = to_reading(kana)
        if reading is None or (reading, written) in builder.words:
            continue
        builder.cur_general = g + LOAN_WORD_OFFSET
        builder.add(kana, written, 1, KATAKANA_WORD_COST)
        added += 1
    builder.cur_general = None
    builder.notes["loan words added"] = added


DEMONSTRATIVE_HEADS = ("こう", "そう", "ああ", "どう")


# five-row rows whose euphonic form before ta/te is the stem + っ (言っ, 立っ, 入っ)
Q_EUPHONIC_ROWS = (26, 30, 31)


def add_shadowed_euphonic_stems(builder):
    """Gives a five-row verb whose stem + っ reads as the extra one-row stem of another verb
    (言っ against 行っ, both ｲｯ) that stem too, at the verb's own cost: the conversion ranks a
    clause's words by stem length first, so 言 + った never met 行っ + た on cost, nor could the
    relation data (意見を言う) reach it."""
    builder._keeping = False
    builder.cur_general = None
    extra = set()
    for (reading, written), costs in builder.words.items():
        if 33 in costs and reading.endswith(b"\xAF") and written[-1:] in ("っ", "ッ") and \
                23 in builder.words.get((reading[:-1], written[:-1]), {}):
            extra.add(reading)
    added = 0
    for (reading, written), costs in list(builder.words.items()):
        q = reading + b"\xAF"
        if q not in extra or not any(h in costs for h in Q_EUPHONIC_ROWS):
            continue
        w = written + ("ッ" if written and "ァ" <= written[-1] <= "ヶ" else "っ")
        if 33 in builder.words.get((q, w), {}):
            continue
        hinshi = next(h for h in Q_EUPHONIC_ROWS if h in costs)
        cost, count = costs[hinshi]
        for key in ((q, w), (q, w, 33)):
            g = builder.general.get((reading, written, hinshi), builder.general.get((reading, written)))
            if g is not None:
                builder.general[key] = min(builder.general.get(key, g), g)
        if (reading, written) in builder.common:
            builder.common.add((q, w))
        if (reading, written) in builder.keep:
            builder.keep.add((q, w))
        builder.words.setdefault((q, w), {})[33] = [cost, count]
        added += 1
    builder.notes["euphonic stems shadowed by an extra stem added"] = added


def add_demonstrative_series(builder):
    """Completes the ko-so-a-do series of the adnominals in kana made with いう (IPADIC has
    そういった but not こういった, which the analysis reads as こう 行った): each such
    adnominal that begins with one head is added with the other heads, at its cost."""
    builder._keeping = False
    builder.cur_general = None
    added = 0
    for (reading, written), costs in list(builder.words.items()):
        if 15 not in costs or not is_hiragana_only(written):
            continue
        for head in DEMONSTRATIVE_HEADS:
            # the forms of いう only: こうした is also the verb after どう (どうしたの)
            if not written.startswith(head + "い"):
                continue
            for other in DEMONSTRATIVE_HEADS:
                w = other + written[len(head):]
                r = to_reading(kata(w))
                if r is None or (r, w) in builder.words:
                    continue
                builder.add(kata(w), w, 15, costs[15][0])
                added += 1
    builder.notes["demonstratives of the series added"] = added


LONG_MARK_VARIANT_OFFSET = 500  # the spelling without the long mark follows the word's cost
LONG_MARK_VARIANT_MIN = 3  # katakana characters left without the mark at least
LONG_MARK_PARTICLE_KANA = set("カガニノトモヤハデヘヲネヨサ")


def add_long_mark_variants(builder):
    """Adds the loan words in katakana that end in a long mark (ポリシー, トリガー, プランナー)
    spelt without it as well (ポリシ, トリガ, プランナ), the spelling of technical writing: else
    the analysis reads the word so typed as kana and single kanji (ポリ氏, 取りが)."""
    builder._keeping = False
    builder.cur_general = None
    added = 0
    katakana_words = {w for (_, w) in builder.words if is_katakana_only(w)}
    for (reading, written), costs in list(builder.words.items()):
        if not is_katakana_only(written) or not written.endswith("ー"):
            continue
        short = written[:-1]
        if len(short) < LONG_MARK_VARIANT_MIN or short.endswith("ー"):
            continue
        kinds = [h for h in costs if h in (1, 9)]
        if not kinds:
            continue
        r = reading[:-1]
        if (r, short) in builder.words:
            continue
        # ガソリンカ, ベビーカ: a shortened word that is another loan word and a particle takes
        # the kana of both (ガソリン|か); nobody drops the mark of カー or ヤー anyway
        if short[-1] in LONG_MARK_PARTICLE_KANA and short[:-1] in katakana_words:
            continue
        count = max(c[1] for c in costs.values())
        g = builder.general.get((reading, written))
        for h in kinds:
            builder.add(to_katakana(r), short, h, costs[h][0] + LONG_MARK_VARIANT_OFFSET, count)
            builder.variants.add((r, short))
            if g is not None:
                for key in ((r, short), (r, short, h)):
                    builder.general[key] = g + LONG_MARK_VARIANT_OFFSET
        added += 1
    builder.notes["loan words spelt without the final long mark added"] = added


PLACE_SUFFIX_READING_OFFSET = 300  # the reading in しょ follows the word's own in じょ


def add_place_suffix_readings(builder):
    """Adds the nouns that end in the place suffix 所 read じょ (避難所, 案内所, 停留所) with
    the suffix read しょ as well: people say and type both, as the dictionaries give both for
    研究所 and 保育所, where IPADIC and EDICT list one.  Else the reading in しょ falls to
    another noun with the suffix 書 (非難書, 案内書).  Words of two kanji (近所, 便所) keep their
    one reading."""
    builder._keeping = False
    builder.cur_general = None
    voiced, plain = to_reading("ジョ"), to_reading("ショ")
    added = 0
    for (reading, written), costs in list(builder.words.items()):
        if not written.endswith("所") or len(written) < 3 or not reading.endswith(voiced):
            continue
        kinds = [h for h in costs if h == 1]
        if not kinds:
            continue
        r = reading[:-len(voiced)] + plain
        if (r, written) in builder.words:
            continue
        count = max(c[1] for c in costs.values())
        g = builder.general.get((reading, written))
        for h in kinds:
            builder.add(to_katakana(r), written, h, costs[h][0] + PLACE_SUFFIX_READING_OFFSET,
                        count)
            if g is not None:
                for key in ((r, written), (r, written, h)):
                    builder.general[key] = g + PLACE_SUFFIX_READING_OFFSET
        added += 1
    builder.notes["nouns with the place suffix read しょ added"] = added


POLITE_NOUN_TAILS = "物先"


def kanji_head(written):
    """The kanji the written form begins with (墓参 of 墓参り)."""
    i = 0
    while i < len(written) and has_kanji(written[i]):
        i += 1
    return written[:i]


def compound_with_okurigana(written):
    """Whether the written form is a compound of two kanji or more with its okurigana at the end
    (墓参り beside 墓参): where the list holds both spellings of one reading as common words, お
    goes before the one with okurigana as before the kanji alone (お墓参り, not only お墓参)."""
    head = kanji_head(written)
    tail = written[len(head):]
    return (len(head) >= 2 and 0 < len(tail) <= 2 and tail[-1] != "っ"
            and is_hiragana_only(tail))


# The polite compounds written in kana whatever kanji their verb takes: the request to stop
# (おやめください, おやめになる), of 止める and 辞める alike, as notices and announcements
# write it.
POLITE_CONTINUATIVES_IN_KANA = ("ヤメ",)


def add_honorifics(builder):
    """Adds the honorific compounds people type as one word: ご before a common Sino-Japanese
    noun of two or more kanji (ご確認, ご連絡, ご参加) and お before the continuative of a common
    verb (お待ち, お聞き, お送り) or of its causative (お待たせ, お聞かせ), all as nouns taking suru (ご確認ください, お待ちする).  A
    compound whose reading already belongs to a word (ごかい 誤解, おもい 重い) is not added:
    the word stays what that reading means.  Without them the analysis takes the longest word
    of the reading, a rare one (互角 for ごかく of ご確認)."""
    builder._keeping = False
    # readings of common words: a compound of the same reading would take their place
    taken = {r for r, w in builder.words if (r, w) in builder.common}
    builder.honorific_written = {w for _, w in builder.words}
    verb_cost = builder.verb_general_costs()
    added = 0
    # ご goes with verbal nouns of Sino-Japanese words (actions and states), then with their
    # adjectival nouns (ご健康, ご不便, ご多忙) where no verbal noun took the reading (ご協力,
    # never ご強力).  Homophones of one pass are all made (ご検討 and ご健闘, ご返信 and ご変身),
    # each following its own word's cost: the first one met must not take the reading.
    for adjectival in (False, True):
        taken_before = set(taken)
        go_compounds = []
        for (reading, written), costs in list(builder.words.items()):
            if (reading, written) not in builder.common:
                continue
            if len(written) < 2 or not all(0x4E00 <= ord(ch) <= 0x9FFF for ch in written):
                continue
            verbal = 9 in costs or 12 in costs
            if verbal == adjectival or (adjectival and 39 not in costs):
                continue
            r = to_reading("ゴ") + reading
            if r in taken_before:
                continue
            cost = min(c[0] for c in costs.values()) + HONORIFIC_OFFSET
            made = 39 if adjectival else 9  # ご丁寧に, ご親切な
            go_compounds.append((r, reading, written, made, cost,
                                 builder.general.get((reading, written))))
        for r, written, made, cost, g in honorific_count_order(builder, go_compounds):
            builder.cur_general = None
            builder.add(to_katakana(r), "ご" + written, made, cost)
            if g is not None:
                builder.general[(r, "ご" + written)] = g + HONORIFIC_OFFSET
                builder.general[(r, "ご" + written, made)] = g + HONORIFIC_OFFSET
            taken.add(r)
            added += 1
    verb_compounds = []
    frequent_only = builder.frequent_only - builder.common_continuatives
    common_readings = {r for r, w in builder.common_continuatives}
    for reading_kata, written, base in builder.continuative:
        if (reading_kata, written) in frequent_only and reading_kata in common_readings:
            continue
        g = verb_cost.get(base)
        reading = to_reading(reading_kata)
        if reading is None or len(reading_kata) < 2 or not has_kanji(written):
            continue
        r = to_reading("オ") + reading
        listed = ("オ" + reading_kata, "お" + written)
        if r in taken and (listed not in builder.honorific_listed
                           or listed in builder.common_words):
            # a common word keeps its reading, unless EDICT lists the polite compound as a word
            # of its own (お呼び beside 及び, お越し): bare, the reading still gives the common
            # word first (the compound's cost is a noun's), but お呼びします, お越しください
            # are one clause with it, which the analysis prefers to 及び|します.  A compound
            # that is itself a common word (お話し) already has what the common words give.
            continue
        builder.cur_general = None
        # the general costs of verbs run higher than those of nouns: the compound, a noun, is
        # placed among common nouns, ordered by its verb's general cost, else IPADIC's
        # (会い before 逢い)
        base_cost = None
        for cut in (1, 0):
            st = (to_reading(reading_kata[:len(reading_kata) - cut]), written[:len(written) - cut])
            for h, (c, _) in builder.words.get(st, {}).items():
                if 23 <= h <= 33:
                    base_cost = c if base_cost is None else min(base_cost, c)
            if base_cost is not None:
                break
        if g is not None:
            cost = HONORIFIC_VERB_COST + max(0, g - HONORIFIC_VERB_REF) // 2
        else:
            cost = HONORIFIC_VERB_COST + (base_cost // 2 if base_cost is not None else 4000)
        verb_compounds.append(("オ" + reading_kata, "お" + written, cost, base))
    # お before the continuative of a common verb's causative (お待たせしました, お聞かせください,
    # お騒がせして): where neither a common word nor a compound of a continuative holds the
    # reading (おまかせ stays お任せ, never お負かせ)
    held = {it[0] for it in verb_compounds}
    for reading_kata, written, plain in sorted(set(builder.causative)):
        r = "オ" + reading_kata
        if r in held or to_reading(r) in taken or not has_kanji(written):
            continue
        g = verb_cost.get(plain)
        if g is None:
            continue
        verb_compounds.append((r, "お" + written,
                               HONORIFIC_VERB_COST + max(0, g - HONORIFIC_VERB_REF) // 2, None))
    made_cost = {}
    for reading_kata, written, cost in honorific_kanji_order(builder, verb_compounds):
        # a compound EDICT lists is a word, never a misleading one (お呼び beside 及び)
        builder._keeping = (reading_kata, written) in builder.honorific_listed
        builder.add(reading_kata, written, 9, cost)
        builder._keeping = False
        made_cost[reading_kata] = min(cost, made_cost.get(reading_kata, cost))
        added += 1
    for kana in POLITE_CONTINUATIVES_IN_KANA:
        r = "オ" + kana
        if r in made_cost:
            builder._keeping = True
            builder.add(r, "お" + "".join(chr(ord(ch) - 0x60) for ch in kana), 9, made_cost[r] - 1)
            builder._keeping = False
            added += 1
    # お before a common noun (お荷物, お言葉, お先, お気軽): nouns of two or more kanji, or one
    # kanji read with two kana or more; also a verb's continuative with 物 or 先, the things
    # and the addresses a shop, a station or an office names politely (お忘れ物, お買い物,
    # お飲み物, お届け先), and a compound's spelling with okurigana where its kanji alone are a
    # common word of the same reading (お墓参り beside お墓参)
    for (reading, written), costs in list(builder.words.items()):
        if (reading, written) not in builder.common or not any(h in costs for h in (1, 11, 39)):
            continue
        if not all(0x4E00 <= ord(ch) <= 0x9FFF for ch in written) and not (
                len(written) >= 3 and has_kanji(written[0]) and written[-1] in POLITE_NOUN_TAILS
                and all("\u3041" <= ch <= "\u3096" and ch != "っ" for ch in written[1:-1])
                ) and not (compound_with_okurigana(written)
                           and (reading, kanji_head(written)) in builder.common):
            continue
        if len(written) == 1 and len(to_katakana(reading)) < 2:
            continue
        r = to_reading("オ") + reading
        if r in taken or ("お" + written) in builder.honorific_written:
            continue
        builder.cur_general = None
        made = 11 if (11 in costs or 39 in costs) else 1
        builder.add(to_katakana(r), "お" + written, made,
                    min(c[0] for c in costs.values()) + HONORIFIC_OFFSET)
        g = builder.general.get((reading, written))
        if g is not None:
            for key in ((r, "お" + written), (r, "お" + written, made)):
                builder.general[key] = g + HONORIFIC_OFFSET
        added += 1
    builder.notes["honorific compounds added"] = added
    add_polite_prefixed_nouns(builder)
    add_polite_use_compounds(builder, taken)
    add_affix_compounds(builder, taken)


def add_polite_prefixed_nouns(builder):
    """Adds the prefixed nouns of POLITE_PREFIXED_NOUNS and those EDICT lists with ご (ご主人):
    each follows its noun's cost (and general cost) by HONORIFIC_OFFSET and takes its classes
    (ご返信ください, ご来場します, ご親切な).  A reading a common word holds stays that word's
    unless EDICT lists the compound; a compound the list already has is left as it is.  One of
    the same reading the passes above made from another noun (ご変身 for ごへんしん, ご新設 for
    ごしんせつ) stays, but after an authored one: the two trade their costs."""
    taken = {r for r, w in builder.words if (r, w) in builder.common}
    wanted = {}  # (prefix, noun) -> whether EDICT lists the compound
    for kana, written in builder.honorific_listed:
        if written[0] == "ご" and len(written) > 1 and all(
                0x4E00 <= ord(ch) <= 0x9FFF for ch in written[1:]):
            wanted[("ご", written[1:])] = True
    authored = set()
    for prefix, bases in POLITE_PREFIXED_NOUNS.items():
        for base in bases.split():
            authored.add((prefix, base))
            wanted.setdefault((prefix, base), False)
    by_written = {}
    bases = {b for _, b in wanted}
    for (reading, written), costs in builder.words.items():
        if written in bases:
            by_written.setdefault(written, []).append((reading, costs))
    prefixed = {}  # reading -> the prefixed words the passes above made
    for (reading, written) in builder.words:
        if written[:1] in POLITE_PREFIXED_NOUNS:
            prefixed.setdefault(reading, []).append(written)
    added = 0
    builder._keeping = True  # words of polite speech, never misleading ones
    for (prefix, base), listed in sorted(wanted.items()):
        # EDICT's list has words of the court and the temple too (ご親拝): only those of a
        # common noun are taken from it
        nouns = [(reading, costs) for reading, costs in by_written.get(base, [])
                 if any(h in costs for h in (1, 9, 11, 12, 39))
                 and ((prefix, base) in authored or (reading, base) in builder.common)]
        if not nouns:
            continue
        reading, costs = min(nouns, key=lambda it: min(c[0] for c in it[1].values()))
        r = to_reading("ゴ" if prefix == "ご" else "オ") + reading
        if (r, prefix + base) in builder.words:
            # made already from its noun by the pass above, at its noun's place among the
            # nouns of the sound (お籍 before お席, お橋 before お箸): the polite noun people
            # say goes first
            if (prefix, base) in authored:
                put_before_prefixed_rivals(builder, r, prefix + base, prefixed.get(r, ()))
            continue
        cost = min(c[0] for c in costs.values()) + HONORIFIC_OFFSET
        g = builder.general.get((reading, base))
        if g is not None:
            g += HONORIFIC_OFFSET
        if r in taken and not listed:
            if (prefix, base) not in authored:
                continue
            # an authored polite noun of a reading a common word holds (お口 beside 奥地) is
            # there to be chosen where the context asks for it (お口に合う), behind the common
            # word, which the bare reading still gives
            holders = [w for (rr, w) in builder.words if rr == r and (rr, w) in builder.common]
            cost = max([cost] + [min(c[0] for c in builder.words[(r, w)].values()) + 1
                                 for w in holders])
            if g is not None:
                g = max([g] + [builder.general[(r, w)] + 1 for w in holders
                               if (r, w) in builder.general])
        made = 9 if (9 in costs or 12 in costs) else 39 if (39 in costs or 11 in costs) else 1
        builder.cur_general = None
        builder.add(to_katakana(r), prefix + base, made, cost)
        if g is not None:
            for key in ((r, prefix + base), (r, prefix + base, made)):
                builder.general[key] = g
        if (prefix, base) in authored:
            put_before_prefixed_rivals(builder, r, prefix + base, prefixed.get(r, ()))
        added += 1
    builder._keeping = False
    builder.notes["polite prefixed nouns added"] = added


# What a shop asks of the goods it wraps and what a notice says a thing is for: ご and a noun with
# 用 after it (ご自宅用, ご贈答用, ご家庭用), the polite compound with the suffix of purpose.
POLITE_USE_SUFFIX = ("ヨウ", "用")


def add_polite_use_compounds(builder, taken):
    """Adds each polite compound of ご and a noun in kanji (ご贈答, ご家庭) with 用 after it as a
    noun, at the compound's cost: the analysis otherwise weighs ご's kana with the noun's against
    the words of their sound (五臓|東洋 for ご贈答用).  A reading a common word holds keeps it."""
    kana, suffix = POLITE_USE_SUFFIX
    tail = to_reading(kana)
    added = 0
    for (reading, written), costs in list(builder.words.items()):
        if len(written) < 3 or written[0] != "ご" or not any(h in costs for h in (1, 9)):
            continue
        if not all(0x4E00 <= ord(ch) <= 0x9FFF for ch in written[1:]):
            continue
        r = reading + tail
        if r in taken or (r, written + suffix) in builder.words:
            continue
        builder.cur_general = None
        builder.add(to_katakana(r), written + suffix, 1, min(c[0] for c in costs.values()))
        g = builder.general.get((reading, written))
        if g is not None:
            for key in ((r, written + suffix), (r, written + suffix, 1)):
                builder.general[key] = g
        added += 1
    builder.notes["polite use compounds added"] = added


def put_before_prefixed_rivals(builder, r, written, others):
    """Makes the word (r, written) trade costs and general costs with the cheapest of the other
    words of its reading (others), when that one comes first."""
    mine = builder.words[(r, written)]
    rivals = [(min(c[0] for c in builder.words[(r, w)].values()), w) for w in others
              if w != written and w[:1] == written[:1] and builder.words.get((r, w))]
    if not rivals:
        return
    best, other = min(rivals)
    own = min(c[0] for c in mine.values())
    if best >= own:
        return
    theirs = builder.words[(r, other)]
    for costs, delta in ((mine, best - own), (theirs, own - best)):
        for c in costs.values():
            c[0] += delta
    ga, gb = builder.general.get((r, written)), builder.general.get((r, other))
    if ga is not None and gb is not None and gb < ga:
        builder.general[(r, written)], builder.general[(r, other)] = gb, ga
        for h in mine:
            if (r, written, h) in builder.general:
                builder.general[(r, written, h)] = gb
        for h in theirs:
            if (r, other, h) in builder.general:
                builder.general[(r, other, h)] = ga


def trade_in_order(groups, rank, *values):
    """Hands the values a group of words had among themselves out again in a new order: each
    getter in values is read from every member of a group, sorted (unknown values last) and
    given back to the members ranked by rank, so the first ranked takes the smallest.  Words
    only trade with words of their group, and nothing moves against words outside it.  Yields
    (member, value, ...) group by group in rank order; the sort is stable, so ties keep the
    order the members came in."""
    for members in groups:
        ranked = sorted(members, key=rank)
        columns = []
        for get in values:
            known = sorted(v for v in map(get, members) if v is not None)
            columns.append(known + [None] * (len(members) - len(known)))
        for k, member in enumerate(ranked):
            yield (member,) + tuple(column[k] for column in columns)


def group_by(items, key):
    groups = {}
    for item in items:
        groups.setdefault(key(item), []).append(item)
    return list(groups.values())


def honorific_count_order(builder, compounds):
    """Orders the ご compounds of one reading by how often their base words occur in the
    software documentation (ご検討 before ご健闘, ご参加 before ご酸化): ご goes with the
    words of requests and notices, which those texts are full of, and the costs of the list
    put a rare word first often enough.  The compounds of a reading keep the costs and general
    costs they had among themselves, handed out again in that order."""
    if not hasattr(builder, "_written_counts"):
        counts = {}
        for (kana, surface, _), n in builder.freq.items():
            key = (to_reading(kana), surface)
            counts[key] = counts.get(key, 0) + n
        builder._written_counts = counts
    traded = trade_in_order(
        group_by(compounds, lambda it: it[0]),
        lambda it: (-builder._written_counts.get((it[1], it[2]), 0), it[4]),
        lambda it: it[4], lambda it: it[5])
    return [(it[0], it[2], it[3], c, g) for it, c, g in traded]


def everyday_order_in_place(ranked, order=PREDICATE_ORDER):
    """The ranked compounds [(reading, written, cost, verb)] with the verbs of one
    PREDICATE_ORDER set swapped among their own places into the set's everyday order (お降り
    before お下り, where the more taught kanji put 下 first); the others keep their places."""
    ranks = predicate_spelling_ranks(order)
    set_of = {spelling: spellings[0] for _, *spellings in order for spelling in spellings}
    out = list(ranked)
    slots = {}
    for i, it in enumerate(ranked):
        if it[3] in set_of:
            slots.setdefault(set_of[it[3]], []).append(i)
    for places in slots.values():
        members = sorted((ranked[i] for i in places), key=lambda it: ranks[it[3]])
        for i, it in zip(places, members):
            out[i] = it
    return out


def honorific_kanji_order(builder, compounds):
    """Orders the お+continuative compounds of one reading by how common their kanji are (お取り
    before お捕り, お切り before お斬り, お会い before お合い): the verbs' general costs put rare
    verbs first, the software counts put 合う before 会う, and the polite compound follows the
    everyday verb of the sound; the verbs of a PREDICATE_ORDER set then follow its order.  The
    compounds of a reading keep the costs they had among themselves, handed out again in that
    order, so nothing moves against other words."""
    def rarity(written):
        # the school grade first (聞 before 利, 探 before 捜), then the newspaper rank
        ranks = [builder.kanji_ranks.get(ch, (HONORIFIC_RARE_KANJI, HONORIFIC_RARE_KANJI))
                 for ch in written if has_kanji(ch)]
        if not ranks:
            return (HONORIFIC_RARE_KANJI, HONORIFIC_RARE_KANJI)
        return (max(g for _, g in ranks), max(k for k, _ in ranks))
    # a compound EDICT lists as a word goes first (お掛け before お欠け)
    groups = [everyday_order_in_place(sorted(members, key=lambda it: (
        (it[0], it[1]) not in builder.honorific_listed, rarity(it[1]), it[2])))
        for members in group_by(compounds, lambda it: it[0])]
    traded = trade_in_order(groups, lambda it: 0, lambda it: it[2])
    return [(reading_kata, w, c) for (reading_kata, w, _, _), c in traded]


# Affixes that make compounds people type as one word, with what they attach to: ("before" or
# "after", kana reading, written form, parts of speech of the base, part of speech made).
# 化 is not among them: few nouns take it (最適化, 暗号化, not 以降化 or 意外化), and a compound
# made with every common noun read the particle か after it as 化 (意外かも, 原因かもしれない,
# 行こうか); the compounds EDICT lists are made instead (add_suffixed_compounds).  Nor is 者:
# the words of it are EDICT's (利用者, 管理者), and one made with every verbal noun took the
# kana of a word beginning with しゃ after the noun (我慢者, 起動者).  Nor is 外: EDICT lists
# its words (範囲外, 想定外), and one made with every common noun took が+い of the word after
# the noun (状態外|上 for 状態が|異常).
AFFIXES = [
    ("before", "サイ", "再", (9, 12), 9),  # 再起動, 再読み込み, 再設定
    ("after", "チュウ", "中", (9, 12), 1),  # 使用中, 実行中, 処理中
    ("after", "セイ", "性", (11, 12, 39), 1),  # 可能性, 安全性, 必要性
    ("after", "チ", "値", (1, 9, 12), 1),  # 最大値, 設定値, 初期値
    ("after", "ゴ", "後", (9, 12), 1),  # 使用後, 実行後
    ("after", "ジ", "時", (9, 12), 1),  # 実行時, 起動時
    ("after", "サキ", "先", (9, 12), 1),  # 接続先, 保存先
    ("after", "ダイ", "代", (1, 9, 12), 1),  # 電気代, 食事代
    ("after", "ショウ", "証", (1, 9, 12), 1),  # 保険証, 会員証, 許可証
    ("before", "ヒ", "非", (1, 9, 11, 12, 39), 1),  # 非表示, 非推奨
    ("before", "カク", "各", (1, 9, 12), 1),  # 各家庭, 各項目, 各要素
    ("after", "カノウ", "可能", (9, 12), 11),  # 実行可能, 利用可能な
    ("after", "イチ", "位置", (9, 12), 1),  # 停止位置, 開始位置
    ("after", "ニチジ", "日時", (9, 12), 1),  # 更新日時, 作成日時
    ("after", "ゴト", "毎", (9, 12), 1),  # 起動毎, 更新毎
]


# The affixes whose compounds take only base words of this many kana or more: 各 before a word of
# two kana (古都, 保護) reads the kana of a verb and こと or a noun and a suffix (書くこと as
# 各古都, 確保後 as 各保護).
AFFIX_MIN_BASE_KANA = {"各": 3}


# The affixes whose compounds keep their reading against a compound EDICT lists: the cards and
# permits of 証 (保険証, 会員証) are everyday words EDICT does not list, while the homophones it
# lists are a ministry or a badge (保健省, 会員章).
AFFIXES_BEFORE_LISTED = {"証"}


FULL_WIDTH_DIGITS = frozenset("０１２３４５６７８９")
KANJI_NUMERALS = frozenset("〇一二三四五六七八九十百千万")
_FULL_WIDTH_DIGIT = re.compile("[%s]" % "".join(map(re.escape, sorted(FULL_WIDTH_DIGITS))))
_KANJI_NUMERAL = re.compile("[%s]" % "".join(map(re.escape, sorted(KANJI_NUMERALS))))


# Place suffixes (IPADIC's 名詞,接尾,地域) whose slot after a noun a compound-ending noun of the
# same reading needs: the analysis makes a noun and a suffix one clause, so the suffix wins over
# the noun that ends compounds in running text (カーソル市 for カーソル位置, 引用府 for 引用符,
# 何も市内 for 何もしない).  (reading in katakana, place suffix, the noun that takes its place as
# a suffix or "" for none, place names that go into the list whole with the suffix): 市 read
# いち only ends place names the list holds whole (四日市); 府 ends two (大阪府, 京都府); 市内
# after a name is the name with 市 and 内.
PLACE_SUFFIX_SLOTS = [
    ("イチ", "市", "位置", ()),  # 初期位置, 垂直位置, シーク位置
    ("フ", "府", "符", (("オオサカ", "大阪"), ("キョウト", "京都"))),  # 引用符, 区切り符
    ("シナイ", "市内", "", ()),
]


def place_suffix_slots(words, slots=PLACE_SUFFIX_SLOTS):
    """Gives the slot of each place suffix of PLACE_SUFFIX_SLOTS to its noun (at the suffix's
    cost) where the list holds that noun, and lists the suffix's places whole, each at its
    name's cost."""
    out = list(words)
    have = {(w[0], w[2]): w for w in words if w[3] in (1, 9)}
    places = {(w[0], w[2]): w for w in words if w[3] == 5}
    for kana, suffix, noun, names in slots:
        reading = to_reading(kana)
        old = [w for w in out if w[0] == reading and w[2] == suffix and w[3] == 21]
        if not old:
            continue
        out = [w for w in out if w not in old]
        if noun and (reading, noun) in have:
            out.append((reading, old[0][1], noun, 21))
        for name_kana, name in names:
            base = places.get((to_reading(name_kana), name))
            if base is not None:
                out.append((to_reading(name_kana + kana), base[1], name + suffix, 5))
    return out


# Heads that end compounds of a noun as a productive suffix (いちご狩り, 質問攻め, おむつ替え,
# 温泉巡り): the continuative of a verb in the voiced reading EDICT's compounds give it, which
# IPADIC lists as a suffix for some (攻め, 替え, 巡り) at the cost of rare words and lacks for
# others (狩り); word by word the analysis read the noun's last kana with が as a particle
# (一期|がり).  Each goes in as a suffix at COMPOUND_HEAD_COST where that is cheaper.
COMPOUND_HEADS = [("ガリ", "狩り"), ("ゼメ", "攻め"), ("ガエ", "替え"), ("メグリ", "巡り"), ("ガエリ", "帰り"),
                  ("サガシ", "探し"), ("アライ", "洗い"), ("ヒロイ", "拾い"), ("マイリ", "参り"),
                  ("エラビ", "選び"), ("ボシ", "干し"), ("ガイシャ", "会社"), ("ガシ", "菓子"),
                  ("ズキ", "好き")]
COMPOUND_HEAD_COST = 6000


def compound_heads(words, heads=COMPOUND_HEADS, cost=COMPOUND_HEAD_COST):
    """Lists each head of COMPOUND_HEADS as a suffix, at COMPOUND_HEAD_COST or the cost it has."""
    out = []
    have = {}
    listed = {(to_reading(k), h) for k, h in heads}
    for w in words:
        if w[3] == 21 and (w[0], w[2]) in listed:
            have[(w[0], w[2])] = w
            continue
        out.append(w)
    for kana, head in heads:
        key = (to_reading(kana), head)
        old = have.get(key)
        out.append((key[0], min(cost, old[1]) if old else cost, head, 21))
    return out


# Counters put first among the counters of their reading, against the costs: 条 counts the
# articles of a law or a code (十七条, 憲法九条) and follows a number far more often than 乗 of
# powers, whose everyday use (二乗, 自乗) is a word of its own.
COUNTERS_FIRST = [("ジョウ", "条")]


def counters_first(words):
    """Gives each counter of COUNTERS_FIRST a cost just below the other counters of its
    reading."""
    firsts = {(to_reading(kana), written) for kana, written in COUNTERS_FIRST}
    cheapest = {}
    for reading, cost, written, h in words:
        if h == 22 and any(reading == r for r, _ in firsts):
            cheapest[reading] = min(cheapest.get(reading, cost), cost)
    out = []
    for reading, cost, written, h in words:
        if h == 22 and (reading, written) in firsts and cost > cheapest[reading]:
            cost = cheapest[reading] - 1
        out.append((reading, cost, written, h))
    return out


def is_mixed_kana(written):
    """Whether the written form mixes katakana and hiragana with no kanji (コイのぼり)."""
    return (not has_kanji(written) and any("\u30a1" <= ch <= "\u30f6" for ch in written)
            and any("\u3041" <= ch <= "\u3096" for ch in written))


def mixed_kana_after_kanji(words):
    """A plain noun spelt in katakana and hiragana mixed (コイのぼり, ジンギスカンなべ, ゴロあわせ)
    goes just after the cheapest spelling of its reading with kanji (鯉のぼり, ジンギスカン鍋,
    語呂合わせ): UniDic's corpus gives such a spelling of a text or two a cost that put it first,
    while a writer uses the kanji, or the word in one script."""
    cheapest = {}
    for reading, cost, written, h in words:
        if h == 1 and has_kanji(written):
            cheapest[reading] = min(cheapest.get(reading, cost), cost)
    out = []
    for reading, cost, written, h in words:
        if h == 1 and reading in cheapest and cost <= cheapest[reading] and is_mixed_kana(written):
            cost = cheapest[reading] + 1
        out.append((reading, cost, written, h))
    return out


def kanji_numerals_first(words):
    """A word IPADIC spells with full-width digits (４月, １番) follows the spellings of its
    reading with kanji numerals (四月, 一番): the numbers the engine reads itself come out in
    the notation the user chose, and full-width digits are nobody's first choice in running
    text.  The words of such a reading only exchange the costs they had."""
    def kind(written):
        if _FULL_WIDTH_DIGIT.search(written):
            return 2
        return 1 if _KANJI_NUMERAL.search(written) else 0
    numbered = [(i, k) for i, k in enumerate(kind(w[2]) for w in words) if k]
    exchanging = []
    for members in group_by(numbered, lambda m: words[m[0]][0]):
        # only spellings of the same part of speech exchange (四月, ４月; not the name 五津)
        digit_kinds = {words[i][3] for i, k in members if k == 2}
        members = [(i, k) for i, k in members if words[i][3] in digit_kinds]
        if {k for _, k in members} == {1, 2}:
            exchanging.append(members)
    words = list(words)
    for (i, _), cost in list(trade_in_order(exchanging, lambda m: (m[1], words[m[0]][1]),
                                            lambda m: words[m[0]][1])):
        reading, _, written, h = words[i]
        words[i] = (reading, cost, written, h)
    return words


def add_compound(builder, base, costs, reading, written, made):
    """Adds the compound (reading, written) of the base word (reading, written) of the list,
    whose costs by part of speech are costs, as part of speech made: at its base's lowest cost
    and highest count, and ordered among its homophones as its base is (再試行 before 再施行)."""
    builder.cur_general = None
    builder.add(to_katakana(reading), written, made,
                min(c[0] for c in costs.values()) + HONORIFIC_OFFSET,
                max(c[1] for c in costs.values()))
    g = builder.general.get(base)
    if g is not None:
        for key in ((reading, written), (reading, written, made)):
            builder.general[key] = g + HONORIFIC_OFFSET


def nouns_with_no_between(reading, common_readings):
    """Whether the reading reads as two common words with の between them (洗脳値 as 線+の+内,
    the second word two kana or more)."""
    i = reading.find(NO, 1)
    while 0 <= i < len(reading) - 2:
        rest = reading[i + len(NO):]
        if (reading[:i] in common_readings
                and len(rest) >= 2 and rest in common_readings and rest[0] not in (0xDE, 0xDF)):
            return True
        i = reading.find(NO, i + 1)
    return False


def add_affix_compounds(builder, taken):
    """Adds the compounds of AFFIXES with common Sino-Japanese words of two or more kanji: the
    analysis would otherwise read the affix as the common single kanji of its sound (際 for 再,
    注 for 中).  As with the honorific compounds, a reading that belongs to a common word keeps
    it, and a compound follows its base word's cost."""
    added = 0
    # a compound whose kana read as a particle and a common word (画家代 as が+課題) would take
    # the place of the two, as a rare name of that reading would (see ranked)
    common_readings = {r for (r, w), costs in builder.words.items()
                       if (r, w) in builder.common
                       and any(stand_in_class(h) == 0 and h != 41 for h in costs)}
    for (reading, written), costs in list(builder.words.items()):
        if (reading, written) not in builder.common:
            continue
        if len(written) < 2 or not all(0x4E00 <= ord(ch) <= 0x9FFF for ch in written):
            continue
        # a verbal noun that is an adverb too (是非, 一見, 相当) is used as the adverb: its
        # compounds (是非後, 相当中) only took the ご of a polite noun after it (ぜひご利用ください)
        if ADVERB in costs and (9 in costs or 12 in costs):
            continue
        for side, kana, affix, bases, made in AFFIXES:
            if not any(h in costs for h in bases):
                continue
            if kana_count(reading) < AFFIX_MIN_BASE_KANA.get(affix, 0):
                continue
            r = to_reading(kana) + reading if side == "before" else reading + to_reading(kana)
            if r in taken or particle_split(r, common_readings):
                continue
            if side == "after" and nouns_with_no_between(r, common_readings):
                continue
            w = affix + written if side == "before" else written + affix
            add_compound(builder, (reading, written), costs, r, w, made)
            if affix not in AFFIXES_BEFORE_LISTED:
                builder.affix_made.add(r)
            added += 1
    builder.notes["affix compounds added"] = added
    add_loan_word_affix_compounds(builder, taken)
    add_suffixed_compounds(builder, taken)


# IPADIC spellings whose kanji never carry the reading given them, by base form: 継 is read つぐ,
# and つながる is written 繋がる or in kana (EDICT, KANJIDIC); as the first spelling of its reading
# it stood in every form of the everyday verb (低下に継る).
MISREAD_SPELLINGS = {("ツナガル", "継る")}


# The noun suffixes of the EDICT compounds (gen_common.py --suffixed) with their readings and
# the part of speech each makes: 化 makes a noun taking suru (仮想化する).
NOUN_SUFFIXES = {"化": ("カ", 9), "度": ("ド", 1), "下": ("カ", 1), "毎": ("ゴト", 1)}
NOUN_SUFFIX_BASES = (1, 9, 11, 12, 39)
# Nouns of a condition, a control or a surrounding that take 下 (か, "under") in writing, where
# EDICT lists few such compounds (環境下, 管理下, 条件下): made as the listed ones are.
UNDER_NOUNS = """環境 管理 影響 支配 監視 制御 条件 状況 指導 統制 占領 戦時 政権 体制 指揮 保護
                 監督 規制 制約 負荷 高温 低温 高圧 真空 水面 意識 統治 圧力 庇護 戒厳""".split()


def add_suffixed_compounds(builder, taken):
    """Adds the compounds of a noun and a suffix that EDICT lists (仮想化, 優先度, 影響下) where
    the noun is a word of the list under the reading before the suffix's: else the analysis
    reads the suffix as the common word of its sound (仮想か, 優先ど).  A compound follows its
    noun's cost, as the affix compounds do; a reading that belongs to a common word keeps it."""
    added = 0
    listed = set(builder.suffixed)
    for (reading, written), costs in list(builder.words.items()):
        if written in UNDER_NOUNS and any(h in costs for h in NOUN_SUFFIX_BASES):
            listed.add((to_katakana(reading) + "カ", written + "下"))
    for reading_kata, written in sorted(listed):
        kana, made = NOUN_SUFFIXES.get(written[-1], (None, None))
        r = to_reading(reading_kata)
        if kana is None or not reading_kata.endswith(kana) or r in taken:
            continue
        if (r, written) in builder.words:
            continue
        base = (to_reading(reading_kata[:-len(kana)]), written[:-1])
        costs = builder.words.get(base)
        if not costs or not any(h in costs for h in NOUN_SUFFIX_BASES):
            continue
        add_compound(builder, base, costs, r, written, made)
        added += 1
    builder.notes["suffixed compounds added"] = added


# Affixes that make one word with a loan word (各ファイル, 全データベース, インポート後): (side,
# kana reading, written form, part of speech made, katakana characters of the loan word at
# least, parts of speech of the loan word: a prefix of one kana needs a longer word, its sound
# ending many words, ひ of ひらいた).  後 follows only loan words taking suru, as in its kanji
# compounds (使用後): a loan noun before ご is a language (スコットランド語).  時 is left out:
# the compound wins where a word begins with its じ (ソート自体 would read ソート時|体).
LOAN_WORD_AFFIXES = [
    ("before", "カク", "各", 1, 3, (1, 9)),
    ("before", "ゼン", "全", 1, 3, (1, 9)),
    ("before", "トウ", "当", 1, 3, (1, 9)),
    ("before", "ホン", "本", 1, 3, (1, 9)),
    ("before", "サイ", "再", 9, 3, (1, 9)),  # 再オープンする
    ("before", "ヒ", "非", 1, 4, (1, 9)),
    ("before", "コ", "子", 1, 4, (1, 9)),
    ("before", "アン", "アン", 9, 4, (9,)),  # アンインストールする, アンマウント
    ("before", "アン", "アン", 1, 4, (1,)),  # アンエスケープ
    ("after", "ゴ", "後", 1, 3, (9,)),  # インポート後, シャットダウン後
]


LOAN_WORD_AFFIXES_OF_THE_WEB = {"当", "本"}
WEB_LOAN_WORD_GENERAL_COST = -6700  # UniDic gives the loan words its corpus hardly saw −6502


def add_loan_word_affix_compounds(builder, taken):
    """Adds the compounds of LOAN_WORD_AFFIXES with the counted loan words in katakana: else the
    analysis reads the prefix as the noun of its sound and leaves the loan word a clause of its
    own (角 ファイル for 各ファイル), and a suffix of one kana as the cheaper noun of its
    sound (インポート語).  The affixes of the web take the common loan words the balanced corpus
    knows instead: the documentation never writes 当ホテル or 当クリニック, the web little else."""
    added = 0
    for (reading, written), costs in list(builder.words.items()):
        if not is_katakana_only(written):
            continue
        count = max(c[1] for c in costs.values())
        known = ((reading, written) in builder.common
                 and builder.general.get((reading, written), 0) <= WEB_LOAN_WORD_GENERAL_COST)
        if not count and not known:
            continue
        base_cost = min(c[0] for c in costs.values())
        for side, kana, affix, made, least, bases in LOAN_WORD_AFFIXES:
            if len(written) < least or not any(h in costs for h in bases):
                continue
            if not (known if affix in LOAN_WORD_AFFIXES_OF_THE_WEB else count):
                continue
            r = to_reading(kana) + reading if side == "before" else reading + to_reading(kana)
            w = affix + written if side == "before" else written + affix
            if r in taken or (r, w) in builder.words:
                continue
            builder.cur_general = None
            builder.add(to_katakana(r), w, made, base_cost + HONORIFIC_OFFSET, count)
            added += 1
    builder.notes["loan word affix compounds added"] = added


COMPOUND_COST = 5000  # a common compound IPADIC lacks, before the common bonus
NUMERALS = set("〇一二三四五六七八九十百千万億兆")


def add_common_compounds(builder):
    """Adds the common words of the general vocabulary (EDICT's "(P)") that IPADIC lacks and
    that are written in two or more kanji alone: compounds people type as one word (携帯電話,
    自動販売機, 地球温暖化), which the analysis would otherwise split where the longest word it
    finds ends (形態 電話, 自動 飯場 域).  A compound whose last part is a noun taking suru
    takes suru too (通信販売する), one ending in 的 is an adjectival noun (個人的な); numbers
    (九十) are left to the grammar."""
    add_compounds(builder, builder.common_words, COMPOUND_COST, True, "common compounds added")


# EDICT's other compounds follow the common ones of their reading by this much.
EDICT_COMPOUND_COST = COMPOUND_COST + 3000


def add_edict_compounds(builder, pairs):
    """Adds the nouns EDICT lists in three kanji or more that it does not mark common
    (compound_words.tsv: 賞味期限, 医療機関, 厚生労働省), behind the common compounds: the
    analysis would otherwise take them apart where its longest word ends (正味|期限).  One whose
    reading a compound of AFFIXES holds goes first in that reading, as the current words do:
    the affix makes a guess of every common noun (観光値, 被災値 with the 値 of 設定値), EDICT
    lists a word people write (観光地, 被災地)."""
    add_compounds(builder, pairs, EDICT_COMPOUND_COST, False, "EDICT compounds added")
    for kana, written in sorted(pairs):
        reading = to_reading(kana)
        if reading in builder.affix_made and (reading, written) in builder.words:
            builder.listed_first.add((kana, written, ""))
    builder.notes["EDICT compounds put before the affix compounds"] = len(builder.listed_first)


def add_compounds(builder, pairs, cost, common, note):
    """Adds the (katakana reading, written form) pairs written in two kanji or more alone that
    the list lacks, as nouns or as what their last part makes them."""
    builder._keeping = False
    builder.cur_general = None
    # the last parts of two kanji or more looked up below; the rest of the list is not gathered
    wanted = {written[cut:] for _, written in pairs for cut in range(1, len(written) - 1)}
    tails = {}  # written form of two kanji or more -> (reading, part of speech) of the list
    for (r, w), costs in builder.words.items():
        if w in wanted:
            tails.setdefault(w, []).extend((r, h) for h in costs)
    added = 0
    for kana, written in sorted(pairs):
        if len(written) < 2 or not all(0x4E00 <= ord(ch) <= 0x9FFF or ch == "々"
                                       for ch in written):
            continue
        if all(ch in NUMERALS for ch in written):
            continue
        reading = to_reading(kana)
        if reading is None or (reading, written) in builder.words:
            continue
        made = 1
        if written.endswith("的"):
            made = 39
        else:
            # the longest last part of two kanji or more that the list has with its reading
            for cut in range(1, len(written) - 1):
                parts = tails.get(written[cut:])
                if not parts:
                    continue
                kinds = {h for r, h in parts if reading.endswith(r)}
                if kinds:
                    made = 9 if kinds & {9, 12} else 1
                    break
        builder.add(kana, written, made, cost, 0, common)
        added += 1
    builder.notes[note] = added


def listed_pairs(builder, pairs):
    """The (kana, written) pairs of a hand or derived table in a stable order, each with its
    reading and the costs the list already holds for it (None where it lacks the word); words
    added from them are kept as they are, outside any general word's cost."""
    builder._keeping = False
    builder.cur_general = None
    for kana, written in sorted(pairs):
        reading = to_reading(kana)
        if reading is None:
            continue
        yield kana, written, reading, builder.words.get((reading, written))


def prefer_organisations(builder, pairs):
    """Puts the names of organisations (organisation_names.tsv, from ENAMDICT) that the list
    holds as EDICT's compounds before the other compounds of their reading, and adds those it
    lacks as names of organisations: where a ministry and its minister read alike and tie on
    cost (厚生労働省, 厚生労働相), the named body is the one written of."""
    moved = added = 0
    for kana, written, reading, costs in listed_pairs(builder, pairs):
        if costs is None:
            builder.add(kana, written, 6, EDICT_COMPOUND_COST)
            added += 1
            continue
        for entry in costs.values():
            if entry[0] == EDICT_COMPOUND_COST:
                entry[0] -= 1
                moved += 1
    builder.notes["organisations put before the compounds of their reading"] = moved
    builder.notes["organisations added"] = added


# A station, ward, city, prefecture, airport or line is added only where the general costs rank
# its name at least this well known (渋谷 -2055, 世田谷 79): ENAMDICT lists every small station
# of the country, and their long readings would take ordinary words run together.
PLACE_MAX_GENERAL = 300


def add_place_names(builder, rows):
    """Adds ENAMDICT's stations, wards, cities, prefectures, airports and lines (place_names.tsv:
    新宿駅, 渋谷区, 羽田空港) whose name the list holds as a well-known place with the reading it
    has in them, as names of places, at the cost of EDICT's compounds: else the analysis reads
    the suffix as a word of its sound joined to what is before it (真珠苦役 for 新宿駅, 渋訳 for
    渋谷区).  A reading a common word holds is left to it."""
    builder._keeping = False
    builder.cur_general = None
    common_readings = {r for r, _ in builder.common}
    added = 0
    for kana, written, suffix in sorted(rows):
        reading = to_reading(kana)
        name = written[:-len(suffix)]
        sound = PLACE_SUFFIX_SOUNDS.get(suffix)
        if reading is None or sound is None or not reading.endswith(sound):
            continue
        name_reading = reading[:-len(sound)]
        if suffix in MAJOR_PLACE_SUFFIXES:
            builder.major_places.add((name_reading, name))
        if (reading, written) in builder.words or reading in common_readings:
            continue
        if 5 not in builder.words.get((name_reading, name), {}):
            continue
        general = builder.general.get((name_reading, name))
        if general is None or general > PLACE_MAX_GENERAL:
            continue
        builder.add(kana, written, 5, EDICT_COMPOUND_COST)
        added += 1
    builder.notes["stations, wards, cities, airports and lines added"] = added


# People of today the whole country knows by name, whom ENAMDICT does not list with the years of
# their life (it lists few born after 1990, and a given name in kana not at all): the champions
# of shogi and go, and the players the news names every week.  A closed list of general
# knowledge, in the columns of full_names.tsv.
PEOPLE_OF_TODAY = (
    ("フジイソウタ", "藤井聡太", "フジイ", "藤井"), ("イヤマユウタ", "井山裕太", "イヤマ", "井山"),
    ("オオタニショウヘイ", "大谷翔平", "オオタニ", "大谷"),
    ("オオサカナオミ", "大坂なおみ", "オオサカ", "大坂"), ("ニシコリケイ", "錦織圭", "ニシコリ", "錦織"),
    ("ハニュウユヅル", "羽生結弦", "ハニュウ", "羽生"), ("イノウエナオヤ", "井上尚弥", "イノウエ", "井上"),
    ("ハチムラルイ", "八村塁", "ハチムラ", "八村"), ("クボタケフサ", "久保建英", "クボ", "久保"),
    ("ミトマカオル", "三笘薫", "ミトマ", "三笘"), ("イケエリカコ", "池江璃花子", "イケエ", "池江"),
    ("ウチムラコウヘイ", "内村航平", "ウチムラ", "内村"),
)


# The titles of works (work_titles.tsv, from ENAMDICT) are added only where no word of the list
# holds their reading: a title that is a phrase of everyday words (黒猫, 神曲 of 新曲) is left to
# those words.
def add_work_titles(builder, pairs):
    """Adds ENAMDICT's titles of works (work_titles.tsv: 富嶽三十六景, 吾輩は猫である) whose
    reading the list has no word of, as names, at the cost of EDICT's compounds: else the
    analysis reads a title as the words of its kana (不学三十六刑)."""
    held = {r for r, _ in builder.words}
    added = 0
    for kana, written, reading, costs in listed_pairs(builder, pairs):
        if costs is not None or reading in held:
            continue
        builder.add(kana, written, 8, EDICT_COMPOUND_COST)
        added += 1
    builder.notes["titles of works added"] = added


# ENAMDICT's kinds of name (gen_common.py KATAKANA_NAME_KINDS) as the list's proper nouns
KATAKANA_NAME_HINSHI = {"surname": 2, "given": 3, "person": 4, "place": 5, "organisation": 6,
                        "other": 8}
# Names in katakana follow every word of the list, EDICT's katakana nouns among them.
KATAKANA_NAME_COST = KATAKANA_WORD_COST + 3000


def add_katakana_names(builder, rows):
    """Adds ENAMDICT's names in katakana alone (katakana_names.tsv: ライプニッツ, サムソナイト,
    ミニストップ) whose reading the list has no word of, as names of their kind: else a name of
    the world typed in kana is read as kana and kanji of its sounds (サム素ないと)."""
    held = {r for r, _ in builder.words}
    added = 0
    for kana, written, kind in sorted(rows):
        hinshi = KATAKANA_NAME_HINSHI.get(kind)
        reading = to_reading(kana)
        if hinshi is None or reading is None or reading in held:
            continue
        builder._keeping = False
        builder.cur_general = None
        builder.add(kana, written, hinshi, KATAKANA_NAME_COST)
        held.add(reading)
        added += 1
    builder.notes["katakana names added"] = added


def add_well_known_places(builder, places=WELL_KNOWN_PLACES):
    """Adds the places of WELL_KNOWN_PLACES that the list lacks as a name of a place (出雲大社,
    松本城; 渋谷, which IPADIC reads しぶたに only): ranked() places them as it places the others."""
    added = 0
    for kana, written, reading, costs in listed_pairs(builder, places):
        if costs is not None and set(costs) & set(WELL_KNOWN_PLACE_KINDS):
            continue
        builder.add(kana, written, 5, EDICT_COMPOUND_COST)
        added += 1
    builder.notes["well-known places added"] = added


def add_full_names(builder, rows):
    """Adds ENAMDICT's full names of people (full_names.tsv: 夏目漱石, 宮崎駿), as names of
    people at the cost of EDICT's compounds: else the analysis cuts a famous name after its
    surname and reads the given name as ordinary words (東の警護 for 東野圭吾, ナツメ送籍 for
    夏目漱石).  The table holds only the people ENAMDICT gives the years of
    their life, the people of note, each cut into a surname and a given name ENAMDICT lists: a
    given name of an uncommon reading (駿 read はやお) is the reason to list the person, so the
    word list's own names are not asked for.  A reading a common word holds, or begins, is left
    to it."""
    builder._keeping = False
    builder.cur_general = None
    common_readings = {r for r, _ in builder.common}
    # the beginnings of the common words: a name there takes the kana of the word with what
    # follows read as a particle (永井愛+だ for 長い間)
    common_starts = {r[:n] for r, _ in builder.common_words for n in range(2, len(r))}
    person_costs = {}
    for (r, w), costs in builder.words.items():
        if 4 in costs:
            person_costs.setdefault(r, []).append(costs[4][0])
    added = set()
    for kana, written, surname_kana, surname in sorted(rows):
        reading, surname_reading = to_reading(kana), to_reading(surname_kana)
        if (reading is None or surname_reading is None or not reading.startswith(surname_reading)
                or not written.startswith(surname)):
            continue
        if (reading, written) in added:
            continue
        if ((reading, written) in builder.words or reading in common_readings
                or kana in common_starts):
            continue
        # IPADIC's spelling of the same person (葛飾北斉 beside 葛飾北斎) follows ENAMDICT's,
        # the spelling of the people of note
        builder.add(kana, written, 4,
                    min([EDICT_COMPOUND_COST] + [c - 1 for c in person_costs.get(reading, ())]))
        added.add((reading, written))
    builder.notes["full names of people added"] = len(added)


# The engine's readings of the suffixes of place_names.tsv.
PLACE_SUFFIX_SOUNDS = {s: to_reading(k) for s, k in (("空港", "クウコウ"), ("駅", "エキ"),
                                                     ("区", "ク"), ("市", "シ"), ("県", "ケン"),
                                                     ("線", "セン"))}


_KANA_ENDING = re.compile("[\u3041-\u3096]+$")


def add_edict_okurigana(builder, rows):
    """Adds EDICT's nouns in kanji with okurigana (okurigana_words.tsv: 寝落ち, 置き配, 言い直し)
    whose reading the list has no word of, as nouns or nouns that take suru, at the cost of
    EDICT's compounds: else the analysis cuts them into kanji of their sounds and verb forms
    (ネオ治した for 寝落ちした).  A reading the list has is left alone where a word of it shares
    a kanji with the noun: EDICT gives many words of the list another spelling with okurigana
    (引き数 beside 引数, 秘密かぎ beside 秘密鍵), which the okurigana rule would put first; and
    where a common or counted word holds it.  Rare words of other kanji do not keep the noun
    out (高止まり beside the place name 鷹泊).  The nouns EDICT marks common (飲み会, 週明け,
    夜更かし) go in as the common compounds in kanji alone do, at their cost and as common
    words: add_common_compounds takes only those written in kanji alone."""
    builder._keeping = False
    builder.cur_general = None

    def kana_ending(written):
        m = _KANA_ENDING.search(written)
        return m.group(0) if m else None

    # the readings looked at below, of the nouns and of their kana endings: the rest of the
    # list need not be gathered
    readings = {to_reading(kana) for kana, _, _ in rows}
    ending_readings = {to_reading(kata(e)) for e in (kana_ending(w) for _, w, _ in rows) if e}
    kanji_of = {}  # reading -> the kanji of its words
    held = set()  # readings a common or counted word holds
    spellings = {}  # reading -> its words (written, costs)
    first = {}  # reading -> (cost, written) of its cheapest word
    for (r, w), costs in builder.words.items():
        if r in readings:
            kanji_of.setdefault(r, set()).update(_kanji_seq(w))
            spellings.setdefault(r, []).append((w, costs))
            if (r, w) in builder.common or any(v[1] for v in costs.values()):
                held.add(r)
        if r in ending_readings:
            c = min(v[0] for v in costs.values())
            if r not in first or (c, w) < first[r]:
                first[r] = (c, w)
    added = restored = 0
    continuatives = {(r, w) for r, w, _ in builder.continuative}
    # of EDICT's spellings of one reading, one that ends in kana where another writes that
    # part in a kanji of common use (質問ぜめ beside 質問攻め, 挨拶まわり beside 挨拶回り) goes
    # behind it: a tie left them to the byte order, which puts kana first.  Not where the list
    # writes the kana ending in kana first, as a word of its own (予定どおり, 意気地なし)
    def common_kanji(written):
        return sum(1 for ch in written
                   if 1 <= builder.kanji_ranks.get(ch, (0, 0))[1] <= COMMON_USE_GRADE)

    def kana_ending_of_its_own(written):
        ending = kana_ending(written)
        return ending is not None and first.get(to_reading(kata(ending)), (0, ""))[1] == ending
    most = {}
    for kana, written, _ in rows:
        most[kana] = max(most.get(kana, 0), common_kanji(written))
    for kana, written, kind in sorted(rows):
        reading = to_reading(kana)
        if reading is None:
            continue
        behind = 0 if kana_ending_of_its_own(written) else most[kana] - common_kanji(written)
        common = (kana, written) in builder.common_words
        kinds = (9 if kind == "vs" else 1,)
        if reading in held or kanji_of.get(reading, set()) & set(_kanji_seq(written)):
            # the same noun written with less okurigana (書取, 入学祝, 合掌造) and nothing else:
            # the spelling that writes it goes in beside it, in its parts of speech, and the
            # okurigana rule of ranked() orders the two.  A spelling the documentation counts
            # (引数) or the rule's fixed nouns (受付) keep their reading.
            rivals = [(w, costs) for w, costs in spellings.get(reading, ())
                      if (reading, w) in builder.common or any(v[1] for v in costs.values())
                      or set(_kanji_seq(w)) & set(_kanji_seq(written))]
            if not rivals or not all(
                    _drops_okurigana(w, written) and not holds_fixed_noun(w)
                    and not any(v[1] for v in costs.values()) for w, costs in rivals):
                continue
            # a shorter spelling EDICT marks common is a spelling of usage (学割, 時間割,
            # 前売券): EDICT marks every spelling of a common word, so which of them usage
            # writes is not told, and the shorter keeps its reading; but not against the noun
            # of a common verb's continuative, spelt as the verb is (書き取り of 書き取る)
            if (any((reading, w) in builder.common for w, _ in rivals)
                    and (kana, written) not in continuatives):
                continue
            kinds = sorted({h for _, costs in rivals for h in costs if h in (1, 9)})
            if not kinds:
                continue
            restored += 1
        else:
            added += 1
        for h in kinds:
            builder.add(kana, written, h,
                        (COMPOUND_COST if common else EDICT_COMPOUND_COST) + behind, 0, common)
    builder.notes["EDICT nouns with okurigana added"] = added
    builder.notes["EDICT nouns with okurigana added beside a shorter spelling"] = restored


# Compounds of 不足 take rendaku or not as the speaker says them (人手不足 ひとでぶそく and
# ひとでふそく, 睡眠不足): EDICT and IPADIC give the voiced reading only, and the plain one then
# fell apart into a particle and the noun (人で|不足).  The plain reading is added behind the
# voiced one.
UNVOICED_VARIANTS = [("ブソク", "フソク", "不足")]
UNVOICED_OFFSET = 100


def add_unvoiced_variants(builder):
    """Adds the plain reading of the compounds of UNVOICED_VARIANTS that the list has in the
    voiced reading only, as the same part of speech, UNVOICED_OFFSET behind."""
    builder._keeping = False
    builder.cur_general = None
    added = 0
    for voiced, plain, written_tail in UNVOICED_VARIANTS:
        voiced_r = to_reading(voiced)
        for (reading, written), costs in list(builder.words.items()):
            if (not written.endswith(written_tail) or len(written) <= len(written_tail)
                    or not reading.endswith(voiced_r) or len(reading) <= len(voiced_r)):
                continue
            kana = to_katakana(reading[:-len(voiced_r)]) + plain
            if (to_reading(kana), written) in builder.words:
                continue
            for hinshi, (cost, _count) in sorted(costs.items()):
                builder.add(kana, written, hinshi, cost + UNVOICED_OFFSET)
            added += 1
    builder.notes["unvoiced readings added"] = added


CURRENT_WORD_COST = EDICT_COMPOUND_COST


def add_current_words(builder, rows):
    """Adds the everyday words of today that IPADIC lacks (current_words.tsv, chosen by hand:
    既読, コロナ禍, 婚活), as nouns or nouns taking suru; ranked() puts them, and those of the
    table IPADIC has (熱中症, 産休), before the other words of their reading, as PREFERRED
    does: the counts and costs, older than the words, rank them behind rare words (奇特,
    熱中証, 参究)."""
    builder._keeping = False  # ranked() keeps them as it keeps PREFERRED's words
    builder.cur_general = None
    added = 0
    for kana, written, kind in sorted(rows):
        reading = to_reading(kana)
        if reading is None or (reading, written) in builder.words:
            continue
        builder.add(kana, written, 9 if kind == "vs" else 1, CURRENT_WORD_COST)
        added += 1
    builder.notes["current words added"] = added


# Continuatives of one kana that make a purpose compound people write (見に行く, 寝に行く); the
# others (着に行く) would take the reading of a set phrase (気に入った).
PURPOSE_SHORT = {"ミ", "ネ"}
# Only verbs the general costs rank at least this common make one.  A compound costs
# PURPOSE_BASE and half its verb's general cost above PURPOSE_REF; the spellings of one reading
# follow PREDICATE_ORDER where it lists them (取りに行く before 捕りに行く), else the general
# costs (会いに行く before 合いに行く, where the documentation counts would put 合う first).
PURPOSE_MAX_GENERAL = -1500
# The compounds of PRODUCTIVE_SECOND_VERBS take verbs a step less common as well (減り続ける,
# 早まり始める): their second verb tells the continuative apart from the nouns of its kana,
# where に行く after a rarer verb's continuative would mostly read a noun.
PRODUCTIVE_MAX_GENERAL = -1000
PURPOSE_BASE = 6000
PURPOSE_REF = -5000


def purpose_compounds(builder, max_general=PURPOSE_MAX_GENERAL):
    """The continuative of a common verb with に行く or に来る (買いに行く, 見に行く, 取りに来る),
    to be added as a verb of its own once the verbs are ranked (place_purpose_compounds).  The purpose construction is everyday Japanese,
    but the analysis weighs a bare continuative before に against the nouns of its reading and
    chooses the noun (パンを下位に行く, 鳥に行く)."""
    verb_cost = builder.verb_general_costs()
    out = []
    for reading_kata, written, base in sorted(set(builder.continuative)):
        if not has_kanji(written) or (len(reading_kata) < 2 and reading_kata not in PURPOSE_SHORT):
            continue
        g = verb_cost.get(base)
        if g is not None and g <= max_general:
            out.append((reading_kata, written, base, PURPOSE_BASE + (g - PURPOSE_REF) // 2))
    # the everyday order of PREDICATE_ORDER: the costs of a reading's spellings are handed out
    # again in that order
    rank = predicate_spelling_ranks()
    groups = {}
    for i, (reading_kata, _, _, _) in enumerate(out):
        groups.setdefault(reading_kata, []).append(i)
    for members in groups.values():
        if not any(out[i][2] in rank for i in members):
            continue
        # the listed spellings first, in their order; the others after them by their costs
        costs = sorted(out[i][3] for i in members)
        order = sorted(members, key=lambda i: (rank.get(out[i][2], len(rank)), out[i][3]))
        for i, cost in zip(order, costs):
            out[i] = out[i][:3] + (cost,)
    return [(r, w, c) for r, w, _, c in out]


# The verbs of motion a purpose compound ends in, as the stems they are stored as: 行く as its
# ka-row stem with the one-row stem of 行っ (both or neither), 来る as its three heads (each
# alone).  The last field is the classes whose stems take the same endings.
PURPOSE_ENDINGS = (
    ((("ニイ", "に行", 23), ("ニイッ", "に行っ", 33)), True, range(23, 34)),
    ((("ニキ", "に来", 34), ("ニク", "に来", 34), ("ニコ", "に来", 34)), False, (33, 34)),
    ((("ニデカケ", "に出かけ", 33),), True, (33, 34)),
)


def place_purpose_compounds(words, compounds, notes, places=frozenset()):
    """Adds the purpose compounds to the ranked words [(reading, cost, written, hinshi)].  A
    stem whose reading is that of a verb taking the same endings is left out (着に行った would
    take 気に入った), and so is a continuative of the kana of a place (places: 海に行く, not
    生みに行く).  Other words of the reading stay apart, as their endings differ (鶏肉
    beside the head of 取りに来る, 醜い beside 見に来る)."""
    stems_of = {}
    for w in words:
        stems_of.setdefault(w[0], set()).add(w[3])
    added = 0
    for reading_kata, written, cost in compounds:
        if reading_kata in places:
            continue
        for stems, together, rivals in PURPOSE_ENDINGS:
            made = [(to_reading(reading_kata + kana), written + tail, h) for kana, tail, h in stems]
            free = [m for m in made if m[0] is not None
                    and not any(h in rivals for h in stems_of.get(m[0], ()))]
            if not free or (together and len(free) < len(made)):
                continue
            for reading, w, h in free:
                words.append((reading, cost, w, h))
            added += 1
    notes["purpose compounds added"] = added
    return words


# The second verbs people put after any verb's continuative to make a verb of their own (書き
# 始める, 減り続ける, 聞き忘れる, 見直す, 読み返す): (stem reading, stem, part of speech).  The
# conversion reads the bare continuative as a clause of its own and weighs it against the nouns
# of its kana, usually rare words of the documentation (下記|始めた, 機器|忘れた); made whole, the
# compound spans both.  出す is the one second verb of a one-kana stem made (歩き出す, 降り
# 出す); 込む, 合う and 切る were measured too: their kana run into the words after a
# continuative (担い込まんど for 担いこまんど, 鳴り合って for 重なりあって); すぎる is left to the grammar, which attaches it.  かねる and かける
# (言いかねる, 言いかけた) are spelt in kana, as the auxiliary uses are written; the suffix がち
# makes an adjectival noun of the continuative (忘れがちな, なりがちだ), which the grammar
# attaches to nouns only (なりが|血だ).
PRODUCTIVE_SECOND_VERBS = (
    ("ハジメ", "始め", 33), ("ツヅケ", "続け", 33), ("オワ", "終わ", 30), ("オエ", "終え", 33),
    ("ワスレ", "忘れ", 33), ("ナオ", "直", 25), ("カエ", "返", 25), ("ダ", "出", 25),
    ("カネ", "かね", 33), ("カケ", "かけ", 33), ("ガチ", "がち", 39),
)


# The compounds of these second verbs are nouns too, the thing left half done (書きかけの手紙,
# 食べかけのパン, 読みかけ): as a verb alone the compound cannot stand before の, and the
# noun of the continuative's kana took the clause (下記|かけの).
PRODUCTIVE_NOUN_TAILS = ("かけ",)


def productive_compounds_of(reading_kata, written, seconds=PRODUCTIVE_SECOND_VERBS):
    """The stems (reading bytes, written, part of speech) of a continuative (katakana reading,
    written form) with each second verb, in the house spelling (かけ直す, as かける alone); the
    relation data finds the compounds of a verb by it too."""
    out = []
    for kana, tail, h in seconds:
        reading = to_reading(reading_kata + kana)
        if reading is not None:
            out.append((reading, partly_kana_spelling(written + tail, reading_kata + kana, h), h))
    return out


def place_productive_compounds(words, continuatives, notes, seconds=PRODUCTIVE_SECOND_VERBS):
    """Adds each common verb's continuative (the purpose compounds' list, at their costs) with
    each second verb of PRODUCTIVE_SECOND_VERBS to the ranked words as a verb.  A reading that
    holds a verb of the same endings already keeps it (IPADIC's 降り出す, 掻き出す).  A verb the
    list spells first in kana (なる, ある) makes its compounds in kana first too (なりがち before
    成りがち): the continuative is written as the verb is."""
    stems_of = {}
    first_verb = {}  # stem reading -> (cost, written, part of speech) of its first verb
    spelt = set()
    for w in words:
        stems_of.setdefault(w[0], set()).add(w[3])
        if 23 <= w[3] <= 34:
            spelt.add((w[0], w[2], w[3]))
            if w[0] not in first_verb or w[1] < first_verb[w[0]][0]:
                first_verb[w[0]] = (w[1], w[2], w[3])
    rivals = {33: (33, 34)}
    added = 0
    made_kana = set()
    lowest = {}  # continuative -> the cost of its first spelling
    for reading_kata, _, cost in continuatives:
        lowest[reading_kata] = min(cost, lowest.get(reading_kata, cost))
    for reading_kata, written, cost in continuatives:
        in_kana = False
        for cut in (0, 1):
            stem_kata = reading_kata[:len(reading_kata) - cut]
            stem = written[:len(written) - cut]
            r = to_reading(stem_kata) if stem_kata else None
            first = first_verb.get(r)
            if (first and stem and first[1] == _hiragana(r) and has_kanji(stem)
                    and (r, stem, first[2]) in spelt):
                in_kana = True
        for reading, made, h in productive_compounds_of(reading_kata, written, seconds):
            if any(r in rivals.get(h, range(23, 34)) for r in stems_of.get(reading, ())):
                continue
            words.append((reading, cost, made, h))
            added += 1
            if made[len(written):] in PRODUCTIVE_NOUN_TAILS and 1 not in stems_of.get(reading, ()):
                words.append((reading, cost, made, 1))
                added += 1
            kana = _hiragana(to_reading(reading_kata)) + made[len(written):]
            if in_kana and made.startswith(written) and (reading, kana, h) not in made_kana:
                made_kana.add((reading, kana, h))
                words.append((reading, lowest[reading_kata] - 1, kana, h))
                added += 1
    notes["productive compound verbs added"] = added
    return words


# An adverb EDICT lists as a noun too (いつも, 古く, 少し: adverbial_nouns.tsv, gen_common.py
# --adverbial-nouns) takes the particles a noun takes (いつもの, 古くから, 少しは); as an adverb
# alone its kana before one went to a rare noun of the particle's kana (いつ|喪の, 古く|殻).  It
# gets a noun of the same spelling, just behind it in its reading: the text is the same either
# way, and where the analysis weighs the two alike the adverb stays its first reading.
DEFAULT_ADVERBIAL_NOUNS = os.path.join(HERE, "adverbial_nouns.tsv")
ADVERB = 14
ADVERBIAL_NOUN = 1


def adverbs_as_nouns(words, table, notes):
    """The ranked words with a noun just behind each adverb whose (reading, spelling) the table
    lists, where the reading holds no noun of that spelling."""
    have = {(w[0], w[2]) for w in words if w[3] == ADVERBIAL_NOUN}
    added = []
    for w in words:
        if w[3] == ADVERB and (w[0], w[2]) not in have and (to_katakana(w[0]), w[2]) in table:
            added.append((w[0], w[1] + 1, w[2], ADVERBIAL_NOUN))
            have.add((w[0], w[2]))
    notes["adverbs made nouns too"] = len(added)
    return words + added


# 方 after a common verb's continuative is the way of doing it, a noun anyone makes (渡し方,
# 覚え方, 断り方); EDICT and IPADIC hold the commonest (書き方, 使い方) alone, and the others fell
# apart into a noun of the continuative's kana and the 方 of a person (私|方 for 渡し方).
MANNER_NOUN = ("カタ", "方")


def place_manner_nouns(words, continuatives, notes, noun=MANNER_NOUN):
    """Adds each common verb's continuative (the purpose compounds' list, at their costs) with
    方 to the ranked words as a noun, where no word holds the reading already (見方 beside
    味方, 生き方 and 書き方 of the list keep it)."""
    held = {w[0] for w in words}
    added = 0
    for reading_kata, written, cost in continuatives:
        reading = to_reading(reading_kata + noun[0])
        if reading is None or reading in held:
            continue
        words.append((reading, cost, written + noun[1], 1))
        added += 1
    notes["manner nouns added"] = added
    return words


# The honorifics people put after a surname (佐藤さん, 山田様, 高橋先生), and the titles the news
# and sport put there (大谷選手, 栗山監督), each pair stored as one noun: the conversion reads the honorific as a clause of its own, so the surname alone is
# weighed against the words of its reading (砂糖 before 佐藤), and a noun that ends in the
# honorific's sound takes both (高は+資産 for 高橋さん, 前+打算 for 前田さん).
NAME_HONORIFICS = [("サン", "さん"), ("サマ", "様"), ("センセイ", "先生"), ("センシュ", "選手"),
                   ("カントク", "監督")]
NAME_HONORIFIC_COST = EDICT_COMPOUND_COST


def kana_count(reading):
    """How many kana a reading has (a voicing mark is a byte of its own)."""
    return len(reading) - reading.count(0xDE) - reading.count(0xDF)


def place_name_honorifics(words, surnames, notes, taken=frozenset(), honorifics=NAME_HONORIFICS):
    """Adds each surname of SURNAME_KEEP_PEOPLE people or more (surname_counts.tsv) with each
    honorific to the ranked words [(reading, cost, written, hinshi)], as a noun.  The surname
    must have two kana or more (井さん would read as 遺産), and a reading in TAKEN (one a common
    or counted word holds: 父さん, 皆様) is left to that word; before any other word of the
    reading (ご倒産, 阿部山) the pair comes first, the spellings of one reading in the order of
    their people (伊藤さん before 伊東さん)."""
    lowest = {}
    for w in words:
        lowest[w[0]] = min(w[1], lowest.get(w[0], w[1]))
    made = {}
    for (reading, written), people in sorted(surnames.items()):
        if people < SURNAME_KEEP_PEOPLE or kana_count(reading) < 2:
            continue
        for kana, tail in honorifics:
            r = reading + to_reading(kana)
            if r not in taken:
                made.setdefault(r, []).append((-people, written + tail))
    added = 0
    for r, spellings in sorted(made.items()):
        first = min(NAME_HONORIFIC_COST, lowest.get(r, NAME_HONORIFIC_COST) - len(spellings))
        for i, (_, written) in enumerate(sorted(spellings)):
            words.append((r, first + i, written, 1))
            added += 1
    notes["surnames with an honorific added"] = added
    return words


def person_noun_honorifics(words, notes, taken=frozenset()):
    """Adds each noun of a person of the relation data in two characters or more (大家, 作家)
    whose reading a surname also holds, with さん and 様 after it, as one noun put first in its
    reading: the honorific after a surname takes the surname's spelling (大屋さん), though the
    honorific after a noun of a person is everyday speech (大家さん).  Nouns of one character
    are mostly pronouns and kin (僕, 妻), which take no honorific."""
    person_words = {}
    surname_readings = set()
    lowest = {}
    for w in words:
        lowest[w[0]] = min(w[1], lowest.get(w[0], w[1]))
        if w[3] == 2:
            surname_readings.add(w[0])
    for reading, written in _person_nouns():
        if reading in surname_readings and len(written) >= 2:
            person_words.setdefault(reading, written)
    added = 0
    for reading, written in sorted(person_words.items()):
        for kana, tail in NAME_HONORIFICS[:2]:
            r = reading + to_reading(kana)
            if r in taken:
                continue
            words.append((r, min(NAME_HONORIFIC_COST, lowest.get(r, NAME_HONORIFIC_COST) - 1),
                          written + tail, 1))
            added += 1
    notes["nouns of persons with an honorific added"] = added
    return words


def _person_nouns(path=CLASSES):
    """(reading as stored, written) of the nouns of persons of the relation data."""
    return [(to_reading(kata(reading)), written) for written, reading, classes in class_rows(path)
            if "person" in classes and has_kanji(written)]


def listed_honorifics_first(words, listed, common, notes):
    """Puts the polite compounds EDICT lists as words of their own (honorific_words.tsv) whose
    plain word is common (お先, お酒, お経, お勘定) before the other polite compounds of their
    reading in kanji (お割き, お避け, お今日, お感情), which the rules make from any common verb
    or noun and order by the plain word's cost alone; the reading's costs are handed out again
    in that order, other words keep theirs.  A reading where a listed and an unlisted compound
    share a kanji (お問い合わせ, お問合せ) is left alone: that is a choice of spelling, not of
    word, and kana spellings (ごめん) are not moved."""
    preferred = {(k, w) for k, w in listed if (to_reading(k[1:]), w[1:]) in common}
    by_reading = {}
    for i, w in enumerate(words):
        if w[2][:1] in ("お", "ご") and has_kanji(w[2][1:]):
            by_reading.setdefault(w[0], []).append(i)
    moved = 0
    for r, members in sorted(by_reading.items()):
        kana = to_katakana(r)
        first_kanji, other_kanji = set(), set()
        for i in members:
            (first_kanji if (kana, words[i][2]) in preferred
             else other_kanji).update(_kanji_seq(words[i][2]))
        if first_kanji & other_kanji:
            continue
        costs = sorted(words[i][1] for i in members)
        order = sorted(members, key=lambda i: ((kana, words[i][2]) not in preferred,
                                               words[i][1]))
        if [words[i][1] for i in order] != costs:
            moved += 1
        for i, cost in zip(order, costs):
            words[i] = (words[i][0], cost) + tuple(words[i][2:])
    notes["readings whose listed polite compounds were put first"] = moved
    # IPADIC lists some of them twice at one cost, in kanji and in kana (お先に, おさきに): the
    # same word in two spellings, where the kana would win the tie by its code alone; the
    # spelling EDICT lists goes first, one cost step before the kana, where its plain word is
    # common (not お味御付 of おみおつけ)
    preferred_written = {w for _, w in preferred}
    listed_at = {}
    for i, w in enumerate(words):
        if w[2] in preferred_written and (to_katakana(w[0]), w[2]) in preferred:
            listed_at.setdefault((w[0], w[1], w[3]), []).append(i)
    tied = 0
    for w in words:
        at = listed_at.get((w[0], w[1], w[3]))
        for i in at if at and is_hiragana_only(w[2]) else ():
            words[i] = (words[i][0], w[1] - 1) + tuple(words[i][2:])
            tied += 1
    notes["listed polite compounds put before their kana spelling of the same cost"] = tied
    return words


# The idioms of expressions.tsv (gen_common.py --expressions) by how they conjugate: the
# part of speech of their last word and the kana the stem loses.
EXPRESSION_PARTS = {"adj-i": (37, "イ"), "v1": (33, "ル"), "v5k": (23, "ク"), "v5g": (24, "グ"),
                    "v5s": (25, "ス"), "v5t": (26, "ツ"), "v5n": (27, "ヌ"), "v5b": (28, "ブ"),
                    "v5m": (29, "ム"), "v5r": (30, "ル"), "v5u": (31, "ウ"), "adj-na": (39, "")}
EXPRESSION_COST = COMPOUND_COST + 1000


def add_expressions(builder, rows):
    """Adds EDICT's idioms and proverbs (身も蓋もない, 猫の手も借りたい, 石の上にも三年) as words
    of their own: the analysis would otherwise read their particles as clause
    ends and choose each word alone (身も|フタもない).  A phrase ending in a verb or an adjective
    conjugates as that word does (肩の荷が下りた); any other is a noun."""
    builder._keeping = False
    builder.cur_general = None
    added = 0
    for kana, written, kind in sorted(rows):
        hinshi, ending = EXPRESSION_PARTS.get(kind, (1, ""))
        if ending:
            if not kana.endswith(ending) or kata(written[-1:]) != ending:
                continue
            kana, written = kana[:-1], written[:-1]
        reading = to_reading(kana)
        if reading is None or (reading, written) in builder.words:
            continue
        builder.add(kana, written, hinshi, EXPRESSION_COST, 0, False)
        added += 1
    builder.notes["expressions added"] = added


# EDICT's katakana nouns follow the loan words UniDic gives a cost by this much.
EDICT_KATAKANA_COST = KATAKANA_WORD_COST + 2000


def add_edict_katakana(builder, pairs):
    """Adds the nouns EDICT lists in katakana alone (katakana_words.tsv: スマホ, サブスク,
    エコバッグ) that the list lacks: a loan word or a clipped form typed in kana is otherwise read
    as kanji of its sounds (す真面 for スマホ)."""
    builder._keeping = False
    builder.cur_general = None
    added = 0
    for kana, written in sorted(pairs):
        reading = to_reading(kana)
        if reading is None or (reading, written) in builder.words:
            continue
        builder.add(kana, written, 1, EDICT_KATAKANA_COST)
        added += 1
    builder.notes["EDICT katakana nouns added"] = added


def add_edict_katakana_adjectival(builder, pairs):
    """Makes the words EDICT lists in katakana alone as adjectival nouns
    (katakana_adjectival_words.tsv: レトロ, セキュア, シンプル) adjectival nouns of the list too,
    at the cost of the noun where the list has one, else as new words: a loan word that takes
    な stored as a plain noun or not at all is read as kana and kanji of its sounds before な
    (レ吐露名, 偽キュアーナ)."""
    added = made = 0
    for kana, written, reading, costs in listed_pairs(builder, pairs):
        if costs is None:
            common = (reading, written) in builder.common_words
            builder.add(kana, written, 39, KATAKANA_WORD_COST if common else EDICT_KATAKANA_COST,
                        0, common)
            added += 1
        elif 39 not in costs and any(h in costs for h in (1, 9)):
            cost, count = min(costs[h] for h in (1, 9) if h in costs)
            builder.add(kana, written, 39, cost)
            made += 1
    builder.notes["EDICT katakana adjectival nouns added"] = added
    builder.notes["katakana nouns made adjectival nouns too"] = made


def add_common_adjectives(builder, pairs):
    """Adds the common adjectives in い of EDICT (common_adjectives.tsv: 仕方ない, だらしない,
    味気ない, ぬるい) that the list lacks, as adjectives at the cost of a common compound, and
    keeps them and those it has: else the grammar reads their ない as the suffix 内 or their
    kana as other words (仕方|内, だらし|内), and the documentation's text, which calls their
    kana another word's (ぬる of 塗る, はかな of 計る), would leave them out as misleading."""
    builder.cur_general = None
    added = 0
    for kana, written in sorted(pairs):
        if not kana.endswith("イ") or not written.endswith("い"):
            continue
        reading = to_reading(kana[:-1])
        if reading is None:
            continue
        builder.keep.add((reading, written[:-1]))
        if 37 in builder.words.get((reading, written[:-1]), {}):
            continue
        builder.add(kana[:-1], written[:-1], 37, COMPOUND_COST, 0, True)
        added += 1
    builder.notes["common adjectives added"] = added

# A plain noun written in hiragana alone, not common, whose kana are a common noun in kanji of
# two kana or more and a particle (IPADIC's かたは): before punctuation, where the particle split
# does not look, it took the stretch of the noun and its particle (ご希望のかたは、 for ご希望の
# 方は、).  A noun of one kana before the particle says nothing: ひと, なに and いも are everyday
# words in kana.
def without_kana_noun_and_particle(words, common, notes=None):
    heads = {r for r, c, w, h in words if h in (1, 9) and has_kanji(w) and (r, w) in common}

    def spells_noun_and_particle(r):
        return any(r.endswith(p) and r[:-len(p)] in heads and kana_count(r[:-len(p)]) >= 2
                   for p in PARTICLE_BEFORE)

    out = [w for w in words if not (w[3] == 1 and is_hiragana_only(w[2])
                                    and (w[0], w[2]) not in common
                                    and spells_noun_and_particle(w[0]))]
    if notes is not None and len(out) < len(words):
        notes["kana nouns of a common noun and a particle left out"] = len(words) - len(out)
    return out


# Compounds of one reading and part of speech at one cost that end in the same kanji (the
# compounds EDICT lists, made at one cost, and those of a noun and a suffix) go in the order of
# the words before that kanji: 紹介状 before 照会状, as 紹介 is far commoner than 照会, where the
# order of their bytes decided before.  Compounds whose last kanji differ (免税店, 免税点) stay
# as they were: the documentation counts rank the suffixes of tables and points (表, 点) first.
def break_ties_by_parts(words, notes=None):
    cost = {}
    for r, c, w, h in words:
        if c < cost.get((r, w), c + 1):
            cost[(r, w)] = c
    groups = {}
    for i, (r, c, w, h) in enumerate(words):
        if len(w) >= 3 and all(has_kanji(ch) for ch in w):
            groups.setdefault((r, c, h, w[-1]), []).append(i)
    out = list(words)
    for (r, c, h, last), members in groups.items():
        if len(members) < 2:
            continue
        scored = []
        for i in members:
            w = words[i][2]
            heads = [cost[(r[:j], w[:-1])] for j in range(1, len(r)) if (r[:j], w[:-1]) in cost]
            scored.append((not heads, min(heads, default=0), w.encode("utf-8"), i))
        scored.sort()
        if [i for *_, i in scored] == sorted(members, key=lambda i: words[i][2].encode("utf-8")):
            continue
        for rank, (*_, i) in enumerate(scored):
            out[i] = (r, c + rank, words[i][2], h)
        if notes is not None:
            notes["tied compounds ordered by their heads"] = notes.get(
                "tied compounds ordered by their heads", 0) + 1
    return out


def read_rows(path, columns):
    """The rows of a table of gen_common.py: tuples of its columns."""
    rows = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            row = tuple(line.rstrip("\n").split("\t"))
            if len(row) != columns:
                raise SystemExit("gen_wordlist: %s: expected %d columns" % (path, columns))
            rows.add(row)
    return rows


def read_surnames(path):
    """(reading, written) -> people of surname_counts.tsv; empty when the table is missing."""
    if not os.path.exists(path):
        return {}
    return {(to_reading(kana), written): int(people)
            for kana, written, people in read_rows(path, 3) if to_reading(kana) is not None}


def read_pairs(path):
    """(katakana reading, written form) pairs of a two-column table of gen_common.py."""
    return read_rows(path, 2)


def read_ipadic(folder, builder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".csv"))
    if not names:
        raise SystemExit("gen_wordlist: no CSV files in " + folder)
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            text = f.read().decode("euc_jp", errors="strict")
        for cols in csv.reader(io.StringIO(text)):
            if len(cols) < 10:
                builder.skip("malformed line")
                continue
            builder.row(cols)


def main():
    # The run builds millions of small lists, tuples and dicts and frees them by reference
    # counting alone; the cyclic collector, triggered by every few hundred allocations, would
    # walk all of them again and again, a third of the run for nothing.
    gc.disable()
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("ipadic")
    ap.add_argument("output")
    ap.add_argument("--freq", default=DEFAULT_FREQ, help="word counts (gen_freq.py)")
    ap.add_argument("--no-freq", action="store_true", help="order by IPADIC's costs alone")
    ap.add_argument("--common", default=DEFAULT_COMMON, help="common words (gen_common.py)")
    ap.add_argument("--kanji", default=DEFAULT_KANJI, help="kanji ranks (gen_common.py)")
    ap.add_argument("--suru", default=DEFAULT_SURU,
                    help="common words taking suru (gen_common.py --suru)")
    ap.add_argument("--honorifics", default=DEFAULT_HONORIFICS,
                    help="words with an honorific prefix (gen_common.py)")
    ap.add_argument("--polite-verbs", default=DEFAULT_POLITE_VERBS,
                    help="common humble and honorific verbs (gen_common.py --polite-verbs)")
    ap.add_argument("--suffixed", default=DEFAULT_SUFFIXED,
                    help="words made with a noun suffix (gen_common.py --suffixed)")
    ap.add_argument("--compounds", default=DEFAULT_COMPOUNDS,
                    help="EDICT's nouns in three kanji or more (gen_common.py --compounds)")
    ap.add_argument("--expressions", default=DEFAULT_EXPRESSIONS,
                    help="EDICT's set phrases and idioms (gen_common.py --expressions)")
    ap.add_argument("--katakana", default=DEFAULT_KATAKANA,
                    help="EDICT's nouns in katakana (gen_common.py --katakana)")
    ap.add_argument("--adjectives", default=DEFAULT_ADJECTIVES,
                    help="EDICT's common adjectives in i (gen_common.py --adjectives)")
    ap.add_argument("--katakana-adjectival", default=DEFAULT_KATAKANA_ADJECTIVAL,
                    help="EDICT's adjectival nouns in katakana alone"
                         " (gen_common.py --katakana-adjectival)")
    ap.add_argument("--surnames", default=DEFAULT_SURNAMES,
                    help="ENAMDICT's surnames with their counts (gen_common.py --surnames)")
    ap.add_argument("--organisations", default=DEFAULT_ORGANISATIONS,
                    help="ENAMDICT's names of organisations (gen_common.py --organisations)")
    ap.add_argument("--katakana-names", default=DEFAULT_KATAKANA_NAMES,
                    help="ENAMDICT's names in katakana alone (gen_common.py --katakana-names)")
    ap.add_argument("--works", default=DEFAULT_WORKS,
                    help="ENAMDICT's titles of works (gen_common.py --works)")
    ap.add_argument("--full-names", default=DEFAULT_FULL_NAMES,
                    help="ENAMDICT's full names of people (gen_common.py --full-names)")
    ap.add_argument("--places", default=DEFAULT_PLACES,
                    help="ENAMDICT's stations, wards, cities and the like (gen_common.py --places)")
    ap.add_argument("--okurigana", default=DEFAULT_OKURIGANA,
                    help="EDICT's nouns in kanji with okurigana (gen_common.py --okurigana)")
    ap.add_argument("--adverbial-nouns", default=DEFAULT_ADVERBIAL_NOUNS,
                    help="EDICT's adverbs that are nouns too (gen_common.py --adverbial-nouns)")
    ap.add_argument("--current", default=DEFAULT_CURRENT,
                    help="everyday words of today, chosen by hand (current_words.tsv)")
    ap.add_argument("--usually-kana", default=DEFAULT_USUALLY_KANA,
                    help="EDICT's words usually written in kana (gen_common.py --usually-kana)")
    ap.add_argument("--kana-costs", default=DEFAULT_KANA_COSTS,
                    help="UniDic's costs of kana against kanji spellings"
                         " (gen_general.py --kana-first)")
    ap.add_argument("--no-common", action="store_true",
                    help="without the general vocabulary's commonness")
    ap.add_argument("--general", default=DEFAULT_GENERAL,
                    help="general-domain word costs (gen_general.py)")
    ap.add_argument("--no-general", action="store_true",
                    help="order by IPADIC's costs instead of the general-domain costs")
    args = ap.parse_args()
    counts = None if args.no_freq else Counts.read(args.freq)
    general = (None if args.no_common
               else General.read(args.common, args.kanji, args.honorifics))
    if general is not None:
        general.suru = General.read_suru(args.suru)
        general.suffixed = General.read_suffixed(args.suffixed)
        general.polite_verbs = General.read_polite_verbs(args.polite_verbs)
    general_costs = None if args.no_general else read_general_costs(args.general)
    b = Builder(counts, general, general_costs)
    read_ipadic(args.ipadic, b)
    b.keep_subsidiary_verbs()
    drop_kana_compound_verbs(b)
    drop_kana_voice_verbs(b)
    purposes = purpose_compounds(b) if general is not None and general_costs is not None else []
    productive = (purpose_compounds(b, PRODUCTIVE_MAX_GENERAL)
                  if general is not None and general_costs is not None else [])
    if counts:
        add_katakana(b, counts)
    if general_costs is not None:
        add_loan_words(b)
    add_long_mark_variants(b)
    add_demonstrative_series(b)
    add_shadowed_euphonic_stems(b)
    if general is not None:
        add_common_compounds(b)
        add_honorifics(b)
        if os.path.exists(args.compounds):
            add_edict_compounds(b, read_pairs(args.compounds))
        if os.path.exists(args.expressions):
            add_expressions(b, read_rows(args.expressions, 3))
        if os.path.exists(args.katakana):
            add_edict_katakana(b, read_pairs(args.katakana))
        if os.path.exists(args.katakana_adjectival):
            add_edict_katakana_adjectival(b, read_pairs(args.katakana_adjectival))
        if os.path.exists(args.adjectives):
            add_common_adjectives(b, read_pairs(args.adjectives))
        if os.path.exists(args.organisations):
            prefer_organisations(b, read_pairs(args.organisations))
        if os.path.exists(args.places):
            add_place_names(b, read_rows(args.places, 3))
        if os.path.exists(args.full_names):
            add_full_names(b, read_rows(args.full_names, 4) | set(PEOPLE_OF_TODAY))
        if os.path.exists(args.works):
            add_work_titles(b, read_pairs(args.works))
        if os.path.exists(args.katakana_names):
            add_katakana_names(b, read_rows(args.katakana_names, 3))
        add_well_known_places(b)
        if os.path.exists(args.okurigana):
            add_edict_okurigana(b, read_rows(args.okurigana, 3))
    current = (read_rows(args.current, 3)
               if general is not None and os.path.exists(args.current) else set())
    drop_kana_negative_nouns(b)
    add_current_words(b, current)
    add_unvoiced_variants(b)
    add_place_suffix_readings(b)
    add_counter_variants(b)
    add_price_band_counters(b)
    add_counting_nouns(b)
    add_half_counters(b)
    add_seismic_steps(b)
    add_number_counters(b)
    add_plain_number_counters(b)
    add_native_number_counters(b)
    add_time_spans_after(b)
    add_halves_of_spans(b)
    add_fixed_words(b, QUOTING_ADNOMINALS, 15, QUOTING_ADNOMINAL_COST)
    add_fixed_words(b, ADVERBS_OF_EXTENT, 14, ADVERB_OF_EXTENT_COST)
    add_kana_verb_phrases(b)
    add_feeling_causatives(b)
    add_collocation_potentials(b)
    for kana, written, hinshi in SET_VERB_PHRASES:
        add_fixed_words(b, [(kana, written)], hinshi, KANA_VERB_PHRASE_COST)
    add_common_ni_adverbs(b)
    add_fixed_words(b, DEMONSTRATIVE_SURU, 35, DEMONSTRATIVE_SURU_COST)
    merged = b.merged()
    # the readings a common or counted word holds, which a surname with an honorific leaves
    taken = {w[0] for w in merged if w[4] or (w[0], w[2]) in b.common}
    words = ranked(merged, b.notes, counts.reading_hits if counts else None, b.common,
                   general, b.keep, b.general if general_costs is not None else None,
                   b.variants, read_surnames(args.surnames) if general is not None else None,
                   set(current) | b.listed_first, read_kana_first(args.usually_kana, args.kana_costs)
                   if general_costs is not None and general is not None else None,
                   b.major_places,
                   read_news_ranks() if general_costs is not None and general is not None
                   else None)
    words = kanji_numerals_first(words)
    words = counters_first(words)
    words = mixed_kana_after_kanji(words)
    words = hours_after_common_nouns(words, b.plain_number_hours, b.common)
    words = place_suffix_slots(words)
    words = compound_heads(words)
    words = place_purpose_compounds(words, purposes, b.notes, place_readings())
    words = place_productive_compounds(words, productive, b.notes)
    words = place_manner_nouns(words, purposes, b.notes)
    if general is not None and os.path.exists(args.adverbial_nouns):
        words = adverbs_as_nouns(words, read_pairs(args.adverbial_nouns), b.notes)
    if general is not None:
        words = place_name_honorifics(words, read_surnames(args.surnames), b.notes, taken)
        words = listed_honorifics_first(words, b.honorific_listed, b.common, b.notes)
        words = person_noun_honorifics(words, b.notes, taken)
    words = break_ties_by_parts(words, b.notes)
    words = without_kana_noun_and_particle(words, b.common, b.notes)
    words.sort(key=lambda w: (w[0], w[1], w[2].encode("utf-8"), w[3]))
    kept = []
    per_reading = {}
    for w in words:
        n = per_reading.get(w[0], 0)
        if n >= MAX_WORDS_PER_READING:
            b.skip("over %d words for one reading" % MAX_WORDS_PER_READING)
            continue
        per_reading[w[0]] = n + 1
        kept.append(w)
    lines = ["# system dictionary word list from mecab-ipadic (data/sysdic/gen_wordlist.py)",
             "# reading-hex\treading\twritten\thinshi\tcost"]
    for reading, cost, written, h in kept:
        lines.append("%s\t%s\t%s\t%d\t%d" % (reading.hex().upper(), shown(reading), written, h,
                                            cost))
    tmp = args.output + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, args.output)
    by_hinshi = {}
    for w in kept:
        by_hinshi[w[3]] = by_hinshi.get(w[3], 0) + 1
    print("gen_wordlist: %d IPADIC lines, %d words in %d readings" % (
        b.rows, len(kept), len(per_reading)), file=sys.stderr)
    print("gen_wordlist: by part of speech: " + ", ".join(
        "%d:%d" % (h, by_hinshi[h]) for h in sorted(by_hinshi)), file=sys.stderr)
    for note in sorted(b.notes):
        print("gen_wordlist: %d %s" % (b.notes[note], note), file=sys.stderr)
    for reason in sorted(b.skipped):
        print("gen_wordlist: skipped %d (%s)" % (b.skipped[reason], reason), file=sys.stderr)


if __name__ == "__main__":
    main()
