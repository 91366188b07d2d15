#!/usr/bin/env bash
# The SDL front end's figures, side by side with a bare SDL program that opens the same window
# and presents one cleared frame (the floor):
#   - time from process start to the first presented frame of the main menu (median of runs),
#   - median frame time of the busiest scene at 1920x1080, drawn offscreen (frontend_frame),
#   - peak memory of the game through the splash into the menu (default window and 1920x1080),
#     and of the floor.
# Runs under Xvfb when there is no display and xvfb-run is installed, else on SDL's offscreen
# video driver. Usage: bench/frontend.sh [runs]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-15}"

if [ -z "${DISPLAY:-}" ] && [ -z "${CAKEDAY_BENCH_UNDER_X:-}" ] && command -v xvfb-run >/dev/null; then
  export CAKEDAY_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
  where="SDL offscreen video driver"
else
  where="X display $DISPLAY"
fi

scripts/ensure-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF -DCAKEDAY_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target cakeday frontend_frame >/dev/null
# shellcheck disable=SC2046
c++ -std=c++20 -O2 bench/frontend/floor.cpp -o build-bench/frontend_floor $(pkg-config --cflags --libs sdl2)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
game=(build-bench/cakeday --scene MainMenu --frames 1 --settings "$tmp/settings.json" --log "$tmp/log.txt")

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ns() { local t="$EPOCHREALTIME"; echo "${t/./}000"; }

# Process start to first frame, in milliseconds: the clock is read just before the program is
# started and compared with the wall-clock time it reports for its first presented frame.
startup_floor() {
  for _ in $(seq "$runs"); do
    local t0 out
    t0=$(ns); out=$(build-bench/frontend_floor "$@")
    echo "$(( (${out%% *} - t0) / 1000 ))"
  done | median | awk '{printf "%.1f", $1 / 1000}'
}
startup_game() {
  for _ in $(seq "$runs"); do
    local t0
    t0=$(ns); "${game[@]}" --stats "$tmp/stats.json" "$@" >/dev/null 2>&1
    echo "$(( ($(sed -n 's/.*"firstFrameEpochNs": \([0-9]*\).*/\1/p' "$tmp/stats.json") - t0) / 1000 ))"
  done | median | awk '{printf "%.1f", $1 / 1000}'
}

echo "== start-up to the first presented frame of the main menu ($where, median of $runs runs)"
for mode in gl software; do
  flag=(); [ "$mode" = software ] && flag=(--software)
  floor=$(startup_floor "${flag[@]}")
  silent=$(startup_game "${flag[@]}" --nosound)
  sound=$(startup_game "${flag[@]}")
  renderer=$(sed -n 's/.*"renderer": "\([a-z0-9]*\)".*/\1/p' "$tmp/stats.json")
  awk -v m="$mode" -v r="$renderer" -v f="$floor" -v g="$silent" -v s="$sound" 'BEGIN {
    printf "  %-8s (%s)  floor %6.1f ms   game %6.1f ms (%.2fx floor); with the sound device opened %6.1f ms\n",
      m, r, f, g, g / f, s }'
done

echo "== peak memory (VmHWM): the splash, then 2 s of the main menu"
for size in 1280x720 1920x1080; do
  for mode in gl software; do
    flag=(); [ "$mode" = software ] && flag=(--software)
    build-bench/cakeday --size "$size" --seconds 5 --settings "$tmp/settings.json" --log "$tmp/log.txt" \
      --stats "$tmp/mem.json" "${flag[@]}" >/dev/null 2>&1
    game_kb=$(sed -n 's/.*"peakMemoryKb": \([0-9]*\).*/\1/p' "$tmp/mem.json")
    floor_kb=$(build-bench/frontend_floor "${flag[@]}" | cut -d' ' -f2)
    awk -v z="$size" -v m="$mode" -v g="$game_kb" -v f="$floor_kb" \
      'BEGIN { printf "  %-9s %-8s game %6.1f MB   floor %6.1f MB\n", z, m, g / 1024, f / 1024 }'
  done
done
build-bench/cakeday --headless --seconds 5 --screenshot 4:"$tmp/shot.png" \
  --settings "$tmp/settings.json" --log "$tmp/log.txt" --stats "$tmp/mem.json" >/dev/null 2>&1
awk -v k="$(sed -n 's/.*"peakMemoryKb": \([0-9]*\).*/\1/p' "$tmp/mem.json")" \
  'BEGIN { printf "  headless, with a 1280x720 screenshot: %.1f MB\n", k / 1024 }'

echo "== frame time at 1920x1080, offscreen (median_ms)"
build-bench/bench/frontend_frame --benchmark_min_time=1
