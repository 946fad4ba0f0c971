#!/usr/bin/env python3
"""Turns Debian's mecab-ipadic into the word list of the system dictionary.

Usage: gen_wordlist.py IPADIC_DIR OUTPUT.tsv

Output: UTF-8, one word a line, tab-separated, after '#' comment lines:

    reading-hex   reading   written-form   hinshi   cost

reading-hex is the engine's reading (half-width katakana bytes, with 0xE0-0xE4 for
ヰヱヵヶヮ); reading is the same for people (those five codes shown full-width); hinshi is the
part-of-speech number 1-41; cost is IPADIC's (lower is more common).  Lines are sorted by
reading bytes, then cost, written form and part of speech, because the dictionary offers the
words of one reading in the order they are added.  The same reading, written form and part of
speech appear once (the lowest cost).  The output is the same bytes on every run.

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

Particles, auxiliaries, symbols and the non-independent verb and adjective forms are left to
the grammar.  Words the dictionary cannot store are skipped and counted on stderr by reason,
never cut short.
"""

import csv
import io
import os
import sys

MAX_READING_BYTES = 32
MAX_WRITTEN_UNITS = 64
MAX_WORDS_PER_READING = 512
SINGLE_KANJI_COST_OFFSET = 3000  # single kanji follow the words of the same reading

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


def to_reading(katakana):
    """Katakana text to reading bytes, or None when a character has no reading byte."""
    out = bytearray()
    for ch in katakana:
        b = KATAKANA.get(ch)
        if b is None:
            return None
        out += b
    return bytes(out)


def shown(reading):
    parts = []
    for b in reading:
        if b in EXTRA_SHOWN:
            parts.append(EXTRA_SHOWN[b])
        else:
            parts.append(chr(0xFF61 + b - 0xA1))
    return "".join(parts)


_FORBIDDEN = set(b'!"(),.?[]{|}') | {0xA1, 0xA2, 0xA3, 0xA4}


def reading_problem(reading):
    """The dictionary's reading check: None when it accepts the reading, else the reason."""
    if not reading:
        return "empty reading"
    if len(reading) > MAX_READING_BYTES:
        return "reading over %d bytes" % MAX_READING_BYTES
    for b in reading:
        ok = 0xE0 <= b <= 0xE4 or ((0x21 <= b <= 0x7E or 0xA1 <= b <= 0xDF)
                                    and b not in _FORBIDDEN)
        if not ok:
            return "reading byte the dictionary refuses"
    if reading[0] in (0xB0, 0xDE, 0xDF):
        return "reading starts with a mark"
    return None


def written_problem(text):
    if not text:
        return "empty written form"
    units = sum(2 if ord(ch) > 0xFFFF else 1 for ch in text)
    if units > MAX_WRITTEN_UNITS:
        return "written form over %d characters" % MAX_WRITTEN_UNITS
    if any(ord(ch) < 0x20 for ch in text):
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


def is_single_kanji(text):
    return len(text) == 1 and (0x4E00 <= ord(text) <= 0x9FFF or 0x3400 <= ord(text) <= 0x4DBF
                               or 0xF900 <= ord(text) <= 0xFAFF)


