#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (or $CAKEDAY_WEB_BUILD): index.html and its
# scripts, cakeday.js, cakeday.wasm and cakeday.data (the assets, the sounds and the fonts).
#
#   scripts/web/build.sh
#
# It makes sure of the toolchain and the libraries (scripts/web/ensure-toolchain.sh, cached per
# machine), builds the game's own sound and icon tools natively in build-web/native/ (the sounds
# are made at build time), then the game with emcmake in build-web/game/. With all of that done
# before, a run takes seconds. When scripts/web/package.sh is there, it ends by adding what makes
# the page installable and playable offline.
#
# Settings (environment): CAKEDAY_WEB_BUILD, CAKEDAY_WEB_JOBS (default: 5), CAKEDAY_WEB_NATIVE_BUILD
# (a native build folder to take the tools from; default build-web/native), and those of
# ensure-toolchain.sh.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${CAKEDAY_WEB_BUILD:-$repo/build-web}
jobs=${CAKEDAY_WEB_JOBS:-5}
mkdir -p "$out"
out=$(cd "$out" && pwd)
log=$out/build.log
: >"$log"

# Runs a build step into the log; on failure shows the log's end and stops.
step() {
  local what=$1 start=$SECONDS
  shift
  printf '  %-24s' "$what"
  if ! "$@" >>"$log" 2>&1; then
    echo "FAILED"
    echo "--- last lines of $log ---"
    tail -n 40 "$log"
    exit 1
  fi
  echo "$((SECONDS - start)) s"
}

prefix=$("$repo/scripts/web/ensure-toolchain.sh" | tail -n 1)
# shellcheck source=/dev/null
source "$prefix/env.sh"

# The native tools come from a build folder of their own, or from one the caller has already
# built (the test run passes the desktop's), which saves compiling the game natively twice.
native=${CAKEDAY_WEB_NATIVE_BUILD:-$out/native}
if [ ! -f "$native/CMakeCache.txt" ]; then
  step "native tools configure" cmake -S "$repo" -B "$native" -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF
fi
native=$(cd "$native" && pwd)
step "sounds, icon, pictures" cmake --build "$native" -j "$jobs" --target cakeday_packed_sounds cakeday_icon \
  cakeday_start_pictures

if [ ! -f "$out/game/CMakeCache.txt" ] ||
  ! grep -qxF "CAKEDAY_WEB_NATIVE:PATH=$native" "$out/game/CMakeCache.txt"; then
  step "game configure" emcmake cmake -S "$repo" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCAKEDAY_WERROR=ON -DCAKEDAY_WEB_PREFIX="$prefix" -DCAKEDAY_WEB_OUT="$out" \
    -DCAKEDAY_WEB_NATIVE="$native"
fi
step "game build" cmake --build "$out/game" -j "$jobs"

if [ -x "$repo/scripts/web/package.sh" ]; then
  step "package" "$repo/scripts/web/package.sh" "$out"
fi

size_of() {
  local raw gz
  raw=$(stat -c %s "$1")
  gz=$(gzip -9 -c "$1" | wc -c)
  printf '  %-14s %9d bytes, gzipped %9d\n' "$(basename "$1")" "$raw" "$gz"
}
echo "Download:"
for f in "$out"/index.html "$out"/*.js "$out"/cakeday.wasm "$out"/cakeday.data; do
  [ -f "$f" ] && size_of "$f"
done
echo "Built: $out/index.html"
