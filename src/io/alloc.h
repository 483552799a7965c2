// The library's heap entry points. Every bulk allocation of the reader goes
// through them, so that a test build can make the k-th allocation fail.
#pragma once

#include <cstddef>

void* varnel_malloc(size_t size);
void* varnel_realloc(void* p, size_t size);
void varnel_free(void* p);
// Large blocks for bulk storage, straight from the system: size bytes aligned
// to 2 MiB, returned to the system at once by varnel_free_pages(p, size).
void* varnel_alloc_pages(size_t size);
void varnel_free_pages(void* p, size_t size);

// Test hook: after n further successful allocations, every allocation fails
// (n < 0 switches failure injection off). Returns the number of allocations
// made since the last call.
long varnel_set_allocation_budget(long n);
