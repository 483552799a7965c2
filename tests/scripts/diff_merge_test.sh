#!/usr/bin/env bash
# varnel diff and varnel merge on small fixtures (tests/scripts/diff_merge_test.py).
# Usage: diff_merge_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
exec python3 "$source_dir/tests/scripts/diff_merge_test.py" "$build_dir" "$source_dir"
