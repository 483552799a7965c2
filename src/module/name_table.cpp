#include "module/name_table.h"

#include <new>

bool ToA2LNameTable::Reserve(uint32_t maxEntries) {
  Clear();
  // A load of at most four fifths keeps probe runs short (a name that is not
  // there is given up on after about a dozen slots, three cache lines); free
  // slots remain, so every probe ends.
  const uint64_t capacity = uint64_t(maxEntries) + maxEntries / 4 + 1;
  if (capacity > UINT32_MAX) return false;
  slots_ = new (std::nothrow) Slot[capacity]();
  if (!slots_) return false;
  capacity_ = static_cast<uint32_t>(capacity);
  maxEntries_ = maxEntries;
  // Seeded per table: which names share a probe run cannot be chosen by a file.
  seed_ = FoldedProduct(reinterpret_cast<uintptr_t>(slots_), 0x9e3779b97f4a7c15ull);
  return true;
}

void ToA2LNameTable::Clear() {
  delete[] slots_;
  slots_ = nullptr;
  capacity_ = size_ = maxEntries_ = 0;
}

bool ToA2LNameTable::Add(uint64_t hash, uint32_t kind, ToA2LNodeBase* node) {
  if (size_ >= maxEntries_) return false;
  const uint32_t tag = TagOf(hash, kind);
  const char* text = node->Text();
  const uint32_t length = node->TextLength();
  Slot* s = slots_ + Home(hash);
  Slot* const end = slots_ + capacity_;
  for (;;) {
    if (s->tag == 0) break;
    if (s->tag == tag) {
      const ToA2LNodeBase* n = NodeOf(*s);
      if (n->TextLength() == length && std::memcmp(n->Text(), text, length) == 0) return false;
    }
    if (++s == end) s = slots_;
  }
  const uintptr_t bits = reinterpret_cast<uintptr_t>(node);
  *s = Slot{tag, static_cast<uint32_t>(bits), static_cast<uint32_t>(uint64_t(bits) >> 32)};
  ++size_;
  return true;
}
