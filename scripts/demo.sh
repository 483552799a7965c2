#!/usr/bin/env bash
# Builds varnel and describes the bundled sample ECU description.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/cli/varnel ]; then
  build/release/cli/varnel info "$@"
else
  build/release/bench/tree_stats examples/*.a2l
fi
