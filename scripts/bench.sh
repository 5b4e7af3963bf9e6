#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
#   scripts/bench.sh [benchmark options]   the engine's Google Benchmarks (for
#                                          example --benchmark_filter=OpenBAR)
#   scripts/bench.sh --compare [RUNS]      the engine and the main window side
#                                          by side with tar and cat on archives
#                                          made in a temporary folder (about
#                                          4 GB of disk); RUNS defaults to 7
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCH=ON \
      -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_APP=ON -DQUORVEL_WERROR=ON >/dev/null

if [[ "${1:-}" == "--compare" ]]; then
  runs="${2:-7}"
  cmake --build build-bench --parallel 4 --target quorvel_compare quorvel_compare_gui
  work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  echo "Making the archives in $work"
  build-bench/bench/quorvel_compare make "$work"
  echo
  build-bench/bench/quorvel_compare run "$work" "$runs" "$PWD/build-bench/bench/quorvel_compare_gui"
  exit 0
fi

cmake --build build-bench --parallel 4 --target archive_bench
build-bench/bench/archive_bench "$@"
