#!/usr/bin/env python3
"""Writes large word files for the dictionary utility from mecab-ipadic's words.

Every word-file format the utility reads can be written: its own format of generations 13 to
9 and without a header, the MS-IME lists of four generations, VJE, WXG, WX3, OAK/Win and
OAK-CSV. Words are the base forms of IPADIC's entries (nouns, names, places, adverbs, verbs
of the common conjugation types, adjectives ...) with their readings turned into hiragana;
a word whose part of speech the target format has no name for, whose written form holds one
of the formats' separators, or whose reading is too long is left out. With --count larger than
the number of words, the words are repeated.

Usage: gen_wordfiles.py --format N --count N --out PATH [--encoding sjis|utf16le|utf16be]
                        [--eol lf|crlf|cr] [--ipadic DIR]
"""
import argparse
import glob
import os
import random
import sys

# Part-of-speech codes of the utility (1-41) for IPADIC's categories.
VERB_TYPES = {
    "五段・カ行イ音便": 23, "五段・カ行促音便": 23, "五段・カ行促音便ユク": 23,
    "五段・ガ行": 24, "五段・サ行": 25, "五段・タ行": 26, "五段・ナ行": 27,
    "五段・バ行": 28, "五段・マ行": 29, "五段・ラ行": 30, "五段・ラ行特殊": 30,
    "五段・ワ行促音便": 31, "五段・ワ行ウ音便": 31, "四段・ハ行": 32, "一段": 33,
    "カ変・来ル": 34, "サ変・−ズル": 36,
}


def code_of(f):
    pos1, pos2, pos3, pos4, ctype, cform = f[4], f[5], f[6], f[7], f[8], f[9]
    if pos1 == "名詞":
        if pos2 == "一般":
            return 1
        if pos2 == "固有名詞":
            if pos3 == "人名":
                return {"姓": 2, "名": 3}.get(pos4, 4)
            if pos3 == "地域":
                return 5
            if pos3 == "組織":
                return 6
            return 8
        if pos2 == "サ変接続":
            return 9
        if pos2 == "形容動詞語幹":
            return 11
        if pos2 == "数":
            return 13
        if pos2 == "接尾":
            return 22 if pos3 == "助数詞" else 21
        return None
    if pos1 == "副詞":
        return 14
    if pos1 == "連体詞":
        return 15
    if pos1 == "接続詞":
        return 16
    if pos1 == "感動詞":
        return 17
    if pos1 == "接頭詞":
        return 19
    if cform != "基本形":
        return None
    if pos1 == "動詞" and pos2 == "自立":
        return VERB_TYPES.get(ctype)
    if pos1 == "形容詞" and pos2 == "自立":
        return 37
    return None


# The name each format writes for a code; a code missing here is not written in that format.
NAMES_41 = [
    "名詞", "固有人姓", "固有人名", "固有人他", "固有地名", "固有組織", "固有商品", "固有一般",
    "名詞サ変", "名詞ザ変", "名詞形動", "名サ形動", "数詞", "副詞", "連体詞", "接続詞",
    "感動詞", "独立語", "接頭語", "冠数詞", "接尾語", "助数詞", "カ行五段", "ガ行五段",
    "サ行五段", "タ行五段", "ナ行五段", "バ行五段", "マ行五段", "ラ行五段", "ワ行五段",
    "ハ行四段", "一段動詞", "カ変動詞", "サ変動詞", "ザ変動詞", "形容詞", "形容詞ウ",
    "形容動詞", "形動タリ", "単漢字",
]
OWN = {i + 1: n for i, n in enumerate(NAMES_41)}
VERBS_OLD = {23: "カ行五段", 24: "ガ行五段", 25: "サ行五段", 26: "タ行五段", 27: "ナ行五段",
             28: "バ行五段", 29: "マ行五段", 30: "ラ行五段", 31: "ワ行五段", 33: "一段動詞",
             34: "カ変動詞", 36: "ザ変動詞", 37: "形容詞"}
