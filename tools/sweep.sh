#!/usr/bin/env bash
# tools/sweep.sh SEED [FIRST LAST]: plays every generated stage from FIRST to
# LAST (default 1 to 3000) with the test pilot, headless, each with --seed
# SEED, a writable folder of its own and a budget of SWEEP_FRAMES frames
# (default 400,000), as many at once as PELLASTRA_JOBS allows. It prints one
# line for every stage that did not end (no result within the budget), that
# was lost (its result not cleared) or that failed otherwise, with the seed
# that replays it, then a summary. Exit 0 when every play reached its result.
# It builds the plain build (build/) first, or brings it up to date. Not part
# of ./test.sh: all 3,000 stages take a while.
set -uo pipefail
cd "$(dirname "$0")/.."
usage() { echo "usage: tools/sweep.sh SEED [FIRST LAST]" >&2; exit 2; }
number() { case $1 in '' | *[!0-9]*) return 1 ;; esac; }
[ $# -eq 1 ] || [ $# -eq 3 ] || usage
seed=$1 first=${2:-1} last=${3:-3000}
frames=${SWEEP_FRAMES:-400000}
for n in "$seed" "$first" "$last" "$frames"; do number "$n" || usage; done
[ "$first" -ge 1 ] && [ "$first" -le "$last" ] || usage
. scripts/deps.sh
jobs=$(pellastra_jobs)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build build -j "$jobs" --target pellastra assets >/dev/null || { echo "sweep: the build failed" >&2; exit 1; }
work=$(mktemp -d /tmp/pellastra-sweep-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One stage's play; its outcome as one line: "S ended LINE", "S running" or "S failed STATUS".
play() {
  local stage=$1 out rc
  mkdir -p "$work/$stage"
  out=$(build/desktop/pellastra --headless --autoplay --mode 0 --stage "$stage" --seed "$seed" \
    --frames "$frames" --writable "$work/$stage/" 2>/dev/null)
  rc=$?
  rm -rf "${work:?}/$stage"
  case $rc:$out in
    0:result*) echo "$stage ended $out" ;;
    1:) echo "$stage running" ;;
    *) echo "$stage failed $rc $out" ;;
  esac
}
export -f play
export work seed frames

seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'play {}' > "$work/outcomes"
sort -n -o "$work/outcomes" "$work/outcomes"
reached=0 lost=0 running=0 failed=0
while read -r stage what rest; do
  case $what in
    ended)
      reached=$((reached + 1))
      case $rest in *" cleared=0 "*) lost=$((lost + 1)); echo "stage $stage seed $seed: lost: $rest" ;; esac ;;
    running)
      running=$((running + 1))
      echo "stage $stage seed $seed: did not end within $frames frames" ;;
    *)
      failed=$((failed + 1))
      echo "stage $stage seed $seed: failed with status $rest" ;;
  esac
done < "$work/outcomes"
echo "sweep: seed $seed, stages $first to $last: $reached reached their result ($lost lost), $running did not end," \
  "$failed failed"
[ "$running" -eq 0 ] && [ "$failed" -eq 0 ]
