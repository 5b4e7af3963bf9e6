#!/usr/bin/env bash
# Builds the Debian package of Quorvel (preset "package") into
# build-package/deb/ and prints its path. Extra arguments go to CMake, e.g.
# -DQUORVEL_WEB_ADDRESS=https://...
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh package

dir=build-package
cmake --preset package "$@"
cmake --build --preset package
rm -rf "$dir/deb"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/deb" >&2
ls "$dir"/deb/*.deb
