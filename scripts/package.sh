#!/usr/bin/env bash
# Builds the Debian packages libvarnel1, libvarnel-dev and varnel into OUTDIR,
# from a build of its own configured for /usr (the libraries then go to the
# multiarch folder) with Debian's build flags.
# Usage: scripts/package.sh OUTDIR [BUILD_DIR]   (BUILD_DIR: build/package)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [BUILD_DIR]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=${2:-$source_dir/build/package}

umask 022
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake takes no CPPFLAGS (_FORTIFY_SOURCE): they go with the compile flags.
# The packaged files are stripped (no -dbgsym packages are made), so they are
# compiled without debug information: Debian's flags without -g, NDEBUG as
# in a release build.
nodebug() { sed -E 's/(^| )-g( |$)/ /g' <<<"$1"; }
export CFLAGS="$CPPFLAGS $(nodebug "$CFLAGS") -DNDEBUG" CXXFLAGS="$CPPFLAGS $(nodebug "$CXXFLAGS") -DNDEBUG"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack")
mv "$build"/cpack/*.deb "$out"/
