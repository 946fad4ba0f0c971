#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine (run as root, or with sudo
# available). Does nothing when everything is there already.
set -euo pipefail

packages=(
  cmake make g++ g++-multilib python3
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386 wine64 xvfb x11-utils imagemagick
  fonts-ipafont-gothic fonts-ipafont-mincho locales
  libgtest-dev:i386 libbenchmark-dev:i386 googletest
  lib32asan8 lib32ubsan1
  mecab-ipadic mecab-utils libmecab-dev
  qemu-user-static   # runs the 32-bit programs where the kernel cannot (scripts/ia32.sh)
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
