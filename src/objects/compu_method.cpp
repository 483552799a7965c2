// Conversion methods: the objects over COMPU_METHOD blocks and the identity
// method that the module hands out for NO_COMPU_METHOD.
//
// Items of COMPU_METHOD: 0 name, 1 long identifier, 2 conversion type,
// 3 format, 4 unit; optional COEFFS a b c d e f, COEFFS_LINEAR a b, a FORMULA
// block (item 0 the formula, FORMULA_INV the inverse) and COMPU_TAB_REF.
// Linear and identical methods are handed out as rational functions.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "objects/readers.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

constexpr TA2LCoeffs kIdentity = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

// The identity method: no block; also the base of the block methods.
class ToA2L_COMPU_METHOD_BASE2 : public ToA2LObject<ToA2L_COMPU_METHOD_BASE2, IfcA2L_COMPU_METHOD> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_COMPU_METHOD";

  explicit ToA2L_COMPU_METHOD_BASE2(ToA2LECU2* module, BlockHandle block = nullptr)
      : ToA2LObject(block), module_(module) {}

  const char* GetName() override { return "IDENTICAL"; }
  const char* GetLongIdentifier() override { return "Identical Scaling"; }
  int32_t GetConversionType(TA2LConvType* v, const char** k) override {
    return HandOutValue(EnumKind::ConvType, TA2LConvType_RAT_FUNC, v, k);
  }
  int32_t GetCoeffs(TA2LCoeffs* coeffs) override {
    if (!coeffs) return A2L_E_INVALID_ARGUMENT;
    *coeffs = kIdentity;
    return A2L_OK;
  }
  const char* GetFormula() override { return nullptr; }
  const char* GetFormulaInv() override { return nullptr; }
  const char* GetUnit() override { return nullptr; }
  IfcA2L_COMPU_TAB* GetCompuTab() override { return nullptr; }
  IfcA2L_COMPU_VTAB* GetCompuVtab() override { return nullptr; }
  IfcA2L_COMPU_VTAB_RANGE* GetCompuVtabRange() override { return nullptr; }

 protected:
  ToA2LECU2* module_;
};

class ToA2LCOMPU_METHOD2 final : public ToA2L_COMPU_METHOD_BASE2 {
 public:
  ToA2LCOMPU_METHOD2(ToA2LECU2* module, BlockHandle block) : ToA2L_COMPU_METHOD_BASE2(module, block) {
    // A missing or unknown conversion type is taken as IDENTICAL.
    type_ = static_cast<TA2LConvType>(EnumValueOf(EnumKind::ConvType, Self().Item(2).Text()));
    if (type_ == kNoEnumValue) type_ = TA2LConvType_IDENTICAL;
    typeKeyword_ = EnumKeywordOf(EnumKind::ConvType, type_);
  }

  const char* GetName() override { return Self().Item(0).Text(); }
  const char* GetLongIdentifier() override { return Self().Item(1).Text(); }
  int32_t GetConversionType(TA2LConvType* v, const char** k) override {
    bool rational = type_ == TA2LConvType_IDENTICAL || type_ == TA2LConvType_LINEAR;
    return HandOutValue(EnumKind::ConvType, rational ? TA2LConvType_RAT_FUNC : type_, v, k);
  }
  int32_t GetCoeffs(TA2LCoeffs* coeffs) override;
  const char* GetFormula() override { return Self().Child("FORMULA").Item(0).Text(); }
  const char* GetFormulaInv() override { return Self().Child("FORMULA").Value("FORMULA_INV").Text(); }
  const char* GetUnit() override { return Self().Item(4).Text(); }
  IfcA2L_COMPU_TAB* GetCompuTab() override { return ByName(module_, &ToA2LECU2::GetCompuTab, TabRef()); }
  IfcA2L_COMPU_VTAB* GetCompuVtab() override { return ByName(module_, &ToA2LECU2::GetCompuVtab, TabRef()); }
  IfcA2L_COMPU_VTAB_RANGE* GetCompuVtabRange() override {
    return ByName(module_, &ToA2LECU2::GetCompuVtabRange, TabRef());
  }

 private:
  NodeHandle TabRef() const { return Self().Value("COMPU_TAB_REF"); }

  TA2LConvType type_;
  const char* typeKeyword_;
};

// LINEAR: physical = p * internal + q, handed out as its inverse
// internal = (1/p) * physical - q/p. Any other type: COEFFS when all six read,
// else the identity (result 0 either way).
int32_t ToA2LCOMPU_METHOD2::GetCoeffs(TA2LCoeffs* coeffs) {
  if (!coeffs) return A2L_E_INVALID_ARGUMENT;
  *coeffs = kIdentity;
  if (type_ == TA2LConvType_LINEAR) {
    double p = 0, q = 0;
    if (!TryRead(Self().Value("COEFFS_LINEAR", 1), &p) || !TryRead(Self().Value("COEFFS_LINEAR", 2), &q) || p == 0.0)
      return A2L_E_ABSENT;
    coeffs->b = 1.0 / p;
    coeffs->c = -q / p;
    return A2L_OK;
  }
  TA2LCoeffs read = kIdentity;
  double* fields[6] = {&read.a, &read.b, &read.c, &read.d, &read.e, &read.f};
  for (uint32_t i = 0; i < 6; ++i)
    if (!TryRead(Self().Value("COEFFS", i + 1), fields[i])) return A2L_OK;
  *coeffs = read;
  return A2L_OK;
}

}  // namespace

IfcA2L_COMPU_METHOD* CreateIdentityCompuMethod(ToA2LECU2* module) {
  return NewObject<ToA2L_COMPU_METHOD_BASE2>(module);
}

IfcA2L_COMPU_METHOD* CreateCompuMethod(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LCOMPU_METHOD2>(module, block) : nullptr;
}
