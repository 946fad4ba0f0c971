#!/usr/bin/env python3
"""Generates the data of the text display library VXTEX.

Outputs (all written to a temporary name and renamed):
  --class-table FILE   the character class table: one 16-bit class word per UTF-16 unit, as a
                       C++ include (a page index and the distinct pages of 256 words)
  --tables FOLDER      the code-page table files VX_<n>.TBL and the font control tables
                       VXWCTL.TBL (Japanese faces) and VXOCTL.TBL (Western faces)

Sources: the project's own code page 932 mapping (data/cp932/gen_cp932.py, so the library and
the platform layer agree on every code) and the mappings that Python's codecs carry for the
other code pages, JIS X 0212 (the 0x8F plane of EUC-JP) and Shift_JIS-2004.

Code-page table file (little-endian): a 128-byte header, then 16-bit entries E[k] at 128 + 2k.
  numbers below 1250 (double-byte layout): E[0..255] is an index of pages by first byte (or
    by the high byte of a UTF-16 unit); page p holds E[256p .. 256p + 255]; page 0 = none.
  numbers 1250 and above (single-byte layout): E[0..255] byte -> UTF-16; E[256..511] index of
    the UTF-16 -> byte pages, counted from E[256].
  A multibyte code is stored with its first byte in the low 8 bits, a second byte in the high.

Which tables we ship and what they hold:
  931/932, 935/936, 948/949, 951/950   the system's double-byte code pages, multibyte -> UTF-16
                                       under the first number, UTF-16 -> multibyte under the
                                       second (used when the system lacks the code page)
  874, 1250-1257                       the system's single-byte code pages
  1083                                 JIS X 0212 (supplementary kanji), two-byte row/column
                                       codes 0x21-0x7E -> UTF-16
  1084 / 1099                          UTF-16 -> Shift_JIS-2004, the extended code of faces that
                                       carry extended JIS glyphs and of extended-kanji companions
  1085 / 1096 / 1098                   Shift_JIS-2004 -> UTF-16
  1086 / 1087 / 1089                   the mark-font escape encoding (writing; reading for the
                                       escape kinds 3 and 4), authored below
Johab (1361) cannot be held by the single-byte layout its number implies and is not shipped.

Usage: gen_vxtex.py [--class-table FILE] [--tables FOLDER]
"""

import codecs
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cp932"))
import gen_cp932  # noqa: E402

# ---------------------------------------------------------------------------------------------
# Mappings


def single_byte_map(codec):
    """byte -> UTF-16 unit (0 where undefined) of a single-byte code page."""
    table = [0] * 256
    for b in range(256):
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1 and ord(text) < 0x10000:
            table[b] = ord(text)
    return table


def double_byte_map(codec, leads, trails=range(0x40, 0x100), extra=None):
    """(single {byte: unit}, double {lead << 8 | trail: unit}) of a double-byte code page."""
    single, double = {}, {}
    for b in range(256):
        if b in leads:
            continue
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1 and ord(text) < 0x10000:
            single[b] = ord(text)
    for lead in leads:
        for trail in trails:
            try:
                text = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) == 1 and ord(text) < 0x10000 and not 0xD800 <= ord(text) <= 0xDFFF:
                double[(lead << 8) | trail] = ord(text)
    for code, unit in (extra or {}).items():
        (single if code < 0x100 else double)[code] = unit
    return single, double


def inverse(single, double, prefer=None):
    """UTF-16 unit -> code: the inverse of decoding, lowest code first (or prefer(codes))."""
    candidates = {}
    for b, u in single.items():
        if u:
            candidates.setdefault(u, []).append(b)
    for code, u in double.items():
        candidates.setdefault(u, []).append(code)
    return {u: (prefer(codes) if prefer else min(codes)) for u, codes in candidates.items()}


def cp932_maps():
    single_list, double = gen_cp932.build_decoding()
    single = {b: u for b, u in enumerate(single_list) if b not in gen_cp932.LEAD_BYTES}
    encode = gen_cp932.build_encoding(single_list, double)
    # Windows' best fit for the two JIS X 0201 Roman characters the byte codes stand for.
    encode.setdefault(0x00A5, 0x5C)
    encode.setdefault(0x203E, 0x7E)
    return single, double, encode


LEADS_81_FE = set(range(0x81, 0xFF))


def cp936_maps():
    # Windows gives 0x80 the euro sign; Python's GBK codec leaves it undefined.
    return double_byte_map("gbk", LEADS_81_FE, extra={0x80: 0x20AC})


def cp949_maps():
    return double_byte_map("cp949", LEADS_81_FE)


def cp950_maps():
    # Python's codec fills 0xC6A1-0xC8FE with the ETEN kana and symbols; Windows keeps that
    # range as user-defined codes.
    single, double = double_byte_map("cp950", LEADS_81_FE)
    for code in list(double):
        if 0xC6A1 <= code <= 0xC8FE and (code & 0xFF) >= 0xA1 or 0xC700 <= code <= 0xC8FF:
            del double[code]
    return single, double


