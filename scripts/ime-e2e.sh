#!/usr/bin/env bash
# Typing through the installed input method under Wine, in a prefix of its own (the module is
# loaded into every window of the prefix it is installed in, so the other Windows tests keep
# theirs without it):
#   ime-e2e.sh <windows build dir> test           the end-to-end checks (CTest)
#   ime-e2e.sh <windows build dir> demo [romaji]  types a sentence and prints the control's text
#   ime-e2e.sh <windows build dir> ovralib        OVRALIB's checks on the installed module
#   ime-e2e.sh <windows build dir> ucsedit        the Unicode edit control with the module
#   ime-e2e.sh <windows build dir> reconvert      reconversion, document feed and reverse
#                                                 conversion through the analysis client
#   ime-e2e.sh <windows build dir> dicutil        the dictionary utility started from the menu
#   ime-e2e.sh <windows build dir> charpalette    a character of the palette's box handed over
#   ime-e2e.sh <windows build dir> clickpalette   keys of the click palette typed into an edit
#   ime-e2e.sh <windows build dir> stringbox      a committed word sent back from the string box
#   ime-e2e.sh <windows build dir> traymanager    the tool bar docked on the bottom edge through
#                                                 the real tray manager
#   ime-e2e.sh <windows build dir> handwriting    十 drawn on the handwriting palette, entered
#   ime-e2e.sh <windows build dir> dicutil-regist a word registered on the utility's page, then
#                                                 converted by the running module
#   ime-e2e.sh <windows build dir> aitrainer      the AI dictionary trainer's runs over our
#                                                 documents, into the set's user dictionary
# Pictures of the window land in <build>/screenshots as PNG files. Needs the base prefix and the
# X display of scripts/wine-start.sh of the build's width.
set -uo pipefail
build=$(cd "$1" && pwd)
mode=${2:-test}
romaji=${3:-kyouhaiitenkidesu}
source "$(dirname "$0")/wine-env.sh"
# The build's width picks the prefix, display and loader (32-bit and 64-bit builds).
bits=$(ovra_pe_bits "$build/bin/ovra13setup.exe")
# In a slot of its own where the suite runs in slots (scripts/wine-start.sh).
if [ -z "${OVRA_WINE_SLOTTED:-}" ]; then
  ovra_in_slot "$bits" bash "$0" "$@"
  exit $?
fi
ovra_wine_width "$bits"

base=$WINEPREFIX
export WINEPREFIX=$OVRA_WINE_ROOT/prefix-ime$([ "$bits" = 64 ] && echo 64)
[ -n "${OVRA_WINE_SLOT:-}" ] && WINEPREFIX=$WINEPREFIX.s$OVRA_WINE_SLOT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  if [ ! -f "$base/system.reg" ]; then
    echo "ime-e2e: no Wine prefix yet (run scripts/wine-start.sh $bits first)" >&2
    exit 1
  fi
  cp -a "$base" "$WINEPREFIX"
fi
# The checks begin from the settings a fresh installation has: the module tests of the base
# prefix leave the settings file the module writes in the Windows folder, and an earlier run may
# have stopped before putting its changes back.
rm -f "$WINEPREFIX/drive_c/windows/ovra13w.ini" "$WINEPREFIX/drive_c/windows/OVRA13W.INI"

# Every mode starts from a fresh, empty user dictionary, which the installer copies: the modes
# share the prefix, and one mode's learning (or registered words) would change another's first
# candidates.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/OVRA13/OVRA13U1.DIC
# The program asks for pictures and drops through files in a folder of its run (other runs may
# be asking at the same time, on other displays); the pictures join the others at the end.
pictures=$build/screenshots
shots=$pictures/.run-$bits-${OVRA_WINE_SLOT:-0}-$$
rm -rf "$shots"
mkdir -p "$shots"
# The server of this prefix runs detached, so that nothing keeps the caller's pipes open.
setsid wineserver -p >/dev/null 2>&1 </dev/null &
sleep 0.2
wenv "$OVRA_WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${shooter:-}" ] && kill "$shooter" 2>/dev/null
  for f in "$shots"/*.png "$shots"/*.bmp; do [ -e "$f" ] && mv -f "$f" "$pictures/"; done
  rm -rf "$shots"
}
trap cleanup EXIT

bin=$build/bin
if ! wenv "$OVRA_WINE" "$bin/ovra13setup.exe" "$(ovra_winpath "$bin")" </dev/null; then
  echo "ime-e2e: the installer failed" >&2
  exit 1
fi

# Files dropped as a file manager drops them (over XDND), when the machine can build the tool.
dropper=$build/xdnd-drop
if [ ! -x "$dropper" ] || [ "$(dirname "$0")/xdnd-drop.c" -nt "$dropper" ]; then
  cc -O2 -o "$dropper" "$(dirname "$0")/xdnd-drop.c" -lX11 2>/dev/null || rm -f "$dropper"
fi

# Saves the pictures the program asks for: NAME.ready holds the window's rectangle. Drops:
# NAME.drop holds the point and the files' paths, one a line; NAME.done answers, with NAME.failed
# beside it when the drop did not happen.
(
  while sleep 0.1; do
    for drop in "$shots"/*.drop; do
      [ -e "$drop" ] || continue
      name=$(basename "$drop" .drop)
      { read -r x y; mapfile -t paths; } <"$drop"
      rm -f "$drop" "$shots/$name.failed"
      if [ ! -x "$dropper" ] || ! "$dropper" "$DISPLAY" "$x" "$y" "${paths[@]}"; then
        touch "$shots/$name.failed"
      fi
      touch "$shots/$name.done"
    done
    for ready in "$shots"/*.ready; do
      [ -e "$ready" ] || continue
      name=$(basename "$ready" .ready)
      read -r x y w h <"$ready"
      import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png" \
        2>/dev/null || echo "ime-e2e: no picture $name" >&2
      rm -f "$ready"
      touch "$shots/$name.done"
    done
  done
) &
shooter=$!

wshots=$(ovra_winpath "$shots")
if [ "$mode" = ovralib ]; then
  wenv "$OVRA_WINE" "$bin/ovralib_e2e.exe" </dev/null
elif [ "$mode" = dicutil ]; then
  wenv "$OVRA_WINE" "$bin/dicutil_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = charpalette ]; then
  wenv "$OVRA_WINE" "$bin/charpalette_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = clickpalette ]; then
  wenv "$OVRA_WINE" "$bin/clickpalette_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = stringbox ]; then
  wenv "$OVRA_WINE" "$bin/stringbox_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = traymanager ]; then
  wenv "$OVRA_WINE" "$bin/traymanager_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = handwriting ]; then
  wenv "$OVRA_WINE" "$bin/hw_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = dicutil-regist ]; then
  wenv "$OVRA_WINE" "$bin/dicutil_e2e.exe" "$wshots" regist </dev/null
elif [ "$mode" = aitrainer ]; then
  wenv "$OVRA_WINE" "$bin/aitrainer_e2e.exe" "$wshots" \
    "$(ovra_winpath "$(dirname "$0")/../tools/aitrainer/tests/data")" </dev/null
elif [ "$mode" = ucsedit ]; then
  wenv "$OVRA_WINE" "$bin/ucs_edit_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = reconvert ]; then
  wenv "$OVRA_WINE" "$bin/reconv_e2e.exe" "$wshots" </dev/null
elif [ "$mode" = demo ]; then
  wenv "$OVRA_WINE" "$bin/typing_e2e.exe" demo "$wshots" "$romaji" </dev/null
else
  wenv "$OVRA_WINE" "$bin/typing_e2e.exe" test "$wshots" </dev/null
fi
