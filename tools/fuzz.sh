#!/usr/bin/env bash
# tools/fuzz.sh [SECONDS]: runs every fuzz target for SECONDS seconds (default
# 60), as many at once as PELLASTRA_JOBS allows (one core each). It builds them with clang (libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer; undefined behaviour stops
# the run) in build-fuzz/ (PELLASTRA_FUZZ_BUILD elsewhere) with the asset root
# they run on (the generated art, sounds and level set and the sample files),
# writes their seed corpora from it, and keeps
# what each target finds worth keeping in build-fuzz/corpus/TARGET. A crash,
# a sanitizer report, a leak or a hang is written to
# build-fuzz/findings/TARGET/ and makes the script exit 1. One line per
# target tells its runs, its coverage and its corpus.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac
. scripts/deps.sh
jobs=$(pellastra_jobs)
dir=${PELLASTRA_FUZZ_BUILD:-build-fuzz}

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz: clang is not installed" >&2
  exit 1
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DPELLASTRA_FUZZ=ON -DPELLASTRA_TESTS=OFF -DPELLASTRA_BENCH=OFF >/dev/null || exit 1
mapfile -t targets < "$dir/tests/fuzz/targets.txt"
cmake --build "$dir" -j "$jobs" --target "${targets[@]}" fuzz_seeds assets || exit 1

# The seeds: made at every run from what the build generates, never kept in the tree.
"$dir/tests/fuzz/fuzz_seeds" "$dir/seeds" "$dir/assets" || exit 1

# A sanitizer report ends the run with its stack; leaks are reported too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One target's run and its line of results; its status is its run's.
run_target() {
  local target=$1
  local corpus="$dir/corpus/$target" findings="$dir/findings/$target" seeds="$dir/seeds/$target"
  local log="$dir/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$seeds" "$(dirname "$log")"
  "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$seeds" > "$log" 2>&1
  local rc=$?
  local runs cov ft files
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  files=$(find "$corpus" -type f | wc -l)
  if [ $rc -eq 0 ]; then
    echo "fuzz: $target: ${runs:-0} runs in ${seconds} s, coverage ${cov:-0} edges (${ft:-0} features), corpus $files inputs"
  else
    echo "fuzz: $target: FINDING after ${runs:-?} runs (see $log and $findings)" >&2
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" >&2
  fi
  return $rc
}

status=0
running=0
for target in "${targets[@]}"; do
  if [ $running -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ $running -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
