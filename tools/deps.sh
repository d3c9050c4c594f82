#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Sourced by ./run and ./test; also runnable on its own. `tools/deps.sh arm64` also installs
# the aarch64 cross compiler, the arm64 libraries and qemu for tools/test-arm64 (about 1 GB;
# only when asked).
set -euo pipefail

BRAWNLANE_PACKAGES=(
  g++ cmake ninja-build pkg-config git lld
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libspdlog-dev libcli11-dev libstb-dev libzip-dev python3-glad
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fontconfig
  libgl1-mesa-dri libegl-mesa0 libegl1 libgl1 libgles2
  xvfb xauth clang-format
)
# The fuzz preset builds with clang and libFuzzer; only a fuzz build asks for them. Debian's
# clang 14 cannot compile libstdc++ 12's ranges, and the sanitizer runtimes are only a
# recommendation of clang, so both are named.
BRAWNLANE_FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

# The arm64 build: Debian's cross compiler, the :arm64 builds of the libraries above (multiarch,
# next to the amd64 ones) and the user-mode emulator. libjack-dev/libjack0 are named because
# SDL_mixer's fluidsynth otherwise pulls jackd2, which conflicts with the amd64 libjack0.
BRAWNLANE_ARM64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user-static
  libsdl2-dev:arm64 libsdl2-ttf-dev:arm64 libsdl2-mixer-dev:arm64 libfreetype-dev:arm64
  libharfbuzz-dev:arm64 libjack-dev:arm64 libjack0:arm64
  libbullet-dev:arm64 libsqlite3-dev:arm64 libspdlog-dev:arm64 libstb-dev:arm64
  libzip-dev:arm64 libfontconfig-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
  libgl1-mesa-dri:arm64 libegl-mesa0:arm64 libegl1:arm64 libgles2:arm64
)

brawnlane_missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s\n' "$p"
    fi
  done
}

brawnlane_install_deps() {
  local missing wanted=("${BRAWNLANE_PACKAGES[@]}")
  [ "${BRAWNLANE_PRESET:-dev}" = fuzz ] && wanted+=("${BRAWNLANE_FUZZ_PACKAGES[@]}")
  mapfile -t missing < <(brawnlane_missing_packages "${wanted[@]}")
  brawnlane_apt_install "${missing[@]}"
}

brawnlane_install_arm64_deps() {
  brawnlane_install_deps
  local missing
  mapfile -t missing < <(brawnlane_missing_packages "${BRAWNLANE_ARM64_PACKAGES[@]}")
  [ "${#missing[@]}" -eq 0 ] && return 0
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg"
    brawnlane_as_root dpkg --add-architecture arm64
  fi
  brawnlane_apt_install "${missing[@]}"
}

# Runs a command as root: directly, through sudo, or not at all (false, with a message).
brawnlane_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "error: not root and sudo is not available; run as root: $*" >&2
    return 1
  fi
}

brawnlane_apt_install() {
  local missing=("$@")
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
  case "${1:-}" in
    "") brawnlane_install_deps ;;
    arm64) brawnlane_install_arm64_deps ;;
    *) echo "usage: tools/deps.sh [arm64]" >&2; exit 2 ;;
  esac
fi
