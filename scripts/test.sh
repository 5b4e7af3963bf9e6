#!/usr/bin/env bash
# Builds Quorvel with its tests and runs every test through CTest, headless.
#   scripts/test.sh              plain build in build/ (preset "test")
#   scripts/test.sh --sanitize   address + undefined-behaviour build in
#                                build-asan/ (preset "asan")
# The presets are in CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test

preset=test
[[ "${1:-}" == "--sanitize" ]] && preset=asan

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
