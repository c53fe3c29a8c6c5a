#!/usr/bin/env bash
# tests/bindings/bindings_test.sh PART BUILD WORK: the Python and C# bindings against
# the native build in BUILD (its capi/libk482x.so.0, k482-frame and bench/exchange_file),
# with scratch files in WORK. PART is one of
#
#   python   the unit tests of k482x.py (Debian's python3, the standard library only)
#   csharp   tests/bindings/K482xCheck.cs compiled with mcs and run with mono
#   frame    k482-frame in Python and in C#, each in a folder of its own with the
#            library beside it as a tool is installed, answer byte for byte as the C++
#            k482-frame: a drawing of every entity kind, the example drawing, an empty
#            selection, a UTF-8 drawing, a missing exchange file, the bench's
#            1,000,000-entity file, and --version
#   installed  with BUILD an installed prefix instead: k482x.py from share/k482/python
#            finds lib/libk482x.so.0 by itself, and K482x.cs from share/k482/csharp
#            builds k482-frame in C#, which answers on the example drawing
#
# Exits non-zero on any failure, saying which.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
part=${1:?usage: bindings_test.sh python|csharp|frame|installed BUILD WORK}
build=$(cd "${2:?BUILD}" && pwd)
work=${3:?WORK}
python=/usr/bin/python3  # Debian's, as a tool's user has it
library=$build/capi/libk482x.so.0
[[ $part == installed ]] && library=$build/lib/libk482x.so.0
[[ -f $library ]] || { echo "no $library: build the k482x target"; exit 1; }
rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd) || exit 1

# mcs_build OUT SOURCE...: a program with the C# binding.
binding_cs=$root/bindings/csharp/K482x.cs
mcs_build() {
  local out=$1
  shift
  mcs -langversion:7.2 -warn:4 -warnaserror -r:System.Core -out:"$out" "$@" "$binding_cs"
}

case $part in
python)
  # No byte code written into the source tree.
  PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$root/bindings/python LD_LIBRARY_PATH=$build/capi \
    "$python" -m unittest discover -s "$root/tests/bindings" -p 'test_*.py' -v
  ;;
csharp)
  mcs_build "$work/K482xCheck.exe" "$root/tests/bindings/K482xCheck.cs" || exit 1
  cp "$library" "$work/libk482x.so"  # beside the program, where the runtime looks first
  mono "$work/K482xCheck.exe" "$work/scratch"
  ;;
