#!/usr/bin/env bash
# Builds the plain build and starts the game; the arguments go to the desktop executable.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
pellastra_install_deps || exit 1
# --editor first starts the level editor in place of the game.
program=pellastra
if [ "${1:-}" = "--editor" ]; then
  program=pellastra-editor
  shift
fi
{
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build build -j "$(pellastra_jobs)" --target "$program"
} >&2 || exit 1
exec "build/desktop/$program" "$@"
