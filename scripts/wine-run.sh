#!/usr/bin/env bash
# Runs one Windows program of a build under our Wine prefix of the program's width (the CTest
# emulator of both Windows builds).
source "$(dirname "$0")/wine-env.sh"
if [ -f "$1" ]; then ovra_wine_width "$(ovra_pe_bits "$1")"; fi
exec env LC_ALL=ja_JP.UTF-8 "$OVRA_WINE" "$@"
