#!/usr/bin/env python3
"""Makes the word-relation data of the system dictionary from the tables beside this script.

Usage: gen_relations.py WORDLIST.tsv IPADIC_DIR OUTPUT.tsv [EDICT]

WORDLIST.tsv is the system dictionary's word list (data/sysdic/gen_wordlist.py, built as
build/<preset>/tools/mkdic/sysdic_words.tsv): a word gets data only when the dictionary holds it
under exactly that reading, written form and part of speech.  IPADIC_DIR is Debian's
mecab-ipadic (its verb table gives the stems of predicates; its counter suffixes give the unit
words).  The output is committed as word_relations.tsv beside this script and read by the
dictionary build (tools/mkdic, --relations); make it again after changing a table or the word
list.  Every run over the same inputs gives the same bytes.

EDICT (default /usr/share/edict/edict, Debian's `edict`, when present) adds the collocations
among its expressions: an entry marked (exp,v...) whose headword is a noun, a case particle
and a verb in its dictionary form (雨が降る, 手を打つ, 腹を立てる), when the word list holds both
words and one of the two readings has more than one written form (the pair then tells the
homophones apart). Of several spellings of one verb the kana one is kept for an expression
EDICT marks as usually written in kana (none when it gives no kana spelling), the kanji one
otherwise; two kanji spellings tell
nothing and are dropped; the hand-written collocations decide where they say something.

triple_counts.tsv (count_triples.py: noun-particle-verb triples MeCab finds in the Japanese
documentation the word counts come from) adds the triples counted TRIPLE_MIN times or more, by
the same rule of telling readings, when one spelling of the noun and the verb holds at least
two thirds of the count of its readings (programs write 指定する, never 子定する); the hand table
and EDICT decide where they speak.

What the dictionary gets (formats of the dictionary engine: relation codes, extra data, grammar
block and partner words of a word):

  relation codes  nouns of classes.tsv: one pair (48 + class, 1) per class; the case frames
                  and the pair pass compare them with the classes a predicate takes
  extra data      a 3-byte header (byte 0: 0x04 a numeral, 0x01 a unit word), then triples of
                  code, weight and use: the noun's classes as codes 48-73 (weight 2, use 0x02,
                  the parallel-phrase check), its topics (topics.tsv, codes 1-19, weight 3 or
                  as given, and the topic of each class unless classes.tsv's fourth column is
                  "-"; use 0x03: the topic check and the parallel check), and for a
                  counter its unit code last (weight byte 0x08, use 0x04: the number check);
                  first, the everyday mark of a noun (EVERYDAY_MARGIN): code 21 on the
                  documentation's first noun of a reading (weight 2 where the newspaper
                  ranks the homophone far ahead, NEWS_CLEAR_LEAD, else 1), 20 on its everyday
                  homophone (weight 1), 22 on a word of software text (TECHNICAL_LEAN,
                  weight 1); use 0x08: the review's everyday-noun check
  grammar block   predicates of frames.tsv: flag bytes F1 = 0, F2 = 0x24; the class list of
                  F2 bit 5 (8-byte items: class, any value, code as the left word (none), code
                  as the right word: the particle that joins the class) and the case frames of
                  the last section (count, then per frame: form mask 0x94 (plain, desire and
                  te-aru forms), 2 slots, each code 0x80, its classes as (class, any value),
                  and the 3-byte particle mask)
  partner words   collocations.tsv: the noun and the word it goes with, joined by the particle
                  (the 3-byte particle code stands for both orders of the pair)

Particle codes (the flag bits of the conversion engine's particle table, bits 31 to 8): が 80
00 00, を 40, に 20, へ 10, と 08, で 04, より 02, から 01, の 00 80 00, は 00 40 00, も 00 20 00;
"-" in collocations.tsv joins an adverb with nothing attached to its verb (もうすぐ着く), code 0.

Unit codes: 1 means "any unit" to the number check and is never given; the counters of IPADIC
that the word list holds get 2 to 235 by IPADIC's cost (the commonest first), one code per
written form.

Output, UTF-8, '#' comment lines first, then one line per word or pair, tab-separated:

  W  reading-hex  written  hinshi  codes-hex  extra-hex  grammar-hex
  P  reading-hex  written  hinshi  reading-hex  written  hinshi  code-hex (6 hex digits)
"""

import csv
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sysdic"))
import gen_wordlist as wl  # noqa: E402

PARTICLES = {"が": (0x80, 0, 0), "を": (0x40, 0, 0), "に": (0x20, 0, 0), "へ": (0x10, 0, 0),
             "と": (0x08, 0, 0), "で": (0x04, 0, 0), "より": (0x02, 0, 0), "から": (0x01, 0, 0),
             "の": (0, 0x80, 0), "は": (0, 0x40, 0), "も": (0, 0x20, 0), "-": (0, 0, 0)}
CLASSES = ["person", "organisation", "vehicle", "food", "drink", "utensil", "body", "weather",
           "structure", "paper", "clothing", "animal", "plant", "place", "time", "device",
           "money", "document", "medicine", "music", "sport", "building", "tool", "abstract",
           "event", "place name"]
CLASS_BASE = 48
TOPICS = ["weather", "food", "transport", "business", "computing", "politics", "economy",
          "sport", "health", "school", "law", "science", "arts", "home", "family", "news",
          "religion", "animals", "clothing"]
