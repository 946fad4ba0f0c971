#!/usr/bin/env bash
# Stops what wine-start.sh started: scripts/wine-stop.sh [32|64] (both when no width is given).
source "$(dirname "$0")/wine-env.sh"
for bits in ${1:-32 64}; do
  ovra_wine_width "$bits"
  [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1
  pidfile=$OVRA_WINE_ROOT/xvfb$bits.pid
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" >/dev/null 2>&1 || true
    rm -f "$pidfile"
  fi
done
exit 0
