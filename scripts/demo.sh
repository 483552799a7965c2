#!/usr/bin/env bash
# Builds the libraries and the varnel program (quietly; the log is kept when the
# build fails) and describes the bundled sample ECU description with it.
# Usage: scripts/demo.sh [varnel info arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
source scripts/configure.sh
configure_preset release
log=build/release/demo-build.log
if ! cmake --build --preset release --target varnel_cli >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "the build failed (whole log: $log)" >&2
  exit 1
fi
build/release/cli/varnel info "$@"
echo
echo "The program is build/release/cli/varnel (try: build/release/cli/varnel --help)."
