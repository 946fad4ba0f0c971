#!/usr/bin/env bash
# Runs one Windows program of a build under our Wine prefix of the program's width (the CTest
# emulator of both Windows builds), in a slot of its own where scripts/wine-start.sh made slots.
here=$(dirname "$0")
source "$here/wine-env.sh"
if [ -f "$1" ]; then ovra_wine_width "$(ovra_pe_bits "$1")"; fi
if [ -z "${OVRA_WINE_SLOTTED:-}" ]; then
  exec python3 "$here/wine-slot.py" "$OVRA_WINE_BITS" env OVRA_WINE_BITS="$OVRA_WINE_BITS" \
    bash "$here/wine-run.sh" "$@"
fi
exec env LC_ALL=ja_JP.UTF-8 "$OVRA_WINE" "$@"
