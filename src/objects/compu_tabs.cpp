// Conversion tables: COMPU_TAB (numeric pairs), COMPU_VTAB (value and text)
// and COMPU_VTAB_RANGE (value range and text).
//
// Items: 0 name, 1 long identifier, then for COMPU_TAB and COMPU_VTAB 2 the
// conversion type, 3 the number of pairs and the pairs from item 4; for
// COMPU_VTAB_RANGE 2 the number of triples and the triples from item 3.
// DEFAULT_VALUE text is optional in all three.
#include "api/object_base.h"
#include "module/factories.h"
#include "objects/readers.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// The declared number of entries (item `countItem`, 16 bits), when it is
// positive; 0 otherwise.
int16_t EntryCount(BlockHandle block, uint32_t countItem) {
  int16_t n = 0;
  return block && Read(block.Item(countItem), &n, kZeroed) == A2L_OK && n > 0 ? n : 0;
}

// Reads item i as a double into entry; the entry is 0.0 when it does not read.
bool ReadEntry(BlockHandle block, uint32_t item, double* entry) {
  *entry = 0.0;
  return TryRead(block.Item(item), entry);
}

// Item i as a text; false, with entry left as it was, when the block lacks it.
bool TextEntry(BlockHandle block, uint32_t item, const char** entry) {
  NodeHandle n = block.Item(item);
  if (!n) return false;
  *entry = n.Text();
  return true;
}

class ToA2LCOMPU_TAB2 final : public ToA2LObject<ToA2LCOMPU_TAB2, IfcA2L_COMPU_TAB> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_COMPU_TAB";
  explicit ToA2LCOMPU_TAB2(BlockHandle block) : ToA2LObject(block) {}

  const char* GetName() override { return Self().Item(0).Text(); }
  const char* GetLongIdentifier() override { return Self().Item(1).Text(); }
  int32_t GetConversionType(TA2LConvType* v, const char** k) override {
    return Canonical(EnumKind::ConvType, Self().Item(2), v, k);
  }
  int32_t GetNumberValuePairs(int16_t* out) override { return Read(Self().Item(3), out, kZeroed); }
  int32_t GetValuePairs(double* in, double* out) override {
    if (!in || !out) return A2L_E_INVALID_ARGUMENT;
    int16_t n = EntryCount(Self(), 3);
    if (n == 0) return A2L_E_ABSENT;
    for (uint32_t i = 0; i < uint32_t(n); ++i) {
      out[i] = 0.0;
      if (!ReadEntry(Self(), 4 + 2 * i, &in[i]) || !ReadEntry(Self(), 5 + 2 * i, &out[i])) return A2L_E_ABSENT;
    }
    return A2L_OK;
  }
  const char* GetDefaultValue() override { return Self().Value("DEFAULT_VALUE").Text(); }
};

class ToA2LCOMPU_VTAB2 final : public ToA2LObject<ToA2LCOMPU_VTAB2, IfcA2L_COMPU_VTAB> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_COMPU_VTAB";
  explicit ToA2LCOMPU_VTAB2(BlockHandle block) : ToA2LObject(block) {}

  const char* GetName() override { return Self().Item(0).Text(); }
  const char* GetLongIdentifier() override { return Self().Item(1).Text(); }
  int32_t GetConversionType(TA2LConvType* v, const char** k) override {
    return AsWritten(EnumKind::ConvType, Self().Item(2), v, k);
  }
  int32_t GetNumberValuePairs(int16_t* out) override { return Read(Self().Item(3), out, kZeroed); }
  int32_t GetValuePairs(double* in, const char** texts) override {
    if (!in || !texts) return A2L_E_INVALID_ARGUMENT;
    int16_t n = EntryCount(Self(), 3);
    if (n == 0) return A2L_E_ABSENT;
    for (uint32_t i = 0; i < uint32_t(n); ++i)
      if (!ReadEntry(Self(), 4 + 2 * i, &in[i]) || !TextEntry(Self(), 5 + 2 * i, &texts[i])) return A2L_E_ABSENT;
    return A2L_OK;
  }
  const char* GetDefaultValue() override { return Self().Value("DEFAULT_VALUE").Text(); }
};

class ToA2LCOMPU_VTAB_RANGE2 final : public ToA2LObject<ToA2LCOMPU_VTAB_RANGE2, IfcA2L_COMPU_VTAB_RANGE> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_COMPU_VTAB_RANGE";
  explicit ToA2LCOMPU_VTAB_RANGE2(BlockHandle block) : ToA2LObject(block) {}

  const char* GetName() override { return Self().Item(0).Text(); }
  const char* GetLongIdentifier() override { return Self().Item(1).Text(); }
  int32_t GetNumberValueTriples(int16_t* out) override { return Read(Self().Item(2), out, kZeroed); }
  int32_t GetValueTriples(double* lower, double* upper, uint8_t* lowerIsInteger, uint8_t* upperIsInteger,
                          const char** texts) override;
  const char* GetDefaultValue() override { return Self().Value("DEFAULT_VALUE").Text(); }
};

// Reads a bound into entry and tells in flag (when given) whether it was
// written without a decimal separator.
bool ReadBound(BlockHandle block, uint32_t item, double* entry, uint8_t* flag) {
  *entry = 0.0;
  bool noSeparator = false;
  if (!TryRead(block.Item(item), entry, &noSeparator)) return false;
  if (flag) *flag = noSeparator ? 1 : 0;
  return true;
}

// The flag arrays are optional: a host that does not need them passes null.
int32_t ToA2LCOMPU_VTAB_RANGE2::GetValueTriples(double* lower, double* upper, uint8_t* lowerIsInteger,
                                                uint8_t* upperIsInteger, const char** texts) {
  if (!lower || !upper || !texts) return A2L_E_INVALID_ARGUMENT;
  int16_t n = EntryCount(Self(), 2);
  if (n == 0) return A2L_E_ABSENT;
  for (uint32_t i = 0; i < uint32_t(n); ++i) {
    upper[i] = 0.0;
    if (!ReadBound(Self(), 3 + 3 * i, &lower[i], lowerIsInteger ? &lowerIsInteger[i] : nullptr) ||
        !ReadBound(Self(), 4 + 3 * i, &upper[i], upperIsInteger ? &upperIsInteger[i] : nullptr) ||
        !TextEntry(Self(), 5 + 3 * i, &texts[i]))
      return A2L_E_ABSENT;
  }
  return A2L_OK;
}

}  // namespace

IfcA2L_COMPU_TAB* CreateCompuTab(ToA2LECU2*, ToA2LNode* block) {
  return block ? NewObject<ToA2LCOMPU_TAB2>(block) : nullptr;
}
IfcA2L_COMPU_VTAB* CreateCompuVtab(ToA2LECU2*, ToA2LNode* block) {
  return block ? NewObject<ToA2LCOMPU_VTAB2>(block) : nullptr;
}
IfcA2L_COMPU_VTAB_RANGE* CreateCompuVtabRange(ToA2LECU2*, ToA2LNode* block) {
  return block ? NewObject<ToA2LCOMPU_VTAB_RANGE2>(block) : nullptr;
}
