#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAKEDAY_WERROR=ON -DCAKEDAY_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The readers of outside files are fuzzed too: a small clang build with sanitizers, only what
# the fuzz targets need (and the game itself, so it is known to build with clang as well).
# Each target runs for CAKEDAY_FUZZ_SECONDS (default 60).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAKEDAY_WERROR=ON \
  -DCAKEDAY_TESTS=OFF -DCAKEDAY_FUZZ=ON -DCAKEDAY_FUZZ_SECONDS="${CAKEDAY_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_scene_file fuzz_settings_file fuzz_input_script cakeday
ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$(nproc)"
