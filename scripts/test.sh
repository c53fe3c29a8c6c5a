#!/usr/bin/env bash
# scripts/test.sh [STAGE...]: builds and runs the tests, by default every stage in
# this order (what CI runs), or only the stages named:
#
#   native      the native Linux build and its suites, the user's guide
#   consumers   the library taken in by other projects, natively and cross-built;
#               the Python and C# bindings
#   windows     the Windows build under Wine (ANSI code page 932, Xvfb for windows)
#   sanitizers  the Linux suites under AddressSanitizer and UndefinedBehaviorSanitizer
#   paste       LibreOffice Calc takes the HTML tables
#   fuzz        every fuzz target for 30 s
#   release     scripts/release.sh twice from two clones, signed, and unpacked
#
# Every result is counted from an exit status: a test executable's (through CTest's
# JUnit report), a fuzz target's, or that of a check below; a build that fails counts
# as one failure. Ends with one summary line and exits non-zero on any failure.
# Interrupted (Ctrl+C, SIGTERM), it ends the running step with all it started and
# leaves no X server, Wine server or temporary Wine prefix behind.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1

all_stages=(native consumers windows sanitizers paste fuzz release)
stages=("$@")
((${#stages[@]})) || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
  if [[ " ${all_stages[*]} " != *" $stage "* ]]; then
    echo "usage: scripts/test.sh [STAGE...] with STAGE one of: ${all_stages[*]}" >&2
    exit 2
  fi
done
wanted() { [[ " ${stages[*]} " == *" $1 "* ]]; }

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

# in_group COMMAND...: runs COMMAND (a program or a function) as a process group of
# its own and waits for it, so that an interrupted run ends it with all it started.
running_group=""
in_group() {
  set -m
  "$@" </dev/null &
  running_group=$!
  set +m
  wait "$running_group"
  local status=$?
  running_group=""
  return $status
}

# On the way out, however it comes: the running step's group, the X server, and the
# Wine server of each prefix the stages used.
wine_prefixes=()
clean_up() {
  if [[ -n $running_group ]]; then
    kill -TERM -- "-$running_group" 2>/dev/null
    wait "$running_group" 2>/dev/null
  fi
  k482_stop_xvfb
  local prefix
  for prefix in "${wine_prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
  done
}
interrupted() {
  trap - INT TERM
  echo "scripts/test.sh: interrupted" >&2
  exit "$1"  # through clean_up
}
trap clean_up EXIT
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

# check LABEL COMMAND...: runs a test command and counts its exit status.
check() {
  local label=$1
  shift
  echo "== $label"
  in_group "$@"
  count "$label" $?
}

# step LABEL COMMAND...: runs a build step; only a failure counts.
step() {
  local label=$1
  shift
  echo "== $label"
  in_group "$@" && return 0
  count "$label" 1
  return 1
}

# start_x LABEL: an X server for the windows of a stage; one that does not start is
# a failure of the stage, not a reason to skip its tests.
start_x() {
  echo "== $1: X server"
  k482_start_xvfb || count "$1: X server (Xvfb) did not start" 1
}

# use_wine PREFIX: the Wine prefix of the stage's Windows programs, created on
# first use, its server ended with the run.
use_wine() {
  export WINEPREFIX=$1
  wine_prefixes+=("$1")
  k482_wine_prefix
}

# run_ctest LABEL DIR: every test of the build folder, one result per test from
# CTest's JUnit report (status "run" is a pass; failed and unrun tests are not).
run_ctest() {
  local label=$1 dir=$2 report="$2/ctest-junit.xml"
  echo "== $label: tests"
  rm -f "$report"
  in_group ctest --test-dir "$dir" --output-on-failure -j"$jobs" --output-junit "$report"
  if [[ ! -s "$report" ]]; then
    count "$label: no test report" 1
    return
  fi
  local name status
  while read -r name status; do
    count "$label: $name" "$([[ $status == run ]] && echo 0 || echo 1)"
  done < <(sed -nE 's/.*<testcase name="([^"]*)".* status="([^"]*)".*/\1 \2/p' "$report")
}

# answer_on DRAWING FOLDER PROGRAM [RUNNER]: runs a tool as the host does: PROGRAM
# (and the files of the array `beside`, such as a DLL it loads) in a fresh FOLDER
# beside a copy of DRAWING named JWC_TEMP.TXT, where its answer stays.
beside=()
answer_on() {
  local drawing=$1 folder=$2 program=$3
  shift 3
  rm -rf "$folder" && mkdir -p "$folder" &&
    cp "$program" "${beside[@]}" "$folder/" && cp "$drawing" "$folder/JWC_TEMP.TXT" &&
    "$@" "$folder/$(basename "$program")"
}

# frame_answer FOLDER PROGRAM [RUNNER]: answer_on the example drawing.
frame_answer() {
  answer_on "$root/examples/JWC_TEMP.TXT" "$@"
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
install_component() {  # BUILD_DIR COMPONENT PREFIX
  cmake --install "$1" --component "$2" --prefix "$3" >/dev/null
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

# c_example PLATFORM: the example tool in C (examples/c/k482_frame.c) built as a tool
# developer builds it, strictly C99 (-std=c99 -pedantic -Werror), against the C
# interface as shipped: natively through pkg-config from the fresh install of
# consumer_tests, for Windows against the zip's sdk/ (k482x.dll beside the program,
# under Wine). It must answer as the main build's k482-frame, byte for byte, on the
# example drawing and on the benchmarks' generated drawing of 1,000,000 entities
# (bench/exchange_file of the Linux build).
c_example() {
  local platform=$1 work="$build/$1-consumers" exe="" runner=() beside=()
  local main="$build/$platform" out="$build/$1-consumers/c" big="$build/$1-consumers/big.txt"
  rm -rf "$out" && mkdir -p "$out"
  if [[ $platform == windows ]]; then
    exe=.exe
    runner=("$root/scripts/wine-run.sh")
    rm -rf "$work/zip"
    step "windows: the zip's sdk/" install_component "$main" windows-zip "$work/zip" || return
    beside=("$work/zip/sdk/k482x.dll")
    step "windows: the C example against sdk/" \
      x86_64-w64-mingw32-gcc -std=c99 -pedantic -Wall -Wextra -Werror -I"$work/zip/sdk" \
      "$root/examples/c/k482_frame.c" "$work/zip/sdk/libk482x.dll.a" -o "$out/k482_frame.exe" ||
      return
  else
    local pc="$work/prefix/lib/pkgconfig"
    # shellcheck disable=SC2046  # pkg-config's words are separate arguments
    step "linux: the C example through pkg-config" \
      gcc -std=c99 -pedantic -Wall -Wextra -Werror \
      $(PKG_CONFIG_PATH=$pc pkg-config --cflags k482x) "$root/examples/c/k482_frame.c" \
      $(PKG_CONFIG_PATH=$pc pkg-config --libs k482x) \
      -Wl,-rpath,"$(PKG_CONFIG_PATH=$pc pkg-config --variable=libdir k482x)" \
      -o "$out/k482_frame" || return
  fi
  check "$platform: the C example answers as k482-frame" c_example_answers
  step "1,000,000 entities: the generated drawing" \
    "$build/linux/bench/exchange_file" 1000000 "$big" || return
  step "$platform: k482-frame on 1,000,000 entities" \
    answer_on "$big" "$work/expected-big" "$main/examples/k482-frame/k482-frame$exe" "${runner[@]}" ||
    return
  check "$platform: the C example answers as k482-frame on 1,000,000 entities" \
    c_example_answers_on "$big" "$work/expected-big"
}
# c_example_answers: on the example drawing, against consumer_tests' expected answer.
c_example_answers() {
  c_example_answers_on "$root/examples/JWC_TEMP.TXT" "$work/expected"
}
c_example_answers_on() {  # DRAWING EXPECTED_FOLDER
  answer_on "$1" "$out/run" "$out/k482_frame$exe" "${runner[@]}" &&
    cmp "$2/JWC_TEMP.TXT" "$out/run/JWC_TEMP.TXT"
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

# The Python and C# bindings over the native build's libk482x.so: the unit tests of
# k482x.py, a C# check under Mono, k482-frame in both languages answering as the C++
# one, and both bindings from the consumers' installed prefix
# (tests/bindings/bindings_test.sh).
binding_tests() {
  local part
  for part in python csharp frame; do
    check "linux bindings: $part" "$root/tests/bindings/bindings_test.sh" "$part" \
      "$build/linux" "$build/linux-bindings/$part"
  done
  check "linux bindings: installed" "$root/tests/bindings/bindings_test.sh" installed \
    "$build/linux-consumers/prefix" "$build/linux-bindings/installed"
}

# Each build once per run, for the first stage that needs it; a failed build is one
# failure however many stages need it. Both build the benchmarks' programs, which
# no stage runs as benchmarks.
linux_status=""
linux_build() {
  if [[ -z $linux_status ]]; then
    step "linux build" k482_build linux "$build/linux" -DK482_BENCH=ON
    linux_status=$?
  fi
  return "$linux_status"
}
windows_status=""
windows_build() {
  if [[ -z $windows_status ]]; then
    step "windows build" k482_build windows "$build/windows" -DK482_BENCH=ON
    windows_status=$?
  fi
  return "$windows_status"
}

# --- native: Linux ---------------------------------------------------------------
if wanted native && linux_build; then
  run_ctest "linux" "$build/linux"
  # The user's guide: its HTML page, and the window's words it quotes.
  check "user's guide" "$root/tests/guide/guide_test.sh"
fi

# --- consumers: the library in other projects --------------------------------------
if wanted consumers; then
  if linux_build; then
    consumer_tests linux
    check "linux: installed headers stand alone" installed_headers_stand_alone
    c_example linux
    binding_tests
  fi
  if windows_build; then
    use_wine "$build/windows/wineprefix"
    consumer_tests windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
    linux_build && c_example windows
  fi
fi

# --- windows: cross-compiled and run under Wine ----------------------------------
# The end-to-end test leaves what it read from the X clipboard here for the
# spreadsheet check of the paste stage; a run that does not get that far must leave
# nothing old.
x_clipboard="$build/windows/tests/e2e/x-clipboard"
if wanted windows; then
  rm -rf "$x_clipboard"
  if windows_build; then
    use_wine "$build/windows/wineprefix"
    start_x windows
    run_ctest "windows" "$build/windows"
    k482_stop_xvfb
  fi
fi

# --- sanitizers: Linux, AddressSanitizer + UndefinedBehaviorSanitizer --------------
# The whole unit-test suite again; any report ends its test executable with an error.
if wanted sanitizers && step "sanitizer build" k482_build asan "$build/sanitize" -DK482_BENCH=OFF; then
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  run_ctest "sanitizer" "$build/sanitize"
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# --- paste: a real spreadsheet takes the HTML: LibreOffice Calc, headless ----------
# Two results: the HTML of k482-table --html, and the HTML that the window put on the
# clipboard after OK (read from the X clipboard by the windows stage's
# k482_e2e_x_clipboard, of this run or the last), each for a table full of cells that
# look like numbers and dates, opened in Calc; every text cell must arrive as written
# and every count as a number (tests/calc). After the unit tests, since Calc is slow
# to start.
if wanted paste; then
  if linux_build; then
    check "calc paste" "$root/tests/calc/table_paste_test.sh" "$build/linux/k482-table" "$build/calc"
  fi
  check "calc paste: window clipboard" "$root/tests/calc/check_paste.sh" \
    "$x_clipboard/clipboard.html" "$x_clipboard/clipboard.txt" "$build/calc-clipboard"
fi

# --- fuzz: every libFuzzer target for 30 s, one result per target -----------------
# scripts/fuzz.sh notes each target's exit status in logs/status; a target that
# finds something, or does not run, counts as a failure.
if wanted fuzz; then
  echo "== fuzz"
  fuzz_dir="$build/fuzz"
  rm -f "$fuzz_dir/logs/status"
  K482_FUZZ_DIR="$fuzz_dir" in_group "$root/scripts/fuzz.sh" 30
  if [[ -s "$fuzz_dir/logs/status" ]]; then
    while read -r name status; do
      count "fuzz: $name" "$status"
    done <"$fuzz_dir/logs/status"
  else
    count "fuzz: no results" 1
  fi
fi

# --- release: what people download ---------------------------------------------------
# scripts/release.sh run in two fresh clones must give identical archives; signed with
# a throwaway certificate, the programs must pass osslsigncode's check; the zip
# unpacked into an empty folder, under a fresh Wine prefix, must print the README's
# table and do the window's round (with the end-to-end driver of the Windows build).
# Each part is one result (tests/release/release_test.sh).
if wanted release; then
  release_work="$build/release"
  if check "release: two clones, identical archives" \
    "$root/tests/release/release_test.sh" twice "$release_work"; then
    check "release: signed and timestamped" "$root/tests/release/release_test.sh" signed "$release_work"
    if windows_build; then
      start_x release
      check "release: the unpacked zip under a fresh Wine prefix" \
        "$root/tests/release/release_test.sh" unpacked "$release_work" \
        "$build/windows/tests/e2e/k482_e2e_driver.exe"
      k482_stop_xvfb
    fi
  fi
fi

echo
if ((${#failures[@]})); then
  printf 'failed: %s\n' "${failures[@]}"
fi
echo "k482: $passed passed, $failed failed"
((failed == 0))
