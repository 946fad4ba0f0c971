#!/usr/bin/env python3
"""Key and input tables of the engine, from the text tables beside this script.

    gen_keys.py SOURCE_DIR OUTPUT_DIR

Reads keyassign.tsv (default key assignment), keyfuncs.tsv (usability mask of every key
function), keytops.tsv (key tops of the keyboards), romaji_builtin.tsv (built-in romaji table)
and symtable.tsv (readings that open the symbol and kanji table) and writes, in OUTPUT_DIR:

  ime/ce/ce_key_resources.inc  the eleven key-table resources as C arrays (compiled into the
                               native build's resource provider)
  ime/ce/romaji_builtin.inc    the built-in romaji entries as byte strings
  ime/ce/symbol_table.inc      the reading-to-symbol table as bytes
  res/*.bin, ce_keys.rc        the same eleven resources for windres (custom resource types)

All resources are little-endian. Every output is written to a temporary name and renamed.
The checks below stop the build on a table that the engine would misread: a set with the wrong
number of rows, a key given twice in one set (the later row could never be reached), a row whose
function is not usable in its set's key states, a key top that is not a single byte.
"""
import os
import struct
import sys

# Row sets of the default assignment and how many rows each holds.
SET_ROWS = {0: 16, 1: 37, 2: 42, 3: 50, 4: 35, 5: 32, 14: 8, 15: 14}
TOTAL_ROWS = 234
# Key states each set serves (a row's function must be usable in at least one of them).
SET_STATES = {0: 0x100000 | 0x1 | 0x10000, 1: 0x2 | 0x20000, 2: 0x4 | 0x200000, 3: 0x8,
              4: 0x10, 5: 0x20, 14: 0x4000, 15: 0x8000 | 0x10000 | 0x40000}
# The two extra rows: the Esc and Enter of symbol and code input.
VIRTUAL_ROWS = [(0x011B, 224), (0x010D, 225)]
# Accent table: for A, I, U, E, O the Latin-1 codes with acute, grave, circumflex and
# diaeresis; then seven pairs of phonetic-symbol codes (bit 15 set) and two zero words.
ACCENTS = [0xC1, 0xC0, 0xC2, 0xC4, 0xCD, 0xCC, 0xCE, 0xCF, 0xDA, 0xD9, 0xDB, 0xDC,
           0xC9, 0xC8, 0xCA, 0xCB, 0xD3, 0xD2, 0xD4, 0xD6,
           0x80A2, 0x80A1, 0x80BD, 0x80BC, 0x80A6, 0x80A5, 0x80B6, 0x80B5,
           0x80A9, 0x80A8, 0x80AD, 0x80AC, 0x80B2, 0x80B1]
KEYTOP_TABLES = [("106", "KEYTOP106DAT", "mapKT106"), ("101", "KEYTOP101DAT", "mapKT101"),
                 ("AX", "KEYTOPAXDAT", "mapKTAX"), ("J3100", "KEYTOPJ3100DAT", "mapKTJ3100"),
                 ("98", "KEYTOP98DAT", "mapKT98")]


def fail(msg):
    sys.exit("gen_keys.py: " + msg)


def rows_of(path):
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        yield n, line.split("\t")


def yomi_bytes(text):
    """Half-width katakana and ASCII as reading bytes."""
    out = bytearray()
    for ch in text:
        c = ord(ch)
        if 0xFF61 <= c <= 0xFF9F:
            out.append(c - 0xFF61 + 0xA1)
        elif c < 0x80:
            out.append(c)
        else:
            fail("not a reading character: %r" % ch)
    return bytes(out)


def read_funcs(src):
    masks = {}
    for n, c in rows_of(os.path.join(src, "keyfuncs.tsv")):
        masks[int(c[0])] = int(c[1], 16)
    if sorted(masks) != list(range(256)):
        fail("keyfuncs.tsv must list functions 0-255")
    return masks


def read_assign(src, masks):
    sets = {s: [] for s in SET_ROWS}
    seen = set()
    for n, c in rows_of(os.path.join(src, "keyassign.tsv")):
        s, keys, func = int(c[0]), [int(k, 16) for k in c[1].split()], int(c[2])
        if s not in sets or not 1 <= len(keys) <= 4:
            fail("keyassign.tsv:%d: bad set or key count" % n)
        if not masks[func] & SET_STATES[s]:
            fail("keyassign.tsv:%d: function %d is not usable in set %d" % (n, func, s))
        for k in keys:
            if (s, k) in seen:
                fail("keyassign.tsv:%d: key %04X given twice in set %d" % (n, k, s))
            seen.add((s, k))
        sets[s].append(keys + [0xFFFF] * (4 - len(keys)) + [func])
    rows, index = [], []
    for s in range(16):
        if s in sets:
            if len(sets[s]) != SET_ROWS[s]:
                fail("set %d has %d rows, not %d" % (s, len(sets[s]), SET_ROWS[s]))
            index.append((len(rows), len(rows) + len(sets[s])))
            rows.extend(sets[s])
        else:
            index.append((0xFFFF, 0xFFFF))
    if len(rows) != TOTAL_ROWS:
        fail("%d rows, not %d" % (len(rows), TOTAL_ROWS))
    # The end row of the last set is read as the total row count.
    if index[15][1] != TOTAL_ROWS:
        fail("set 15 must end the rows")
    return rows, index


