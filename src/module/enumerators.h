// The name enumerators: one public interface, four classes.
//
//   ToKEnum_Other          item 0 of a node's child blocks of one kind, file
//                          order (module names of the project, kinds the
//                          module does not index);
//   ToKEnum_DEFINED_PAGES  item 1 of the DEFINED_PAGES blocks of the module's
//                          CCP TP_BLOB, file order;
//   ToKEnum_MEAS_Base      the names of one entry of the module's name index,
//                          byte order (the entry's sorted name nodes);
//   ToKEnum_MEAS           the MEASUREMENT entry with each array measurement
//                          replaced by its element names NAME[0], NAME[1], ...
//
// The sorted enumerators point into the module's index and are released before
// the module; every enumerator is released before the database.
#pragma once

#include <cstdint>
#include <vector>

#include "api/object_base.h"
#include "module/name_index.h"
#include "varnel/module.h"

class ToA2LNode;

class ToKEnum_Base : public RefCounted<ToKEnum_Base, IfcA2L_ObjectEnumerator2> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_ObjectEnumerator2";
};

// Enumerates the blocks of one kind among a node's children. When any of them
// lacks its name item, the enumerator lists nothing at all.
class ToKEnum_Other_Base : public ToKEnum_Base {
 public:
  uint32_t GetCount() override { return size_; }
  uint32_t GetMaxNameLength() override { return maxNameLength_; }
  int32_t Next(const char** name) override;
  void Reset() override { cursor_ = 0; }

 protected:
  ToKEnum_Other_Base(ToA2LNode* node, const char* keyword, uint32_t nameItem);

 private:
  uint32_t size_ = 0;
  uint32_t cursor_ = 0;
  uint32_t maxNameLength_ = 1;
  uint32_t nameItem_;
  std::vector<ToA2LNode*> blocks_;
};

class ToKEnum_Other final : public ToKEnum_Other_Base {
 public:
  // node may be null (an empty enumerator).
  ToKEnum_Other(ToA2LNode* node, const char* keyword) : ToKEnum_Other_Base(node, keyword, 0) {}
};

class ToKEnum_DEFINED_PAGES final : public ToKEnum_Other_Base {
 public:
  explicit ToKEnum_DEFINED_PAGES(ToA2LNode* module);
};

class ToKEnum_MEAS_Base : public ToKEnum_Base {
 public:
  // names: the entry's sorted names (null: an empty enumerator).
  ToKEnum_MEAS_Base(const ToA2LNameIndex::Entry* entry, ToA2LNodeBase* const* names);
  uint32_t GetCount() override { return size_; }
  uint32_t GetMaxNameLength() override { return maxNameLength_; }
  int32_t Next(const char** name) override;
  void Reset() override { cursor_ = 0; }

 protected:
  ToA2LNodeBase* const* names_;
  uint32_t size_;
  uint32_t cursor_ = 0;
  uint32_t maxNameLength_ = 1;
};

// The measurements with their array elements. The count is taken in file
// order where the index has it (no sort, the blocks read in memory order);
// the names are sorted when the first is asked for.
class ToKEnum_MEAS final : public ToKEnum_MEAS_Base {
 public:
  ToKEnum_MEAS(ToA2LNameIndex* index, const ToA2LNameIndex::Entry* entry);
  int32_t Next(const char** name) override;
  void Reset() override;

 private:
  [[nodiscard]] bool SortNames();

  ToA2LNameIndex* index_;
  const ToA2LNameIndex::Entry* entry_;
  bool sorted_ = false;
  std::vector<uint32_t> elementCounts_;  // one per pair in byte order: ARRAY_SIZE or 1
  uint32_t produced_ = 0;                // names handed out since the reset
  uint32_t pairStart_ = 0;               // produced_ when the current pair began
};
