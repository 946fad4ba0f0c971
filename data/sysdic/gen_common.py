#!/usr/bin/env python3
"""Extracts general-domain commonness from the EDRDG dictionaries packaged in Debian.

Usage: gen_common.py [--edict EDICT] [--kanjidic KANJIDIC] [--enamdict ENAMDICT]
                     [--words OUT.tsv] [--kanji OUT.tsv]
                     [--honorifics OUT.tsv] [--suffixed OUT.tsv] [--compounds OUT.tsv]
                     [--expressions OUT.tsv] [--katakana OUT.tsv] [--okurigana OUT.tsv]
                     [--adjectives OUT.tsv]
                     [--organisations OUT.tsv] [--surnames OUT.tsv] [--places OUT.tsv]
                     [--full-names OUT.tsv] [--works OUT.tsv] [--polite-verbs OUT.tsv]
                     [--adverbial-nouns OUT.tsv]

The word counts of word_freq.tsv come from software documentation, so they say little about
the words of letters, news or daily life.  Two open dictionaries do: EDICT marks the words that
are common in general use with "(P)" (they appear in word-frequency lists of newspapers and
of everyday vocabulary), and KANJIDIC gives each kanji its newspaper frequency rank (F1 is the
most frequent of the 2,501 ranked) and its school grade (G1-G6 taught in primary school, G8 the
rest of the common-use kanji, G9 and G10 name kanji).  gen_wordlist.py reads the two tables
written here to keep common words, order them ahead of rare homophones and drop rare words made
of rare kanji.

Inputs (EUC-JP, as the Debian packages install them):

    apt-get install edict kanjidic enamdict
    data/sysdic/gen_common.py --words data/sysdic/common_words.tsv \\
                              --kanji data/sysdic/kanji_ranks.tsv \\
                              --suru data/sysdic/suru_words.tsv \\
                              --honorifics data/sysdic/honorific_words.tsv \\
                              --suffixed data/sysdic/suffixed_words.tsv \\
                              --compounds data/sysdic/compound_words.tsv \\
                              --expressions data/sysdic/expressions.tsv \\
                              --katakana data/sysdic/katakana_words.tsv \\
                              --katakana-adjectival data/sysdic/katakana_adjectival_words.tsv \\
                              --okurigana data/sysdic/okurigana_words.tsv \\
                              --organisations data/sysdic/organisation_names.tsv \\
                              --surnames data/sysdic/surname_counts.tsv \\
                              --places data/sysdic/place_names.tsv \\
                              --full-names data/sysdic/full_names.tsv \\
                              --works data/sysdic/work_titles.tsv \\
                              --katakana-names data/sysdic/katakana_names.tsv \\
                              --polite-verbs data/sysdic/polite_verbs.tsv \\
                              --adverbial-nouns data/sysdic/adverbial_nouns.tsv \\
                              --adjectives data/sysdic/common_adjectives.tsv \\
                              --usually-kana data/sysdic/usually_kana_words.tsv

--words writes the common words, UTF-8, '#' comment lines first, then one word a line:

    reading (katakana)   written form

  for every EDICT line marked (P); a word written in kana alone has that kana as both, and so
  does a word whose first sense EDICT marks as usually written in kana "(uk)" (下さい is
  common as ください).  Lines are sorted and unique; readings with characters other than kana
  are left out.

--kanji writes one kanji a line:

    kanji   newspaper frequency rank (0: unranked)   grade (0: none)

  for every KANJIDIC kanji with a rank or a grade.

--adverbial-nouns writes, in the same format, the words whose first sense EDICT marks as an
adverb and a noun ((adv,n): いつも, 古く, 少し), and the kana spelling of those usually written in
kana: gen_wordlist.py gives IPADIC's adverbs among them a noun of the same spelling, which takes
the particles after it (いつもの, 古くから).

--suru writes, in the same format, the common words whose first sense EDICT marks as taking
suru "(vs)" (寝坊 (n,vs,adj-na)): mecab-ipadic gives some of them as adjectival nouns only, and
gen_wordlist.py lets those take suru too (寝坊した).  Words written in kana alone are left out.

--honorifics writes the words EDICT lists with the honorific prefix お or ご (お呼び, お越し,
ご来店), in the same two columns as --words, the prefix written in kana (御越し as お越し):
every line whose written form is お, ご or 御 followed by kanji and perhaps kana after them,
read お... or ご..., marked common or not (the polite compounds are rarely marked).  An
expression that is such a word before 下さい (お掛け下さい) gives the word (お掛け).  These
are the compounds that are words of their own in polite speech, not a prefix put before any
noun or verb.

--polite-verbs writes, in the same two columns, the common verbs (P) whose first sense EDICT
marks as humble or honorific, "(hum)" or "(hon)" (申す, 参る, 伺う, 召し上がる): the verbs of
polite speech that mail, shops and announcements are full of and the software documentation
the counts come from never writes.  A verb whose first sense is usually written in kana "(uk)"
gives its kana spelling, as --words does (いたす, いただく).

--suffixed writes, in the same two columns, the words EDICT lists as a kanji word of two or
more kanji with one of the noun suffixes 化, 度, 下 or 毎 (仮想化, 優先度, 影響下, 週末毎), read
with the suffix's reading (か, ど, か, ごと), marked common or not: the compounds are rarely
marked, and mecab-ipadic has few of them, so the analysis reads the suffix as the common word
of its sound (仮想か, 優先ど).  Only the suffixes of SUFFIXES are taken; 化 after a loan word
in katakana alone (グループ化, デジタル化) is taken too.

--compounds writes, in the same two columns, the nouns EDICT lists in three kanji or more alone
that it does not mark common (the common ones are in --words): the compounds of news, offices
and daily life that people type as one word (賞味期限, 医療機関, 厚生労働省, 天候不順), which
the analysis would otherwise take apart where its longest word ends (正味|期限).  Entries whose
first sense EDICT marks archaic, obsolete or rare are left out, and so are numbers.  The
expressions EDICT lists in four kanji or more alone are taken too (土足厳禁, 立入禁止, 一喜一憂),
but not those written in ateji, nor the nouns whose kanji were put to the sounds of a foreign
word, which EDICT reads in katakana (亜細亜, 印度尼西亜, 基督教: written in katakana today).

--expressions writes the idioms and proverbs EDICT lists as expressions "(exp)" marked "(id)" or
"(proverb)", and the expressions ending in a negative adjective (気が気でない, 足元にも及ばない),
written in kanji and kana (身も蓋もない, 猫の手も借りたい, 肩の荷が下りる, 石の上にも三年),
with a third column: how the phrase conjugates, after the tags of its first sense ("adj-i",
"v1", "v5k" ... for a phrase ending in an adjective or a verb, "n" for any other).  Of the
spellings of one reading the one that writes the most in common-use kanji (KANJIDIC grades 1-8)
is taken, the verbs and adjectives that serve the grammar (無い, 有る, 成る, 出来る, 良い) counted and
written in kana (能ある鷹は爪を隠す, 腹が減っては戦はできぬ), and so are the nouns EDICT marks
usually written in kana whose kanji are not all of common use (棚からぼた餅, not 牡丹餅).  Of
spellings that still tie and differ in kanji alone, the one whose kanji where they part KANJIDIC
ranks most frequent in newspapers is taken (肩の荷が下りる before 降りる, 背に腹は代えられない
before 替えられない); of spellings that write one word in kana and in kanji, the kanji one
(塵も積もれば山となる), or the kana one where EDICT marks the word usually written in kana
(さじを投げる); a reading whose spellings tie otherwise, or whose phrase ends in a negative
adjective (手が離せない, 放せない), is left out.  A phrase usually written in kana "(uk)", an archaic, obsolete or rare one, and readings of fewer than
four kana or more than sixteen are left out.  Beside the idioms, the phrases that end in the
classical negative ぬ, six kana or more (歯に衣着せぬ, 聞く耳を持たぬ), and the noun phrases of
nouns joined by two particles between kanji, seven kana or more (目と鼻の先), are taken too; よう
and こと after a predicate or の are written in kana (竹を割ったよう), and an idiom tagged
"adj-na" is one ("adj-na").

--katakana writes, in the first two columns' form, the nouns EDICT lists in katakana alone, four
characters or more, or three where EDICT marks them clipped or colloquial (スマホ, サブスク,
インスタ, エコバッグ): the loan words and their clipped forms of today, which neither IPADIC nor
UniDic's loan words have.  Archaic, obsolete and rare ones are left out.

--adjectives writes, in the first two columns' form, the adjectives in い EDICT marks common (P)
whose first sense is an adjective alone (not a set phrase, suffix or slang): 仕方ない, しょうがない,
だらしない, 味気ない, spelt in kana where EDICT marks them usually written in kana; the negative of
a verb (見当たらない, 変わらない), the adjectives a verb's continuative makes with にくい, やすい or
づらい, and the words in kana alone EDICT does not mark so (したい, もてない) are left to the grammar.

--katakana-adjectival writes, in the first two columns' form, the words EDICT lists in katakana
alone, three characters or more, whose first sense is an adjectival noun "(adj-na)" (レトロ,
セキュア, シンプル): a loan word that takes な, which IPADIC and UniDic's loan words mostly list as
plain nouns or lack.  Archaic, obsolete and rare ones are left out, and so are those whose
reading EDICT lists for an adjectival noun in kanji or hiragana: native and mimetic words spelt
in katakana (ヘトヘト, マジメ, デンパ).

--okurigana writes the nouns EDICT lists in two kanji or more with hiragana besides them, three
characters or more, common or not (飲み会, 寝落ち, 置き配, 言い直し, 高止まり), with a third column
"vs" for those whose first sense takes suru and "n" for the others: words of today and everyday
words IPADIC lacks.  Phrases (with の, を, が or へ, or an adjective or な before a noun: 良い天気),
words that begin with kana, and archaic,
obsolete and rare ones are left out.

--organisations writes, in the first two columns' form, the names ENAMDICT (the EDRDG's
dictionary of proper names) tags as organisations "(o)", in three kanji or more alone
(厚生労働省, 国立天文台).

--surnames writes the surnames ENAMDICT tags "(s)", in two kanji or more alone, with a third
column: how many people ENAMDICT lists by a full name "(h)" that begins with the surname in
writing and in reading (伊藤 312, 伊東 52, 井東 none).  ENAMDICT gives no frequencies; the
people it knows by name are a sample of the population, so the count says how common a surname
is.  Surnames of fewer than SURNAME_MIN_PEOPLE people are left out.

--places writes the names ENAMDICT tags as stations "(st)" or places "(p)" that are a name in
kanji alone with a suffix of the public places people travel to and write to: 駅, 区, 市, 県,
空港 and 線 (新宿駅, 渋谷区, 横浜市, 羽田空港, 総武線), read as the name's reading with the
suffix's usual one, with a third column: the suffix.  gen_wordlist.py keeps those whose name
the word list has as a place that the general costs rank well known.

--full-names writes the people ENAMDICT lists by a full name "(h)" with the years of their
life (the people of note) in kanji alone that cuts into one of its surnames "(s)" and one of
its given names "(g)", "(m)" or "(f)", in writing and in reading (夏目漱石 as 夏目 and 漱石), with the surname and its reading as the third and fourth
columns; where no given name fits, one of its surnames and a pen or art name of PEN_NAME_MIN
kanji or more (松尾芭蕉 as 松尾 and 芭蕉).  A spelling ENAMDICT marks as incorrect kanji
(葛飾北斉) is left out.

--works writes the titles ENAMDICT tags as works "(wk)" in kanji and hiragana with
WORK_MIN_KANJI kanji or more (富嶽三十六景, 吾輩は猫である): reading in katakana, written form.
gen_wordlist.py adds those whose reading no word of the list holds.

--usually-kana writes the words in kanji whose first sense EDICT marks as usually written in
kana "(uk)", marked common or not (お陰, 仰る, 鱗, 牡丹餅, 御神籤, 付ける), with the kana
spelling and the part of speech group of that sense's tags:

    reading (katakana)   kana spelling   kanji spelling   group

group is noun (n, adj-na, adj-no, n-adv, n-t, pn), adv, verb (v1, v5..., vs-s, vk), adj (adj-i)
or other (adj-pn, conj, int, pref, suf); a sense of several tags gives a row for each group.
Archaic, obsolete and rare first senses are left out, and so are expressions and readings
with katakana (段ボール), but for the kanji put to the sounds of a foreign word, tagged (ateji)
and read in katakana alone (倫敦, 埃及, 倶楽部): their kana spelling is the katakana word, group
loan.
gen_wordlist.py weighs the mark together with UniDic's costs of the two spellings
(gen_general.py --kana-first).

Every run over the same files gives the same bytes.  All outputs are derived from data of the
Electronic Dictionary Research and Development Group and carry its licence (CC BY-SA 3.0) in
their headers; see data/sysdic/README.md.
"""

