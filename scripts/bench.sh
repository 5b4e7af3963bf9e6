#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
#   scripts/bench.sh [benchmark options]   the engine's Google Benchmarks (for
#                                          example --benchmark_filter=OpenBAR)
#   scripts/bench.sh --compare [RUNS] [--2gib]
#                                          the engine and the main window
#                                          against floors measured in the same
#                                          run (a bare C read of the directory,
#                                          cat, a kernel copy, the least system
#                                          calls of an extraction) and against
#                                          tar, on archives made in a temporary
#                                          folder (about 6 GB of disk, 9 GB with
#                                          --2gib, which adds an entry of
#                                          2047 MiB); RUNS defaults to 7
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh bench
cmake --preset bench >/dev/null

if [[ "${1:-}" == "--compare" ]]; then
  shift
  runs=7
  huge=()
  for arg in "$@"; do
    case "$arg" in
      --2gib) huge=(--2gib) ;;
      *[!0-9]* | "") echo "bench.sh: --compare takes RUNS (a number) and --2gib, not '$arg'" >&2; exit 2 ;;
      *) runs="$arg" ;;
    esac
  done
  cmake --build build-bench --parallel 4 \
        --target quorvel_compare quorvel_headless quorvel_floor quorvel_compare_gui
  work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
  # The run mounts a tmpfs below the folder and unmounts it itself; should it
  # be stopped meanwhile, the mount goes before the folder does.
  trap 'umount "$work/tmpfs" 2>/dev/null || true; rm -rf --one-file-system "$work"' EXIT
  echo "Making the archives in $work ($(df -h --output=avail "$work" | tail -1 | tr -d ' ') free)"
  build-bench/bench/quorvel_compare make "$work" "${huge[@]}"
  echo
  build-bench/bench/quorvel_compare run "$work" "$runs" "${huge[@]}"
  exit 0
fi

cmake --build build-bench --parallel 4 --target archive_bench
build-bench/bench/archive_bench "$@"
