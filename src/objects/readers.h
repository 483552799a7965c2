// The reading shapes of every accessor, written once over block handles
// (syntax/block_handle.h): numbers cut to the width of their output, the two
// forms of an enumeration (enum_names.h), protocol keywords, a pair of limits,
// records with valid bits, and objects the module looks up by name.
//
// Objects read the tree again on each call, except for what their
// constructor works out once (a measurement's address, a DAQ's STIM block,
// the IF_DATA blocks of an object). A null output pointer of a number gives
// A2L_E_INVALID_ARGUMENT unless the policy makes the output optional.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "objects/enum_names.h"
#include "protocol/keyword_tables.h"
#include "syntax/block_handle.h"
#include "varnel/base.h"

namespace readers {

[[nodiscard]] inline int32_t Result(bool ok) { return ok ? A2L_OK : A2L_E_ABSENT; }
[[nodiscard]] inline int32_t Flag(bool on) { return on ? 1 : 0; }

// ---- numbers ---------------------------------------------------------------

// How a node is read as a number: unsigned or signed 32 bits, or by the
// output type (signed for int32_t, unsigned otherwise); the low bits are
// handed out in the output's width.
enum class Sign : uint8_t { OfOutput, Unsigned, Signed };

// Reads node into out, written only on success.
template <typename T>
[[nodiscard]] bool TryRead(NodeHandle node, T* out, Sign sign = Sign::OfOutput) {
  static_assert(std::is_integral<T>::value && sizeof(T) <= 4, "32-bit or narrower integer output");
  const bool isSigned = sign == Sign::Signed || (sign == Sign::OfOutput && std::is_same<T, int32_t>::value);
  if (isSigned) {
    int32_t v = 0;
    if (!node.ReadInt(&v)) return false;
    *out = static_cast<T>(v);
  } else {
    uint32_t v = 0;
    if (!node.ReadUInt(&v)) return false;
    *out = static_cast<T>(v);
  }
  return true;
}
[[nodiscard]] inline bool TryRead(NodeHandle node, double* out, bool* noSeparator = nullptr) {
  double v = 0;
  if (!node.ReadDouble(&v, noSeparator)) return false;
  *out = v;
  return true;
}

// What a number accessor does with its output: preset it (to presetValue)
// before reading or leave it alone unless the node reads, how it reads the
// node, and whether a null output is an error.
struct NumberPolicy {
  bool preset;
  int32_t presetValue;
  Sign sign;
  bool outOptional;

  [[nodiscard]] constexpr NumberPolicy Signed() const { return {preset, presetValue, Sign::Signed, outOptional}; }
  [[nodiscard]] constexpr NumberPolicy Unsigned() const {
    return {preset, presetValue, Sign::Unsigned, outOptional};
  }
  // A null output is read anyway: the result says whether the value is there.
  [[nodiscard]] constexpr NumberPolicy OutOptional() const { return {preset, presetValue, sign, true}; }
};
inline constexpr NumberPolicy kOnSuccess{false, 0, Sign::OfOutput, false};
inline constexpr NumberPolicy kZeroed{true, 0, Sign::OfOutput, false};
[[nodiscard]] constexpr NumberPolicy PresetTo(int32_t value) { return {true, value, Sign::OfOutput, false}; }

template <typename T>
[[nodiscard]] int32_t Read(NodeHandle node, T* out, NumberPolicy policy) {
  if (!out) {
    if (!policy.outOptional) return A2L_E_INVALID_ARGUMENT;
    T ignored = 0;
    return Result(TryRead(node, &ignored, policy.sign));
  }
  if (policy.preset) *out = static_cast<T>(policy.presetValue);
  return Result(TryRead(node, out, policy.sign));
}
// A double, preset 0.0.
[[nodiscard]] inline int32_t Read(NodeHandle node, double* out) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = 0.0;
  return Result(TryRead(node, out));
}

