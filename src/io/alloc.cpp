#include "io/alloc.h"

#include <cstdlib>

namespace {
thread_local long g_budget = -1;  // per thread: databases in other threads are unaffected
thread_local long g_count = 0;

bool Allowed() {
  ++g_count;
  if (g_budget < 0) return true;
  if (g_budget == 0) return false;
  --g_budget;
  return true;
}
}  // namespace

void* varnel_malloc(size_t size) { return Allowed() ? std::malloc(size ? size : 1) : nullptr; }

void* varnel_realloc(void* p, size_t size) { return Allowed() ? std::realloc(p, size ? size : 1) : nullptr; }

void varnel_free(void* p) { std::free(p); }

long varnel_set_allocation_budget(long n) {
  long made = g_count;
  g_count = 0;
  g_budget = n;
  return made;
}