GEN9 = {**VERBS_OLD, **{1: "一般名詞", 2: "固有人名", 3: "固有人名", 4: "固有人名",
                          5: "固有地名", 6: "固有組織", 8: "固有一般", 9: "名詞サ変",
                          11: "名詞形動", 13: "数詞", 14: "副詞", 15: "連体詞", 16: "接続詞",
                          17: "感動詞", 19: "接頭語", 21: "接尾辞", 22: "接尾辞",
                          32: "ハ行五段"}}
NOHEADER = {**VERBS_OLD, **{1: "一般名詞", 2: "固有名詞", 3: "固有名詞", 4: "固有名詞",
                              5: "固有名詞", 6: "固有名詞", 8: "固有名詞", 9: "名詞サ変",
                              11: "名詞形動", 13: "数詞", 14: "副詞", 15: "連体詞",
                              16: "接続詞", 17: "感動詞", 19: "接頭語", 21: "接尾辞",
                              22: "接尾辞"}}
MSIME = {1: "名詞", 2: "姓", 3: "名", 4: "人名", 5: "地名その他", 6: "社名", 8: "固有名詞",
         9: "さ変名詞", 11: "形動名詞", 13: "数量", 14: "副詞", 15: "連体詞", 16: "接続詞",
         17: "感動詞", 19: "接頭語", 21: "接尾語", 22: "助数詞", 23: "か行五段", 24: "が行五段",
         25: "さ行五段", 26: "た行五段", 27: "な行五段", 28: "ば行五段", 29: "ま行五段",
         30: "ら行五段", 31: "あわ行五段", 32: "は行四段", 33: "一段動詞", 36: "ざ変動詞",
         37: "形容詞"}
VJE = {c: "【" + n + "】" for c, n in {
    1: "名詞", 2: "人姓", 3: "人名", 5: "地名", 6: "組織", 8: "固名", 9: "名サ", 11: "名形",
    13: "数詞", 14: "副詞", 15: "連体", 16: "接続", 17: "感動", 19: "接頭", 21: "接尾",
    22: "助数", 23: "カ五", 24: "ガ五", 25: "サ五", 26: "タ五", 27: "ナ五", 28: "バ五",
    29: "マ五", 30: "ラ五", 31: "ワ五", 32: "ハ四", 33: "一段", 34: "カ変", 36: "ザ変",
    37: "形容"}.items()}
WXG = {1: "名詞", 2: "姓", 3: "名", 4: "人名", 5: "その他地名", 6: "会社名", 8: "固有名詞",
       9: "さ変名詞", 13: "数", 14: "副詞", 15: "連体詞", 16: "単語接続詞", 17: "感動詞",
       23: "か行五段", 24: "が行五段", 25: "さ行五段", 26: "た行五段", 27: "な行五段",
       28: "ば行五段", 29: "ま行五段", 30: "ら行五段", 31: "あわ行五段", 32: "は行四段",
       33: "一段動詞", 34: "か変動詞", 36: "ざ変動詞", 37: "形容詞"}
OAK = {1: "一般名詞", 2: "姓", 3: "名", 5: "地名", 6: "組織名", 9: "サ変名詞", 13: "数詞",
       14: "副詞", 15: "連体詞", 16: "接続詞", 17: "感動詞", 19: "接頭語", 21: "接尾語",
       22: "単位", 23: "カ行五段", 24: "ガ行五段", 25: "サ行五段", 26: "タ行五段",
       27: "ナ行五段", 28: "バ行五段", 29: "マ行五段", 30: "ラ行五段", 31: "ワ行五段",
       32: "ハ行四段", 33: "一段", 36: "ザ変", 37: "ク活用形容詞"}