class Builder:
    def __init__(self):
        self.words = {}  # (reading, written) -> {hinshi: cost}
        self.skipped = {}
        self.rows = 0

    def skip(self, reason):
        self.skipped[reason] = self.skipped.get(reason, 0) + 1

    def add(self, reading_kata, written, hinshi, cost):
        reading = to_reading(reading_kata)
        if reading is None:
            self.skip("reading not kana")
            return
        problem = reading_problem(reading) or written_problem(written)
        if problem:
            self.skip(problem)
            return
        costs = self.words.setdefault((reading, written), {})
        if hinshi not in costs or cost < costs[hinshi]:
            costs[hinshi] = cost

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
        if p1 == "名詞":
            h = noun_hinshi(p2, p3, p4)
            if h is None:
                self.skip("not a dictionary word")
                return
            self.add(reading, surface, h, cost)
            if is_single_kanji(surface):
                self.add(reading, surface, 41, cost + SINGLE_KANJI_COST_OFFSET)
            return
        if p1 == "接頭詞":
            self.add(reading, surface, 20 if p2 == "数接続" else 19, cost)
            return
        if p1 in SIMPLE:
            self.add(reading, surface, SIMPLE[p1], cost)
            return
        if p1 == "動詞":
            if p2 != "自立":
                self.skip("covered by the grammar")
                return
            if cform != "基本形":
                return  # the other forms come from the grammar; not counted
            self.verb(surface, reading, ctype, cost)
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
            self.add(st[1], st[0], 37, cost)
            return
        self.skip("covered by the grammar" if p1 in ("助詞", "助動詞") else "not a dictionary word")

    def verb(self, surface, reading, ctype, cost):
        if ctype in FIVE_ROW:
            hinshi, kana = FIVE_ROW[ctype]
            st = self.stem(surface, reading, kana, 1)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], hinshi, cost)
            extra = EXTRA_STEM.get(ctype)
            if extra:
                hira = chr(ord(extra) - 0x60)
                written = st[0] + (extra if st[0] and "ァ" <= st[0][-1] <= "ヶ" else hira)
                self.add(st[1] + extra, written, 33, cost)
            return
        if ctype in ONE_ROW:
            st = self.stem(surface, reading, "ル", 1)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 33, cost)
            return
        if ctype == "サ変・−スル":
            st = self.stem(surface, reading, "スル", 2)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 35, cost)
            return
        if ctype == "サ変・−ズル":
            st = self.stem(surface, reading, "ズル", 2)
            if st is None:
                self.skip("irregular base form")
                return
            self.add(st[1], st[0], 36, cost)
            return
        if ctype in ("カ変・来ル", "カ変・クル"):
            # heads ending in ku, ko, ki; the ending key starts at their last kana
            if not reading.endswith("クル") or not surface.endswith("る"):
                self.skip("irregular base form")
                return
            head_reading = reading[:-2]
            if surface.endswith("くる"):
                for k in ("ク", "コ", "キ"):
                    self.add(head_reading + k, surface[:-2] + chr(ord(k) - 0x60), 34, cost)
            else:
                for k in ("ク", "コ", "キ"):
                    self.add(head_reading + k, surface[:-1], 34, cost)
            return
        if ctype == "サ変・スル":
            if surface != "する":
                self.skip("irregular base form")
                return
            for k in ("ス", "シ", "サ", "セ"):
                self.add(k, chr(ord(k) - 0x60), 34, cost)
            return
        self.skip("classical conjugation")

    def merged(self):
        """Folds a word listed as noun and adjectival noun (or suru noun) into one code."""
        out = []
        for (reading, written), costs in self.words.items():
            costs = dict(costs)
            if 39 in costs:
                if 9 in costs:
                    c = min(costs.pop(39), costs.pop(9), costs.pop(1, 1 << 30))
                    costs[12] = min(c, costs.get(12, c))
                elif 1 in costs:
                    c = min(costs.pop(39), costs.pop(1))
                    costs[11] = min(c, costs.get(11, c))
            if 9 in costs and 1 in costs:
                costs[9] = min(costs[9], costs.pop(1))
            for h, c in costs.items():
                out.append((reading, c, written, h))
        return out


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
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.split("\n\n")[1])
    folder, output = sys.argv[1], sys.argv[2]
    b = Builder()
    read_ipadic(folder, b)
    words = b.merged()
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
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, output)
    by_hinshi = {}
    for w in kept:
        by_hinshi[w[3]] = by_hinshi.get(w[3], 0) + 1
    print("gen_wordlist: %d IPADIC lines, %d words in %d readings" % (
        b.rows, len(kept), len(per_reading)), file=sys.stderr)
    print("gen_wordlist: by part of speech: " + ", ".join(
        "%d:%d" % (h, by_hinshi[h]) for h in sorted(by_hinshi)), file=sys.stderr)
    for reason in sorted(b.skipped):
        print("gen_wordlist: skipped %d (%s)" % (b.skipped[reason], reason), file=sys.stderr)


if __name__ == "__main__":
    main()
