#!/usr/bin/env bash
# A clone without the shared A2L corpus: every test that reads it reports
# itself skipped with one line saying why, and nothing fails; in CI
# (CI=true) the missing corpus is a failure instead.
# Usage: corpus_missing_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/scripts/support/skip.sh"
[ -x "$build_dir/tests/host_tests" ] && [ -x "$build_dir/tests/unit_tests" ] || skip "test programs not built"
fail() { echo "corpus missing test: $*" >&2; exit 1; }
missing=$(mktemp -d)/no-corpus
export VARNEL_CORPUS="$missing"
why="the shared A2L corpus is missing ($missing)"

corpus_tests='CorpusLoadList.*:CorpusObjects.*:CorpusTools.*:HostileInput.TruncationAtEveryByte:TopLevel/*'
out=$(env -u CI "$build_dir/tests/host_tests" --gtest_filter="$corpus_tests" 2>&1) || fail "host tests failed: $out"
[ "$(grep -c '^\[  SKIPPED \] [A-Za-z]' <<<"$out")" -ge 4 ] || fail "corpus tests not skipped: $out"
grep -qF "$why" <<<"$out" || fail "no line says what is missing"
out=$(env -u CI "$build_dir/tests/unit_tests" --gtest_filter='TreeWriter.EveryCorpusFileRoundTrips' 2>&1) ||
  fail "unit tests failed: $out"
grep -q '^\[  SKIPPED \] TreeWriter' <<<"$out" || fail "corpus round trip not skipped"
for script in cli_corpus_test file_tools_corpus_test; do
  code=0
  out=$(env -u CI bash "$source_dir/tests/scripts/$script.sh" "$build_dir" "$source_dir" 2>&1) || code=$?
  [ "$code" -eq 77 ] && grep -qF "$why" <<<"$out" || [ -n "$(grep -F 'varnel not built' <<<"$out")" ] ||
    fail "$script: exit $code: $out"
done

# In CI the same is a failure.
! CI=true "$build_dir/tests/host_tests" --gtest_filter='CorpusLoadList.*' >/dev/null 2>&1 || fail "CI=true: host test passed"
code=0
CI=true bash "$source_dir/tests/scripts/cli_corpus_test.sh" "$build_dir" "$source_dir" >/dev/null 2>&1 || code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 77 ] || [ ! -x "$build_dir/cli/varnel" ] || fail "CI=true: corpus script exit $code"
rmdir "$(dirname "$missing")"
echo "without the corpus: its tests are skipped and say why; in CI they fail"
