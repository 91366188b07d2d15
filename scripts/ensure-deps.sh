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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A fresh Debian or Ubuntu machine often runs its own updates at first boot, and apt's locks are
# held meanwhile: wait for them rather than stop, and say so.
lock_wait=600
deadline=$((SECONDS + lock_wait))

# apt-get that waits while another program holds apt's locks. Installing waits inside apt
# (DPkg::Lock::Timeout, which apt reports as it waits); the lock of the package lists that an
# update takes is not covered by that option, so a refusal for a lock is tried again here.
apt_get() {
  local errors said=""
  errors=$(mktemp)
  while :; do
    local left=$((deadline - SECONDS)) status=0
    [ "$left" -gt 0 ] || left=0
    LC_ALL=C apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$errors" && [ "$SECONDS" -lt "$deadline" ]; then
      if [ -z "$said" ]; then
        echo "Another program is using apt ($(grep -o -m1 'held by process.*' "$errors" || echo 'its lock is taken'))."
        echo "Waiting for it to finish, at most $((lock_wait / 60)) minutes..."
        said=1
      fi
      sleep 5
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}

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
