// CHARACTERISTIC objects.
//
// Items: 0 name, 1 long identifier, 2 type, 3 address, 4 deposit (record
// layout), 5 maximum difference, 6 conversion, 7 lower limit, 8 upper limit;
// optional keywords and sub-blocks after them. The CCP description is an
// IF_DATA ASAP1B_CCP with DP_BLOB extension address size.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "module/variant_coding.h"
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace readers;

// Serves CHARACTERISTIC blocks through an interface object and supplies the fall-back rules that
// other calibration objects share. The free functions take a bare block handle, so they work
// without a characteristic object, and the class methods delegate to them. Values are decoded from
// the block on request, whereas layouts, conversions and referenced characteristics are found by
// name through the module. Axis letters become positions of AXIS_DESCR sub-blocks, and the virtual
// and dependent lists share one set of helpers.
int32_t CharacteristicByteOrder(BlockHandle block, TA2LByteOrder* value, const char** keyword) {
  return AsWrittenOr(EnumKind::ByteOrder, block.Value("BYTE_ORDER"), value, keyword,
                     [&](TA2LByteOrder* v, const char** k) {
                       // MOD_COMMON is looked up as a sibling of the block, so the block passed in
                       // must sit directly in the module. An axis description nested in a
                       // characteristic has to pass its characteristic's block, not its own.
                       BlockHandle modCommon = block.Parent().Child("MOD_COMMON");
                       return AsWritten(EnumKind::ByteOrder, modCommon.Value("BYTE_ORDER"), v, k);
                     });
}

int32_t CharacteristicCalibrationAccess(BlockHandle block, TA2LCalibrationAccess* value, const char** keyword) {
  EnumReading r = ReadCanonical(EnumKind::CalibrationAccess, block.Value("CALIBRATION_ACCESS").Text());
  // A recognised CALIBRATION_ACCESS wins even when READ_ONLY is also present. A missing or unknown
  // keyword goes on to the fall-back below.
  if (r.result == A2L_OK) return HandOut(r, value, keyword);
  return HandOutValue(
      EnumKind::CalibrationAccess,
      block.Has("READ_ONLY") ? TA2LCalibrationAccess_NO_CALIBRATION : TA2LCalibrationAccess_CALIBRATION, value,
      keyword);
}

// Item 4 is the deposit in a CHARACTERISTIC; blocks with another item order cannot use this
// function.
IfcA2L_RECORD_LAYOUT* CharacteristicRecordLayout(ToA2LECU2* module, BlockHandle block) {
  return ByName(module, &ToA2LECU2::GetRecordLayout, block.Item(4));
}

namespace {

// Axis letter -> index of the AXIS_DESCR block: X 0, Y 1, Z 2 (either case),
// '4' 3, '5' 4; -1 for any other character.
int32_t AxisIndexOf(int32_t letter) {
  // Folds lower case to upper: 'y' (121) minus 32 gives 'Y' (89), which ends as index 1.
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  // Characters below '4' can name no axis. Leaving early also keeps the subtraction of 'X' further
  // down from overflowing on very negative arguments.
  if (letter < '4') return -1;
  // The fourth and fifth axes follow X, Y and Z: '5' gives 5th index 1 + 3 = 4.
  if (letter == '4' || letter == '5') return letter - '4' + 3;
  int32_t index = letter - 'X';
  // Rejects what lies between and beyond the valid letters: '6' (54) gives 54 - 88 = -34 and '['
  // (91) gives 3, and both become -1.
  return index >= 0 && index <= 2 ? index : -1;
}

// VIRTUAL_CHARACTERISTIC / DEPENDENT_CHARACTERISTIC: item 0 the formula, then
// the names of the characteristics it reads (identifiers).
const char* ListFormula(BlockHandle list) { return list.Item(0).Literal(); }
// Counting starts at item 1 because item 0 is the formula, which is not one of the names.
uint32_t ListNameCount(BlockHandle list) { return list.CountIdentifiersFrom(1); }

class ToA2LCHARACTERISTIC2 final : public ToA2LNamedObject<ToA2LCHARACTERISTIC2, IfcA2L_CHARACTERISTIC> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_CHARACTERISTIC";

  ToA2LCHARACTERISTIC2(ToA2LECU2* module, BlockHandle block)
      : ToA2LNamedObject(module, block), ccp_(block.IfData("ASAP1B_CCP")) {}