import argparse
import os
import re
import sys

EDICT = "/usr/share/edict/edict"
KANJIDIC = "/usr/share/edict/kanjidic"
ENAMDICT = "/usr/share/edict/enamdict"

ATTRIBUTION = [
    "# Derived from %s, copyright the Electronic Dictionary Research and Development Group",
    "# (EDRDG, https://www.edrdg.org/), as packaged by Debian; used under the Creative Commons",
    "# Attribution-ShareAlike 3.0 licence (https://creativecommons.org/licenses/by-sa/3.0/),",
    "# as the EDRDG licence statement allows. This file is under the same licence.",
    "# Made by data/sysdic/gen_common.py; do not edit by hand.",
]

# A line: written form(s) [reading(s)] /senses/ with "(P)" among the senses for a common word.
EDICT_LINE = re.compile(r"^(?P<written>[^ \[/]+)(?: \[(?P<reading>[^\]]+)\])? /(?P<senses>.*)$")


def is_kana(text):
    return all("\u3041" <= ch <= "\u3096" or "\u30a1" <= ch <= "\u30fa" or ch == "\u30fc"
               for ch in text)


def katakana(text):
    return "".join(chr(ord(ch) + 0x60) if "\u3041" <= ch <= "\u3096" else ch for ch in text)


def hiragana(text):
    return "".join(chr(ord(ch) - 0x60) if "\u30a1" <= ch <= "\u30f6" else ch for ch in text)


