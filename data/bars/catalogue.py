"""What the bars' pictures show: the tiles of the mode buttons, lock labels and function
buttons, and the icons of the input modes. Shared by render_glyphs.py (which renders the
lettering of every tile once, with the IPA Gothic font, into glyphs.txt) and gen_bar_resources.py
(which composes the bitmaps, icons and cursors from glyphs.txt and art.txt at build time).

A tile is a rounded square (or oblong) of one colour with its lettering in a second colour;
the grayed form ("G") of a picture is drawn in grays.
"""

# Colours (0xRRGGBB): tile fill, lettering.
HIRAGANA = (0xC8402C, 0xFFFFFF)
KATAKANA = (0x2E64C8, 0xFFFFFF)
ALNUM = (0x2E8B3A, 0xFFFFFF)
LETTER = (0x7A3AA8, 0xFFFFFF)
CONVERSION = (0x1E7C84, 0xFFFFFF)
KANJI_INPUT = (0x4A5A70, 0xFFFFFF)
HALF_INPUT = (0xC86A10, 0xFFFFFF)
SYMBOL = (0xB03070, 0xFFFFFF)
CODE = (0x5A5A5A, 0xFFFFFF)
KEYCAP = (0xF0F0F0, 0x202020)
OFF = (0x8A8A8A, 0xFFFFFF)
PRODUCT = (0x1E4E9C, 0xFFFFFF)

# Function-button groups.
EDIT = (0x4F6F92, 0xFFFFFF)
CONVERT = (0x1E7C84, 0xFFFFFF)
MODE = (0xC86A10, 0xFFFFFF)
SYMCODE = (0x7A3AA8, 0xFFFFFF)
CANDIDATE = (0x2E8B3A, 0xFFFFFF)
TOOL = (0x9C4A2A, 0xFFFFFF)

# Sizes: (tile width, tile height, point size of the lettering). The lettering is rendered into
# the tile less one pixel on each side.
SMALL = (16, 16, 15)
LARGE = (24, 24, 22)
WIDE = (32, 16, 13)
WIDE_LARGE = (48, 24, 20)
SYMBOL_WIDE = (48, 16, 14)
SYMBOL_WIDE_LARGE = (72, 24, 21)
ICON_SMALL = (16, 16, 15)
ICON_LARGE = (32, 32, 30)

# Mode buttons: name -> (lettering, colours, kind). kind "square" (16/24), "wide" (32x16,
# 48x24, with vertical forms of two stacked characters), "symbol" (48x16, 72x24, vertical forms
# one character a line).
MODE_TILES = {
    "BMBtn1": ("あ", HIRAGANA, "square"),
    "BMBtn2": ("カ", KATAKANA, "square"),
    "BMBtn3": ("_ｶ", KATAKANA, "square"),
    "BMBtn4": ("Ａ", ALNUM, "square"),
    "BMBtn5": ("_A", ALNUM, "square"),
    "BMBTN5_1": ("Ａ", LETTER, "square"),
    "BMBTN5_2": ("_A", LETTER, "square"),
    "BMBtn6": ("連", CONVERSION, "square"),
    "BMBtn7": ("自", CONVERSION, "square"),
    "BMBtn8": ("複", CONVERSION, "square"),
    "BMBtn9": ("固", CONVERSION, "square"),
    "BMBtn11": ("ﾛｰﾏ字", KANJI_INPUT, "wide"),
    "BMBtn12": ("かな", KANJI_INPUT, "wide"),
    "BMBtn13": ("半角", HALF_INPUT, "symbol"),
    "BMBtn14": ("記号", SYMBOL, "symbol"),
    "BMBtn15": ("発音", HALF_INPUT, "symbol"),
    "BMBtn15_1": ("N発音", HALF_INPUT, "symbol"),
    "BMBtn17": ("独語", HALF_INPUT, "symbol"),
    "BMBtn17_1": ("N独語", HALF_INPUT, "symbol"),
    "BMBtn18": ("仏語", HALF_INPUT, "symbol"),
    "BMBtn18_1": ("N仏語", HALF_INPUT, "symbol"),
    "BMBtn19": ("ｺｰﾄﾞ", CODE, "symbol"),
    "BMLbl1": ("ｶﾅ", KEYCAP, "square"),
    "BMLbl2": ("a", KEYCAP, "square"),
    "BMLbl3": ("A", KEYCAP, "square"),
}
# The vertical forms of the wide buttons: one character a line.
WIDE_VERTICAL = {"BMBtn12": "かな", "BMBtn19": "コ｜ド"}
# Wide buttons whose word does not fit one character a line: their lettering is turned a
# quarter clockwise in the vertical forms, so that the whole word stays readable.
WIDE_TURNED = {"BMBtn11"}

# Icons 101-124 of the tray mode table: id -> (lettering, colours, corner mark).
# Corner marks: "fix" fixed character kind, "N" the alternative symbol forms.
ICONS = {
    101: ("般", OFF, None),
    102: ("ｺ", CODE, None),
    103: ("独", HALF_INPUT, None),
    104: ("_A", ALNUM, None),
    105: ("Ａ", ALNUM, None),
    106: ("_A", LETTER, None),
    107: ("Ａ", LETTER, None),
    108: ("仏", HALF_INPUT, None),
    109: ("半", HALF_INPUT, None),
    110: ("発", HALF_INPUT, None),
    111: ("あ", HIRAGANA, None),
    112: ("_A", ALNUM, "fix"),
    113: ("Ａ", ALNUM, "fix"),
    114: ("あ", HIRAGANA, "fix"),
    115: ("_ｶ", KATAKANA, "fix"),
    116: ("カ", KATAKANA, "fix"),
    117: ("_ｶ", KATAKANA, None),
    118: ("カ", KATAKANA, None),
    119: ("記", SYMBOL, None),
    120: ("独", HALF_INPUT, "N"),
    121: ("仏", HALF_INPUT, "N"),
    122: ("発", HALF_INPUT, "N"),
    123: ("A", OFF, None),
    124: ("漢", PRODUCT, None),
}

