#!/usr/bin/env bash
# varnel as a subproject of another CMake project (add_subdirectory, as
# FetchContent does it): only the libraries are built, varnel::varnel links,
# and examples/host.cpp built that way answers as the in-tree build does.
# Usage: subproject_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/scripts/support/skip.sh"
if grep -q -- '-fsanitize' "$build_dir/CMakeCache.txt"; then
  skip "sanitizer build: the subproject build is tested in the release build"
fi
[ -x "$build_dir/cli/example_host" ] || skip "example host not built (VARNEL_BUILD_CLI=OFF)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "subproject test: $*" >&2; exit 1; }

mkdir "$work/app"
cat >"$work/app/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(consumer LANGUAGES CXX)
add_subdirectory("$source_dir" varnel)
add_executable(app "$source_dir/examples/host.cpp")
target_link_libraries(app PRIVATE varnel::varnel)
CMAKE
cmake -S "$work/app" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure failed"; }
targets=$(ninja -C "$work/build" -t targets all)
for unwanted in host_tests unit_tests varnel_cli varnel_bench; do
  ! grep -q "^$unwanted:" <<<"$targets" || fail "$unwanted is built in a subproject"
done
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "build failed"; }
expected=$("$build_dir/cli/example_host" "$source_dir/examples/demo.a2l")
[ "$("$work/build/app" "$source_dir/examples/demo.a2l")" = "$expected" ] || fail "the subproject host answers differently"
echo "built as a subproject: $(grep -c . <<<"$expected") lines from the host, as in the tree"
