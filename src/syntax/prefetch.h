// Asks the processor for the cache lines of a node that a walk will read a
// little later.
#pragma once

#include <cstdint>

// The line at p, and the one after it; nothing for null. (The instructions
// are written out on x86-64: GCC drops its builtin in some inlined walks,
// where the address comes from the tree.)
inline void PrefetchLines(const void* p) {
  if (!p) return;
#if defined(__x86_64__)
  asm volatile("prefetcht0 (%0)\n\tprefetcht0 64(%0)" ::"r"(p));
#else
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  __builtin_prefetch(p);
  __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
#endif
}