  int32_t GetType(TA2LCharacType* v, const char** k) override {
    return Canonical(EnumKind::CharacType, Self().Item(2), v, k);
  }
  int32_t GetAddress(uint32_t* out) override { return Read(Self().Item(3), out, kZeroed); }
  int32_t GetEcuAddressExtension(int16_t* out) override {
    return ReadFirst(out, {Self().Value("ECU_ADDRESS_EXTENSION"), ccp_.Value("DP_BLOB", 1)});
  }
  IfcA2L_RECORD_LAYOUT* GetRecordLayout() override { return CharacteristicRecordLayout(module_, Self()); }
  int32_t GetMaxDiff(double* out) override { return Read(Self().Item(5), out); }
  IfcA2L_COMPU_METHOD* GetConversion() override { return ByName(module_, &ToA2LECU2::GetCompuMethod, Self().Item(6)); }
  int32_t GetLimits(double* lower, double* upper) override { return ReadLimits(Self(), 7, lower, upper); }
  int32_t GetExtendedLimits(double* lower, double* upper) override {
    return ReadLimits(Self(), "EXTENDED_LIMITS", lower, upper);
  }
  // The preset of -1 has all 32 bits set, so a characteristic without BIT_MASK reads as unmasked.
  int32_t GetBitMask(int32_t* out) override { return Read(Self().Value("BIT_MASK"), out, PresetTo(-1).Unsigned()); }
  const char* GetFormat() override { return Self().Value("FORMAT").Text(); }
  int32_t GetDpBlobSize(uint32_t* out) override { return Read(ccp_.Value("DP_BLOB", 3), out, kZeroed); }
  int32_t GetNumber(uint16_t* out) override { return Read(Self().Value("NUMBER"), out, kZeroed); }
  int32_t GetByteOrder(TA2LByteOrder* v, const char** k) override { return CharacteristicByteOrder(Self(), v, k); }
  int32_t GetEncoding(TA2LCharacEncoding* v, const char** k) override {
    return AsWritten(EnumKind::CharacEncoding, Self().Value("ENCODING"), v, k);
  }
  int32_t GetCalibrationAccess(TA2LCalibrationAccess* v, const char** k) override {
    return CharacteristicCalibrationAccess(Self(), v, k);
  }
  IfcA2L_AXIS_DESCR* GetAxisDescr(int32_t letter) override {
    int32_t index = AxisIndexOf(letter);
    // The index serves twice: it picks the nth AXIS_DESCR block and tells the new object which
    // axis it stands for. Asking for 'Z' when only two descriptions exist yields null, as
    // CreateAxisDescr gives null for a null block.
    return index < 0 ? nullptr : CreateAxisDescr(module_, Self().Child("AXIS_DESCR", uint32_t(index)), index);
  }
  // The answer rests on the number of names, not on the presence of the block: a list with a
  // formula but no names counts as not virtual.
  int32_t IsVirtualCharacteristic() override { return Flag(GetVirtualCharacteristicCount() != 0); }
  const char* GetVirtualCharacteristicFormula() override { return ListFormula(Virtual()); }
  uint32_t GetVirtualCharacteristicCount() override { return ListNameCount(Virtual()); }
  IfcA2L_CHARACTERISTIC* GetVirtualCharacteristic(uint32_t index) override { return ListEntry(Virtual(), index); }
  const char* GetDependentCharacteristicFormula() override { return ListFormula(Dependent()); }
  int32_t IsDependentCharacteristic() override { return Flag(GetDependentCharacteristicCount() != 0); }
  uint32_t GetDependentCharacteristicCount() override { return ListNameCount(Dependent()); }
  IfcA2L_CHARACTERISTIC* GetDependentCharacteristic(uint32_t index) override { return ListEntry(Dependent(), index); }
  int32_t GetMatrixDim(uint32_t* x, uint32_t* y, uint32_t* z) override { return ReadMatrixDim(Self(), x, y, z); }
  IfcA2L_VAR_CRITERION_OBJECT_LIST* GetVarCriterionList() override { return VarCriterionListOf(module_, this, Self()); }

 private:
  BlockHandle Virtual() const { return Self().Child("VIRTUAL_CHARACTERISTIC"); }
  BlockHandle Dependent() const { return Self().Child("DEPENDENT_CHARACTERISTIC"); }
  IfcA2L_CHARACTERISTIC* ListEntry(BlockHandle list, uint32_t index) {
    // Names start after the formula, so index 0 reads item 1. With two names, index 2 fails the
    // test and gives null instead of reading past the list.
    return index < ListNameCount(list) ? ByName(module_, &ToA2LECU2::GetCharacteristic, list.Item(index + 1))
                                       : nullptr;
  }

  // The ASAP1B_CCP description, looked up once at construction; it backs the address extension and
  // the blob size.
  BlockHandle ccp_;
};

}  // namespace

IfcA2L_CHARACTERISTIC* CreateCharacteristic(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LCHARACTERISTIC2>(module, block) : nullptr;
}
