// AXIS_PTS objects: a table of axis points in ECU memory that several
// characteristics may share.
//
// Items: 0 name, 1 long identifier, 2 address, 3 input quantity, 4 deposit
// (record layout), 5 maximum difference, 6 conversion, 7 maximum number of
// axis points, 8 lower limit, 9 upper limit; optional keywords after them.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "module/variant_coding.h"
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Presents one AXIS_PTS block through the IfcA2L_AXIS_PTS interface, decoding fields from the
// block on request. Fixed items are read by position and optional ones by keyword, while the
// record layout and conversion are names resolved through the owning module. The constructor looks
// up the CCP IF_DATA once, and the address extension and blob size draw on that handle. Byte order
// and deposit mode fall back to the module's settings when the block gives none.
class ToA2LAXIS_PTS2 final : public ToA2LNamedObject<ToA2LAXIS_PTS2, IfcA2L_AXIS_PTS> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_AXIS_PTS";

  ToA2LAXIS_PTS2(ToA2LECU2* module, BlockHandle block)
      : ToA2LNamedObject(module, block), ccp_(block.IfData("ASAP1B_CCP")) {}

  int32_t GetAddress(uint32_t* out) override { return Read(Self().Item(2), out, kZeroed); }
  int32_t GetEcuAddressExtension(int16_t* out) override {
    // The sources are listed in order of preference: the block's own keyword, then the first
    // DP_BLOB value of the CCP description.
    return ReadFirst(out, {Self().Value("ECU_ADDRESS_EXTENSION"), ccp_.Value("DP_BLOB", 1)});
  }
  IfcA2L_RECORD_LAYOUT* GetRecordLayout() override {
    return ByName(module_, &ToA2LECU2::GetRecordLayout, Self().Item(4));
  }
  int32_t GetMaxDiff(double* out) override { return Read(Self().Item(5), out); }
  IfcA2L_COMPU_METHOD* GetConversion() override { return ByName(module_, &ToA2LECU2::GetCompuMethod, Self().Item(6)); }
  int32_t GetMaxAxisPoints(uint16_t* out) override { return Read(Self().Item(7), out, kZeroed); }
  int32_t GetLimits(double* lower, double* upper) override { return ReadLimits(Self(), 8, lower, upper); }
  int32_t GetExtendedLimits(double* lower, double* upper) override {
    return ReadLimits(Self(), "EXTENDED_LIMITS", lower, upper);
  }
  int32_t GetDpBlobSize(uint32_t* out) override { return Read(ccp_.Value("DP_BLOB", 3), out, kZeroed); }
  int32_t GetByteOrder(TA2LByteOrder* v, const char** k) override {
    // The keyword is handed out as the block spells it, so an alias such as BIG_ENDIAN is not
    // replaced by MSB_LAST.
    return AsWrittenOr(EnumKind::ByteOrder, Self().Value("BYTE_ORDER"), v, k,
                       FromModule(module_, &ToA2LECU2::GetByteOrder));
  }
  int32_t GetDeposit(TA2LDepositMode* v, const char** k) override {
    return AsWrittenOr(EnumKind::DepositMode, Self().Value("DEPOSIT"), v, k, FromModule(module_, &ToA2LECU2::GetDeposit));
  }
  int32_t GetCalibrationAccess(TA2LCalibrationAccess* v, const char** k) override {
    return CharacteristicCalibrationAccess(Self(), v, k);
  }
  IfcA2L_VAR_CRITERION_OBJECT_LIST* GetVarCriterionList() override { return VarCriterionListOf(module_, this, Self()); }

 private:

  BlockHandle ccp_;
};

}  // namespace

IfcA2L_AXIS_PTS* CreateAxisPts(ToA2LECU2* module, ToA2LNode* block) {
  // A null block ends here, so the constructor can look up IF_DATA without a check of its own.
  return block ? NewObject<ToA2LAXIS_PTS2>(module, block) : nullptr;
}
