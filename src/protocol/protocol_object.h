// What the XCP and CCP objects share: reading items of their block, the
// accessor shapes (zeroed / on-success-only numbers, flags, counts, keyword
// and enumeration outputs, child objects) and record filling.
//
// Every object reads the tree again on each call; none caches a value. A null
// block reads as "every item missing". A null numeric out-pointer gives
// A2L_E_INVALID_ARGUMENT instead of a crash.
#pragma once

#include <cstdint>
#include <cstring>

#include "api/object_base.h"
#include "objects/enum_names.h"
#include "protocol/keyword_tables.h"
#include "syntax/block_access.h"
#include "syntax/node.h"
#include "varnel/base.h"

namespace proto {

// --- Items ------------------------------------------------------------------

using block::CountBlocks;
using block::CountKeywords;
using block::Item;
using block::Sub;
using block::Text;
// The item `offset` places after the occurrence-th identifier `keyword`.
inline ToA2LNodeBase* AfterKeyword(const ToA2LNode* b, const char* keyword, uint32_t occurrence = 0,
                                   uint32_t offset = 1) {
  return block::Value(b, keyword, offset, occurrence);
}

// --- Accessor shapes ----------------------------------------------------------

// Flag: 1 when the identifier item is present among the block's items.
inline int32_t Flag(const ToA2LNode* block, const char* keyword) {
  return AfterKeyword(block, keyword, 0, 0) ? 1 : 0;
}

// The item as an unsigned (GetUInt) or signed (GetInt) number cut to T;
// false, out untouched, when missing or not a number.
template <class T>
bool ReadUnsigned(const ToA2LNodeBase* item, T* out) {
  uint32_t v;
  if (!item || !item->ReadUInt(&v)) return false;
  *out = static_cast<T>(v);
  return true;
}
template <class T>
bool ReadSigned(const ToA2LNodeBase* item, T* out) {
  int32_t v;
  if (!item || !item->ReadInt(&v)) return false;
  *out = static_cast<T>(v);
  return true;
}

// Number outputs: written on success only, or zeroed first.
template <class T>
int32_t UnsignedOnSuccess(const ToA2LNodeBase* item, T* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  return ReadUnsigned(item, out) ? A2L_OK : A2L_E_ABSENT;
}
template <class T>
int32_t UnsignedZeroed(const ToA2LNodeBase* item, T* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = 0;
  return ReadUnsigned(item, out) ? A2L_OK : A2L_E_ABSENT;
}
template <class T>
int32_t SignedOnSuccess(const ToA2LNodeBase* item, T* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  return ReadSigned(item, out) ? A2L_OK : A2L_E_ABSENT;
}
template <class T>
int32_t SignedZeroed(const ToA2LNodeBase* item, T* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = 0;
  return ReadSigned(item, out) ? A2L_OK : A2L_E_ABSENT;
}

// Enumeration output of a type of the public interface, text as written.
template <class Value>
int32_t EnumAsWritten(EnumKind kind, const ToA2LNodeBase* item, Value* value, const char** keyword) {
  return HandOutAsWritten(kind, Text(item), value, keyword);
}

// Keyword output of a protocol keyword table: A2L_OK with the value and the
// text as written, or the table's default and A2L_E_ABSENT.
inline int32_t KeywordOutput(const ProtocolKeywordTable& table, const ToA2LNodeBase* item, int32_t* value,
                             const char** keyword) {
  ProtocolKeywordReading r = ReadProtocolKeyword(table, Text(item));
  if (value) *value = r.value;
  if (keyword) *keyword = r.keyword;
  return r.found ? A2L_OK : A2L_E_ABSENT;
}

// A child object of class Obj over block, null without a block.
template <class Obj, class... Extra>
Obj* NewOn(ToA2LNode* block, Extra... extra) {
  return block ? NewObject<Obj>(block, extra...) : nullptr;
}

// --- Records --------------------------------------------------------------------

// Fills the fields of one record and collects their ValidMask bits:
//   RecordFill f(mask);
//   f.Number(Item(b, 1), info->MaxDaq, 1);
//   return f.Result(0x3FF);
class RecordFill {
 public:
  explicit RecordFill(uint32_t& mask) : mask_(mask) { mask_ = 0; }
  // Numeric field: written and its bit set when the item reads as a number.
  template <class T>
  void Number(const ToA2LNodeBase* item, T& field, uint32_t bit) {
    if (ReadUnsigned(item, &field)) mask_ |= 1u << bit;
  }
  // Text field: the item's text (null when missing); the bit is always set.
  void Text(const ToA2LNodeBase* item, const char*& field, uint32_t bit) {
    field = block::Text(item);
    mask_ |= 1u << bit;
  }
  // Keyword field: value and text as written, or the table's default with
  // the bit clear.
  void Keyword(const ToA2LNodeBase* item, const ProtocolKeywordTable& table, int32_t& value, const char*& keyword,
               uint32_t bit) {
    ProtocolKeywordReading r = ReadProtocolKeyword(table, block::Text(item));
    value = r.value;
    keyword = r.keyword;
    if (r.found) mask_ |= 1u << bit;
  }
  int32_t Result(uint32_t allBits) const { return mask_ == allBits ? A2L_OK : A2L_E_ABSENT; }

 private:
  uint32_t& mask_;
};

// Clears a record before filling; false for a null record.
template <class Record>
bool ClearRecord(Record* record) {
  if (!record) return false;
  std::memset(static_cast<void*>(record), 0, sizeof(Record));
  return true;
}

}  // namespace proto
