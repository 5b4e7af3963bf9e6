#!/usr/bin/env bash
# Builds the archive engine and its tests for 64-bit Windows with the
# mingw-w64 cross compiler (static, no extra DLLs) and runs the tests under
# wine, headless, in a wine prefix of the build folder.
#   scripts/test-windows.sh    build in build-windows/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows

dir=build-windows
mkdir -p "$dir"
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

export WINEPREFIX="$PWD/$dir/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko: the tests are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# One wine server for the whole run, so that each test program starts
# quickly; it is ended with the script, or a minute after the last program.
mkdir -p "$WINEPREFIX"
"$wineserver" -p60
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1

cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_WERROR=ON \
  -DQUORVEL_BUILD_APP=OFF \
  -DQUORVEL_GTEST_SOURCE_DIR=/usr/src/googletest \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=$WINEDEBUG;WINEDLLOVERRIDES=$WINEDLLOVERRIDES;$wine"
cmake --build "$dir" --parallel
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
