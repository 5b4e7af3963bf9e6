#!/usr/bin/env bash
# Builds the extract fuzzer with clang (libFuzzer, address and undefined-
# behaviour sanitizers) and runs it.
#   scripts/fuzz.sh [SECONDS] [libFuzzer options...]
# SECONDS defaults to 60. The corpus grows in build-fuzz/corpus and is kept
# between runs; the seeds are built anew each time. A crash, hang or leak
# leaves its input in build-fuzz/findings and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true

bash scripts/setup.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz --parallel 4

rm -rf build-fuzz/seeds
build-fuzz/fuzz/make_fuzz_seeds build-fuzz/seeds
mkdir -p build-fuzz/corpus build-fuzz/findings

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build-fuzz/fuzz/extract_fuzzer build-fuzz/corpus build-fuzz/seeds \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 "$@"
