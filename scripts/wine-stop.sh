#!/usr/bin/env bash
# Stops what wine-start.sh started.
source "$(dirname "$0")/wine-env.sh"
wineserver -k >/dev/null 2>&1 || true
if [ -f "$OVRA_WINE_ROOT/xvfb.pid" ]; then
  kill "$(cat "$OVRA_WINE_ROOT/xvfb.pid")" >/dev/null 2>&1 || true
  rm -f "$OVRA_WINE_ROOT/xvfb.pid"
fi
