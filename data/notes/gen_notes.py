#!/usr/bin/env python3
"""Writes the system dictionary's note list: the usage notes of homophones, each attached to the
dictionary words it concerns.

Usage: gen_notes.py WORDLIST.tsv OUTPUT.tsv [NOTES.tsv ...]

WORDLIST.tsv is the system dictionary's word list (data/sysdic/gen_wordlist.py); the note tables
default to the .tsv files beside this script. The output is read by ovra13mkdic --notes, which
adds every line through the dictionary engine's comment command:

    reading-hex   written-form   hinshi   kind   text   [item ...]

Tables (one note a line, tab-separated, '#' comments):

    homophones.tsv    group   reading   written   note        usage note (kind 255)
    misuse.tsv        reading written   phrase    entry ...   misuse note (kind 5)

A word is given as people write it: a verb or an adjective in its dictionary form (会う,
温かい). The word list keeps such words under their stem (ｱ 会, ｱﾀﾀｶ 温か), so the trailing
kana the written form and the reading share are taken off until a conjugating word of the list
matches. Every part of speech under which the list holds the word gets the note, except that a
word the list also holds as a plain word gets no note as a single kanji. A word the list lacks
is reported on stderr and left out; a malformed table stops the generator.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sysdic"))
from gen_wordlist import kata, to_reading  # noqa: E402

MAX_UNITS = 64
SINGLE_KANJI = 41
# The dictionary form's ending after a conjugating word's stem, by part of speech: the five-row
# verbs 23-32, one-row 33, kuru 34, suru 35, zuru 36, adjectives 37.
DICTIONARY_ENDING = {23: "く", 24: "ぐ", 25: "す", 26: "つ", 27: "ぬ", 28: "ぶ", 29: "む",
                     30: "る", 31: "う", 32: "ふ", 33: "る", 34: "る", 35: "する", 36: "ずる",
                     37: "い"}
KIND_USAGE = 255
KIND_MISUSE = 5


class TableError(Exception):
    pass


def units(text):
    """Length in UTF-16 units, as the engine counts."""
    return sum(2 if ord(c) > 0xFFFF else 1 for c in text)


def read_word_list(path):
    """(reading bytes, written) -> list of hinshi, in list order."""
    words = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            reading = bytes.fromhex(fields[0])
            words.setdefault((reading, fields[2]), []).append(int(fields[3]))
    return words


def reading_bytes(hiragana, where):
    r = to_reading(kata(hiragana))
    if r is None:
        raise TableError("%s: reading %r has a character no reading byte has" % (where, hiragana))
    return r


def resolve(words, hiragana, written, where):
    """The (reading bytes, written, hinshi) rows of the word list a word stands for."""
    reading = reading_bytes(hiragana, where)
    found = words.get((reading, written))
    if found:
        plain = [h for h in found if h != SINGLE_KANJI]
        return [(reading, written, h) for h in (plain or found)]
    # A conjugating word: take off the shared trailing kana; the part taken off must be the
    # dictionary-form ending of the stem's class (振るう is not 振る's stem 振 with るう).
    w, r = written, hiragana
    while len(w) > 1 and len(r) > 1 and w[-1] == r[-1]:
        w, r = w[:-1], r[:-1]
        stem = reading_bytes(r, where)
        ending = written[len(w):]
        hits = [h for h in words.get((stem, w), []) if DICTIONARY_ENDING.get(h) == ending]
        if hits:
            return [(stem, w, h) for h in hits]
    return []


def check_text(text, where, what, limit=MAX_UNITS):
    if not text:
        raise TableError("%s: empty %s" % (where, what))
    if units(text) > limit:
        raise TableError("%s: %s over %d characters: %s" % (where, what, limit, text))
    if any(ord(c) < 0x20 for c in text):
        raise TableError("%s: %s holds a control character" % (where, what))


def read_table(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            yield "%s:%d" % (os.path.basename(path), n), line.split("\t")


def homophone_notes(path):
    """(where, reading, written, kind, text, items) of a usage-note table."""
    seen = set()
    groups = {}
    for where, f in read_table(path):
        if len(f) != 4:
            raise TableError("%s: expected 4 fields, found %d" % (where, len(f)))
        group, reading, written, note = f
        check_text(note, where, "note")
        check_text(written, where, "written form")
        if (reading, written) in seen:
            raise TableError("%s: %s (%s) noted twice" % (where, written, reading))
        seen.add((reading, written))
        groups.setdefault(group, []).append(written)
        yield where, reading, written, KIND_USAGE, note, []
    for group, members in groups.items():
        if len(members) < 2:
            raise TableError("%s: group %s has one word only" % (os.path.basename(path), group))


def misuse_notes(path):
    """A misuse note: the word, the misused phrase, and its entries (four comma-separated
    fields each: tail reading, flag and digit, the reading and the written form the clause
    before must end with)."""
    for where, f in read_table(path):
        if len(f) < 4 or len(f) > 8:
            raise TableError("%s: expected 4 to 8 fields, found %d" % (where, len(f)))
        reading, written, phrase = f[:3]
        entries = f[3:]
        check_text(phrase, where, "phrase", MAX_UNITS - 2)
        for e in entries:
            check_text(e, where, "entry")
            if e.count(",") != 3:
                raise TableError("%s: entry %r does not have four fields" % (where, e))
        yield where, reading, written, KIND_MISUSE, phrase, entries


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    word_list, out_path = argv[1], argv[2]
    tables = argv[3:] or [os.path.join(HERE, "homophones.tsv"), os.path.join(HERE, "misuse.tsv")]
    words = read_word_list(word_list)
    lines = []
    missing = 0
    try:
        for table in tables:
            if not os.path.exists(table):
                continue
            notes = misuse_notes(table) if os.path.basename(table).startswith("misuse") \
                else homophone_notes(table)
            for where, reading, written, kind, text, items in notes:
                rows = resolve(words, reading, written, where)
                if not rows:
                    sys.stderr.write("gen_notes.py: %s: %s (%s) is not in the word list\n"
                                     % (where, written, reading))
                    missing += 1
                    continue
                for r, w, h in rows:
                    lines.append("\t".join([r.hex().upper(), w, str(h), str(kind), text] + items))
    except TableError as e:
        sys.stderr.write("gen_notes.py: %s\n" % e)
        return 1
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("# comments of the system dictionary's words (data/notes/gen_notes.py)\n")
        f.write("# reading-hex\twritten\thinshi\tkind\ttext\titems\n")
        for line in lines:
            f.write(line + "\n")
    os.replace(tmp, out_path)
    if missing:
        sys.stderr.write("gen_notes.py: %d noted words are not in the word list\n" % missing)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