def read_keytops(src):
    tables = {}
    for n, c in rows_of(os.path.join(src, "keytops.tsv")):
        entry = bytearray()
        for cell in c[1:5]:
            if cell == "-":
                entry.append(0)
            elif cell == "SP":
                entry.append(0x20)
            else:
                b = yomi_bytes(cell)
                if len(b) != 1:
                    fail("keytops.tsv:%d: %r is not one key top" % (n, cell))
                entry += b
        tables.setdefault(c[0], []).append(bytes(entry))
    common = tables.pop("common")
    if len(common) != 30:
        fail("the common key tops need 30 entries")
    out = {"common": b"".join(common)}
    for name, entries in tables.items():
        if len(entries) > 26:
            fail("key tops %s: more than 26 entries" % name)
        out[name] = b"".join(entries) + b"\xff\xff\xff\xff" * (26 - len(entries))
    return out


def words(values):
    return b"".join(struct.pack("<H", v) for v in values)


def build_resources(src):
    masks = read_funcs(src)
    rows, index = read_assign(src, masks)
    keytops = read_keytops(src)
    res = [
        ("FKEYASSIGNINDEX", "mapFKEYINDEX", b"".join(struct.pack("<HH", a, b) for a, b in index)),
        ("FKEYASSIGNDATA", "mapFKEYASSIGNDATA", b"".join(words(r) for r in rows)),
        ("VFKEYASSIGNDATA", "mapFKEYASSIGNDATA",
         b"".join(words([k, 0xFFFF, 0xFFFF, 0xFFFF, f]) for k, f in VIRTUAL_ROWS)),
        ("FKEYSTATETABLE", "mapFKEYSTATETABLE", b"".join(struct.pack("<I", masks[i]) for i in range(256))),
        ("TUDURI", "mapTUDURI", words(ACCENTS + [0] * (48 - len(ACCENTS)))),
        ("KEYTOPCMNDAT", "mapKTCMN", keytops["common"]),
    ]
    for table, rtype, rname in KEYTOP_TABLES:
        res.append((rtype, rname, keytops[table]))
    sizes = {"FKEYASSIGNINDEX": 64, "FKEYASSIGNDATA": 2340, "VFKEYASSIGNDATA": 20,
             "FKEYSTATETABLE": 1024, "TUDURI": 96, "KEYTOPCMNDAT": 120}
    for rtype, rname, data in res:
        want = sizes.get(rtype, 104)
        if len(data) != want:
            fail("%s is %d bytes, not %d" % (rtype, len(data), want))
    return res


def c_bytes(data):
    lines = []
    for i in range(0, len(data), 16):
        lines.append("  " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    return "\n".join(lines)


def build_romaji(src):
    out = []
    keys = set()
    for n, c in rows_of(os.path.join(src, "romaji_builtin.tsv")):
        key = c[0].replace("<D>", "\x1f").replace("<F>", "\x1e")
        kb, rb = key.encode("ascii"), yomi_bytes(c[1])
        if not 1 <= len(kb) <= 4 or len(rb) > 6 or kb in keys:
            fail("romaji_builtin.tsv:%d: bad entry" % n)
        keys.add(kb)
        out.append((kb, rb))
    return out


def c_string(b):
    return '"' + "".join("\\x%02x" % x for x in b) + '"'


def build_symbols(src):
    data = bytearray()
    count = 0
    for n, c in rows_of(os.path.join(src, "symtable.tsv")):
        y = yomi_bytes(c[0])
        code = int(c[1], 16)
        if not 1 <= len(y) <= 33:
            fail("symtable.tsv:%d: reading of 1-33 bytes" % n)
        data += y + b"\xf0" + struct.pack("<H", code)
        count += 1
    data += b"\xff" * 34  # a reading longer than 33 bytes ends the search
    return bytes(data), count


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 3:
        fail("usage: gen_keys.py SOURCE_DIR OUTPUT_DIR")
    src, dst = sys.argv[1], sys.argv[2]
    res = build_resources(src)
    inc = ["// Generated by data/keys/gen_keys.py from the tables in data/keys; do not edit."]
    for rtype, rname, data in res:
        inc.append("static const uint8_t kRes_%s[%d] = {\n%s\n};" % (rtype, len(data), c_bytes(data)))
    inc.append("static const CeResource kCompiledResources[] = {")
    for rtype, rname, data in res:
        inc.append('  {"%s", "%s", kRes_%s, %d},' % (rtype, rname, rtype, len(data)))
    inc.append("};")
    write(os.path.join(dst, "ime/ce/ce_key_resources.inc"), ("\n".join(inc) + "\n").encode())

    rc = ["// Generated by data/keys/gen_keys.py; the engine's key tables as custom resources."]
    for rtype, rname, data in res:
        fname = os.path.abspath(os.path.join(dst, "res/%s.bin" % rtype.lower()))
        write(fname, data)
        rc.append('%s %s "%s"' % (rname, rtype, fname.replace("\\", "/")))
    write(os.path.join(dst, "ce_keys.rc"), ("\n".join(rc) + "\n").encode())

    romaji = build_romaji(src)
    lines = ["// Generated by data/keys/gen_keys.py from data/keys/romaji_builtin.tsv; do not edit.",
             "static const BuiltinEntry kBuiltinRomaji[] = {"]
    for kb, rb in romaji:
        lines.append("  {%s, %s}," % (c_string(kb), c_string(rb)))
    lines.append("};")
    write(os.path.join(dst, "ime/ce/romaji_builtin.inc"), ("\n".join(lines) + "\n").encode())

    sym, count = build_symbols(src)
    lines = ["// Generated by data/keys/gen_keys.py from data/keys/symtable.tsv; do not edit.",
             "static const int kSymbolTableEntries = %d;" % count,
             "static const uint8_t kSymbolTable[%d] = {\n%s\n};" % (len(sym), c_bytes(sym))]
    write(os.path.join(dst, "ime/ce/symbol_table.inc"), ("\n".join(lines) + "\n").encode())


if __name__ == "__main__":
    main()