# Function buttons without a picture of their own: key function -> lettering. The others take
# the first kanji or kana of their full name.
FUNCTION_LETTERING = {
    0: "BS", 1: "DL", 2: "→", 3: "←", 4: "→|", 5: "|←", 6: "部", 7: "継", 8: "変", 9: "前",
    10: "音", 11: "_A", 12: "あ", 13: "カ", 14: "_ｶ", 15: "Ａ", 16: "辞",
    17: "1", 18: "2", 19: "3", 20: "4", 21: "5", 22: "6", 23: "7", 24: "8", 25: "9", 26: "0",
    27: "部", 28: "全", 29: "確", 30: "消", 31: "繰", 32: "戻", 35: "種", 36: "、",
    37: "固", 38: "英", 39: "カ", 40: "、", 41: "あ", 42: "ア", 43: "ｱ", 44: "Ａ", 45: "A",
    46: "英", 47: "誤", 48: "頭", 49: "末", 50: "取", 51: "取", 52: "伸", 53: "縮", 54: "→",
    55: "←", 56: ">|", 57: "|<", 58: "削", 59: "削", 60: "確", 61: "消", 62: "次", 63: "前",
    64: "全", 67: "送", 68: "ロ", 69: "変", 70: "種", 71: "Ａ", 72: "あ", 73: "あ", 74: "ア",
    75: "ｱ", 76: "Ａ", 77: "A", 78: "学", 79: "口", 80: "口", 81: "漢", 82: "変", 84: "送",
    86: "候", 87: "半", 88: "モ", 89: "あ", 90: "モ", 92: "編", 94: "例", 95: "例",
    102: "半", 103: "コ", 104: "ガ", 106: "コ", 108: "半", 109: "記", 110: "次", 111: "前",
    112: "次", 113: "前", 114: "区", 115: "区", 116: "頭", 117: "外", 118: "次", 119: "前",
    120: "後", 121: "英", 122: "カ", 123: "伸", 124: "縮", 127: "置", 128: "英", 129: "カ",
    130: "あ", 131: "あ", 132: "あ", 133: "あ", 134: "ア", 141: "順", 142: "頭", 143: "末",
    145: "1", 146: "2", 147: "3", 148: "4", 149: "5", 150: "6", 151: "7", 152: "8",
    153: "9", 154: "0", 155: "ア", 158: "省", 159: "再", 160: "漢", 161: "半", 162: "コ",
    163: "記", 165: "ｶﾅ", 166: "ｶﾅ", 167: "ｶﾅ", 168: "次", 169: "頭", 170: "前", 171: "下",
    172: "上", 173: "確", 174: "取", 175: "末", 177: "?", 181: "文", 183: "箱", 184: "F",
    185: "F", 186: "F", 187: "F", 189: "AI",
}


def function_colours(kf):
    if kf <= 5 or 27 <= kf <= 32 or 47 <= kf <= 63:
        return EDIT
    if 6 <= kf <= 26 or 120 <= kf <= 134:
        return CONVERT
    if 109 <= kf <= 119 or 141 <= kf <= 143:
        return SYMCODE
    if 168 <= kf <= 175 or kf in (86, 94, 95, 158, 159):
        return CANDIDATE
    if kf in (65, 78) or 144 <= kf <= 157 or 176 <= kf <= 189:
        return TOOL
    return MODE


def function_lettering(kf, full_name):
    if kf in FUNCTION_LETTERING:
        return FUNCTION_LETTERING[kf]
    for ch in full_name:
        if 0x3040 <= ord(ch) <= 0x30FF or 0x4E00 <= ord(ch) <= 0x9FFF:
            return ch
    return full_name[:1] or "?"


def lettering_jobs(function_names):
    """Every (text, width, height, point size) the pictures need, for render_glyphs.py."""
    jobs = set()

    def inner(size):
        return size[0] - 2, size[1] - 2, size[2]

    for name, (text, _, kind) in MODE_TILES.items():
        if kind == "square":
            sizes = [SMALL, LARGE]
        elif kind == "wide":
            sizes = [WIDE, WIDE_LARGE]
        else:
            sizes = [SYMBOL_WIDE, SYMBOL_WIDE_LARGE]
        for s in sizes:
            jobs.add((text,) + inner(s))
        vertical = WIDE_VERTICAL.get(name, text) if kind != "square" and name not in WIDE_TURNED else None
        if vertical:
            for ch in vertical:
                for s in (SMALL, LARGE):
                    jobs.add((ch,) + inner(s))
    for text, _, mark in ICONS.values():
        for s in (ICON_SMALL, ICON_LARGE):
            jobs.add((text,) + inner(s))
    for kf, full in function_names.items():
        text = function_lettering(kf, full)
        for s in (SMALL, LARGE):
            jobs.add((text,) + inner(s))
    return sorted(jobs)


def read_names(path):
    """Key-function number -> name, from the key-function list (number, ..., flag, name)."""
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) > 3 and cols[2]:
                names[int(cols[0])] = cols[3]
    return names
