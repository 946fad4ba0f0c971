#!/usr/bin/env bash
# Prepares and starts the Wine side of one Windows build's tests:
#   scripts/wine-start.sh [32|64] [SLOTS]
# (default 32). Japanese locale, a prefix of that width with font substitutes, an X display
# (Xvfb) and a detached wineserver (CTest would otherwise wait on the pipes that wineserver
# inherits). With SLOTS, the prefix is copied into that many slots, each with its own display
# and server, which the tests take one at a time (ovra_in_slot, scripts/wine-env.sh) so that
# they run side by side; the copies are made afresh, in parallel.
set -euo pipefail
bits=${1:-32}
slots=${2:-0}
if [ "$bits" = 32 ] && [ "$(bash "$(dirname "$0")/ia32.sh")" != native ]; then
  echo "wine: this machine's kernel cannot run 32-bit x86 programs; Wine's 32-bit side cannot run" >&2
  exit 1
fi
source "$(dirname "$0")/wine-env.sh"
ovra_wine_width "$bits"
mkdir -p "$OVRA_WINE_ROOT"

if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 || true
fi

if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
  echo $! > "$OVRA_WINE_ROOT/xvfb$bits.pid"
  for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine: creating the $bits-bit prefix (the first run takes a while)"
  wenv "$OVRA_WINE" wineboot -i >/dev/null 2>&1 </dev/null || true
  wineserver -w
fi
# A slot left by an earlier run would take this run's tests into a prefix nobody prepared.
rm -f "$OVRA_WINE_ROOT/slots$bits"

wenv wineserver -p >/dev/null 2>&1 </dev/null || true
wenv "$OVRA_WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true

# Japanese system faces map onto the IPA fonts, their vertical "@" forms too (Wine looks those
# up under their own names and would otherwise fall back to a proportional Gothic). A prefix
# made before a name was added here gets the file again.
fonts_stamp=$WINEPREFIX/.ovra-fonts-2
if [ ! -f "$fonts_stamp" ]; then
  cat > "$OVRA_WINE_ROOT/fonts.utf8.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Gothic"="IPAGothic"
"MS UI Gothic"="IPAGothic"
"MS PGothic"="IPAPGothic"
"MS Mincho"="IPAMincho"
"MS PMincho"="IPAPMincho"
"ＭＳ ゴシック"="IPAGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ 明朝"="IPAMincho"
"ＭＳ Ｐ明朝"="IPAPMincho"
"@MS Gothic"="@IPAGothic"
"@MS UI Gothic"="@IPAGothic"
"@MS PGothic"="@IPAPGothic"
"@MS Mincho"="@IPAMincho"
"@MS PMincho"="@IPAPMincho"
"@ＭＳ ゴシック"="@IPAGothic"
"@ＭＳ Ｐゴシック"="@IPAPGothic"
"@ＭＳ 明朝"="@IPAMincho"
"@ＭＳ Ｐ明朝"="@IPAPMincho"
REG
  # regedit reads version-5 files as UTF-16LE with a byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$OVRA_WINE_ROOT/fonts.utf8.reg"; } > "$OVRA_WINE_ROOT/fonts.reg"
  # The persistent server started above holds the new values (no wait: it would never end).
  wenv "$OVRA_WINE" regedit "$(ovra_winpath "$OVRA_WINE_ROOT/fonts.reg")" >/dev/null 2>&1 </dev/null || true
  touch "$fonts_stamp"
fi

# Wine's own symbol fonts (Marlett, Symbol, Wingdings; Debian's fonts-wine): Debian's Wine does
# not look for them in its data folder, so each prefix gets a copy in its font folder.
for font in marlett.ttf symbol.ttf wingding.ttf; do
  if [ -f "/usr/share/wine/fonts/$font" ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/$font" ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/$font"
  fi
done

# Wine draws the title bars itself: the test display has no window manager, and the pictures
# must show the captions a user sees.
if ! grep -q '"Decorated"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wenv "$OVRA_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null || true
fi
# Nor does anyone manage the windows: left to a window manager that is not there, every window
# that hides waits two seconds for its withdrawal to be confirmed (each closed dialog).
if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wenv "$OVRA_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null || true
fi

[ "$slots" -gt 0 ] || exit 0

# The slots: the base prefix's server writes its registry out when it stops, then every slot
# gets a fresh copy of it (and of the input method's prefix of scripts/ime-e2e.sh), a display
# and a server of its own.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
base=$WINEPREFIX
# Wine's own libraries and programs make up nearly all of a prefix (some 700 MB) and nothing
# writes them once the prefix is made: a slot's prefix shares them with the base prefix (hard
# links) and gets copies of everything else, so what a test writes (the registry, installed
# files, settings) stays in its slot.
declare -A wine_file=()
while IFS= read -r name; do wine_file[${name,,}]=1; done < <(
  find /usr/lib /usr/lib32 /usr/local/lib /opt -maxdepth 5 -type d -name '*-windows' -path '*wine*' \
    -exec ls {} \; 2>/dev/null)
copy_prefix() {  # base prefix -> slot prefix
  local src=$1 dst=$2 f name
  cp -al "$src" "$dst"
  # One pair of processes per prefix: starting a process per file costs more than the copying
  # once several slots are made at once. The other slots' links touch the files' status as tar
  # reads them, never their contents.
  (cd "$src" && find . -type f -print0) | while IFS= read -r -d '' f; do
    case $f in
      ./drive_c/windows/winsxs/*) continue ;;
      ./drive_c/windows/*)
        name=${f##*/}
        [ -n "${wine_file[${name,,}]:-}" ] && continue ;;
    esac
    printf '%s\0' "$f"
  done | (cd "$src" && tar -c --warning=no-file-changed --null -T - -f - || [ $? = 1 ]) |
    (cd "$dst" && tar -x --unlink-first -f -)
}
start_slot() {
  local n=$1
  OVRA_WINE_SLOT=$n ovra_wine_width "$bits"
  local ime
  ime=$OVRA_WINE_ROOT/prefix-ime$([ "$bits" = 64 ] && echo 64).s$n
  wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$ime wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$ime"
  copy_prefix "$base" "$WINEPREFIX"
  copy_prefix "$base" "$ime"
  local pidfile=$OVRA_WINE_ROOT/xvfb$bits.s$n.pid
  if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    echo $! > "$pidfile"
    for _ in $(seq 100); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.05; done
  fi
  wenv wineserver -p >/dev/null 2>&1 </dev/null || true
  wenv "$OVRA_WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
}
starting=()
for n in $(seq 0 $((slots - 1))); do start_slot "$n" & starting+=($!); done
wait "${starting[@]}"
echo "$slots" > "$OVRA_WINE_ROOT/slots$bits"
