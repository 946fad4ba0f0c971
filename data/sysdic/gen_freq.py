#!/usr/bin/env python3
"""Counts how often Japanese words are used, from documentation text shipped in Debian.

Usage: gen_freq.py [--freq OUT.tsv] [--check OUT.tsv] [--sample OUT.tsv N]

The system dictionary's word list (gen_wordlist.py) orders the words of one reading by these
counts and leaves out rare words that would only get in the way of common ones.  The counts
come from running MeCab with IPADIC over the Japanese documentation of the COUNTED packages
below (their HTML pages and manual pages; never their message catalogs).  The output is
committed as word_freq.tsv beside this script, so that the normal build needs neither the
documentation nor MeCab.  To make it again (the output depends only on the packages' contents):

    apt-get install mecab mecab-ipadic <the COUNTED and HELD_OUT packages below>
    data/sysdic/gen_freq.py --freq data/sysdic/word_freq.tsv \\
                            --check data/sysdic/check_sentences.tsv

--freq writes the counts, UTF-8, '#' comment lines first, then one word a line:

    count   reading   written   part-of-speech

  * IPADIC words as MeCab found them: the reading and written form of the base form (書く, not
    書い), the part of speech as IPADIC's first four part-of-speech fields and its conjugation
    type, comma-separated (動詞,自立,*,*,五段・カ行イ音便).  Every word seen is listed.
  * Katakana runs of the text ("カタカナ語" in the part-of-speech column, or "カタカナ語,サ変"
    when the run is mostly followed by a form of suru): loan words and their compounds as
    people write them (シャットダウン, タイムゾーン), whether IPADIC knows them or not.  A run is
    kept when seen at least KATAKANA_MIN_COUNT times in at least KATAKANA_MIN_PACKAGES
    packages.
  * Readings ("*" as the written form, "読み,越" or "読み,内" as the part of speech): how often
    a reading that some IPADIC word has in one of its forms starts where a word of the text
    starts (as MeCab reads the text), and runs on past that word's stem (越: の+ない for
    ノナイ) or ends within it (内: オオキ of 大きい).  A dictionary word of that reading that
    people never write would take the place of what they do write; gen_wordlist.py leaves
    such words out.  Readings seen fewer than READING_MIN_COUNT times are left out.

--check writes a check set for the converter (the corpus-score tool's format, reading in
hiragana TAB expected text): CHECK_SENTENCES sentences drawn from the HELD_OUT packages, whose
text is never counted, with MeCab's readings.  It tells a general gain from one that only fits
the text the counts came from.  --sample writes N sentences of the counted text the same way
(for looking at conversion faults without touching either check set).

Every run over the same package contents gives the same bytes.
"""

import argparse
import collections
import gzip
import hashlib
import html.parser
import os
import re
import subprocess
import sys
import tempfile

COUNTED = ["manpages-ja", "manpages-ja-dev", "debian-policy-ja", "gimp-help-ja", "kicad-doc-ja",
           "debian-edu-doc-ja", "aptitude-doc-ja", "developers-reference-ja", "maint-guide-ja",
           "libreoffice-help-ja", "lilypond-doc-html-ja"]
HELD_OUT = ["debian-reference-ja", "debian-faq-ja"]

MIN_COUNT = 1
KATAKANA_MIN_COUNT = 2
KATAKANA_MIN_PACKAGES = 1
READING_MIN_COUNT = 3
READING_MAX_KANA = 10
IPADIC = "/usr/share/mecab/dic/ipadic"
# The compiled IPADIC, named on MeCab's command line: once another dictionary package is installed
# (UniDic, NAIST-jdic), the system's default may be that one, whose features differ.
IPADIC_DIC = "/var/lib/mecab/dic/ipadic"
CHECK_SENTENCES = 200
CHECK_MIN_CHARS, CHECK_MAX_CHARS = 8, 48
DPKG_INFO = "/var/lib/dpkg/info"

# ---------------------------------------------------------------------------------------------
# Text out of the packages' files.

