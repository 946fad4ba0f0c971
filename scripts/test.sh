#!/usr/bin/env bash
# The one test command: installs what is missing, builds the native, sanitizer and Windows
# builds and runs every test (the Windows ones under Wine), then prints a summary.
# Exit status is nonzero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/setup.sh || { echo "setup failed"; exit 1; }
# Whether 32-bit x86 programs run here natively, under emulation (the native tests run, Wine
# does not) or not at all.
ia32=$(bash scripts/ia32.sh)
test_timeout=900
if [ "$ia32" = emulated ]; then
  test_timeout=2400
  # The leak check stops the program's threads with ptrace, which the emulator does not offer:
  # it would wait for ever at exit. The emulator's 32-bit address space fills before the
  # sanitizer's default quarantine does, so freed blocks are held in a smaller one. Every other
  # check runs.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:quarantine_size_mb=4"
fi

declare -a summary
status=0

count_cases() {  # folder of gtest XML reports -> "tests=N failures=F"
  python3 - "$1" <<'PY'
import sys, glob, xml.etree.ElementTree as ET
t = f = 0
for p in glob.glob(sys.argv[1] + '/*.xml'):
    try:
        r = ET.parse(p).getroot()
    except Exception:
        continue
    t += int(r.get('tests', 0)) - int(r.get('disabled', 0))
    f += int(r.get('failures', 0)) + int(r.get('errors', 0))
print(f'{t} cases, {f} failed')
PY
}

failed_cases() {  # folder of gtest XML reports -> one line per failing case with its first message
  python3 - "$1" <<'PY'
import sys, glob, xml.etree.ElementTree as ET
for p in sorted(glob.glob(sys.argv[1] + '/*.xml')):
    try:
        r = ET.parse(p).getroot()
    except Exception:
        continue
    for case in r.iter('testcase'):
        fail = case.find('failure')
        if fail is None:
            fail = case.find('error')
        if fail is None:
            continue
        msg = (fail.get('message') or fail.text or '').strip().splitlines()
        first = ' | '.join(m.strip() for m in msg[:3])[:300]
        print(f"    {case.get('classname')}.{case.get('name')}: {first}")
PY
}

run_build() {  # name preset [build-only] -> builds and runs ctest
  local name=$1 preset=$2 only=${3:-}
  local dir=build/$preset
  echo "=== $name: configure and build ($preset)"
  if ! cmake --preset "$preset" >"build/$preset.log" 2>&1 && \
     ! { rm -rf "$dir/CMakeCache.txt"; cmake --preset "$preset" >>"build/$preset.log" 2>&1; }; then
    tail -40 "build/$preset.log"; summary+=("$name: CONFIGURE FAILED"); status=1; return
  fi
  if ! cmake --build --preset "$preset" -j "$jobs" >>"build/$preset.log" 2>&1; then
    grep -E 'error|Error' "build/$preset.log" | head -40
    summary+=("$name: BUILD FAILED (see build/$preset.log)"); status=1; return
  fi
  if [ -n "$only" ]; then summary+=("$name: built; tests NOT RUN: $only"); return; fi
  rm -rf "$dir/test-reports"; mkdir -p "$dir/test-reports"
  # ctest leaves the list of an earlier run's failures in place when every test passes now.
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  echo "=== $name: tests"
  local ctest_jobs=$jobs
  if [ "$preset" = windows ]; then ctest_jobs=$(( jobs < 4 ? jobs : 4 )); fi
  if ctest --test-dir "$dir" -j "$ctest_jobs" --output-on-failure --timeout "$test_timeout" 2>&1 | tail -n 60; then :; fi
  local cases
  cases=$(count_cases "$dir/test-reports")
  if [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
    summary+=("$name: FAILED ($cases; failing executables: $(cut -d: -f2 "$dir/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' '))")
    while IFS= read -r line; do summary+=("$line"); done < <(failed_cases "$dir/test-reports")
    status=1
  else
    summary+=("$name: passed ($cases)")
  fi
}

mkdir -p build
run_build "native" native
if [ "$ia32" = emulated ]; then
  # Under the emulator the sanitizer runs ten times slower again: the dictionary's many-process
  # stress and concurrency cases, which the native run above covers, are left out of it.
  GTEST_FILTER='-DicConcurrencyTest.*:SystemAndUser/DicStressTest.*' \
    run_build "sanitizer (ASan+UBSan; without the dictionary's many-process cases)" sanitize
else
  run_build "sanitizer (ASan+UBSan)" sanitize
fi
if [ "$ia32" != native ]; then
  run_build "windows" windows \
    "this machine's kernel cannot run 32-bit x86 programs, so Wine cannot run here"
elif bash scripts/wine-start.sh; then
  run_build "windows (under Wine)" windows
  bash scripts/wine-stop.sh
else
  summary+=("windows: WINE START FAILED"); status=1
fi

echo
echo "=== summary"
for line in "${summary[@]}"; do echo "  $line"; done
if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
