#!/usr/bin/env bash
# bench/frame_languages.sh [BUILD] [ENTITIES] [ROUNDS]: k482-frame in C++, C (when
# built), Python (k482x.py) and C# (K482x.cs under Mono) on one generated exchange file
# of ENTITIES entities (1,000,000), each tool started as the host starts it, in
# ROUNDS (7) rounds that take the tools in turn, so that a busy machine slows all of
# them alike. Prints each tool's median wall time and its ratio to the C++ tool's, and
# checks that every answer is the C++ tool's byte for byte.
#
# BUILD is a native build with the benchmarks (default build/linux, configured with
# -DK482_BENCH=ON; targets k482-frame, k482x and exchange_file, and k482_frame_c
# for the C tool when it is built).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/linux}" && pwd)
entities=${2:-1000000}
rounds=${3:-7}
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/k482-frame-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$build/bench/exchange_file" "$entities" "$work/drawing.txt"

# Each tool installed in a folder of its own, the library beside it.
tools=(cpp py cs)
mkdir -p "$work/cpp" "$work/py" "$work/cs"
cp "$build/examples/k482-frame/k482-frame" "$work/cpp/"
cp "$root/examples/python/k482_frame.py" "$root/bindings/python/k482x.py" \
  "$build/capi/libk482x.so.0" "$work/py/"
cp "$build/capi/libk482x.so.0" "$work/cs/libk482x.so"
mcs -langversion:7.2 -optimize+ -out:"$work/cs/K482Frame.exe" \
  "$root/examples/csharp/K482Frame.cs" "$root/bindings/csharp/K482x.cs"
c_tool=$(find "$build" -maxdepth 3 -type f -name k482_frame_c -perm -u+x 2>/dev/null |
  head -1)
if [[ -n $c_tool ]]; then
  tools+=(c)
  mkdir -p "$work/c"
  cp "$c_tool" "$build/capi/libk482x.so.0" "$work/c/"
fi

run_tool() {
  case $1 in
  cpp) "$work/cpp/k482-frame" ;;
  c) LD_LIBRARY_PATH=$work/c "$work/c/$(basename "$c_tool")" ;;
  py) "$python" "$work/py/k482_frame.py" ;;
  cs) mono "$work/cs/K482Frame.exe" ;;
  esac
}

# Wall time and processor time (user + system) in milliseconds.
TIMEFORMAT='%3R %3U %3S'
declare -A times cpu
for ((round = 0; round <= rounds; ++round)); do
  for tool in "${tools[@]}"; do
    cp "$work/drawing.txt" "$work/$tool/JWC_TEMP.TXT"
    { time run_tool "$tool"; } 2>"$work/time"
    read -r real user sys <"$work/time"
    # Round 0 warms the file cache and the runtimes' own files; it is not counted.
    if ((round > 0)); then
      times[$tool]+="$(awk -v r="$real" 'BEGIN {printf "%d", r * 1000}') "
      cpu[$tool]+="$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%d", (u + s) * 1000}') "
    fi
    if [[ $tool != cpp ]] && ! cmp -s "$work/cpp/JWC_TEMP.TXT" "$work/$tool/JWC_TEMP.TXT"; then
      echo "$tool: the answer differs from k482-frame's" >&2
      exit 1
    fi
  done
done

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
base=$(median "${times[cpp]}")
base_cpu=$(median "${cpu[cpp]}")
printf '%d entities, %d rounds; medians of wall time and of processor time (user + system);\n' \
  "$entities" "$rounds"
printf 'every answer equal to k482-frame'"'"'s\n'
declare -A label=([cpp]="k482-frame (C++)" [c]="k482_frame (C)" [py]="k482_frame.py (Python)"
  [cs]="K482Frame.exe (C#, Mono)")
for tool in "${tools[@]}"; do
  m=$(median "${times[$tool]}")
  c=$(median "${cpu[$tool]}")
  printf '  %-26s wall %5d ms %5sx   cpu %5d ms %5sx   (wall: %s)\n' "${label[$tool]}" "$m" \
    "$(ratio "$m" "$base")" "$c" "$(ratio "$c" "$base_cpu")" "${times[$tool]% }"
done
