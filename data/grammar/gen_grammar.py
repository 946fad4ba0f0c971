#!/usr/bin/env python3
"""Generates the conversion engine's two grammar rule sets (A: standard, B: colloquial).

Usage: gen_grammar.py OUTPUT.inc [--ipadic DIR]

The output is a C++ fragment included by ime/core/grammar_set.cpp.  It is committed; run this
script again after changing the tables below (the output is byte-for-byte deterministic).  With
--ipadic the script also checks the ending tables against the conjugation forms of Debian's
mecab-ipadic and reports forms that no ending key covers (stderr only; the output is unchanged).

Vocabulary (the conversion objects rely on it)
==============================================

Word classes as the dictionary stores them (WORDATTR bytes 10-12, from the part-of-speech code;
bytes 13:14 are the five-row verb's row bit):

  Hinshi                         A10   A11   A12   A13:A14
  1-8 nouns, proper nouns        0x80
  9 noun taking suru             0x40         0x20
  10 noun taking zuru            0x80         0x10
  11 adjectival noun (noun too)  0x80  0x02
  12 suru noun + adj. noun       0x40  0x02  0x20
  13 numeral                     0x20
  14 adverb                            0x80
  15 adnominal / 16 conjunction        0x40 / 0x20
  17, 18 interjection                  0x10
  19 prefix / 20 number prefix   0x02 / 0x01
  21 suffix / 22 counter         0x08 / 0x04
  23-32 five-row verbs                       0x80  row bit: 23 ka 0x4000, 24 ga 0x2000,
                                                   25 sa 0x1000, 26 ta 0x0800, 27 na 0x0400,
                                                   28 ba 0x0200, 29 ma 0x0100, 30 ra 0x0080,
                                                   31 wa 0x8000, 32 ha (classical) 0x0040
  33 one-row verb                            0x40
  34 ku-irregular (kuru)                     0x04  (class 48: ending key starts one kana early)
  35 su-irregular (-suru)                    0x20
  36 zu-irregular (-zuru)                    0x10
  37 adjective                               0x02
  39 adjectival noun / 40 tari                0x02 / 0x01
  41 single kanji                      0x08

  Row bits that no part-of-speech number gives (a word only has them when its attribute record
  carries them, e.g. from learning) are still honoured by the ending records: 0x0020 wa-row with
  the u-euphony (tou -> toute), 0x0010 ka-row with the tsu-euphony (iku -> itte), 0x0008 the
  special ra-row (kudasaru -> kudasai).  The word list gives such verbs an extra one-row stem
  instead (see data/sysdic/gen_wordlist.py), so the part-of-speech number alone is enough.

  suru itself has no stem; it is stored as the class-48 heads su/shi/sa/se with the
  part-of-speech number 34 (the only number whose class byte starts the ending key one kana
  early), and the su-irregular ending records below carry 0x04 next to 0x08 for them.

Ending records (ENDINGREC: byte-11 mask, byte-12 mask, row bits R13, R14, form code):

  form 0x80 irrealis, 0x40 continuative, 0x42 euphonic taking ta/te, 0x82 euphonic taking
  da/de, 0x30 conclusive/attributive, 0x0C five-row e-row (imperative and hypothetical),
  0x08 conditional (before ba), 0x04 imperative, 0x22 volitional (before u), 0x60 the special
  ra-row i (kudasai: continuative and imperative), 0x20 adjectival noun conclusive (da),
  0x10 attributive of adjectival nouns (na), 0xC0 a one-row stem alone (the engine gives it;
  the su/zu-irregular shi/ji record uses it too) and 0x01 a stem taken alone or a noun made
  from an adjective (-sa, -mi, -ge).

  five-row verbs  (0x00, 0x80, row):  a-row 0x80, i-row 0x40, u-row 0x30, e-row 0x0C,
                  o-row 0x22; euphonic i (ka 0x42, ga 0x82), Q (wa/ta/ra and the two special
                  rows 0x42), N (na/ba/ma 0x82), shi (sa 0x42), u (wa-u 0x42), i (special ra 0x60)
  one-row         (0x00, 0x40): ru 0x30, re 0x08, ro/yo 0x04 (the stem alone is 0xC0)
  su-irregular    (0x00, 0x20) for -suru stems and (0x00, 0x0C) for the suru heads:
                  shi 0xC0, sa/se 0x80, suru/su 0x30, sure 0x08, shiro/seyo 0x04
  zu-irregular    (0x00, 0x10): ji 0xC0, ze 0x80, zuru/zu 0x30, zure 0x08, jiro/zeyo 0x04
  ku-irregular    (0x00, 0x04): ko 0x80, ki 0x40, kuru 0x30, kure 0x08, koi 0x04
  adjectives      (0x00, 0x03): i/ki 0x30, ku 0x40, kaQ 0x42, karo 0x22, kere 0x08,
                  and (0x03, 0x03) sa/mi/ge 0x01
  adjectival nouns (0x03, 0x00): da 0x20, daQ 0x42, daro 0x22, de/ni/to 0x40, na 0x10,
                  nara 0x08, taru 0x30

Attached-word records (ATTACHREC: id, then c0..c5):

  c0  groups of content words it may follow first: 0x80 adverbs, 0x40 adnominals,
      conjunctions, interjections, single kanji and prefixes, 0x20 nouns (also verbal nouns,
      suffixes and counters), 0x10 numerals
  c1  0x03 adjectival noun stems and nouns made from adjectives; 0x08 classical ha-row verbs
      (set whenever the record follows five-row verb forms)
  c2  conjugation classes it may follow (the A12 bits above)
  c3  forms it may follow (the form codes above; 0x01 a stem taken alone)
  c4  its own class, the tail-end vocabulary: particles carry bit 0x01 (0x81 case particles,
      0x41 no, 0x21 wo/ni, 0x11 te, 0x09 wa, 0x05 to, 0x01 the others); conjugating words
      carry the form they end in (0x80 irrealis, 0x40 continuative, 0x42 euphonic,
      0x30 conclusive, 0x20 volitional, 0x10 attributive/da, 0x08 conditional, 0x04 imperative);
      nominal words (koto, tokoro, ...) carry 0
  c5  0x01: the word may not end a clause (a stem that needs an ending)
      0x04: the word ends a clause only where the reading ends

  A record's c0..c3 only decide the first attached word after a content word; which attached
  word may follow which is the connection matrix, generated from the same "follows" lists.
  A logical record whose follows list mixes classes whose forms differ is split into several
  stored records (one per group of classes with equal form sets), so that the engine's
  class-and-form test accepts exactly the listed pairs.
"""

import argparse
import os
import sys

# ---------------------------------------------------------------------------------------------
# Keys: the fixed key lists of the two rule sets (their order and counts are part of the format).

ENDING_KEYS_A = (
    "ｯ ｲ ｳ ｴ ｵ ｶ ｶｯ ｶﾛ ｶﾞ ｷ ｷﾞ ｸ ｸﾙ ｸﾚ ｸﾞ ｹ ｹﾚ ｹﾞ ｺ ｺｲ ｺﾞ ｻ ｼ ｼﾛ ｼﾞ ｼﾞﾛ ｽ ｽﾙ ｽﾚ ｽﾞ ｽﾞﾙ "
    "ｽﾞﾚ ｾ ｾﾖ ｾﾞ ｾﾞﾖ ｿ ﾀ ﾀﾙ ﾀﾞ ﾀﾞｯ ﾀﾞﾛ ﾁ ﾂ ﾃ ﾃﾞ ﾄ ﾅ ﾅﾗ ﾆ ﾇ ﾈ ﾉ ﾊ ﾊﾞ ﾋ ﾋﾞ ﾌ ﾌﾞ ﾍ ﾍﾞ ﾎﾞ ﾏ ﾐ ﾑ "
    "ﾒ ﾓ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ﾝ").split()
ENDING_KEYS_B_EXTRA = ["ｽﾘｬ", "ﾘｬ"]

