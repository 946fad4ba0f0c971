# Sourced by the Wine helpers: where our prefixes, locale and displays live.
# Two base prefixes: "prefix" for the 32-bit build (where the machine runs 32-bit programs) and
# "prefix64" for the 64-bit build, each with an X display of its own, so that the two suites
# can run side by side without their windows meeting in each other's pictures.
# For the suites, scripts/wine-start.sh copies the base prefix of a width into slots
# ("prefix64.s0", "prefix64.s1" …), each with its own server and display; a test takes a free
# slot through ovra_in_slot below, which names it in OVRA_WINE_SLOT. The slots' displays are
# :140 onwards (64-bit) and :120 onwards (32-bit), or from OVRA_SLOT_DISPLAYS64 and
# OVRA_SLOT_DISPLAYS where two checkouts run their suites at once.
_ovra_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export OVRA_WINE_ROOT=${OVRA_WINE_ROOT:-$_ovra_root/build/wine}
export LOCPATH=$OVRA_WINE_ROOT/locale
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# ovra_wine_width 32|64: the prefix, display and loader of that width ($OVRA_WINE runs a program).
ovra_wine_width() {
  OVRA_WINE_BITS=$1
  if [ "$1" = 64 ]; then
    export WINEARCH=win64
    export WINEPREFIX=$OVRA_WINE_ROOT/prefix64
    export DISPLAY=${OVRA_DISPLAY64:-:98}
    if [ -n "${OVRA_WINE_SLOT:-}" ]; then
      export WINEPREFIX=$OVRA_WINE_ROOT/prefix64.s$OVRA_WINE_SLOT
      export DISPLAY=:$((${OVRA_SLOT_DISPLAYS64:-140} + OVRA_WINE_SLOT))
    fi
    # Debian keeps the 64-bit loader out of PATH; /usr/bin/wine prefers the 32-bit one.
    if [ -x /usr/lib/wine/wine64 ]; then OVRA_WINE=/usr/lib/wine/wine64
    elif command -v wine64 >/dev/null 2>&1; then OVRA_WINE=wine64
    else OVRA_WINE=wine; fi
  else
    unset WINEARCH
    export WINEPREFIX=$OVRA_WINE_ROOT/prefix
    export DISPLAY=${OVRA_DISPLAY:-:97}
    if [ -n "${OVRA_WINE_SLOT:-}" ]; then
      export WINEPREFIX=$OVRA_WINE_ROOT/prefix.s$OVRA_WINE_SLOT
      export DISPLAY=:$((${OVRA_SLOT_DISPLAYS:-120} + OVRA_WINE_SLOT))
    fi
    OVRA_WINE=wine
  fi
  export OVRA_WINE_BITS OVRA_WINE
}

# ovra_pe_bits <file>: 32 or 64 after the machine field of a Windows program's PE header.
ovra_pe_bits() {
  local at machine
  at=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  machine=$(od -An -t x2 -j $((${at:-0} + 4)) -N 2 "$1" 2>/dev/null | tr -d ' ')
  if [ "$machine" = 8664 ]; then echo 64; else echo 32; fi
}

# ovra_is_pe <file>: whether the file is a Windows program (or library).
ovra_is_pe() { [ -f "$1" ] && [ "$(head -c 2 "$1" 2>/dev/null)" = MZ ]; }

# ovra_in_slot BITS COMMAND...: runs the command in the first free slot of that width (a lock
# file per slot), with OVRA_WINE_SLOT naming it, so that ovra_wine_width picks that slot's
# prefix and display; the slot is free again when the command ends. Without slots the commands
# of a width take turns in the base prefix (windows of two tests on one display would meet).
# OVRA_WINE_SLOTTED tells the command's own helpers (a script that runs several Windows
# programs) that the question was asked. The lock stays with this shell and is closed in the
# command: Wine's background processes inherit the open files of the programs they start and
# would otherwise keep a slot taken after its test ended.
ovra_in_slot() {
  local bits=$1 count=0 n lock fd rc
  shift
  if [ -n "${OVRA_WINE_SLOTTED:-}" ]; then "$@"; return; fi
  [ -f "$OVRA_WINE_ROOT/slots$bits" ] && count=$(cat "$OVRA_WINE_ROOT/slots$bits")
  mkdir -p "$OVRA_WINE_ROOT"
  while :; do
    for ((n = 0; n < (count > 0 ? count : 1); n++)); do
      lock=$OVRA_WINE_ROOT/base$bits.lock
      [ "$count" -gt 0 ] && lock=$OVRA_WINE_ROOT/slot$bits.$n.lock
      exec {fd}>>"$lock"
      if flock -n "$fd"; then
        (
          export OVRA_WINE_SLOTTED=1
          if [ "$count" -gt 0 ]; then export OVRA_WINE_SLOT=$n; fi
          "$@"
        ) {fd}>&-
        rc=$?
        exec {fd}>&-
        return $rc
      fi
      exec {fd}>&-
    done
    sleep 0.05
  done
}

# ovra_winpath <path>: the Windows form of a path of this machine (Wine maps / to drive Z:).
ovra_winpath() { printf 'Z:%s\n' "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }

# The Japanese locale is given to Wine's processes only (bash itself would complain about it).
wenv() { env LC_ALL=ja_JP.UTF-8 "$@"; }

ovra_wine_width "${OVRA_WINE_BITS:-32}"
