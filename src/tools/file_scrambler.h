// The file scrambler: replaces the names of a module's objects, and the
// references to them, by neutral names (a prefix and a running number).
#pragma once

#include <cstdint>
#include <string_view>

#include "syntax/writer.h"
#include "tools/name_table.h"

// The names of the module's objects, one table per kind, each name with its
// number: the position of its first block among the module's blocks of that
// kind.
class ToA2L_ScrambleNames {
 public:
  enum Kind : int {
    kMeasurement,
    kCharacteristic,
    kAxisPts,
    kCompuMethod,
    kCompuTab,
    kCompuVtab,
    kCompuVtabRange,
    kRecordLayout,
    kFunction,
    kGroup,
    kKindCount
  };
  static const char* const kKeywords[kKindCount];
  static const char* const kPrefixes[kKindCount];

  // Reads the names of module's objects (null: every table stays empty).
  void Build(ToA2LNode* module);
  ToA2LNode* Module() const { return module_; }

  // Writes the neutral name of name under kind into buffer (at least 64
  // bytes) and returns its length, or 0 when kind has no object of that name.
  size_t NeutralName(int kind, std::string_view name, char* buffer) const {
    return NeutralName(kind, name, ToNameTable<uint64_t>::Hash(name), buffer);
  }
  // The same with the name's hash (ToNameTable::Hash), computed once for the
  // several tables a name may be looked up in.
  size_t NeutralName(int kind, std::string_view name, size_t hash, char* buffer) const;
  // Whether name is an INSTANCE or a BLOB of the module: objects that lists
  // may name and that keep their names.
  bool IsUnrenamedObject(std::string_view name, size_t hash) const { return unrenamed_.Find(name, hash) != nullptr; }

 private:
  ToNameTable<uint64_t> tables_[kKindCount];
  ToNameTable<bool> unrenamed_;
  ToA2LNode* module_ = nullptr;
};

// The writer of the scrambled file: every block and item is written, only
// the texts of identifiers that name an object are replaced.
class ToA2L_XFormat_FileScrambler : public ToA2L_XFormat_BaseClass {
 public:
  ToA2L_XFormat_FileScrambler(ToLogFile* out, const ToA2L_ScrambleNames* names)
      : ToA2L_XFormat_BaseClass(out), names_(names) {}
  void MapIdentifier(ToA2LNodeBase* node) override;

  // The neutral text for identifier (into buffer, 64 bytes; its length), or 0
  // when it is written as read.
  size_t Rename(ToA2LNodeBase* identifier, char* buffer);

 private:
  // How the items of a block are renamed: by the kind of a module object, by
  // the kind of a list block, or not at all.
  enum Rule : int {
    kNone,
    kObjectMeasurement,
    kObjectCharacteristic,
    kObjectAxisPts,
    kObjectCompuMethod,
    kObjectOther,  // pos 0 only, the block's own kind in ownKind_
    kTypedefMeasurement,
    kTypedefCharacteristic,
    kTypedefAxis,
    kFrame,
    kAxisDescr,
    kFunctionList,
    kGroupList,
    kMeasurementList,
    kCharacteristicList,
    kDependentList,
    kVarCharacteristic,
    kVarCriterion
  };
  void SelectBlock(const ToA2LNode* block);
  uint32_t Position(const ToA2LNodeBase* identifier);
  bool PreviousIs(uint32_t pos, const char* keyword) const;
  // Looks the current identifier (name_, hash_) up under kind.
  size_t Try(int kind, char* buffer) const { return names_->NeutralName(kind, name_, hash_, buffer); }
  // A name in a list (of a GROUP, a FUNCTION, an object): the list's own kind
  // first, then the table of whichever object it names, so that a name that
  // stands in the wrong list is still renamed with its object.
  size_t TryObject(int first, char* buffer) const;
  // A conversion table: COMPU_TAB, COMPU_VTAB or COMPU_VTAB_RANGE.
  size_t TryTable(char* buffer) const;

  const ToA2L_ScrambleNames* names_;
  // The block of the last identifier: its rule, and the last position found
  // in it (the writer visits a block's items in order).
  const ToA2LNode* block_ = nullptr;
  Rule rule_ = kNone;
  int ownKind_ = -1;
  uint32_t lastPos_ = 0;
  // The identifier being renamed and its hash.
  std::string_view name_;
  size_t hash_ = 0;
};
