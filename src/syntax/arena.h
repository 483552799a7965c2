// Bump allocator that owns every node, text and children array of a tree.
//
// Memory comes in large pages and is released all at once; nothing is freed
// individually. Requests larger than a page get a page of their own.
// (This replaces separate chunk pools and a paged string store with one arena:
// one pointer bump per node and text, and no per-object destructors.)
#pragma once

#include <cstddef>
#include <cstdint>

class Arena {
 public:
  static constexpr size_t kPageSize = size_t(2) << 20;
  static constexpr size_t kFirstPageSize = 16 * 1024;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() { Clear(); }

  // len bytes aligned to 8; null when no memory can be had.
  [[nodiscard]] void* Allocate(size_t len) {
    len = (len + 7) & ~size_t(7);
    if (static_cast<size_t>(end_ - cur_) >= len) {
      char* p = cur_;
      cur_ += len;
      return p;
    }
    return AllocateSlow(len);
  }
  // Copies text[0..len) and a terminating NUL; null on exhaustion.
  [[nodiscard]] char* StoreString(const char* text, size_t len);
  [[nodiscard]] char* StoreString(const char* text);

  void Clear();
  size_t BytesReserved() const { return reserved_; }
  size_t PageCount() const { return pages_; }

 private:
  struct Page {
    Page* next;
    size_t size;
  };
  [[nodiscard]] void* AllocateSlow(size_t len);

  Page* head_ = nullptr;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  size_t reserved_ = 0;
  size_t pages_ = 0;
};