def jisx0212_units():
    """{row << 8 | column (0x21-0x7E each): unit} of JIS X 0212."""
    out = {}
    for row in range(0x21, 0x7F):
        for col in range(0x21, 0x7F):
            try:
                text = bytes([0x8F, row | 0x80, col | 0x80]).decode("euc_jp")
            except UnicodeDecodeError:
                continue
            if len(text) == 1 and ord(text) < 0x10000:
                out[(row << 8) | col] = ord(text)
    return out


def sjis2004_maps():
    leads = set(range(0x81, 0xA0)) | set(range(0xE0, 0xFD))
    return double_byte_map("shift_jis_2004", leads, trails=range(0x40, 0xFD))


# ---------------------------------------------------------------------------------------------
# Character class table

WINDOWS_CODE_PAGES = [("cp1252", 0x0001), ("cp1250", 0x0002), ("cp1251", 0x0004),
                      ("cp1253", 0x0008), ("cp1254", 0x0010), ("cp1255", 0x0020),
                      ("cp1256", 0x0040), ("cp1257", 0x0080)]

# The base user-defined area that the classification maps every EUDC character into; the four
# East Asian code pages of Windows map it to their own user-defined codes.
EUDC_BASE = range(0xE000, 0xE758)
EXT_EUDC = range(0xE758, 0xF900)


def class_words():
    words = [0] * 0x10000

    def mark(units, bit):
        for u in units:
            if u >= 0x20:
                words[u] |= bit

    for codec, bit in WINDOWS_CODE_PAGES:
        mark(single_byte_map(codec), bit)

    single932, double932, encode932 = cp932_maps()
    mark(encode932.keys(), 0x0200)
    two_byte_932 = {u for u, code in encode932.items() if code > 0xFF}
    for u in range(0x20, 0x10000):
        if words[u] & 0x0001 and u not in two_byte_932:
            words[u] |= 0x0100
    mark(list(range(0x20, 0x80)) + [0x80, 0xA5, 0x20AC], 0x0100)

    for maps, bit in ((cp936_maps(), 0x0400), (cp949_maps(), 0x0800), (cp950_maps(), 0x1000)):
        single, double = maps
        mark(single.values(), bit)
        mark(double.values(), bit)
        mark(EUDC_BASE, bit)
    # Johab (0x2000) is set for no character.
    mark(jisx0212_units().values(), 0x4000)
    mark(EXT_EUDC, 0x8000)
    for u in range(0xD800, 0xE000):  # surrogates belong to no code page
        words[u] = 0
    for u in range(0x20):
        words[u] = 0
    return words


def render_class_table(words):
    pages, page_of = [], []
    index = {}
    for high in range(256):
        page = tuple(words[high << 8:(high + 1) << 8])
        if page not in index:
            index[page] = len(pages)
            pages.append(page)
        page_of.append(index[page])
    out = ["// Character class table of the text display library, generated by",
           "// data/vxtex/gen_vxtex.py. Do not edit.", "",
           "constexpr uint8_t kClassPageOf[256] = {"]
    for i in range(0, 256, 16):
        out.append("    " + ", ".join("%d" % p for p in page_of[i:i + 16]) + ",")
    out += ["};", "", "constexpr uint16_t kClassPages[%d][256] = {" % len(pages)]
    for page in pages:
        out.append("  {")
        for i in range(0, 256, 16):
            out.append("    " + ", ".join("0x%04X" % w for w in page[i:i + 16]) + ",")
        out.append("  },")
    out += ["};", ""]
    return "\n".join(out)


# ---------------------------------------------------------------------------------------------
# Code-page table files


def paged(mapping):
    """{16-bit key: 16-bit value} -> entry list: 256 index entries, then pages by high byte."""
    highs = sorted({k >> 8 for k in mapping})
    entries = [0] * 256
    for n, high in enumerate(highs, start=1):
        entries[high] = n
    for high in highs:
        entries += [mapping.get((high << 8) | low, 0) for low in range(256)]
    return entries


def double_layout_decode(single, double):
    """Multibyte -> UTF-16: key (lead << 8 | trail), lead 0 for single bytes."""
    mapping = dict(double)
    for b, u in single.items():
        if u:
            mapping[b] = u
    return paged(mapping)


def double_layout_encode(encode):
    """UTF-16 -> multibyte: value = first byte | second byte << 8."""
    mapping = {}
    for u, code in encode.items():
        if u == 0:
            continue
        mapping[u] = code if code < 0x100 else ((code >> 8) | ((code & 0xFF) << 8))
    return paged(mapping)


