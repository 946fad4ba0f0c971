# Sourced by the Wine helpers: where our prefixes, locale and displays live.
# Two base prefixes: "prefix" for the 32-bit build (where the machine runs 32-bit programs) and
# "prefix64" for the 64-bit build, each with an X display of its own, so that the two suites
# can run side by side without their windows meeting in each other's pictures.
# For the suites, scripts/wine-start.sh copies the base prefix of a width into slots
# ("prefix64.s0", "prefix64.s1" …), each with its own server and display; a test takes a free
# slot through scripts/wine-slot.py, which names it in OVRA_WINE_SLOT.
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
      export DISPLAY=:$((140 + OVRA_WINE_SLOT))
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
      export DISPLAY=:$((120 + OVRA_WINE_SLOT))
    fi
    OVRA_WINE=wine
  fi
  export OVRA_WINE_BITS OVRA_WINE
}

# ovra_pe_bits <file>: 32 or 64 after the machine field of a Windows program's PE header.
ovra_pe_bits() {
  python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], 'rb') as f:
    data = f.read(4096)
at = struct.unpack_from('<I', data, 0x3C)[0]
machine = struct.unpack_from('<H', data, at + 4)[0]
print(64 if machine == 0x8664 else 32)
PY
}

# ovra_winpath <path>: the Windows form of a path of this machine (Wine maps / to drive Z:).
ovra_winpath() { printf 'Z:%s\n' "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }

# The Japanese locale is given to Wine's processes only (bash itself would complain about it).
wenv() { env LC_ALL=ja_JP.UTF-8 "$@"; }

ovra_wine_width "${OVRA_WINE_BITS:-32}"
