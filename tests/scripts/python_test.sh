#!/usr/bin/env bash
# The Python package: built and installed with pip into a fresh virtual
# environment (Debian's Python, offline, against BUILD_DIR's libvarnel.so.1),
# then its tests (python/tests) run from outside the source tree, so that the
# installed package is the one imported. pip builds from a copy of python/,
# which leaves the source tree as it was.
# Usage: python_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/scripts/support/skip.sh"
skip_in_sanitizer_build "the Python package is"
require_program
python=/usr/bin/python3
[ -x "$python" ] || skip "$python missing (scripts/deps.sh installs it)"
[ -f /usr/include/pybind11/pybind11.h ] || skip "pybind11 headers missing (pybind11-dev)"
"$python" -c 'import ensurepip, venv' 2>/dev/null || skip "the venv module of $python is missing (python3-venv)"
"$python" -c 'import pytest' 2>/dev/null || skip "pytest missing for $python (python3-pytest)"
if find_corpus; then export VARNEL_CORPUS="$corpus"; else echo "note: $corpus_missing"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "python test: $*" >&2; exit 1; }

cp -r "$source_dir/python" "$work/python"
rm -rf "$work/python/build" "$work/python/"*.egg-info
"$python" -m venv --system-site-packages "$work/venv" >"$work/venv.log" 2>&1 ||
  { cat "$work/venv.log"; fail "python3 -m venv failed"; }
VARNEL_BUILD_DIR="$build_dir" VARNEL_SOURCE_DIR="$source_dir" PIP_DISABLE_PIP_VERSION_CHECK=1 \
  "$work/venv/bin/pip" install --no-build-isolation --no-index "$work/python" >"$work/pip.log" 2>&1 ||
  { cat "$work/pip.log"; fail "pip install failed"; }

mkdir "$work/run"
cd "$work/run"
VARNEL_BUILD_DIR="$build_dir" "$work/venv/bin/python" -c '
import pathlib, sys, varnel
where = pathlib.Path(varnel.__file__).resolve()
if pathlib.Path(sys.argv[1]) in where.parents:
    sys.exit(f"varnel imported from the source tree: {where}")
' "$source_dir" || fail "the installed package is not the one imported"
PYTHONDONTWRITEBYTECODE=1 VARNEL_BUILD_DIR="$build_dir" \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$source_dir/python/tests"
