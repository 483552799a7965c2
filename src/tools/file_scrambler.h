// The file scrambler: replaces the names of a module's objects, and the
// references to them, by neutral names (a prefix and a running number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "syntax/writer.h"
#include "tools/name_table.h"

// The names of the module's objects of every kind, each with its number
// under each kind it names: the position of its first block among the
// module's blocks of that kind. (One hash table for all kinds in place of an
// ordered map per kind: a name is looked up once whatever kinds it is tried
// under.)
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
  static const ToKeyword kKeywords[kKindCount];
  // The prefixes of the neutral names (in 8 bytes, copied at once).
  struct Prefix {
    char text[8];
    size_t length;
  };
  static const Prefix kPrefixes[kKindCount];

  // What the table holds for a name: the kinds it names, with their numbers,
  // and whether it is an INSTANCE or a BLOB of the module (objects that lists
  // may name and that keep their names).
  class Entry {
   public:
    bool Names(int kind) const { return (kinds_ >> kind) & 1; }
    uint32_t Number(int kind) const { return several_ ? several_[kind] : number_; }
    bool Unrenamed() const { return (kinds_ >> kKindCount) & 1; }
    bool Empty() const { return kinds_ == 0; }

   private:
    friend class ToA2L_ScrambleNames;
    uint32_t kinds_ = 0;
    uint32_t number_ = 0;
    const uint32_t* several_ = nullptr;  // the numbers by kind of a name of several kinds
  };

  // Reads the names of module's objects (null: the table stays empty).
  // False when memory runs out.
  [[nodiscard]] bool Build(ToA2LNode* module);
  ToA2LNode* Module() const { return module_; }

  static uint32_t Hash(std::string_view name) { return ToNameTable::Hash(name); }
  void Prefetch(uint32_t hash) const { table_.Prefetch(hash); }
  // What the table holds for name (with its Hash).
  Entry Find(std::string_view name, uint32_t hash) const;
  // The number of the module's item at index under its own kind, for a
  // block of a renamed kind with a name; otherwise kNone.
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t OwnNumber(uint32_t index) const { return index < ownNumbers_.size() ? ownNumbers_[index] : kNone; }

  // Writes the neutral name for number under kind into buffer (at least 32
  // bytes) and returns its length.
  static size_t NeutralName(int kind, uint32_t number, char* buffer);

 private:
  // A slot's value: the one kind the name names (or kUnrenamedOnly) and its
  // number, or kSeveral and the index of the name's record in several_.
  static constexpr uint32_t kKindShift = 28;
  static constexpr uint32_t kNumberMask = (1u << kKindShift) - 1;
  static constexpr uint32_t kUnrenamedOnly = kKindCount;
  static constexpr uint32_t kSeveral = 15;
  // A name of several kinds: its numbers by kind (kNone where it names no
  // object of that kind), and whether it is also unrenamed.
  struct Several {
    uint32_t numbers[kKindCount];
    bool unrenamed;
  };
  // Adds kind (with number), or kUnrenamedOnly, to the name; returns the
  // number the name has under kind. kNone when memory runs out.
  uint32_t Add(std::string_view name, uint32_t hash, uint32_t kind, uint32_t number);

  ToNameTable table_;
  std::vector<Several> several_;
  std::vector<uint32_t> ownNumbers_;
  ToA2LNode* module_ = nullptr;
};

// The writer of the scrambled file: every block and item is written, only
// the texts of identifiers that name an object are replaced.
class ToA2L_XFormat_FileScrambler final : public ToA2L_XFormat_BaseClass {
 public:
  ToA2L_XFormat_FileScrambler(ToLogFile* out, const ToA2L_ScrambleNames* names)
      : ToA2L_XFormat_BaseClass(out), names_(names) {}
  bool AcceptBlock(ToA2LNode* block) override;
  void MapIdentifier(ToA2LNodeBase* node) override;
  // Writes the tree of root.
  void Write(ToA2LNode* root);

  // The neutral text for identifier (into buffer, 32 bytes; its length), or 0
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
    kObjectOther,  // pos 0 only, the block's own kind in Selection::ownKind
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
  // What is done with an identifier: kept as it is, renamed as the object
  // whose block it names, or looked up under a kind (Try), a list's kind
  // (TryObject) or the conversion tables (TryTable).
  enum Action : int { kKeep, kOwn, kTry, kTryObject, kTryTable };
  struct Step {
    Action action;
    int kind;
  };
  static constexpr Step kKeepStep{kKeep, 0};
  // A block with its rule and, for a module object, its kind.
  struct Selection {
    const ToA2LNode* block;
    Rule rule;
    int ownKind;
  };
  static Selection Select(const ToA2LNode* block, bool inModule);
  // The step for the identifier at pos in the selected block.
  // (previous: the item before pos, null at 0.)
  static Step Choose(const Selection& s, uint32_t pos, const ToA2LNodeBase* previous);
  static bool PreviousIs(const ToA2LNodeBase* previous, const ToKeyword& keyword);
  // Rules that look every name up alike, wherever it stands.
  static bool IsList(Rule rule) { return rule >= kFunctionList && rule <= kCharacteristicList; }

  // The table's slots are far apart in memory, so the module's item
  // kBlocksAhead places on is walked while the current one is written (its
  // items and those of its blocks that rename anything, of a list only the
  // first kNamesAhead):
  // the step for each identifier is chosen and queued, and the slots its
  // lookups will read are fetched. Renaming takes the steps from the queue
  // in order; an identifier the walk did not reach has its step chosen then
  // (in a list, the name kNamesAhead places on is fetched then).
  static constexpr uint32_t kBlocksAhead = 2;
  static constexpr ptrdiff_t kFetchBytes = 2048;
  static constexpr uint32_t kNamesAhead = 16;
  static constexpr int kWalkDepth = 1;
  static constexpr uint32_t kJobs = 256;
  struct Job {
    const ToA2LNodeBase* node;
    uint32_t item;  // the module's item it belongs to
    uint32_t hash;  // for a step that looks the name up
    Step step;
  };
  void WalkAhead(const ToA2LNode* block, uint32_t item, bool inModule, int depth);
  Job jobs_[kJobs];
  uint32_t jobHead_ = 0;  // the next step to take, and the end of the queue
  uint32_t jobTail_ = 0;
  bool jobsFull_ = false;
  // The neutral name of the current identifier under kind, 0 when it names
  // no object of that kind.
  size_t Try(int kind, char* buffer) const {
    return entry_.Names(kind) ? ToA2L_ScrambleNames::NeutralName(kind, entry_.Number(kind), buffer) : 0;
  }
  // A name in a list (of a GROUP, a FUNCTION, an object): the list's own kind
  // first, then the table of whichever object it names, so that a name that
  // stands in the wrong list is still renamed with its object.
  size_t TryObject(int first, char* buffer) const;
  // A conversion table: COMPU_TAB, COMPU_VTAB or COMPU_VTAB_RANGE.
  size_t TryTable(char* buffer) const;

  const ToA2L_ScrambleNames* names_;
  // The block of the last identifier whose step was chosen as it was renamed.
  Selection current_{nullptr, kNone, -1};
  // The module's item being written (its position among the module's items).
  uint32_t moduleItem_ = 0;
  // What the table holds for the identifier being renamed, and its neutral
  // name.
  ToA2L_ScrambleNames::Entry entry_;
  char neutral_[32];
};
