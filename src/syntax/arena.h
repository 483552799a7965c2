// Bump allocator that owns every node, text and children array of a tree.
//
// Memory comes in large pages and is released all at once; nothing is freed
// individually. Requests larger than a quarter page get a page of their own.
// (This replaces separate chunk pools and a paged string store with one arena:
// one pointer bump per node and text, and no per-object destructors.)
//
// Every page starts at a multiple of kPageAlign with a header that names the
// arena's owner, so that the owner of any object in the arena is found from
// the object's address alone (OwnerOf).
#pragma once

#include <cstddef>
#include <cstdint>

class Arena {
 public:
  static constexpr size_t kPageSize = size_t(2) << 20;
  static constexpr size_t kPageAlign = kPageSize;
  static constexpr size_t kFirstPageSize = 16 * 1024;

  explicit Arena(void* owner) : owner_(owner) {}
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

  // The owner of the arena that allocated p (p within the first kPageAlign
  // bytes of a page, as every allocation that starts a page or lies in an
  // ordinary page is).
  static void* OwnerOf(const void* p) {
    return reinterpret_cast<const Page*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kPageAlign - 1))->owner;
  }

  void Clear();
  size_t BytesReserved() const { return reserved_; }
  size_t PageCount() const { return pages_; }

 private:
  struct Page {
    void* owner;
    Page* next;
    size_t size;  // usable bytes after the header
  };
  [[nodiscard]] void* AllocateSlow(size_t len);

  void* owner_;
  Page* head_ = nullptr;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  size_t reserved_ = 0;
  size_t pages_ = 0;
};