ATTACHED_KEYS_A = (
    "% , . ｡ ､ ｦ ｭｳ ｯｹ ｯﾀｯﾃ ｯﾀﾗ ｯﾁｬ ｯﾃ ｯﾄ ｯﾊﾟﾅｼ ｯﾎﾟｲ ｯﾎﾟｶｯ ｯﾎﾟｶﾛ ｯﾎﾟｸ ｯﾎﾟｹﾚ ｱｯ ｱﾘ ｱﾙ ｱﾚ ｱﾛ "
    "ｲ ｲｯ ｲｲ ｲｶ ｲｷ ｲｸ ｲｹ ｲｺ ｲﾀｻ ｲﾀｼ ｲﾀｽ ｲﾀｾ ｲﾀﾀﾞｲ ｲﾀﾀﾞｶ ｲﾀﾀﾞｷ ｲﾀﾀﾞｸ ｲﾀﾀﾞｹ ｲﾀﾀﾞｹﾚ ｲﾀﾀﾞｺ "
    "ｲﾙ ｲﾚ ｲﾛ ｳ ｳﾙ ｴ ｵ ｵｶ ｵｷ ｵｸ ｵｹ ｵｺ ｵﾘ ｶ ｶｯ ｶｼﾗ ｶﾄ ｶﾄﾞｳｶ ｶﾅ ｶﾅｧ ｶﾅｱ ｶﾆ ｶﾈ ｶﾈｪ ｶﾈｴ ｶﾉ ｶﾗ "
    "ｶﾗｻﾞﾙ ｶﾗｽﾞ ｶﾗﾇ ｶﾚ ｶﾛ ｶﾞ ｶﾞﾀ ｷ ｷｯ ｷﾗ ｷﾘ ｷﾙ ｷﾚ ｷﾛ ｸ ｸﾗｲ ｸﾙ ｸﾚ ｸﾞﾗｲ ｹﾄﾞ ｹﾚ ｹﾚﾄﾞ ｹﾞ ｺ ｺｲ "
    "ｺｿ ｺﾄ ｻ ｻｴ ｻｾ ｻｾﾖ ｻｾﾙ ｻｾﾚ ｻｾﾛ ｻﾚ ｻﾞﾙ ｼ ｼｶ ｼｶﾞｲ ｼﾃﾓ ｼﾏ ｼﾏｯ ｼﾛ ｼﾞｬ ｼﾞｬｯ ｼﾞｬｱ ｽ ｽｷﾞ "
    "ｽﾍﾞｷ ｽﾍﾞｸ ｽﾗ ｽﾙ ｽﾚ ｽﾞ ｽﾞﾂ ｾ ｾﾖ ｾﾙ ｾﾚ ｾﾛ ｾﾞ ｿｳ ｿｳﾀﾞ ｿｳﾀﾞｯ ｿｳﾀﾞﾛ ｿｳﾃﾞ ｿｳﾃﾞｽ ｿｳﾅ ｿｳﾅﾗ "
    "ｿｳﾆ ｿﾞ ﾀ ﾀｲ ﾀｶｯ ﾀｶﾛ ﾀｶﾞｯ ﾀｶﾞﾗ ﾀｶﾞﾘ ﾀｶﾞﾙ ﾀｶﾞﾚ ﾀｶﾞﾛ ﾀｸ ﾀｹﾚ ﾀﾒ ﾀﾗ ﾀﾘ ﾀﾙ ﾀﾛ ﾀﾞ ﾀﾞｯ ﾀﾞｹ "
    "ﾀﾞｼ ﾀﾞﾉ ﾀﾞﾗ ﾀﾞﾘ ﾀﾞﾛ ﾁｬ ﾁｬｯ ﾁｬｱ ﾂｲﾃ ﾂﾂ ﾂﾓﾘ ﾂﾞﾗ ﾃ ﾃﾚ ﾃﾛ ﾃﾞ ﾃﾞｷ ﾃﾞｼ ﾃﾞｼｮ ﾃﾞｽ ﾃﾞﾊ ﾃﾞﾓ "
    "ﾃﾞﾚ ﾃﾞﾛ ﾄ ﾄｯﾃ ﾄｲｳ ﾄｵﾘ ﾄｶ ﾄｷ ﾄｺﾛ ﾄﾅﾙﾄ ﾄﾓ ﾄﾞｺﾛ ﾄﾞﾓ ﾅ ﾅｧ ﾅｯ ﾅｱ ﾅｲ ﾅｶｯ ﾅｶﾛ ﾅｶﾞﾗ ﾅｷｬ ﾅｸ "
    "ﾅｹﾚ ﾅｻ ﾅｻｲ ﾅｻﾙ ﾅｿﾞ ﾅﾄﾞ ﾅﾉ ﾅﾗ ﾅﾘ ﾅﾙ ﾅﾚ ﾅﾛ ﾅﾝ ﾅﾝｶ ﾅﾝﾃ ﾆ ﾆｸ ﾆﾃ ﾆﾖﾙ ﾇ ﾈ ﾈｪ ﾈｴ ﾈﾊﾞ ﾉ ﾉﾃﾞ "
    "ﾉﾐ ﾊ ﾊｽﾞ ﾊﾞ ﾊﾞｯｶﾘ ﾊﾞｶﾘ ﾍ ﾍﾞｶﾗｽﾞ ﾍﾞｷ ﾍﾞｸ ﾎｶ ﾎﾄﾞ ﾏｲ ﾏｼ ﾏｼｮ ﾏｽ ﾏｽﾚ ﾏｾ ﾏﾃﾞ ﾏﾏ ﾐ ﾐﾀｲ ﾓ ﾓﾉ "
    "ﾓﾝ ﾔ ﾔｯ ﾔｽ ﾔﾗ ﾔﾘ ﾔﾙ ﾔﾚ ﾔﾛ ﾖ ﾖｯﾃ ﾖｲ ﾖｳ ﾖｳﾀﾞ ﾖｳﾀﾞｯ ﾖｳﾀﾞﾛ ﾖｳﾃﾞ ﾖｳﾅ ﾖｳﾅﾗ ﾖｳﾆ ﾖｶｯ ﾖｶﾛ "
    "ﾖｸ ﾖｹﾚ ﾖﾘ ﾗｼｲ ﾗｼｶｯ ﾗｼｸ ﾗｼｹﾚ ﾗﾚ ﾗﾚﾖ ﾗﾚﾙ ﾗﾚﾚ ﾗﾚﾛ ﾙ ﾚ ﾚﾖ ﾚﾙ ﾚﾚ ﾚﾛ ﾛ ﾜ ﾜｹ ﾝ").split()
ATTACHED_KEYS_B_DROP = (
    "ｯﾎﾟｶｯ ｯﾎﾟｶﾛ ｯﾎﾟｹﾚ ｲﾀﾀﾞｲ ｲﾀﾀﾞｶ ｲﾀﾀﾞｷ ｲﾀﾀﾞｸ ｲﾀﾀﾞｹ ｲﾀﾀﾞｹﾚ ｲﾀﾀﾞｺ ﾀｶﾞﾗ ﾀｶﾞﾘ ﾀｶﾞﾙ ﾀｶﾞﾚ "
    "ﾀｶﾞﾛ").split()
ATTACHED_KEYS_B_ADD = (
    "ｯｺ ｯﾎﾟ ｲﾀﾀﾞ ｶｲ ｶﾞﾅ ｶﾞﾅｧ ｶﾞﾅｱ ｹ ｹﾘｬ ｻｧ ｻｱ ｼﾞﾏ ｼﾞﾏｯ ﾀｯﾃ ﾀｶﾞ ﾀﾞｲ ﾁﾏ ﾁﾏｯ ﾃｯ ﾃｶ ﾃｸ ﾃｹ "
    "ﾃｺｳ ﾃﾙ ﾃﾝ ﾃﾞｯ ﾃﾞｶ ﾃﾞｸ ﾃﾞｹ ﾃﾞｺｳ ﾃﾞﾙ ﾃﾞﾝ ﾄｸ ﾄｺ ﾄｺｳ ﾄﾞ ﾄﾞｸ ﾄﾞｺｳ ﾅｹﾘｬ ﾏｸ ﾏｸｯ ﾔｶﾞ ﾔｶﾞｯ "
    "ﾗ ﾘ ﾘｬ").split()

EXPECTED = {"A": (75, 300, 428), "B": (77, 331, 484)}
MAX_KEY_BYTES = 6
MAX_ENDING_RECORDS = 5
MAX_ATTACHED_RECORDS = 6
MATRIX_ROWS = 500
FIRST_BYTE_ENTRIES = 225

# ---------------------------------------------------------------------------------------------
# Half-width reading bytes.

_HW_BASE = 0xFF61  # U+FF61 is byte 0xA1


def key_bytes(text):
    out = bytearray()
    for ch in text:
        code = ord(ch)
        if _HW_BASE <= code <= 0xFF9F:
            out.append(code - _HW_BASE + 0xA1)
        elif code < 0x80:
            out.append(code)
        else:
            raise ValueError("not a reading character: %r in %r" % (ch, text))
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# Ending records.

ROW = {"W": 0x8000, "K": 0x4000, "G": 0x2000, "S": 0x1000, "T": 0x0800, "N": 0x0400,
       "B": 0x0200, "M": 0x0100, "R": 0x0080, "H": 0x0040, "WU": 0x0020, "KQ": 0x0010,
       "RS": 0x0008}

# kana of the a, i, u, e, o rows for each five-row consonant row
FIVE_ROW_KANA = {
    "W": "ﾜ ｲ ｳ ｴ ｵ", "K": "ｶ ｷ ｸ ｹ ｺ", "G": "ｶﾞ ｷﾞ ｸﾞ ｹﾞ ｺﾞ", "S": "ｻ ｼ ｽ ｾ ｿ",
    "T": "ﾀ ﾁ ﾂ ﾃ ﾄ", "N": "ﾅ ﾆ ﾇ ﾈ ﾉ", "B": "ﾊﾞ ﾋﾞ ﾌﾞ ﾍﾞ ﾎﾞ", "M": "ﾏ ﾐ ﾑ ﾒ ﾓ",
    "R": "ﾗ ﾘ ﾙ ﾚ ﾛ", "H": "ﾊ ﾋ ﾌ ﾍ -",
}
# rows that share the regular forms of another row's verbs (special euphony only differs)
FIVE_ROW_SHARED = {"W": ("W", "WU"), "K": ("K", "KQ"), "R": ("R", "RS")}
FIVE_ROW_FORMS = (0x80, 0x40, 0x30, 0x0C, 0x22)

F_IRR, F_CONT, F_EUT, F_EUD, F_CONC, F_E, F_COND, F_IMP, F_VOL = (
    0x80, 0x40, 0x42, 0x82, 0x30, 0x0C, 0x08, 0x04, 0x22)
F_CI, F_ANC, F_ANA, F_STEM1, F_BARE = 0x60, 0x20, 0x10, 0xC0, 0x01


def ending_records(colloquial):
    recs = {}

    def add(key, m11, m12, rows, form):
        lst = recs.setdefault(key, [])
        for i, (a, b, r, f) in enumerate(lst):
            if (a, b, f) == (m11, m12, form):
                lst[i] = (a, b, r | rows, f)
                return
        lst.append((m11, m12, rows, form))

    for row, kana in FIVE_ROW_KANA.items():
        rows = 0
        for r in FIVE_ROW_SHARED.get(row, (row,)):
            rows |= ROW[r]
        for k, form in zip(kana.split(), FIVE_ROW_FORMS):
            if k != "-":
                add(k, 0x00, 0x80, rows, form)
    # euphonic forms
    add("ｲ", 0x00, 0x80, ROW["K"], F_EUT)
    add("ｲ", 0x00, 0x80, ROW["G"], F_EUD)
    add("ｯ", 0x00, 0x80, ROW["W"] | ROW["T"] | ROW["R"] | ROW["RS"] | ROW["KQ"], F_EUT)
    add("ﾝ", 0x00, 0x80, ROW["N"] | ROW["B"] | ROW["M"], F_EUD)
    add("ｼ", 0x00, 0x80, ROW["S"], F_EUT)
    add("ｳ", 0x00, 0x80, ROW["WU"], F_EUT)
    add("ｲ", 0x00, 0x80, ROW["RS"], F_CI)
    if colloquial:
        # wakannai: the ra-row irrealis said as N
        add("ﾝ", 0x00, 0x80, ROW["R"], F_IRR)
        add("ﾘｬ", 0x00, 0x80, ROW["R"], F_COND)
    # one-row verbs (the stem alone is made by the engine)
    for k, form in (("ﾙ", F_CONC), ("ﾚ", F_COND), ("ﾛ", F_IMP), ("ﾖ", F_IMP)):
        add(k, 0x00, 0x40, 0, form)
    if colloquial:
        add("ﾘｬ", 0x00, 0x40, 0, F_COND)
    # su-irregular: -suru stems (0x20) and the class-48 heads of suru (0x0C)
    su_forms = [("ｼ", F_STEM1), ("ｻ", F_IRR), ("ｾ", F_IRR), ("ｽﾙ", F_CONC), ("ｽ", F_CONC),
                ("ｽﾚ", F_COND), ("ｼﾛ", F_IMP), ("ｾﾖ", F_IMP)]
    if colloquial:
        su_forms.append(("ｽﾘｬ", F_COND))
    for mask in (0x20, 0x0C):
        for k, form in su_forms:
            if mask == 0x20 and k == "ｽ":
                # The classical conclusive す of a suru noun (接続す) is not written today; as a
                # clause end it took the first kana of a loan word after it (接続す|ロット,
                # 作業す|レッド, 固定す|ライダ). The verbs that end in す today (要す, 課す, 愛す)
                # are five-row verbs of their own, and suru itself keeps its す.
                continue
            add(k, 0x00, mask, 0, form)
    for k, form in (("ｼﾞ", F_STEM1), ("ｾﾞ", F_IRR), ("ｽﾞﾙ", F_CONC), ("ｽﾞ", F_CONC),
                    ("ｽﾞﾚ", F_COND), ("ｼﾞﾛ", F_IMP), ("ｾﾞﾖ", F_IMP)):
        add(k, 0x00, 0x10, 0, form)
    for k, form in (("ｺ", F_IRR), ("ｷ", F_CONT), ("ｸﾙ", F_CONC), ("ｸﾚ", F_COND),
                    ("ｺｲ", F_IMP)):
        add(k, 0x00, 0x04, 0, form)
    for k, form in (("ｲ", F_CONC), ("ｷ", F_CONC), ("ｸ", F_CONT), ("ｶｯ", F_EUT), ("ｶﾛ", F_VOL),
                    ("ｹﾚ", F_COND)):
        add(k, 0x00, 0x03, 0, form)
    for k in ("ｻ", "ﾐ", "ｹﾞ"):
        add(k, 0x03, 0x03, 0, F_BARE)
    for k, form in (("ﾀﾞ", F_ANC), ("ﾀﾞｯ", F_EUT), ("ﾀﾞﾛ", F_VOL), ("ﾃﾞ", F_CONT),
                    ("ﾆ", F_CONT), ("ﾄ", F_CONT), ("ﾅ", F_ANA), ("ﾅﾗ", F_COND), ("ﾀﾙ", F_CONC)):
        add(k, 0x03, 0x00, 0, form)
    return recs


