#!/usr/bin/env bash
# The varnel program's outputs against the recorded ones (cli_golden.py): the
# outputs themselves for the sample and tests/data/cli, a SHA-256 per output for
# the corpus files (that part is left out when the corpus is missing).
# Usage: cli_golden_test.sh BUILD_DIR SOURCE_DIR [--update]
#   --update records the current outputs, after a deliberate change.
set -euo pipefail
build_dir=$1
source_dir=$2
shift 2
source "$source_dir/tests/scripts/support/skip.sh"
require_program
# Thousands of runs of the program: outputs are compared in the release build;
# the sanitizer builds run the program through cli_test.py.
if grep -q -- '-fsanitize' "$build_dir/CMakeCache.txt"; then
  skip "sanitizer build: the outputs are compared in the release build"
fi
corpus_args=()
if find_corpus; then
  corpus_args=(--corpus "$corpus")
else
  echo "corpus part left out: $corpus_missing"
fi
exec python3 "$source_dir/tests/scripts/cli_golden.py" "$build_dir" "$source_dir" "${corpus_args[@]}" "$@"
