#!/usr/bin/env bash
# The memory-utility header must compile as strict C99 and link against libvarnelmem.
# Usage: varnelmem_c_header.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
lib_dir="$build_dir/memutil"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/check.c" <<'C'
#include <varnel/varnelmem.h>
int main(void) {
  void* p = 0; uint32_t v = 0xA1B2C3D4u, w = 0;
  if (lmaAllocate(8, &p) != 0 || lmaSet(p, 2, 4, &v) != 0 || lmaGet(p, 2, 4, &w) != 0) return 1;
  return (w == v && lmaSet(p, 0, 3, &v) == -2 && lmaFree(p) == 0 && lmaPrint("c header ok") == 0) ? 0 : 1;
}
C

# Sanitizer builds of the library need the runtime in the C program too.
extra=()
if nm -D "$lib_dir/libvarnelmem.so" 2>/dev/null | grep -q ' U __asan_'; then
  extra=(-fsanitize=address,undefined)
fi

cc -std=c99 -Wall -Werror -pedantic-errors "${extra[@]}" -I "$source_dir/include" \
  -o "$work/check" "$work/check.c" -L "$lib_dir" -lvarnelmem -Wl,-rpath,"$lib_dir"
out=$(ASAN_OPTIONS=detect_leaks=0 "$work/check")
[ "$out" = "c header ok" ] || { echo "unexpected output: $out" >&2; exit 1; }
echo "varnelmem.h compiles as C99 and links"
