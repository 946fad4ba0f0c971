#!/usr/bin/env bash
# Runs one Windows program of the build under our Wine prefix (the CTest emulator).
source "$(dirname "$0")/wine-env.sh"
exec env LC_ALL=ja_JP.UTF-8 wine "$@"
