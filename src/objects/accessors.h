// The few shapes in which the calibration objects read their blocks.
//
// Every accessor of a measurement, characteristic, record layout, ... is one
// of: the text of a positional item, the text after a keyword, a number read
// from such a node and cut to the width of its output, an enumeration in one
// of its two forms (enum_names.h), a pair of limits, or an object that the
// module looks up by the text of an item. The helpers below do each of these
// once; the object files use them so that each accessor is one line.
//
// Nodes: `Item(block, i)` is item i of a block, `Value(block, kw, k)` the k-th
// item behind the first identifier kw (k = 0 is the keyword itself), `Sub(block,
// name, n)` the n-th child block of that name. Every helper accepts null nodes
// and answers as for a missing item.
//
// Numbers: `ReadNumber(node, out, preset)` presets the output, reads the node as
// an unsigned (or, for int32_t outputs, signed) 32-bit number and stores its low
// bits; A2L_OK or A2L_E_ABSENT. `ReadNumberOnSuccess` leaves the output alone
// unless the node reads. A null output pointer gives A2L_E_INVALID_ARGUMENT.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "objects/enum_names.h"
#include "syntax/block_access.h"
#include "syntax/node.h"
#include "varnel/base.h"

namespace acc {

// ---- nodes -----------------------------------------------------------------

using block::CountBlocks;
using block::CountKeywords;
using block::HasKeyword;
using block::Item;
using block::Sub;
using block::Text;
using block::Value;

// The first IF_DATA child whose item 0 is `protocol` (ASAP1B_CCP, XCP, ...).
inline ToA2LNode* IfData(const ToA2LNode* block, const char* protocol) {
  return block ? block->NamedBlock("IF_DATA", protocol) : nullptr;
}

inline const char* ItemText(const ToA2LNode* block, uint32_t index) { return Text(Item(block, index)); }
inline const char* ValueText(const ToA2LNode* block, const char* keyword) { return Text(Value(block, keyword)); }
// The text only when the node is a quoted string.
inline const char* LiteralText(const ToA2LNodeBase* node) { return node && node->IsLiteral() ? node->Text() : nullptr; }

inline int32_t Flag(bool on) { return on ? 1 : 0; }

// ---- numbers ---------------------------------------------------------------

// Reads a node as the 32-bit number behind an output of type T: signed for
// int32_t, unsigned otherwise.
template <typename T>
bool ReadBits(const ToA2LNodeBase* node, T* value) {
  static_assert(std::is_integral<T>::value && sizeof(T) <= 4, "32-bit or narrower integer output");
  if (!node) return false;
  if constexpr (std::is_same<T, int32_t>::value) {
    return node->ReadInt(value);
  } else {
    uint32_t v = 0;
    if (!node->ReadUInt(&v)) return false;
    *value = static_cast<T>(v);  // low bits: the stated cut to the output width
    return true;
  }
}

// A double; the target is written only when the node reads.
inline bool ReadReal(const ToA2LNodeBase* node, double* value, bool* noSeparator = nullptr) {
  double v = 0;
  if (!node || !node->ReadDouble(&v, noSeparator)) return false;
  *value = v;
  return true;
}

inline int32_t Result(bool ok) { return ok ? A2L_OK : A2L_E_ABSENT; }

template <typename T, typename P = T>
int32_t ReadNumber(const ToA2LNodeBase* node, T* out, P preset = 0) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = static_cast<T>(preset);
  return Result(ReadBits(node, out));
}

// Unsigned read handed out in the bits of a signed output (BIT_MASK): written
// only when the node reads, or preset first.
inline int32_t ReadMaskOnSuccess(const ToA2LNodeBase* node, int32_t* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  uint32_t v = 0;
  if (!node || !node->ReadUInt(&v)) return A2L_E_ABSENT;
  *out = static_cast<int32_t>(v);
  return A2L_OK;
}
inline int32_t ReadMask(const ToA2LNodeBase* node, int32_t* out, int32_t preset) {
  if (out) *out = preset;
  return ReadMaskOnSuccess(node, out);
}

// Output written only when the node reads.
template <typename T>
int32_t ReadNumberOnSuccess(const ToA2LNodeBase* node, T* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  T v = 0;
  if (!ReadBits(node, &v)) return A2L_E_ABSENT;
  *out = v;
  return A2L_OK;
}

inline int32_t ReadDouble(const ToA2LNodeBase* node, double* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = 0.0;
  return Result(ReadReal(node, out));
}

// Lower and upper limit: both preset 0.0, both read; A2L_OK only when both do.
inline int32_t ReadPair(const ToA2LNodeBase* lowerNode, const ToA2LNodeBase* upperNode, double* lower, double* upper) {
  if (!lower || !upper) return A2L_E_INVALID_ARGUMENT;
  *lower = 0.0;
  *upper = 0.0;
  bool lo = ReadReal(lowerNode, lower);
  bool hi = ReadReal(upperNode, upper);
  return Result(lo && hi);
}
inline int32_t ItemPair(const ToA2LNode* block, uint32_t first, double* lower, double* upper) {
  return ReadPair(Item(block, first), Item(block, first + 1), lower, upper);
}
inline int32_t KeywordPair(const ToA2LNode* block, const char* keyword, double* lower, double* upper) {
  return ReadPair(Value(block, keyword, 1), Value(block, keyword, 2), lower, upper);
}