def read_text(path, what):
    try:
        with open(path, "rb") as f:
            return f.read().decode("euc_jp")
    except (OSError, UnicodeDecodeError) as e:
        raise SystemExit("gen_common: cannot read %s %s: %s (apt-get install edict kanjidic)"
                         % (what, path, e))


def edict_entries(text, strict=False):
    """(written form, reading or None, senses) of each EDICT line past the file's header line;
    a line that is not 'written [reading] /senses/' stops the run when strict, else is skipped."""
    for number, line in enumerate(text.split("\n"), 1):
        if not line or line.startswith("\u3000"):  # the file's own header line
            continue
        m = EDICT_LINE.match(line)
        if not m:
            if strict:
                raise SystemExit("gen_common: EDICT line %d is not 'written [reading] /senses/'"
                                 % number)
            continue
        yield m.group("written"), m.group("reading"), m.group("senses")


def common_words(text):
    """(reading in katakana, written form) of every EDICT line marked (P)."""
    words = set()
    for written, reading, senses in edict_entries(text, strict=True):
        if "/(P)/" not in "/" + senses:
            continue
        reading = reading or written
        if not is_kana(reading) or any(ch < " " for ch in written):
            continue
        if "(uk)" in senses.split("/")[0]:
            # its first sense is usually written in kana (下さい as ください): the kana spelling
            # is the common one
            written = hiragana(reading)
        words.add((katakana(reading), written))
    return sorted(words)


def suru_words(text):
    """(reading in katakana, written form) of every EDICT line marked (P) whose first sense
    takes suru: the part-of-speech tags that open its senses include "vs" (寝坊 (n,vs,adj-na)),
    whatever mecab-ipadic's class of the word says (寝坊 is an adjectival noun only there)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if "/(P)/" not in "/" + senses:
            continue
        tags = re.match(r"\(([^)]*)\)", senses)
        if not tags or "vs" not in tags.group(1).split(","):
            continue
        reading = reading or written
        if not is_kana(reading) or is_kana(written) or any(ch < " " for ch in written):
            continue
        words.add((katakana(reading), written))
    return sorted(words)


# The tails of the polite expressions whose head is the prefixed word (お掛け下さい).
HONORIFIC_EXPRESSION_TAILS = (("下さい", "ください"), ("ください", "ください"))


def honorific_words(text):
    """(reading in katakana, written form with the prefix in kana) of every EDICT word made of
    the prefix お or ご and a kanji word (see --honorifics)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading:
            continue
        if written[:1] not in ("お", "ご", "御") or reading[:1] not in ("お", "ご"):
            continue
        if written[0] != "御" and written[0] != reading[0]:
            continue
        rest = written[1:]
        if "(exp)" in senses.split("/")[0]:
            for tail, tail_reading in HONORIFIC_EXPRESSION_TAILS:
                if rest.endswith(tail) and reading.endswith(tail_reading):
                    rest, reading = rest[:-len(tail)], reading[:-len(tail_reading)]
                    break
            else:
                continue
        kanji = 0
        while kanji < len(rest) and "\u4e00" <= rest[kanji] <= "\u9fff":
            kanji += 1
        if not kanji or not all("\u3041" <= ch <= "\u3096" for ch in rest[kanji:]):
            continue
        if len(reading) < 2 or not is_kana(reading):
            continue
        words.add((katakana(reading), reading[0] + rest))
    return sorted(words)


def polite_verbs(text):
    """(reading in katakana, written form) of every common EDICT verb whose first sense is
    humble or honorific (see --polite-verbs)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if "/(P)/" not in "/" + senses:
            continue
        tags = first_sense_tags(senses)
        if not tags & {"hum", "hon"} or "exp" in tags:
            continue
        if not any(t.startswith(("v1", "v5")) for t in tags):
            continue
        reading = reading or written
        if not is_kana(reading) or any(ch < " " for ch in written):
            continue
        words.add((katakana(reading), hiragana(reading) if "uk" in tags else written))
    return sorted(words)


USUALLY_KANA_GROUPS = {"n": "noun", "adj-na": "noun", "adj-no": "noun", "n-adv": "noun",
                       "n-t": "noun", "pn": "noun", "adv": "adv", "adv-to": "adv",
                       "adj-i": "adj", "adj-pn": "other", "conj": "other", "int": "other",
                       "pref": "other", "suf": "other"}


def usually_kana_words(text):
    """(reading, kana, kanji, group) of every EDICT word in kanji whose first sense is usually
    written in kana (see --usually-kana)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not any(is_kanji(ch) for ch in written):
            continue
        tags = first_sense_tags(senses)
        # kanji put to the sounds of a foreign word (倫敦, 埃及, 倶楽部): the katakana word
        if (foreign_ateji(reading, tags) and is_katakana(reading) and "uk" in tags
                and not tags & COMPOUND_SKIP_TAGS):
            words.add((reading, reading, written, "loan"))
            continue
        if not all("\u3041" <= ch <= "\u3096" for ch in reading):
            continue  # a reading with katakana is a loan word's (段ボール), not one kana word
        if "uk" not in tags or "exp" in tags or tags & COMPOUND_SKIP_TAGS:
            continue
        for tag in tags:
            group = USUALLY_KANA_GROUPS.get(tag)
            if group is None and (tag.startswith("v5") or tag in ("v1", "vk", "vs-s")):
                group = "verb"
            if group:
                words.add((katakana(reading), hiragana(reading), written, group))
    return sorted(words)


# The first-sense tags of a common adjective left to the grammar: phrases, suffixes, slang.
ADJECTIVE_SKIP_TAGS = {"exp", "suf", "col", "sl", "vulg", "male", "fem"}
ADJECTIVE_SUFFIXES = ("ニクイ", "ヤスイ", "ヅライ", "ガタイ")
# the kana before ない of a verb's negative: the a-row (and the e-row of a one-row verb)
NEGATIVE_STEM_KANA = set("あかさたなはまやらわがざだばぱえけせてねへめれげぜでべぺ")


def common_adjectives(text):
    """(reading in katakana, written form) of the common adjectives in い (see --adjectives)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if "/(P)/" not in "/" + senses:
            continue
        tags = first_sense_tags(senses)
        if "adj-i" not in tags or tags & ADJECTIVE_SKIP_TAGS or tags & COMPOUND_SKIP_TAGS:
            continue
        reading = reading or written
        if not is_kana(reading) or not reading.endswith("い") or len(reading) < 3:
            continue
        if katakana(reading).endswith(ADJECTIVE_SUFFIXES):
            continue
        # 見当たらない: kanji, the kana of a verb's ending, ない
        m = re.search(r"[\u4e00-\u9fff々]([\u3041-\u3096]+)ない$", written)
        if m and m.group(1)[-1] in NEGATIVE_STEM_KANA:
            continue
        uk = "uk" in tags
        if not uk and not any(is_kanji(ch) for ch in written):
            continue
        if not uk and written.endswith("無い"):
            written = written[:-2] + "ない"  # the adjective ない in kana, as the list writes it
        words.add((katakana(reading), hiragana(reading) if uk else written))
    return sorted(words)


# The tags of a first sense that make an adverb a noun as well: EDICT lists いつも, 古く and 少し
# as (adv,n), 最近 as (n-adv,n-t).
NOUN_TAGS = {"n", "n-adv", "n-t"}


def adverbial_nouns(text):
    """(reading in katakana, written form) of every EDICT word whose first sense is an adverb and
    a noun (いつも, 古く, 少し): a noun takes the particles after it (いつもの, 古くから, 少しは),
    which an adverb does not.  A word usually written in kana is given in kana as well."""
    words = set()
    for written, reading, senses in edict_entries(text):
        tags = first_sense_tags(senses)
        if "adv" not in tags or not tags & NOUN_TAGS or tags & COMPOUND_SKIP_TAGS:
            continue
        reading = reading or written
        if not is_kana(reading) or any(ch < " " for ch in written):
            continue
        words.add((katakana(reading), written))
        if "uk" in tags:
            words.add((katakana(reading), hiragana(reading)))
    return sorted(words)


def first_sense_tags(senses):
    """The tags in parentheses of an entry's first sense: (n,vs) (arch) -> {n, vs, arch}."""
    tags = set()
    for group in re.findall(r"\(([^)]*)\)", senses.split("/")[0]):
        tags.update(t.strip() for t in group.split(","))
    return tags


