#!/usr/bin/env bash
# Runs one Windows program of a build under our Wine prefix of the program's width (the CTest
# emulator of both Windows builds), in a slot of its own where scripts/wine-start.sh made slots.
# A command that is not a Windows program (a script that runs the build's programs through this
# emulator in turn) runs as it is, in one slot for all of them; its width is that of the first
# Windows program among its arguments (also as the value of a -DNAME=path argument).
here=$(dirname "$0")
source "$here/wine-env.sh"
is_pe() { [ -f "$1" ] && [ "$(head -c 2 "$1" 2>/dev/null)" = MZ ]; }
for arg in "$@"; do
  if is_pe "$arg"; then ovra_wine_width "$(ovra_pe_bits "$arg")"; break; fi
  if is_pe "${arg#*=}"; then ovra_wine_width "$(ovra_pe_bits "${arg#*=}")"; break; fi
done
if [ -z "${OVRA_WINE_SLOTTED:-}" ]; then
  exec python3 "$here/wine-slot.py" "$OVRA_WINE_BITS" env OVRA_WINE_BITS="$OVRA_WINE_BITS" \
    bash "$here/wine-run.sh" "$@"
fi
if is_pe "$1"; then
  exec env LC_ALL=ja_JP.UTF-8 "$OVRA_WINE" "$@"
fi
exec "$@"
