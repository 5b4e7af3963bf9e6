#!/usr/bin/env bash
# Writes a small sample archive to try Quorvel with.
#   scripts/sample-archive.sh [FILE]   FILE defaults to sample.bar in the
#                                      current folder
# The archive holds a text file, two files in folders (one two levels down)
# and a file with an accented name, "café.txt". The writer is built with the
# preset "sample", in build-sample/.
set -euo pipefail

out=$(realpath -m -- "${1:-sample.bar}")
cd "$(dirname "$0")/.."

bash scripts/setup.sh sample
cmake --preset sample >/dev/null
cmake --build --preset sample >/dev/null
build-sample/tools/make_sample_archive "$out"
echo "$out"