CLASS_TOPICS = {"vehicle": "transport", "food": "food", "drink": "food", "utensil": "food",
                "weather": "weather", "clothing": "clothing", "animal": "animals",
                "plant": "animals", "money": "economy", "medicine": "health", "music": "arts",
                "sport": "sport", "device": "computing"}
FRAME_FORMS = 0x94
TRIPLE_MIN = 5
MAX_EXTRA = 18
MAX_UNIT_CODE = 235
# The everyday mark: of the common nouns of one reading, the documentation's first spelling
# (the lowest word-list cost), when the documentation counted it at least EVERYDAY_COUNTED times
# and more than twice as often as the other, and a homophone the hand-written tables give as an
# everyday word (a class or a topic other than computing) that EDICT marks common and the
# general costs rank more common by EVERYDAY_MARGIN or more (未知 and 道, 形態 and 携帯, 無視
# and 虫). The review puts the everyday noun first where the sentence speaks of daily life and
# not of computing.
EVERYDAY_NOUNS = (1, 9)
# The part of speech of the names of places, and the word cost up to which such a name is
# known well enough to be a place to the case frames (about the 3,000 commonest).
PLACE_NAME = 5
KNOWN_PLACE_COST = 9700
EVERYDAY_MARGIN = 0
EVERYDAY_COUNTED = 10
EVERYDAY_CODE = 20       # the everyday noun
DOCUMENTATION_CODE = 21  # the documentation's first noun it stands behind
DOCUMENTATION_WORD_CODE = 22  # a word of software text (below)
EVERYDAY_USE = 0x08
# A word of software text: a noun of two kanji or more that the documentation counts at least
# TECHNICAL_COUNTED times and ranks TECHNICAL_LEAN times higher among its nouns than the
# newspaper ranks it among its words, where the newspaper does not rank it among its
# TECHNICAL_NEWS_RANK - 1 commonest sets of 500 (改行, 関数, 受信, 挿入, 出力 nf08; 場合 too,
# the documentation's commonest noun, which the newspaper ranks nf09).  With one of them in a
# sentence, the everyday homophone of another noun is not meant (改行 and 開業 beside 行, not
# 秋 for the 空き of 空き領域).
TECHNICAL_COUNTED = 50
TECHNICAL_LEAN = 8
TECHNICAL_NEWS_RANK = 6
# the parts of speech a noun of the tables is looked for under, in this order; an adjectival
# noun comes last, for the homophones the word list holds only as one (細心の注意, not 最新)
NOUN_ORDER = [1, 9, 39, 21, 22, 13, 2, 3, 4, 5, 6, 7, 8, 11]
ADVERB = 14


