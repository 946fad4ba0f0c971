#!/bin/bash
# Compares our analyser with MeCab on the text of Debian's Japanese manual pages (manpages-ja)
# and the conversion development sets. Usage: agree.sh BUILD_DIR [MAX_LINES]
set -euo pipefail
build=${1:?build folder}
max=${2:-20000}
here=$(cd "$(dirname "$0")/../../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Manual pages: the text lines of the roff sources, font escapes removed.
for f in /usr/share/man/ja/man*/*.gz; do zcat "$f"; done 2>/dev/null |
  grep -v '^[.'"'"']' | sed -e 's/\\f[BIRP]//g' -e 's/\\(..//g' -e 's/\\-/-/g' -e 's/\\//g' |
  grep -P '[\x{3040}-\x{30FF}\x{4E00}-\x{9FFF}]' | head -n "$max" > "$tmp/man.txt" || true
cut -f1 "$here"/data/devsets/*_source.txt > "$tmp/dev.txt" 2>/dev/null || true
"$build/bin/ovra13mp-agree" "$build/bin/OVRA13MP.LEX" "$here/data/morph/hinshi_codes.tsv" \
  "$tmp/man.txt" "$tmp/dev.txt"
