#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, tests/fuzz) and runs each for a given time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 60 s, every target
#
# Environment:
#   K482_FUZZ_DIR       build folder (default: build/fuzz); the corpora stay there in
#                       corpus/<target>, what a target finds goes to findings/<target>
#   K482_FUZZ_PARALLEL  how many targets run at once (default 2), one process each
#
# Every target starts from its corpus of earlier runs plus the files under
# tests/fixtures and examples. Prints the executions of each target and exits
# non-zero when a target finds a crash, a sanitizer report, a broken invariant, a
# hang or runaway memory.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
dir=${K482_FUZZ_DIR:-$root/build/fuzz}
parallel=${K482_FUZZ_PARALLEL:-2}

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

echo "== fuzz: building in $dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DK482_FUZZ=ON -DK482_TESTS=OFF -DK482_BENCH=OFF >/dev/null || exit 1
cmake --build "$dir" --target k482_fuzz -j"$(nproc)" || exit 1

declare -A executable
targets=()
while read -r file; do
  [[ -n "$file" ]] || continue
  executable[$(basename "$file")]=$file
  targets+=("$(basename "$file")")
done <"$dir/fuzz_targets.txt"
if (($#)); then
  targets=("$@")
fi

seeds=()
for folder in "$root/tests/fixtures" "$root/examples"; do
  [[ -d "$folder" ]] && seeds+=("$folder")
done

# run_target NAME: one libFuzzer process; its log is logs/NAME.log.
run_target() {
  local name=$1
  mkdir -p "$dir/corpus/$name" "$dir/findings/$name" "$dir/logs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "${executable[$name]}" "$dir/corpus/$name" "${seeds[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$name/" \
    >"$dir/logs/$name.log" 2>&1
}

mkdir -p "$dir/logs"
: >"$dir/logs/status"
pids=()
names=()
for name in "${targets[@]}"; do
  if [[ -z "${executable[$name]:-}" ]]; then
    echo "no fuzz target $name" >&2
    exit 2
  fi
  # At most `parallel` at once: wait for the oldest before starting another.
  if ((${#pids[@]} >= parallel)); then
    wait "${pids[0]}"
    echo "${names[0]} $?" >>"$dir/logs/status"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
  echo "== fuzz: $name for $seconds s"
  run_target "$name" &
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"
  echo "${names[$i]} $?" >>"$dir/logs/status"
done

failed=0
printf '%-22s %14s %10s  %s\n' target executions "exec/s" result
for name in "${targets[@]}"; do
  log="$dir/logs/$name.log"
  status=$(awk -v n="$name" '$1 == n { s = $2 } END { print s }' "$dir/logs/status")
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
  rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -n 1)
  result=ok
  if [[ "$status" != 0 ]]; then
    result="FINDING (exit $status): see $log and $dir/findings/$name/"
    failed=$((failed + 1))
  fi
  printf '%-22s %14s %10s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
done
((failed == 0))
