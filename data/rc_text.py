"""Texts of the string-table sources (one text per line; "\\n" a line break, "\\\\" a backslash),
shared by the generators that write them into resource scripts."""
import os
import sys


def unescape(text, where):
    out, i = [], 0
    while i < len(text):
        ch = text[i]
        if ch == "\\":
            nxt = text[i + 1:i + 2]
            if nxt == "n":
                out.append("\n")
            elif nxt == "\\":
                out.append("\\")
            else:
                sys.exit("%s: %s: a backslash must be \\n or \\\\"
                         % (os.path.basename(sys.argv[0]), where))
            i += 2
            continue
        out.append(ch)
        i += 1
    return "".join(out)
