#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
cc="${CXX_FUZZ:-}"
if [ -z "$cc" ]; then
  for c in clang++ clang++-14; do
    if command -v "$c" >/dev/null; then cc="$c"; break; fi
  done
fi
[ -n "$cc" ] || { echo "fuzz/build.sh: clang++ not found" >&2; exit 1; }
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER="$cc" >/dev/null
cmake --build build/fuzz -j "$(nproc)"