// The first candidate that reads wins (address extensions): the output is
// preset, each node tried in turn.
template <typename T>
int32_t FirstNumber(T* out, std::initializer_list<const ToA2LNodeBase*> candidates) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = 0;
  for (const ToA2LNodeBase* n : candidates) {
    if (ReadBits(n, out)) return A2L_OK;
    *out = 0;
  }
  return A2L_E_ABSENT;
}

// MATRIX_DIM x y z of measurements and characteristics: presets 1; the three
// values must exist, then they are read in order up to the first that fails,
// which is left at 0.
inline int32_t ReadMatrixDim(const ToA2LNode* block, uint32_t* x, uint32_t* y, uint32_t* z) {
  if (!x || !y || !z) return A2L_E_INVALID_ARGUMENT;
  *x = *y = *z = 1;
  ToA2LNodeBase* v[3] = {Value(block, "MATRIX_DIM", 1), Value(block, "MATRIX_DIM", 2), Value(block, "MATRIX_DIM", 3)};
  if (!v[0] || !v[1] || !v[2]) return A2L_E_ABSENT;
  uint32_t* out[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (!v[i]->ReadUInt(out[i])) return A2L_E_ABSENT;
  return A2L_OK;
}

// The five offsets of MEMORY_SEGMENT and MEMORY_LAYOUT, items first to
// first+4 as signed numbers: presets 0, read in order up to the first that
// fails (left at 0).
inline int32_t ReadOffsets(const ToA2LNode* block, uint32_t first, int32_t* offsets) {
  if (!offsets) return A2L_E_INVALID_ARGUMENT;
  for (uint32_t i = 0; i < 5; ++i) offsets[i] = 0;
  for (uint32_t i = 0; i < 5; ++i)
    if (!ReadBits(Item(block, first + i), &offsets[i])) return A2L_E_ABSENT;
  return A2L_OK;
}

// Double to int32_t, truncated toward zero; saturated (NaN as 0) where the
// plain conversion would be undefined.
inline int32_t TruncToInt32(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// ---- enumerations ------------------------------------------------------------

// Canonical-keyword form of a node's text (missing node: -1, "Unknown").
template <typename V>
int32_t Canonical(EnumKind kind, const ToA2LNodeBase* node, V* value, const char** keyword) {
  return HandOutCanonical(kind, Text(node), value, keyword);
}
// Text-as-written form of a node's text.
template <typename V>
int32_t AsWritten(EnumKind kind, const ToA2LNodeBase* node, V* value, const char** keyword) {
  return HandOutAsWritten(kind, Text(node), value, keyword);
}

// The text-as-written form of a keyword's value, with a fall-back that answers
// both outputs and the result when the value is not a member: `fallback(value,
// keyword)` is called with the accessor's own out-pointers.
template <typename V, typename Fallback>
int32_t AsWrittenOr(EnumKind kind, const ToA2LNodeBase* node, V* value, const char** keyword, Fallback fallback) {
  EnumReading r = ReadAsWritten(kind, Text(node));
  if (r.result == A2L_OK) return HandOut(r, value, keyword);
  return fallback(value, keyword);
}

// Fixed outputs: a known value with its canonical keyword.
template <typename V>
int32_t HandOutValue(EnumKind kind, int32_t v, V* value, const char** keyword) {
  return HandOut(EnumReading{v, EnumKeywordOf(kind, v), v == kNoEnumValue ? A2L_E_ABSENT : A2L_OK}, value, keyword);
}

// A module-wide setting (MOD_COMMON BYTE_ORDER, DEPOSIT) as the fall-back of
// AsWrittenOr: the module answers both outputs and the result; without a
// module, -1 "Unknown" A2L_E_ABSENT.
template <typename Module, typename V>
auto FromModule(Module* module, int32_t (Module::*setting)(V*, const char**)) {
  return [module, setting](V* value, const char** keyword) {
    V v = static_cast<V>(kNoEnumValue);
    const char* k = kUnknownKeyword;
    int32_t result = module ? (module->*setting)(&v, &k) : A2L_E_ABSENT;
    return HandOut(EnumReading{v, k, result}, value, keyword);
  };
}

// ---- objects through the module --------------------------------------------

// module->*lookup(name), null without module or name.
template <typename Module, typename Lookup>
auto ByName(Module* module, Lookup lookup, const char* name) -> decltype((module->*lookup)(nullptr)) {
  return module && name ? (module->*lookup)(name) : nullptr;
}
// The same with the text of a node.
template <typename Module, typename Lookup>
auto ByName(Module* module, Lookup lookup, const ToA2LNodeBase* node) -> decltype((module->*lookup)(nullptr)) {
  return ByName(module, lookup, Text(node));
}

// ---- lists (the items of a sub-block) ----------------------------------------

inline uint32_t ListCount(const ToA2LNode* list) { return list ? list->ItemCount() : 0; }
inline const char* ListName(const ToA2LNode* list, int32_t index) {
  return index < 0 ? nullptr : ItemText(list, static_cast<uint32_t>(index));
}

// Number of identifier items from item `first` on, up to the first of another
// kind.
inline uint32_t CountIdentifiersFrom(const ToA2LNode* block, uint32_t first) {
  uint32_t n = 0;
  while (ToA2LNodeBase* c = Item(block, first + n)) {
    if (!c->IsIdentifier()) break;
    ++n;
  }
  return n;
}

}  // namespace acc
