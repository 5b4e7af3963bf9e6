#!/usr/bin/env bash
# Builds Quorvel (preset "run", in build-run/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh build
cmake --preset run
cmake --build --preset run
exec build-run/app/quorvel
