#!/usr/bin/env python3
"""Writes the dictionary utility's word and example fixtures in their file encodings.

The fixtures are written by hand in src/ (UTF-8, LF): <name>.txt is the file's text and
<name>.expect what reading it must give. This script writes each text into fixtures/ in the
encoding and line end that manifest.tsv gives it, so that every encoding the utility reads
(Shift-JIS, UTF-16 little- and big-endian with their byte-order mark) and every line end (LF,
CR LF, CR) is covered. Run it again after changing a source or the manifest.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EOLS = {"lf": "\n", "crlf": "\r\n", "cr": "\r"}


def encode(text, encoding):
    if encoding == "sjis":
        return text.encode("cp932")
    if encoding == "utf16le":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if encoding == "utf16be":
        return b"\xfe\xff" + text.encode("utf-16-be")
    raise ValueError(encoding)


def main():
    out_dir = os.path.join(HERE, "fixtures")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "manifest.tsv"), encoding="utf-8") as f:
        rows = [l.rstrip("\n").split("\t") for l in f if l.strip() and not l.startswith("#")]
    for name, _kind, _fmt, encoding, eol in rows:
        with open(os.path.join(HERE, "src", name + ".txt"), encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        text = "".join(l + EOLS[eol] for l in lines)
        with open(os.path.join(out_dir, name + ".txt"), "wb") as f:
            f.write(encode(text, encoding))
    return 0


if __name__ == "__main__":
    sys.exit(main())
