#!/usr/bin/env bash
# The one test command: installs what is missing, builds every build of both widths (compiling
# needs no execution, so an error of one width shows on every machine), runs every suite once,
# from the shipped 32-bit files where this machine runs 32-bit programs and from their 64-bit
# twins where it cannot, then prints a summary naming every build and suite, why each ran or did
# not, its time and its slowest tests. Exit status is nonzero when anything failed.
#
#   build      what                                              its suite runs
#   native64   64-bit Linux: portable code, tests, console tools, where 32-bit programs cannot
#              benchmarks; the host tools and data of the others    run (else: native)
#   sanitize   64-bit Linux with ASan, UBSan and the leak check    on every machine
#   windows64  every deliverable and test as 64-bit Windows files  under 64-bit Wine where 32-bit
#                                                                  programs cannot run (else: windows)
#   windows    the shipped 32-bit files, every target              under 32-bit Wine where 32-bit
#                                                                  programs run; everywhere, the
#                                                                  checks that need no execution
#                                                                  (exports, resources against the
#                                                                  64-bit twins)
#   native     32-bit Linux                                        where 32-bit programs run;
#                                                                  elsewhere only its POSIX-only
#                                                                  code is compiled
#
# native64 goes first: the other builds take its word list, dictionaries and dictionary builder
# instead of making them again. The builds are made with Ninja, in unity batches, without debug
# information (the sanitizer build with line tables only), the 64-bit Windows twins at -O1 and
# test code without optimisation (CMakePresets.json, cmake/ovra.cmake, cmake/unity.cmake). The
# Wine suites run in parallel slots, each a Wine prefix with its own server and X display
# (scripts/wine-start.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# The system's interpreter where there is one (a version manager's python3 starts slowly).
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
jobs=$(nproc 2>/dev/null || echo 2)
run_start=$SECONDS

stage_start=$SECONDS
bash scripts/setup.sh || { echo "setup failed"; exit 1; }
ia32=$(bash scripts/ia32.sh)
host=$root/build/native64
# Wine tests mostly wait for windows and messages, so more of them run at once than there are
# cores, up to the point where the machine's memory and the servers' turns are the limit.
wine_slots=$(( jobs < 4 ? 4 : (jobs > 8 ? 8 : jobs) ))

summary=()
timings=()
slowest=()
failure_output=()
status=0
timings+=("setup: $((SECONDS - stage_start)) s")

count_cases() {  # folder of gtest XML reports -> "N cases, F failed"
  "$py" - "$1" <<'PY'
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
  "$py" - "$1" <<'PY'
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

slowest_tests() {  # ctest log -> the ten slowest tests, "name s" each
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$1" |
    sort -rn | head -10 | awk '{printf "%s %.0f s, ", $2, $1}' | sed 's/, $//'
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
     ! { rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"; cmake --preset "$preset" "$@" >>"$log" 2>&1; }; then
    tail -40 "$log"; summary+=("$name: CONFIGURE FAILED (see $log)"); status=1; return 1
  fi
  if [ -s "$dir/left-out.txt" ]; then
    while IFS= read -r line; do summary+=("$name: left out $line"); done < "$dir/left-out.txt"
  fi
  # shellcheck disable=SC2086  # $target: the targets' names, split on purpose
  if ! cmake --build --preset "$preset" -j "$jobs" ${target:+--target $target} >>"$log" 2>&1; then
    grep -E -A3 '^FAILED|error:|Error ' "$log" | head -60
    summary+=("$name: BUILD FAILED (see $log)"); status=1
    timings+=("$name build: $((SECONDS - start)) s (failed)")
    return 1
  fi
  echo "    built in $((SECONDS - start)) s"
  timings+=("$name build: $((SECONDS - start)) s")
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

# run_tests name preset parallel [ctest options...]: runs the build's tests and records the result.
run_tests() {
  local name=$1 preset=$2 parallel=$3
  shift 3
  local dir=build/$preset
  rm -rf "$dir/test-reports"; mkdir -p "$dir/test-reports"
  # ctest leaves the list of an earlier run's failures in place when every test passes now.
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  echo "=== $name: tests"
  # ctest starts the tests it expects to take longest first, after the costs it keeps; a fresh
  # build has none, so it gets the costs measured on an earlier run (scripts/test-costs/, the
  # 64-bit twin's for a 32-bit build; to refresh them, copy a build's
  # Testing/Temporary/CTestCostData.txt there).
  local costs=scripts/test-costs/$preset.txt
  case $preset in windows) costs=scripts/test-costs/windows64.txt ;; native) costs=scripts/test-costs/native64.txt ;; esac
  if [ -f "$costs" ] && [ ! -f "$dir/Testing/Temporary/CTestCostData.txt" ]; then
    mkdir -p "$dir/Testing/Temporary"
    cp "$costs" "$dir/Testing/Temporary/CTestCostData.txt"
  fi
  local start=$SECONDS
  ctest --test-dir "$dir" -j "$parallel" --output-on-failure --timeout 900 "$@" >"build/$preset.ctest.log" 2>&1
  tail -n 40 "build/$preset.ctest.log"
  local ran
  ran=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "build/$preset.ctest.log" | grep -Eo '[0-9]+$')
  local cases
  cases=$(count_cases "$dir/test-reports")
  local took=$((SECONDS - start))
  timings+=("$name tests: $took s")
  slowest+=("$name: $(slowest_tests "build/$preset.ctest.log")")
  if [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] || ! grep -q 'tests passed' "build/$preset.ctest.log"; then
    summary+=("$name: FAILED ($cases; failing tests: $(cut -d: -f2 "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' '))")
    while IFS= read -r line; do summary+=("$line"); done < <(failed_cases "$dir/test-reports")
    failure_output+=("$(failed_output "build/$preset.ctest.log" "$dir/Testing/Temporary/LastTestsFailed.log")")
    status=1
  else
    case $cases in
      "0 cases, 0 failed") summary+=("$name: passed (${ran:-0} tests) in $took s") ;;
      *) summary+=("$name: passed (${ran:-0} tests: $cases) in $took s") ;;
    esac
  fi
}

