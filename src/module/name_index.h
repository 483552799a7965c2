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
    const char* name;  // node text, never null or empty
    uint32_t length;   // strlen(name)
    ToA2LNode* block;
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

  // Indexes the blocks of module (may be null: the index stays empty). On
  // memory exhaustion the index is left empty and false is returned.
  bool Build(ToA2LNode* module);

  // The entry of a kind, or null when the kind is not indexed or its base has
  // no block of that kind.
  const Entry* GetEntry(const char* keyword) const;
  // The block of that kind and name; null for a null name or none.
  ToA2LNode* Find(const char* keyword, const char* name) const;
  // A MEASUREMENT by its name, or an element NAME[i] of a measurement array
  // (i below its ARRAY_SIZE); elementIndex is 0 for a plain name.
  ToA2LNode* FindMeasurement(const char* name, uint32_t* elementIndex) const;

  // Binary search of an entry's pairs for a name of the given length.
  static ToA2LNode* Search(const Entry& entry, const char* name, size_t length);

 private:
  Entry entries_[kKindCount];
};
