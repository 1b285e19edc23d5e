#!/usr/bin/env bash
# Builds the plain build and starts the game; the arguments go to the desktop executable.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
pellastra_install_deps || exit 1
{
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build build -j "$(pellastra_jobs)" --target pellastra
} >&2 || exit 1
exec build/desktop/pellastra "$@"
