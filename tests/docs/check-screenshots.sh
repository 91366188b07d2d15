#!/usr/bin/env bash
# scripts/screenshots.sh still makes every picture of docs/screenshots/: run into a temporary
# folder, each committed picture must come out again as a PNG of the same width and height, and
# nothing else may come out (a picture the folder lacks is one nobody has looked at).
# Usage: check-screenshots.sh BINARY SOURCE_DIR
set -euo pipefail
binary="$1"
source_dir="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

B="$binary" "$source_dir/scripts/screenshots.sh" "$out"

# The signature and the IHDR chunk's width and height: the first 24 bytes but for the chunk's
# length and name.
header() { head -c 24 "$1" | od -An -tx1 -v | tr -d ' \n' | sed -E 's/^(.{16}).{16}(.{16})$/\1 \2/'; }
signature="89504e470d0a1a0a"
failures=0
for expected in "$source_dir"/docs/screenshots/*.png; do
  name="$(basename "$expected")"
  made="$out/$name"
  if [ ! -f "$made" ]; then
    echo "not made: $name"
    failures=$((failures + 1))
    continue
  fi
  read -r sig size <<<"$(header "$made")"
  read -r _ want <<<"$(header "$expected")"
  if [ "$sig" != "$signature" ]; then
    echo "not a PNG: $name"
    failures=$((failures + 1))
  elif [ "$size" != "$want" ]; then
    echo "wrong size: $name (IHDR $size, the committed picture's $want)"
    failures=$((failures + 1))
  fi
done
for made in "$out"/*; do
  name="$(basename "$made")"
  [ -f "$source_dir/docs/screenshots/$name" ] || {
    echo "made but not in docs/screenshots/: $name"
    failures=$((failures + 1))
  }
done
count="$(find "$source_dir/docs/screenshots" -maxdepth 1 -name '*.png' | wc -l)"
[ "$failures" -eq 0 ] || { echo "$failures of $count pictures wrong"; exit 1; }
echo "all $count pictures made"