BLOCK_TAGS = {"p", "div", "li", "ul", "ol", "dl", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6",
              "br", "td", "th", "tr", "table", "title", "caption", "blockquote", "section",
              "figcaption", "header", "footer", "nav", "hr", "option"}
# program text: commands, file names and examples are no Japanese prose
GAP = "\u0001"  # where program text was left out: a sentence around it is no whole sentence
SKIP_TAGS = {"script", "style", "pre", "code", "tt", "kbd", "samp", "var"}


class _HtmlText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.blocks = []
        self.cur = []
        self.skip = 0

    def _flush(self):
        text = join_lines("".join(self.cur).split("\n"))
        if text.strip(GAP + " "):
            self.blocks.append(text)
        self.cur = []

    def handle_starttag(self, tag, attrs):
        if tag in SKIP_TAGS:
            self.skip += 1
        elif tag in BLOCK_TAGS:
            self._flush()

    def handle_endtag(self, tag):
        if tag in SKIP_TAGS:
            self.skip = max(0, self.skip - 1)
            self.cur.append(GAP)
        elif tag in BLOCK_TAGS:
            self._flush()

    def handle_data(self, data):
        if not self.skip:
            self.cur.append(data)


def is_ascii(ch):
    return ord(ch) < 0x80


def join_lines(lines):
    """Joins wrapped lines of one paragraph: Japanese is written without spaces between words."""
    out = ""
    for line in lines:
        line = line.strip()
        if not line:
            continue
        if out and (is_ascii(out[-1]) and is_ascii(line[0])):
            out += " "
        out += line
    return out


def html_blocks(data):
    text = data.decode("utf-8", errors="replace")
    p = _HtmlText()
    p.feed(text)
    p.close()
    p._flush()
    return p.blocks


_ROFF_ESCAPES = re.compile(r"\\(f\[[^\]]*\]|f\(..|f.|\(..|\*\(..|\*\[[^\]]*\]|\*.|s[+-]?\d+|"
                           r"[&|^,/c%:]|-|e|.)")
_ROFF_TEXT_MACROS = {"SH", "SS", "B", "I", "BR", "BI", "IB", "IR", "RB", "RI", "SM", "SB",
                     "IP", "TP", "HP", "Nm", "Nd", "Sh", "Ss", "Xr"}


def _roff_unescape(line):
    def repl(m):
        s = m.group(1)
        if s == "-":
            return "-"
        if s == "e":
            return "\\"
        if s.startswith(("(", "*")):
            return GAP
        return ""
    return _ROFF_ESCAPES.sub(repl, line)