def rows(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line.split("\t")


class WordList:
    def __init__(self, path):
        self.words = {}  # (reading bytes, written) -> set of hinshi
        self.first = {}  # (reading bytes, hinshi) -> (cost, written) of the commonest spelling
        for cols in rows(path):
            reading = bytes.fromhex(cols[0])
            self.words.setdefault((reading, cols[2]), set()).add(int(cols[3]))
            if len(cols) > 4:
                k, v = (reading, int(cols[3])), (int(cols[4]), cols[2])
                if k not in self.first or v < self.first[k]:
                    self.first[k] = v

        self.costs = {}  # reading bytes -> {written: lowest cost as a common noun}
        self.place_costs = {}  # (reading bytes, written) -> lowest cost as the name of a place
        for cols in rows(path):
            if len(cols) > 4 and int(cols[3]) in EVERYDAY_NOUNS:
                costs = self.costs.setdefault(bytes.fromhex(cols[0]), {})
                costs[cols[2]] = min(int(cols[4]), costs.get(cols[2], int(cols[4])))
            elif len(cols) > 4 and int(cols[3]) == PLACE_NAME:
                k = (bytes.fromhex(cols[0]), cols[2])
                self.place_costs[k] = min(int(cols[4]), self.place_costs.get(k, int(cols[4])))

    def places(self):
        """(key, cost) of every name of a place of the list."""
        return [((r, w, PLACE_NAME), c) for (r, w), c in self.place_costs.items()]

    def is_first(self, reading, written, hinshi):
        """Whether the word is the commonest spelling of its reading and part of speech."""
        f = self.first.get((reading, hinshi))
        return f is None or f[1] == written

    def has(self, reading, written, hinshi):
        return hinshi in self.words.get((reading, written), ())

    def adverb(self, written, hira):
        """The key of an adverb of the word list, for a collocation whose first word is one."""
        reading = wl.to_reading(wl.kata(hira))
        if reading is not None and ADVERB in self.words.get((reading, written), set()):
            return (reading, written, ADVERB)
        return None

    def noun(self, written, hira):
        reading = wl.to_reading(wl.kata(hira))
        if reading is None:
            return None
        have = self.words.get((reading, written), set())
        for h in NOUN_ORDER:
            if h in have:
                return (reading, written, h)
        return None


# A number and 階 sound as a number and 回 (三階 and 三回 are both さんかい), and the count of
# times is by far the commoner word; a floor is meant where a room or part of a building, or
# going up to it or getting off there, goes with it (三階の会議室, 二階に上がる, 五階で降りる).
# These partners are given to every floor the word list holds (a kanji number and 階, 何階).
FLOOR_COUNTER = "階"
FLOOR_NUMERALS = set("一二三四五六七八九十百何")
FLOOR_PARTNERS = [
    ("の", "会議室", "かいぎしつ"), ("の", "部屋", "へや"), ("の", "売り場", "うりば"),
    ("の", "教室", "きょうしつ"), ("の", "窓", "まど"), ("の", "廊下", "ろうか"),
    ("の", "トイレ", "といれ"), ("の", "受付", "うけつけ"), ("の", "事務所", "じむしょ"),
    ("の", "フロア", "ふろあ"), ("の", "客室", "きゃくしつ"), ("の", "病室", "びょうしつ"),
    ("の", "ベランダ", "べらんだ"), ("の", "住人", "じゅうにん"), ("の", "窓口", "まどぐち"),
    ("に", "上がる", "あがる"), ("に", "住む", "すむ"), ("で", "降りる", "おりる"),
]


# What is counted with 膳 (data/sysdic gen_wordlist.py NUMERAL_SOUND_COUNTERS): chopsticks and
# bowls of rice, with the particles they take before their count (お箸は何膳, ご飯を二膳).
ZEN_COUNTER = "膳"
ZEN_COUNTED = [("箸", "はし", ("は", "を", "が", "も")), ("ご飯", "ごはん", ("は", "を", "も"))]


def zen_pairs(words):
    """The pairs of the nouns of ZEN_COUNTED and every number with 膳 of the word list."""
    counts = []
    for (reading, written), hinshis in words.words.items():
        if (len(written) >= 2 and written.endswith(ZEN_COUNTER)
                and set(written[:-1]) <= FLOOR_NUMERALS | {"何"}):
            h = next((h for h in NOUN_ORDER if h in hinshis), None)
            if h is not None:
                counts.append((reading, written, h))
    out = set()
    for written, hira, particles in ZEN_COUNTED:
        noun = words.noun(written, hira)
        if noun is None:
            continue
        for k in with_honorifics(words, noun, written, hira):
            out |= {(k, c, PARTICLES[p]) for c in counts for p in particles}
    return out


def floor_pairs(words, verbs):
    """The partner words of FLOOR_PARTNERS for every floor of the word list."""
    others = []
    for particle, written, hira in FLOOR_PARTNERS:
        other = predicate(words, verbs, written, hira)
        if other is not None:
            others.append((other, PARTICLES[particle]))
    out = set()
    for (reading, written), hinshis in words.words.items():
        if (len(written) < 2 or not written.endswith(FLOOR_COUNTER)
                or not set(written[:-1]) <= FLOOR_NUMERALS):
            continue
        h = next((h for h in NOUN_ORDER if h in hinshis), None)
        if h is None:
            continue
        out |= {((reading, written, h), other, code) for other, code in others}
    return out


def with_honorifics(words, key, written, hira):
    """The noun's key and the keys of its polite compounds with ご or お that the word list
    holds: ご依頼 goes with the words 依頼 goes with (ご依頼の件), お子様 is a person as 子様 is."""
    keys = [key]
    for prefix in ("ご", "お"):
        compound = words.noun(prefix + written, prefix + hira)
        if compound is not None:
            keys.append(compound)
    return keys


def read_verbs(ipadic):
    verbs = {}  # (surface, reading) -> conjugation type
    with open(os.path.join(ipadic, "Verb.csv"), encoding="euc_jp", errors="replace") as f:
        for cols in csv.reader(f):
            if len(cols) > 11 and cols[9] == "基本形":
                verbs.setdefault((cols[0], cols[11]), cols[8])
                # the word list gives the modern kana of IPADIC's アヅケル (預ける: あずける);
                # a key the word list lacks finds nothing there
                modern = cols[11].replace("ヅ", "ズ").replace("ヂ", "ジ")
                verbs.setdefault((cols[0], modern), cols[8])
    return verbs


ADJECTIVE_STEM = 37


def adjective(words, written, hira):
    """The stem of an adjective in its dictionary form (高い → 高), as the word list holds it."""
    if len(written) < 2 or not written.endswith("い") or not hira.endswith("い"):
        return None
    reading = wl.to_reading(wl.kata(hira[:-1]))
    if reading is None or not words.has(reading, written[:-1], ADJECTIVE_STEM):
        return None
    return (reading, written[:-1], ADJECTIVE_STEM)


def predicate(words, verbs, written, hira):
    """The dictionary key of a predicate in its dictionary form (its stem for verbs)."""
    if written.endswith("する") and hira.endswith("する"):
        return words.noun(written[:-2], hira[:-2])
    reading_k = wl.kata(hira)
    ctype = verbs.get((written, reading_k))
    if ctype is None:
        return words.noun(written, hira) or adjective(words, written, hira)
    if ctype in wl.FIVE_ROW:
        hinshi, _ = wl.FIVE_ROW[ctype]
        stem_w, stem_r = written[:-1], reading_k[:-1]
    elif ctype in wl.ONE_ROW:
        hinshi, stem_w, stem_r = 33, written[:-1], reading_k[:-1]
    else:
        return None
    reading = wl.to_reading(stem_r)
    if reading is None or not stem_w:
        return None
    # the spelling the word list puts first for the verb (かける, 気づく: 電話をかける)
    respelt = wl.partly_kana_spelling(stem_w, stem_r, hinshi)
    if respelt != stem_w and words.has(reading, respelt, hinshi):
        return (reading, respelt, hinshi)
    if not words.has(reading, stem_w, hinshi):
        return None
    return (reading, stem_w, hinshi)


# five-row stems whose form before ta/te the word list also holds as a one-row stem + っ
# (行っ, 言っ: see gen_wordlist.py), so that a clause of that stem meets the same relations
Q_EUPHONIC_STEM_ROWS = (23, 26, 30, 31)


def euphonic_stems(words, key):
    reading, written, hinshi = key
    if hinshi not in Q_EUPHONIC_STEM_ROWS:
        return []
    q = (reading + b"\xAF", written + "っ", 33)
    return [q] if words.has(*q) else []


# The second verbs of the compounds that take their first verb's arguments: the productive ones
# of the word list, and 出す of a beginning (降り出す, 泣き出す), whose compounds IPADIC holds
# as words of their own.
INCHOATIVE_SECOND_VERBS = wl.PRODUCTIVE_SECOND_VERBS + (("ダ", "出", 25),)


def compound_stems(words, key):
    """The compound verbs the word list makes of the verb's continuative and a productive second
    verb (走り始める, 聞き忘れる), as dictionary keys: they take the verb's arguments (公道を走り
    始めた), so they meet its case frames too.  Of its partner words they take only those
    partner_compounds allows: a pair settles a clause strongly, and every compound taking every
    pair would take the documentation's pairs into readings the verb alone never met (26,000
    pairs more)."""
    cont = continuative_of(key)
    if cont is None:
        return []
    return [c for c in wl.productive_compounds_of(*cont, INCHOATIVE_SECOND_VERBS) if words.has(*c)]


def continuative_of(key):
    """(katakana reading, written form) of the continuative of a verb stem key (a one-row stem
    is its own continuative, a five-row stem takes its i-row kana), None for other words."""
    reading, written, hinshi = key
    if hinshi == 33:
        return wl.to_katakana(reading), written
    if hinshi in wl.I_ROW:
        kana = wl.I_ROW[hinshi]
        return wl.to_katakana(reading) + kana, written + chr(ord(kana) - 0x60)
    return None


def purpose_stems(words, key):
    """The purpose compounds of the verb (撮りに行く, 撮りに来る: data/sysdic's
    place_purpose_compounds) that the word list holds, as dictionary keys."""
    cont = continuative_of(key)
    if cont is None:
        return []
    cont_k, cont_w = cont
    out = []
    for stems, _, _ in wl.PURPOSE_ENDINGS:
        for kana, tail, h in stems:
            r = wl.to_reading(cont_k + kana)
            if r is not None and words.has(r, cont_w + tail, h):
                out.append((r, cont_w + tail, h))
    return out


def partner_compounds(words, key):
    """The compounds of the verb that take its partner words: those the commonest spelling of
    their reading does not already give (撮りに行く beside 取りに行く, 撮り始める beside 取り始める).
    A compound that is its reading's first spelling gains nothing by a pair but a stronger
    clause, and the documentation's pairs would then re-read everyday clauses around it."""
    return [q for q in compound_stems(words, key) + purpose_stems(words, key)
            if not words.is_first(*q)]


# the e-row kana of a five-row verb's potential (買う → 買える, 送る → 送れる)
E_ROW = {23: "ケ", 24: "ゲ", 25: "セ", 26: "テ", 27: "ネ", 28: "ベ", 29: "メ", 30: "レ", 31: "エ"}


def edict_headwords(path):
    """The written forms of EDICT's headwords (kanji and kana spellings) and the readings of its
    one-row verbs."""
    out = set()
    if os.path.exists(path):
        with open(path, encoding="euc_jp", errors="replace") as f:
            for line in f:
                head, _, rest = line.partition(" ")
                out.update(h.partition("(")[0] for h in head.split(";"))
                # the kana of a one-row verb in kanji too: a potential in kana alone (とれる,
                # あれる) is as often that verb's kana (取れる, 荒れる)
                if rest.startswith("[") and "(v1" in rest:
                    out.update(h.partition("(")[0] for h in rest[1:].partition("]")[0].split(";"))
    return out


def potential_stems(words, key, headwords):
    """The potential of a five-row verb (買える, 送れる, 読める) that the word list holds as a
    one-row verb, where it stands behind another verb of its reading (買える behind 変える, 送れる
    behind 遅れる): it takes the verb's arguments (お金で買えない, メールが送れない), so it meets
    its partner words and case frames.  A one-row verb EDICT lists is a verb of its own, not a
    potential (欠ける of 欠く, 着ける of 着く), and a potential that is its reading's first
    spelling gains nothing by them but a stronger clause, as partner_compounds says."""
    reading, written, hinshi = key
    kana = E_ROW.get(hinshi)
    if kana is None:
        return []
    q = (reading + wl.to_reading(kana), written + chr(ord(kana) - 0x60), 33)
    if not words.has(*q) or words.is_first(*q) or q[1] + "る" in headwords:
        return []
    return [q]


EDICT_PARTICLES = ("を", "が", "に", "で", "へ", "と", "から")


def documentation_counts(path):
    """(reading bytes, written) -> how often the documentation writes it as a noun."""
    counts = {}
    for cols in rows(path):
        if len(cols) > 3 and cols[3].startswith("名詞") and cols[2] != "*":
            r = wl.to_reading(cols[1])
            if r is not None:
                counts[(r, cols[2])] = counts.get((r, cols[2]), 0) + int(cols[0])
    return counts


def everyday_marks(words, general_path, common_path, counts, everyday,
                   margin=EVERYDAY_MARGIN, news=None):
    """(key, code, weight) of the marked nouns (see EVERYDAY_MARGIN): for each reading, its
    first common noun (DOCUMENTATION_CODE, weight CLEARLY_EVERYDAY where the newspaper ranks the
    homophone NEWS_CLEAR_LEAD sets of 500 words ahead of it, else 1) and the commonest everyday
    homophone (EVERYDAY_CODE) that qualify, under each of their common noun parts of speech.
    counts: documentation_counts(); everyday: the (reading, written) of the tables' everyday
    nouns."""
    general = {}
    for cols in rows(general_path):
        if cols[2] == "noun":
            r = wl.to_reading(cols[0])
            if r is not None:
                general[(r, cols[1])] = min(int(cols[3]), general.get((r, cols[1]), int(cols[3])))
    common = {cols[1] for cols in rows(common_path)}
    marks = []
    for reading, costs in sorted(words.costs.items()):
        if len(costs) < 2:
            continue
        first = min(costs, key=lambda w: (costs[w], w))
        g = general.get((reading, first))
        counted = counts.get((reading, first), 0)
        if counted < EVERYDAY_COUNTED:
            continue
        best = None
        for written in sorted(costs):
            h = general.get((reading, written))
            if written == first or counted <= 2 * counts.get((reading, written), 0):
                continue
            if not newspaper_everyday(news or {}, common, reading, first, written) and (
                    g is None or h is None or h + margin > g or written not in common
                    or (reading, written) not in everyday):
                continue
            # the newspaper's word the general costs do not know ranks as common as the first
            if h is None:
                h = g if g is not None else 0
            if best is None or h < best[0]:
                best = (h, written)
        if best is None:
            continue
        # the newspaper's word by far: the review may take it with no word for daily life
        weight = 1
        rank = first_news_rank(news or {}, reading, first)
        if rank is not None and rank - news.get((reading, best[1]), UNRANKED) >= NEWS_CLEAR_LEAD:
            weight = CLEARLY_EVERYDAY
        marks += [((reading, first, n), DOCUMENTATION_CODE, weight) for n in EVERYDAY_NOUNS
                  if words.has(reading, first, n)]
        marks += [((reading, best[1], n), EVERYDAY_CODE, 1) for n in EVERYDAY_NOUNS
                  if words.has(reading, best[1], n)]
    return marks


# A homophone in kanji that the newspaper ranks among its NEWS_EVERYDAY_RANK commonest sets of
# 500 words, where the documentation's first noun is in kanji, unranked and not marked common by
# EDICT, is an everyday word of its reading too (就職 against 修飾, 設備 against 接尾): JMdict's
# newspaper ranks (data/sysdic/news_ranks.tsv).  Two ranked nouns say nothing: the ranks are of
# the news of the 1990s (協調 nf03 against 強調 nf26), and a kana spelling (こと, ここ) is
# ranked under its kanji, if at all.
NEWS_EVERYDAY_RANK = 12
# The lead in the newspaper's sets of 500 words by which an everyday homophone is the commoner
# word with no context at all (虫 nf06 before 無視 nf14, 秋 before 空き; not 事故 nf01 before
# 自己 nf02, nor 照明 behind 証明).  A first noun in kanji the newspaper does not rank (改行,
# 修飾) is a word of its own field, which the sentence must name to be left.
NEWS_CLEAR_LEAD = 3
UNRANKED = 49
CLEARLY_EVERYDAY = 2


def technical_words(counts, news, words=None):
    """The (reading, written) of the words of software text (TECHNICAL_LEAN), and of the
    word list's nouns that are one of them with a kanji after it (変換先, 出力先: the
    documentation's analysis counted their parts).  counts: documentation_counts(); news:
    gen_wordlist.read_news_ranks()."""
    order = sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))
    out = set()
    for place, (key, count) in enumerate(order, 1):
        if count < TECHNICAL_COUNTED:
            break
        rank = news.get(key)
        if not kanji_only(key[1]) or (rank is not None and rank < TECHNICAL_NEWS_RANK):
            continue
        # the middle of the rank's set; an unranked word stands behind the 24,000 it ranks
        news_place = (rank - 0.5) * 500 if rank is not None else 30000
        if news_place >= TECHNICAL_LEAN * place:
            out.add(key)
    if words is not None:
        heads = {}
        for reading, written in out:
            heads.setdefault(written, set()).add(reading)
        for reading, costs in words.costs.items():
            for written in costs:
                if (len(written) >= 3 and wl.has_kanji(written[-1]) and
                        any(reading.startswith(r) and len(reading) > len(r)
                            for r in heads.get(written[:-1], ()))):
                    out.add((reading, written))
    return out


