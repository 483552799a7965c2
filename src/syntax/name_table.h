// A lookup table of name nodes of one tree keyed by a kind (0 to 14) and the
// node's text; of several nodes with the same key the one whose parent block
// came first in the file stays.
//
// Open addressing with linear probing over slots of 8 bytes: a tag of 28
// hash bits and the kind, and the node's arena reference; the home slot is
// taken from the tag's hash bits. Sized once for an upper bound of entries and
// never grown. A probe compares tags and reads a node only when the tag
// matches, so a lookup touches one slot line and the node it finds. Nothing is
// copied: the table holds references into the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "syntax/arena.h"
#include "syntax/node.h"
#include "syntax/text_hash.h"

class ToA2LNameTable {
 public:
  // What a table is filled from: a tag and a node reference.
  struct Slot {
    uint32_t tag;  // 0: free
    uint32_t ref;  // the node's arena reference
  };

  ToA2LNameTable() = default;
  ToA2LNameTable(const ToA2LNameTable&) = delete;
  ToA2LNameTable& operator=(const ToA2LNameTable&) = delete;
  ~ToA2LNameTable() { Clear(); }

  // The hash of a name of a kind, and the tag it is filed under. Every table
  // of a tree shares the seed (SetSeed before the first hash).
  uint64_t Hash(const char* name, size_t length, uint32_t kind) const { return HashText(name, length, seed_ + kind); }
  static uint32_t TagOf(uint64_t hash, uint32_t kind) {
    return (static_cast<uint32_t>(hash >> 32) & ~kKindMask) | (kind + 1);
  }
  static uint32_t KindOfTag(uint32_t tag) { return (tag & kKindMask) - 1; }
  void SetSeed(uint64_t seed) { seed_ = seed; }

  // An empty table for nodes of arena, with room for maxEntries nodes; false
  // when memory runs out (the table then holds nothing).
  [[nodiscard]] bool Reserve(const Arena* arena, uint32_t maxEntries);
  // Reserve for n entries, then adds them all; addedByKind[k] counts the
  // distinct keys of each kind.
  [[nodiscard]] bool Fill(const Arena* arena, const Slot* entries, uint32_t n, uint32_t addedByKind[16]);
  void Clear();

  enum class Added { kAdded, kPresent, kNoMemory };
  // Adds node under its text and kind, with hash = Hash(text, length, kind);
  // kNoMemory when the table is full.
  [[nodiscard]] Added Add(uint64_t hash, uint32_t kind, ToA2LNodeBase* node) {
    return Place(Slot{TagOf(hash, kind), Arena::RefOf(node)});
  }
  // The node added under that kind and name, or null.
  ToA2LNodeBase* Find(uint64_t hash, uint32_t kind, const char* name, size_t length) const {
    if (!size_) return nullptr;
    const uint32_t tag = TagOf(hash, kind);
    for (uint32_t i = Home(tag);; i = i + 1 == capacity_ ? 0 : i + 1) {
      const Slot& s = slots_[i];
      if (s.tag == tag) {
        ToA2LNodeBase* n = NodeOf(s.ref);
        if (n->TextLength() == length && std::memcmp(n->Text(), name, length) == 0) return n;
      } else if (s.tag == 0) {
        return nullptr;
      }
    }
  }
  // Calls f(kind, node) for every node, in no particular order.
  template <class F>
  void ForEach(F f) const {
    for (uint32_t i = 0; i < capacity_; ++i)
      if (slots_[i].tag != 0) f(KindOfTag(slots_[i].tag), NodeOf(slots_[i].ref));
  }
  // Bytes the table holds.
  size_t Bytes() const { return size_t(capacity_) * sizeof(Slot); }

 private:
  static constexpr uint32_t kKindMask = 0xF;
  static constexpr size_t kPagesFrom = size_t(2) << 20;  // tables this large are mapped

  // The tag's 28 hash bits scaled to the capacity.
  uint32_t Home(uint32_t tag) const { return static_cast<uint32_t>((uint64_t(tag >> 4) * capacity_) >> 28); }
  ToA2LNodeBase* NodeOf(uint32_t ref) const { return static_cast<ToA2LNodeBase*>(arena_->At(ref)); }
  [[nodiscard]] Added Place(Slot entry);

  Slot* slots_ = nullptr;
  const Arena* arena_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t size_ = 0;
  uint32_t maxEntries_ = 0;
  uint64_t seed_ = 0;
};
