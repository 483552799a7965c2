// What the tree builder notes about the children of a MODULE block while it
// reads them, so that opening the module later reads none of them again: the
// names of the blocks of the eleven named module kinds, hashed, the IF_DATA
// blocks in order, and the first MOD_PAR and VARIANT_CODING.
//
// A block's name is its item 0, whatever node that is; a name without text
// is left out, and of several blocks of one kind sharing a name the first in
// file order is kept. A kind is present once one block of it is seen, with or
// without a usable name. The same notes can be taken from a finished MODULE
// block (Replay), with the same result.
// (The names are hashed while the tree is built rather than by a pass over
// the module when it is opened: they are then still in the cache. When the
// module block closes they are filed in a name table from this compact list,
// which every opening of the module then shares: opening reads no name.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/name_table.h"

class ToA2LNode;
class ToA2LNodeBase;

class ModuleDirectory {
 public:
  // The kinds of the module's name index: the first kModuleKinds are children
  // of the MODULE block, the others (the XCP transport layers) children of its
  // IF_DATA XCPplus block, indexed when the module is opened.
  static constexpr size_t kKindCount = 15;
  static constexpr size_t kModuleKinds = 11;
  static const char* const kKinds[kKindCount];
  // Which of the kinds a keyword of length bytes is, or -1.
  static int KindOf(const char* keyword, size_t length);

  struct KindStats {
    uint32_t names = 0;    // usable names noted, duplicates included
    uint32_t longest = 0;  // length of the longest name
    bool present = false;
  };

  explicit ModuleDirectory(const ToA2LNode* module) : module_(module) {}
  ModuleDirectory(const ModuleDirectory&) = delete;
  ModuleDirectory& operator=(const ModuleDirectory&) = delete;
  ~ModuleDirectory();

  // --- taking notes, in file order; false when memory runs out -------------
  // A child block of the module, just opened, with its keyword. *nameKind is
  // the kind whose name the block's first item will be, or -1.
  [[nodiscard]] bool NoteChild(ToA2LNode* child, const char* keyword, size_t length, int* nameKind);
  // The first item of the child just noted with that kind, and its text as
  // the builder read it.
  [[nodiscard]] bool NoteName(uint32_t kind, ToA2LNodeBase* name, const char* text, size_t length) {
    if (length == 0) return true;
    if (pendingCount_ == pendingCapacity_ && !GrowPending(name)) return false;
    const uint64_t hash = HashText(text, length, seed_ + kind);
    pending_[pendingCount_++] = ToA2LNameTable::Slot{ToA2LNameTable::TagOf(hash, kind), Arena::RefOf(name)};
    ++stats_[kind].names;
    if (length > stats_[kind].longest) stats_[kind].longest = static_cast<uint32_t>(length);
    return true;
  }
  // The module block was closed: every note is in.
  void Finish() { finished_ = true; }
  // Files the noted names in the table (once the load is over, when the
  // builder's own buffers are gone; the database does it for the modules it
  // will open). When memory runs out there is no table: the module's index
  // fills one of its own when it is opened.
  void FileNames();
  // Takes every note from the children of a finished module block, and
  // files the names.
  [[nodiscard]] bool Replay();

  // --- what the notes say (after Finish) ------------------------------------
  bool Finished() const { return finished_; }
  const ToA2LNode* Module() const { return module_; }
  const KindStats& Stats(size_t kind) const { return stats_[kind]; }
  // The usable names in file order, tagged for a name table with Seed().
  const ToA2LNameTable::Slot* Names() const { return pending_; }
  uint32_t NameCount() const { return pendingCount_; }
  uint64_t Seed() const { return seed_; }
  // The names filed by kind and name (after FileNames), null without one; DistinctNames(kind) counts the different names of a kind in it.
  const ToA2LNameTable* Table() const { return tableFilled_ ? &table_ : nullptr; }
  uint32_t DistinctNames(size_t kind) const { return distinct_[kind]; }
  uint32_t IfDataCount() const { return ifDataCount_; }
  ToA2LNode* IfData(uint32_t i) const;
  ToA2LNode* ModPar() const { return modPar_; }
  ToA2LNode* VariantCoding() const { return variantCoding_; }

  // The next directory of the same tree (the tree keeps them in a list).
  ModuleDirectory* next = nullptr;

 private:
  [[nodiscard]] bool GrowPending(const ToA2LNodeBase* anyNode);

  const ToA2LNode* module_;
  uint64_t seed_ = 0;
  KindStats stats_[kModuleKinds];
  ToA2LNameTable::Slot* pending_ = nullptr;  // the names noted
  uint32_t pendingCount_ = 0, pendingCapacity_ = 0;
  uint32_t* ifData_ = nullptr;  // arena references
  uint32_t ifDataCount_ = 0, ifDataCapacity_ = 0;
  ToA2LNode* modPar_ = nullptr;
  ToA2LNode* variantCoding_ = nullptr;
  bool finished_ = false;
  ToA2LNameTable table_;
  uint32_t distinct_[16] = {};
  bool tableFilled_ = false;
};
