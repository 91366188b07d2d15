# shellcheck shell=bash
# Sourced by the scripts that install Debian packages: which of a list are missing, and an
# apt-get that waits for apt's locks instead of stopping.
#
# A fresh Debian or Ubuntu machine often runs its own updates at first boot, and apt's locks are
# held meanwhile: wait for them (at most lock_wait seconds, 600 unless set) and say so.

# missing_packages PKG...: sets the array `missing` to those not installed.
missing_packages() {
  missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
}

# apt_get ARGS...: apt-get that waits while another program holds apt's locks. Installing waits
# inside apt (DPkg::Lock::Timeout, which apt reports as it waits); the lock of the package lists
# that an update takes is not covered by that option, so a refusal for a lock is tried again here.
apt_get() {
  : "${lock_wait:=600}"
  : "${apt_deadline:=$((SECONDS + lock_wait))}"
  local errors said=""
  errors=$(mktemp)
  while :; do
    local left=$((apt_deadline - SECONDS)) status=0
    [ "$left" -gt 0 ] || left=0
    LC_ALL=C apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$errors" && [ "$SECONDS" -lt "$apt_deadline" ]; then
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