def single_layout(byte_to_unit):
    encode = {}
    for b, u in enumerate(byte_to_unit):
        if u and u not in encode:
            encode[u] = b
    index_and_pages = paged(encode)
    return list(byte_to_unit) + index_and_pages


def table_header(number, kind):
    head = b"VXTEX code-page table\x1a" + struct.pack("<HH", number, kind)
    return head + bytes(128 - len(head))


# Escape encoding of the maker's mark fonts. Reading: 0x1C, row, column. Row 0x20 (read as
# 0x1F for Western descriptions) and 0x1F carry the Western characters as themselves; rows
# 0x21-0x24 the glyphs of the unit, Japanese, kana and half-width mark fonts (value high byte
# 9-12), rows 0x2E and 0x2F ('/', always the upright Western form) the Western marks (13).
# Row 0x2D carries plain symbol glyphs. Code page 4 also reads 0xFD, column as the glyph of the
# caller's symbol font (attribute 1).
ESC_ROW_WESTERN = (0x1F, 0x20)
ESC_ROW_OF_CLASS = {9: 0x21, 10: 0x22, 11: 0x23, 12: 0x24, 13: 0x2E}
ESC_ROW_UPRIGHT_WESTERN = 0x2F
ESC_ROW_SYMBOL = 0x2D


def escape_read(code_page):
    m = {}
    for c in range(0x20, 0x100):
        m[c] = c                                   # ordinary bytes (row 0)
        for row in ESC_ROW_WESTERN:
            m[(row << 8) | c] = c
        for cls, row in ESC_ROW_OF_CLASS.items():
            m[(row << 8) | c] = (cls << 8) | c
        m[(ESC_ROW_UPRIGHT_WESTERN << 8) | c] = (13 << 8) | c
        m[(ESC_ROW_SYMBOL << 8) | c] = c
        if code_page == 4:
            m[(0xFD << 8) | c] = 0x0100 | c
    return paged(m)


def escape_write():
    """Row class (0: Western text by high byte, 7/14: symbol, 8: symbol of kind 4, 9-13 marks)
    and glyph -> code: one byte (high byte 0), 0xFD + glyph (class 8) or 0x1C row column."""
    m = {}
    for c in range(0x20, 0x100):
        m[c] = c
        m[(14 << 8) | c] = (ESC_ROW_SYMBOL << 8) | c
        m[(8 << 8) | c] = (0xFD << 8) | c
        for cls, row in ESC_ROW_OF_CLASS.items():
            m[(cls << 8) | c] = (row << 8) | c
    # The entry's high byte is the escape row, its low byte the column (written in that order).
    return paged(m)


def write_table(folder, number, entries, kind):
    data = table_header(number, kind) + struct.pack("<%dH" % len(entries), *entries)
    write_file(os.path.join(folder, "VX_%d.TBL" % number), data)


def code_page_tables(folder):
    single932, double932, encode932 = cp932_maps()
    write_table(folder, 931, double_layout_decode(single932, double932), 1)
    write_table(folder, 932, double_layout_encode(encode932), 0)
    for (dec, enc), maps in (((935, 936), cp936_maps()), ((948, 949), cp949_maps()),
                             ((951, 950), cp950_maps())):
        single, double = maps
        write_table(folder, dec, double_layout_decode(single, double), 1)
        write_table(folder, enc, double_layout_encode(inverse(single, double)), 0)
    write_table(folder, 874, double_layout_decode(
        {b: u for b, u in enumerate(single_byte_map("cp874"))}, {}), 1)
    for n in range(1250, 1258):
        write_table(folder, n, single_layout(single_byte_map("cp%d" % n)), 2)
    write_table(folder, 1083, double_layout_decode({}, jisx0212_units()), 1)
    s04, d04 = sjis2004_maps()
    decode04 = double_layout_decode(s04, d04)
    encode04 = double_layout_encode(inverse(s04, d04))
    for n in (1085, 1096, 1098):
        write_table(folder, n, decode04, 1)
    for n in (1084, 1099):
        write_table(folder, n, encode04, 0)
    write_table(folder, 1086, escape_write(), 0)
    write_table(folder, 1087, escape_read(3), 0)
    write_table(folder, 1089, escape_read(4), 0)


# ---------------------------------------------------------------------------------------------
# Font control tables
#
# Records of 64 bytes: face (32), 16 unread bytes, number (u16), a byte, character set class
# (0 Shift-JIS, 1 Western, 2 symbol), width value (u16, 1024 = a full em), family kind, weight
# class, a byte, style code, three u16 values. Japanese numbers with bit 3 are Mincho faces,
# the others Gothic; Western numbers carry the style in their low two bits. 8, 16 and
# 1160-1162 are looked up under the keys 0x2078, 0x2080 and 0x2350-0x2352.

