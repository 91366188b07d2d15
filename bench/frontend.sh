#!/usr/bin/env bash
# The SDL front end's figures, each beside a bare SDL program measured in the same run (the
# floor, bench/frontend/floor.cpp: the same window, cleared and presented in the game's loop):
#   - every scene of the catalogue in a 1920x1080 window: median, 99th percentile and worst
#     frame, from the end of one frame's pause to the end of its present, as --stats reports it;
#   - the longest frame from the splash into the menu, on a first start (empty picture cache) and
#     on a second one;
#   - time from process start to the first presented frame, also pinned to two cores;
#   - peak memory of the game at 1280x720, through the splash into the menu and through the robot's
#     play of every scene, without sound and with it;
#   - what sprites, turned sprites, particles and masks cost to draw (bench/frontend_frame).
#   - memory through 600 random resizes of a GL window (bench/window_resize.sh).
#   - the longest frame while the demo robot plays through every scene, changes included.
# Runs under Xvfb when there is no display (installs xvfb when run as root, else says how).
# Besides what it prints, it writes its figures as JSON into bench/results/ (or OUT=DIR): one file
# per renderer (frontend-gl.json, frontend-software.json), each figure beside its floor from the
# same run, the drawing costs (frontend-frame.json) and the resizes (frontend-resize.json);
# bench/tables.py makes the tables of docs/PERFORMANCE.md from them.
# Usage: bench/frontend.sh [runs] [frames] [seconds of play]   (default 9, 600, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-9}"
frames="${2:-600}"
play="${3:-60}"

if [ -z "${DISPLAY:-}" ] && [ -z "${CAKEDAY_BENCH_UNDER_X:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth
    else
      echo "The window figures need an X server. Install one with:"
      echo "  sudo apt-get install -y xvfb xauth"
      exit 1
    fi
  fi
  export CAKEDAY_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
command -v jq >/dev/null || { echo "bench/frontend.sh reads the game's figures with jq: sudo apt-get install -y jq"; exit 1; }

scripts/ensure-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF -DCAKEDAY_BENCH=ON >/dev/null
cmake --build build-bench -j 6 --target cakeday frontend_frame >/dev/null
# shellcheck disable=SC2046
c++ -std=c++20 -O2 bench/frontend/floor.cpp -o build-bench/frontend_floor $(pkg-config --cflags --libs sdl2)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
results="${OUT:-bench/results}"
mkdir -p "$results"
# Each renderer's figures gather here, one JSON object per line, put together at the end.
for mode in gl software; do : >"$tmp/$mode.figures"; done
figure() { jq -cn "$@" >>"$tmp/$mode.figures"; }
# The game's picture cache lives here for the run, so the user's own is neither used nor filled.
export CAKEDAY_CACHE_DIR="$tmp/cache"
game=(build-bench/cakeday --settings "$tmp/settings.json" --log "$tmp/log.txt")
scenes=$(jq -r '.scenes[].name' assets/scenes/catalogue.json)

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
ns() { local t="$EPOCHREALTIME"; echo "${t/./}000"; }
mode_flag() { [ "$1" = software ] && echo --software || true; }

echo "== frames in a 1920x1080 window ($frames frames a scene; floor: the bare window, same loop)"
echo "   command: build-bench/cakeday --scene NAME --size 1920x1080 --frames $frames --nosound --stats FILE"
for mode in gl software; do
  # shellcheck disable=SC2046
  read -r _ _ fmed fp99 fworst <<<"$(build-bench/frontend_floor $(mode_flag $mode) --size 1920x1080 --frames "$frames")"
  printf "  %-8s floor: median %6.2f ms  p99 %6.2f ms  worst %6.2f ms\n" "$mode" "$fmed" "$fp99" "$fworst"
  figure --argjson m "$fmed" --argjson p "$fp99" --argjson w "$fworst" \
    '{frameFloor: {medianMs: $m, p99Ms: $p, worstMs: $w}}'
  for scene in $scenes; do
    # shellcheck disable=SC2046
    "${game[@]}" $(mode_flag $mode) --scene "$scene" --size 1920x1080 --frames "$frames" --nosound \
      --stats "$tmp/frames.json" >/dev/null 2>&1 || { echo "  $mode $scene: the game failed"; continue; }
    jq -r --arg s "$scene" '.scenes[] | select(.name == $s) | "\(.frames) \(.medianFrameMs) \(.p99FrameMs) \(.worstFrameMs) \(.medianPresentMs)"' \
      "$tmp/frames.json" | while read -r n med p99 worst present; do
      figure --arg s "$scene" --argjson n "$n" --argjson m "$med" --argjson p "$p99" --argjson w "$worst" \
        --argjson pr "$present" '{scenes: [{name: $s, frames: $n, medianMs: $m, p99Ms: $p, worstMs: $w, medianPresentMs: $pr}]}'
      awk -v m="$mode" -v s="$scene" -v n="$n" -v a="$med" -v b="$p99" -v c="$worst" -v p="$present" \
        -v fa="$fmed" -v fb="$fp99" -v fc="$fworst" 'BEGIN {
        printf "  %-8s %-9s median %6.2f ms (%4.2fx)  p99 %6.2f ms (%4.2fx)  worst %7.2f ms (%4.2fx)  present %5.2f ms  [%d frames]\n",
          m, s, a, a / fa, b, b / fb, c, c / fc, p, n }'
    done
  done
