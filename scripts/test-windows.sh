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
# Debian's wine64 comes without wine's preloader, so its loader is linked at
# 0x7d000000 and the kernel puts the program break at a random place in the
# gigabyte above it. Now and then (about one wine process in a few thousand
# here) the heap then lies over 0x7ffe0000, where Windows' shared user data
# page must go, and wine exits at once with status 1 and nothing on stderr
# (its "failed to map the shared user data: c0000018" is an err message, which
# WINEDEBUG=-all hides). Without address space randomization the heap starts
# right after the loader, far below that page, so every wine program here runs
# under setarch -R; the programs that wine starts inherit it.
norandom=(setarch "$(uname -m)" -R)
norandom_list=$(IFS=";"; echo "${norandom[*]}")

export WINEPREFIX="$PWD/$dir/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko: the tests are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# One wine server for the whole run, so that each test program starts
# quickly. It stays up until the script ends it, however long the build
# takes: with a timeout it could end during a slow build, and then wine
# would start servers of its own that end whenever no test program runs.
# A server left over from an interrupted run of this build folder is ended
# first, since a second one cannot start beside it.
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"${norandom[@]}" "$wine" wineboot --init >/dev/null 2>&1

cmake --preset windows \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=$WINEDEBUG;WINEDLLOVERRIDES=$WINEDLLOVERRIDES;$norandom_list;$wine"
cmake --build --preset windows --parallel
ctest --preset windows --parallel "$(nproc)"
