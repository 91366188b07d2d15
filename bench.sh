#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them all (or those named: ./bench.sh engine_frame).
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCAKEDAY_TESTS=OFF -DCAKEDAY_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in bench/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "build-bench/bench/$n" --benchmark_min_time=0.2
done
