// The lookup table of the module's name index: name nodes of the tree keyed
// by a kind (0 to 14) and the node's text; of several nodes with the same key
// the first one added stays.
//
// Open addressing with linear probing over slots of 12 bytes (the node pointer
// and a tag of 28 hash bits and the kind), sized once for an upper bound of
// entries and never grown. A probe compares tags and reads a node only when
// the tag matches, so a lookup touches one slot line and the node it finds.
// Nothing is copied: the table holds pointers into the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "syntax/node.h"
#include "syntax/text_hash.h"

class ToA2LNameTable {
 public:
  ToA2LNameTable() = default;
  ToA2LNameTable(const ToA2LNameTable&) = delete;
  ToA2LNameTable& operator=(const ToA2LNameTable&) = delete;
  ~ToA2LNameTable() { Clear(); }

  // An empty table with room for maxEntries nodes; false when memory runs out
  // (the table is then empty and holds no room).
  bool Reserve(uint32_t maxEntries);
  void Clear();

  // The hash of a name of a kind in this table (each table has its own seed).
  uint64_t Hash(const char* name, size_t length, uint32_t kind) const { return HashText(name, length, seed_ + kind); }
  // Brings the first slot a hash probes into the cache, ahead of Add.
  void Prefetch(uint64_t hash) const {
    if (capacity_) __builtin_prefetch(slots_ + Home(hash));
  }
  // Adds node under its text and kind, with hash = Hash(text, length, kind),
  // unless such a key is present (false). At most maxEntries nodes are added.
  bool Add(uint64_t hash, uint32_t kind, ToA2LNodeBase* node);
  // The node added under that kind and name, or null.
  ToA2LNodeBase* Find(uint64_t hash, uint32_t kind, const char* name, size_t length) const {
    if (!capacity_) return nullptr;
    const uint32_t tag = TagOf(hash, kind);
    const Slot* s = slots_ + Home(hash);
    const Slot* const end = slots_ + capacity_;
    for (;;) {
      if (s->tag == tag) {
        ToA2LNodeBase* n = NodeOf(*s);
        if (n->TextLength() == length && std::memcmp(n->Text(), name, length) == 0) return n;
      } else if (s->tag == 0) {
        return nullptr;
      }
      if (++s == end) s = slots_;
    }
  }
  // Calls f(kind, node) for every node, in no particular order.
  template <class F>
  void ForEach(F f) const {
    for (uint32_t i = 0; i < capacity_; ++i)
      if (slots_[i].tag != 0) f((slots_[i].tag & kKindMask) - 1, NodeOf(slots_[i]));
  }
  // Bytes the table holds.
  size_t Bytes() const { return size_t(capacity_) * sizeof(Slot); }


 private:
  struct Slot {
    uint32_t tag;  // 0: free
    uint32_t low;  // the node pointer, in two halves: a slot is 12 bytes
    uint32_t high;
  };
  static constexpr uint32_t kKindMask = 0xF;

  static uint32_t TagOf(uint64_t hash, uint32_t kind) {
    return (static_cast<uint32_t>(hash >> 32) & ~kKindMask) | (kind + 1);
  }
  static ToA2LNodeBase* NodeOf(const Slot& s) {
    return reinterpret_cast<ToA2LNodeBase*>((uintptr_t(s.high) << 32) | uintptr_t(s.low));
  }
  // The low 32 bits of the hash scaled to the capacity (which need not be a
  // power of two, so that the table is sized to its load).
  uint32_t Home(uint64_t hash) const {
    return static_cast<uint32_t>((uint64_t(static_cast<uint32_t>(hash)) * capacity_) >> 32);
  }

  Slot* slots_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t size_ = 0;
  uint32_t maxEntries_ = 0;
  uint64_t seed_ = 0;
};