JAPANESE_FONTS = [
    (0, "ＭＳ ゴシック"), (1, "ＭＳ Ｐゴシック"), (2, "ＭＳ UI Gothic"),
    (3, "IPAGothic"), (4, "IPAPGothic"),
    (9, "ＭＳ 明朝"), (10, "ＭＳ Ｐ明朝"), (11, "IPAMincho"), (12, "IPAPMincho"),
    (0x2078, "ｼｽﾃﾑ明朝"), (0x2080, "ｼｽﾃﾑｺﾞｼｯｸ"),
    # Kana fonts (600-799): the kana and punctuation of a proportional face.
    (600, "ＭＳ Ｐゴシック"), (608, "ＭＳ Ｐ明朝"),
]
WESTERN_FAMILIES = [
    (1000, "CenturyOldst", 0), (1008, "Gothic720", 5),
    (1016, "DejaVu Serif", 0), (1024, "DejaVu Sans", 5),
    (0x2350, "ｼｽﾃﾑ欧文", 0),
]
# Alphanumeric (2000-2999) and figure (3000-4079) fonts.
WESTERN_SINGLES = [(2000, "DejaVu Sans Mono", 8), (3400, "DejaVu Sans Mono", 8)]

STYLE_WEIGHT_CLASS = [4, 4, 7, 7]
WESTERN_WIDTHS = [500, 452, 537, 537]


def control_record(face, number, cls, width, family_kind, weight_class, style):
    name = face.encode("cp932")
    assert len(name) < 32
    return (name + bytes(32 - len(name)) + bytes(16) +
            struct.pack("<HBBHBBBBHHH", number, 0, cls, width, family_kind, weight_class, 0,
                        style, 0, 0, 0))


def control_table(records, names):
    """Format 2: directory slot 0 = entry count, then records (514), number index (515) and
    name index (516). records: [(number, bytes)]; names: {face: [record indexes]}."""
    body = b"".join(r for _, r in records)
    number_index = b"".join(struct.pack("<HH", number, i)
                            for number, i in sorted((n, i) for i, (n, _) in enumerate(records)))
    name_entries = []
    for face in sorted(names, key=lambda f: f.encode("cp932")[:14].ljust(16, b"\0")):
        raw = face.encode("cp932")
        values = names[face] + [0xFFFF] * (8 - len(names[face]))
        shared = 1 if len(raw) > 14 else 0
        name_entries.append(raw[:14].ljust(15, b"\0") + bytes([shared]) +
                            struct.pack("<8H", *values))
    name_index = b"".join(name_entries)
    blocks = [(514, body), (515, number_index), (516, name_index)]
    directory = struct.pack("<4xHH8x", len(blocks), 0)
    offset = 256
    layout = []
    for ident, data in blocks:
        directory += struct.pack("<4xHHII", ident, 0, offset, len(data))
        layout.append(data)
        offset += len(data)
    directory += bytes(128 - len(directory))
    head = b"VXTEX font control table\x1a"
    head = head[:18] + struct.pack("<H", 2) + bytes(108)
    return head + directory + b"".join(layout)


def japanese_control_table():
    records, names = [], {}
    for number, face in JAPANESE_FONTS:
        mincho = bool(number & 8) if number < 0x2000 else number == 0x2078
        rec = control_record(face, number, 0, 1024, 1 if mincho else 2, 4, 0)
        names.setdefault(face, []).append(len(records))
        records.append((number, rec))
    return control_table(records, names)


def western_control_table():
    records, names = [], {}
    for base, face, family_kind in WESTERN_FAMILIES:
        styles = 3 if base == 0x2350 else 4
        idx = []
        for style in range(styles):
            rec = control_record(face, base + style, 1, WESTERN_WIDTHS[style], family_kind,
                                 STYLE_WEIGHT_CLASS[style], style)
            idx.append(len(records))
            records.append((base + style, rec))
        names[face] = idx
    for number, face, family_kind in WESTERN_SINGLES:
        rec = control_record(face, number, 1, 600, family_kind, 4, 0)
        # By name a face finds its first number; the others are reached by number only.
        names.setdefault(face, [len(records)])
        records.append((number, rec))
    return control_table(records, names)


# ---------------------------------------------------------------------------------------------


def write_file(path, data):
    tmp = path + ".tmp"
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(tmp, mode, **({} if isinstance(data, bytes) else {"encoding": "ascii",
                                                                  "newline": "\n"})) as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    args = list(argv)
    if "--class-table" in args:
        path = args[args.index("--class-table") + 1]
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        write_file(path, render_class_table(class_words()))
    if "--tables" in args:
        folder = args[args.index("--tables") + 1]
        os.makedirs(folder, exist_ok=True)
        code_page_tables(folder)
        write_file(os.path.join(folder, "VXWCTL.TBL"), japanese_control_table())
        write_file(os.path.join(folder, "VXOCTL.TBL"), western_control_table())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
