#!/usr/bin/env bash
# Builds and runs every test: the native Linux build, the Windows build under Wine
# (ANSI code page 932, Xvfb for windows), the library taken in by other projects,
# the sanitizers and the fuzz targets. Every result is counted from an exit status:
# a test executable's (through CTest's JUnit report), a fuzz target's, or that of a
# check below; a build that fails counts as one failure. Ends with one summary line
# and exits non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
"$root/scripts/setup.sh" || { echo "setup failed"; exit 1; }
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"

build=${K482_BUILD_DIR:-$root/build}
jobs=$(nproc)
passed=0
failed=0
failures=()

# count LABEL STATUS: one result, passed when STATUS is 0.
count() {
  if (($2 == 0)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$1")
  fi
}

# check LABEL COMMAND...: runs a test command and counts its exit status.
check() {
  local label=$1
  shift
  echo "== $label"
  "$@"
  count "$label" $?
}

# step LABEL COMMAND...: runs a build step; only a failure counts.
step() {
  local label=$1
  shift
  echo "== $label"
  "$@" && return 0
  count "$label" 1
  return 1
}

# run_ctest LABEL DIR: every test of the build folder, one result per test from
# CTest's JUnit report (status "run" is a pass; failed and unrun tests are not).
run_ctest() {
  local label=$1 dir=$2 report="$2/ctest-junit.xml"
  echo "== $label: tests"
  rm -f "$report"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --output-junit "$report"
  if [[ ! -s "$report" ]]; then
    count "$label: no test report" 1
    return
  fi
  local name status
  while read -r name status; do
    count "$label: $name" "$([[ $status == run ]] && echo 0 || echo 1)"
  done < <(sed -nE 's/.*<testcase name="([^"]*)".* status="([^"]*)".*/\1 \2/p' "$report")
}

# frame_answer FOLDER PROGRAM [RUNNER]: runs a k482-frame as the host does, beside a
# copy of the example drawing in a fresh FOLDER, where its answer stays.
frame_answer() {
  local folder=$1 program=$2
  shift 2
  rm -rf "$folder" && mkdir -p "$folder" &&
    cp "$program" "$root/examples/JWC_TEMP.TXT" "$folder/" &&
    "$@" "$folder/$(basename "$program")"
}

# consumer NAME SOURCE PROGRAM [CMAKE_ARGS...]: configures and builds the project
# SOURCE in $work/NAME as a tool developer would, runs the k482-frame it built
# (PROGRAM, relative to the build folder) and compares its answer with the main
# build's. Called by consumer_tests, whose work, exe and runner it uses.
consumer() {
  local name=$1 source=$2 program=$3
  shift 3
  rm -rf "${work:?}/$name" &&
    cmake -S "$source" -B "$work/$name" -G Ninja "$@" >/dev/null &&
    cmake --build "$work/$name" -j"$jobs" &&
    frame_answer "$work/$name-run" "$work/$name/$program$exe" "${runner[@]}" &&
    cmp "$work/expected/JWC_TEMP.TXT" "$work/$name-run/JWC_TEMP.TXT"
}

install_quietly() {  # BUILD_DIR PREFIX
  cmake --install "$1" --prefix "$2" >/dev/null
}

# consumer_tests PLATFORM [CMAKE_ARGS...]: the library taken in by a tool's own
# project, once with add_subdirectory (tests/subproject) and once with find_package
# from a fresh `cmake --install` prefix (examples/k482-frame on its own). Neither sets
# a C++ standard or a build type. Each k482-frame must answer on the example drawing
# exactly as the main build's, which the unit tests check.
consumer_tests() {
  local platform=$1
  shift
  local main="$build/$platform" work="$build/$platform-consumers" exe="" runner=()
  # The installed package is found the usual way; a cross build looks for packages
  # only under its root paths, so there it is named with k482_DIR.
  local found=(-DCMAKE_PREFIX_PATH="$work/prefix")
  if [[ $platform == windows ]]; then
    exe=.exe
    runner=("$root/scripts/wine-run.sh")
    found=(-Dk482_DIR="$work/prefix/lib/cmake/k482")
  fi
  step "$platform: k482-frame of the main build" \
    frame_answer "$work/expected" "$main/examples/k482-frame/k482-frame$exe" "${runner[@]}" ||
    return
  check "$platform consumer: add_subdirectory" \
    consumer subproject "$root/tests/subproject" k482-frame/k482-frame "$@"
  rm -rf "$work/prefix"
  step "$platform: cmake --install" install_quietly "$main" "$work/prefix" &&
    check "$platform consumer: find_package" \
      consumer package "$root/examples/k482-frame" k482-frame "${found[@]}" "$@"
}

# Every installed header compiles on its own from the installed include folder alone.
installed_headers_stand_alone() {
  local include="$build/linux-consumers/prefix/include/k482" headers header
  headers=$(cd "$include" && find . -name '*.h' | sort) && [[ -n "$headers" ]] || return 1
  for header in $headers; do
    echo "#include \"${header#./}\"" | c++ -std=c++20 -fsyntax-only -I"$include" -x c++ - ||
      { echo "$header does not compile on its own"; return 1; }
  done
}

# --- Linux, native ---------------------------------------------------------------
if step "linux build" k482_build linux "$build/linux" -DK482_BENCH=ON; then
  run_ctest "linux" "$build/linux"
  consumer_tests linux
  check "linux: installed headers stand alone" installed_headers_stand_alone
fi

# The user's guide: its HTML page, and the window's words it quotes.
check "user's guide" "$root/tests/guide/guide_test.sh"

# --- Windows, cross-compiled and run under Wine ------------------------------------
# The end-to-end test leaves what it read from the X clipboard here for the
# spreadsheet check below; a run that does not get that far must leave nothing old.
x_clipboard="$build/windows/tests/e2e/x-clipboard"
rm -rf "$x_clipboard"
if step "windows build" k482_build windows "$build/windows"; then
  export WINEPREFIX="$build/windows/wineprefix"
  k482_wine_prefix
  k482_start_xvfb
  run_ctest "windows" "$build/windows"
  consumer_tests windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
  k482_stop_xvfb
fi

# --- Linux, AddressSanitizer + UndefinedBehaviorSanitizer --------------------------
# The whole unit-test suite again; any report ends its test executable with an error.
if step "sanitizer build" k482_build asan "$build/sanitize" -DK482_BENCH=OFF; then
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  run_ctest "sanitizer" "$build/sanitize"
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# --- a real spreadsheet takes the HTML: LibreOffice Calc, headless -----------------
# Two results: the HTML of k482-table --html, and the HTML that the window put on the
# clipboard after OK (read from the X clipboard by the Windows stage's
# k482_e2e_x_clipboard), each for a table full of cells that look like numbers and
# dates, opened in Calc; every text cell must arrive as written and every count as a
# number (tests/calc). After the unit tests, since Calc is slow to start.
check "calc paste" "$root/tests/calc/table_paste_test.sh" "$build/linux/k482-table" "$build/calc"
check "calc paste: window clipboard" "$root/tests/calc/check_paste.sh" \
  "$x_clipboard/clipboard.html" "$x_clipboard/clipboard.txt" "$build/calc-clipboard"

# --- fuzzing: every libFuzzer target for 30 s, one result per target ---------------
# scripts/fuzz.sh notes each target's exit status in logs/status; a target that
# finds something, or does not run, counts as a failure.
echo "== fuzz"
fuzz_dir="$build/fuzz"
rm -f "$fuzz_dir/logs/status"
K482_FUZZ_DIR="$fuzz_dir" "$root/scripts/fuzz.sh" 30
if [[ -s "$fuzz_dir/logs/status" ]]; then
  while read -r name status; do
    count "fuzz: $name" "$status"
  done <"$fuzz_dir/logs/status"
else
  count "fuzz: no results" 1
fi

echo
if ((${#failures[@]})); then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "k482: $passed passed, $failed failed"
((failed == 0))