// Lower and upper limit: both preset 0.0, both read; A2L_OK only when both do.
[[nodiscard]] inline int32_t ReadLimits(NodeHandle lowerNode, NodeHandle upperNode, double* lower, double* upper) {
  if (!lower || !upper) return A2L_E_INVALID_ARGUMENT;
  *lower = 0.0;
  *upper = 0.0;
  bool lo = TryRead(lowerNode, lower);
  bool hi = TryRead(upperNode, upper);
  return Result(lo && hi);
}
// Items first and first + 1.
[[nodiscard]] inline int32_t ReadLimits(BlockHandle block, uint32_t first, double* lower, double* upper) {
  return ReadLimits(block.Item(first), block.Item(first + 1), lower, upper);
}
// The two values after a keyword.
[[nodiscard]] inline int32_t ReadLimits(BlockHandle block, const char* keyword, double* lower, double* upper) {
  return ReadLimits(block.Value(keyword, 1), block.Value(keyword, 2), lower, upper);
}

// The first candidate that reads wins (address extensions): the output is
// preset 0, each node tried in turn.
template <typename T>
[[nodiscard]] int32_t ReadFirst(T* out, std::initializer_list<NodeHandle> candidates) {
  if (!out) return A2L_E_INVALID_ARGUMENT;
  *out = 0;
  for (NodeHandle n : candidates) {
    if (TryRead(n, out)) return A2L_OK;
    *out = 0;
  }
  return A2L_E_ABSENT;
}

