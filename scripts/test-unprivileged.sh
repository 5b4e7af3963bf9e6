#!/usr/bin/env bash
# Runs the engine and window tests as an unprivileged user (nobody), where a
# read-only file or folder really refuses a write: as root those cases pass
# without proving anything. The sources are copied into a world-writable
# temporary folder and built there, so that the user reaches everything the
# tests read and write, whatever the permissions of this checkout. Tests
# that need root (mounting a file system) skip there, saying why.
#   scripts/test-unprivileged.sh
# Run it as root; run by any other user it runs the tests as that user.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test

uid=65534 # nobody
work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-unprivileged-XXXXXX")"
trap 'rm -rf "$work"' EXIT
chmod 0777 "$work"

mkdir "$work/src"
tar -C . --exclude-vcs --exclude='./build*' -cf - . | tar -C "$work/src" -xf -
cmake -S "$work/src" --preset test -B "$work/build"
cmake --build "$work/build" --parallel

# A home, settings, cache, runtime and temporary folder of the user's own.
mkdir -p "$work/home" "$work/home/.config" "$work/home/.cache" "$work/home/.local/share" "$work/runtime" \
         "$work/tmp"
chmod 0700 "$work/runtime"

run=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R "$uid:$uid" "$work"
  run=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
fi
"${run[@]}" env -i PATH="$PATH" LANG=C.UTF-8 \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
  QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$work/build" --output-on-failure --no-tests=error --parallel "$(nproc)"
