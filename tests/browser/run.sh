#!/usr/bin/env bash
# The browser stage of ./test.sh: builds the game for the browser (scripts/web/build.sh, into
# build-web/) and plays it in headless Chromium (tests/browser/checks.py), against the desktop
# binary given (default build/cakeday) for the reference pictures.
#
# What it needs and cannot find it installs as root (Debian's chromium and python3-websocket;
# emscripten and the browser libraries through scripts/web/ensure-toolchain.sh). When that cannot
# be done (not root, no network, no source packages) the stage is skipped and says so loudly;
# CAKEDAY_BROWSER_CHECKS=0 skips it on purpose. A build or a check that fails fails the stage.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
desktop=$(realpath "${1:-$repo/build/cakeday}")
out=${CAKEDAY_WEB_BUILD:-$repo/build-web}

skip() {
  echo "=================================================================================="
  echo "browser checks SKIPPED: $*"
  echo "=================================================================================="
  exit 0
}

[ "${CAKEDAY_BROWSER_CHECKS:-1}" = 0 ] && skip "CAKEDAY_BROWSER_CHECKS=0"
[ -x "$desktop" ] || { echo "browser checks: no desktop binary at $desktop" >&2; exit 1; }

. "$repo/scripts/apt-get-waiting.sh"
missing=()
missing_packages chromium python3-websocket
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    skip "Debian packages missing (sudo apt-get install -y --no-install-recommends ${missing[*]})"
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq || true
  apt_get install -y -q --no-install-recommends "${missing[@]}" ||
    skip "could not install ${missing[*]}"
fi
python=/usr/bin/python3
"$python" -c 'import websocket' 2>/dev/null || skip "$python cannot import websocket"

# The toolchain script installs what it can and says what failed; its failing means this machine
# cannot build for the browser at all, which is a skip, not a failure of the game.
if ! toolchain_log=$("$repo/scripts/web/ensure-toolchain.sh" 2>&1); then
  echo "$toolchain_log" | tail -n 20
  skip "the browser toolchain could not be made ready (scripts/web/ensure-toolchain.sh, above)"
fi

start=$SECONDS
# The desktop's build folder has the native tools the browser build needs already built.
desktop_build=$(dirname "$desktop")
if [ -z "${CAKEDAY_WEB_NATIVE_BUILD:-}" ] && [ -f "$desktop_build/CMakeCache.txt" ]; then
  export CAKEDAY_WEB_NATIVE_BUILD=$desktop_build
fi
echo "Building the game for the browser into $out"
"$repo/scripts/web/build.sh"
echo "  built in $((SECONDS - start)) s"

# Each check has its own timeouts; this bounds the whole stage should the browser hang.
timeout --kill-after=30 "${CAKEDAY_BROWSER_TIMEOUT:-900}" \
  "$python" "$repo/tests/browser/checks.py" "$out" --desktop "$desktop" --out "$out/browser-checks"
