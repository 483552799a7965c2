#!/usr/bin/env bash
# Installation: cmake --install into a temporary prefix, the installed varnel
# with its installed sample and reader configuration, the minimal host built
# against the installed package (CMake and pkg-config). The Debian packages
# are tested by package_test.sh.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/scripts/support/skip.sh"
source "$source_dir/tests/scripts/support/installed.sh"
skip_in_sanitizer_build "installation is"
require_program
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# Libraries with their sonames and symlinks.
libdir=$(dirname "$(find "$prefix" -name 'libvarnel.so.1' -print -quit)")
[ -d "$libdir" ] || fail "libvarnel.so.1 not installed"
for lib in varnel varnelmem; do
  [ -L "$libdir/lib$lib.so" ] && [ -L "$libdir/lib$lib.so.1" ] || fail "lib$lib.so symlinks missing"
  soname=$(readelf -d "$libdir/lib$lib.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib soname is '$soname'"
done
for file in include/varnel/varnel.h include/varnel/varnelmem.h bin/varnel share/varnel/A2LReaderConfig.cfg \
            share/varnel/examples/demo.a2l share/varnel/examples/demo_measurements.a2l share/man/man1/varnel.1.gz; do
  [ -e "$prefix/$file" ] || fail "$file not installed"
done

# The installed program describes the installed sample and reads the
# installed reader configuration (here changed to list arrays as one name).
varnel="$prefix/bin/varnel"
check_installed_program "$varnel" "$prefix/share/varnel"
sed -i 's/USE_MEASUREMENT_ARRAYS 1/USE_MEASUREMENT_ARRAYS 0/' "$prefix/share/varnel/A2LReaderConfig.cfg"
"$varnel" list "$prefix/share/varnel/examples/demo.a2l" measurement | grep -qx 'iPhase' ||
  fail "the installed reader configuration is not used"

# The example host as a separate project against the installed package.
cmake -S "$prefix/share/varnel/examples" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/host" >/dev/null
out=$("$work/host/example_host" "$source_dir/examples/demo.a2l")
check_host_output "$out"

# And with pkg-config.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++11 -o "$work/host_pc" "$source_dir/examples/host.cpp" $(pkg-config --cflags --libs varnel) \
  -Wl,-rpath,"$libdir"
[ "$("$work/host_pc" "$source_dir/examples/demo.a2l")" = "$out" ] || fail "pkg-config build differs"

echo "installed into a prefix, run and built against"
