#!/usr/bin/env bash
# tools/soak.sh: a long endless-mode play with the test pilot, twice.
#  1. 300,000 frames in the sanitizer build (build-asan/) with leak detection:
#     any AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer report
#     fails the soak.
#  2. 1,000,000 frames in the plain build (build/), its resident memory read
#     every second: memory that grows after the first quarter of the play
#     (by more than 4 MiB or 10 %) fails the soak.
# Both builds are made (or brought up to date) first. Not part of ./test.sh;
# it takes a few minutes. Exit 0 when both parts pass. SOAK_ASAN_FRAMES and
# SOAK_PLAIN_FRAMES change the lengths.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
pellastra_install_deps || exit 1
jobs=$(pellastra_jobs)
asan_frames=${SOAK_ASAN_FRAMES:-300000}
plain_frames=${SOAK_PLAIN_FRAMES:-1000000}
work=$(mktemp -d /tmp/pellastra-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT

build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs" --target pellastra assets >/dev/null
}
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo || { echo "soak: the plain build failed" >&2; exit 1; }
build build-asan -DCMAKE_BUILD_TYPE=Debug -DPELLASTRA_SANITIZE=ON || { echo "soak: the sanitizer build failed" >&2; exit 1; }

# An endless play never reaches a result: the run uses its whole budget and
# ends with status 1, printing nothing on stdout.
play() {
  local exe=$1 frames=$2 name=$3
  mkdir -p "$work/$name"
  "$exe" --headless --autoplay --mode infinity --frames "$frames" --writable "$work/$name" \
    > "$work/$name.out" 2> "$work/$name.err" &
  played=$!
}

status=0
echo "soak: $asan_frames frames of the endless mode in the sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:exitcode=86
export LSAN_OPTIONS=exitcode=87
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
play build-asan/desktop/pellastra "$asan_frames" asan
wait "$played"
rc=$?
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: ' "$work/asan.err"; then
  echo "soak: sanitizer report:" >&2
  grep -m20 -E -A12 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/asan.err" >&2
  status=1
elif [ $rc -ne 1 ] || [ -s "$work/asan.out" ]; then
  echo "soak: the sanitizer play ended with status $rc before its $asan_frames frames:" >&2
  cat "$work/asan.out" >&2
  status=1
else
  echo "soak: no report"
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "soak: $plain_frames frames of the endless mode in the plain build, resident memory each second"
play build/desktop/pellastra "$plain_frames" plain
samples=()
while kill -0 "$played" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$played/status" 2>/dev/null)
  [ -n "$rss" ] && samples+=("$rss")
  sleep 1
done
wait "$played"
rc=$?
if [ $rc -ne 1 ] || [ -s "$work/plain.out" ]; then
  echo "soak: the plain play ended with status $rc before its $plain_frames frames" >&2
  status=1
fi
n=${#samples[@]}
echo "soak: resident memory (KiB) each second: ${samples[*]}"
if [ "$n" -lt 4 ]; then
  echo "soak: too few samples ($n) to judge the memory" >&2
  status=1
else
  # After the first quarter the play has made what it keeps; from there on it must not grow.
  base=${samples[$((n / 4))]}
  peak=$base
  for ((k = n / 4; k < n; ++k)); do [ "${samples[$k]}" -gt "$peak" ] && peak=${samples[$k]}; done
  allowed=$((base / 10 > 4096 ? base / 10 : 4096))
  if [ $((peak - base)) -gt "$allowed" ]; then
    echo "soak: memory grew from $base KiB to $peak KiB (more than $allowed KiB)" >&2
    status=1
  else
    echo "soak: memory held at $base..$peak KiB over $n samples"
  fi
fi
[ $status -eq 0 ] && echo "soak: passed" || echo "soak: FAILED" >&2
exit $status
