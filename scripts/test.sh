#!/usr/bin/env bash
# Builds Quorvel with its tests and runs every test through CTest, headless.
#   scripts/test.sh              plain build in build/
#   scripts/test.sh --sanitize   address + undefined-behaviour build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test

dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$dir" -G Ninja -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_APP=ON "${flags[@]}"
cmake --build "$dir" --parallel
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$(nproc)"
