#!/usr/bin/env bash
# varnel/ref.h (through the umbrella header) must compile as strict C++11, and
# its handle must release exactly once: at scope end, on reset and on move
# assignment, never after release() or for a moved-from handle.
# Usage: ref_header_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/check.cpp" <<'CPP'
#include <varnel/varnel.h>

#include <type_traits>
#include <utility>

namespace {
int released = 0;
struct Object {
  int32_t Release() { return --count, ++released, count; }
  int32_t count = 1;
};
using Handle = varnel::Ref<Object>;
static_assert(!std::is_copy_constructible<Handle>::value, "a Ref is not copied");
static_assert(!std::is_copy_assignable<Handle>::value, "a Ref is not copied");
static_assert(!std::is_convertible<Object*, Handle>::value, "a Ref takes a pointer explicitly");
static_assert(!std::is_convertible<Handle, bool>::value, "operator bool is explicit");
static_assert(std::is_nothrow_move_constructible<Handle>::value, "a Ref moves without throwing");
}  // namespace

int main() {
  Object a, b, c, d;
  {
    Handle first(&a);
    if (!first || first.get() != &a || first->count != 1) return 1;
    Handle second(std::move(first));
    if (first || second.get() != &a) return 2;
    second = std::move(second);  // a self-move keeps the object
    if (second.get() != &a || released != 0) return 3;
    Handle third(&b);
    third = std::move(second);  // b released, a held by third
    if (released != 1 || b.count != 0 || third.get() != &a) return 4;
    third.reset(&c);  // a released
    if (released != 2 || a.count != 0) return 5;
    Object* kept = third.release();
    if (kept != &c || third || released != 2) return 6;
    Handle fourth(&d);
    Handle empty;
    if (empty || empty.get() != nullptr) return 7;
  }
  // d released at scope end, c (given up) and the empty handle never.
  return (released == 3 && d.count == 0 && c.count == 1) ? 0 : 8;
}
CPP

c++ -std=c++11 -Wall -Wextra -Werror -pedantic-errors -I "$source_dir/include" -o "$work/check" "$work/check.cpp"
"$work/check" || { echo "ref.h handle: check $? failed" >&2; exit 1; }
echo "varnel/ref.h compiles as C++11 and releases once"