def roff_blocks(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("euc_jp", errors="replace")
    blocks, cur, in_example = [], [], False
    for raw in text.split("\n"):
        if raw.startswith((".", "'")):
            parts = raw[1:].split(None, 1)
            name = parts[0] if parts else ""
            if name in ("nf", "EX"):
                in_example = True
            elif name in ("fi", "EE"):
                in_example = False
            if cur:
                blocks.append(join_lines(cur))
                cur = []
            if name in _ROFF_TEXT_MACROS and len(parts) > 1 and not in_example:
                arg = _roff_unescape(parts[1]).replace('"', " ")
                blocks.append(arg.strip())
            continue
        if in_example:
            continue
        cur.append(_roff_unescape(raw))
    if cur:
        blocks.append(join_lines(cur))
    return blocks


def package_files(package):
    path = os.path.join(DPKG_INFO, package + ".list")
    if not os.path.exists(path):
        arch = [n for n in os.listdir(DPKG_INFO) if n.startswith(package + ":")
                and n.endswith(".list")]
        if not arch:
            raise SystemExit("gen_freq: package %s is not installed" % package)
        path = os.path.join(DPKG_INFO, sorted(arch)[0])
    with open(path, encoding="utf-8") as f:
        names = [line.rstrip("\n") for line in f]
    out = []
    for name in sorted(names):
        if not os.path.isfile(name) or "/changelog" in name or name.endswith("/copyright"):
            continue
        if name.endswith((".html", ".htm")):
            out.append(("html", name))
        elif name.startswith("/usr/share/man/") and name.endswith(".gz"):
            out.append(("roff", name))
    return out


def package_version(package):
    with open("/var/lib/dpkg/status", encoding="utf-8", errors="replace") as f:
        entry = {}
        for line in f:
            if line == "\n":
                if entry.get("Package") == package:
                    return entry.get("Version", "?")
                entry = {}
            elif ": " in line and not line.startswith(" "):
                k, v = line.rstrip("\n").split(": ", 1)
                entry[k] = v
    return "?"


SENTENCE_END = re.compile(r"[。！？!?．]\s*|\n")
JAPANESE = re.compile(r"[\u3041-\u30ff\u4e00-\u9fff]")


def package_sentences(package):
    """Distinct sentences of a package's documentation, in a stable order."""
    seen = set()
    out = []
    for kind, name in package_files(package):
        with open(name, "rb") as f:
            data = f.read()
        if name.endswith(".gz"):
            data = gzip.decompress(data)
        blocks = html_blocks(data) if kind == "html" else roff_blocks(data)
        for block in blocks:
            for s in SENTENCE_END.split(block):
                s = s.strip()
                if s and JAPANESE.search(s) and s not in seen:
                    seen.add(s)
                    out.append(s)
    return out


# ---------------------------------------------------------------------------------------------
# MeCab.

def to_euc(text):
    """EUC-JP for MeCab's IPADIC; characters it cannot hold become spaces."""
    out = bytearray()
    for ch in text.replace(GAP, " "):
        try:
            out += ch.encode("euc_jp")
        except UnicodeEncodeError:
            out += b" "
    return bytes(out)


def mecab(sentences):
    """Yields one token list per sentence: (surface, features) pairs."""
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "in.txt")
        dst = os.path.join(d, "out.txt")
        with open(src, "wb") as f:
            for s in sentences:
                f.write(to_euc(s.replace("\n", " ")) + b"\n")
        try:
            dic = ["-d", IPADIC_DIC] if os.path.isdir(IPADIC_DIC) else []
            subprocess.run(["mecab"] + dic + ["-o", dst, src], check=True)
        except (OSError, subprocess.CalledProcessError) as e:
            raise SystemExit("gen_freq: MeCab failed (apt-get install mecab mecab-ipadic): %s"
                             % e)
        with open(dst, "rb") as f:
            tokens = []
            for raw in f:
                line = raw.decode("euc_jp", errors="replace").rstrip("\n")
                if line == "EOS":
                    yield tokens
                    tokens = []
                    continue
                if "\t" not in line:
                    continue
                surface, feats = line.split("\t", 1)
                tokens.append((surface, feats.split(",")))


HIRA_TO_KATA = {chr(c): chr(c + 0x60) for c in range(0x3041, 0x3097)}
KATA_TO_HIRA = {v: k for k, v in HIRA_TO_KATA.items()}


def kata(text):
    return "".join(HIRA_TO_KATA.get(ch, ch) for ch in text)


def hira(text):
    return "".join(KATA_TO_HIRA.get(ch, ch) for ch in text)


KATAKANA_WORD = re.compile(r"^[\u30a1-\u30fa\u30fc]+$")


def base_reading(surface, feats):
    """The reading of a token's base form (IPADIC gives only the surface's), or None."""
    if len(feats) < 8:
        return None
    base, reading = feats[6], feats[7]
    if base == surface:
        return reading
    p = 0
    while p < min(len(surface), len(base)) and surface[p] == base[p]:
        p += 1
    rest = kata(surface[p:])
    if not KATAKANA_WORD.match(rest or "ア") or not reading.endswith(rest):
        return None
    stem = reading[:len(reading) - len(rest)]
    if feats[4].startswith("カ変") and p and base[p - 1] == "来":
        stem = stem[:-1] + "ク"  # 来 reads キ and コ in its forms, ク in the base form
    tail = kata(base[p:])
    if not KATAKANA_WORD.match(tail or "ア"):
        return None
    return stem + tail


