#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Sourced by ./run and ./test; also runnable on its own.
set -euo pipefail

BRAWNLANE_PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libspdlog-dev libcli11-dev libstb-dev python3-glad
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fontconfig
  libgl1-mesa-dri libegl-mesa0 libegl1 libgl1 libgles2
  xvfb xauth clang-format
)
# The fuzz preset builds with clang and libFuzzer; only a fuzz build asks for them. Debian's
# clang 14 cannot compile libstdc++ 12's ranges, and the sanitizer runtimes are only a
# recommendation of clang, so both are named.
BRAWNLANE_FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

brawnlane_missing_packages() {
  local p wanted=("${BRAWNLANE_PACKAGES[@]}")
  [ "${BRAWNLANE_PRESET:-dev}" = fuzz ] && wanted+=("${BRAWNLANE_FUZZ_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s\n' "$p"
    fi
  done
}

brawnlane_install_deps() {
  local missing
  mapfile -t missing < <(brawnlane_missing_packages)
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local apt=(apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      apt=(sudo apt-get)
    else
      echo "error: these Debian packages are missing and I am not root and sudo is not available:" >&2
      echo "  ${missing[*]}" >&2
      echo "Install them with: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${apt[@]}" update -qq || true
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  brawnlane_install_deps
fi
