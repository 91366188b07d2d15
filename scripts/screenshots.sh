#!/usr/bin/env bash
# Makes every picture of docs/screenshots/ again from the game itself: headless runs, the demo
# robot or the input scripts in scripts/screenshots/, a fixed seed and fresh settings for each
# run, so the same build makes the same pictures. The times are picked from the runs' traces
# (the robot logs each gesture as it starts it); after a change of timing, look at the pictures.
#
# Usage: scripts/screenshots.sh [OUT]   (default docs/screenshots)
#        B=binary (default build/cakeday)
# Exits non-zero when a run fails, a gate cannot be answered, or a picture did not come out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screenshots}"
B="${B:-$root/build/cakeday}"
inputs="$root/scripts/screenshots"
[ -x "$B" ] || { echo "no game binary at $B (build it, or set B=)" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
runs=0

# The cakes a run finds in its gallery: none, or the pictures in this folder.
gallery_from=""
# game SIZE SECONDS [options...]: one headless run with its own settings, gallery and log, and a
# trace.
game() {
  local size="$1" seconds="$2"
  shift 2
  runs=$((runs + 1))
  # Every launch through the splash turns the sound on; a run that starts in a later scene starts
  # from the settings such a launch leaves, so the sound buttons look as a child sees them. The
  # gallery is kept beside the settings: a folder of its own for each run, so that no run shows
  # the cakes another one kept.
  mkdir -p "$tmp/run$runs"
  printf '{"format": "cakeday-settings", "version": 1, "values": {"sounds": 1}}\n' >"$tmp/run$runs/settings.json"
  if [ -n "$gallery_from" ]; then
    mkdir -m 700 "$tmp/run$runs/gallery"
    cp "$gallery_from"/* "$tmp/run$runs/gallery/"
  fi
  if ! timeout 120 "$B" --headless --nosound --seed 7 --size "$size" --seconds "$seconds" \
    --settings "$tmp/run$runs/settings.json" --log "$tmp/log$runs.txt" --trace "$tmp/trace$runs.jsonl" \
    "$@" >/dev/null 2>&1; then
    echo "run $runs failed: $B --headless --size $size --seconds $seconds $*" >&2
    sed 's/^/  /' "$tmp/log$runs.txt" >&2 || true
    exit 1
  fi
}
# at T NAME: the screenshot option for a picture NAME.png taken at game time T.
at() { printf -- '--screenshot\n%s:%s/%s.png\n' "$1" "$out" "$2"; }
shots() {
  local args=()
  while [ $# -gt 1 ]; do
    mapfile -t -O "${#args[@]}" args < <(at "$1" "$2")
    shift 2
  done
  printf '%s\n' "${args[@]}"
}
# play SIZE SECONDS [options...] -- T NAME T NAME ...
play() {
  local size="$1" seconds="$2" opts=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    opts+=("$1")
    shift
  done
  shift
  local pictures=()
  mapfile -t pictures < <(shots "$@")
  game "$size" "$seconds" "${opts[@]}" "${pictures[@]}"
  # A picture asked for past the end of the run is not made, and the run still succeeds.
  while [ $# -gt 1 ]; do
    [ -s "$out/$2.png" ] || { echo "run $runs did not make $2.png (at $1 s of $seconds)" >&2; exit 1; }
    shift 2
  done
}

# One whole round by the demo robot, from the splash to the menu again.
play 960x540 62 --autoplay -- \
  1.5 playthrough_01_splash 4.9 playthrough_02_menu 12 playthrough_03_batter_pour \
  27 playthrough_04_batter_mix 34 playthrough_05_oven_baking 38.6 playthrough_06_oven_baked \
  43 playthrough_07_cream 48.2 playthrough_08_decorating_doll 50.3 playthrough_09_decorating_design \
  51.6 playthrough_10_eating_greeting 55.2 playthrough_11_eating_bites \
  59.4 playthrough_12_eating_end 61.2 playthrough_13_menu_again

# The splash and the menu, on the screen shapes the game is made for.
play 1280x720 2 -- 1.5 splash
play 1280x720 3 --scene MainMenu -- 2.5 menu
play 1024x768 3 --scene MainMenu -- 2.5 main_menu_4x3
play 1680x720 3 --scene MainMenu -- 2.5 main_menu_21x9
play 1280x720 4 --scene MainMenu --input "$inputs/menu_exit.input" -- 3.2 menu_exit_panel
play 1280x720 4 --scene MainMenu --input "$inputs/menu_rate.input" -- 3.2 menu_rate_panel
play 1280x720 4 --scene MainMenu --input "$inputs/menu_privacy.input" -- 3.5 grown_ups_gate
# The gallery: its board empty, then with three cakes (the door shows the newest), one shown big.
# The cakes are the ones the game keeps: each run starts from the gallery the one before left and
# adds the cake it serves (the plain one, then the robot's decorated ones).
play 1280x720 3 --scene MainMenu --input "$inputs/gallery.input" -- 2.6 gallery_empty
game 640x360 3 --scene Scene5
gallery_from="$tmp/run$runs/gallery"
game 640x360 53 --autoplay
gallery_from="$tmp/run$runs/gallery"
game 640x360 8 --scene Scene4 --autoplay
gallery_from="$tmp/run$runs/gallery"
play 1280x720 4 --scene MainMenu --input "$inputs/gallery.input" -- \
  1.5 gallery_door 2.6 gallery_board 3.6 gallery_big
gallery_from=""
# The loading cover over the batter scene while the kitchen gets ready.
play 1280x720 4 --scene Scene1 -- 3.3 loading_cover

# The batter, step by step, as the robot plays it.
# The ingredients stand ready as the loading cover lifts (nobody touching yet).
play 1280x720 5 --scene Scene1 -- 4.5 batter_1_arrival
play 1280x720 26 --scene Scene1 --autoplay -- \
  4.6 batter_2_corn_flour 7.5 batter_3_sugar 10.4 batter_4_baking_powder \
  13.3 batter_5_flour 16.2 batter_6_milk 19.9 batter_7_egg 22.5 batter_8_mixing 25.0 batter_9_done

# The oven: the robot opens it and puts the bowl in; by hand, it bakes until the timer stops on 0
# (the robot would open it on the baked cake at once).
play 1280x720 5 --scene Scene2 --autoplay -- \
  0.3 oven_1_ready 0.9 oven_2_open 1.6 oven_3_carry 2.2 oven_4_bowl_in 4.5 oven_5_countdown
play 1280x720 14 --scene Scene2 --input "$inputs/oven.input" -- \
  10.6 oven_6_baked 12.9 oven_7_zero 13.6 oven_8_cake_out
play 1680x720 5 --scene Scene2 --autoplay -- 4.5 oven_21x9

# The filling, by hand: the bag carried on, off (the cream waits) and on again.
play 1280x720 9 --scene Scene3 --input "$inputs/filling.input" -- \
  0.9 filling_1_arriving 1.9 filling_2_ready 3.0 filling_3_creaming 4.2 filling_4_off_the_cake \
  5.5 filling_5_creaming_again 5.8 filling_6_done 8.4 filling_7_next
play 960x720 4 --scene Scene3 --autoplay -- 3.0 filling_4x3

# Decorating, as the robot plays it.
play 1280x720 5 --scene Scene4 --autoplay -- \
  0.4 decorating_1_dolls 1.0 decorating_2_pulling 2.0 decorating_3_doll_placed \
  2.6 decorating_4_designs 4.3 decorating_5_design_placed_next

# The end buttons of the eating scene on 4:3 and 21:9 screens.
play 1024x768 11 --scene Scene5 --input "$inputs/eating_bites.input" -- 10.5 eating_end_4x3
play 1680x720 11 --scene Scene5 --input "$inputs/eating_bites.input" -- 10.5 eating_end_21x9

# The idle hand: nobody touches the step shown (the oven after a tap on its button at 4 s, the
# end buttons after ten bites); each picture a second after the hand came.
play 1280x720 9 --scene Scene1 -- 8.0 hint_batter
play 1280x720 12 --scene Scene2 --input "$inputs/oven_tap.input" -- 11.0 hint_oven
play 1280x720 6 --scene Scene3 -- 5.5 hint_filling
play 1280x720 5 --scene Scene4 -- 4.0 hint_decorating
play 1280x720 6 --scene Scene5 -- 5.8 hint_eating
play 1280x720 13 --scene Scene5 --input "$inputs/eating_bites.input" -- 12.3 hint_eating_end

# The pause card, then the grown-ups' panel behind the gate. The gate's numbers are random, so a
# first run reads them and the keys' places from the trace, and a second run taps them.
play 960x540 3 --scene Scene3 --input "$inputs/pause.input" -- 2.9 pause_panel
probes=(--probe 5.0:GateNumbers)
for d in 0 1 2 3 4 5 6 7 8 9; do probes+=(--probe "5.0:GateKey$d"); done
game 960x540 5.1 --scene Scene3 --input "$inputs/pause.input" "${probes[@]}"
trace="$tmp/trace$runs.jsonl"
words="$(grep '"name":"GateNumbers"' "$trace" | sed -nE 's/.*"text":"([^"]*)".*/\1/p' || true)"
[ -n "$words" ] || { echo "the grown-ups' gate did not open (no GateNumbers in the trace)" >&2; exit 1; }
cp "$inputs/pause.input" "$tmp/gate.input"
t=5.5
for word in ${words//,/ }; do
  case "$word" in
    zero) d=0 ;; one) d=1 ;; two) d=2 ;; three) d=3 ;; four) d=4 ;;
    five) d=5 ;; six) d=6 ;; seven) d=7 ;; eight) d=8 ;; nine) d=9 ;;
    *) echo "the gate asks for \"$word\", which is no number" >&2; exit 1 ;;
  esac
  read -r x y < <(grep "\"name\":\"GateKey$d\"" "$trace" | sed -nE 's/.*"position":\[([^,]+),([^,]+),.*/\1 \2/p' || true)
  [ -n "${x:-}" ] || { echo "no place for the gate's key $d in the trace" >&2; exit 1; }
  printf '{"t": %s, "phase": "down", "wx": %s, "wy": %s}\n{"t": %s, "phase": "up", "wx": %s, "wy": %s}\n' \
    "$t" "$x" "$y" "$(awk -v t="$t" 'BEGIN { print t + 0.1 }')" "$x" "$y" >>"$tmp/gate.input"
  t="$(awk -v t="$t" 'BEGIN { print t + 0.5 }')"
done
# Then the grown-ups' "clear the gallery", which asks first.
printf '{"t": 8.2, "phase": "down", "wx": 2.1, "wy": -1.15}\n{"t": 8.3, "phase": "up", "wx": 2.1, "wy": -1.15}\n' >>"$tmp/gate.input"
play 960x540 9 --scene Scene3 --input "$tmp/gate.input" -- 7.9 pause_grown_ups 8.8 grown_ups_clear_gallery
grep -q '"action":"passed"' "$tmp/trace$runs.jsonl" || { echo "the gate's numbers were tapped but it did not pass" >&2; exit 1; }

echo "made $(find "$out" -maxdepth 1 -name '*.png' | wc -l) pictures in $out ($runs runs)"
