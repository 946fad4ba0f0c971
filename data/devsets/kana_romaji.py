"""Hiragana readings turned into the romaji keys a user types for them (Hepburn spelling, ん
always as nn, っ as the doubled consonant, small kana after a syllable as its combined spelling
where the common one exists and as l + kana otherwise).

The table is written out here rather than read from the input method's own romaji table, so that
typing a reading through the module checks that table instead of mirroring it.
"""

_ROWS = {
    "": "aiueo", "k": "かきくけこ", "g": "がぎぐげご", "s": "さしすせそ", "z": "ざじずぜぞ",
    "t": "たちつてと", "d": "だぢづでど", "n": "なにぬねの", "h": "はひふへほ",
    "b": "ばびぶべぼ", "p": "ぱぴぷぺぽ", "m": "まみむめも", "r": "らりるれろ",
}
_VOWELS = "aiueo"
_BASE = {"あ": "a", "い": "i", "う": "u", "え": "e", "お": "o"}
for _c, _kana in _ROWS.items():
    if _c:
        for _v, _k in zip(_VOWELS, _kana):
            _BASE[_k] = _c + _v
_BASE.update({
    "し": "shi", "じ": "ji", "ち": "chi", "つ": "tsu", "ぢ": "di", "づ": "du", "ふ": "fu",
    "や": "ya", "ゆ": "yu", "よ": "yo", "わ": "wa", "を": "wo", "ん": "nn", "ゔ": "vu",
    "ぁ": "la", "ぃ": "li", "ぅ": "lu", "ぇ": "le", "ぉ": "lo",
    "ゃ": "lya", "ゅ": "lyu", "ょ": "lyo", "っ": "ltu", "ゎ": "lwa",
    "ー": "-", "、": ",", "。": ".",
})
_SMALL_Y = {"ゃ": "a", "ゅ": "u", "ょ": "o"}
_SMALL_V = {"ぁ": "a", "ぃ": "i", "ぅ": "u", "ぇ": "e", "ぉ": "o"}
# Syllable + small vowel spellings of the common loan-word sounds.
_PAIRS = {
    "ふぁ": "fa", "ふぃ": "fi", "ふぇ": "fe", "ふぉ": "fo", "てぃ": "thi", "でぃ": "dhi",
    "うぃ": "wi", "うぇ": "we", "ゔぁ": "va", "ゔぃ": "vi", "ゔぇ": "ve", "ゔぉ": "vo",
    "しぇ": "she", "じぇ": "je", "ちぇ": "che", "とぅ": "twu", "どぅ": "dwu", "いぇ": "ye",
}


def _syllables(reading):
    i = 0
    while i < len(reading):
        ch = reading[i]
        nxt = reading[i + 1] if i + 1 < len(reading) else ""
        if ch + nxt in _PAIRS:
            yield _PAIRS[ch + nxt]
            i += 2
            continue
        base = _BASE.get(ch)
        if base is None:
            raise ValueError("no romaji for %r" % ch)
        if nxt in _SMALL_Y and base.endswith("i") and len(base) >= 2:
            stem = base[:-1]
            # しゃ, ちゃ, じゃ drop the i; the others put y in its place (きゃ, ぢゃ).
            yield (stem if stem in ("sh", "ch", "j") else stem + "y") + _SMALL_Y[nxt]
            i += 2
            continue
        yield base
        i += 1


def to_romaji(reading):
    """The keys typed for a hiragana reading; ValueError for a character the table lacks."""
    out = []
    doubled = False
    for syl in _syllables(reading):
        if doubled:
            doubled = False
            if syl[0] not in _VOWELS + "n-,." :
                out.append(syl[0])
            else:
                out.append("ltu")
        if syl == "ltu":
            doubled = True
            continue
        out.append(syl)
    if doubled:
        out.append("ltu")
    return "".join(out)