# ---------------------------------------------------------------------------------------------
# Attached words.
#
# Tokens name what precedes an attached word.  Content-word tokens (first attached word):
#   N nouns, NUM numerals, ADV adverbs, OTH adnominals/conjunctions/interjections/prefixes,
#   CLASS.FORM for the forms an ending leaves (V5 five-row, V1 one-row, SV suru, ZV zuru,
#   KV kuru, A adjectives, AN adjectival nouns), A.stem / AN.stem / SV.bare a stem alone.
# Attached-word outputs reuse those tokens when the attached word conjugates like a verb or an
# adjective, and add: TA (past), MS (masu), DS (desu), DA (copula da), NU (classical negative),
# VOL (volitional), NOM (nominal words), ASTEM / STEM.K / STEM.W / STEM.R (attached stems that
# need an attached ending), P.* (particles), PUNCT.
# STEM.V1 in a follows list means: after an attached word that leaves a one-row stem (V1.stem),
# so that attached stems such as sugi or deki take the one-row endings as words of their own.

# SH: suru typed as a word of its own (the class-48 heads), without the -suru stems
CLASS_BITS = {"V5": 0x80, "V1": 0x40, "SV": 0x2C, "SH": 0x08, "ZV": 0x10, "KV": 0x04,
              "A": 0x03}
FORM_BITS = {
    "V5": {"irr": F_IRR, "cont": F_CONT, "eT": F_EUT, "eD": F_EUD, "conc": F_CONC, "e": F_E,
           "vol": F_VOL},
    "V1": {"irr": 0x80, "cont": 0x40, "conc": F_CONC, "cond": F_COND, "imp": F_IMP},
    "SV": {"irr": 0x80, "cont": 0x40, "conc": F_CONC, "cond": F_COND, "imp": F_IMP,
           "bare": F_BARE},
    "SH": {"irr": 0x80},
    "ZV": {"irr": 0x80, "cont": 0x40, "conc": F_CONC, "cond": F_COND, "imp": F_IMP,
           "bare": F_BARE},
    "KV": {"irr": F_IRR, "cont": F_CONT, "conc": F_CONC, "cond": F_COND, "imp": F_IMP},
    "A": {"stem": F_BARE, "cont": F_CONT, "eT": F_EUT, "conc": F_CONC, "cond": F_COND,
          "vol": F_VOL, "dn": F_ANA},
    "AN": {"stem": F_BARE, "anc": F_ANC, "ana": F_ANA, "cont": F_CONT, "eT": F_EUT,
           "vol": F_VOL, "cond": F_COND},
}
GROUP_BITS = {"N": 0x20, "NUM": 0x10, "ADV": 0x80, "OTH": 0x40}

PARTICLE_C4 = {"P.case": 0x81, "P.ga": 0x81, "P.no": 0x41, "P.nom": 0x41, "P.wo": 0x21,
               "P.ni": 0x21, "P.nip": 0x21, "P.te": 0x11, "P.cte": 0x11,
               "P.top": 0x09, "P.to": 0x05}
FORM_C4 = {"irr": 0x80, "cont": 0x40, "eT": 0x42, "eD": 0x42, "conc": 0x30, "e": 0x40,
           "cond": 0x08, "imp": 0x04, "vol": 0x80, "stem": 0x80, "dn": 0x00, "anc": 0x10,
           "ana": 0x10, "bare": 0x80}

# Predecessor groups.
NP = ["N", "NUM", "NOM", "P.adv"]
NPA = NP + ["AN.stem"]
CONC = ["V5.conc", "V1.conc", "SV.conc", "ZV.conc", "KV.conc", "A.conc", "TA.conc", "NU.conc"]
PCONC = CONC + ["MS.conc", "DS.conc"]
DA = ["AN.anc", "DA.conc"]
IRR = ["V5.irr", "V1.irr", "SV.cont", "ZV.cont", "KV.irr"]
IRRN = ["V5.irr", "V1.irr", "SV.irr", "ZV.irr", "KV.irr"]
# れる also after kuru's irrealis: the colloquial potential 来れる, which the proofreading marks
IRR_RERU = ["V5.irr", "SV.irr", "KV.irr"]
IRR_RARERU = ["V1.irr", "KV.irr"]
CONT = ["V5.cont", "V1.cont", "SV.cont", "ZV.cont", "KV.cont"]
EUT = ["V5.eT", "V1.cont", "SV.cont", "ZV.cont", "KV.cont", "A.eT", "DA.eT", "MS.cont",
       "DS.cont"]
EUD = ["V5.eD"]
# nara takes ba as the other conditionals do (hitsuyou naraba)
ECOND = ["V5.e", "V1.cond", "SV.cond", "ZV.cond", "KV.cond", "A.cond", "MS.cond", "DA.cond"]
VOLU = ["V5.vol", "A.vol", "AN.vol", "DA.vol", "TA.vol", "DS.vol", "MS.vol"]
VOLYOU = ["V1.irr", "SV.cont", "ZV.cont", "KV.irr"]
NEGPRED = IRR + ["A.cont", "AN.cont", "DA.cont", "P.top"]
BECOME = ["P.ni", "A.cont", "AN.cont", "P.to"]
ATTRIB = PCONC + ["AN.ana", "P.no"]
FIN = PCONC + DA + ["VOL", "AN.stem", "P.fin", "P.fno", "N", "NOM", "V5.e", "V1.imp", "SV.imp",
                    "KV.imp", "MS.irr"]
FINNE = PCONC + DA + ["VOL", "AN.stem", "P.fin", "P.fno", "P.sa", "N", "NOM"]
PARTICLES = ["P.case", "P.ga", "P.wo", "P.ni", "P.nip", "P.no", "P.nom", "P.cte", "P.top", "P.adv",
             "P.conj", "P.te", "P.fin", "P.fno", "P.ne", "P.sa", "P.quo", "P.to", "P.par"]
ALLEND = (["N", "NUM", "ADV", "OTH", "NOM", "AN.stem", "VOL", "AN.anc",
           "V5.cont", "V1.cont", "SV.cont", "KV.cont", "A.cont", "AN.cont", "DA.cont",
           "NU.cont", "V5.e", "V1.imp", "SV.imp", "KV.imp", "MS.irr", "DA.conc"]
          + PCONC + PARTICLES)

# The stem of the passive and causative (sare, rare, re, sase, se) is a one-row stem that also
# ends a clause as the continuative of written Japanese does (deeta ga shuushuu sare, bunseki
# sareru); other attached one-row stems (te-i of te iru) do not, or shitei would read as shi-te-i.
VOICE_STEM = "V1.vstem"

# An attached word that leaves an adjectival noun's stem and may also end a clause.
AN_END = "AN.end"

# The ni of a purpose after a continuative (kai ni iku, mi ni kuru): the topic and focus particles
# follow it (mi ni wa iku, kai ni sae), not naru or suru.
PURPOSE_NI = "P.nip"

# The stem an attached word leaves (mitai, sou, you) takes the copula, ni, mo and the final
# particles as an adjectival noun's stem does, but no case or topic particle: furisou ga or
# mitai wo are nobody's Japanese, and such a chain took the kana of a noun (はい+そう+が for
# 配送が). A content word's stem keeps them, as many stems are nouns too (jiyuu ga).
AN_ATT = "AN.att"
AN_ATT_NOT_BEFORE = ("ｶﾞ", "ｦ", "ﾉ", "ｶﾗ", "ﾍ", "ﾖﾘ", "ﾏﾃﾞ", "ﾊ")

# key -> list of (follows, output, c5).  One entry may become several stored records.
ATTACHED = {}


# c5: ends a clause only where the reading or a punctuation mark ends it.  The volitional ﾖｳ of a
# one-row verb or する with nothing after it closes a sentence (しよう, 食べよう、): straight before
# another word its kana are a noun's far more often (使用できません, not しよう|できません).  The
# five-row verbs' volitional is left out: their kana read as words at a reading's start (はもう)
C5_READING_END = 0x04


def att(key, follows, out, c5=0):
    follows = list(follows)
    if "AN.stem" in follows and key not in AN_ATT_NOT_BEFORE:
        follows.append(AN_ATT)
    ATTACHED.setdefault(key, []).append((follows, out, c5))


def five_row(prefix, follows, forms):
    """An attached five-row verb given by its forms (key suffix -> form name)."""
    for suffix, form in forms:
        att(prefix + suffix, follows, "V5." + form)


def adjective_like(prefix, follows, forms):
    for suffix, form in forms:
        att(prefix + suffix, follows, "A." + form)


def one_row(prefix, follows, forms):
    for suffix, form in forms:
        att(prefix + suffix, follows, form if "." in form else "V1." + form)


for k in ("%",):
    att(k, ["NUM"], "NOM")
for k in (",", ".", "｡", "､"):
    att(k, ["ANY"] + ALLEND, "PUNCT")
# wo also after made (kyou made wo furikaeru, ryoukin made wo goshoukai): else the kana of made
# and wo went to a noun (料金+間出を)
att("ｦ", NPA + ["P.nom", "P.made"], "P.wo")
att("ｭｳ", ["A.stem"], "A.cont")
att("ｯｹ", ["TA.conc", "DA.conc", "AN.anc"], "P.fin")
att("ｯﾀｯﾃ", NP + CONC, "P.conj")
att("ｯﾀﾗ", NP, "P.top")
att("ｯﾁｬ", NP + CONC, "P.quo")
# not after the adverbial particles: nanika katte kuru is not nanika ka tte
att("ｯﾃ", [t for t in NP if t != "P.adv"] + PCONC + DA + ["VOL", "P.fin", "P.fno", "P.ne", "P.sa"], "P.quo")
# the colloquial quoting tto never follows the classical negative (asakarazu|tto, shiranu|tto):
# ずっと after からず is the adverb, and the adjective's からず took the noun's stretch (浅からずっと);
# nor a noun: a noun's last kana with っと are far more often an adverb's (最近|ちょっと, not
# 最近著っと; もっと, ずっと, やっと, きっと)
att("ｯﾄ", [c for c in CONC if c != "NU.conc"], "P.quo")
att("ｯﾊﾟﾅｼ", CONT, "NOM")
adjective_like("ｯﾎﾟ", ["N", "V5.cont", "V1.cont", "A.stem"],
               [("ｲ", "conc"), ("ｶｯ", "eT"), ("ｶﾛ", "vol"), ("ｸ", "cont"), ("ｹﾚ", "cond")])