# First-sense tags of the words --compounds leaves out: old or rare uses.
COMPOUND_SKIP_TAGS = {"arch", "obs", "obsc", "rare", "ok", "oK", "ik", "iK", "io"}
NUMERALS = set("〇一二三四五六七八九十百千万億兆")


def is_kanji(ch):
    return "\u4e00" <= ch <= "\u9fff" or ch == "々"


def compound_words(text):
    """(reading in katakana, written form) of every EDICT noun in three kanji or more alone
    that is not marked (P) (see --compounds)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading) or "/(P)/" in "/" + senses:
            continue
        if len(written) < 3 or not all(is_kanji(ch) for ch in written):
            continue
        if all(ch in NUMERALS for ch in written):
            continue
        tags = first_sense_tags(senses)
        # the adjectival nouns in 的 too (明示的, 暗黙的): the analysis reads 的 as the kana て
        # and き of a verb's te-form before them (命じて|来)
        adjectival = "adj-na" in tags and written.endswith("的")
        # and the set phrases in four kanji or more that EDICT lists as expressions alone: the
        # notices of public places and the four-kanji idioms (土足厳禁, 立入禁止, 一喜一憂)
        phrase = "exp" in tags and len(written) >= 4 and "ateji" not in tags
        if ("n" not in tags and not adjectival and not phrase) or tags & COMPOUND_SKIP_TAGS:
            continue
        # the word is written in katakana, and the kanji took its reading from it
        if foreign_ateji(reading, tags):
            continue
        words.add((katakana(reading), written))
    return sorted(words)


# Particles that make a written form a phrase (水の精, 運命の皮肉), not one word.
PHRASE_KANA = set("のをがへ")


def okurigana_words(text):
    """(reading in katakana, written form, n or vs) of every EDICT noun of two kanji or more
    written with hiragana besides them (飲み会, 寝落ち, 置き配, 言い直し), three characters or
    more (see --okurigana)."""
    adjectives = {w for w, _, senses in edict_entries(text)
                  if re.search(r"\badj-i\b", senses.split("/")[0])}

    def phrase(written):
        # an adjective or な before a noun (良い天気, 嫌な天気): two words EDICT lists as one
        return any(is_kanji(written[i + 1]) and ((ch == "い" and written[:i + 1] in adjectives)
                                                   or ch == "な")
                   for i, ch in enumerate(written[:-1]))

    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading):
            continue
        kanji = sum(1 for ch in written if is_kanji(ch))
        if len(written) < 3 or kanji < 2 or kanji == len(written):
            continue
        if not all(is_kanji(ch) or "\u3041" <= ch <= "\u3096" for ch in written):
            continue
        if not is_kanji(written[0]) or PHRASE_KANA & set(written) or phrase(written):
            continue
        tags = first_sense_tags(senses)
        if "n" not in tags or tags & COMPOUND_SKIP_TAGS:
            continue
        words.add((katakana(reading), written, "vs" if "vs" in tags else "n"))
    return sorted(words)


def organisation_names(text):
    """(reading in katakana, written form) of the names ENAMDICT tags as organisations, in three
    kanji or more alone (厚生労働省, 国立天文台) (see --organisations)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading):
            continue
        if len(written) < 3 or not all(is_kanji(ch) for ch in written):
            continue
        tags = re.match(r"\(([a-z,]+)\)", senses)
        if tags and "o" in tags.group(1).split(","):
            words.add((katakana(reading), written))
    return sorted(words)


# The characters a name of --katakana-names has at least: shorter ones are as often kana of
# ordinary words run together (アイテル of 空いてる, サレルノ of される+の); the names of famous
# people and of firms (ニーチェ, ローソン) are typed often enough to hold their kana from four.
KATAKANA_NAME_MIN = 5
KATAKANA_KNOWN_NAME_MIN = 4
# ENAMDICT's kinds of name, as the word list's classes of proper noun, in the order a name of
# several kinds takes the first (ローソン the firm before ローソン the surname): person, firm,
# product or work, surname, given name, place and the names it leaves unclassified
KATAKANA_NAME_KINDS = (("h", "person"), ("c", "organisation"), ("o", "organisation"),
                       ("pr", "other"), ("wk", "other"), ("s", "surname"), ("g", "given"),
                       ("f", "given"), ("m", "given"), ("p", "place"), ("st", "place"),
                       ("u", "other"))
KATAKANA_KNOWN_NAME_TAGS = ("h", "c", "o")


def katakana_names(text):
    """(reading in katakana, written form, kind) of the names ENAMDICT lists in katakana alone,
    KATAKANA_NAME_MIN characters or more, or KATAKANA_KNOWN_NAME_MIN for people and firms
    (ライプニッツ, サムソナイト, ミニストップ, ニーチェ): the names of
    people, places, firms and products of the world that web text writes in katakana (see
    --katakana-names). A name in parts (ジョン・スミス) is typed in its parts."""
    words = {}
    for written, reading, senses in edict_entries(text):
        if (reading is not None or len(written) < KATAKANA_KNOWN_NAME_MIN
                or not is_katakana(written)):
            continue
        tags = set()
        for group in re.findall(r"\(([a-z,]+)\)", senses):
            tags.update(group.split(","))
        if len(written) < KATAKANA_NAME_MIN and not tags & set(KATAKANA_KNOWN_NAME_TAGS):
            continue
        kind = next((k for t, k in KATAKANA_NAME_KINDS if t in tags), None)
        if kind is not None and written not in words:
            words[written] = kind
    return sorted((w, w, k) for w, k in words.items())


# The kanji a title of --works has at least: fewer leave a phrase of kana that any sentence may
# hold (あら皮 read あらかわ).
WORK_MIN_KANJI = 2


