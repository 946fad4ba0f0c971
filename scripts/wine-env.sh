# Sourced by the Wine helpers: where our prefix, locale and display live.
_ovra_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export OVRA_WINE_ROOT=${OVRA_WINE_ROOT:-$_ovra_root/build/wine}
export WINEPREFIX=$OVRA_WINE_ROOT/prefix
export LOCPATH=$OVRA_WINE_ROOT/locale
export DISPLAY=${OVRA_DISPLAY:-:97}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The Japanese locale is given to Wine's processes only (bash itself would complain about it).
wenv() { env LC_ALL=ja_JP.UTF-8 "$@"; }
