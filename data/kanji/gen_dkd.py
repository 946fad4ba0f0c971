#!/usr/bin/env python3
"""Writes "OVRA13.dkd", the kanji dictionary of the kanji information library (format in
README.md).

Sources: KANJIDIC2 (readings, strokes, grade, classical radical, variants by JIS code),
Unihan (kTotalStrokes where KANJIDIC2 has no count, the variant fields), RADKFILE (each kanji's
components) and radicals.tsv (the radical numbering). Only kanji of the Basic Multilingual
Plane are taken: the library's entries pass one UTF-16 unit per character.

Usage: gen_dkd.py OUTPUT [radkfile] [kanjidic2.xml.gz] [Unihan dir]
"""

import bz2
import gzip
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
VERSION = 1
HEADER = 64
VARIANT_FIELDS = ("kZVariant", "kSemanticVariant", "kSpecializedSemanticVariant",
                  "kTraditionalVariant", "kSimplifiedVariant")
MAX_VARIANTS = 31          # the record of the library's callers holds 32 units with the NUL


def kata_to_hira(s):
    return "".join(chr(ord(c) - 0x60) if 0x30A1 <= ord(c) <= 0x30F6 else c for c in s)


def jis_to_char(code, plane212):
    try:
        _, row, cell = (int(x) for x in code.split("-"))
        raw = bytes([row + 0xA0, cell + 0xA0])
        if plane212:
            raw = b"\x8f" + raw
        return raw.decode("euc_jp")
    except (ValueError, UnicodeDecodeError):
        return None


