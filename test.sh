#!/usr/bin/env bash
# Builds the plain and the sanitizer build and runs every test of both.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
pellastra_install_deps || exit 1
jobs=$(pellastra_jobs)
status=0
pellastra_start_display
trap pellastra_stop_display EXIT
# Sound in the window tests goes nowhere.
export SDL_AUDIODRIVER=dummy

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" || return 1
  cmake --build "$dir" -j "$jobs" || return 1
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 || return 1
}

echo "== plain build"
build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
echo "== sanitizer build (address, undefined)"
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DPELLASTRA_SANITIZE=ON || status=1
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  echo "== fuzz smoke (each target 15 s)"
  tools/fuzz.sh 15 || status=1
fi

if [ $status -eq 0 ]; then echo "all tests passed"; else echo "FAILED" >&2; fi
exit $status
