#!/usr/bin/env bash
# Installs, on Debian, what the named parts of the work need. Packages that
# are already installed are left alone, so running it again does nothing.
#   scripts/setup.sh build   compiler, CMake, Qt 6
#   scripts/setup.sh test    build + GoogleTest
#   scripts/setup.sh bench   build + Google Benchmark
#   scripts/setup.sh fuzz    clang with libFuzzer and the sanitizer runtimes
#   scripts/setup.sh windows mingw-w64 cross compiler, wine, GoogleTest sources
#   scripts/setup.sh package build + what builds and checks the Debian package
#   scripts/setup.sh sample  compiler and CMake, for the sample archive writer
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ qt6-base-dev libqt6svg6 fonts-liberation"
  [test]="cmake ninja-build g++ qt6-base-dev libqt6svg6 fonts-liberation libgtest-dev libgmock-dev"
  [bench]="cmake ninja-build g++ qt6-base-dev libqt6svg6 fonts-liberation libbenchmark-dev tar coreutils"
  [fuzz]="cmake ninja-build clang libclang-rt-14-dev"
  [windows]="cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest"
  [sample]="cmake ninja-build g++"
  [package]="cmake ninja-build g++ qt6-base-dev libqt6svg6 fonts-liberation dpkg-dev file librsvg2-bin desktop-file-utils lintian appstream binutils"
)

wanted=()
for group in "${@:-build}"; do
  [[ -n "${groups[$group]:-}" ]] || { echo "setup.sh: unknown group '$group'" >&2; exit 2; }
  # shellcheck disable=SC2206
  wanted+=(${groups[$group]})
done

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
((${#missing[@]} == 0)) && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
