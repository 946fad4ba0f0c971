#!/usr/bin/env bash
# The one test command: installs what is missing, builds every build this machine can run or
# must ship, runs every test, then prints a summary naming the builds that ran and those that
# could not, and why. Exit status is nonzero when anything failed.
#
#   native64   64-bit Linux: portable code, tests, console tools, benchmarks    every machine
#   sanitize   64-bit Linux with ASan, UBSan and the leak check                 every machine
#   windows64  every deliverable and test as 64-bit Windows files, 64-bit Wine  every machine
#   windows    the shipped 32-bit files: built everywhere; their checks that need no execution
#              (exports, resources against the 64-bit twins) run everywhere, their Wine tests
#              where the kernel runs 32-bit programs
#   native     32-bit Linux, where the kernel runs 32-bit programs
#
# native64 goes first: the other builds take its word list, dictionaries and dictionary builder
# instead of making them again.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/setup.sh || { echo "setup failed"; exit 1; }
ia32=$(bash scripts/ia32.sh)
test_timeout=900
host=$root/build/native64

declare -a summary
declare -a failure_output
status=0

count_cases() {  # folder of gtest XML reports -> "N cases, F failed"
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

# build name preset [cmake -D options...]: configures and builds (with $target set, only that
# target and what it needs); nonzero on failure.
build() {
  local name=$1 preset=$2
  shift 2
  local dir=build/$preset log=build/$preset.log
  echo "=== $name: configure and build ($preset)"
  local start=$SECONDS
  if ! cmake --preset "$preset" "$@" >"$log" 2>&1 && \
     ! { rm -rf "$dir/CMakeCache.txt"; cmake --preset "$preset" "$@" >>"$log" 2>&1; }; then
    tail -40 "$log"; summary+=("$name: CONFIGURE FAILED (see $log)"); status=1; return 1
  fi
  if ! cmake --build --preset "$preset" -j "$jobs" ${target:+--target "$target"} >>"$log" 2>&1; then
    grep -E 'error|Error' "$log" | head -40
    summary+=("$name: BUILD FAILED (see $log)"); status=1; return 1
  fi
  echo "    built in $((SECONDS - start)) s"
}

failed_output() {  # ctest-log failed-list -> the last lines each failing test printed
  local log=$1 list=$2 name
  [ -s "$list" ] || return 0
  while IFS=: read -r _ name; do
    echo "--- $name"
    # With --output-on-failure ctest prints a failing test's output right after its result line.
    awk -v t="$name" '
      $0 ~ ("Test +#[0-9]+: " t " ") { on = 1; next }
      on && /^ *(Start +[0-9]+:|[0-9]+\/[0-9]+ Test +#)/ { on = 0 }
      on { print }' "$log" | tail -n 30
  done < "$list"
}

run_tests() {  # name preset [ctest options...] -> runs the build's tests and records the result
  local name=$1 preset=$2
  shift 2
  local dir=build/$preset
  rm -rf "$dir/test-reports"; mkdir -p "$dir/test-reports"
  # ctest leaves the list of an earlier run's failures in place when every test passes now.
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  echo "=== $name: tests"
  local start=$SECONDS
  local ctest_jobs=$jobs
  case $preset in windows*) ctest_jobs=$(( jobs < 4 ? jobs : 4 )) ;; esac
  ctest --test-dir "$dir" -j "$ctest_jobs" --output-on-failure --timeout "$test_timeout" "$@" \
    >"build/$preset.ctest.log" 2>&1
  tail -n 40 "build/$preset.ctest.log"
  local ran
  ran=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "build/$preset.ctest.log" | grep -Eo '[0-9]+$')
  local cases
  cases=$(count_cases "$dir/test-reports")
  if [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] || ! grep -q 'tests passed' "build/$preset.ctest.log"; then
    summary+=("$name: FAILED ($cases; failing tests: $(cut -d: -f2 "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' '))")
    while IFS= read -r line; do summary+=("$line"); done < <(failed_cases "$dir/test-reports")
    failure_output+=("$(failed_output "build/$preset.ctest.log" "$dir/Testing/Temporary/LastTestsFailed.log")")
    status=1
  else
    case $cases in
      "0 cases, 0 failed") summary+=("$name: passed (${ran:-0} tests) in $((SECONDS - start)) s") ;;
      *) summary+=("$name: passed (${ran:-0} tests: $cases) in $((SECONDS - start)) s") ;;
    esac
  fi
}

mkdir -p build

if build "native64" native64; then
  run_tests "native64 (64-bit Linux)" native64
fi

# The leak check runs; the sanitizer's own allocator makes the many-process dictionary cases
# slower, so the test time-out is the long one.
if build "sanitizer" sanitize -DOVRA_HOST_BUILD="$host"; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1" \
    run_tests "sanitizer (64-bit ASan, UBSan and LeakSanitizer)" sanitize
fi

if build "windows64" windows64 -DOVRA_HOST_BUILD="$host"; then
  if bash scripts/wine-start.sh 64; then
    run_tests "windows64 (64-bit Windows files under 64-bit Wine, Xvfb, Japanese locale)" windows64
    bash scripts/wine-stop.sh 64
  else
    summary+=("windows64: WINE START FAILED"); status=1
  fi
fi

# Where its tests cannot run, the shipped build makes the shipped files alone.
shipped_only=
[ "$ia32" = native ] || shipped_only=deliverables
if target=$shipped_only build "windows" windows -DOVRA_HOST_BUILD="$host" \
     -DOVRA_TWIN_BUILD="$root/build/windows64"; then
  if [ "$ia32" = native ]; then
    if bash scripts/wine-start.sh 32; then
      run_tests "windows (the shipped 32-bit files under 32-bit Wine)" windows
      bash scripts/wine-stop.sh 32
    else
      summary+=("windows: WINE START FAILED"); status=1
    fi
  else
    run_tests "windows (the shipped 32-bit files: exports, resources against the 64-bit twins)" \
      windows -L static
    summary+=("windows: built; its Wine tests cannot run here: this machine's kernel runs no 32-bit x86 programs (scripts/ia32.sh), so 32-bit Wine cannot start; the same tests ran as windows64")
  fi
fi

if [ "$ia32" = native ]; then
  if build "native (32-bit)" native -DOVRA_HOST_BUILD="$host"; then
    run_tests "native (32-bit Linux)" native
  fi
else
  summary+=("native (32-bit): not built: this machine's kernel runs no 32-bit x86 programs (scripts/ia32.sh); its tests ran as native64 and in the sanitizer build")
fi

if [ ${#failure_output[@]} -gt 0 ]; then
  echo
  echo "=== what the failing tests printed (last lines)"
  for block in "${failure_output[@]}"; do echo "$block"; done
fi

echo
echo "=== summary"
for line in "${summary[@]}"; do echo "  $line"; done
if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
