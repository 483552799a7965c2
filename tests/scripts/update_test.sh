#!/usr/bin/env bash
# Runs "varnel update" on programs compiled here for x86-64, ARM and PowerPC
# (tests/scripts/update_test.py); a compiler that is missing skips its cases.
# Usage: update_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
"$build_dir/cli/varnel" update --help >/dev/null 2>&1 || skip "this varnel has no update command"
exec python3 "$source_dir/tests/scripts/update_test.py" "$build_dir" "$source_dir"
