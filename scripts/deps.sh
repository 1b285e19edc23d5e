#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when something is missing.
# Sourced by test.sh and run.sh.

PELLASTRA_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libbox2d-dev rapidjson-dev libjsoncpp-dev libtinyxml2-dev
  libcurl4-openssl-dev libpng-dev libwebp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  libfreetype-dev fonts-liberation2 fonts-dejavu-core fonts-noto-cjk fonts-tlwg-loma-ttf fonts-lohit-deva
  libcairo2-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev
  libgl1-mesa-dri libglx-mesa0 libegl1 libegl-mesa0 libgles2
  xvfb xauth
  clang libclang-rt-dev
)

pellastra_install_deps() {
  local missing=()
  local p
  for p in "${PELLASTRA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || return 1
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
}

# Build and test parallelism: all cores unless PELLASTRA_JOBS says otherwise.
pellastra_jobs() {
  if [ -n "${PELLASTRA_JOBS:-}" ]; then echo "$PELLASTRA_JOBS"; else nproc 2>/dev/null || echo 4; fi
}

# Starts an Xvfb for the windows and GL contexts of the tests unless a display
# is named already; exports DISPLAY. The caller stops it with
# pellastra_stop_display.
pellastra_start_display() {
  PELLASTRA_XVFB_PID=
  [ -n "${DISPLAY:-}" ] && return 0
  command -v Xvfb >/dev/null 2>&1 || { echo "no display and no Xvfb: window tests will skip" >&2; return 0; }
  local named
  named=$(mktemp)
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$named" 2>/dev/null &
  PELLASTRA_XVFB_PID=$!
  local tries=0
  while [ ! -s "$named" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  if [ -s "$named" ]; then
    export DISPLAY=":$(head -n1 "$named")"
    echo "display $DISPLAY (Xvfb)"
  else
    echo "Xvfb did not start: window tests start their own or skip" >&2
  fi
  rm -f "$named"
}

pellastra_stop_display() {
  if [ -n "${PELLASTRA_XVFB_PID:-}" ]; then
    kill "$PELLASTRA_XVFB_PID" 2>/dev/null
    wait "$PELLASTRA_XVFB_PID" 2>/dev/null
  fi
}
