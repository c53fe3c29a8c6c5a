#!/usr/bin/env bash
# Builds and runs every test: the native Linux build, the Windows build under Wine
# (ANSI code page 932, Xvfb for windows), and the further stages listed below.
# Exits non-zero on any failure and ends with one summary line.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh" || { echo "setup failed"; exit 1; }
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"

build=${K482_BUILD_DIR:-$root/build}
jobs=$(nproc)
passed=0
failed=0
failures=()

# Runs CTest in a build folder and adds its counts to the totals.
run_ctest() {
  local label=$1 dir=$2
  local log="$dir/ctest.log"
  echo "== $label: tests"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -z "$summary" ]]; then
    failures+=("$label: no test summary")
    failed=$((failed + 1))
    return
  fi
  local nfail total
  nfail=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
  passed=$((passed + total - nfail))
  failed=$((failed + nfail))
  ((nfail == 0)) || failures+=("$label: $nfail failed")
}

stage() {
  local label=$1
  shift
  echo "== $label"
  if ! "$@"; then
    failures+=("$label")
    failed=$((failed + 1))
    return 1
  fi
}

# --- Linux, native ---------------------------------------------------------------
if stage "linux build" k482_build "$build/linux" -DK482_BENCH=ON; then
  run_ctest "linux" "$build/linux"
fi

# --- Windows, cross-compiled and run under Wine ------------------------------------
if stage "windows build" k482_build "$build/windows" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"; then
  export WINEPREFIX="$build/windows/wineprefix"
  k482_wine_prefix
  k482_start_xvfb
  run_ctest "windows" "$build/windows"
  k482_stop_xvfb
fi

# --- Linux, AddressSanitizer + UndefinedBehaviorSanitizer --------------------------
# The whole unit-test suite again; any report ends its test executable with an error.
if stage "sanitizer build" k482_build "$build/sanitize" -DK482_SANITIZE=ON -DK482_BENCH=OFF; then
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  run_ctest "sanitizer" "$build/sanitize"
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# --- a real spreadsheet takes the HTML: LibreOffice Calc, headless -----------------
# One test: k482-table --html on a table full of cells that look like numbers and
# dates, opened in Calc; every text cell must arrive as written and every count as a
# number (tests/calc). After the unit tests, since Calc is slow to start.
run_calc_paste() {
  if stage "calc paste" "$root/tests/calc/table_paste_test.sh" \
    "$build/linux/k482-table" "$build/calc"; then
    passed=$((passed + 1))
  fi
}
run_calc_paste

# --- fuzzing: every libFuzzer target for 30 s, each one counted as a test ------------
run_fuzz() {
  local log="$build/fuzz.log"
  mkdir -p "$build"
  K482_FUZZ_DIR="$build/fuzz" "$root/scripts/fuzz.sh" 30 2>&1 | tee "$log"
  local ok all bad
  ok=$(grep -cE '^[a-z0-9_]+_fuzz +[0-9]+ +[0-9]+  ok$' "$log")
  all=$(grep -cE '^[a-z0-9_]+_fuzz +[^ ]+ +[^ ]+  ' "$log")
  bad=$((all - ok))
  passed=$((passed + ok))
  failed=$((failed + bad))
  ((bad == 0)) || failures+=("fuzz: $bad targets found something or did not run")
  if ((ok + bad == 0)); then
    failures+=("fuzz: no results")
    failed=$((failed + 1))
  fi
}
echo "== fuzz"
run_fuzz

echo
if ((${#failures[@]})); then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "k482: $passed passed, $failed failed"
((failed == 0))
