#!/usr/bin/env bash
# bench/wine_vs_decode.sh [LINUX_BUILD [WINDOWS_BUILD [ROUNDS [ENTITIES...]]]]: the
# Windows programs under Wine against Wine's own decoding of their input, beside the
# same comparison natively.
#
# On the generated inputs at each size (ENTITIES, default 100000 and 1000000) it runs
# under Wine (ANSI code page 932):
#   the job         k482-table.exe --text --blocks DRAWING SPEC (bench/job_files:
#                   the drawing and spec list of job_vs_decode_bench);
#   the model read  k482-frame.exe beside JWC_TEMP.TXT, as the host starts it, on
#                   the drawing of reader_bench (bench/exchange_file);
#   the floors      decode_floor.exe on each of the two drawings (ReadFile and
#                   MultiByteToWideChar, nothing written);
#   an empty run    decode_floor.exe without a file: what starting and ending a
#                   process costs under Wine;
# and natively k482-table, k482-frame, iconv -f CP932 -t UTF-16LE on each drawing and
# /bin/true, through measured_run. All in turns, ROUNDS (7) rounds after one that is
# not timed, so that a change of load hits every program alike. Prints the medians,
# the ratios job/floor and frame/floor, and the same ratios with the empty run's time
# taken off both sides. The Windows peaks come from the round that is not timed:
# timed_run reads a program's memory while it runs, which costs the program time.
#
# LINUX_BUILD (build/linux) needs the benchmarks (-DK482_BENCH=ON), WINDOWS_BUILD
# (build/windows) the Wine programs of bench/wine (-DK482_BENCH=ON there too); a
# build that lacks them is configured with its preset and built, one that has them
# is measured as it is. The Wine prefix lives in WINDOWS_BUILD/bench/wineprefix and
# its server runs from the start to the end of the script. Pin the run to two cores
# for figures comparable with the project's 2-core machines:
#   taskset -c 2,3 bench/wine_vs_decode.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
linux=$(realpath -m "${1:-$root/build/linux}")
windows=$(realpath -m "${2:-$root/build/windows}")
rounds=${3:-7}
entity_counts=("${@:4}")
((${#entity_counts[@]})) || entity_counts=(100000 1000000)

linux_programs=(bench/measured_run bench/job_files bench/exchange_file k482-table
  examples/k482-frame/k482-frame)
windows_programs=(bench/timed_run.exe bench/decode_floor.exe k482-table.exe
  examples/k482-frame/k482-frame.exe)
# build_if_missing PRESET DIR PROGRAM...: builds DIR with the benchmarks unless it
# holds every PROGRAM already.
build_if_missing() {
  local preset=$1 dir=$2 program
  shift 2
  for program in "$@"; do
    if [[ ! -x $dir/$program ]]; then
      echo "== building $dir (preset $preset, with the benchmarks)" >&2
      k482_build "$preset" "$dir" -DK482_BENCH=ON >&2
      return
    fi
  done
}
build_if_missing linux "$linux" "${linux_programs[@]}"
build_if_missing windows "$windows" "${windows_programs[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/k482-wine-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
native_locale=${LC_ALL-}
export WINEPREFIX=$windows/bench/wineprefix
k482_wine_prefix
# One Wine server for the whole run, started before the first timed program and
# ended with the script (the prefix is the benchmark's own).
if ! wineserver -p; then
  echo "a Wine server runs already for $WINEPREFIX (another run?); end it first" >&2
  exit 1
fi
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Wine sees the Linux root as drive Z:.
win() { echo "Z:$1"; }
timed_run=$(win "$windows/bench/timed_run.exe")
decode_floor=$(win "$windows/bench/decode_floor.exe")
acp=$(wine "$timed_run" --acp | tr -d '\r')
if [[ $acp != 932 ]]; then
  echo "the ANSI code page under Wine is $acp, not 932: is ja_JP.UTF-8 generated?" >&2
  exit 1
fi

# on_wine PEAK PROGRAM [ARGS...] and on_linux PROGRAM [ARGS...]: one run, leaving
# "<seconds> <peak KiB or -> <exit status>" in $report. The Windows run reads its
# peak only when PEAK is "peak". The native programs run in the caller's locale.
report=""
on_wine() {
  local mode=$1
  shift
  if [[ $mode == peak ]]; then
    report=$(wine "$timed_run" "$@" | tr -d '\r')
  else
    report=$(wine "$timed_run" --no-peak "$@" | tr -d '\r')
  fi
}
on_linux() {
  if [[ -n $native_locale ]]; then
    report=$(LC_ALL=$native_locale "$linux/bench/measured_run" "$@")
  else
    report=$(env -u LC_ALL "$linux/bench/measured_run" "$@")
  fi
}

# The runs of one round, by name: the platform, then what runs.
runs=(wine_job wine_floor_job wine_frame wine_floor_frame wine_empty
  linux_job linux_floor_job linux_frame linux_floor_frame linux_empty)
# run NAME ENTITIES PEAK: one run of NAME on the inputs of that size.
run() {
  local name=$1 dir=$work/$2 mode=$3
  case $name in
  wine_job)
    on_wine "$mode" "$(win "$windows/k482-table.exe")" --text --blocks \
      "$(win "$dir/job/JWC_TEMP.TXT")" "$(win "$dir/job/spec.csv")"
    ;;
  wine_floor_job) on_wine "$mode" "$decode_floor" "$(win "$dir/job/JWC_TEMP.TXT")" ;;
  wine_frame)
    # The host hands the tool a fresh JWC_TEMP.TXT each time; the tool writes its
    # answer over it.
    cp "$dir/model.txt" "$dir/frame-wine/JWC_TEMP.TXT"
    on_wine "$mode" "$(win "$dir/frame-wine/k482-frame.exe")"
    ;;
  wine_floor_frame) on_wine "$mode" "$decode_floor" "$(win "$dir/model.txt")" ;;
  wine_empty) on_wine "$mode" "$decode_floor" ;;
  linux_job)
    on_linux "$linux/k482-table" --text --blocks "$dir/job/JWC_TEMP.TXT" "$dir/job/spec.csv"
    ;;
  linux_floor_job) on_linux /usr/bin/iconv -f CP932 -t UTF-16LE "$dir/job/JWC_TEMP.TXT" ;;
  linux_frame)
    cp "$dir/model.txt" "$dir/frame-linux/JWC_TEMP.TXT"
    on_linux "$dir/frame-linux/k482-frame"
    ;;
  linux_floor_frame) on_linux /usr/bin/iconv -f CP932 -t UTF-16LE "$dir/model.txt" ;;
  linux_empty) on_linux /bin/true ;;
  esac
  local seconds peak status
  read -r seconds peak status <<<"$report"
  if [[ ${status:-} != 0 ]]; then
    echo "$name on $2 entities failed: ${report:-no report}" >&2
    exit 1
  fi
  last_seconds=$seconds last_peak=$peak
}

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
range() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f-%.1f", lo * 1000, hi * 1000}'; }
ms() { awk -v s="$1" 'BEGIN {printf "%.1f", s * 1000}'; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
file_mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN {printf "%.1f", b / 1048576}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# The floor no longer than the empty run (a tiny file) leaves no ratio.
ratio_less() { awk -v a="$1" -v b="$2" -v e="$3" 'BEGIN {if (b > e) printf "%.2f", (a - e) / (b - e); else printf "-"}'; }

declare -A label=([job]="job (k482-table)" [floor_job]="floor on the job drawing"
  [frame]="model read (k482-frame)" [floor_frame]="floor on the model drawing"
  [empty]="empty run")
echo "k482 under $(wine --version 2>/dev/null) (ANSI code page $acp) and natively; $rounds rounds"
echo "cores: $(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status) of $(nproc --all)"
echo "load before: $(uptime)"
for n in "${entity_counts[@]}"; do
  dir=$work/$n
  mkdir -p "$dir/frame-wine" "$dir/frame-linux"
  "$linux/bench/job_files" "$n" "$dir/job"
  "$linux/bench/exchange_file" "$n" "$dir/model.txt"
  cp "$windows/examples/k482-frame/k482-frame.exe" "$dir/frame-wine/"
  cp "$linux/examples/k482-frame/k482-frame" "$dir/frame-linux/"
  declare -A times=() peaks=()
  for ((round = 0; round <= rounds; ++round)); do
    for name in "${runs[@]}"; do
      # Round 0 warms the file cache and Wine's own files, and reads the Windows
      # peaks; its times are not counted.
      if ((round == 0)); then
        run "$name" "$n" peak
        if [[ $name == wine_* ]]; then peaks[$name]=$last_peak; fi
      else
        run "$name" "$n" time
        times[$name]+="$last_seconds "
        if [[ $name == linux_* ]]; then peaks[$name]+="$last_peak "; fi
      fi
    done
    if ((round == 0)) && ! cmp -s "$dir/frame-wine/JWC_TEMP.TXT" "$dir/frame-linux/JWC_TEMP.TXT"; then
      echo "k482-frame.exe under Wine answers otherwise than k482-frame natively" >&2
      exit 1
    fi
  done

  declare -A med=()
  for name in "${runs[@]}"; do med[$name]=$(median "${times[$name]}"); done
  for name in linux_job linux_floor_job linux_frame linux_floor_frame linux_empty; do
    peaks[$name]=$(median "${peaks[$name]}")
  done
  printf '\n%s entities: job drawing %s MB (spec list %s MB), model-read drawing %s MB\n' \
    "$n" "$(file_mb "$dir/job/JWC_TEMP.TXT")" "$(file_mb "$dir/job/spec.csv")" \
    "$(file_mb "$dir/model.txt")"
  printf '  %-26s %9s %13s %8s   %9s %13s %8s\n' "" "Wine" "" "" "native" "" "" \
    "" "median ms" "range ms" "peak MB" "median ms" "range ms" "peak MB"
  for what in job floor_job frame floor_frame empty; do
    printf '  %-26s %9s %13s %8s   %9s %13s %8s\n' "${label[$what]}" \
      "$(ms "${med[wine_$what]}")" "$(range "${times[wine_$what]}")" "$(mb "${peaks[wine_$what]}")" \
      "$(ms "${med[linux_$what]}")" "$(range "${times[linux_$what]}")" "$(mb "${peaks[linux_$what]}")"
  done
  printf '  %-26s %9s %15s %12s %15s\n' "ratios" "job/floor" "less empty" "frame/floor" \
    "less empty"
  for platform in wine linux; do
    printf '  %-26s %9s %15s %12s %15s\n' "$([[ $platform == wine ]] && echo Wine || echo native)" \
      "$(ratio "${med[${platform}_job]}" "${med[${platform}_floor_job]}")" \
      "$(ratio_less "${med[${platform}_job]}" "${med[${platform}_floor_job]}" "${med[${platform}_empty]}")" \
      "$(ratio "${med[${platform}_frame]}" "${med[${platform}_floor_frame]}")" \
      "$(ratio_less "${med[${platform}_frame]}" "${med[${platform}_floor_frame]}" "${med[${platform}_empty]}")"
  done
  unset times peaks med
done
echo
echo "load after: $(uptime)"
echo "floors: decode_floor.exe under Wine, iconv -f CP932 -t UTF-16LE natively; empty run:"
echo "decode_floor.exe without a file under Wine, /bin/true natively"
