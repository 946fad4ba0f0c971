#!/usr/bin/env bash
# Fetches the pinned hanzi-writer-data package (kanji stroke medians for the handwriting
# templates) into a cache outside the repository and checks it against its integrity value.
# Prints the tarball's path. The build looks for it at the same place (OVRA_HANZI_WRITER_DATA).
set -euo pipefail
version=2.0.1
integrity='sha512-nbQwM+MaryGoq7pBMIZLCd3lFq03nXuJuwku1+6UbjL58uU+9OULVcMkoNvNuJSoIV7f1bbPRfD4D/LQa5S7qg=='
cache=${OVRA_DATA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ovra13}
tarball=$cache/hanzi-writer-data-$version.tgz

check() {
  local got
  got="sha512-$(openssl dgst -sha512 -binary "$1" | base64 -w0)"
  [ "$got" = "$integrity" ]
}

if [ -f "$tarball" ] && check "$tarball"; then
  echo "$tarball"
  exit 0
fi
command -v npm >/dev/null 2>&1 || { echo "fetch-hanzi-writer-data: npm missing" >&2; exit 1; }
mkdir -p "$cache"
tmp=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent "hanzi-writer-data@$version" >/dev/null)
if ! check "$tmp/hanzi-writer-data-$version.tgz"; then
  echo "fetch-hanzi-writer-data: integrity mismatch, nothing kept" >&2
  exit 1
fi
mv "$tmp/hanzi-writer-data-$version.tgz" "$tarball"
echo "$tarball"
