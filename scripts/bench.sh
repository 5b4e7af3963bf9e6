#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; arguments go to the
# benchmark program (for example --benchmark_filter=OpenBAR).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON \
      -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_APP=OFF -DQUORVEL_WERROR=ON
cmake --build build-bench --parallel 4
build-bench/bench/archive_bench "$@"
