#!/usr/bin/env bash
# Resident memory of the game in a GL window resized to N random sizes (64..2563 x 64..1463, one
# every 30 ms), then back at 1280x720 and left to settle: it must end within LIMIT MiB of where it
# started. A driver that keeps the memory of every size of render target it was given shows here
# as growth with the number of sizes. Exits 1 when the limit is passed. Bounded: the game is given
# --seconds and the whole run a timeout.
# Needs xdotool; runs under Xvfb when there is no display (as bench/frontend.sh does).
# Usage: bench/window_resize.sh [N] [LIMIT]   (default 600, 64); B=binary (default: a Release
# build in build-bench/), EXTRA=more options (e.g. --software), SEED= for other sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-600}"
limit_mib="${2:-64}"

if [ -z "${DISPLAY:-}" ] && [ -z "${CAKEDAY_BENCH_UNDER_X:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "needs an X server: sudo apt-get install -y xvfb xauth"; exit 1; }
  export CAKEDAY_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 2560x1440x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "bench/window_resize.sh resizes the window with xdotool: sudo apt-get install -y xdotool"; exit 1; }

if [ -z "${B:-}" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF -DCAKEDAY_BENCH=ON >/dev/null
  cmake --build build-bench -j 6 --target cakeday >/dev/null
  B=build-bench/cakeday
fi

tmp="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
export CAKEDAY_CACHE_DIR="$tmp/cache"
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }

# shellcheck disable=SC2086
"$B" --nosound --scene MainMenu --seconds 600 --settings "$tmp/settings.json" --log "$tmp/log.txt" ${EXTRA:-} >/dev/null 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --pid "$pid" | tail -1)
sleep 4
start_kb=$(rss_kb)
RANDOM=${SEED:-7}
deadline=$((SECONDS + 300))
for i in $(seq "$count"); do
  [ "$SECONDS" -lt "$deadline" ] || { echo "stopped after $i resizes: over 300 s"; break; }
  xdotool windowsize "$win" $((64 + RANDOM % 2500)) $((64 + RANDOM % 1400))
  sleep 0.03
  [ $((i % 100)) -eq 0 ] && echo "  after $i resizes: $(($(rss_kb) / 1024)) MiB"
done
xdotool windowsize "$win" 1280 720
sleep 8
end_kb=$(rss_kb)
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
awk -v s="$start_kb" -v e="$end_kb" -v n="$count" -v l="$limit_mib" 'BEGIN {
  d = (e - s) / 1024
  printf "== %d random resizes of the window: %.1f MiB at the start, %.1f MiB after (%+.1f MiB; limit %d)\n", n, s / 1024, e / 1024, d, l
  exit (d > l) ? 1 : 0 }'