def work_titles(text):
    """(reading in katakana, written form) of the titles ENAMDICT tags as works (wk): books,
    films, paintings and plays people name by title (富嶽三十六景, 源氏物語, 吾輩は猫である), in
    kanji and hiragana with WORK_MIN_KANJI kanji or more (see --works)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading):
            continue
        if (sum(1 for ch in written if is_kanji(ch)) < WORK_MIN_KANJI
                or not all(is_kanji(ch) or "\u3041" <= ch <= "\u3096" for ch in written)):
            continue
        tags = re.match(r"\(([a-z,]+)\)", senses)
        if tags and "wk" in tags.group(1).split(","):
            words.add((katakana(reading), written))
    return sorted(words)


# Suffixes of the places of --places with their usual reading.
PLACE_SUFFIXES = (("空港", "くうこう"), ("駅", "えき"), ("区", "く"), ("市", "し"), ("県", "けん"),
                  ("線", "せん"))


def place_names(text):
    """(reading in katakana, written form, suffix) of the stations and places ENAMDICT lists as
    a name in kanji alone with a suffix of PLACE_SUFFIXES read the usual way (新宿駅, 渋谷区)
    (see --places)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading):
            continue
        tags = re.match(r"\(([a-z,]+)\)", senses)
        if not tags or not {"st", "p"} & set(tags.group(1).split(",")):
            continue
        for suffix, sound in PLACE_SUFFIXES:
            name = written[:-len(suffix)]
            if (written.endswith(suffix) and name and all(is_kanji(ch) for ch in name)
                    and reading.endswith(sound) and len(reading) > len(sound)):
                words.add((katakana(reading), written, suffix))
                break
    return sorted(words)


# A surname counts when ENAMDICT lists at least this many people by their full name with it.
SURNAME_MIN_PEOPLE = 3


def surname_counts(text):
    """(reading in katakana, written form, people) of the surnames ENAMDICT tags (s) in kanji
    alone, people being how many full names of people it lists (h) that begin with the surname
    in writing and in reading: a proxy of how common the surname is (伊藤 312, 伊東 52, 井東 0),
    which ENAMDICT itself does not give (see --surnames)."""
    surnames, people = set(), {}
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading):
            continue
        tags = re.match(r"\(([a-z,]+)\)", senses)
        if not tags:
            continue
        tags = tags.group(1).split(",")
        if "s" in tags and 2 <= len(written) and all(is_kanji(ch) for ch in written):
            surnames.add((reading, written))
        if "h" in tags:
            for cut in range(1, len(written)):
                people.setdefault(written[:cut], []).append(reading)
    out = []
    for reading, written in surnames:
        n = sum(1 for r in people.get(written, ()) if r.startswith(reading) and r != reading)
        if n >= SURNAME_MIN_PEOPLE:
            out.append((katakana(reading), written, n))
    return sorted(out)


# The tags of ENAMDICT's given names: masculine, feminine and either.
GIVEN_NAME_TAGS = {"g", "m", "f"}
# The years of a life, "(1867-1916)" or "(1958.2.4-)": ENAMDICT gives them for people of note,
# the writers, artists, leaders and players a text names, not for every name it knows.
LIFE_YEARS = re.compile(r"\(\d{3,4}[.\d]*-")
# The kanji a pen or art name after a surname has at least (松尾 + 芭蕉).
PEN_NAME_MIN = 2


def full_names(text):
    """(reading in katakana, written form, surname's reading in katakana, surname) of the people
    ENAMDICT lists by a full name (h) with the years of their life, in kanji alone, that is one
    of its surnames (s) followed by one of its given names (g, m or f), each in writing and in
    reading (夏目漱石 as 夏目 and 漱石, 宮崎駿 as 宮崎 and 駿); a name that cuts so in more than one way gives a row for each cut
    (see --full-names)."""
    surnames, given, people = set(), set(), set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading) or not all(is_kanji(ch) for ch in written):
            continue
        tags = re.match(r"\(([a-z,]+)\)", senses)
        if not tags:
            continue
        tags = set(tags.group(1).split(","))
        if "s" in tags:
            surnames.add((reading, written))
        if tags & GIVEN_NAME_TAGS:
            given.add((reading, written))
        # a spelling ENAMDICT marks as wrong (葛飾北斉 of 葛飾北斎) is no name of the person
        if ("h" in tags and len(written) >= 2 and LIFE_YEARS.search(senses)
                and "(incorrect kanji)" not in senses):
            people.add((reading, written))
    rows = set()
    for reading, written in people:
        cuts = [(cut, sound) for cut in range(1, len(written)) for sound in range(1, len(reading))
                if (reading[:sound], written[:cut]) in surnames]
        named = [(cut, sound) for cut, sound in cuts
                 if (reading[sound:], written[cut:]) in given]
        # a person of note known by a pen or art name after the surname (松尾芭蕉, 葛飾北斎),
        # which ENAMDICT does not list as a given name: of two kanji or more, else the cut is
        # as likely a surname run on into the first kanji of another
        for cut, sound in named or [(c, s) for c, s in cuts if len(written) - c >= PEN_NAME_MIN]:
            rows.add((katakana(reading), written, katakana(reading[:sound]), written[:cut]))
    return sorted(rows)


# How an expression conjugates, by the tags of its first sense; anything else is "n".
EXPRESSION_KINDS = ("adj-i", "v1", "v5k", "v5g", "v5s", "v5t", "v5n", "v5b", "v5m", "v5r", "v5u",
                    "adj-na")


def is_katakana(text):
    return all("\u30a1" <= ch <= "\u30fa" or ch == "\u30fc" for ch in text)


def foreign_ateji(reading, tags):
    """Whether an entry is kanji put to the sounds of a foreign word: tagged ateji and read with
    katakana (亜細亜, 印度尼西亜, 基督教 read キリストきょう); 囲炉裏 and 我楽多, read in hiragana,
    are the words' own spellings."""
    return "ateji" in tags and any("\u30a1" <= ch <= "\u30fa" for ch in reading)


def katakana_words(text):
    """(reading in katakana, written form) of the EDICT nouns in katakana alone (see
    --katakana)."""
    words = set()
    for written, reading, senses in edict_entries(text):
        if reading is not None or len(written) < 3 or not is_katakana(written):
            continue
        tags = first_sense_tags(senses)
        if "n" not in tags or tags & COMPOUND_SKIP_TAGS:
            continue
        # of three characters only the clipped forms (スマホ, フリマ) and the words EDICT marks
        # common (ネイル, ルアー): the other short loan words are as often kana of ordinary words
        # run together (なんとかなる as 何と|カナル)
        if (len(written) == 3 and not tags & {"abbr", "col"}
                and "/(P)/" not in "/" + senses):
            continue
        words.add((written, written))
    return sorted(words)


def katakana_adjectival_words(text):
    """(reading in katakana, written form) of the EDICT words in katakana alone, three
    characters or more, whose first sense is an adjectival noun (see --katakana-adjectival)."""
    # the readings of the adjectival nouns EDICT lists in kanji or hiragana: a katakana word of
    # such a reading is a native or mimetic word spelt in katakana for effect (ヘトヘト, デンパ),
    # whose katakana would take the kana and kanji people mean (へとへと, 伝播な)
    native = set()
    for written, reading, senses in edict_entries(text):
        spoken = reading or written
        if (not is_katakana(written) and is_kana(spoken)
                and re.search(r"[(,]adj-na[,)]", senses)):
            native.add(katakana(spoken))
    words = set()
    for written, reading, senses in edict_entries(text):
        if reading is not None or len(written) < 3 or not is_katakana(written):
            continue
        tags = first_sense_tags(senses)
        if "adj-na" not in tags or tags & COMPOUND_SKIP_TAGS or written in native:
            continue
        words.add((written, written))
    return sorted(words)