# ---------------------------------------------------------------------------------------------
# Counting.

KATAKANA_RUN = re.compile(r"[\u30a1-\u30fa\u30fc]{2,}")
SURU_AFTER = re.compile(r"(する|した|して|しま|され|させ|しな|すれ|しよ|でき)")


def ipadic_readings(folder):
    """Every reading of an IPADIC word in any of its forms (書か, 書き, 書く, ...)."""
    out = set()
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv"):
            continue
        with open(os.path.join(folder, name), encoding="euc_jp", errors="replace") as f:
            for line in f:
                cols = line.rstrip("\n").split(",")
                if len(cols) < 12 or cols[4] in ("助詞", "助動詞", "記号"):
                    continue
                r = cols[11]
                if not KATAKANA_WORD.match(r) or len(r) > READING_MAX_KANA:
                    continue
                out.add(r)
    return out


MORA_TAILS = set("ァィゥェォャュョヮー")


def stem_length(reading, base, feats):
    """Kana of a token that the system dictionary holds as the word itself: the stem of a
    conjugating word (書 of 書いた, 食べ of 食べる, 勉強 of 勉強する), else the whole reading."""
    if base is None or feats[0] not in ("動詞", "形容詞"):
        return len(reading)
    cut = 2 if feats[4].startswith("サ変") and base.endswith(("スル", "ズル")) else 1
    stem = base[:-cut]
    return len(stem) if stem and reading.startswith(stem) else len(reading)


def count_words(sentences, readings):
    """Counts the words MeCab finds, and how often each reading of `readings` starts where a
    word starts in the text (read as MeCab reads it) and runs on past that word's stem: a
    dictionary word of that reading would take the place of the word and of what follows it
    (の+ない read as 野内, し+て as 仕手)."""
    counts = collections.Counter()
    hits = collections.Counter()  # (reading, runs past the word) -> times
    for tokens in mecab(sentences):
        stream, starts = "", []
        for surface, feats in tokens:
            reading = feats[7] if len(feats) >= 8 and KATAKANA_WORD.match(feats[7]) else "・"
            r = base_reading(surface, feats) if reading != "・" else None
            starts.append((len(stream), stem_length(reading, r, feats)))
            stream += reading
            if len(feats) < 8 or feats[0] in ("記号", "BOS/EOS"):
                continue
            if r is None or not KATAKANA_WORD.match(r):
                continue
            counts[(r, feats[6], ",".join(feats[:5]))] += 1
        for i, stem in starts:
            for n in range(1, READING_MAX_KANA + 1):
                piece = stream[i:i + n]
                if len(piece) < n or "・" in piece:
                    break
                # a reading ends where a mora ends: トチ is no part of トチェック
                if piece in readings and stream[i + n:i + n + 1] not in MORA_TAILS:
                    hits[(piece, n > stem)] += 1
    return counts, hits


def count_katakana_runs(by_package):
    runs = collections.Counter()
    suru = collections.Counter()
    packages = collections.defaultdict(set)
    for package, sentences in by_package.items():
        for s in sentences:
            for m in KATAKANA_RUN.finditer(s):
                w = m.group(0)
                if w.startswith("ー") or w.startswith(tuple("ァィゥェォャュョッヮヵヶ")):
                    continue
                runs[w] += 1
                packages[w].add(package)
                if SURU_AFTER.match(s, m.end()):
                    suru[w] += 1
    return runs, suru, packages


