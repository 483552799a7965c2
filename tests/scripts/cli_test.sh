#!/usr/bin/env bash
# Runs the varnel program through every subcommand (tests/scripts/cli_test.py).
# Usage: cli_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
exec python3 "$source_dir/tests/scripts/cli_test.py" "$build_dir" "$source_dir"