done

echo "== longest frame from the splash into the menu (8 s), first start with an empty picture cache, then a second"
for mode in gl software; do
  rm -rf "$CAKEDAY_CACHE_DIR"
  for start in first second; do
    # shellcheck disable=SC2046
    "${game[@]}" $(mode_flag $mode) --seconds 8 --nosound --stats "$tmp/run.json" >/dev/null 2>&1
    jq -r --arg m "$mode" --arg s "$start" '"  \($m) \($s) start: worst frame \(.worstFrameMs | . * 100 | round / 100) ms; per scene: " + ([.scenes[] | "\(.name) \(.worstFrameMs | . * 100 | round / 100)"] | join(", "))' "$tmp/run.json"
    figure --arg s "$start" --slurpfile r "$tmp/run.json" \
      '{splashToMenu: {($s): {worstMs: $r[0].worstFrameMs, worstScene: ($r[0].scenes | max_by(.worstFrameMs) | .name)}}}'
  done
done

echo "== longest frame while the demo robot plays from the splash through the cooking scenes (${play}s, 1920x1080), first start with an empty picture cache, then a second"
echo "   command: build-bench/cakeday --autoplay --seconds $play --size 1920x1080 --nosound --stats FILE"
for mode in gl software; do
  rm -rf "$CAKEDAY_CACHE_DIR"
  for start in first second; do
    # shellcheck disable=SC2046
    "${game[@]}" $(mode_flag $mode) --autoplay --seconds "$play" --size 1920x1080 --nosound \
      --stats "$tmp/play.json" >/dev/null 2>&1 || { echo "  $mode $start start: the game failed"; continue; }
    jq -r --arg m "$mode" --arg s "$start" '"  \($m) \($s) start: worst frame \(.worstFrameMs | . * 10 | round / 10) ms (first frame \(.firstFrameMs | round) ms, start-up); per scene: " + ([.scenes[] | "\(.name) \(.worstFrameMs | . * 10 | round / 10)"] | join(", "))' "$tmp/play.json"
    figure --arg s "$start" --slurpfile r "$tmp/play.json" \
      '{robotPlay: {($s): {worstMs: $r[0].worstFrameMs, worstScene: ($r[0].scenes | max_by(.worstFrameMs) | .name)}}}'
  done
done

startup_floor() {
  for _ in $(seq "$runs"); do
    local t0 out
    t0=$(ns); out=$("$@")
    echo "$(( (${out%% *} - t0) / 1000 ))"
  done | median | awk '{printf "%.1f", $1 / 1000}'
}
startup_game() {
  for _ in $(seq "$runs"); do
    local t0
    t0=$(ns); "$@" --scene MainMenu --frames 1 --stats "$tmp/stats.json" >/dev/null 2>&1
    echo "$(( ($(jq -r .firstFrameEpochNs "$tmp/stats.json") - t0) / 1000 ))"
  done | median | awk '{printf "%.1f", $1 / 1000}'
}

echo "== start-up to the first presented frame of the main menu, 1920x1080 (median of $runs runs, second start)"
for pin in "" "taskset -c 0,1"; do
  for mode in gl software; do
    # shellcheck disable=SC2086,SC2046
    floor=$(startup_floor $pin build-bench/frontend_floor $(mode_flag $mode) --size 1920x1080)
    # shellcheck disable=SC2086,SC2046
    silent=$(startup_game $pin "${game[@]}" $(mode_flag $mode) --size 1920x1080 --nosound)
    awk -v m="$mode" -v p="${pin:-all cores}" -v f="$floor" -v g="$silent" 'BEGIN {
      printf "  %-8s %-15s floor %6.1f ms   game %6.1f ms (%.2fx)\n", m, p, f, g, g / f }'
    figure --arg k "$([ -n "$pin" ] && echo twoCores || echo allCores)" --argjson f "$floor" --argjson g "$silent" \
      '{startup: {($k): {gameMs: $g, floorMs: $f}}}'
  done