five_row("ｱ", ["P.te", "DA.cont", "AN.cont"],
         [("ｯ", "eT"), ("ﾘ", "cont"), ("ﾙ", "conc"), ("ﾚ", "e"), ("ﾛ", "vol")])
att("ｲ", ["P.te"], "V1.stem")
att("ｲ", ["STEM.W"], "V5.cont")
att("ｲ", ["ASTEM"], "A.conc")
att("ｲ", ["STEM.K"], "V5.eT")
one_row("ｲ", ["P.te"], [("ﾙ", "conc"), ("ﾚ", "cond"), ("ﾛ", "imp")])
five_row("ｲ", ["P.te"], [("ｯ", "eT"), ("ｶ", "irr"), ("ｷ", "cont"), ("ｸ", "conc"), ("ｹ", "e"),
                         ("ｺ", "vol")])
# only -te ii (itte ii): after wa or ga, ii is a word of its own (kyou wa | ii tenki)
att("ｲｲ", ["P.te"], "A.conc")
# and after a case particle (hou ga ii, kore de ii): not hou-gai | i
att("ｲｲ", ["P.case", "P.ga"], "A.conc")
five_row("ｲﾀ", ["N", "V5.cont", "V1.cont"],
         [("ｻ", "irr"), ("ｼ", "cont"), ("ｼ", "eT"), ("ｽ", "conc"), ("ｾ", "e")])
five_row("ｲﾀﾀﾞ", ["P.te", "N", "V5.cont", "V1.cont"],
         [("ｲ", "eT"), ("ｶ", "irr"), ("ｷ", "cont"), ("ｸ", "conc"), ("ｺ", "vol")])
att("ｲﾀﾀﾞｹ", ["P.te", "N", "V5.cont", "V1.cont"], "V1.stem")
att("ｲﾀﾀﾞｹﾚ", ["P.te", "N", "V5.cont", "V1.cont"], "V1.cond")
att("ｲﾀﾀﾞ", ["P.te", "N", "V5.cont", "V1.cont"], "STEM.K", 0x01)
att("ｳ", VOLU, "VOL")
att("ｳ", ["STEM.W"], "V5.conc")
att("ｳﾙ", CONT, "V1.conc")
att("ｴ", CONT, "V1.stem")
att("ｴ", ["STEM.W"], "V5.e")
att("ｵ", ["STEM.W"], "V5.vol")
att("ｵ", ["P.fin"], "P.fin")
five_row("ｵ", ["P.te"], [("ｶ", "irr"), ("ｷ", "cont"), ("ｸ", "conc"), ("ｹ", "e"), ("ｺ", "vol")])
att("ｵﾘ", ["P.te"], "V5.cont")
# oi of oku after te takes the euphonic endings (kimete oite, katte oita): written in kana
att("ｵ", ["P.te"], "STEM.K", 0x01)
# か and the final かな also follow the adverbs that take particles (どうかな, そうかな, どうかと
# 思う), as the copula does.
# Of the case particles only kara takes ka (dokoka kara ka): de, e or yori with ka after a noun
# took the kana of the word after them (面持ちでか|以上 for 面持ちで|会場)
KARA = "P.kara"
att("ｶ", NP + PCONC + DA + ["VOL", "AN.stem", KARA, "P.nom", "ADV"], "P.adv")
att("ｶ", ["STEM.K"], "V5.irr")
att("ｶｯ", ["ASTEM"], "A.eT")
att("ｶｲ", PCONC + DA + NP, "P.fin")
for k in ("ｶｼﾗ", "ｶﾅ", "ｶﾅｧ", "ｶﾅｱ", "ｶﾈ", "ｶﾈｪ", "ｶﾈｴ", "ｶﾞﾅ", "ｶﾞﾅｧ", "ｶﾞﾅｱ"):
    att(k, NP + PCONC + DA + ["VOL", "AN.stem", "ADV"], "P.fin")
att("ｶﾄ", NP + PCONC, "P.quo")
att("ｶﾄﾞｳｶ", NP + PCONC + ["AN.stem"], "P.adv")
att("ｶﾆ", NP + CONC, "P.ni")
att("ｶﾉ", PCONC + DA, "P.no")
# the kara of a reason after a predicate is a class of its own, which ni follows (kara ni wa)
PRED_KARA = "P.pkara"
att("ｶﾗ", NPA + ["P.te", "P.nom"], KARA)
att("ｶﾗ", PCONC + DA, PRED_KARA)
for k in ("ｶﾗｻﾞﾙ", "ｶﾗｽﾞ", "ｶﾗﾇ", "ｶﾚ"):
    att(k, ["A.stem", "ASTEM"], "NU.conc")
att("ｶﾛ", ["ASTEM"], "A.vol")
# The case particle ga takes nothing attached after it but ii (hou ga ii) and punctuation: junbi
# ga de|kishi dai would otherwise read ga + de as one clause.
att("ｶﾞ", NPA + ["P.no", "P.nom", "P.mo"], "P.ga")
att("ｶﾞ", PCONC + DA + ["VOL"], "P.conj")
att("ｶﾞﾀ", CONT, "ASTEM", 0x01)
att("ｷ", ["P.te"], "KV.cont")
att("ｷ", ["STEM.K"], "V5.cont")
five_row("ｷ", CONT, [("ｯ", "eT"), ("ﾗ", "irr"), ("ﾙ", "conc"), ("ﾛ", "vol")])
att("ｷﾘ", CONT, "V5.cont")
att("ｷﾘ", NP + ["TA.conc"], "P.adv")
att("ｷﾚ", CONT, "V1.stem")
att("ｸ", ["ASTEM"], "A.cont")
att("ｸ", ["STEM.K"], "V5.conc")
for k in ("ｸﾗｲ", "ｸﾞﾗｲ"):
    att(k, NP + PCONC, "P.adv")
att("ｸﾙ", ["P.te"], "KV.conc")
att("ｸﾚ", ["P.te"], "V1.stem")
# The concessive particles take mo (iku kedo mo, zannen da kedomo, shinagara mo, shiritsutsu mo):
# a class of their own beside the other conjunctive particles, which mo never follows; else mo
# went to a noun (ながら+喪, だけど+喪)
CONJ_MO = "P.cmo"
for k in ("ｹﾄﾞ", "ｹﾚﾄﾞ"):
    att(k, PCONC + DA, CONJ_MO)
att("ｹ", ["STEM.K"], "V5.e")
att("ｹﾚ", ["ASTEM"], "A.cond")
att("ｹﾘｬ", ["ASTEM", "A.stem"], "A.cond")
att("ｹﾞ", CONT + ["ASTEM", "TA.conc"], "NOM")
att("ｺ", ["P.te"], "KV.irr")
att("ｺ", ["STEM.K"], "V5.vol")
att("ｺｲ", ["P.te"], "KV.imp")
# koso follows ni as the other case particles (kimi ni koso, kono jidai ni koso): else ni went
# to the numeral (時代|二こそ)
KOSO_AFTER = NP + ["P.case", "P.ni", "P.te"]
att("ｺｿ", KOSO_AFTER, "P.top")
# koso takes the topic wa after it as a case particle does (kondo koso wa, kare koso wa)
att("ｺｿ", KOSO_AFTER, "P.case")
att("ｺﾄ", ATTRIB, "NOM")
att("ｻ", ["ASTEM"], "NOM")
# The final sa of talk takes only ne or a quotation after it (sou sa ne, ii sa tte), never the
# na, yo or sa that follow the other final particles: a noun with sa na took the kana of a noun
# and nai (曖昧+さな|句 for 曖昧さ|なく)
for k in ("ｻ", "ｻｧ", "ｻｱ"):
    att(k, PCONC + NP + DA + ["P.fin", "P.fno"], "P.sa")
att("ｻｴ", NP + ["P.case", "P.te", "P.ni", PURPOSE_NI] + CONT, "P.top")
one_row("ｻｾ", IRR_RARERU + ["SV.bare"],
        [("", VOICE_STEM), ("ﾖ", "imp"), ("ﾙ", "conc"), ("ﾚ", "cond"), ("ﾛ", "imp")])
# sareru only after nouns that take suru (kakunin sareru, not yama sareru)
att("ｻﾚ", ["SV.bare"], VOICE_STEM)
att("ｻﾞﾙ", IRRN, "NU.conc")
att("ｼ", PCONC + DA, "P.conj")
# shi of suru after to and ni: to shite, ni shite, to shimasu, ni shita
# する's continuative after に and と ends a clause only where the reading ends: inside a
# sentence its kana run on into a noun far more often (すぐに使用を, 完全に閉まって, not すぐにし|用を)
att("ｼ", ["P.ni", "P.to"], "SV.cont", C5_READING_END)
att("ｼｶ", NP + ["P.case", "P.te", "P.ni", PURPOSE_NI, "P.to"], "P.top")
# shika after a verb's conclusive (matsu shika nai, yaru shika nai): else the verb's kana went to
# a noun and shika to 敷く (松しかない, やる|敷かない)
att("ｼｶ", ["V5.conc", "V1.conc", "SV.conc", "ZV.conc", "KV.conc"], "P.top")
att("ｼｶﾞｲ", CONT, "NOM")
att("ｼﾃﾓ", ["P.ni", "P.to"], "P.top")
att("ｼﾏ", ["P.te"], "STEM.W", 0x01)
att("ｼﾏｯ", ["P.te"], "V5.eT")
att("ｼﾛ", ["P.ni", "P.to"], "P.top")
# ni seyo as ni shiro (izure ni seyo, nani ni seyo)
att("ｾﾖ", ["P.ni"], "P.top")
att("ｼﾞｬ", NP + ["AN.stem", "P.te"], "P.top")
# ja nai of talk after a predicate too (ii ja nai, sugoi ja nai ka, shitteru ja nai): there ja
# never ends a clause by itself; else ii and sugoi went to kanji of their kana (異|いじゃない)
att("ｼﾞｬ", PCONC, "P.top", 0x01)
att("ｼﾞｬｯ", NP + ["AN.stem"], "DA.eT")
att("ｼﾞｬｱ", NP + ["AN.stem", "P.te"], "P.top")
# jatta and jatte after a euphonic form taking de are the voiced chatta and chatte (yonjatta,
# chijinjatte); the standard set has the record id for their past and te forms only
att("ｼﾞｬｯ", EUD, "V5.eT")
att("ｼﾞﾏ", EUD, "STEM.W", 0x01)
att("ｼﾞﾏｯ", EUD, "V5.eT")
att("ｽ", IRR_RERU, "V5.conc")
att("ｽｷﾞ", CONT + ["A.stem", "AN.stem", "ASTEM"], "V1.stem")
att("ｽﾍﾞｷ", ["SV.bare", "P.to"], "NU.beki")
att("ｽﾍﾞｸ", ["SV.bare", "P.to"], "A.cont")
att("ｽﾗ", NP + ["P.case"], "P.top")
att("ｽﾙ", ["P.ni", "P.to", "A.cont", "P.quo"], "SV.conc")
att("ｽﾚ", ["P.ni", "P.to", "A.cont", "P.quo"], "SV.cond")
att("ｽﾞ", IRRN, "NU.cont")
att("ｽﾞﾂ", ["N", "NUM"], "P.adv")
one_row("ｾ", IRR_RERU,
        [("", VOICE_STEM), ("ﾖ", "imp"), ("ﾙ", "conc"), ("ﾚ", "cond"), ("ﾛ", "imp")])
