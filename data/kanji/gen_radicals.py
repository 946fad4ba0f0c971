#!/usr/bin/env python3
"""Writes data/kanji/radicals.tsv, the one radical numbering of the palette and the kanji
dictionary.

The entries are the elements of RADKFILE (Debian xjdic, EDRDG licence) with the forms it
writes through a stand-in character replaced by the form itself (化 stands for 亻 ...), and the
Kangxi radicals of CJKRadicals.txt (Unicode licence) that RADKFILE has no element for. Entries
are ordered by stroke count, then by Kangxi number, then in RADKFILE's order; the number of an
entry is its line (1-based), so lines are only ever appended within a release.

Columns: number, strokes, form, Kangxi number (0 = none), usual place (0 上, 1 下, 2 左, 3 右,
4 anywhere), names ("," between readings; the first is the name the palette shows).
Names come from KANJIDIC2's rad_name where the form is a kanji with one, else from the table
below; places are ours.

Usage: gen_radicals.py [--check] [radkfile] [CJKRadicals.txt] [kanjidic2.xml.gz] [Unihan dir]
"""

import bz2
import gzip
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "radicals.tsv")

# RADKFILE's stand-ins: element -> (form, Kangxi number, place, names).
STAND_INS = {
    "化": ("亻", 9, 2, "にんべん"),
    "个": ("𠆢", 9, 0, "ひとやね,ひとがしら"),
    "刈": ("刂", 18, 3, "りっとう"),
    "込": ("辶", 162, 4, "しんにょう,しんにゅう"),
    "尚": ("⺌", 42, 0, "つかんむり,しょう"),
    "忙": ("忄", 61, 2, "りっしんべん"),
    "扎": ("扌", 64, 2, "てへん"),
    "汁": ("氵", 85, 2, "さんずい"),
    "犯": ("犭", 94, 2, "けものへん"),
    "艾": ("艹", 140, 0, "くさかんむり"),
    "邦": ("⻏", 163, 3, "おおざと"),
    "阡": ("⻖", 170, 2, "こざとへん"),
    "老": ("耂", 125, 0, "おいかんむり,おいがしら"),
    "杰": ("灬", 86, 1, "れっか,れんが"),
    "礼": ("礻", 113, 2, "しめすへん"),
    "疔": ("疒", 104, 4, "やまいだれ"),
    "初": ("衤", 145, 2, "ころもへん"),
    "買": ("罒", 122, 0, "あみがしら,よこめ"),
    "｜": ("丨", 2, 4, "ぼう,たてぼう"),
    "ノ": ("丿", 4, 4, "の,はらいぼう"),
    "已": ("已", 49, 4, "すでに"),
}

# Places and names of plain forms (form -> (place, names)); names here come first.
PLAIN = {
    "宀": (0, "うかんむり"), "冖": (0, "わかんむり"), "穴": (0, "あなかんむり"),
    "雨": (0, "あめかんむり"), "竹": (0, "たけかんむり"), "亠": (0, "なべぶた,けいさんかんむり"),
    "癶": (0, "はつがしら"), "虍": (0, "とらがしら,とらかんむり"), "髟": (0, "かみがしら"),
    "儿": (1, "ひとあし,にんにょう"), "廾": (1, "にじゅうあし"), "皿": (1, "さら"),
    "心": (4, "こころ"), "彳": (2, "ぎょうにんべん"), "冫": (2, "にすい"), "弓": (4, "ゆみ"),
    "糸": (2, "いと,いとへん"), "言": (2, "ことば,ごんべん"), "金": (2, "かね,かねへん"),
    "歹": (2, "がつへん,いちたへん"), "禾": (2, "のぎ,のぎへん"), "耒": (2, "すきへん"),
    "舟": (2, "ふね,ふねへん"), "足": (2, "あし,あしへん"), "車": (2, "くるま,くるまへん"),
    "頁": (3, "おおがい"), "隹": (3, "ふるとり"), "攵": (3, "のぶん,ぼくづくり"),
    "欠": (3, "あくび,けんづくり"), "殳": (3, "るまた,ほこづくり"), "斤": (3, "おのづくり"),
    "力": (4, "ちから"), "囗": (4, "くにがまえ"), "門": (4, "もんがまえ"), "广": (4, "まだれ"),
    "厂": (4, "がんだれ"), "尸": (4, "しかばね"), "廴": (4, "えんにょう"),
    "子": (4, "こ,こへん"), "女": (4, "おんな,おんなへん"), "口": (4, "くち,くちへん"),
    "日": (4, "ひ,ひへん"), "月": (4, "つき,つきへん"), "木": (4, "き,きへん"),
    "火": (4, "ひ,ひへん"), "水": (4, "みず"), "人": (4, "ひと"), "土": (4, "つち,つちへん"),
    "山": (4, "やま,やまへん"), "石": (4, "いし,いしへん"), "目": (4, "め,めへん"),
    "王": (2, "おう,たまへん"), "米": (4, "こめ,こめへん"), "貝": (4, "かい,かいへん"),
    "馬": (4, "うま,うまへん"), "魚": (4, "うお,うおへん"), "鳥": (4, "とり"),
    "一": (4, "いち"), "十": (4, "じゅう"), "又": (4, "また"), "大": (4, "だい"),
}


