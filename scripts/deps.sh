#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when something is missing.
# Sourced by test.sh and run.sh.

PELLASTRA_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libbox2d-dev rapidjson-dev libjsoncpp-dev libtinyxml2-dev
  libcurl4-openssl-dev libpng-dev libwebp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  libfreetype-dev fonts-dejavu-core fonts-noto-cjk fonts-tlwg-loma-ttf fonts-lohit-deva
  libcairo2-dev fonts-liberation2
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
