#!/usr/bin/env bash
# varnel info/check/xcp/ccp/show on every top-level corpus file (cli_corpus_test.py).
# Usage: cli_corpus_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
require_corpus
exec python3 "$source_dir/tests/scripts/cli_corpus_test.py" "$build_dir" "$corpus"
