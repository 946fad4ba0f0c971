#!/usr/bin/env bash
# Stops what wine-start.sh started: scripts/wine-stop.sh [32|64] (both when no width is given),
# its slots with their servers and displays included.
source "$(dirname "$0")/wine-env.sh"
stop_display() {
  if [ -f "$1" ]; then
    kill "$(cat "$1")" >/dev/null 2>&1 || true
    rm -f "$1"
  fi
}
for bits in ${1:-32 64}; do
  slots=$(cat "$OVRA_WINE_ROOT/slots$bits" 2>/dev/null || echo 0)
  rm -f "$OVRA_WINE_ROOT/slots$bits"
  for n in $(seq 0 $((slots - 1))); do
    OVRA_WINE_SLOT=$n ovra_wine_width "$bits"
    [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1
    ime=$OVRA_WINE_ROOT/prefix-ime$([ "$bits" = 64 ] && echo 64).s$n
    [ -d "$ime" ] && WINEPREFIX=$ime wineserver -k >/dev/null 2>&1
    stop_display "$OVRA_WINE_ROOT/xvfb$bits.s$n.pid"
  done
  unset OVRA_WINE_SLOT
  ovra_wine_width "$bits"
  [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1
  stop_display "$OVRA_WINE_ROOT/xvfb$bits.pid"
done
exit 0
