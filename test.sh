#!/usr/bin/env bash
# The whole test run: the C++ layout check; everything built with warnings as errors and the
# whole suite; the same again as a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer;
# then the fuzz targets in a small clang build; then the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh
jobs="$(nproc)"

# The layout first: it takes a second and needs no build.
scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAKEDAY_WERROR=ON -DCAKEDAY_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A Debug build: so a second build type is built with warnings as errors, too.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCAKEDAY_WERROR=ON -DCAKEDAY_TESTS=ON \
  -DCAKEDAY_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
# Tests that open a GL window load the system's GL driver, which leaves allocations behind in a
# library that is already unloaded at exit (no names left to suppress): they run without the leak
# check; everything else runs with it. Such tests say so in their name: WindowLoop, or a
# parameter named GL (`/GL`) or starting with it (`/Gl_…`).
gl='^WindowLoop\.|/GL( |$)|/Gl_'
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -E "$gl"
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -R "$gl"

# The readers of outside files are fuzzed too: a small clang build with sanitizers, only what
# the fuzz targets need (and the game itself, so it is known to build with clang as well).
# Each target runs for CAKEDAY_FUZZ_SECONDS (default 60).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAKEDAY_WERROR=ON \
  -DCAKEDAY_TESTS=OFF -DCAKEDAY_FUZZ=ON -DCAKEDAY_FUZZ_SECONDS="${CAKEDAY_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_scene_file fuzz_scene_run fuzz_settings_file fuzz_input_script \
  fuzz_svg_box fuzz_picture_cache_entry fuzz_png_check cakeday
ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$jobs"

# The browser build, played in headless Chromium from 127.0.0.1: a whole round by the robot,
# the batter scene by real touches, settings over a reload, an offline start, an update, and
# pictures against the desktop's. A stage of its own, not CTest entries: it needs a second
# toolchain and a build of its own (build-web/), and takes minutes, not the suite's seconds.
# It skips, loudly, where the browser toolchain cannot be installed.
tests/browser/run.sh build/cakeday
