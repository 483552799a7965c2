// Asks the processor for the cache lines of a node that a walk will read a
// little later.
#pragma once

// The line at p, and the one after it. (An instruction written out on
// x86-64: GCC drops its builtin in some inlined walks, where the address
// comes from the tree.)
inline void PrefetchLines(const void* p) {
  const char* at = static_cast<const char*>(p);
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0\n\tprefetcht0 %1" ::"m"(*at), "m"(at[64]));
#else
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
#endif
}
