#!/usr/bin/env bash
# The browser benchmark (on demand, not a test): builds the game for the browser and the bare SDL
# page beside it with the same libraries, measures both in one headless Chromium from 127.0.0.1
# (bench/web/measure.py: download size, first frame, frames in the menu and the batter scene),
# writes bench/results/web.json and prints the table docs/PERFORMANCE.md shows.
#
#   bench/web.sh [RUNS]          # RUNS first visits of each page (default 5)
#   python3 bench/tables.py --write docs/PERFORMANCE.md    # then, to put the figures in the page
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
out=${CAKEDAY_WEB_BUILD:-$repo/build-web}
bare=$repo/build-web-bare

"$repo/scripts/web/build.sh"
prefix=$("$repo/scripts/web/ensure-toolchain.sh" | tail -n 1)
# shellcheck source=/dev/null
source "$prefix/env.sh"
emcmake cmake -S "$repo/bench/web/bare" -B "$bare" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$bare" | tail -n 1

/usr/bin/python3 "$repo/bench/web/measure.py" "$out" "$bare" --runs "$runs" \
  --out "$repo/bench/results/web.json" >/dev/null
/usr/bin/python3 "$repo/bench/tables.py" | sed -n '/^\*\*In the browser/,$p'
