// MEASUREMENT objects, also standing for one element NAME[i] of an array
// measurement (which differs only in its address).
//
// Items: 0 name, 1 long identifier, 2 data type, 3 conversion, 4 resolution,
// 5 accuracy, 6 lower limit, 7 upper limit; optional keywords after them. The
// CCP description is an IF_DATA ASAP1B_CCP with KP_BLOB extension address size.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "objects/readers.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Bytes of one element of each data type (TA2LDatatype 0 to 9).
constexpr uint32_t kElementSize[] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 8};

class ToA2LMEASUREMENT2 final : public ToA2LNamedObject<ToA2LMEASUREMENT2, IfcA2L_MEASUREMENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_MEASUREMENT";

  ToA2LMEASUREMENT2(ToA2LECU2* module, BlockHandle block, uint32_t elementIndex)
      : ToA2LNamedObject(module, block), ccp_(block.IfData("ASAP1B_CCP")) {
    addressResult_ = ReadFirst(&address_, {Self().Value("ECU_ADDRESS"), ccp_.Value("KP_BLOB", 2)});
    TA2LDatatype type;
    if (GetDatatype(&type, nullptr) == A2L_OK) address_ += elementIndex * kElementSize[type];
  }

  int32_t GetDatatype(TA2LDatatype* v, const char** k) override {
    return Canonical(EnumKind::Datatype, Self().Item(2), v, k);
  }
  IfcA2L_COMPU_METHOD* GetConversion() override { return ByName(module_, &ToA2LECU2::GetCompuMethod, Self().Item(3)); }
  int32_t GetResolution(uint32_t* out) override { return Read(Self().Item(4), out, kZeroed); }
  int32_t GetAccuracy(double* out) override { return Read(Self().Item(5), out); }
  int32_t GetLimits(double* lower, double* upper) override { return ReadLimits(Self(), 6, lower, upper); }
  int32_t GetByteOrder(TA2LByteOrder* v, const char** k) override;
  int32_t GetEcuAddress(uint32_t* out) override {
    if (!out) return A2L_E_INVALID_ARGUMENT;
    *out = address_;
    return addressResult_;
  }
  int32_t GetEcuAddressExtension(int16_t* out) override {
    return ReadFirst(out, {Self().Value("ECU_ADDRESS_EXTENSION"), ccp_.Value("KP_BLOB", 1), ccp_.Child("KP_BLOB").Item(0)});
  }
  int32_t GetKpBlobSize(uint32_t* out) override { return Read(ccp_.Value("KP_BLOB", 3), out, kZeroed); }
  int32_t IsReadOnly() override { return Flag(!Self().Has("READ_WRITE")); }
  int32_t IsVirtual() override { return Flag(Self().Child("VIRTUAL") != nullptr); }
  uint32_t GetVirtualCount() override;
  IfcA2L_MEASUREMENT* GetVirtualMeasurement(uint32_t index) override {
    return index < GetVirtualCount() ? ByName(module_, &ToA2LECU2::GetMeasurement, Self().Child("VIRTUAL").Item(index))
                                     : nullptr;
  }
  int32_t GetBitMask(int32_t* out) override { return Read(Self().Value("BIT_MASK"), out, kOnSuccess.Unsigned()); }
  int32_t GetMatrixDim(uint32_t* x, uint32_t* y, uint32_t* z) override { return ReadMatrixDim(Self(), x, y, z); }
  int32_t GetArraySize(uint16_t* out) override { return Read(Self().Value("ARRAY_SIZE"), out, PresetTo(1)); }

 private:

  uint32_t address_ = 0;
  int32_t addressResult_ = A2L_E_ABSENT;
  BlockHandle ccp_;
};

// BYTE_ORDER as written; else the module's MOD_COMMON BYTE_ORDER; else
// MSB_LAST for single-byte data, where the order does not matter.
int32_t ToA2LMEASUREMENT2::GetByteOrder(TA2LByteOrder* value, const char** keyword) {
  return AsWrittenOr(
      EnumKind::ByteOrder, Self().Value("BYTE_ORDER"), value, keyword, [&](TA2LByteOrder* v, const char** k) {
        TA2LByteOrder moduleValue = static_cast<TA2LByteOrder>(kNoEnumValue);
        const char* moduleKeyword = kUnknownKeyword;
        if (module_ && module_->GetByteOrder(&moduleValue, &moduleKeyword) == A2L_OK)
          return HandOut(EnumReading{moduleValue, moduleKeyword, A2L_OK}, v, k);
        TA2LDatatype type;
        if (GetDatatype(&type, nullptr) == A2L_OK && (type == TA2LDatatype_UBYTE || type == TA2LDatatype_SBYTE))
          return HandOutValue(EnumKind::ByteOrder, TA2LByteOrder_MSB_LAST, v, k);
        return HandOut(EnumReading{moduleValue, moduleKeyword, A2L_E_ABSENT}, v, k);
      });
}

// The items of the first VIRTUAL block, when all are measurement names.
uint32_t ToA2LMEASUREMENT2::GetVirtualCount() {
  BlockHandle list = Self().Child("VIRTUAL");
  uint32_t n = list.ItemCount();
  return list.CountIdentifiersFrom(0) == n ? n : 0;
}

}  // namespace

IfcA2L_MEASUREMENT* CreateMeasurement(ToA2LECU2* module, ToA2LNode* block, uint32_t elementIndex) {
  return block ? NewObject<ToA2LMEASUREMENT2>(module, block, elementIndex) : nullptr;
}
