#!/usr/bin/env bash
# diff and merge on every top-level corpus file, against its reduced and
# scrambled copies (tests/scripts/diff_merge_corpus_test.py).
# Usage: diff_merge_corpus_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
require_corpus
exec python3 "$source_dir/tests/scripts/diff_merge_corpus_test.py" "$build_dir" "$corpus"