done

echo "== peak memory (VmHWM) at 1280x720: the splash into the menu (8 s), then the demo robot's play through every scene (${play}s); the 720p picture cache starts empty"
echo "   command: build-bench/cakeday --size 1280x720 [--autoplay] --seconds S --nosound --stats FILE"
echo "   then the robot's play again with sound, on SDL's dummy device (mixed and paced as on a real one; picture cache warm)"
for mode in gl software; do
  # shellcheck disable=SC2046
  floor_kb=$(build-bench/frontend_floor $(mode_flag $mode) --size 1280x720 --frames 60 | cut -d' ' -f2)
  # What the renderer itself charges a program that draws any picture (beside, not instead of,
  # the bare window).
  # shellcheck disable=SC2046
  picture_kb=$(build-bench/frontend_floor $(mode_flag $mode) --picture --size 1280x720 --frames 60 | cut -d' ' -f2)
  awk -v m="$mode" -v p="$picture_kb" -v f="$floor_kb" \
    'BEGIN { printf "  %-8s the bare window drawing one small picture: %6.1f MiB (+%.1f MiB over the bare window)\n", m, p / 1024, (p - f) / 1024 }'
  figure --argjson f "$floor_kb" --argjson p "$picture_kb" '{memory: {floorKb: $f, floorWithPictureKb: $p}}'
  for run in "8 --nosound" "$play --autoplay --nosound" "$play --autoplay"; do
    # shellcheck disable=SC2046,SC2086
    SDL_AUDIODRIVER=dummy "${game[@]}" $(mode_flag $mode) --size 1280x720 --seconds $run --stats "$tmp/mem.json" >/dev/null 2>&1
    game_kb=$(jq -r .peakMemoryKb "$tmp/mem.json")
    what="splash, menu"
    [ "$run" = "8 --nosound" ] || what="robot's play"
    [ "$run" = "$play --autoplay" ] && what="robot, sound"
    key=splashMenuKb
    [ "$run" = "8 --nosound" ] || key=robotKb
    [ "$run" = "$play --autoplay" ] && key=robotSoundKb
    figure --arg k "$key" --argjson g "$game_kb" '{memory: {($k): $g}}'
    awk -v m="$mode" -v w="$what" -v g="$game_kb" -v f="$floor_kb" \
      -v p="$picture_kb" \
      'BEGIN { printf "  %-8s %-13s game %6.1f MiB   floor %6.1f MiB   (+%.1f MiB; +%.1f over one picture drawn)\n", m, w, g / 1024, f / 1024, (g - f) / 1024, (g - p) / 1024 }'
  done
done

echo "== drawing costs at 1920x1080 (median_ms; software into memory, GL on a hidden window)"
build-bench/bench/frontend_frame --benchmark_min_time=1 --benchmark_out="$results/frontend-frame.json" \
  --benchmark_out_format=json

for mode in gl software; do
  jq -s --arg mode "$mode" --arg date "$(date -u +%Y-%m-%dT%H:%MZ)" \
    --arg commit "$(git rev-parse --short HEAD 2>/dev/null || echo unknown)" --argjson cores "$(nproc)" \
    --argjson runs "$runs" --argjson frames "$frames" --argjson play "$play" \
    '(map(del(.scenes)) | reduce .[] as $f ({}; . * $f)) as $merged
     | {renderer: $mode, date: $date, commit: $commit, cores: $cores,
        settings: {runs: $runs, framesPerScene: $frames, secondsOfPlay: $play}}
       + $merged + {scenes: ([.[] | .scenes // empty] | add)}' "$tmp/$mode.figures" >"$results/frontend-$mode.json"
done

echo "== memory through 600 random resizes of a GL window (bench/window_resize.sh)"
# A window that grows past the limit still has its figures written, and fails the run after.
resized=0
B=build-bench/cakeday bench/window_resize.sh | tee "$tmp/resize.txt" || resized=$?
tail -1 "$tmp/resize.txt" | sed -nE 's/.* ([0-9]+) random resizes.*: ([0-9.]+) MiB at the start, ([0-9.]+) MiB after .*limit ([0-9]+).*/\1 \2 \3 \4/p' |
  while read -r n start end limit; do
    jq -n --argjson n "$n" --argjson s "$start" --argjson e "$end" --argjson l "$limit" \
      '{resizes: $n, startMiB: $s, endMiB: $e, limitMiB: $l}' >"$results/frontend-resize.json"
  done
echo "== figures written to $results/"
exit "$resized"
