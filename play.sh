#!/usr/bin/env bash
# Builds the game and starts it. Any options are passed on to the game (see the README).
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target cakeday -j "$(nproc)"
exec build/cakeday "$@"