def first_news_rank(news, reading, written):
    """The newspaper's rank of a first noun of its reading; UNRANKED for a spelling in kana,
    which JMdict ranks under its kanji if at all (つま); None for a spelling in kanji it does not
    rank (改行, and 版 as ばん)."""
    rank = news.get((reading, written))
    if rank is None and not any(wl.has_kanji(c) for c in written):
        rank = UNRANKED
    return rank


def newspaper_everyday(news, common, reading, first, written):
    rank = news.get((reading, written))
    return (rank is not None and rank <= NEWS_EVERYDAY_RANK and (reading, first) not in news
            and first not in common and kanji_only(first) and kanji_only(written))


def kanji_only(text):
    """A word of two kanji or more alone: a single kanji is as often a piece of a compound."""
    return len(text) >= 2 and all(wl.has_kanji(c) for c in text)


# the shortest prefix of kanji a compound puts before a partner noun (全面 of 全面禁煙, 写真 of
# 写真撮影); a single kanji before it makes words of another sense too often (禁煙 of 喫禁煙)
COMPOUND_PREFIX = 2
COMPOUND_MAX = 20


def compound_partners(words, pairs):
    """The hand-written pairs whose partner is a noun of two kanji or more after a particle
    other than の, given to the compounds of the word list in kanji that end in that noun
    (館内は禁煙 to 館内は全面禁煙, 館内で撮影する to 館内での写真撮影): the compound names the
    same thing, and the conversion meets it as one word."""
    by_tail = {}
    for a, b, code in pairs:
        if (b[2] in (1, 9) and len(b[1]) >= 2 and all(has_kanji(ch) for ch in b[1])
                and code != PARTICLES["の"]):
            by_tail.setdefault(b[1][-2:], []).append((a, b, code))
    out = set()
    if not by_tail:
        return out
    compounds = {}  # partner -> its compounds
    for (reading, written), hinshis in words.words.items():
        group = by_tail.get(written[-2:])
        if not group or not all(has_kanji(ch) for ch in written):
            continue
        for a, b, code in group:
            if (len(written) >= len(b[1]) + COMPOUND_PREFIX and written.endswith(b[1])
                    and reading.endswith(b[0]) and b[2] in hinshis and a[1] != written):
                compounds.setdefault(b, set()).add((reading, written, b[2]))
    for tails in by_tail.values():
        for a, b, code in tails:
            found = compounds.get(b, ())
            # a noun that heads many compounds (確認, 変更) is a word of every field; its pairs
            # would crowd the noun's own partner words out of the dictionary's record
            if len(found) <= COMPOUND_MAX:
                out |= {(a, c, code) for c in found}
    return out


