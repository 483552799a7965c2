#include "syntax/shared_text_store.h"

#include <new>

#include "io/alloc.h"

char* SharedTextStore::Allocate(size_t n) {
  if (n == 0) n = 1;
  for (;;) {
    Chunk* chunk = head_.load(std::memory_order_acquire);
    if (chunk) {
      // A claim past the end is simply lost: the chunk is full for everyone.
      size_t at = chunk->used.fetch_add(n, std::memory_order_relaxed);
      if (at <= chunk->capacity && n <= chunk->capacity - at) return chunk->Data() + at;
    }
    size_t capacity = n > kChunkSize ? n : kChunkSize;
    void* raw = varnel_malloc(sizeof(Chunk) + capacity);
    if (!raw) return nullptr;
    auto* fresh = new (raw) Chunk{chunk, capacity, {n}};
    if (head_.compare_exchange_strong(chunk, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
      return fresh->Data();
    // Another thread pushed a chunk first: claim from that one.
    fresh->~Chunk();
    varnel_free(raw);
  }
}

void SharedTextStore::Clear() {
  Chunk* chunk = head_.exchange(nullptr, std::memory_order_acq_rel);
  while (chunk) {
    Chunk* next = chunk->next;
    chunk->~Chunk();
    varnel_free(chunk);
    chunk = next;
  }
}