frame)
  # The three tools, each installed in a folder of its own.
  tools=(cpp py cs)
  mkdir -p "$work/cpp" "$work/py" "$work/cs"
  cp "$build/examples/k482-frame/k482-frame" "$work/cpp/" &&
    cp "$root/examples/python/k482_frame.py" "$root/bindings/python/k482x.py" "$library" "$work/py/" &&
    cp "$library" "$work/cs/libk482x.so" &&
    mcs_build "$work/cs/K482Frame.exe" "$root/examples/csharp/K482Frame.cs" || exit 1
  run_tool() {  # TOOL [ARGS...]
    local tool=$1
    shift
    case $tool in
    cpp) "$work/cpp/k482-frame" "$@" ;;
    py) "$python" "$work/py/k482_frame.py" "$@" ;;
    cs) mono "$work/cs/K482Frame.exe" "$@" ;;
    esac
  }

  failures=0
  fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
  }
  # answer NAME FILE|-: runs each tool on a copy of FILE (- for no file) and compares
  # its exit status, what it says on standard error and the file it leaves with the
  # C++ tool's.
  answer() {
    local name=$1 drawing=$2 tool status expected_status="" before=$failures
    for tool in "${tools[@]}"; do
      rm -f "$work/$tool/JWC_TEMP.TXT"
      [[ $drawing == - ]] || cp "$drawing" "$work/$tool/JWC_TEMP.TXT"
      run_tool "$tool" >"$work/$tool.out" 2>"$work/$tool.err"
      status=$?
      # Nothing on standard output; on standard error what k482-frame says, if anything.
      [[ -s $work/$tool.out ]] && fail "$name: $tool printed: $(head -5 "$work/$tool.out")"
      [[ $tool == cpp ]] || cmp -s "$work/cpp.err" "$work/$tool.err" ||
        fail "$name: $tool said '$(head -5 "$work/$tool.err")', k482-frame '$(head -5 "$work/cpp.err")'"
      if [[ $tool == cpp ]]; then
        expected_status=$status
        rm -f "$work/expected.txt"
        if [[ -f $work/cpp/JWC_TEMP.TXT ]]; then cp "$work/cpp/JWC_TEMP.TXT" "$work/expected.txt"; fi
        continue
      fi
      ((status == expected_status)) || fail "$name: $tool ended with $status, k482-frame with $expected_status"
      if [[ -f $work/expected.txt ]]; then
        cmp -s "$work/expected.txt" "$work/$tool/JWC_TEMP.TXT" || fail "$name: $tool's answer differs"
      elif [[ -f $work/$tool/JWC_TEMP.TXT ]]; then
        fail "$name: $tool wrote a file where k482-frame wrote none"
      fi
    done
    ((failures > before)) || echo "ok: $name"
  }
  # drawing NAME TEXT: the text (UTF-8 here) in the ANSI code page, as the host writes it.
  drawing() {
    printf '%s' "$2" | iconv -f UTF-8 -t CP932 >"$work/$1.txt" && echo "$work/$1.txt"
  }

  # Every kind of entity: a line from (0, 0) to (10, 10) and one entity beyond it.
  entities=(
    'ci 20 5 3' 'ci 5 -4 2 0 90 1 0' 'ch -7 5 30 30 "A' 'pt 5 14' 'pt 12 -3 1 0 1'
    $'msg\r\n-2 3 4 3\r\ncs 5 25 1 0 "6' 'BL 15 15 "B' 'sl 0 0 -5 -5' 'sl 0 0 5 0 5 -8'
    'sl 0 0 5 0 5 5 11 12' 'sc 5 5 9 1 0 0 360 0' 'se 5 20 2 1 0 0 360 0'
    'so 30 5 4 1 0 0 360 2' 'sg -1 5 3 1 0 0 360 1'
    '1e308 0 -1e308 1' 'ci 1e308 0 1e308'
  )
  # The last two: a frame as wide as the numbers go, and a circle whose right edge
  # lies beyond them (infinity).
  names=(circle arc text point mark dimension block solid2 solid3 solid4 sc se so sg widest overflow)
  for n in "${!entities[@]}"; do
    answer "${names[n]}" "$(drawing "${names[n]}" $'lg2\r\nly7\r\n0 0 10 10\r\n'"${entities[n]}"$'\r\n')"
  done
  answer "the example drawing" "$root/examples/JWC_TEMP.TXT"
  answer "an empty selection" "$(drawing empty $'lg2\r\nly7\r\n')"
  printf '\xef\xbb\xbflg3\r\nly1\r\nch 1.25 -2.5 1 0 "部品表\r\n0.1 0.2 -0.3 1e3\r\n' >"$work/utf8.txt"
  answer "a UTF-8 drawing" "$work/utf8.txt"
  answer "no exchange file" -
  "$build/bench/exchange_file" 1000000 "$work/million.txt" || fail "bench/exchange_file"
  answer "1,000,000 entities" "$work/million.txt"
  rm -f "$work/million.txt" "$work"/*/JWC_TEMP.TXT "$work/expected.txt"

  expected=$(run_tool cpp --version)
  for tool in py cs; do
    [[ $(run_tool "$tool" --version) == "$expected" ]] || fail "$tool --version"
  done
  ((failures == 0))
  ;;
installed)
  prefix=$build
  found=$(cd "$work" && PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$prefix/share/k482/python \
    LD_LIBRARY_PATH="" "$python" -c 'import k482x; print(k482x.library_path())') || exit 1
  [[ $found == "$prefix/lib/libk482x.so.0" ]] || { echo "k482x.py loaded $found"; exit 1; }
  binding_cs=$prefix/share/k482/csharp/K482x.cs
  mcs_build "$work/K482Frame.exe" "$root/examples/csharp/K482Frame.cs" || exit 1
  cp "$root/examples/JWC_TEMP.TXT" "$work/"
  LD_LIBRARY_PATH=$prefix/lib mono "$work/K482Frame.exe" || exit 1
  # The frame on the file's layer group 0 and layer 3, around its 34 entities.
  iconv -f CP932 -t UTF-8 "$work/JWC_TEMP.TXT" | tr -d '\r' | tee "$work/answer.txt" |
    grep -qx 'ch 100 40 1 0 "要素数 34' && head -3 "$work/answer.txt" | tr '\n' ' ' | grep -qx 'lg0 ly3 pl '
  ;;
*)
  echo "unknown part $part" >&2
  exit 2
  ;;
esac
