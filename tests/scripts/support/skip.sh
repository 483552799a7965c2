# Sourced by the script tests: one-line skips that ctest reports as skipped
# (exit 77); in CI (CI=true) a missing corpus fails instead.

skip() {
  echo "skipped: $*"
  exit 77
}

# Sets $corpus to the shared A2L corpus (VARNEL_CORPUS) and returns 0, or
# sets $corpus_missing to why it is not there and returns 1; in CI a missing
# corpus fails the test.
find_corpus() {
  corpus="${VARNEL_CORPUS:-$source_dir/../shared/corpus}"
  [ -f "$corpus/TOPLEVEL.txt" ] && return 0
  corpus_missing="the shared A2L corpus is missing ($corpus): configure with -DVARNEL_CORPUS=FOLDER (or set VARNEL_CORPUS) to run this test"
  if [ "${CI:-}" = "true" ]; then
    echo "failed: $corpus_missing"
    exit 1
  fi
  return 1
}

# Sets $corpus to the shared A2L corpus, or skips.
require_corpus() {
  find_corpus || skip "$corpus_missing"
}

require_program() {
  [ -x "$build_dir/cli/varnel" ] || skip "varnel not built (VARNEL_BUILD_CLI=OFF)"
}

# Skips in a sanitizer build, where WHAT is left to the release build.
skip_in_sanitizer_build() {
  if grep -q -- '-fsanitize' "$build_dir/CMakeCache.txt"; then
    skip "sanitizer build: $* tested in the release build"
  fi
}
