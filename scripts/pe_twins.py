#!/usr/bin/env python3
"""Compares the shipped 32-bit Windows files with their 64-bit twins, which the Wine tests ran
where 32-bit programs cannot run: every deliverable must export the same names at the same
ordinals and carry the same resources (type, name, language and bytes).

    pe_twins.py <32-bit bin folder> <64-bit bin folder> <file> [<file> ...]

Exit status 0 when every pair agrees, 1 with one line per difference otherwise.
"""
import hashlib
import os
import re
import struct
import subprocess
import sys


class PeError(Exception):
    pass


class Pe:
    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b'MZ':
            raise PeError(f'{path}: not an MZ file')
        at = self.u32(0x3C)
        if d[at:at + 4] != b'PE\0\0':
            raise PeError(f'{path}: no PE header')
        self.machine = self.u16(at + 4)
        sections = self.u16(at + 6)
        opt_size = self.u16(at + 20)
        opt = at + 24
        magic = self.u16(opt)
        if magic == 0x10B:
            dirs = opt + 96
        elif magic == 0x20B:
            dirs = opt + 112
        else:
            raise PeError(f'{path}: unknown optional header {magic:#x}')
        self.dirs = [(self.u32(dirs + 8 * i), self.u32(dirs + 8 * i + 4)) for i in range(16)]
        self.sections = []
        sec = opt + opt_size
        for i in range(sections):
            s = sec + 40 * i
            vsize, va, rsize, raw = struct.unpack_from('<IIII', d, s + 8)
            self.sections.append((va, max(vsize, rsize), raw, rsize))

    def u16(self, at):
        return struct.unpack_from('<H', self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from('<I', self.data, at)[0]

    def offset(self, rva):
        for va, size, raw, rsize in self.sections:
            if va <= rva < va + size:
                if rva - va >= rsize:
                    raise PeError(f'address {rva:#x} lies in uninitialised data')
                return raw + rva - va
        raise PeError(f'address {rva:#x} lies in no section')

    def cstr(self, rva):
        at = self.offset(rva)
        end = self.data.index(b'\0', at)
        return self.data[at:end].decode('latin-1')

    def exports(self):
        """{ordinal: name or None}"""
        rva, size = self.dirs[0]
        if rva == 0:
            return {}
        at = self.offset(rva)
        base, functions, names, fn_rva, name_rva, ord_rva = struct.unpack_from('<IIIIII', self.data, at + 16)
        out = {}
        for i in range(functions):
            if self.u32(self.offset(fn_rva) + 4 * i) != 0:
                out[base + i] = None
        for i in range(names):
            name = self.cstr(self.u32(self.offset(name_rva) + 4 * i))
            index = self.u16(self.offset(ord_rva) + 2 * i)
            out[base + index] = name
        return out

    def resources(self):
        """{(type, name, language): sha256 of the bytes}"""
        rva, size = self.dirs[2]
        if rva == 0:
            return {}
        root = self.offset(rva)
        out = {}

        def label(entry_name):
            if entry_name & 0x80000000:
                at = root + (entry_name & 0x7FFFFFFF)
                n = self.u16(at)
                return self.data[at + 2:at + 2 + 2 * n].decode('utf-16-le')
            return entry_name

        def walk(at, path):
            named, ids = struct.unpack_from('<HH', self.data, at + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from('<II', self.data, at + 16 + 8 * i)
                key = path + (label(name),)
                if target & 0x80000000:
                    if len(key) >= 3:
                        raise PeError('resource directory nested too deep')
                    walk(root + (target & 0x7FFFFFFF), key)
                else:
                    data_rva, data_size = struct.unpack_from('<II', self.data, root + target)
                    at_data = self.offset(data_rva)
                    out[key] = (data_size, hashlib.sha256(self.data[at_data:at_data + data_size]).hexdigest())

        walk(root, ())
        return out


def demangled(names):
    """C++ names as c++filt shows them (the names themselves where it cannot)."""
    try:
        out = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True,
                             check=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(names)
    return out if len(out) == len(names) else list(names)


def width_free(signature):
    """A demangled signature with the pointer-sized integers named alike: size_t and ptrdiff_t
    are int-sized in the 32-bit file and long long in the 64-bit one, so a member such as
    operator new(size_t) is mangled differently in the two widths though it is the same export."""
    signature = re.sub(r'\bunsigned (long long|int)\b', 'size_t', signature)
    return re.sub(r'(?<!unsigned )\b(long long|int)\b', 'ptrdiff_t', signature)


def same_export(a, b):
    if a == b:
        return True
    if not (a.startswith('_Z') and b.startswith('_Z')):
        return False
    da, db = demangled([a, b])
    return da != a and width_free(da) == width_free(db)


def compare(name, a, b):
    problems = []
    if a.machine != 0x14C:
        problems.append(f'{name}: the shipped file is not a 32-bit x86 file ({a.machine:#x})')
    if b.machine != 0x8664:
        problems.append(f'{name}: the twin is not a 64-bit file ({b.machine:#x})')
    ea, eb = a.exports(), b.exports()
    for ordinal in sorted(set(ea) | set(eb)):
        if not same_export(ea.get(ordinal, '<none>'), eb.get(ordinal, '<none>')):
            problems.append(f'{name}: ordinal {ordinal} exports {ea.get(ordinal, "nothing")!r} '
                            f'in the 32-bit file, {eb.get(ordinal, "nothing")!r} in the 64-bit one')
    ra, rb = a.resources(), b.resources()
    for key in sorted(set(ra) | set(rb), key=str):
        if ra.get(key) != rb.get(key):
            what = 'differs' if key in ra and key in rb else (
                'is missing from the 64-bit file' if key in ra else 'is missing from the 32-bit file')
            problems.append(f'{name}: resource {key} {what}')
    return problems, len(ea), len(ra)


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder32, folder64, names = argv[1], argv[2], argv[3:]
    problems = []
    for name in names:
        try:
            a = Pe(os.path.join(folder32, name))
            b = Pe(os.path.join(folder64, name))
            found, exports, resources = compare(name, a, b)
        except (OSError, PeError, struct.error, ValueError) as e:
            problems.append(f'{name}: {e}')
            continue
        problems += found
        if not found:
            print(f'{name}: {exports} exports and {resources} resources alike in both widths')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
