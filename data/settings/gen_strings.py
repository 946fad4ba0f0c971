#!/usr/bin/env python3
"""The settings library's string table, from strings.tsv beside this script.

    gen_strings.py STRINGS_TSV KEYFUNCS_TSV OUTPUT_DIR

Reads strings.tsv (id, name, text, note) and data/keys/keyfuncs.tsv (the module's key-function
names, which the library shows unless strings.tsv gives its own wording) and writes, in
OUTPUT_DIR:

  tools/settings/settings_string_ids.h   the ids of the messages and captions (kStr<Name>) and
                                         the first ids of the numbered groups
  tools/settings/settings_strings.inc    every string as {id, u"text"} in id order (native build)
  tools/settings/key_catalogue.inc       the key functions in menu order, the category sizes
                                         and the 47 non-character keys in key-list order
  settings_strings.rc                    the STRINGTABLE of the settings DLL (windres)

Every output is written to a temporary name and renamed. The checks below stop the build on a
table the dialogs would misread: an id given twice, a gap in the function, category, state or
character groups, a key name at an id that does not match its table and key, a function that the
module does not know, an override that repeats the module's own name, a text that starts with a
blank (the key editor reads that as "no name"), a text of our own wording (note "ours: ...")
in half-width katakana.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from rc_text import unescape  # noqa: E402

FUNC_FIRST, FUNC_COUNT = 512, 160
CATEGORY_FIRST, CATEGORY_COUNT = 680, 8
STATE_FIRST, STATE_COUNT = 696, 8
CHAR_FIRST, SPACE_ID, DIGIT_FIRST, CHAR_LAST = 784, 816, 817, 826
KEY_BASE, KEY_TABLE_STRIDE, KEY_TABLES = 848, 256, 9
# The non-character keys the key editor offers (low byte of 0x01CC), in key-list order; a key's
# base id is KEY_BASE + its place here.
KEY_LIST = ([0x08, 0x09, 0x0D, 0x1B] + list(range(0x21, 0x35)) + [0x46, 0x47, 0x48, 0x49, 0x4F] +
            list(range(0x60, 0x6D)) + [0x50, 0x51, 0x52, 0x53, 0x54])
assert len(KEY_LIST) == 47


def fail(msg):
    sys.exit("gen_strings.py: " + msg)




def read_module_names(path):
    names = {}
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        names[int(cols[0])] = cols[2] if len(cols) > 2 and cols[2] else None
    return names


def read_table(path, module_names):
    strings = {}      # id -> text
    messages = []     # (name, id)
    funcs = {}        # position -> function
    categories = {}   # index -> (first, last)
    seen_names = set()
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        where = "%s:%d" % (os.path.basename(path), n)
        cols = line.split("\t")
        if len(cols) != 4:
            fail("%s: want id, name, text, note" % where)
        sid, name, text = int(cols[0]), cols[1], unescape(cols[2], where)
        if not 0 < sid < 65536:
            fail("%s: id %d out of range" % (where, sid))
        if sid in strings:
            fail("%s: id %d given twice" % (where, sid))
        if name in seen_names:
            fail("%s: name %s given twice" % (where, name))
        seen_names.add(name)
        m = re.fullmatch(r"func\.(\d+)", name)
        if m:
            func, pos = int(m.group(1)), sid - FUNC_FIRST
            if not 0 <= pos < FUNC_COUNT:
                fail("%s: a function name belongs at %d-%d" %
                     (where, FUNC_FIRST, FUNC_FIRST + FUNC_COUNT - 1))
            if func not in module_names:
                fail("%s: the module has no key function %d" % (where, func))
            if not text:
                text = module_names[func]
                if not text:
                    fail("%s: the module has no name for function %d; give one" % (where, func))
            elif text == module_names[func]:
                fail("%s: the module's own name; leave the text empty" % where)
            funcs[pos] = func
        elif re.fullmatch(r"category\.(\d+)-(\d+)", name):
            a, b = map(int, name.split(".")[1].split("-"))
            categories[sid - CATEGORY_FIRST] = (a, b)
        elif re.fullmatch(r"state\.(\d)", name):
            if sid != STATE_FIRST + int(name[6:]):
                fail("%s: state heading at the wrong id" % where)
        elif re.fullmatch(r"char\.0x[0-9A-F]{2}", name):
            c = int(name[5:], 16)
            want = (CHAR_FIRST + c if c < 0x20 else SPACE_ID if c == 0x20 else
                    CHAR_LAST if c == 0x30 else DIGIT_FIRST + c - 0x31 if 0x31 <= c <= 0x39 else 0)
            if sid != want:
                fail("%s: character key at the wrong id" % where)
        elif re.fullmatch(r"key\.\d\.0x1[0-9A-F]{2}", name):
            table, code = int(name[4]), int(name[6:], 16) & 0xFF
            if table >= KEY_TABLES or code not in KEY_LIST:
                fail("%s: no such table or key" % where)
            if sid != KEY_BASE + KEY_LIST.index(code) + KEY_TABLE_STRIDE * table:
                fail("%s: key name at the wrong id" % where)
        elif re.fullmatch(r"[A-Z][A-Za-z0-9]*", name):
            if (sid - KEY_BASE) % KEY_TABLE_STRIDE < len(KEY_LIST) and \
                    KEY_BASE <= sid < KEY_BASE + KEY_TABLE_STRIDE * KEY_TABLES:
                fail("%s: id %d is a key name's" % (where, sid))
            messages.append((name, sid))
        else:
            fail("%s: unknown kind of name %s" % (where, name))
        if not text:
            fail("%s: a text must not be empty" % where)
        if text[0] in " \u3000" and not name[0].isupper():
            fail("%s: a name must not start with a blank (it would read as no name)" % where)
        if name[0].isupper() and re.search("[\uFF61-\uFF9F]", text) and \
                cols[3].startswith("ours"):
            fail("%s: our own wording is written in full-width katakana" % where)
        strings[sid] = text
    if sorted(funcs) != list(range(FUNC_COUNT)):
        fail("the key functions must fill list positions 0-%d" % (FUNC_COUNT - 1))
    if sorted(categories) != list(range(CATEGORY_COUNT)):
        fail("want %d categories at %d" % (CATEGORY_COUNT, CATEGORY_FIRST))
    first = 0
    for c in range(CATEGORY_COUNT):
        a, b = categories[c]
        if a != first or b < a:
            fail("category %d must start at position %d" % (c, first))
        first = b + 1
    if first != FUNC_COUNT:
        fail("the categories must cover positions 0-%d" % (FUNC_COUNT - 1))
    for sid in list(range(STATE_FIRST, STATE_FIRST + STATE_COUNT)) + \
            list(range(CHAR_FIRST, CHAR_LAST + 1)):
        if sid not in strings:
            fail("string %d missing" % sid)
    # A key a table does not name reads as a single blank: listed nowhere, offered nowhere.
    for table in range(KEY_TABLES):
        for place in range(len(KEY_LIST)):
            strings.setdefault(KEY_BASE + place + KEY_TABLE_STRIDE * table, " ")
    counts = [categories[c][1] - categories[c][0] + 1 for c in range(CATEGORY_COUNT)]
    return strings, messages, [funcs[p] for p in range(FUNC_COUNT)], counts


def c16(text):
    out = []
    for ch in text:
        if ch == "\\" or ch == '"':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            fail("control character in a text")
        else:
            out.append(ch)
    return 'u"' + "".join(out) + '"'


def rc_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '""').replace("\n", "\\n") + '"'


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    strings, messages, funcs, counts = read_table(sys.argv[1], read_module_names(sys.argv[2]))
    out = sys.argv[3]
    head = "// Generated by data/settings/gen_strings.py from data/settings/strings.tsv.\n"

    ids = [head, "#pragma once\n\nnamespace ovra::settings {\n\n"]
    for name, value in [("FuncFirst", FUNC_FIRST), ("CategoryFirst", CATEGORY_FIRST),
                        ("StateFirst", STATE_FIRST), ("CharFirst", CHAR_FIRST),
                        ("Space", SPACE_ID), ("DigitFirst", DIGIT_FIRST),
                        ("DigitZero", CHAR_LAST), ("KeyBase", KEY_BASE),
                        ("KeyTableStride", KEY_TABLE_STRIDE)]:
        ids.append("constexpr int kStr%s = %d;\n" % (name, value))
    ids.append("\n")
    for name, sid in sorted(messages, key=lambda m: m[1]):
        ids.append("constexpr int kStr%s = %d;\n" % (name, sid))
    ids.append("\n}  // namespace ovra::settings\n")
    write(os.path.join(out, "tools/settings/settings_string_ids.h"), "".join(ids))

    inc = [head]
    for sid in sorted(strings):
        inc.append("{%d, %s},\n" % (sid, c16(strings[sid])))
    write(os.path.join(out, "tools/settings/settings_strings.inc"), "".join(inc))

    cat = [head, "// The key functions in menu order.\n",
           "constexpr uint8_t kCatalogueFuncs[%d] = {\n" % FUNC_COUNT]
    for i in range(0, FUNC_COUNT, 16):
        cat.append("    " + ", ".join(str(f) for f in funcs[i:i + 16]) + ",\n")
    cat.append("};\n// How many list positions each category covers, in category order.\n")
    cat.append("constexpr int kCategoryCounts[%d] = {%s};\n" %
               (CATEGORY_COUNT, ", ".join(map(str, counts))))
    cat.append("// The non-character keys (low byte of 0x01CC) in key-list order.\n")
    cat.append("constexpr uint8_t kKeyList[%d] = {\n" % len(KEY_LIST))
    for i in range(0, len(KEY_LIST), 16):
        cat.append("    " + ", ".join("0x%02X" % c for c in KEY_LIST[i:i + 16]) + ",\n")
    cat.append("};\n")
    write(os.path.join(out, "tools/settings/key_catalogue.inc"), "".join(cat))

    rc = [head, "#pragma code_page(65001)\n\n",
          "LANGUAGE 0x11, 0x01\nSTRINGTABLE\nBEGIN\n"]
    for sid in sorted(strings):
        rc.append("  %d, %s\n" % (sid, rc_string(strings[sid])))
    rc.append("END\n")
    write(os.path.join(out, "settings_strings.rc"), "".join(rc))


if __name__ == "__main__":
    main()
