// The module's name index: for each of fifteen block kinds, the blocks of the
// module by name, and their names in byte order for the sorted enumerators.
//
// Names are item 0 of the blocks, except for the four XCP transport-layer
// kinds, which are indexed from the IF_DATA XCPplus block by the value of
// their TRANSPORT_LAYER_INSTANCE keyword. Names are compared byte by byte
// (unsigned, a prefix first); a block without a usable name is left out, and of
// several blocks sharing a name the first in file order is kept.
//
// Built when the module is opened, the module kinds from the table of names the
// tree builder filed (syntax/module_directory.h), the transport layers from
// XCPplus; never changed after. The byte order of a kind is computed
// when it is first asked for. Names and blocks point into the tree, nothing is
// copied.
// (Lookups go through a hash table rather than a binary search of sorted
// pairs; only the enumerators need the order, so only they pay for the sort.)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "syntax/module_directory.h"
#include "syntax/name_table.h"

class ToA2LNode;
class ToA2LNodeBase;

class ToA2LNameIndex {
 public:
  // One kind. An entry exists when its base block has at least one block of
  // the kind, even when none of them has a usable name.
  struct Entry {
    const char* keyword = nullptr;
    uint32_t count = 0;    // distinct usable names
    uint32_t longest = 0;  // length of the longest name
    bool present = false;
    // The names in byte order, published once by the first SortedNames.
    std::atomic<ToA2LNodeBase**> sorted{nullptr};
    uint32_t Count() const { return count; }
  };

  // The indexed kinds, in the order in which the module builds them: the
  // first kModuleKinds are children of the MODULE block, the others (the
  // transport layers) children of its IF_DATA XCPplus block.
  static constexpr size_t kKindCount = ModuleDirectory::kKindCount;
  static constexpr size_t kModuleKinds = ModuleDirectory::kModuleKinds;
  static constexpr const char* const (&kKinds)[kKindCount] = ModuleDirectory::kKinds;

  ToA2LNameIndex() = default;
  ToA2LNameIndex(const ToA2LNameIndex&) = delete;
  ToA2LNameIndex& operator=(const ToA2LNameIndex&) = delete;
  ~ToA2LNameIndex() { Clear(); }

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
  // fills blocks (may be null). A module without finished notes of the tree
  // builder is read for them here. On memory exhaustion the index is left
  // empty and false is returned; blocks is filled all the same.
  bool Build(ToA2LNode* module, ModuleBlocks* blocks = nullptr);

  // The entry of a kind, or null when the kind is not indexed or its base has
  // no block of that kind.
  const Entry* GetEntry(const char* keyword) const;
  // The block of that kind and name; null for a null name or none.
  ToA2LNode* Find(const char* keyword, const char* name) const;
  // The block of an entry's kind with a name of the given length (need not
  // be NUL-terminated), or null.
  ToA2LNode* Search(const Entry& entry, const char* name, size_t length) const;
  // A MEASUREMENT by its name, or an element NAME[i] of a measurement array
  // (i below its ARRAY_SIZE); elementIndex is 0 for a plain name.
  ToA2LNode* FindMeasurement(const char* name, uint32_t* elementIndex) const;

  // The entry's Count() name nodes in byte order (each node's parent is its
  // block), sorted on the first call; null when memory runs out or the entry
  // has no names. The first call for a kind of one table gathers the names
  // of all its kinds, in one pass over it. Safe from any number of threads at
  // once without a lock: each result is computed apart and published with a
  // compare-and-swap (a thread that loses the race drops its copy).
  ToA2LNodeBase* const* SortedNames(const Entry& entry);

  // Calls f(name node) for each of the entry's names in file order, when that
  // order is at hand without reading the tree: a module kind of which no two
  // blocks share a name. False otherwise (f is not called).
  template <class F>
  bool ForEachNameInFileOrder(const Entry& entry, F f) const {
    const size_t kind = static_cast<size_t>(&entry - entries_);
    if (kind >= kModuleKinds || !notes_ || notes_->Stats(kind).names != entry.count) return false;
    const Arena* arena = Arena::ArenaOf(notes_->Module());
    const ToA2LNameTable::Slot* names = notes_->Names();
    for (uint32_t i = 0; i < notes_->NameCount(); ++i)
      if (ToA2LNameTable::KindOfTag(names[i].tag) == kind) f(static_cast<ToA2LNodeBase*>(arena->At(names[i].ref)));
    return true;
  }

  // Bytes the index holds beyond the object itself (the gathered names
  // included).
  size_t Bytes() const;

 private:
  // The kinds of one table: [first, last) of entries_.
  struct Table {
    const ToA2LNameTable* names;
    size_t first, last;
    std::atomic<ToA2LNodeBase**> gathered{nullptr};  // the names of its kinds, kind after kind
  };
  void Clear();
  [[nodiscard]] bool IndexTransportLayers(ToA2LNode* xcpPlus);
  Table& TableOf(size_t kind);
  const Table& TableOf(size_t kind) const;
  ToA2LNodeBase** Gather(Table& table);

  Entry entries_[kKindCount];
  Table module_{nullptr, 0, kModuleKinds};
  Table transport_{nullptr, kModuleKinds, kKindCount};
  const ModuleDirectory* notes_ = nullptr;  // what the module kinds were indexed from
  ModuleDirectory* read_ = nullptr;        // notes taken here, when the tree builder's are missing
  ToA2LNameTable moduleNames_, transportNames_;
};
