#!/usr/bin/env bash
# scramble and reduce on every top-level corpus file, judged by check (file_tools_corpus_test.py).
# Usage: file_tools_corpus_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
require_corpus
exec python3 "$source_dir/tests/scripts/file_tools_corpus_test.py" "$build_dir" "$corpus"
