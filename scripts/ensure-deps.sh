#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, if any are missing.
# As root it installs them with apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  fonts-comic-neue fonts-dejavu-core clang-format
  clang libclang-rt-dev
  libvorbis-dev desktop-file-utils appstream file
)

. "$(dirname "$0")/apt-get-waiting.sh"
missing=()
missing_packages "${packages[@]}"
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  echo "(If another program is using apt, as a fresh machine's first updates do, this waits for it.)"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Some packages the game needs are missing. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
