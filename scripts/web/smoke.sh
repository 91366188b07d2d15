#!/usr/bin/env bash
# Builds the toolchain's smoke page (scripts/web/smoke/) against the cached browser libraries,
# opens it in headless Chromium, checks that it says "smoke: ok" and reacts to a touch, takes a
# screenshot and prints the sizes of what a browser downloads.
#
# Everything goes to build-web/ (or $CAKEDAY_WEB_BUILD): native/ holds the game's own tools,
# built to make the sounds and the icon the page uses; smoke/ the page.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${CAKEDAY_WEB_BUILD:-$repo/build-web}
jobs=${CAKEDAY_WEB_JOBS:-$(nproc)}
mkdir -p "$out"
log=$out/smoke-build.log
: >"$log"

# Runs a build step into the log; on failure shows the log's end and stops.
step() {
  local what=$1 start=$SECONDS
  shift
  printf '  %-28s' "$what"
  if ! "$@" >>"$log" 2>&1; then
    echo "FAILED"
    echo "--- last lines of $log ---"
    tail -n 40 "$log"
    exit 1
  fi
  echo "$((SECONDS - start)) s"
}

if ! command -v chromium >/dev/null && [ -z "${CAKEDAY_CHROMIUM:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends chromium
  else
    echo "The smoke test needs Debian's chromium: sudo apt-get install -y --no-install-recommends chromium"
    exit 1
  fi
fi
# Debian's python3-websocket is for Debian's python3, which a python3 earlier on PATH (pyenv,
# a virtualenv) does not see.
find_python() {
  local p
  for p in /usr/bin/python3 python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import websocket' 2>/dev/null; then
      command -v "$p"
      return 0
    fi
  done
  return 1
}
if ! python=$(find_python); then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends python3-websocket
    python=$(find_python)
  else
    echo "The smoke test needs python3-websocket: sudo apt-get install -y python3-websocket"
    exit 1
  fi
fi

prefix=$("$repo/scripts/web/ensure-toolchain.sh" | tail -n 1)
# shellcheck source=/dev/null
source "$prefix/env.sh"
echo "Libraries: $prefix"

# The sounds are synthesised and packed as Ogg by the game's own tools, the icon drawn from its
# SVG: build just those, natively.
step "native tools configure" cmake -S "$repo" -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF
step "sounds and icon" cmake --build "$out/native" -j "$jobs" --target cakeday_packed_sounds cakeday_icon

generated=$out/native/generated
font=""
for f in /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf /usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf; do
  [ -f "$f" ] && font=$f && break
done
[ -n "$font" ] || { echo "No Comic Neue font: install fonts-comic-neue (scripts/ensure-deps.sh does)"; exit 1; }
files="$repo/assets/art/common/btn_next.svg@/assets/art/button.svg"
files+=";$generated/icons/48x48/cakeday.png@/assets/art/icon.png"
files+=";$generated/packed/sounds/click.ogg@/assets/sounds/click.ogg"
files+=";$generated/packed/sounds/menu_music.ogg@/assets/sounds/menu_music.ogg"
files+=";$font@/assets/fonts/ComicNeue-Bold.otf"

step "smoke configure" emcmake cmake -S "$repo/scripts/web/smoke" -B "$out/smoke" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_WEB_PREFIX="$prefix" "-DSMOKE_FILES=$files"
step "smoke build" cmake --build "$out/smoke" -j "$jobs"

echo "Running the page in headless Chromium"
# The canvas is 640x400 and centred in a 1280-pixel-wide page: touch its middle.
"$python" "$repo/scripts/web/devtools.py" "$out/smoke" smoke.html \
  --expect "smoke: ok" --fail "smoke: FAILED" \
  --tap 640,200 --expect-after-tap "smoke: finger down" \
  --screenshot "$out/smoke/smoke.png" --timeout 60

size_of() {
  local raw gz
  raw=$(stat -c %s "$1")
  gz=$(gzip -9 -c "$1" | wc -c)
  printf '  %-12s %8d bytes, gzipped %8d bytes\n' "$(basename "$1")" "$raw" "$gz"
}
echo "Download:"
for f in "$out/smoke/smoke.wasm" "$out/smoke/smoke.js" "$out/smoke/smoke.data" "$out/smoke/smoke.html"; do
  [ -f "$f" ] && size_of "$f"
done
echo "smoke: passed (screenshot $out/smoke/smoke.png)"
