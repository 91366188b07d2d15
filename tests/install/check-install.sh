#!/usr/bin/env bash
# Installs the built game into a temporary prefix, checks the desktop files and the size, and
# starts the installed game from there with the source tree out of its reach.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --strip >/dev/null

fail() { echo "install check: $*" >&2; exit 1; }
desktop=$(ls "$prefix"/share/applications/*.desktop)
id=$(basename "$desktop" .desktop)
for f in "bin/cakeday" "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
         "share/icons/hicolor/48x48/apps/$id.png" "share/cakeday/assets/scenes/catalogue.json"; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
grep -q '^Categories=.*Game;.*KidsGame;' "$desktop" || fail "$desktop: not in Game and KidsGame"
grep -q '<content_rating' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no content rating"
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
file "$prefix/share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' || fail "the small icon is not 48x48"

size=$(du -sb "$prefix" | cut -f1)
[ "$size" -lt $((5 * 1024 * 1024)) ] || fail "installed size $size bytes, over 5 MB"
# Nothing installed may name a folder of the machine it was built on.
if grep -rlF -e "$source" -e "$(cd "$build" && pwd)" "$prefix"; then fail "the files above name the build machine's folders"; fi

# Start it as a user would: from the PATH, elsewhere, with a home of its own.
mkdir -p "$work/home" "$work/elsewhere"
run() {
  (cd "$work/elsewhere" && env -u CAKEDAY_ASSETS HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
     PATH="$prefix/bin:$PATH" cakeday "$@")
}
run --check | grep -q "scenes are fine" || fail "--check of the installed game"
# The splash plays its packed sounds; the menu is drawn with the system's fonts.
run --headless --seconds 2 --audio-out "$work/sound.wav" --trace "$work/trace.jsonl"
grep -q '"event":"sound"' "$work/trace.jsonl" || fail "the installed game played no sound"
heard=$(tail -c +45 "$work/sound.wav" | tr -d '\000' | wc -c)
[ "$heard" -gt 10000 ] || fail "the installed game's sound is silent"
run --headless --seconds 3 --scene MainMenu --screenshot "2:$work/menu.png"
[ -s "$work/menu.png" ] || fail "no screenshot from the installed game"
[ -s "$work/home/data/CakeDay/cakeday/settings.json" ] || [ ! -e "$work/home/data/CakeDay" ] ||
  fail "settings folder made but empty"
echo "installed $((size / 1024)) kB; the installed game runs"