# Grades 1-8 of KANJIDIC: the kanji of common use.
COMMON_USE_GRADE = 8


# The verbs and adjectives written in kana where they serve as the grammar's words (the style of
# public documents: ない, ある, なる, できる, and よい as the word list writes it), by the kanji
# before their endings: their kanji count for nothing in an expression's spelling (能ある鷹,
# 山となる, 戦はできぬ, 始めよければ).
KANA_SPELT_STEMS = (("出来", "でき"), ("無", "な"), ("有", "あ"), ("在", "あ"), ("成", "な"),
                    ("良", "よ"))


def fits_reading(written, reading):
    """Whether a spelling's kana stand where the reading has them, a kanji run reading one kana
    or more (山となる fits やまとなる; 山となる would not fit さんとなる)."""
    pattern = "".join(re.escape(hiragana(ch)) if is_kana(ch) else "." if is_kanji(ch) else
                      re.escape(ch) for ch in written)
    pattern = re.sub(r"\.+", lambda m: ".{%d,}" % len(m.group(0)), pattern)
    return re.fullmatch(pattern, hiragana(reading)) is not None


# The particles that join the words of a set phrase (話に花が咲く, 目と鼻の先).
LINKING_PARTICLES = ("が", "を", "に", "から", "の", "も", "は", "へ", "で", "と", "より", "まで")


def linked_words(written):
    """How many particles of LINKING_PARTICLES stand between two kanji in a spelling: 2 for 話に
    花が咲く, 0 for 頭が痛い's kanji before kana."""
    runs = re.findall(r"[\u4e00-\u9fff\u3005]+|[^\u4e00-\u9fff\u3005]+", written)
    return sum(1 for before, run, after in zip(runs, runs[1:], runs[2:])
               if run in LINKING_PARTICLES and is_kanji(before[-1]) and is_kanji(after[0]))


def expression_words(text, kanji):
    """(reading in katakana, written form, kind) of every EDICT idiom and proverb in kanji and
    kana whose usual spelling can be told (see --expressions); kanji are KANJIDIC's rows."""
    grades = {k: g for k, _, g in kanji}
    ranks = {k: r for k, r, _ in kanji}
    # the nouns usually written in kana whose kanji are not all of common use (牡丹餅, 綺麗,
    # 暖簾): an idiom writes them in kana as the word list does (棚からぼた餅, not 牡丹餅);
    # those in common-use kanji keep them (怪我の功名, 故郷へ錦を飾る)
    kana_nouns = {}
    # every word whose first sense EDICT marks usually written in kana, particles and
    # auxiliaries among them (迄, 也)
    written_in_kana = {(hiragana(reading), written) for written, reading, senses
                       in edict_entries(text)
                       if reading and "uk" in first_sense_tags(senses)}
    # (a spelling of kanji and kana counts too: くたびれ儲け, as 草臥儲, goes to くたびれもうけ)
    for _, kana, kanji_spelt, group in usually_kana_words(text):
        if (group == "noun" and len(kanji_spelt) >= 2
                and all(is_kanji(ch) or is_kana(ch) for ch in kanji_spelt)
                and any(is_kanji(ch) and not 1 <= grades.get(ch, 0) <= COMMON_USE_GRADE
                        for ch in kanji_spelt)):
            kana_nouns.setdefault(kanji_spelt, []).append(kana)
    words = []
    seen = set()
    negatives = set()
    for written, reading, senses in edict_entries(text):
        if not reading or not is_kana(reading) or not 4 <= len(reading) <= 16:
            continue
        if not any(is_kanji(ch) for ch in written) or all(is_kanji(ch) for ch in written):
            continue
        if any(not (is_kanji(ch) or is_kana(ch)) for ch in written):
            continue
        tags = first_sense_tags(senses)
        if "exp" not in tags or tags & COMPOUND_SKIP_TAGS or "uk" in tags:
            continue
        # idioms and proverbs, and the set phrases that end in a negative adjective (気が気でない,
        # 足元にも及ばない), whose positive is no phrase at all, so that word by word the analysis
        # has nothing to go on; the other expressions are greetings and polite formulas whose
        # spellings (お願い致します, 宜しく) are a matter of house style that the word list
        # settles word by word, and collocations of an everyday adjective (頭が痛い, 一番多い,
        # 持ちがよい) that take the words around them apart (き持ちがよかった, 一番多きな)
        frozen_negative = "adj-i" in tags and reading.endswith("ない")
        # and so for the classical negative ぬ that ends a phrase (歯に衣着せぬ, 聞く耳を持たぬ):
        # the written style keeps it in set phrases alone; the short ones (変わらぬ, 予期せぬ)
        # the grammar makes of the verb
        if (reading.endswith("ぬ") and written.endswith("ぬ") and len(reading) >= 6
                and "v5n" not in tags):
            frozen_negative = True
            negatives.add(katakana(reading))
        if not tags & {"id", "proverb"} and not frozen_negative and not (
                len(reading) >= 7 and linked_words(written) >= 2
                and "n" in tags and not any(k in tags for k in EXPRESSION_KINDS)):
            continue
        kind = next((k for k in EXPRESSION_KINDS if k in tags), "n")
        key = (katakana(reading), written)
        if key not in seen:
            seen.add(key)
            words.append((key[0], written, kind))
    # The spelling of a reading that writes the most of it in common-use kanji, the grammar's
    # verbs and adjectives counted as kana (身も蓋もない before 身もふたもない; 能ある鷹 and
    # 能有る鷹 tie) and written so; of a tie between kanji alone the newspapers' commoner kanji
    # (kanji_tie_choice), of kana against kanji as EDICT writes the word (kana_tie_choice); a
    # reading whose spellings tie otherwise is left to the conversion word
    # by word, which chooses among them better than a guess would.
    readings = {written: reading for reading, written, _ in words}

    def plain(written):
        spelt = written
        for kanji_stem, kana_stem in KANA_SPELT_STEMS:
            if kanji_stem in spelt:
                spelt = re.sub(re.escape(kanji_stem) + "(?=[\u3041-\u3093])", kana_stem, spelt)
        if not fits_reading(spelt, readings[written]):
            spelt = written
        # the formal noun こと after a predicate's adnominal form or の, in kana as the word
        # list writes it (二度あることは三度ある, 言うことを聞かない, 人のことを言う); after
        # another particle the noun of a matter keeps its kanji (急いては事を仕損じる)
        respelt = re.sub("(?<=[うくぐすつぬぶむるたいの])事(?=[\u3041-\u3093])", "こと", spelt)
        if respelt != spelt and fits_reading(respelt, readings[written]):
            spelt = respelt
        # and so the auxiliary of likeness after it or after の, which the word list writes in
        # kana (竹を割ったよう, 泥のように寝る)
        respelt = re.sub("(?<=[うくぐすつぬぶむるたいの])様(?=[にな]|$)", "よう", spelt)
        if respelt != spelt and fits_reading(respelt, readings[written]):
            spelt = respelt
        for kanji_spelt in sorted(kana_nouns, key=len, reverse=True):
            if kanji_spelt in spelt:
                for kana in sorted(kana_nouns[kanji_spelt]):
                    respelt = spelt.replace(kanji_spelt, kana)
                    if fits_reading(respelt, readings[written]):
                        spelt = respelt
                        break
        return spelt

    def common_kanji(written):
        return sum(1 for ch in plain(written) if 1 <= grades.get(ch, 0) <= COMMON_USE_GRADE)
    by_reading = {}
    for reading, written, kind in words:
        by_reading.setdefault(reading, []).append((common_kanji(written), written, kind))
    out = []
    for reading, spellings in by_reading.items():
        best = max(n for n, _, _ in spellings)
        top = [(w, k) for n, w, k in spellings if n == best]
        if len({plain(w) for w, _ in top}) == 1:
            written, kind = min(top, key=lambda t: (plain(t[0]) != t[0], t[0]))
            # those words in kana as the word list writes them (腹が減っては戦はできぬ)
            out.append((reading, plain(written), kind))
        elif all(k != "adj-i" for _, k in top) and reading not in negatives:
            # a negative adjective's verb is read in its own sense, which the commoner kanji
            # misses as often as not (手が離せない, not 放せない; 跡を絶たない and 後を)
            chosen = (kanji_tie_choice({plain(w): k for w, k in top}, ranks)
                      or kana_tie_choice({plain(w): k for w, k in top}, written_in_kana))
            if chosen:
                out.append((reading,) + chosen)
    return sorted(out)


