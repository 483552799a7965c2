// Bump allocator that owns every node, text and children array of a tree.
//
// Memory comes in large pages and is released all at once; nothing is freed
// individually. Requests larger than a quarter page get a page of their own.
// (This replaces separate chunk pools and a paged string store with one arena:
// one pointer bump per node and text, and no per-object destructors.)
//
// Every page starts at a multiple of kPageAlign with a header that names its
// arena and its number in the arena's page table, so that the owner of any
// object in the arena is found from the object's address alone (OwnerOf),
// and an object that starts within the first kPageAlign bytes of its page has
// a 32-bit reference: page number and offset in 8-byte units (RefOf, FromRef).
#pragma once

#include <cstddef>
#include <cstdint>

class Arena {
 public:
  static constexpr size_t kPageSize = size_t(2) << 20;
  static constexpr size_t kPageAlign = kPageSize;
  static constexpr size_t kFirstPageSize = 16 * 1024;
  static constexpr uint32_t kOffsetBits = 18;  // kPageAlign / 8 places
  static constexpr uint32_t kMaxPages = uint32_t(1) << (32 - kOffsetBits);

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
  // Whether [p, p + n) lies before the end of the current page (p in it).
  bool RoomAt(const char* p, size_t n) const { return static_cast<size_t>(end_ - p) >= n; }
  // Copies text[0..len) and a terminating NUL; null on exhaustion.
  [[nodiscard]] char* StoreString(const char* text, size_t len);
  [[nodiscard]] char* StoreString(const char* text);

  // The owner of the arena that allocated p (p within the first kPageAlign
  // bytes of a page, as every allocation that starts a page or lies in an
  // ordinary page is).
  static void* OwnerOf(const void* p) { return PageOf(p)->arena->owner_; }

  // The reference of p, an object allocated here (as above).
  static uint32_t RefOf(const void* p) {
    const Page* page = PageOf(p);
    return (page->index << kOffsetBits) |
           static_cast<uint32_t>((reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(page)) >> 3);
  }
  // The object of reference ref in the arena that allocated anchor.
  static void* FromRef(const void* anchor, uint32_t ref) { return ArenaOf(anchor)->At(ref); }
  static const Arena* ArenaOf(const void* p) { return PageOf(p)->arena; }
  void* At(uint32_t ref) const {
    return reinterpret_cast<char*>(table_[ref >> kOffsetBits]) + (size_t(ref & ((1u << kOffsetBits) - 1)) << 3);
  }

  void Clear();
  size_t BytesReserved() const { return reserved_; }
  size_t PageCount() const { return pages_; }

 private:
  struct Page {
    const Arena* arena;
    size_t size;     // usable bytes after the header
    uint32_t index;  // in table_
  };
  static const Page* PageOf(const void* p) {
    return reinterpret_cast<const Page*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kPageAlign - 1));
  }
  [[nodiscard]] void* AllocateSlow(size_t len);

  void* owner_;
  Page** table_ = nullptr;  // every page, by number
  uint32_t tableCapacity_ = 0;
  char* cur_ = nullptr;  // the current page's free bytes (null before the first page)
  char* end_ = nullptr;
  size_t reserved_ = 0;
  size_t pages_ = 0;
};
