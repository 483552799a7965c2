#include "io/alloc.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

// Under the address sanitizer, pages taken straight from the system are
// announced to the leak checker: it does not look into them otherwise, and
// blocks referenced only from such a page would be reported as leaked.
#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_LEAK_CHECKER 1
#endif
#endif
#ifdef VARNEL_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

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

void* varnel_alloc_pages(size_t size) {
  if (!Allowed()) return nullptr;
  constexpr size_t kHuge = size_t(2) << 20;
  constexpr size_t kSmallPage = 4096;
  const size_t mapped = (size + kSmallPage - 1) & ~(kSmallPage - 1);
  // Over-map by one huge page and trim, so that the block is 2 MiB aligned.
  size_t span = mapped + kHuge;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (start + kHuge - 1) & ~(kHuge - 1);
  if (aligned > start) munmap(raw, aligned - start);
  uintptr_t end = aligned + mapped;
  uintptr_t spanEnd = start + span;
  if (spanEnd > end) munmap(reinterpret_cast<void*>(end), spanEnd - end);
  // Blocks of a huge page or more ask for huge pages: with 4 KiB pages a large
  // load spends as long in page faults as in reading. The advice is only a
  // hint; where it is refused the block keeps ordinary pages.
  if (mapped >= kHuge) madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
#ifdef VARNEL_LEAK_CHECKER
  __lsan_register_root_region(reinterpret_cast<void*>(aligned), size);
#endif
  return reinterpret_cast<void*>(aligned);
}

void varnel_free_pages(void* p, size_t size) {
  if (!p) return;
#ifdef VARNEL_LEAK_CHECKER
  __lsan_unregister_root_region(p, size);
#endif
  munmap(p, size);
}
