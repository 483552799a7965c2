#!/usr/bin/env bash
# Builds varnel with its tests and runs every test, in the same build folder and
# with the same flags as scripts/demo.sh. Usage: scripts/test.sh [release|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/deps.sh
source scripts/configure.sh
configure_preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
corpus=$(sed -n 's/^VARNEL_CORPUS:PATH=//p' "build/$preset/CMakeCache.txt")
if [ ! -f "$corpus/TOPLEVEL.txt" ]; then
  echo "The tests that read the shared A2L corpus were skipped: it is not in $corpus" \
       "(configure with -DVARNEL_CORPUS=FOLDER, or set VARNEL_CORPUS before the first run)."
fi