# The rank a kanji KANJIDIC gives no newspaper frequency counts as.
UNRANKED_KANJI = 10000


def kanji_tie_choice(spellings, ranks):
    """(written, kind) of the spelling of a tie that writes with the kanji the newspapers use
    most, where the spellings differ in a kanji alone at each place (肩の荷が下りる and 降りる,
    背に腹は代えられない, 替え and 変え): an idiom's verb takes the kanji of the verb's everyday
    sense, which is the commoner one.  None where a kana stands against a kanji (ちりも and
    塵も, さじ and 匙: which the writer takes is a matter of taste) or the ranks tie."""
    forms = sorted(spellings)
    if len({len(f) for f in forms}) != 1:
        return None
    apart = [i for i in range(len(forms[0])) if len({f[i] for f in forms}) > 1]
    if not apart or any(not is_kanji(f[i]) for f in forms for i in apart):
        return None
    scored = sorted((sum(ranks.get(f[i]) or UNRANKED_KANJI for i in apart), f) for f in forms)
    if scored[0][0] == scored[1][0]:
        return None
    return scored[0][1], spellings[scored[0][1]]


def kana_tie_choice(spellings, written_in_kana):
    """(written, kind) of the spelling of a tie that writes one word in kanji and the others in
    kana at the one place where they part: the kanji (塵も積もれば山となる, 雀の涙, 舵を切る),
    or the hiragana where EDICT marks the word as usually written in kana (さじを投げる, さばを
    読む, しのぎを削る).  written_in_kana: the (kana, kanji) of usually_kana_words.  None where
    the spellings part otherwise."""
    forms = sorted(spellings)
    head = len(os.path.commonprefix(forms))
    tail = len(os.path.commonprefix([f[head:][::-1] for f in forms]))
    middles = [f[head:len(f) - tail] for f in forms]
    kanji = [m for m in middles if m and all(is_kanji(ch) for ch in m)]
    kana = [m for m in middles if m and is_kana(m) and m not in kanji]
    if len(kanji) != 1 or len(kana) != len(middles) - 1:
        return None
    sounds = {hiragana(m) for m in kana}
    if len(sounds) != 1:
        return None
    sound = sounds.pop()
    rest = forms[0][len(forms[0]) - tail:]
    usually_kana = any(k.startswith(kanji[0]) and h == sound + k[len(kanji[0]):]
                       and rest.startswith(k[len(kanji[0]):])
                       for h, k in written_in_kana if k.startswith(kanji[0]))
    if usually_kana:
        if sound not in middles:
            return None
        chosen = forms[middles.index(sound)]
    else:
        chosen = forms[middles.index(kanji[0])]
    return chosen, spellings[chosen]


# The noun suffixes of --suffixed with their readings.
SUFFIXES = (("化", "か"), ("度", "ど"), ("下", "か"), ("毎", "ごと"))
# The suffixes of them that make words of loan words as well (グループ化, デジタル化): the
# analysis reads their kana after a loan word as the particle か (デジタルかが進む).
KATAKANA_SUFFIXES = ("化",)


def suffixed_words(text):
    """(reading in katakana, written form) of every EDICT word made of a kanji word of two or
    more kanji and a suffix of SUFFIXES read as the suffix (see --suffixed)."""
    words = set()
    for written, reading, _ in edict_entries(text):
        if not reading or not is_kana(reading):
            continue
        for suffix, suffix_reading in SUFFIXES:
            base = written[:-len(suffix)]
            if (written.endswith(suffix) and reading.endswith(suffix_reading)
                    and len(reading) > len(suffix_reading) + 1 and len(base) >= 2
                    and (all("\u4e00" <= ch <= "\u9fff" for ch in base)
                         or (suffix in KATAKANA_SUFFIXES and is_katakana(base)))):
                words.add((katakana(reading), written))
    return sorted(words)