def has_kanji(text):
    return any(0x3400 <= ord(ch) <= 0x9FFF for ch in text)


def edict_pairs(words, verbs, path, hand):
    """Noun-particle-verb collocations among EDICT's expressions, as (noun, verb, code).

    One noun, particle and verb reading may come in several spellings of the verb: the kana
    one wins where EDICT marks the expression as usually written in kana (uk), the kanji one
    otherwise; two kanji spellings (止める, 停める) tell nothing and are left out, and so is
    whatever the hand-written table already says for the same noun, particle and reading."""
    by_reading = {}
    for (reading, written), hinshi in words.words.items():
        by_reading.setdefault(reading, set()).add(written)
    groups = {}  # (noun, particle, verb reading) -> {verb key: uk}
    with open(path, encoding="euc_jp", errors="replace") as f:
        for line in f:
            head, _, rest = line.partition(" [")
            reading, _, gloss = rest.partition("] /")
            if not gloss.startswith("(exp,v") or ";" in head or ";" in reading:
                continue
            uk = "(uk)" in gloss
            found = None
            for particle in EDICT_PARTICLES:
                i = head.find(particle, 1)
                while i > 0 and not found:
                    noun_w, verb_w = head[:i], head[i + len(particle):]
                    j = reading.find(particle, 1)
                    while j > 0 and verb_w and not found:
                        noun = words.noun(noun_w, reading[:j])
                        verb = predicate(words, verbs, verb_w, reading[j + len(particle):])
                        if noun and verb and noun[2] not in (13, 21, 22) and verb[2] >= 23:
                            found = (noun, verb, particle)
                        j = reading.find(particle, j + 1)
                    i = head.find(particle, i + 1)
                if found:
                    break
            if not found:
                continue
            noun, verb, particle = found
            if not (len(by_reading.get(noun[0], ())) > 1 or len(by_reading.get(verb[0], ())) > 1):
                continue
            key = (noun[0], particle, verb[0])
            if key in hand:
                continue
            g = groups.setdefault(key, {})
            g[(noun, verb)] = g.get((noun, verb), False) or uk
    out = set()
    for (_, particle, _), entries in sorted(groups.items()):
        uk = any(entries.values())
        verbs_ = {v for _, v in entries}
        kana = {v for v in verbs_ if not has_kanji(v[1])}
        kanji = verbs_ - kana
        if uk and not kana:
            continue  # written in kana as a rule, but EDICT gives no kana spelling
        chosen = kana if uk or not kanji else kanji
        if len({v[1] for v in chosen}) != 1:
            continue
        # Every spelling of the noun must go with the chosen verb, or the pair would change
        # how the noun is written (たばこ, 煙草).
        nouns = {n for n, _ in entries}
        kept = {(n, v) for n, v in entries if v in chosen}
        if {n for n, _ in kept} != nouns:
            continue
        for n, v in kept:
            out.add((n, v, PARTICLES[particle]))
    return out


