#include "syntax/name_table.h"

#include <cstring>

#include "io/alloc.h"

bool ToA2LNameTable::Reserve(const Arena* arena, uint32_t maxEntries) {
  Clear();
  // A load of at most four fifths keeps probe runs short (a name that is not
  // there is given up on after about a dozen slots, two cache lines); free
  // slots remain, so every probe ends.
  const uint64_t capacity = uint64_t(maxEntries) + maxEntries / 4 + 1;
  if (capacity > UINT32_MAX) return false;
  const size_t bytes = size_t(capacity) * sizeof(Slot);
  if (bytes >= kPagesFrom) {
    // Straight from the system, zeroed and on huge pages: the random probes of
    // a large module would miss the TLB on almost every add with small pages.
    slots_ = static_cast<Slot*>(varnel_alloc_pages(bytes));
  } else if ((slots_ = static_cast<Slot*>(varnel_malloc(bytes)))) {
    std::memset(slots_, 0, bytes);
  }
  if (!slots_) return false;
  arena_ = arena;
  capacity_ = static_cast<uint32_t>(capacity);
  maxEntries_ = maxEntries;
  return true;
}

void ToA2LNameTable::Clear() {
  const size_t bytes = size_t(capacity_) * sizeof(Slot);
  if (bytes >= kPagesFrom)
    varnel_free_pages(slots_, bytes);
  else
    varnel_free(slots_);
  slots_ = nullptr;
  capacity_ = size_ = maxEntries_ = 0;
}

ToA2LNameTable::Added ToA2LNameTable::Place(Slot entry) {
  if (size_ >= maxEntries_) return Added::kNoMemory;
  uint32_t i = Home(entry.tag);
  for (;; i = i + 1 == capacity_ ? 0 : i + 1) {
    Slot& s = slots_[i];
    if (s.tag == 0) break;
    if (s.tag == entry.tag) {
      const ToA2LNodeBase* had = NodeOf(s.ref);
      const ToA2LNodeBase* node = NodeOf(entry.ref);
      if (had->TextLength() == node->TextLength() && std::memcmp(had->Text(), node->Text(), node->TextLength()) == 0) {
        if (node->ParentNumber() < had->ParentNumber()) s.ref = entry.ref;
        return Added::kPresent;
      }
    }
  }
  slots_[i] = entry;
  ++size_;
  return Added::kAdded;
}

bool ToA2LNameTable::Fill(const Arena* arena, const Slot* entries, uint32_t n, uint32_t addedByKind[16]) {
  if (!Reserve(arena, n)) return false;
  constexpr uint32_t kAhead = 16;  // slots fetched ahead of the entry placed
  for (uint32_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(slots_ + Home(entries[i + kAhead].tag));
    if (Place(entries[i]) == Added::kAdded) ++addedByKind[KindOfTag(entries[i].tag)];
  }
  return true;
}
