#!/usr/bin/env bash
# Runs one Windows program of a build under our Wine prefix of the program's width (the CTest
# emulator of both Windows builds), in a slot of its own where scripts/wine-start.sh made slots.
# A command that is not a Windows program (a script that runs the build's programs through this
# emulator in turn) runs as it is, in one slot for all of them; its width is that of the first
# Windows program among its arguments (also as the value of a -DNAME=path argument).
source "$(dirname "$0")/wine-env.sh"
for arg in "$@"; do
  if ovra_is_pe "$arg"; then ovra_wine_width "$(ovra_pe_bits "$arg")"; break; fi
  if ovra_is_pe "${arg#*=}"; then ovra_wine_width "$(ovra_pe_bits "${arg#*=}")"; break; fi
done
run() {
  ovra_wine_width "$OVRA_WINE_BITS"  # the slot's prefix and display
  if ovra_is_pe "$1"; then
    env LC_ALL=ja_JP.UTF-8 "$OVRA_WINE" "$@"
  else
    "$@"
  fi
}
ovra_in_slot "$OVRA_WINE_BITS" run "$@"
