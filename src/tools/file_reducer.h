// The file reducer: keeps the named measurements and characteristics of a
// module and everything they depend on, and drops every other object of the
// reducible kinds.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/writer.h"
#include "tools/name_table.h"

class ToA2L_ReduceKeepSets {
 public:
  // Reducible kinds, in the order of kKeywords.
  enum Kind : int {
    kMeasurement,
    kCharacteristic,
    kCompuMethod,
    kCompuTab,
    kCompuVtab,
    kCompuVtabRange,
    kRecordLayout,
    kUnit,
    kGroup,
    kFunction,
    kAxisPts,
    kKindCount
  };
  static const ToKeyword kKeywords[kKindCount];

  // Finds the first MODULE of the first PROJECT and indexes its objects of
  // the reducible kinds by name. A2L_OK, or A2L_E_NO_MODULE; false when
  // memory runs out.
  [[nodiscard]] bool FindModule(ToA2LNode* root, int32_t* result);
  // Keeps the objects of a comma-separated list of names (kind kMeasurement,
  // or kCharacteristic with a fallback to kAxisPts for each name).
  void AddNamesFromList(int kind, const char* list);
  // Adds everything the kept objects refer to, and the groups and functions
  // that refer to kept objects, until nothing more is added.
  void CloseOverReferences();

  // Whether the module's item at index is written (after CloseOverReferences):
  // a block of a reducible kind only when it is kept. (The writer asks by
  // the block's position in the module, in place of a lookup of its name.)
  bool IsItemWritten(uint32_t index) const { return index >= written_.size() || written_[index]; }
  // The kind of the names a list of the module's groups and functions holds
  // (list within owner), or -1 for a block whose identifiers are all written.
  int ListKind(const ToA2LNode* list, const ToA2LNode* owner) const;

  bool IsKept(int kind, std::string_view name) const {
    uint32_t hash = ToNameTable::Hash(name);
    if (!MayBeKept(kind, hash)) return false;
    const ToNameTable::Slot* s = table_.Find(name, KindHash(kind, hash));
    return s && (s->value & kKept);
  }
  uint64_t KeptCount() const { return keptCount_; }
  ToA2LNode* Module() const { return module_; }

 private:
  static uint32_t KindHash(int kind, uint32_t hash) { return hash ^ (static_cast<uint32_t>(kind) * 0x9E3779B8u); }
  bool Names(int kind, std::string_view name) const {
    return table_.Find(name, KindHash(kind, ToNameTable::Hash(name))) != nullptr;
  }
  // A slot's value: the position of the first block of the kind with the
  // name among the module's items, shifted past the kept flag.
  static constexpr uint32_t kKept = 1;
  using Edge = std::pair<std::string_view, std::string_view>;  // (member, container)

  // A filter of the kept names, a bit for each class of kind and hash: most
  // lookups of a name that is not kept end there, without reading the
  // tables (far apart in memory), as long as few names are kept.
  static constexpr uint32_t kFilterBits = 19;
  static uint32_t FilterBit(int kind, uint32_t hash) {
    return ((hash ^ (static_cast<uint32_t>(kind) * 0x9E3779B9u)) * 0x85EBCA6Bu) >> (32 - kFilterBits);
  }
  bool MayBeKept(int kind, uint32_t hash) const {
    uint32_t bit = FilterBit(kind, hash);
    return keptFilter_.empty() || ((keptFilter_[bit >> 6] >> (bit & 63)) & 1);
  }

  bool Keep(int kind, std::string_view name);
  void KeepItem(int kind, const ToA2LNodeBase* item) {
    if (item) Keep(kind, NodeText(item));
  }
  void KeepIdentifiers(int kind, const ToA2LNode* list);
  // A name that may stand for a measurement, a characteristic or an axis
  // points object: the first of the three that exists is kept.
  void KeepObject(const ToA2LNodeBase* item);
  void KeepObjects(const ToA2LNode* list);
  void VisitReferences(int kind, const ToA2LNode* block);
  void VisitAxisDescr(const ToA2LNode* axis);
  // The blocks of the module that are always written (typedefs, frames,
  // transformers, user rights, variant coding): what they name is kept too,
  // so that the reduced file refers to nothing it lacks.
  void VisitWrittenReferrers();
  bool ListHasKept(const ToA2LNode* list, int kind) const;
  // Keeps the containers (groups or functions) of kind that list a kept
  // object directly (first sub-blocks named in direct, with the kind each
  // checks) or through their first sub-block named nested.
  void CloseContainers(int kind, const char* const* direct, const int* directKinds, int directCount,
                       const char* nested);

  // The names of every kind in one table, the kind mixed into the hash.
  ToNameTable table_;
  ToA2LNode* root_ = nullptr;
  ToA2LNode* module_ = nullptr;
  uint64_t keptCount_ = 0;
  // By the module's items: the reducible kind (or -1), and whether the item
  // is written. A block that is not the first of its kind with its name (or
  // has none) is written as that first one is, settled at the end.
  std::vector<int8_t> kinds_;
  std::vector<uint8_t> written_;
  std::vector<uint32_t> followers_;
  std::vector<uint64_t> keptFilter_;
  std::vector<std::pair<int, ToA2LNode*>> pending_;  // kept objects whose references are not yet followed
  std::vector<Edge> edges_;
};

// The writer of the reduced file: drops the objects that are not kept and the
// names of dropped objects from the lists of written groups and functions.
class ToA2L_XFormat_FileReduce final : public ToA2L_XFormat_BaseClass {
 public:
  ToA2L_XFormat_FileReduce(ToLogFile* out, const ToA2L_ReduceKeepSets* sets)
      : ToA2L_XFormat_BaseClass(out), sets_(sets) {}
  bool AcceptBlock(ToA2LNode* block) override {
    (void)block;
    return Container() != sets_->Module() || sets_->IsItemWritten(Position());
  }
  bool AcceptIdentifier(ToA2LNodeBase* node) override {
    if (Container() != list_) {
      list_ = Container();
      listKind_ = sets_->ListKind(list_, Outer());
    }
    return listKind_ < 0 || sets_->IsKept(listKind_, NodeText(node));
  }
  // Writes the tree of root.
  void Write(ToA2LNode* root) { WriteContent(this, root); }

 private:
  const ToA2L_ReduceKeepSets* sets_;
  // The block of the last identifier and ListKind of it.
  const ToA2LNode* list_ = nullptr;
  int listKind_ = -1;
};