att("ｾﾞ", PCONC + DA, "P.fin")
# sou ends a clause by itself as an adjectival noun's stem does not (ame ga furisou, oishisou):
# it is said and written without da far more often than the stems are
att("ｿｳ", PCONC + DA + CONT + ["A.stem", "ASTEM", "AN.stem"], AN_END)
for suffix, out in (("ﾀﾞ", "DA.conc"), ("ﾃﾞｽ", "DS.conc")):
    att("ｿｳ" + suffix, PCONC + DA + CONT + ["A.stem", "ASTEM", "AN.stem"], out)
for suffix, out in (("ﾀﾞｯ", "DA.eT"), ("ﾀﾞﾛ", "DA.vol"), ("ﾃﾞ", "DA.cont"), ("ﾅ", "AN.ana"),
                    ("ﾅﾗ", "DA.cond"), ("ﾅﾗ", "P.conj"), ("ﾆ", "DA.cont")):
    att("ｿｳ" + suffix, CONT + ["A.stem", "ASTEM", "AN.stem"], out)
att("ｿﾞ", PCONC + DA, "P.fin")
PAST = EUT
# The copula also follows adverbs (そうだ, そうではない, まだです) and case particles (学校から
# です, それからではなく).
COPULA_MORE = ["ADV", "P.case"]
att("ﾀ", PAST, "TA.conc")
adjective_like("ﾀ", CONT, [("ｲ", "conc"), ("ｶｯ", "eT"), ("ｶﾛ", "vol"), ("ｸ", "cont"),
                           ("ｹﾚ", "cond")])
five_row("ﾀｶﾞ", CONT, [("ｯ", "eT"), ("ﾗ", "irr"), ("ﾘ", "cont"), ("ﾙ", "conc"), ("ﾚ", "e"),
                      ("ﾛ", "vol")])
att("ﾀｶﾞ", CONT, "STEM.R", 0x01)
# tame follows an attributive or no (kiku tame, kenkou no tame) and the adnominals (sono tame),
# never a bare noun: kikutameno would read 菊 + tame.
att("ﾀﾒ", ATTRIB + ["OTH"], "NOM")
# tara and nara end a clause as conjunctive particles do (owattara, hitsuyou nara); as a
# conditional form alone nothing could follow them and no clause could end with them
att("ﾀﾗ", PAST, "P.conj")
# The listing tari takes the particles of a noun's list after it (ittari kitari nado, tabetari mo
# suru, mitari wa shinai): a class of its own beside the other conjunctive particles; else the
# kana of nado, mo and wa went to nouns (細くなった+利+など, 食べたり+模する)
TARI = "P.tari"
att("ﾀﾘ", PAST, TARI)
att("ﾀﾙ", ["N"], "AN.ana")
att("ﾀﾛ", PAST, "TA.vol")
att("ﾀｯﾃ", PAST + NP, "P.conj")
att("ﾀﾞ", EUD, "TA.conc")
att("ﾀﾞ", NPA + ["P.no", "P.nom", "NU.beki"] + COPULA_MORE, "DA.conc")
att("ﾀﾞｯ", NP + ["AN.stem", "P.no", "P.nom", "NU.beki"] + COPULA_MORE, "DA.eT")
att("ﾀﾞｹ", NP + PCONC + ["P.case", "P.ni", "AN.ana"], "P.adv")
att("ﾀﾞｼ", NP + ["AN.stem"], "P.conj")
att("ﾀﾞﾉ", NP + PCONC, "P.adv")
att("ﾀﾞﾗ", EUD, "P.conj")
att("ﾀﾞﾘ", EUD, TARI)
att("ﾀﾞﾛ", NP + PCONC + ["AN.stem", "P.no", "P.nom", "NU.beki"] + COPULA_MORE, "DA.vol")
att("ﾀﾞﾛ", EUD, "TA.vol")
att("ﾀﾞｲ", NP + PCONC, "P.fin")
att("ﾁｬ", PAST, "STEM.W", 0x01)
att("ﾁｬ", PAST, "P.top")
att("ﾁｬｯ", PAST, "V5.eT")
att("ﾁｬｱ", PAST, "P.top")
att("ﾁﾏ", PAST, "STEM.W", 0x01)
att("ﾁﾏｯ", PAST, "V5.eT")
# The te of the compound particles (ni tsuite, ni totte, ni yotte) takes no, wa and mo (ni tsuite
# no, ni yotte wa), never the endings of iru or ta that follow a verb's te-form: について+た took
# the kana of the noun after it (についてた|遺作 for について|対策)
COMPOUND_TE = "P.cte"
att("ﾂｲﾃ", ["P.ni"], COMPOUND_TE)
att("ﾂﾂ", CONT, CONJ_MO)
att("ﾂﾓﾘ", ATTRIB, "NOM")
att("ﾂﾞﾗ", CONT, "ASTEM", 0x01)
att("ﾃ", PAST + ["A.cont"], "P.te")
att("ﾃﾚ", PAST, "V1.cond")
att("ﾃﾛ", PAST, "V1.imp")
for pre, fol in (("ﾃ", PAST), ("ﾃﾞ", EUD)):
    att(pre + "ｯ", fol, "V5.eT")
    att(pre + "ｶ", fol, "V5.irr")
    att(pre + "ｸ", fol, "V5.conc")
    att(pre + "ｹ", fol, "V5.e")
    att(pre + "ｺｳ", fol, "VOL")
    att(pre + "ﾙ", fol, "V1.conc")
    att(pre + "ﾝ", fol, "P.nom")
# The continuatives of desu and masu (deshi, mashi) live only before ta, te and tara: a clause
# never ends in them, or toshokan de shi|ken would read toshokan deshi as a clause of its own.
POLITE_CONT_C5 = 0x01
att("ﾃﾞ", EUD + ["NEG.conc"], "P.te")
att("ﾃﾞ", NP + ["P.nom"], "P.case")
# the copula's de before aru, wa, mo, nai: mondai de aru, hon de wa nai, no de aru
# After a stem of an adjectival noun de is the copula's (mitai de, as shizuka de): as a case
# particle it took no and a word of the kana after it (みたいでの|度 for みたいで|喉)
att("ﾃﾞ", NP + ["P.no", "P.nom", "NU.beki", "AN.stem"] + COPULA_MORE, "DA.cont")
att("ﾃﾞｷ", ["N", "P.ni"], "V1.stem")
# desu and deshita also close the greetings (otsukaresama desu, gokurousama deshita)
for k, out in (("ﾃﾞｽ", "DS.conc"), ("ﾃﾞｼ", "DS.cont")):
    att(k, ["OTH"], out, POLITE_CONT_C5 if out == "DS.cont" else 0)
# deshita and deshou also close a polite negative (kakimasen deshita)
att("ﾃﾞｼ", NP + ["AN.stem", "P.no", "P.nom", "NU.conc"] + COPULA_MORE, "DS.cont", POLITE_CONT_C5)
att("ﾃﾞｼｮ", NP + PCONC + ["AN.stem", "P.no", "P.nom", "NU.conc"] + COPULA_MORE, "DS.vol")
att("ﾃﾞｽ", NP + ["AN.stem", "P.no", "P.nom", "A.conc", "TA.conc", "NU.beki"] + COPULA_MORE, "DS.conc")
att("ﾃﾞﾊ", NP + ["AN.stem", "P.no", "P.nom", "NU.beki"] + EUD + COPULA_MORE, "P.top")
att("ﾃﾞﾓ", NP + ["AN.stem", "P.no", "P.nom"] + EUD + COPULA_MORE, "P.top")
att("ﾃﾞﾚ", EUD, "V1.cond")
att("ﾃﾞﾛ", EUD, "V1.imp")
# the quoting と after an adjective's continuative too (よろしくと申しております, 早くと言った):
# left as a clause of its own, と took a noun of its kana with the words after it (富もう); and
# after an adverb (はっきりと, ひっそりと, どうかと思う), where the noun of the adverb's kana took it
# (八きりと, 同化と)
att("ﾄ", NP + PCONC + DA + ["VOL", "P.fin", "P.fno", "P.ne", "P.sa", "AN.stem", "A.cont", "ADV"],
    "P.to")
att("ﾄｯﾃ", ["P.ni"], COMPOUND_TE)
att("ﾄｲｳ", NP + PCONC + DA + ["P.fin", "P.fno", "P.ne", "P.sa", "VOL"], "V5.conc")
att("ﾄｵﾘ", ATTRIB + ["N"], "NOM")
# toka also after the copula da, as hearsay (shita n da toka, aru n da toka): else to and ka went
# to a word of their own (だ+解か)
att("ﾄｶ", NP + PCONC + DA, "P.adv")
att("ﾄｷ", ATTRIB, "NOM")
att("ﾄｺﾛ", ATTRIB, "NOM")
att("ﾄｸ", PAST, "V5.conc")
att("ﾄｺ", PAST, "V5.vol")
att("ﾄｺｳ", PAST, "VOL")
att("ﾄﾞ", EUD, "STEM.K", 0x01)
att("ﾄﾞｸ", EUD, "V5.conc")
att("ﾄﾞｺｳ", EUD, "VOL")
att("ﾄﾅﾙﾄ", NP + PCONC, "P.conj")
att("ﾄﾓ", NP + PCONC + ["VOL"], "P.top")
att("ﾄﾞｺﾛ", NP + PCONC, "NOM")
att("ﾄﾞﾓ", ["N"], "NOM")
for k in ("ﾅ", "ﾅｧ", "ﾅｱ"):
    att(k, PCONC + DA + ["VOL", "P.fin"], "P.fin")
# na after the continuative is the plain request; only before yo or ne (motte iki na yo, tabe
# na ne), or it would take the na of nashi and nai (soroe nashi, toiawase nai)
att("ﾅ", CONT, "P.fin", 0x01)
five_row("ﾅ", BECOME, [("ｯ", "eT"), ("ﾘ", "cont"), ("ﾙ", "conc"), ("ﾚ", "e"), ("ﾛ", "vol")])
# nai ends like an adjective and also takes de (tabenaide, wasurenaide kudasai)
att("ﾅｲ", NEGPRED, "NEG.conc")
adjective_like("ﾅ", NEGPRED, [("ｶｯ", "eT"), ("ｶﾛ", "vol"), ("ｸ", "cont"), ("ｹﾚ", "cond"),
                              ("ｷｬ", "cond"), ("ｹﾘｬ", "cond")])