# wine_suite name preset bits: the build's Wine suite in parallel slots.
wine_suite() {
  local name=$1 preset=$2 bits=$3
  local start=$SECONDS
  if bash scripts/wine-start.sh "$bits" "$wine_slots" >"build/wine-start$bits.log" 2>&1; then
    timings+=("Wine $bits-bit prefix and $wine_slots slots: $((SECONDS - start)) s")
    run_tests "$name" "$preset" "$wine_slots"
    bash scripts/wine-stop.sh "$bits"
  else
    tail -20 "build/wine-start$bits.log"
    summary+=("$name: WINE START FAILED (see build/wine-start$bits.log)"); status=1
  fi
}

mkdir -p build
if [ "$ia32" = native ]; then
  why32="this machine runs 32-bit programs (scripts/ia32.sh), so the shipped 32-bit files carry the suites"
else
  why32="this machine's kernel runs no 32-bit x86 programs (scripts/ia32.sh), so the 64-bit twins carry the suites"
fi

if build "native64" native64; then
  if [ "$ia32" = native ]; then
    summary+=("native64: built (host tools, data, benchmarks); its suite ran as native (32-bit): $why32")
  else
    run_tests "native64 (64-bit Linux)" native64 "$jobs"
  fi
fi

# The leak check runs; the sanitizer's own allocator makes the many-process dictionary cases
# slower than elsewhere.
if build "sanitizer" sanitize -DOVRA_HOST_BUILD="$host"; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1" \
    run_tests "sanitizer (64-bit ASan, UBSan and LeakSanitizer)" sanitize "$jobs"
fi

if build "windows64" windows64 -DOVRA_HOST_BUILD="$host"; then
  if [ "$ia32" = native ]; then
    summary+=("windows64: built, every target; its Wine suite ran from the shipped 32-bit files: $why32")
  else
    wine_suite "windows64 (64-bit Windows files under 64-bit Wine, Xvfb, Japanese locale)" windows64 64
  fi
fi

# The shipped build makes every target on every machine, tests included.
if build "windows" windows -DOVRA_HOST_BUILD="$host" -DOVRA_TWIN_BUILD="$root/build/windows64"; then
  if [ "$ia32" = native ]; then
    wine_suite "windows (the shipped 32-bit files under 32-bit Wine)" windows 32
  else
    run_tests "windows (the shipped 32-bit files: exports, resources against the 64-bit twins)" \
      windows "$jobs" -L static
    summary+=("windows: built, every target, tests included; its Wine suite did not run: $why32 and 32-bit Wine cannot start; the same suite ran as windows64")
  fi
fi

if [ "$ia32" = native ]; then
  if build "native (32-bit)" native -DOVRA_HOST_BUILD="$host"; then
    run_tests "native (32-bit Linux)" native "$jobs"
  fi
else
  # Only this build compiles the POSIX side of the platform layer (and the console utility's
  # arguments) for 32 bits: that much compiles here too, so its errors show on every machine.
  # The rest of it is the portable code the 32-bit Windows build compiles, and its data tools
  # would have to run here.
  if target="ovra_platform ovra13dicut" \
       build "native (32-bit), the code only it compiles" native -DOVRA_HOST_BUILD="$host"; then
    summary+=("native (32-bit): its POSIX-only code compiled (the platform layer, the console utility); not run: $why32; its suite ran as native64 and in the sanitizer build")
  fi
fi

if [ ${#failure_output[@]} -gt 0 ]; then
  echo
  echo "=== what the failing tests printed (last lines)"
  for block in "${failure_output[@]}"; do echo "$block"; done
fi

echo
echo "=== summary ($jobs cores; whole run $((SECONDS - run_start)) s)"
for line in "${summary[@]}"; do echo "  $line"; done
echo "=== times"
for line in "${timings[@]}"; do echo "  $line"; done
echo "=== slowest tests of each suite"
for line in "${slowest[@]}"; do echo "  $line"; done
if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