def read_radicals():
    table = []
    with open(os.path.join(HERE, "radicals.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            num, strokes, form, kx, place, names = line.rstrip("\n").split("\t")
            table.append((int(num), int(strokes), form, int(kx), int(place), names))
    return table


def read_kanjidic(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    kanji = {}
    for m in re.finditer(r"<character>(.*?)</character>", text, re.S):
        body = m.group(1)
        lit = re.search(r"<literal>(.+?)</literal>", body).group(1)
        if len(lit) != 1 or ord(lit) > 0xFFFF:
            continue
        strokes = re.search(r"<stroke_count>(\d+)</stroke_count>", body)
        grade = re.search(r"<grade>(\d+)</grade>", body)
        rad = re.search(r'<rad_value rad_type="classical">(\d+)</rad_value>', body)
        variants = []
        for vt, code in re.findall(r'<variant var_type="(jis208|jis212)">([^<]+)</variant>', body):
            c = jis_to_char(code, vt == "jis212")
            if c:
                variants.append(c)
        kanji[lit] = {
            "strokes": int(strokes.group(1)) if strokes else 0,
            "grade": int(grade.group(1)) if grade else 0,
            "radical": int(rad.group(1)) if rad else 0,
            "on": re.findall(r'<reading r_type="ja_on">([^<]+)</reading>', body),
            "kun": re.findall(r'<reading r_type="ja_kun">([^<]+)</reading>', body),
            "variants": variants,
        }
    return kanji


def read_unihan(unihan):
    strokes, variants = {}, {}
    with bz2.open(os.path.join(unihan, "Unihan_IRGSources.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            if "\tkTotalStrokes\t" in line:
                cp, _, value = line.rstrip("\n").split("\t")
                strokes[chr(int(cp[2:], 16))] = int(value.split()[0])
    with bz2.open(os.path.join(unihan, "Unihan_Variants.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in VARIANT_FIELDS:
                ch = chr(int(parts[0][2:], 16))
                for cp in re.findall(r"U\+([0-9A-F]+)", parts[2]):
                    variants.setdefault(ch, []).append(chr(int(cp, 16)))
    return strokes, variants


def read_radkfile(path):
    elements = {}
    current = None
    with open(path, "rb") as f:
        for raw in f.read().decode("euc_jp", "replace").splitlines():
            if raw.startswith("#"):
                continue
            if raw.startswith("$"):
                current = raw.split()[1]
                continue
            for ch in raw.strip():
                elements.setdefault(ch, []).append(current)
    return elements


STAND_IN_FORMS = {  # RADKFILE's stand-in characters, as gen_radicals.py resolves them
    "化": "亻", "个": "𠆢", "刈": "刂", "込": "辶", "尚": "⺌", "忙": "忄", "扎": "扌",
    "汁": "氵", "犯": "犭", "艾": "艹", "邦": "⻏", "阡": "⻖", "老": "耂", "杰": "灬",
    "礼": "礻", "疔": "疒", "初": "衤", "買": "罒", "｜": "丨", "ノ": "丿",
}


class Pool:
    def __init__(self):
        self.units = [0]          # index 0 is the empty string
        self.index = {"": 0}

    def text(self, s):
        if s in self.index:
            return self.index[s]
        at = len(self.units)
        self.units.extend(struct.unpack("<%dH" % (len(s.encode("utf-16-le")) // 2),
                                        s.encode("utf-16-le")))
        self.units.append(0)
        self.index[s] = at
        return at

    def array(self, values):
        at = len(self.units)
        self.units.append(len(values))
        self.units.extend(values)
        return at


def build(radk, kd2, unihan):
    radicals = read_radicals()
    form_to_entry = {form: num for num, _, form, _, _, _ in radicals}
    plain_of_kangxi = {}
    for num, _, form, kx, _, _ in radicals:
        if kx and kx not in plain_of_kangxi:
            plain_of_kangxi[kx] = num
    kangxi_of_entry = {num: kx for num, _, _, kx, _, _ in radicals}
    names_of_entry = {num: names for num, _, _, _, _, names in radicals}
    kanji = read_kanjidic(kd2)
    uni_strokes, uni_variants = read_unihan(unihan)
    comps = read_radkfile(radk)

    pool = Pool()
    records, readings = [], []
    for i, ch in enumerate(sorted(kanji)):
        k = kanji[ch]
        strokes = k["strokes"] or uni_strokes.get(ch, 0)
        grade = k["grade"]
        jouyou = 1 if 1 <= grade <= 8 else 0
        haitou = grade if 1 <= grade <= 6 else 0
        main = plain_of_kangxi.get(k["radical"], 0)
        entries = []
        for e in comps.get(ch, []):
            num = form_to_entry.get(STAND_IN_FORMS.get(e, e))
            if num and num not in entries:
                entries.append(num)
        # The radical's name as it reads in this kanji: a positional form of the main radical
        # among the components names it better (休 is にんべん, not ひと).
        name_entry = main
        for e in entries:
            if e != main and kangxi_of_entry.get(e) == k["radical"] and names_of_entry.get(e):
                name_entry = e
                break
        bushu = names_of_entry.get(name_entry, "").split(",")[0]
        seen = {ch}
        variants = []
        for v in k["variants"] + uni_variants.get(ch, []):
            if v not in seen and len(v) == 1 and ord(v) <= 0xFFFF:
                seen.add(v)
                variants.append(v)
        variants = variants[:MAX_VARIANTS]
        on = k["on"]
        kun = [r for r in k["kun"]]
        records.append(struct.pack("<HHBBHIIIIII", ord(ch), strokes, haitou, jouyou, main,
                                   pool.text(",".join(on)), pool.text(",".join(kun)),
                                   pool.text("".join(variants)), pool.array(entries),
                                   pool.text(bushu), 0))
        keys = set()
        for r in on:
            keys.add(kata_to_hira(r.strip("-")))
        for r in kun:
            whole = r.strip("-")
            keys.add(whole.replace(".", ""))
            if "." in whole:
                keys.add(whole.split(".")[0])
        for key in keys:
            if key:
                readings.append((key, i))
    readings.sort(key=lambda r: (r[0].encode("utf-16-be"), r[1]))
    reading_bytes = b"".join(struct.pack("<II", pool.text(key), i) for key, i in readings)
    radical_bytes = b"".join(
        struct.pack("<IHBBI", ord(form), strokes, place, kx, pool.text(names))
        for _, strokes, form, kx, place, names in radicals)
    kanji_bytes = b"".join(records)
    kanji_off = HEADER
    radical_off = kanji_off + len(kanji_bytes)
    reading_off = radical_off + len(radical_bytes)
    pool_off = reading_off + len(reading_bytes)
    pool_bytes = struct.pack("<%dH" % len(pool.units), *pool.units)
    size = pool_off + len(pool_bytes)
    header = struct.pack("<8sIIIIIIIIIII", b"OVRA13DK", VERSION, HEADER,
                         len(records), kanji_off, len(radicals), radical_off,
                         len(readings), reading_off, len(pool.units), pool_off, size)
    header += b"\0" * (HEADER - len(header))
    return header + kanji_bytes + radical_bytes + reading_bytes + pool_bytes


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    radk = argv[2] if len(argv) > 2 else "/var/lib/xjdic/radkfile"
    kd2 = argv[3] if len(argv) > 3 else "/usr/share/edict/kanjidic2.xml.gz"
    unihan = argv[4] if len(argv) > 4 else "/usr/share/unicode"
    data = build(radk, kd2, unihan)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