# the colloquial conditionals of nai hold their ba (kaeranakya, tabenakerya): they end a clause as
# tara and nara do, before ikenai or naranai or at a sentence's end
for k in ("ﾅｷｬ", "ﾅｹﾘｬ"):
    att(k, NEGPRED, "P.conj")
att("ﾅｻ", NEGPRED, "NOM")
# nagara after a noun (zannen nagara, kodomo nagara), not after an adverbial particle: 喪+のみ
# +ながら took the kana of a verb's continuative (お茶でも|飲みながら)
att("ﾅｶﾞﾗ", CONT + [t for t in NP if t != "P.adv"], CONJ_MO)
att("ﾅｻｲ", CONT, "P.fin")
att("ﾅｻﾙ", CONT, "V5.conc")
for k in ("ﾅｿﾞ", "ﾅﾄﾞ", "ﾅﾝ", "ﾅﾝｶ", "ﾅﾝﾃ"):
    att(k, NP + PCONC + [TARI], "P.adv")
# the copula's na before no and n follows the adverbs that take the copula too (dou na no, sou
# nan da): else the noun of the adverb's kana takes them (堂なの, 遭難だ)
att("ﾅﾉ", NP + ["AN.stem", "P.no", "ADV"], "P.nom")
att("ﾅﾝ", ["ADV"], "P.adv")
att("ﾅﾗ", NP + PCONC + ["P.no", "P.nom"], "DA.cond")
att("ﾅﾗ", NP + PCONC + ["P.no", "P.nom"], "P.conj")
att("ﾅﾘ", NP + PCONC, "P.adv")
# ni after a conclusive verb gives a purpose (henkou suru ni wa, kaku ni atatte); after a
# continuative it is the purpose of going or coming (kai ni iku, mi ni kuru), which kuru itself
# never has: ki ni after the continuative of kuru only ever stood for the noun ki (ki ni naru)
# That ni is a class of its own: naru and suru never follow it, and a continuative with ni naru
# is the honorific frame of o and the continuative (o-koshi ni naru, o-modori ni naru), whose
# compound is a noun of the list; the bare verb's stretch (起こし+に+なる) took its place.
CONT_PURPOSE = [c for c in CONT if c != "KV.cont"]
# ni also after the kara of a predicate (yaru kara ni wa, shita kara ni wa): else kara and ni
# went to a noun and a verb (から+似は); a noun's kara never takes it (駅から|日本へ)
att("ﾆ", NPA + ["NU.cont", "P.nom", "P.made", PRED_KARA, "V5.conc", "V1.conc", "SV.conc",
                "ZV.conc", "KV.conc"], "P.ni")
att("ﾆ", CONT_PURPOSE, PURPOSE_NI)
att("ﾆｸ", CONT, "ASTEM", 0x01)
att("ﾆﾃ", NP, "P.case")
att("ﾆﾖﾙ", NP, "V5.conc")
att("ﾇ", IRRN, "NU.conc")
# ne and yo also close a request in the te-form (kite ne, matte yo, tabenaide ne); ne comes last
# of the final particles (yo ne, never ne yo or ne na): only a quotation may follow it (ii ne tte)
# It closes a clause cut short after a conjunctive particle too (iku kara ne, iku kedo ne, iku
# shi ne, iku no de ne), whose kana the next noun took otherwise (to iu 殻ね, の出ね)
for k in ("ﾈ", "ﾈｪ", "ﾈｴ"):
    att(k, FINNE + ["P.te", KARA, "P.conj"], "P.ne")
att("ﾈﾊﾞ", IRRN, "P.conj")
# no after te: the compound particles (ni tsuite no, to shite no, ni totte no)
# The no that makes a predicate a noun (iku no ga, iku no ni, iku no ka) is a class of its own:
# after a noun the genitive no is followed by the next noun, and a genitive taking ka or ni
# (dare no ka) is rare, while a clause in no ka or no ni after a noun took the kana of the noun
# after it (桜のか|以下 for 桜の|開花, 置き配のに|持つ for 置き配の|荷物). Nor does the genitive take
# wo, de, kara or wa, which the nominaliser takes (yomu no wo, not 磨+の+を for migaku no wo; iku
# no wa, not 庭+の+は+名 for niwa no hana); it keeps ga, mo and the copula (watashi no desu). The
# attributive na of an adjectival noun stays with the genitive record (the record ids are full):
# shizuka na no ka and suki na no ni are read through the stem and nano.
att("ﾉ", NPA + ["P.case", "P.adv", "P.to", "P.te", COMPOUND_TE, "AN.ana"], "P.no")
att("ﾉ", PCONC, "P.nom")
# The final no ends a sentence after a predicate (iku no, shizuka na no), never after another
# final particle: sa no, yo no and wa no only ever came from a noun or suffix whose kana the
# next word began with (学力+長+さ+の for 学力+調査の, 鳩+さ+の for は|土佐の)
# It takes sa, yo and ne after it (iku no sa, shizuka na no yo, sou na no ne), not the final na
# of the other final particles: a clause in no na took the kana of no and a predicate (いぬ+のな|句
# for 犬の|鳴く)
att("ﾉ", PCONC + DA, "P.fno")
att("ﾉﾃﾞ", PCONC + ["AN.ana"], "P.conj")
att("ﾉﾐ", NP + PCONC, "P.adv")
# nomi also after a case particle (baai ni nomi, keishiki de nomi, jibun to nomi) and after the
# te of a compound particle (to shite nomi, ni taishite nomi, ni tsuite nomi), not the verb nomu
att("ﾉﾐ", ["P.case", "P.ni", "P.to", "P.te", COMPOUND_TE], "P.adv")
# ni and to take wa and mo as the other case particles do (gakkou ni wa, tomo ni mo)
att("ﾊ", NPA + ["P.case", "P.ni", PURPOSE_NI, "P.to", "P.te", COMPOUND_TE, "P.adv", "P.nom",
               "A.cont", "AN.cont", "NU.cont", "DA.cont", TARI] + CONT, "P.top")
att("ﾊｽﾞ", ATTRIB, "NOM")
att("ﾊﾞ", ECOND, "P.conj")
# bakari and made also after the te-form (nete bakari iru, muri wo shite made): else the te-form
# ended its clause and the kana went to nouns (寝て|ばか|理, して|間で)
for k in ("ﾊﾞｯｶﾘ", "ﾊﾞｶﾘ"):
    att(k, NP + PCONC + ["P.case", "P.te"], "P.adv")
att("ﾍ", NPA, "P.case")
att("ﾍﾞｶﾗｽﾞ", PCONC, "NU.conc")
att("ﾍﾞｷ", PCONC, "NU.beki")
att("ﾍﾞｸ", PCONC, "A.cont")
att("ﾎｶ", ATTRIB + ["N"], "NOM")
att("ﾎﾄﾞ", NP + PCONC, "P.adv")
att("ﾏｲ", ["V5.conc", "V1.irr", "SV.cont", "KV.irr"], "VOL")
# masu also right after the te-form, the i of iru dropped as writers drop it (shitemasu,
# shitemashita, shitemasen)
att("ﾏｼ", CONT + ["P.te"], "MS.cont", POLITE_CONT_C5)
att("ﾏｼｮ", CONT, "MS.vol")
att("ﾏｽ", CONT + ["P.te"], "MS.conc")
att("ﾏｽﾚ", CONT, "MS.cond")
att("ﾏｾ", CONT + ["P.te"], "MS.irr")
att("ﾏｸ", CONT, "STEM.R", 0x01)
att("ﾏｸｯ", CONT, "V5.eT")
# made also after an adjective's continuative (osoku made, hayaku made) and after the te-form
# (muri o shite made, karite made): else the te-form's kana run into 間 with で (して間で)
att("ﾏﾃﾞ", NPA + PCONC + ["A.cont", "P.te"], "P.made")
att("ﾏﾏ", ATTRIB + ["TA.conc"], "NOM")
att("ﾐ", ["P.te"], "V1.stem")
# ikenai, ikemasen after a conditional (shinakereba ikenai, tabetara ikemasen) is the auxiliary,
# written in kana; only its negative forms follow, so that ike stays the potential of iku and
# the noun ike everywhere else
IKE_STEM = "STEM.IKE"
att("ｲｹ", ["P.conj", "P.teha"], IKE_STEM, 0x01)
# wa after the te-form (shite wa, yonde wa): the topic particle, which also takes ikenai
att("ﾊ", ["P.te"], "P.teha")
att("ﾃﾞﾊ", EUD, "P.teha")
att("ﾅｲ", [IKE_STEM], "NEG.conc")
adjective_like("ﾅ", [IKE_STEM], [("ｶｯ", "eT"), ("ｸ", "cont"), ("ｹﾚ", "cond")])
for k, out in (("ﾏｾ", "MS.irr"), ("ﾏｽ", "MS.conc"), ("ﾏｼ", "MS.cont")):
    att(k, [IKE_STEM], out)
att("ﾐﾀｲ", NP + PCONC + ["AN.stem"], AN_ATT)
# mo is a topic particle that the subject's ga may follow (dare mo ga, dore mo ga, izure mo ga),
# which wa never takes: else the kana of mo and ga went to a noun (誰も+顔+も for だれもがおもい)
MO = "P.mo"
# mo also after a verb's conclusive, as in nomu mo yoshi and miru mo muzan (else mo went to 喪)
att("ﾓ", NPA + ["P.case", "P.ni", PURPOSE_NI, "P.to", "P.te", COMPOUND_TE, "P.adv", "P.no", "P.nom",
               "A.cont", "AN.cont", "NU.cont", "DA.cont", CONJ_MO, TARI] + CONT + CONC, MO)
att("ﾓﾉ", ATTRIB, "NOM")
att("ﾓﾝ", PCONC + DA, "P.fin")
# The parallel や joins a noun to the next one (パンやご飯) and no particle follows it: a noun
# with や and a particle (パンやを, 古着やは) is the shop suffix 屋 of the word list.
att("ﾔ", NP, "P.par")
five_row("ﾔ", ["P.te"], [("ｯ", "eT"), ("ﾗ", "irr"), ("ﾘ", "cont"), ("ﾙ", "conc"), ("ﾚ", "e"),
                         ("ﾛ", "vol")])
att("ﾔﾗ", NP + PCONC, "P.adv")
att("ﾔｽ", CONT, "ASTEM", 0x01)
att("ﾔｶﾞ", CONT, "STEM.R", 0x01)
att("ﾔｶﾞｯ", CONT, "V5.eT")
att("ﾖ", FIN + ["P.te"], "P.fin")
att("ﾖｯﾃ", ["P.ni"], COMPOUND_TE)
att("ﾖｲ", CONT, "A.conc")
att("ﾖｳ", VOLYOU, "VOL", C5_READING_END)
# you also follows the adnominals (kono you ni, sono you na, dono you na).  After a negative or
# an adjective it ends a clause by itself as the form noun of purpose (wasurenai you ki wo
# tsukeru, machigai ga nai you): after a verb's plain form a clause-final you took the kana of
# the nouns after it (kotonaru you-so for youso), as after no and na (namae no you-na)
att("ﾖｳ", ["NEG.conc", "A.conc"], AN_END)
att("ﾖｳ", [p for p in PCONC if p != "A.conc"] + ["AN.ana", "P.no", "OTH"], AN_ATT)
for suffix, out in (("ﾀﾞ", "DA.conc"), ("ﾀﾞｯ", "DA.eT"), ("ﾀﾞﾛ", "DA.vol"), ("ﾃﾞ", "DA.cont"),
                    ("ﾅ", "AN.ana"), ("ﾅﾗ", "DA.cond"), ("ﾅﾗ", "P.conj"), ("ﾆ", "DA.cont")):
    att("ﾖｳ" + suffix, ATTRIB + ["OTH"], out)