def triple_pairs(words, verbs, path, taken):
    """Pairs from the counted triples, as (noun, verb, code)."""
    by_reading = {}
    for (reading, written), hinshi in words.words.items():
        by_reading.setdefault(reading, set()).add(written)
    groups = {}  # (noun reading, particle, verb reading) -> {(noun, verb): count}
    try:
        rows_ = list(rows(path))
    except OSError:
        return set()
    for cols in rows_:
        count, noun_w, noun_r, particle, verb_w, verb_r = int(cols[0]), *cols[1:6]
        hira = "".join(chr(ord(c) - 0x60) if "ァ" <= c <= "ヶ" else c for c in noun_r)
        vhira = "".join(chr(ord(c) - 0x60) if "ァ" <= c <= "ヶ" else c for c in verb_r)
        noun = words.noun(noun_w, hira)
        verb = predicate(words, verbs, verb_w, vhira)
        if not noun or not verb or noun[2] in (13, 21, 22) or particle not in PARTICLES:
            continue
        key = (noun[0], particle, verb[0])
        g = groups.setdefault(key, {})
        g[(noun, verb)] = g.get((noun, verb), 0) + count
    out = set()
    for (nr, particle, vr), spellings in sorted(groups.items()):
        if (nr, particle, vr) in taken:
            continue
        total = sum(spellings.values())
        (noun, verb), best = max(spellings.items(), key=lambda kv: (kv[1], kv[0]))
        if total < TRIPLE_MIN or 3 * best < 2 * total:
            continue
        if len(by_reading.get(nr, ())) > 1 or len(by_reading.get(vr, ())) > 1:
            out.add((noun, verb, PARTICLES[particle]))
    return out


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    edict = argv[4] if len(argv) == 5 else "/usr/share/edict/edict"
    words = WordList(argv[1])
    verbs = read_verbs(argv[2])
    missing = []
    data = {}  # key -> {"codes": [...], "extra": [...], "frames": [...], "list5": [...]}

    def entry(key):
        return data.setdefault(key, {"classes": [], "topics": {}, "frames": [], "unit": 0,
                                     "numeral": False, "marks": []})

    for cols in rows(os.path.join(HERE, "classes.tsv")):
        key = words.noun(cols[0], cols[1])
        if key is None:
            missing.append("class " + cols[0])
            continue
        for k in with_honorifics(words, key, cols[0], cols[1]):
            e = entry(k)
            for name in cols[2].split(","):
                c = CLASSES.index(name)
                if c not in e["classes"]:
                    e["classes"].append(c)
                t = CLASS_TOPICS.get(name)
                if t and not (len(cols) > 3 and cols[3] == "-"):
                    e["topics"].setdefault(TOPICS.index(t) + 1, 3)
    # The names of places are places to a case frame (松山に着く, 札幌に住む) as the common
    # nouns of classes.tsv are, in every slot of a place but that of が: the names the general
    # costs rank known, in kanji, so that a frame's place slot is not met by the katakana and
    # kana names that share a common word's sound, and not the names of one character or those
    # that a commoner word spells too (秋, 銘 and 崎, 大正 and 開業 are names of places as well).
    place = CLASSES.index("place name")
    for key, cost in words.places():
        if (cost <= KNOWN_PLACE_COST and len(key[1]) >= 2
                and any("\u4e00" <= ch <= "\u9fff" for ch in key[1])
                and words.costs.get(key[0], {}).get(key[1], cost + 1) > cost):
            e = entry(key)
            if place not in e["classes"]:
                e["classes"].append(place)
    for cols in rows(os.path.join(HERE, "topics.tsv")):
        key = words.noun(cols[0], cols[1])
        if key is None:
            missing.append("topic " + cols[0])
            continue
        for k in with_honorifics(words, key, cols[0], cols[1]):
            e = entry(k)
            e["topics"] = {}
            for item in cols[2].split(","):
                name, _, weight = item.partition(":")
                e["topics"][TOPICS.index(name) + 1] = int(weight or 3)
    for cols in rows(os.path.join(HERE, "frames.tsv")):
        key = predicate(words, verbs, cols[0], cols[1])
        if key is None:
            missing.append("frame " + cols[0])
            continue
        slots = []
        for slot in cols[2:4]:
            particle, _, names = slot.partition(":")
            classes = [CLASSES.index(n) for n in names.split(",")]
            # a name of a place is where one goes, lives or arrives, but is seldom what there
            # is (空きがありません, not 安芸が)
            if "place" in names.split(",") and particle != "が":
                classes.append(CLASSES.index("place name"))
            slots.append((PARTICLES[particle], classes))
        entry(key)["frames"].append(slots)
    pairs = set()
    for cols in rows(os.path.join(HERE, "collocations.tsv")):
        noun = words.noun(cols[0], cols[1]) or words.adverb(cols[0], cols[1])
        other = predicate(words, verbs, cols[3], cols[4])
        if noun is None or other is None:
            missing.append("collocation %s%s%s" % (cols[0], cols[2], cols[3]))
            continue
        for k in with_honorifics(words, noun, cols[0], cols[1]):
            pairs.add((k, other, PARTICLES[cols[2]]))

    hand = set(pairs)

    # the potentials take the hand-written pairs alone: EDICT's idioms and the documentation's
    # triples in a potential re-read clauses of the verb's commoner rivals (手を付けません as
    # 突けません, of 手を突く)
    headwords = edict_headwords(edict)
    potentials = {(a, q, code) for a, b, code in pairs for q in potential_stems(words, b, headwords)}
    pairs |= floor_pairs(words, verbs)
    pairs |= zen_pairs(words)

    def covered():
        return {(a[0], p, b[0]) for a, b, code in pairs for p, c in PARTICLES.items() if c == code}

    if os.path.exists(edict):
        pairs |= edict_pairs(words, verbs, edict, covered())
    triples = triple_pairs(words, verbs, os.path.join(HERE, "triple_counts.tsv"), covered())
    pairs |= triples
    # the nouns the documentation pairs are words of software text too, whose own partner
    # words the compounds' pairs would crowd out (画像の位置 read 一)
    documented = {a for a, b, code in triples}
    pairs |= {(a, b, code) for a, b, code in compound_partners(words, hand)
              if a not in documented}
    pairs |= {(a, q, code) for a, b, code in pairs for q in euphonic_stems(words, b)}
    pairs |= {(a, q, code) for a, b, code in pairs for q in partner_compounds(words, b)}
    pairs |= potentials
    for key in list(data):
        for q in euphonic_stems(words, key) + compound_stems(words, key):
            if data[key]["frames"]:
                entry(q)["frames"].extend(f for f in data[key]["frames"]
                                          if f not in entry(q)["frames"])

    # Counters and numerals from IPADIC, as the word list holds them.
    counters = []
    with open(os.path.join(argv[2], "Suffix.csv"), encoding="euc_jp", errors="replace") as f:
        for cols in csv.reader(f):
            if len(cols) > 11 and cols[6] == "助数詞":
                reading = wl.to_reading(cols[11])
                if reading and words.has(reading, cols[0], 22):
                    counters.append((int(cols[3]), cols[0], reading))
    unit_of = {}
    for cost, written, reading in sorted(counters):
        if written not in unit_of and len(unit_of) < MAX_UNIT_CODE - 1:
            unit_of[written] = len(unit_of) + 2
    for cost, written, reading in counters:
        if written in unit_of:
            entry((reading, written, 22))["unit"] = unit_of[written]
    with open(os.path.join(argv[2], "Noun.number.csv"), encoding="euc_jp", errors="replace") as f:
        for cols in csv.reader(f):
            reading = wl.to_reading(cols[11]) if len(cols) > 11 else None
            if reading and words.has(reading, cols[0], 13):
                entry((reading, cols[0], 13))["numeral"] = True

    sysdic = os.path.join(HERE, "..", "sysdic")
    computing = TOPICS.index("computing") + 1
    everyday = {k[:2] for k, e in data.items()
                if (e["classes"] or e["topics"]) and computing not in e["topics"]}
    counts = documentation_counts(os.path.join(sysdic, "word_freq.tsv"))
    news_path = os.path.join(sysdic, "news_ranks.tsv")
    news = wl.read_news_ranks(news_path) if os.path.exists(news_path) else {}
    for key, code, weight in everyday_marks(words, os.path.join(sysdic, "general_costs.tsv"),
                                             os.path.join(sysdic, "common_words.tsv"), counts,
                                             everyday, news=news):
        entry(key)["marks"].append((code, weight))
    for reading, written in sorted(technical_words(counts, news, words)):
        for n in EVERYDAY_NOUNS:
            if words.has(reading, written, n):
                entry((reading, written, n))["marks"].append((DOCUMENTATION_WORD_CODE, 1))

    out = io.StringIO()
    out.write("# word relations of the system dictionary (data/relations/gen_relations.py)\n")
    out.write("# W reading-hex written hinshi codes-hex extra-hex grammar-hex\n")
    out.write("# P reading-hex written hinshi reading-hex written hinshi code-hex\n")
    for key in sorted(data):
        e = data[key]
        codes = b"".join(bytes((CLASS_BASE + c, 1)) for c in e["classes"][:6])
        header = bytes((0x04 if e["numeral"] else 0x01 if e["unit"] else 0, 0, 0))
        triples = [bytes((CLASS_BASE + c, 2, 0x02)) for c in e["classes"]]
        triples += [bytes((t, w, 0x03)) for t, w in sorted(e["topics"].items())]
        marks = e.get("marks", [])
        room = (MAX_EXTRA - 3) // 3 - (1 if e["unit"] else 0) - len(marks)
        triples = [bytes((m, w, EVERYDAY_USE)) for m, w in marks] + triples[:room]
        if e["unit"]:
            triples.append(bytes((e["unit"], 0x08, 0x04)))
        extra = header + b"".join(triples) if (triples or e["numeral"]) else b""
        grammar = b""
        if e["frames"]:
            list5 = []
            for slots in e["frames"]:
                for particle, classes in slots:
                    for c in classes:
                        item = bytes((CLASS_BASE + c, 255, 0, 0, 0)) + bytes(particle)
                        if item not in list5:
                            list5.append(item)
            frames = b""
            for slots in e["frames"]:
                frames += bytes((FRAME_FORMS, 2))
                for particle, classes in slots:
                    frames += bytes((0x80, len(classes)))
                    frames += b"".join(bytes((CLASS_BASE + c, 255)) for c in classes)
                    frames += bytes(particle)
            grammar = (bytes((0x00, 0x24, len(list5))) + b"".join(list5) +
                       bytes((len(e["frames"]),)) + frames)
        if not codes and not extra and not grammar:
            continue
        out.write("W\t%s\t%s\t%d\t%s\t%s\t%s\n" % (key[0].hex().upper(), key[1], key[2],
                                                   codes.hex().upper(), extra.hex().upper(),
                                                   grammar.hex().upper()))
    for a, b, code in sorted(pairs):
        out.write("P\t%s\t%s\t%d\t%s\t%s\t%d\t%s\n" % (a[0].hex().upper(), a[1], a[2],
                                                       b[0].hex().upper(), b[1], b[2],
                                                       bytes(code).hex().upper()))
    for m in missing:
        sys.stderr.write("gen_relations: not in the word list: %s\n" % m)
    tmp = argv[3] + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(out.getvalue())
    os.replace(tmp, argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