def kanji_ranks(text):
    """(kanji, frequency rank, grade) of every KANJIDIC kanji that has a rank or a grade."""
    rows = []
    for number, line in enumerate(text.split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split(" ")
        if len(fields) < 3 or len(fields[0]) != 1:
            raise SystemExit("gen_common: KANJIDIC line %d does not start with one kanji"
                             % number)
        rank = grade = 0
        for f in fields[1:]:
            if f.startswith("{"):
                break  # the English meanings
            if re.fullmatch(r"F\d+", f):
                rank = int(f[1:])
            elif re.fullmatch(r"G\d+", f):
                grade = int(f[1:])
        if rank or grade:
            rows.append((fields[0], rank, grade))
    rows.sort()
    return rows


def write(path, lines):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--edict", default=EDICT)
    ap.add_argument("--kanjidic", default=KANJIDIC)
    ap.add_argument("--enamdict", default=ENAMDICT)
    ap.add_argument("--words", help="write the common words here")
    ap.add_argument("--kanji", help="write the kanji ranks here")
    ap.add_argument("--suru", help="write the common words whose first sense takes suru here")
    ap.add_argument("--honorifics", help="write the words with an honorific prefix here")
    ap.add_argument("--suffixed", help="write the words made with a noun suffix here")
    ap.add_argument("--compounds", help="write the nouns in three kanji or more here")
    ap.add_argument("--expressions", help="write the set phrases and idioms here")
    ap.add_argument("--katakana", help="write the nouns in katakana alone here")
    ap.add_argument("--katakana-adjectival",
                    help="write the adjectival nouns in katakana alone here")
    ap.add_argument("--surnames",
                    help="write ENAMDICT's surnames with how many people it lists by them here")
    ap.add_argument("--organisations",
                    help="write ENAMDICT's names of organisations in three kanji or more here")
    ap.add_argument("--full-names",
                    help="write ENAMDICT's full names of people, cut into surname and given name,"
                         " here")
    ap.add_argument("--works", help="write ENAMDICT's titles of works here")
    ap.add_argument("--katakana-names",
                    help="write ENAMDICT's names in katakana alone, five characters or more (four for"
                         " people and firms),"
                         " here")
    ap.add_argument("--places",
                    help="write ENAMDICT's stations, wards, cities, prefectures, airports and"
                         " lines here")
    ap.add_argument("--polite-verbs", help="write the common humble and honorific verbs here")
    ap.add_argument("--okurigana",
                    help="write the nouns in kanji with okurigana here")
    ap.add_argument("--adverbial-nouns",
                    help="write the words whose first sense is an adverb and a noun here")
    ap.add_argument("--adjectives",
                    help="write the common adjectives in i that are single words here")
    ap.add_argument("--usually-kana",
                    help="write the words in kanji whose first sense is usually written in kana"
                         " here")
    args = ap.parse_args()
    if (not args.words and not args.kanji and not args.suru and not args.honorifics
            and not args.suffixed and not args.compounds and not args.expressions
            and not args.katakana and not args.katakana_adjectival and not args.okurigana and not args.organisations
            and not args.surnames and not args.places and not args.polite_verbs and not args.works
            and not args.full_names and not args.adverbial_nouns and not args.katakana_names
            and not args.usually_kana and not args.adjectives):
        ap.error("nothing to write: give --words, --kanji, --suru, --honorifics, --suffixed,"
                 " --compounds, --expressions, --katakana, --katakana-adjectival, --okurigana, --organisations,"
                 " --surnames, --places, --full-names, --works, --katakana-names, --polite-verbs,"
                 " --adverbial-nouns,"
                 " --usually-kana, --adjectives or"
                 " several")
    # both inputs are read before anything is written, so that a damaged one leaves no table
    # of the other behind
    edict = (read_text(args.edict, "EDICT")
             if args.words or args.suru or args.honorifics or args.suffixed or args.compounds
             or args.expressions or args.katakana or args.katakana_adjectival or args.okurigana or args.polite_verbs
             or args.adverbial_nouns or args.usually_kana or args.adjectives else None)
    enamdict = (read_text(args.enamdict, "ENAMDICT") if args.organisations or args.surnames
                or args.places or args.full_names or args.works or args.katakana_names
                else None)
    kanji = (kanji_ranks(read_text(args.kanjidic, "KANJIDIC"))
             if args.kanji or args.expressions else None)
    def write_table(path, title, source, columns, rows, count):
        head = [l % source if "%s" in l else l for l in ATTRIBUTION]
        write(path, ["# " + title] + head + ["# " + columns] + rows)
        print("gen_common: %d %s" % (len(rows), count), file=sys.stderr)

    # the (reading, written) tables of EDICT, all made before any is written: option, title, what
    # makes them, what is counted
    edict_tables = [
        (args.words, "Words EDICT marks as common (P): general vocabulary", common_words,
         "common words"),
        (args.suru, "Common words (P) whose first sense EDICT marks as taking suru (vs)",
         suru_words, "common words taking suru"),
        (args.honorifics, "Words EDICT lists with the honorific prefix お or ご", honorific_words,
         "honorific words"),
        (args.suffixed, "Words EDICT lists with the noun suffix 化, 度, 下 or 毎", suffixed_words,
         "suffixed words"),
        (args.compounds, "Nouns EDICT lists in three kanji or more, not marked common",
         compound_words, "compounds"),
        (args.katakana, "Nouns EDICT lists in katakana alone, three characters or more",
         katakana_words, "katakana nouns"),
        (args.katakana_adjectival, "Adjectival nouns EDICT lists in katakana alone, three"
         " characters or more", katakana_adjectival_words, "katakana adjectival nouns"),
        (args.polite_verbs, "Common verbs (P) whose first sense EDICT marks humble or honorific",
         polite_verbs, "polite verbs"),
        (args.adverbial_nouns, "Words whose first sense EDICT marks as an adverb and a noun",
         adverbial_nouns, "adverbial nouns"),
        (args.adjectives, "Common adjectives in i (P) whose first sense is an adjective alone",
         common_adjectives, "common adjectives"),
    ]
    edict_rows = [(path, title, make(edict), count)
                  for path, title, make, count in edict_tables if path]
    for path, title, words, count in edict_rows:
        write_table(path, title, "EDICT", "reading\twritten", ["%s\t%s" % w for w in words],
                    count)
    if args.expressions:
        rows = ["%s\t%s\t%s" % w for w in expression_words(edict, kanji)]
        write_table(args.expressions, "Idioms and proverbs EDICT lists (exp, id or proverb)",
                    "EDICT", "reading\twritten\tkind", rows, "expressions")
    if args.organisations:
        rows = ["%s\t%s" % w for w in organisation_names(enamdict)]
        write_table(args.organisations, "Names ENAMDICT tags as organisations, three kanji or more",
                    "ENAMDICT", "reading\twritten", rows, "organisations")
    if args.surnames:
        rows = ["%s\t%s\t%d" % w for w in surname_counts(enamdict)]
        write_table(args.surnames, "Surnames ENAMDICT lists, with how many people it lists by"
                    " them", "ENAMDICT", "reading\twritten\tpeople", rows, "surnames")
    if args.places:
        rows = ["%s\t%s\t%s" % w for w in place_names(enamdict)]
        write_table(args.places, "Stations, wards, cities, prefectures, airports and lines"
                    " ENAMDICT lists", "ENAMDICT", "reading\twritten\tsuffix", rows, "places")
    if args.full_names:
        rows = ["%s\t%s\t%s\t%s" % w for w in full_names(enamdict)]
        write_table(args.full_names, "Full names of people ENAMDICT lists, as a surname and a"
                    " given name it lists", "ENAMDICT", "reading\twritten\tsurname's reading"
                    "\tsurname", rows, "full names")
    if args.katakana_names:
        rows = ["%s\t%s\t%s" % w for w in katakana_names(enamdict)]
        write_table(args.katakana_names, "Names ENAMDICT lists in katakana alone, five characters"
                    " or more, four for people and firms", "ENAMDICT", "reading\twritten\tkind", rows, "katakana names")
    if args.works:
        rows = ["%s\t%s" % w for w in work_titles(enamdict)]
        write_table(args.works, "Titles of works ENAMDICT lists, two kanji or more", "ENAMDICT",
                    "reading\twritten", rows, "works")
    if args.okurigana:
        rows = ["%s\t%s\t%s" % w for w in okurigana_words(edict)]
        write_table(args.okurigana, "Nouns EDICT lists in kanji with okurigana",
                    "EDICT", "reading\twritten\tn or vs", rows, "nouns with okurigana")
    if args.usually_kana:
        rows = ["%s\t%s\t%s\t%s" % w for w in usually_kana_words(edict)]
        write_table(args.usually_kana, "Words in kanji whose first sense EDICT marks usually"
                    " written in kana (uk)", "EDICT", "reading\tkana\tkanji\tgroup", rows,
                    "words usually written in kana")
    if args.kanji:
        write_table(args.kanji, "Kanji with their newspaper frequency rank and school grade",
                    "KANJIDIC", "kanji\trank\tgrade", ["%s\t%d\t%d" % r for r in kanji], "kanji")

if __name__ == "__main__":
    main()