def read_radkfile(path):
    order = []
    with open(path, "rb") as f:
        for raw in f.read().decode("euc_jp", "replace").splitlines():
            if raw.startswith("$"):
                fields = raw.split()
                order.append((fields[1], int(fields[2])))
    return order


def read_kangxi(path):
    """Kangxi number -> unified ideograph (the plain forms, not the simplified ones)."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            num, _, uni = [x.strip() for x in line.split(";")]
            if "'" in num:
                continue
            table[int(num)] = chr(int(uni, 16))
    return table


def read_strokes(unihan_dir):
    strokes = {}
    with bz2.open(os.path.join(unihan_dir, "Unihan_IRGSources.txt.bz2"), "rt",
                  encoding="utf-8") as f:
        for line in f:
            if "\tkTotalStrokes\t" in line:
                cp, _, value = line.rstrip("\n").split("\t")
                strokes[chr(int(cp[2:], 16))] = int(value.split()[0])
    return strokes


def read_rad_names(path):
    names = {}
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    for m in re.finditer(r"<literal>(.)</literal>(.*?)</character>", text, re.S):
        found = re.findall(r"<rad_name>([^<]+)</rad_name>", m.group(2))
        if found:
            names[m.group(1)] = ",".join(found)
    return names


def build(radk, cjk, kd2, unihan):
    kangxi = read_kangxi(cjk)
    by_form = {v: k for k, v in kangxi.items()}
    strokes = read_strokes(unihan)
    rad_names = read_rad_names(kd2)
    entries = []
    seen = set()
    for i, (elem, count) in enumerate(read_radkfile(radk)):
        if elem in STAND_INS:
            form, kx, place, names = STAND_INS[elem]
        else:
            form, kx = elem, by_form.get(elem, 0)
            place, names = PLAIN.get(elem, (4, ""))
        extra = rad_names.get(form, "")
        names = ",".join(x for x in dict.fromkeys((names + "," + extra).split(",")) if x)
        entries.append((count, kx or 999, i, form, kx, place, names))
        seen.add(form)
    for kx, form in sorted(kangxi.items()):
        if form in seen:
            continue
        place, names = PLAIN.get(form, (4, ""))
        extra = rad_names.get(form, "")
        names = ",".join(x for x in dict.fromkeys((names + "," + extra).split(",")) if x)
        entries.append((strokes.get(form, 1), kx, 10000 + kx, form, kx, place, names))
    entries.sort(key=lambda e: (e[0], e[1], e[2]))
    lines = ["# number\tstrokes\tform\tkangxi\tplace\tnames (generated by gen_radicals.py)"]
    for n, (count, _, _, form, kx, place, names) in enumerate(entries, 1):
        lines.append(f"{n}\t{count}\t{form}\t{kx}\t{place}\t{names}")
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv[1:] if a != "--check"]
    radk = args[0] if len(args) > 0 else "/var/lib/xjdic/radkfile"
    cjk = args[1] if len(args) > 1 else "/usr/share/unicode/CJKRadicals.txt"
    kd2 = args[2] if len(args) > 2 else "/usr/share/edict/kanjidic2.xml.gz"
    unihan = args[3] if len(args) > 3 else "/usr/share/unicode"
    text = build(radk, cjk, kd2, unihan)
    if check:
        with open(OUT, encoding="utf-8") as f:
            return 0 if f.read() == text else 1
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
