// The module's name index: for each of fifteen block kinds, the (name, block)
// pairs of the module sorted by name, searched by binary search.
//
// Names are item 0 of the blocks, except for the four XCP transport-layer
// kinds, which are indexed from the IF_DATA XCPplus block by the value of
// their TRANSPORT_LAYER_INSTANCE keyword. Names are compared byte by byte
// (unsigned, a prefix first); a block without a usable name is left out, and of
// several blocks sharing a name the first in file order is kept.
//
// Built once when the module is opened and never changed; names and blocks
// point into the tree, nothing is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ToA2LNode;

class ToA2LNameIndex {
 public:
  struct Pair {
    uint64_t key;      // the first 8 bytes of name, big-endian, zero-padded
    const char* name;  // node text, never null or empty
    ToA2LNode* block;
    uint32_t length;   // strlen(name)
  };
  // The pairs of one kind. An entry exists when its base block has at least
  // one block of the kind, even when none of them has a usable name.
  struct Entry {
    const char* keyword = nullptr;
    std::vector<Pair> pairs;
    bool present = false;
    uint32_t Count() const { return static_cast<uint32_t>(pairs.size()); }
  };

  // The indexed kinds, in the order in which the module builds them.
  static constexpr size_t kKindCount = 15;
  static const char* const kKinds[kKindCount];

  ToA2LNameIndex() = default;
  ToA2LNameIndex(const ToA2LNameIndex&) = delete;
  ToA2LNameIndex& operator=(const ToA2LNameIndex&) = delete;

  // The first of some further child blocks of the module, found by the same
  // pass over its children (a large module is walked once).
  struct ModuleBlocks {
    ToA2LNode* ccpIfData = nullptr;      // IF_DATA with item 0 "ASAP1B_CCP"
    ToA2LNode* xcpIfData = nullptr;      // IF_DATA with item 0 "XCP"
    ToA2LNode* xcpPlusIfData = nullptr;  // IF_DATA with item 0 "XCPplus"
    ToA2LNode* modPar = nullptr;
    ToA2LNode* variantCoding = nullptr;
  };

  // Indexes the blocks of module (may be null: the index stays empty) and
  // fills blocks (may be null). On memory exhaustion the index is left empty
  // and false is returned; blocks is filled all the same.
  bool Build(ToA2LNode* module, ModuleBlocks* blocks = nullptr);

  // The entry of a kind, or null when the kind is not indexed or its base has
  // no block of that kind.
  const Entry* GetEntry(const char* keyword) const;
  // The block of that kind and name; null for a null name or none.
  ToA2LNode* Find(const char* keyword, const char* name) const;
  // A MEASUREMENT by its name, or an element NAME[i] of a measurement array
  // (i below its ARRAY_SIZE); elementIndex is 0 for a plain name.
  ToA2LNode* FindMeasurement(const char* name, uint32_t* elementIndex) const;

  // Binary search of an entry's pairs for a name of the given length (need
  // not be NUL-terminated).
  static ToA2LNode* Search(const Entry& entry, const char* name, size_t length);
  // The sort key of a name: its first 8 bytes as a big-endian number, so that
  // comparing keys compares those bytes in byte order.
  static uint64_t KeyOf(const char* name, size_t length);

 private:
  Entry entries_[kKindCount];
};
