#!/usr/bin/env bash
# The Debian packages of scripts/package.sh (built in BUILD_DIR/package):
# lintian reports no errors; every file is in its package (libvarnel1,
# libvarnel-dev, varnel) with copyright, changelog, shlibs, the ldconfig
# trigger and the dependencies; unpacked together into a scratch root, the
# program runs and the example host builds against them (CMake, pkg-config).
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/scripts/support/skip.sh"
source "$source_dir/tests/scripts/support/installed.sh"
skip_in_sanitizer_build "the packages are"
for tool in dpkg-deb dpkg-architecture lintian; do
  command -v "$tool" >/dev/null || skip "$tool missing (scripts/deps.sh installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

bash "$source_dir/scripts/package.sh" "$work/debs" "$build_dir/package" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; fail "scripts/package.sh failed"; }
ma=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
declare -A deb
for pkg in libvarnel1 libvarnel-dev varnel; do
  deb[$pkg]=$(find "$work/debs" -name "${pkg}_*.deb")
  [ -f "${deb[$pkg]}" ] || fail "no single package $pkg: $(ls "$work/debs")"
done
[ "$(find "$work/debs" -name '*.deb' | wc -l)" = 3 ] || fail "packages other than the three: $(ls "$work/debs")"

report=$(lintian --fail-on error "${deb[@]}" 2>&1) || fail "lintian: $report"

# Every file in the package it belongs to, nothing else; the files each
# package must have.
files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./||'; }
check_files() {
  local pkg=$1 allowed=$2; shift 2
  local list stray
  list=$(files "${deb[$pkg]}")
  stray=$(grep -Ev "^($allowed|usr/share/doc/$pkg/(copyright|changelog\.Debian\.gz))\$" <<<"$list" || true)
  [ -z "$stray" ] || fail "$pkg holds files of another package: $stray"
  for file in "$@" "usr/share/doc/$pkg/copyright" "usr/share/doc/$pkg/changelog.Debian.gz"; do
    grep -qx "$file" <<<"$list" || fail "$file not in $pkg"
  done
}
lib="usr/lib/$ma"
check_files libvarnel1 "$lib/libvarnel(mem)?\.so\.1(\.[0-9]+)*" \
  "$lib/libvarnel.so.1" "$lib/libvarnelmem.so.1" "$lib/libvarnel.so.1.0.0" "$lib/libvarnelmem.so.1.0.0"
check_files libvarnel-dev "usr/include/varnel/[a-z_]+\.h|$lib/libvarnel(mem)?\.so|$lib/cmake/varnel/[A-Za-z-]+\.cmake|$lib/pkgconfig/varnel(mem)?\.pc" \
  usr/include/varnel/varnel.h usr/include/varnel/varnelmem.h "$lib/libvarnel.so" "$lib/libvarnelmem.so" \
  "$lib/cmake/varnel/varnelConfig.cmake" "$lib/pkgconfig/varnel.pc" "$lib/pkgconfig/varnelmem.pc"
check_files varnel "usr/bin/varnel|usr/share/man/man1/varnel\.1\.gz|usr/share/varnel/.+" \
  usr/bin/varnel usr/share/man/man1/varnel.1.gz usr/share/varnel/A2LReaderConfig.cfg \
  usr/share/varnel/examples/demo.a2l usr/share/varnel/examples/demo_measurements.a2l usr/share/varnel/examples/host.cpp

# Control files and dependencies.
version=$(dpkg-deb -f "${deb[libvarnel1]}" Version)
[ "$(dpkg-deb -I "${deb[libvarnel1]}" triggers)" = "activate-noawait ldconfig" ] || fail "libvarnel1: no ldconfig trigger"
for script in postinst postrm; do
  if dpkg-deb -I "${deb[libvarnel1]}" "$script" >/dev/null 2>&1; then fail "libvarnel1 has a $script"; fi
done
shlibs=$(dpkg-deb -I "${deb[libvarnel1]}" shlibs)
for name in libvarnel libvarnelmem; do
  grep -qx "$name 1 libvarnel1 (>= $version)" <<<"$shlibs" || fail "shlibs: no line for $name: $shlibs"
done
depends() { dpkg-deb -f "${deb[$1]}" Depends | tr -d ' ' | tr ',' '\n'; }
depends libvarnel1 | grep -q '^libc6(' || fail "libvarnel1 does not depend on libc6"
[ "$(depends libvarnel-dev)" = "libvarnel1(=$version)" ] || fail "libvarnel-dev depends on: $(depends libvarnel-dev)"
for dep in "libvarnel1(>=$version)" 'libc6(.*' 'libstdc++6(.*' 'libuchardet0(.*'; do
  depends varnel | grep -qx "$dep" || fail "varnel does not depend on $dep: $(depends varnel)"
done

# The copyright files: DEP-5, the MIT (Expat) licence with the text of LICENSE.
root="$work/root"
for pkg in libvarnel1 libvarnel-dev varnel; do
  dpkg-deb -x "${deb[$pkg]}" "$root"
  copyright="$root/usr/share/doc/$pkg/copyright"
  head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$pkg: copyright is not machine-readable"
  grep -qx 'Copyright: 2026 The varnel authors' "$copyright" || fail "$pkg: copyright holder"
  [ "$(grep -c '^License: Expat$' "$copyright")" = 2 ] || fail "$pkg: copyright does not name the MIT (Expat) licence"
  diff <(awk '/^License: Expat$/ { n++; next } n == 2' "$copyright" | sed 's/^ //; s/^\.$//') \
       <(sed -n '/^Permission/,$p' "$source_dir/LICENSE") >/dev/null || fail "$pkg: licence text differs from LICENSE"
done
cmp <(gzip -dc "$root/usr/share/man/man1/varnel.1.gz") "$source_dir/cli/varnel.1" || fail "man page differs"
for name in libvarnel libvarnelmem; do
  soname=$(readelf -d "$root/$lib/$name.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "$name.so.1" ] || fail "$name soname is '$soname'"
done

# The unpacked program, and the example host against the unpacked packages.
export LD_LIBRARY_PATH="$root/$lib"
check_installed_program "$root/usr/bin/varnel" "$root/usr/share/varnel"
cmake -S "$root/usr/share/varnel/examples" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
grep -qx "varnel_DIR:PATH=$root/$lib/cmake/varnel" "$work/host/CMakeCache.txt" ||
  fail "example host: not the unpacked CMake package: $(grep varnel_DIR "$work/host/CMakeCache.txt")"
cmake --build "$work/host" >/dev/null
out=$("$work/host/example_host" "$source_dir/examples/demo.a2l")
check_host_output "$out"
export PKG_CONFIG_PATH="$root/$lib/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++11 -o "$work/host_pc" "$source_dir/examples/host.cpp" $(pkg-config --cflags --libs varnel)
[ "$("$work/host_pc" "$source_dir/examples/demo.a2l")" = "$out" ] || fail "pkg-config build differs"
echo "packaged, checked by lintian, unpacked and built against: $(cd "$work/debs" && echo *.deb)"