adjective_like("ﾖ", CONT + ["P.te", "P.top"],
               [("ｶｯ", "eT"), ("ｶﾛ", "vol"), ("ｸ", "cont"), ("ｹﾚ", "cond")])
att("ﾖﾘ", NPA + PCONC + ["P.ni"], "P.case")
adjective_like("ﾗｼ", NP + PCONC + ["AN.stem"],
               [("ｲ", "conc"), ("ｶｯ", "eT"), ("ｸ", "cont"), ("ｹﾚ", "cond")])
one_row("ﾗﾚ", IRR_RARERU,
        [("", VOICE_STEM), ("ﾖ", "imp"), ("ﾙ", "conc"), ("ﾚ", "cond"), ("ﾛ", "imp")])
one_row("ﾚ", IRR_RERU, [("", VOICE_STEM), ("ﾖ", "imp"), ("ﾙ", "conc"), ("ﾚ", "cond"), ("ﾛ", "imp")])
att("ﾙ", ["P.te"], "V1.conc")
# the same contraction of te iru in its past, conditional and te-form (matteta, kiteta ra,
# mattete): the endings of iru right after the te-form
att("ﾀ", ["P.te"], "TA.conc")
att("ﾀﾗ", ["P.te"], "P.conj")
att("ﾃ", ["P.te"], "P.te")
# and in its negative (yonde nai, kaite nakatta): without it a te-form in de before nai read as
# a noun with the copula's negative (yon de nai as four, non de nai)
att("ﾅｲ", ["P.te"], "NEG.conc")
adjective_like("ﾅ", ["P.te"], [("ｶｯ", "eT"), ("ｸ", "cont"), ("ｹﾚ", "cond")])
# the endings of attached one-row stems (sugi-ru, deki-ru, sare-ru, mi-ro, kure-yo)
att("ﾙ", ["STEM.V1"], "V1.conc")
att("ﾚ", ["STEM.V1"], "V1.cond")
att("ﾛ", ["STEM.V1"], "V1.imp")
att("ﾖ", ["STEM.V1"], "V1.imp")
att("ﾙ", ["STEM.R"], "V5.conc")
att("ﾚ", ["STEM.R"], "V5.e")
att("ﾛ", ["P.te"], "V1.imp")
att("ﾛ", ["STEM.R"], "V5.vol")
att("ﾗ", ["STEM.R"], "V5.irr")
att("ﾗ", ["N"], "NOM")
att("ﾘ", ["STEM.R"], "V5.cont")
att("ﾘｬ", ["STEM.R"], "P.conj")
att("ﾜ", PCONC + DA, "P.fin")
att("ﾜ", ["STEM.W"], "V5.irr")
att("ﾜｹ", ATTRIB, "NOM")
# the colloquial negative n not after one-row verbs (taen, komen): it would read into the words
# after them (buuru gata en-zanshi, komento)
# The classical negative n after suru's irrealis se is suru's own (sonna koto wa sen), never
# a noun's: written Japanese negates a verbal noun with shinai or shimasen, and the kana of
# sen after a noun are a word of their own (温泉, 専用, 旋盤), not オン+せん or 女性+せん
NEG_N_AFTER = [t for t in IRRN if t not in ("V1.irr", "SV.irr")] + ["SH.irr", "MS.irr"]
att("ﾝ", NEG_N_AFTER, "NU.conc")
att("ﾝ", PCONC + ["AN.ana"], "P.nom")
att("ｯｺ", ["V5.e", "V1.cont", "N"], "NOM")
att("ｯﾎﾟ", ["N", "V5.cont", "V1.cont", "A.stem"], "ASTEM", 0x01)


# ---------------------------------------------------------------------------------------------
# From follows lists to stored records.

ATTACHED_ONLY_PREFIXES = ("P.", "TA.", "MS.", "DS.", "DA.", "NU.", "NEG.", "STEM.")
ATTACHED_ONLY = ("VOL", "NOM", "ASTEM", "PUNCT", "ANY", AN_ATT)


def token_class_form(token):
    if token in GROUP_BITS or token in ATTACHED_ONLY or token.startswith(ATTACHED_ONLY_PREFIXES):
        return None
    cls, form = token.split(".")
    if cls not in FORM_BITS or form not in FORM_BITS[cls]:
        raise ValueError("unknown token %s" % token)
    return cls, form


# Outputs taken by whatever takes another output and by a few words of their own: made is a
# case particle that ni follows (ashita made ni), beki an auxiliary that the copula follows as
# it follows a noun (tsukau beki desu), nai an adjective ending that also takes de; mo, the
# concessive and listing particles and the kara of a reason are their classes with a few more
# words after them.
OUTPUT_ALIASES = {"P.made": "P.case", "NU.beki": "NU.conc", "NEG.conc": "A.conc",
                  "P.teha": "P.top", AN_END: AN_ATT, "P.kara": "P.case", PRED_KARA: KARA,
                  MO: "P.top", CONJ_MO: "P.conj", TARI: "P.conj"}


def follows_out(follow, out):
    """Whether an attached word whose follows list holds `follow` may come after `out`."""
    if out == VOICE_STEM:
        out = "V1.stem"
    if "|" in out:
        return any(follows_out(follow, o) for o in out.split("|"))
    if follow == out:
        return True
    alias = out
    while alias in OUTPUT_ALIASES:  # an alias may name another (P.pkara, P.kara, P.case)
        alias = OUTPUT_ALIASES[alias]
        if follow == alias:
            return True
    if follow == "STEM.V1":
        return out == "V1.stem"
    # an attached one-row stem serves as irrealis and continuative alike
    if out.endswith(".stem") and out.split(".")[0] in ("V1", "SV", "ZV"):
        return follow in (out.split(".")[0] + ".irr", out.split(".")[0] + ".cont")
    return False


def can_end(c4, c5):
    """The engine's test whether a clause may end after an attached word."""
    return bool((c4 & 0x01) or (c4 not in (0x80, 0x08) and not c4 & 0x02)) and not c5 & 0x01


def c4_of(out):
    if "|" in out:
        # a merged record (see unshadowed) ends a clause when one of its words may
        parts = [c4_of(o) for o in out.split("|")]
        return next((c for c in parts if can_end(c, 0)), parts[0])
    if out == AN_ATT:
        return FORM_C4["stem"]  # as an adjectival noun's stem
    if out == AN_END:
        return 0x00  # as the nominal words
    while out in OUTPUT_ALIASES:
        out = OUTPUT_ALIASES[out]
    if out in PARTICLE_C4:
        return PARTICLE_C4[out]
    if out.startswith("P.") or out == "PUNCT":
        return 0x01
    if out in ("NOM", "A.dn"):
        return 0x00
    if out == "VOL":
        return 0x20
    if out.startswith("STEM.") or out == "ASTEM":
        return 0x80
    if out == "DA.conc":
        return 0x10
    if out == "MS.irr":
        return 0x40
    if out == VOICE_STEM:
        return FORM_C4["cont"]
    form = out.split(".")[1]
    return FORM_C4[form]


# The forms an entry of each class can carry when its first attached word is tested.
POSSIBLE_FORMS = {
    "V5": (F_IRR, F_CONT, F_EUT, F_EUD, F_CONC, F_E, F_VOL, F_CI),
    "V1": (F_STEM1, F_CONC, F_COND, F_IMP),
    "SV": (F_STEM1, F_IRR, F_CONC, F_COND, F_IMP, F_BARE),
    "ZV": (F_STEM1, F_IRR, F_CONC, F_COND, F_IMP, F_BARE),
    "KV": (F_IRR, F_CONT, F_CONC, F_COND, F_IMP),
    "A": (F_CONC, F_CONT, F_EUT, F_VOL, F_COND, F_BARE),
    "AN": (F_ANC, F_EUT, F_VOL, F_CONT, F_ANA, F_COND, F_CONC, F_BARE),
}


def form_accepted(cls, form, c3):
    """The engine's form test for one class (its class bits are assumed present)."""
    if not (c3 & form & 0xFD):
        return False
    if cls in ("V1", "SV", "ZV", "KV"):
        return True  # the class path (class bits 0x7C) does not look at bit 0x02
    return (c3 & 0x02) == (form & 0x02)


# Over-acceptance allowed to keep within the record ids: an attributive adjectival noun (na)
# taking what its conclusive (da) takes gives readings nobody types (shizukana-kara).
TOLERATED = {("AN", F_ANA)}


def merge_groups(groups):
    """Merges class groups whose union of forms accepts exactly what each accepted alone."""
    items = [[c3, list(classes)] for c3, classes in groups.items()]
    merged = True
    while merged:
        merged = False
        for i in range(len(items)):
            for j in range(i + 1, len(items)):
                c3 = items[i][0] | items[j][0]
                if all(form_accepted(cls, f, c3) == form_accepted(cls, f, own)
                       or (cls, f) in TOLERATED
                       for own, classes in (items[i], items[j]) for cls in classes
                       for f in POSSIBLE_FORMS[cls]):
                    items[i] = [c3, items[i][1] + items[j][1]]
                    del items[j]
                    merged = True
                    break
            if merged:
                break
    return {c3: classes for c3, classes in items}


def stored_records(follows, out, c5):
    """Splits one logical record into stored records with exact class-and-form tests."""
    if "ANY" in follows:
        # every form that may end a clause (a form with bit 0x02 never does)
        return [[0xF0, 0x0B, 0xFF, 0xFD, c4_of(out), c5]]
    c0 = 0
    forms_by_class = {}
    for token in follows:
        if token in GROUP_BITS:
            c0 |= GROUP_BITS[token]
            continue
        cf = token_class_form(token)
        if cf is None:
            continue
        cls, form = cf
        f = FORM_BITS[cls][form]
        # the engine matches bit 0x02 of the form exactly for these classes, so forms with and
        # without it cannot share a record (ひどく+て next to ひどかっ+た)
        part = (cls, bool(f & 0x02)) if cls in ("V5", "A", "AN") else (cls, False)
        forms_by_class[part] = forms_by_class.get(part, 0) | f
    groups = {}
    for part in sorted(forms_by_class, key=lambda p: (list(FORM_BITS).index(p[0]), p[1])):
        groups.setdefault(forms_by_class[part], []).append(part[0])
    groups = merge_groups(groups)
    c4 = c4_of(out)
    result = []
    for c3, classes in sorted(groups.items(), key=lambda kv: list(FORM_BITS).index(kv[1][0])):
        c1 = c2 = 0
        for cls in classes:
            if cls == "AN":
                c1 |= 0x03
            else:
                c2 |= CLASS_BITS[cls]
                if cls == "V5":
                    c1 |= 0x08
        # the engine's class test is a plain overlap, and the suru heads' bits (0x0C) hold kuru's
        # (0x04): a record that lists suru but not kuru drops that bit, so that kuru takes only
        # what is listed for it (the heads still meet it through 0x08)
        if "SV" in classes and "KV" not in classes:
            c2 &= ~CLASS_BITS["KV"]
        result.append([c0, c1, c2, c3, c4, c5])
        c0 = 0
    if not result:
        result.append([c0, 0, 0, 0, c4, c5])
    return result