# format: (header line or None, names, line maker)
FORMATS = {
    0: ("!!DICUT13", OWN, lambda y, h, p: f"{y}\t{h}\t{p}"),
    9: ("!!DICUT12", OWN, lambda y, h, p: f"{y}\t{h}\t{p}"),
    10: ("!!DICUT11", OWN, lambda y, h, p: f"{y}\t{h}\t{p}"),
    11: ("!!DICUT10", OWN, lambda y, h, p: f"{y},{h},{p}"),
    12: ("!!DICUT9", GEN9, lambda y, h, p: f"{y},{h},{p}"),
    13: (None, NOHEADER, lambda y, h, p: f"{y},{h},{p}"),
    1: ("!generated word list", MSIME, lambda y, h, p: f"{y}\t{h}\t{p}"),
    2: ("!generated word list", MSIME, lambda y, h, p: f"{y}\t{h}\t{p}"),
    3: ("!generated word list", MSIME, lambda y, h, p: f"{y}\t{h}\t{p}"),
    4: (";generated word list", MSIME, lambda y, h, p: f'{y}\t"{h}":{p}'),
    7: (";generated word list", MSIME, lambda y, h, p: f'{y}\t"{h}":{p}'),
    5: ("#generated word list", VJE, lambda y, h, p: f"{y}\t{h}\t{p}"),
    6: (";generated word list", WXG, lambda y, h, p: f"{y}\t{h}:{p}"),
    8: ("登録単語ファイル   V02.00", OAK, lambda y, h, p: f"{y}\t{h}\t{p}"),
    14: (None, OAK, lambda y, h, p: f"{y},{h},{p}"),
}

UNSAFE = set(',"\'’”、，､:|｜!;#{*$.\t') | {chr(c) for c in range(0x20)}


def to_hiragana(kata):
    out = []
    for ch in kata:
        c = ord(ch)
        out.append(chr(c - 0x60) if 0x30A1 <= c <= 0x30F3 else ch)
    return "".join(out)


def read_words(ipadic):
    words = []
    seen = set()
    for path in sorted(glob.glob(os.path.join(ipadic, "*.csv"))):
        with open(path, encoding="euc-jp", errors="replace") as f:
            for line in f:
                fields = line.rstrip("\n").split(",")
                if len(fields) < 12:
                    continue
                code = code_of(fields)
                if code is None:
                    continue
                surface, reading = fields[0], to_hiragana(fields[11])
                if not reading or reading == "*" or len(reading) > 12 or len(surface) > 32:
                    continue
                if UNSAFE & set(surface) or UNSAFE & set(reading):
                    continue
                if reading[0] == "ー":
                    continue
                try:
                    (reading + surface).encode("cp932")
                except UnicodeEncodeError:
                    continue
                key = (reading, surface, code)
                if key in seen:
                    continue
                seen.add(key)
                words.append(key)
    # A fixed mixture of the categories, the same on every run.
    random.Random(13).shuffle(words)
    return words


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--format", type=int, required=True, choices=sorted(FORMATS))
    ap.add_argument("--count", type=int, required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--encoding", default="sjis", choices=["sjis", "utf16le", "utf16be"])
    ap.add_argument("--eol", default="crlf", choices=["lf", "crlf", "cr"])
    ap.add_argument("--ipadic", default="/usr/share/mecab/dic/ipadic")
    a = ap.parse_args()
    header, names, make = FORMATS[a.format]
    words = [(y, h, names[c]) for y, h, c in read_words(a.ipadic) if c in names]
    if not words:
        print("no words found in " + a.ipadic, file=sys.stderr)
        return 1
    eol = {"lf": "\n", "crlf": "\r\n", "cr": "\r"}[a.eol]
    lines = [header] if header else []
    for i in range(a.count):
        lines.append(make(*words[i % len(words)]))
    text = "".join(l + eol for l in lines)
    if a.encoding == "sjis":
        data = text.encode("cp932")
    elif a.encoding == "utf16le":
        data = b"\xff\xfe" + text.encode("utf-16-le")
    else:
        data = b"\xfe\xff" + text.encode("utf-16-be")
    with open(a.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
