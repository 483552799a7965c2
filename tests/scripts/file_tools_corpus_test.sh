#!/usr/bin/env bash
# scramble and reduce on every top-level corpus file, judged by check (file_tools_corpus_test.py).
# Usage: file_tools_corpus_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
corpus="$source_dir/../shared/corpus"
if [ ! -x "$build_dir/cli/varnel" ] || [ ! -f "$corpus/TOPLEVEL.txt" ]; then
  echo "varnel or the corpus missing: skipped"
  exit 0
fi
exec python3 "$source_dir/tests/scripts/file_tools_corpus_test.py" "$build_dir" "$corpus"