def unshadowed(logical):
    """One key's logical records, so that no predecessor reaches two of them.

    The engine takes the first stored record of a key that may follow the word before it and
    never looks at the others, so a word listed under two outputs after the same predecessor
    (nara as conditional and as conjunctive particle, de as case particle and copula) would only
    ever be the first.  Predecessors that reach several outputs get one record whose output is
    all of them: it is followed by what follows any of them and may end a clause when one of
    them may."""
    reach = {}  # predecessor token -> [(out, c5)] in record order
    for follows, out, c5 in logical:
        for token in follows:
            lst = reach.setdefault(token, [])
            if (out, c5) not in lst:
                lst.append((out, c5))
    groups = {}  # tuple of (out, c5) -> predecessor tokens, in order of first appearance
    for token, outs in reach.items():
        groups.setdefault(tuple(outs), []).append(token)
    result = []
    for outs, follows in groups.items():
        if len(outs) == 1:
            result.append((follows, outs[0][0], outs[0][1]))
        else:
            c5 = 0xFF
            for _, c in outs:
                c5 &= c
            result.append((follows, "|".join(o for o, _ in outs), c5))
    return result


def build_set(name):
    colloquial = name == "B"
    ending_keys = ENDING_KEYS_A + (ENDING_KEYS_B_EXTRA if colloquial else [])
    attached_keys = list(ATTACHED_KEYS_A)
    if colloquial:
        attached_keys = [k for k in attached_keys if k not in ATTACHED_KEYS_B_DROP]
        attached_keys += ATTACHED_KEYS_B_ADD
    endings = ending_records(colloquial)
    for k in endings:
        if k not in ending_keys:
            raise SystemExit("ending record for a key outside the set: " + k)
    ekeys = sorted(ending_keys, key=key_bytes)
    akeys = sorted(attached_keys, key=key_bytes)
    if len(set(map(key_bytes, ekeys))) != len(ekeys) or len(set(map(key_bytes, akeys))) != len(akeys):
        raise SystemExit("duplicate key in set " + name)

    # stored attached records, numbered in key order
    records = []  # (key, c0..c5, follows, out)
    for k in akeys:
        logical = ATTACHED.get(k)
        if not logical:
            raise SystemExit("attached key without records: " + k)
        for follows, out, c5 in unshadowed(logical):
            for c in stored_records(follows, out, c5):
                records.append((k, c, follows, out))
    by_key = {}
    for rid, (k, c, follows, out) in enumerate(records):
        by_key.setdefault(k, []).append((rid, c))

    # connection matrix: row r lists the records that may follow record r
    # rows of records with the same output are equal and share their bits
    rows = []
    bits = []
    shared = {}
    for rid, (_, _, _, out_r) in enumerate(records):
        if out_r in shared:
            rows.append(shared[out_r])
            continue
        follow_ids = [sid for sid, (_, _, follows, _) in enumerate(records)
                      if any(follows_out(f, out_r) for f in follows)]
        if not follow_ids:
            row = (0, -1, 0)
        else:
            lo, hi = follow_ids[0], follow_ids[-1]
            fset = set(follow_ids)
            row = (lo, hi, len(bits))
            bits.extend(1 if i in fset else 0 for i in range(lo, hi + 1))
        shared[out_r] = row
        rows.append(row)
    while len(rows) < MATRIX_ROWS:
        rows.append((0, -1, 0))

    return {"name": name, "ekeys": ekeys, "akeys": akeys, "endings": endings,
            "by_key": by_key, "records": records, "rows": rows, "bits": bits}


def check_set(s):
    ne, na, max_id = EXPECTED[s["name"]]
    errors = []
    if len(s["ekeys"]) != ne:
        errors.append("ending key count %d, expected %d" % (len(s["ekeys"]), ne))
    if len(s["akeys"]) != na:
        errors.append("attached key count %d, expected %d" % (len(s["akeys"]), na))
    if len(s["records"]) > max_id:
        errors.append("%d attached records, at most %d ids" % (len(s["records"]), max_id))
    for k in s["ekeys"] + s["akeys"]:
        if len(key_bytes(k)) > MAX_KEY_BYTES:
            errors.append("key longer than %d bytes: %s" % (MAX_KEY_BYTES, k))
    for k in s["ekeys"]:
        n = len(s["endings"].get(k, []))
        if not 1 <= n <= MAX_ENDING_RECORDS:
            errors.append("ending key %s has %d records" % (k, n))
    for k in s["akeys"]:
        n = len(s["by_key"].get(k, []))
        if not 1 <= n <= MAX_ATTACHED_RECORDS:
            errors.append("attached key %s has %d records" % (k, n))
    if len(s["bits"]) > 32767:
        errors.append("bit string too long")
    if errors:
        raise SystemExit("set %s: %s" % (s["name"], "; ".join(errors)))


# ---------------------------------------------------------------------------------------------
# Optional check against mecab-ipadic: which auxiliary and particle readings have no key.

def ipadic_report(ipadic, sets):
    kana = {}
    for i, ch in enumerate("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
                           "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜"):
        kana[ch] = bytes([0xA1 + i])
    voiced = {"ガ": "カ", "ギ": "キ", "グ": "ク", "ゲ": "ケ", "ゴ": "コ", "ザ": "サ", "ジ": "シ",
              "ズ": "ス", "ゼ": "セ", "ゾ": "ソ", "ダ": "タ", "ヂ": "チ", "ヅ": "ツ", "デ": "テ",
              "ド": "ト", "バ": "ハ", "ビ": "ヒ", "ブ": "フ", "ベ": "ヘ", "ボ": "ホ", "ヴ": "ウ"}
    semi = {"パ": "ハ", "ピ": "ヒ", "プ": "フ", "ペ": "ヘ", "ポ": "ホ"}

    def hw(text):
        out = b""
        for ch in text:
            if ch in kana:
                out += kana[ch]
            elif ch in voiced:
                out += kana[voiced[ch]] + b"\xde"
            elif ch in semi:
                out += kana[semi[ch]] + b"\xdf"
            else:
                return None
        return out

    missing = set()
    for fname in ("Auxil.csv", "Postp.csv", "Postp-col.csv"):
        path = os.path.join(ipadic, fname)
        if not os.path.exists(path):
            continue
        with open(path, encoding="euc_jp", errors="replace") as f:
            for line in f:
                cols = line.rstrip("\n").split(",")
                if len(cols) < 12:
                    continue
                r = hw(cols[11])
                if r is None:
                    continue
                if all(r not in {key_bytes(k) for k in s["akeys"]} for s in sets):
                    missing.add(cols[11])
    print("gen_grammar: %d auxiliary/particle readings of IPADIC are no attached key "
          "(longer ones are analysed as several keys)" % len(missing), file=sys.stderr)


# ---------------------------------------------------------------------------------------------
# Output.

def c_bytes(data):
    return ", ".join("0x%02X" % b for b in data)


def emit(sets):
    out = []
    out.append("// Generated by data/grammar/gen_grammar.py; do not edit.")
    out.append("// clang-format off")
    for s in sets:
        n = s["name"]
        key_names = []
        for kind, keys in (("E", s["ekeys"]), ("T", s["akeys"])):
            names = []
            for i, k in enumerate(keys):
                kb = key_bytes(k)
                if kind == "E":
                    recs = s["endings"][k]
                    body = bytearray(kb) + bytes([0x80 | len(recs)])
                    for m11, m12, rows, form in recs:
                        body += bytes([m11, m12, rows >> 8, rows & 0xFF, form])
                else:
                    recs = s["by_key"][k]
                    body = bytearray(kb) + bytes([0x80 | len(recs)])
                    for rid, c in recs:
                        body += bytes([rid & 0xFF, rid >> 8] + c)
                name = "kSet%s%s%03d" % (n, kind, i)
                out.append("static const uint8_t %s[] = {%s};  // %s" % (name, c_bytes(body),
                                                                         "".join(
                                                                             "\\x%02X" % b
                                                                             for b in kb)))
                names.append(name)
            key_names.append(names)
        out.append("static const uint8_t* const kSet%sEndingKeys[%d] = {%s};" % (
            n, len(key_names[0]), ", ".join(key_names[0])))
        out.append("static const uint8_t* const kSet%sAttachedKeys[%d] = {%s};" % (
            n, len(key_names[1]), ", ".join(key_names[1])))
        # first-byte index over x = 0x20 .. 0x100
        akb = [key_bytes(k) for k in s["akeys"]]
        idx = []
        for x in range(0x20, 0x20 + FIRST_BYTE_ENTRIES):
            pos = next((i for i, kb in enumerate(akb) if kb[0] >= x), len(akb))
            idx.append(min(pos, len(akb) - 1))
        # the matrix and the index are brace-initialised members of GRAMMARSET
        out.append("#define KSET_%s_FIRST_BYTE %s" % (n, ", ".join(map(str, idx))))
        rows = s["rows"]
        out.append("#define KSET_%s_ROW_START %s" % (n, ", ".join(str(r[0]) for r in rows)))
        out.append("#define KSET_%s_ROW_END %s" % (n, ", ".join(str(r[1]) for r in rows)))
        out.append("#define KSET_%s_ROW_BASE %s" % (n, ", ".join(str(r[2]) for r in rows)))
        packed = bytearray((len(s["bits"]) + 7) // 8)
        for i, b in enumerate(s["bits"]):
            if b:
                packed[i // 8] |= 0x80 >> (i % 8)
        out.append("static const uint8_t kSet%sBits[%d] = {%s};" % (
            n, max(1, len(packed)), c_bytes(packed) if packed else "0"))
        out.append("static const uint16_t kSet%sRecordCount = %d;" % (n, len(s["records"])))
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("output")
    ap.add_argument("--ipadic", help="mecab-ipadic folder to check the tables against")
    args = ap.parse_args()
    sets = []
    for name in ("A", "B"):
        s = build_set(name)
        check_set(s)
        sets.append(s)
        print("gen_grammar: set %s: %d ending keys, %d attached keys, %d attached records, "
              "%d matrix bits" % (name, len(s["ekeys"]), len(s["akeys"]), len(s["records"]),
                                  len(s["bits"])), file=sys.stderr)
    if args.ipadic:
        ipadic_report(args.ipadic, sets)
    text = emit(sets)
    tmp = args.output + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main()
