// AXIS_DESCR objects: one axis of a characteristic, created by the
// characteristic for its axis letter.
//
// Items: 0 attribute, 1 input quantity, 2 conversion, 3 maximum number of axis
// points, 4 lower limit, 5 upper limit; optional keywords and sub-blocks after
// them. Byte order, calibration access and the record layout fall back to the
// characteristic that holds the axis (the parent block), then to the module.
#include "api/object_base.h"
#include "module/ecu.h"
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

constexpr char kAxisLetters[] = {'X', 'Y', 'Z', '4', '5'};

class ToA2LAXIS_DESCR2 final : public ToA2LObject<ToA2LAXIS_DESCR2, IfcA2L_AXIS_DESCR> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_AXIS_DESCR";

  ToA2LAXIS_DESCR2(ToA2LECU2* module, BlockHandle block, int32_t axisIndex)
      : ToA2LObject(block), module_(module), axisIndex_(axisIndex) {}

  int32_t GetAxisLetter() override { return axisIndex_ >= 0 && axisIndex_ < 5 ? kAxisLetters[axisIndex_] : 0; }
  int32_t GetAttribute(TA2LAxisType* v, const char** k) override {
    return Canonical(EnumKind::AxisType, Self().Item(0), v, k);
  }
  IfcA2L_MEASUREMENT* GetInputQuantity() override { return ByName(module_, &ToA2LECU2::GetMeasurement, Self().Item(1)); }
  IfcA2L_COMPU_METHOD* GetConversion() override { return ByName(module_, &ToA2LECU2::GetCompuMethod, Self().Item(2)); }
  IfcA2L_AXIS_PTS* GetAxisPtsRef() override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, Self().Value("AXIS_PTS_REF"));
  }
  IfcA2L_RECORD_LAYOUT* GetRecordLayout() override { return CharacteristicRecordLayout(module_, Characteristic()); }
  int32_t GetMaxAxisPoints(uint16_t* out) override { return Read(Self().Item(3), out, kZeroed); }
  int32_t GetLimits(double* lower, double* upper) override { return ReadLimits(Self(), 4, lower, upper); }
  int32_t GetExtendedLimits(double* lower, double* upper) override {
    return ReadLimits(Self(), "EXTENDED_LIMITS", lower, upper);
  }
  int32_t GetByteOrder(TA2LByteOrder* v, const char** k) override;
  int32_t GetDeposit(TA2LDepositMode* v, const char** k) override {
    return AsWrittenOr(EnumKind::DepositMode, Self().Value("DEPOSIT"), v, k, FromModule(module_, &ToA2LECU2::GetDeposit));
  }
  int32_t GetCalibrationAccess(TA2LCalibrationAccess* v, const char** k) override;
  int32_t GetFixAxisPar(TA2LFixAxisPar* record) override;
  int32_t GetFixAxisParDist(TA2LFixAxisParDist* record) override;
  int32_t GetFixAxisParList(double* values, int16_t count) override;

 private:
  BlockHandle Characteristic() const { return Self().Parent(); }

  ToA2LECU2* module_;
  int32_t axisIndex_;
};

int32_t ToA2LAXIS_DESCR2::GetByteOrder(TA2LByteOrder* value, const char** keyword) {
  if (!Self()) return A2L_E_ABSENT;
  return AsWrittenOr(EnumKind::ByteOrder, Self().Value("BYTE_ORDER"), value, keyword,
                     [&](TA2LByteOrder* v, const char** k) { return CharacteristicByteOrder(Characteristic(), v, k); });
}

// CALIBRATION_ACCESS of the axis, else NO_CALIBRATION for READ_ONLY, else the
// characteristic's rule.
int32_t ToA2LAXIS_DESCR2::GetCalibrationAccess(TA2LCalibrationAccess* value, const char** keyword) {
  if (!Self()) return A2L_E_ABSENT;
  EnumReading r = ReadCanonical(EnumKind::CalibrationAccess, Self().Value("CALIBRATION_ACCESS").Text());
  if (r.result == A2L_OK) return HandOut(r, value, keyword);
  if (Self().Has("READ_ONLY"))
    return HandOutValue(EnumKind::CalibrationAccess, TA2LCalibrationAccess_NO_CALIBRATION, value, keyword);
  return CharacteristicCalibrationAccess(Characteristic(), value, keyword);
}

// FIX_AXIS_PAR offset shift number: each value read on its own.
int32_t ToA2LAXIS_DESCR2::GetFixAxisPar(TA2LFixAxisPar* record) {
  if (!record) return A2L_E_INVALID_ARGUMENT;
  *record = TA2LFixAxisPar{};
  double shift = 0;
  if (TryRead(Self().Value("FIX_AXIS_PAR", 1), &record->Offset)) record->ValidMask |= 1u;
  if (TryRead(Self().Value("FIX_AXIS_PAR", 2), &shift)) {
    record->Shift = TruncToInt32(shift);
    record->ValidMask |= 2u;
  }
  if (TryRead(Self().Value("FIX_AXIS_PAR", 3), &record->NumberOfAxisPoints)) record->ValidMask |= 4u;
  return Result(record->ValidMask == 7u);
}

// FIX_AXIS_PAR_DIST offset distance number.
int32_t ToA2LAXIS_DESCR2::GetFixAxisParDist(TA2LFixAxisParDist* record) {
  if (!record) return A2L_E_INVALID_ARGUMENT;
  *record = TA2LFixAxisParDist{};
  if (TryRead(Self().Value("FIX_AXIS_PAR_DIST", 1), &record->Offset)) record->ValidMask |= 1u;
  if (TryRead(Self().Value("FIX_AXIS_PAR_DIST", 2), &record->Distance)) record->ValidMask |= 2u;
  if (TryRead(Self().Value("FIX_AXIS_PAR_DIST", 3), &record->NumberOfAxisPoints)) record->ValidMask |= 4u;
  return Result(record->ValidMask == 7u);
}

// The first count values of the FIX_AXIS_PAR_LIST block. A negative count is
// refused like 0 (it would otherwise be taken as a huge array size).
int32_t ToA2LAXIS_DESCR2::GetFixAxisParList(double* values, int16_t count) {
  if (!values || count <= 0) return A2L_E_INVALID_ARGUMENT;
  for (int16_t i = 0; i < count; ++i) values[i] = 0.0;
  BlockHandle list = Self().Child("FIX_AXIS_PAR_LIST");
  if (!list) return A2L_E_ABSENT;
  for (int16_t i = 0; i < count; ++i)
    if (!TryRead(list.Item(uint32_t(i)), &values[i])) return A2L_E_ABSENT;
  return A2L_OK;
}

}  // namespace

IfcA2L_AXIS_DESCR* CreateAxisDescr(ToA2LECU2* module, ToA2LNode* block, int32_t axisIndex) {
  return block ? NewObject<ToA2LAXIS_DESCR2>(module, block, axisIndex) : nullptr;
}
