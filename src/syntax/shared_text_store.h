// Texts a tree makes while it is read (the element names NAME[i] that
// enumerators hand out), kept as long as the tree. Any number of threads may
// store at once without a lock: chunks are claimed by an atomic bump and new
// chunks pushed by compare-and-swap; nothing is freed before Clear.
#pragma once

#include <atomic>
#include <cstddef>

class SharedTextStore {
 public:
  SharedTextStore() = default;
  SharedTextStore(const SharedTextStore&) = delete;
  SharedTextStore& operator=(const SharedTextStore&) = delete;
  ~SharedTextStore() { Clear(); }

  // n bytes that stay valid until Clear; null when no memory can be had.
  [[nodiscard]] char* Allocate(size_t n);
  // Frees every chunk; not while another thread stores.
  void Clear();

 private:
  struct Chunk {
    Chunk* next;
    size_t capacity;
    std::atomic<size_t> used;
    char* Data() { return reinterpret_cast<char*>(this + 1); }
  };
  static constexpr size_t kChunkSize = 64 * 1024;

  std::atomic<Chunk*> head_{nullptr};
};