// MATRIX_DIM x y z of measurements and characteristics: presets 1; the three
// values must exist, then they are read in order up to the first that fails,
// which is left at 0.
[[nodiscard]] inline int32_t ReadMatrixDim(BlockHandle block, uint32_t* x, uint32_t* y, uint32_t* z) {
  if (!x || !y || !z) return A2L_E_INVALID_ARGUMENT;
  *x = *y = *z = 1;
  NodeHandle v[3] = {block.Value("MATRIX_DIM", 1), block.Value("MATRIX_DIM", 2), block.Value("MATRIX_DIM", 3)};
  if (!v[0] || !v[1] || !v[2]) return A2L_E_ABSENT;
  uint32_t* out[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (!v[i].ReadUInt(out[i])) return A2L_E_ABSENT;
  return A2L_OK;
}

// The five offsets of MEMORY_SEGMENT and MEMORY_LAYOUT, items first to
// first+4 as signed numbers: presets 0, read in order up to the first that
// fails (left at 0).
[[nodiscard]] inline int32_t ReadOffsets(BlockHandle block, uint32_t first, int32_t* offsets) {
  if (!offsets) return A2L_E_INVALID_ARGUMENT;
  for (uint32_t i = 0; i < 5; ++i) offsets[i] = 0;
  for (uint32_t i = 0; i < 5; ++i)
    if (!TryRead(block.Item(first + i), &offsets[i])) return A2L_E_ABSENT;
  return A2L_OK;
}

// Double to int32_t, truncated toward zero; saturated (NaN as 0) where the
// plain conversion would be undefined.
[[nodiscard]] inline int32_t TruncToInt32(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// ---- enumerations ------------------------------------------------------------

// Canonical-keyword form of a node's text (missing node: -1, "Unknown").
template <typename V>
[[nodiscard]] int32_t Canonical(EnumKind kind, NodeHandle node, V* value, const char** keyword) {
  return HandOutCanonical(kind, node.Text(), value, keyword);
}
// Text-as-written form of a node's text.
template <typename V>
[[nodiscard]] int32_t AsWritten(EnumKind kind, NodeHandle node, V* value, const char** keyword) {
  return HandOutAsWritten(kind, node.Text(), value, keyword);
}

// The text-as-written form of a node, with a fall-back that answers both
// outputs and the result when the text is not a member: `fallback(value,
// keyword)` is called with the accessor's own out-pointers.
template <typename V, typename Fallback>
[[nodiscard]] int32_t AsWrittenOr(EnumKind kind, NodeHandle node, V* value, const char** keyword, Fallback fallback) {
  EnumReading r = ReadAsWritten(kind, node.Text());
  if (r.result == A2L_OK) return HandOut(r, value, keyword);
  return fallback(value, keyword);
}

// Fixed outputs: a known value with its canonical keyword.
template <typename V>
[[nodiscard]] int32_t HandOutValue(EnumKind kind, int32_t v, V* value, const char** keyword) {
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

// Keyword of a protocol keyword table: A2L_OK with the value and the text as
// written, or the table's default and A2L_E_ABSENT. Null outputs are skipped.
[[nodiscard]] inline int32_t ProtocolKeyword(const ProtocolKeywordTable& table, NodeHandle node, int32_t* value,
                               const char** keyword) {
  ProtocolKeywordReading r = ReadProtocolKeyword(table, node.Text());
  if (value) *value = r.value;
  if (keyword) *keyword = r.keyword;
  return Result(r.found);
}

// ---- records -------------------------------------------------------------------

// Clears a record before filling; false for a null record.
template <class Record>
[[nodiscard]] bool ClearRecord(Record* record) {
  if (!record) return false;
  std::memset(static_cast<void*>(record), 0, sizeof(Record));
  return true;
}

// Fills the fields of one record and collects their valid bits (ReadRecord
// below starts one).
class RecordFill {
 public:
  explicit RecordFill(uint32_t& mask) : mask_(mask) { mask_ = 0; }
  // Numeric field: written (as an unsigned number) and its bit set when the
  // node reads.
  template <class T>
  void Number(NodeHandle node, T& field, uint32_t bit) {
    if (TryRead(node, &field, Sign::Unsigned)) mask_ |= 1u << bit;
  }
  // Text field: the node's text (null when missing); the bit is always set.
  void Text(NodeHandle node, const char*& field, uint32_t bit) {
    field = node.Text();
    mask_ |= 1u << bit;
  }
  // Protocol keyword field: value and text as written, or the table's default
  // with the bit clear.
  void Keyword(NodeHandle node, const ProtocolKeywordTable& table, int32_t& value, const char*& keyword,
               uint32_t bit) {
    if (ProtocolKeyword(table, node, &value, &keyword) == A2L_OK) mask_ |= 1u << bit;
  }
  [[nodiscard]] int32_t Result(uint32_t allBits) const { return mask_ == allBits ? A2L_OK : A2L_E_ABSENT; }

 private:
  uint32_t& mask_;
};

// A record read from a block: A2L_E_INVALID_ARGUMENT for a null record,
// A2L_E_ABSENT (the record cleared) without the block; else fill(f, block)
// fills its fields and the result is A2L_OK when they set every bit of
// allBits:
//   return ReadRecord(info, Self(), 0x7, [&](RecordFill& f, BlockHandle b) { f.Number(b.Item(0), ...); });
template <class Record, class Fill>
[[nodiscard]] int32_t ReadRecord(Record* record, BlockHandle block, uint32_t allBits, Fill fill) {
  if (!ClearRecord(record)) return A2L_E_INVALID_ARGUMENT;
  if (!block) return A2L_E_ABSENT;
  RecordFill f(record->ValidMask);
  fill(f, block);
  return f.Result(allBits);
}

// ---- objects through the module --------------------------------------------

// module->*lookup(name), null without module or name.
template <typename Module, typename Lookup>
auto ByName(Module* module, Lookup lookup, const char* name) -> decltype((module->*lookup)(nullptr)) {
  return module && name ? (module->*lookup)(name) : nullptr;
}
// The same with the text of a node.
template <typename Module, typename Lookup>
auto ByName(Module* module, Lookup lookup, NodeHandle node) -> decltype((module->*lookup)(nullptr)) {
  return ByName(module, lookup, node.Text());
}

// The name at index of a list block (the items of a sub-block).
[[nodiscard]] inline const char* ListName(BlockHandle list, int32_t index) {
  return index < 0 ? nullptr : list.Item(static_cast<uint32_t>(index)).Text();
}

}  // namespace readers