def write_freq(path, counts, hits, runs, suru, packages, versions):
    lines = ["# Word counts of Japanese documentation in Debian (data/sysdic/gen_freq.py)",
             "# counted: " + " ".join("%s=%s" % (p, versions[p]) for p in COUNTED),
             "# count\treading\twritten\tpart-of-speech"]
    rows = []
    for (reading, written, pos), n in counts.items():
        if n >= MIN_COUNT:
            rows.append((reading, written, pos, n))
    for w, n in runs.items():
        if n >= KATAKANA_MIN_COUNT and len(packages[w]) >= KATAKANA_MIN_PACKAGES:
            pos = "カタカナ語,サ変" if suru[w] * 3 >= n else "カタカナ語"
            rows.append((w, w, pos, n))
    for (r, past), n in hits.items():
        if n >= READING_MIN_COUNT:
            rows.append((r, "*", "読み,越" if past else "読み,内", n))
    rows.sort(key=lambda r: (r[0], r[1], r[2]))
    lines += ["%d\t%s\t%s\t%s" % (n, reading, written, pos) for reading, written, pos, n in rows]
    write_text(path, lines)
    return len(rows)


def write_text(path, lines):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, path)


# ---------------------------------------------------------------------------------------------
# Check sentences: what a user would type in one go, with MeCab's reading.

CHECK_TEXT = re.compile(r"^[\u3041-\u3093\u30a1-\u30f4\u30fc\u4e00-\u9fff\u3005、]+$")


def check_rows(sentences):
    candidates = []
    for s in sentences:
        s = s.rstrip("。")
        if CHECK_MIN_CHARS <= len(s) <= CHECK_MAX_CHARS and CHECK_TEXT.match(s) \
                and re.search(r"[\u4e00-\u9fff]", s) and not s.startswith("、"):
            candidates.append(s)
    rows = []
    for s, tokens in zip(candidates, mecab(candidates)):
        if not tokens or tokens[0][1][0] in ("助詞", "助動詞") or tokens[0][1][1] == "接尾":
            continue  # the rest of a sentence that began with a name or a number
        reading = []
        for surface, feats in tokens:
            if surface == "、":
                reading.append("、")
            elif len(feats) >= 8 and KATAKANA_WORD.match(feats[7]):
                reading.append(feats[7])
            elif KATAKANA_WORD.match(surface):
                reading.append(surface)  # a loan word MeCab does not know reads as written
            else:
                reading = None
                break
        if reading:
            rows.append((hira("".join(reading)), s))
    return rows


def pick(rows, n):
    keyed = sorted(rows, key=lambda r: hashlib.sha1(r[1].encode("utf-8")).hexdigest())
    return keyed[:n]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--freq", help="write the word counts here")
    ap.add_argument("--check", help="write the held-out check sentences here")
    ap.add_argument("--sample", nargs=2, metavar=("OUT", "N"),
                    help="write N sentences of the counted text here")
    args = ap.parse_args()
    if not (args.freq or args.check or args.sample):
        ap.error("nothing to write")
    counted = {p: package_sentences(p) for p in COUNTED}
    seen = set()
    all_counted = []
    for p in COUNTED:
        for s in counted[p]:
            if s not in seen:
                seen.add(s)
                all_counted.append(s)
    print("gen_freq: %d distinct sentences counted" % len(all_counted), file=sys.stderr)
    if args.freq:
        versions = {p: package_version(p) for p in COUNTED}
        counts, hits = count_words(all_counted, ipadic_readings(IPADIC))
        runs, suru, packages = count_katakana_runs(counted)
        n = write_freq(args.freq, counts, hits, runs, suru, packages, versions)
        print("gen_freq: %d words written" % n, file=sys.stderr)
    if args.check:
        held = []
        for p in HELD_OUT:
            held += [s for s in package_sentences(p) if s not in seen]
        rows = pick(check_rows(sorted(set(held))), CHECK_SENTENCES)
        write_text(args.check, ["%s\t%s" % r for r in rows])
        print("gen_freq: %d check sentences written" % len(rows), file=sys.stderr)
    if args.sample:
        rows = pick(check_rows(all_counted), int(args.sample[1]))
        write_text(args.sample[0], ["%s\t%s" % r for r in rows])


if __name__ == "__main__":
    main()
