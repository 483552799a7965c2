// AXIS_DESCR objects (with their fall-backs to the characteristic and the
// module) and AXIS_PTS objects through the public interface.

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// The tests load a small module from text and compare what the getters of its axis objects give
// back: the result code, the values written through the pointers, and the keyword. AxisTest loads
// kBody afresh before each test, and Axis and Pts open an object by name and keep it held, so that
// a test can call getters on the plain pointer. Map carries nearly complete settings, Val has
// broken ones, AP is complete and Bare leans on the module's defaults. The expected values are
// those of this text, so a number changed here must be changed in the tests as well.
const char* const kBody = R"(
/begin MOD_COMMON "" DEPOSIT ABSOLUTE BYTE_ORDER MSB_LAST /end MOD_COMMON
/begin RECORD_LAYOUT RL "" FNC_VALUES 1 UWORD COLUMN_DIR DIRECT /end RECORD_LAYOUT
/begin COMPU_METHOD CM "" RAT_FUNC "%6.2" "V" /end COMPU_METHOD
/begin MEASUREMENT InMeas "" UWORD CM 0 0 0 1 /end MEASUREMENT
/begin CHARACTERISTIC Map "" MAP 0x1000 RL 0 CM 0 10 READ_ONLY BYTE_ORDER MSB_FIRST
  /begin AXIS_DESCR STD_AXIS InMeas CM 8 0 100
    BYTE_ORDER LITTLE_ENDIAN DEPOSIT DIFFERENCE CALIBRATION_ACCESS OFFLINE_CALIBRATION
    FIX_AXIS_PAR 0 2.7 8 EXTENDED_LIMITS -1 101
  /end AXIS_DESCR
  /begin AXIS_DESCR COM_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 4 0 3 AXIS_PTS_REF AP
    FIX_AXIS_PAR_DIST 1.5 0.5 4
    /begin FIX_AXIS_PAR_LIST 1 2 3.5 4 /end FIX_AXIS_PAR_LIST
  /end AXIS_DESCR
/end CHARACTERISTIC
/begin CHARACTERISTIC Val "" CURVE 0 Missing 0 CM 0 10
  /begin AXIS_DESCR FIX_AXIS Nope Missing x 0 y READ_ONLY FIX_AXIS_PAR 1 -2.9 /end AXIS_DESCR
  /begin AXIS_DESCR FIX_AXIS NO_INPUT_QUANTITY CM 2 0 1 AXIS_PTS_REF Nope /end AXIS_DESCR
/end CHARACTERISTIC
/begin AXIS_PTS AP "axis points" 0x3000 InMeas RL 0.25 CM 16 0 200
  EXTENDED_LIMITS -10 210 BYTE_ORDER MSB_FIRST DEPOSIT DIFFERENCE CALIBRATION_ACCESS NOT_IN_MCD_SYSTEM
  ECU_ADDRESS_EXTENSION 2
/end AXIS_PTS
/begin AXIS_PTS Bare "" 0x10 NO_INPUT_QUANTITY Missing 0 NO_COMPU_METHOD 70000 0 1 READ_ONLY
  /begin IF_DATA ASAP1B_CCP DP_BLOB 5 0x10 0x20 /end IF_DATA
/end AXIS_PTS
)";

class AxisTest : public ModuleTest {
 protected:
  AxisTest() : ModuleTest(kBody) {}
  // The characteristic is held only while this call runs, so the axis has to stay usable without
  // it. An unknown characteristic or an axis it lacks comes back as null; tests that go on to use
  // several getters assert the pointer first.
  IfcA2L_AXIS_DESCR* Axis(const char* characteristic, int32_t letter) {
    Ref<IfcA2L_CHARACTERISTIC> c(m_->GetCharacteristic(characteristic));
    return axes_.Hold(c ? c->GetAxisDescr(letter) : nullptr);
  }
  IfcA2L_AXIS_PTS* Pts(const char* name) { return pts_.Hold(m_->GetAxisPts(name)); }

  // Members of a derived class are destroyed before those of its base, so the axes and axis points
  // held here are let go before m_, the module they belong to.
  Held<IfcA2L_AXIS_DESCR> axes_;
  Held<IfcA2L_AXIS_PTS> pts_;
};

// Three axes show three outcomes: Map's X resolves its names, Map's Y writes the words for "none",
// and Val's X names objects that do not exist.
TEST_F(AxisTest, AxisDescriptionItemsAndReferences) {
  IfcA2L_AXIS_DESCR* x = Axis("Map", 'X');
  ASSERT_TRUE(x);
  TA2LAxisType attribute;
  const char* keyword = nullptr;
  EXPECT_EQ(x->GetAttribute(&attribute, &keyword), A2L_OK);
  EXPECT_EQ(attribute, TA2LAxisType_STD_AXIS);
  Ref<IfcA2L_MEASUREMENT> input(x->GetInputQuantity());
  ASSERT_TRUE(input);
  EXPECT_STREQ(input->GetName(), "InMeas");
  Ref<IfcA2L_COMPU_METHOD> conversion(x->GetConversion());
  ASSERT_TRUE(conversion);
  EXPECT_STREQ(conversion->GetName(), "CM");
  Ref<IfcA2L_RECORD_LAYOUT> layout(x->GetRecordLayout());  // the characteristic's
  ASSERT_TRUE(layout);
  EXPECT_STREQ(layout->GetName(), "RL");
  uint16_t points = 0;
  EXPECT_EQ(x->GetMaxAxisPoints(&points), A2L_OK);
  EXPECT_EQ(points, 8);
  // The 9 is a value the module text never gives here, so a getter that leaves its output alone is
  // noticed.
  double lower = 9, upper = 9;
  EXPECT_EQ(x->GetLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(upper, 100.0);
  EXPECT_EQ(x->GetExtendedLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(lower, -1.0);
  EXPECT_EQ(upper, 101.0);
  EXPECT_EQ(x->GetAxisPtsRef(), nullptr);

  IfcA2L_AXIS_DESCR* y = Axis("Map", 'Y');
  ASSERT_TRUE(y);
  EXPECT_EQ(y->GetInputQuantity(), nullptr);  // NO_INPUT_QUANTITY
  // NO_COMPU_METHOD does not give null but a conversion object named IDENTICAL. Null is kept for a
  // name that finds nothing, as with Missing on Val's X axis below.
  Ref<IfcA2L_COMPU_METHOD> identity(y->GetConversion());
  ASSERT_TRUE(identity);
  EXPECT_STREQ(identity->GetName(), "IDENTICAL");
  Ref<IfcA2L_AXIS_PTS> ref(y->GetAxisPtsRef());
  ASSERT_TRUE(ref);
  EXPECT_STREQ(ref->GetName(), "AP");
  EXPECT_EQ(y->GetExtendedLimits(&lower, &upper), A2L_E_ABSENT);

  IfcA2L_AXIS_DESCR* bad = Axis("Val", 'X');
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->GetInputQuantity(), nullptr);  // names no measurement
  EXPECT_EQ(bad->GetConversion(), nullptr);
  EXPECT_EQ(bad->GetRecordLayout(), nullptr);
  // The text has x where the number of points belongs. The item does not parse, so the getter
  // reports it absent and overwrites the 8 left from Map's X axis with 0.
  EXPECT_EQ(bad->GetMaxAxisPoints(&points), A2L_E_ABSENT);
  EXPECT_EQ(points, 0);
  // The limits are a pair: the lower one is a readable 0, but the upper one is y, and that makes
  // both absent.
  EXPECT_EQ(bad->GetLimits(&lower, &upper), A2L_E_ABSENT);
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(Axis("Val", 'Y')->GetAxisPtsRef(), nullptr);
}

// An axis that lacks a keyword takes it from its characteristic, then from MOD_COMMON. Each table
// has one row for each source that is tried, and the value and the keyword are compared apart,
// because LITTLE_ENDIAN and MSB_FIRST share one value while the keyword stays as written.
TEST_F(AxisTest, AxisDescriptionFallBacks) {
  struct Order {
    const char* characteristic;
    int32_t letter;
    int32_t value;
    const char* keyword;
  } orders[] = {
      {"Map", 'X', TA2LByteOrder_MSB_FIRST, "LITTLE_ENDIAN"},  // its own, as written
      {"Map", 'Y', TA2LByteOrder_MSB_FIRST, "MSB_FIRST"},      // the characteristic's
      {"Val", 'X', TA2LByteOrder_MSB_LAST, "MSB_LAST"},        // MOD_COMMON's
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(std::string(o.characteristic) + char(o.letter));
    TA2LByteOrder value;
    const char* keyword = nullptr;
    // The result is A2L_OK for inherited values too, so a caller cannot tell from it which level
    // supplied the value.
    EXPECT_EQ(Axis(o.characteristic, o.letter)->GetByteOrder(&value, &keyword), A2L_OK);
    EXPECT_EQ(value, o.value);
    EXPECT_STREQ(keyword, o.keyword);
  }
  struct Deposit {
    const char* characteristic;
    int32_t letter;
    int32_t value;
    const char* keyword;
  } deposits[] = {
      {"Map", 'X', TA2LDepositMode_DIFFERENCE, "DIFFERENCE"},
      {"Map", 'Y', TA2LDepositMode_ABSOLUTE, "ABSOLUTE"},  // MOD_COMMON's
  };
  for (const Deposit& d : deposits) {
    SCOPED_TRACE(std::string(d.characteristic) + char(d.letter));
    TA2LDepositMode value;
    const char* keyword = nullptr;
    EXPECT_EQ(Axis(d.characteristic, d.letter)->GetDeposit(&value, &keyword), A2L_OK);
    EXPECT_EQ(value, d.value);
    EXPECT_STREQ(keyword, d.keyword);
  }
  // The axis's own CALIBRATION_ACCESS wins over READ_ONLY on the characteristic: Map is READ_ONLY,
  // yet its X axis reports OFFLINE_CALIBRATION. With neither keyword at either level, as on Val's
  // Y axis, the answer is CALIBRATION with A2L_OK, not an absent value.
  struct Access {
    const char* characteristic;
    int32_t letter;
    int32_t value;
    const char* keyword;
  } accesses[] = {
      {"Map", 'X', TA2LCalibrationAccess_OFFLINE_CALIBRATION, "OFFLINE_CALIBRATION"},
      {"Map", 'Y', TA2LCalibrationAccess_NO_CALIBRATION, "NO_CALIBRATION"},  // the characteristic is READ_ONLY
      {"Val", 'X', TA2LCalibrationAccess_NO_CALIBRATION, "NO_CALIBRATION"},  // the axis is READ_ONLY
      {"Val", 'Y', TA2LCalibrationAccess_CALIBRATION, "CALIBRATION"},
  };
  for (const Access& a : accesses) {
    SCOPED_TRACE(std::string(a.characteristic) + char(a.letter));
    TA2LCalibrationAccess value;
    const char* keyword = nullptr;
    EXPECT_EQ(Axis(a.characteristic, a.letter)->GetCalibrationAccess(&value, &keyword), A2L_OK);
    EXPECT_EQ(value, a.value);
    EXPECT_STREQ(keyword, a.keyword);
  }
}

// kBody has a MOD_COMMON that would answer, so this test loads a module of its own. With no source
// left, the getters report absence, set the value to -1 and point the keyword at "Unknown" instead
// of leaving it null.
TEST(AxisDescrDeposit, NoneAnywhere) {
  // Declared before the references below, so it is destroyed after them.
  Module m(R"(/begin CHARACTERISTIC C "" CURVE 0 RL 0 NO_COMPU_METHOD 0 1
    /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 2 0 1 /end AXIS_DESCR /end CHARACTERISTIC
    /begin AXIS_PTS A "" 0 NO_INPUT_QUANTITY RL 0 NO_COMPU_METHOD 2 0 1 /end AXIS_PTS)");
  ASSERT_TRUE(m.get());
  Ref<IfcA2L_CHARACTERISTIC> c(m->GetCharacteristic("C"));
  Ref<IfcA2L_AXIS_DESCR> x(c->GetAxisDescr('X'));
  Ref<IfcA2L_AXIS_PTS> a(m->GetAxisPts("A"));
  ASSERT_TRUE(x && a);
  TA2LDepositMode value;
  const char* keyword = nullptr;
  EXPECT_EQ(x->GetDeposit(&value, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(value, -1);
  EXPECT_STREQ(keyword, "Unknown");
  EXPECT_EQ(a->GetDeposit(&value, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(value, -1);
  EXPECT_STREQ(keyword, "Unknown");
  TA2LByteOrder order;
  EXPECT_EQ(x->GetByteOrder(&order, &keyword), A2L_E_ABSENT);
  EXPECT_STREQ(keyword, "Unknown");
}

// ValidMask has one bit for each item that was read, from the lowest: 7 means offset, shift and
// number, 3 means the first two, 0 means the keyword is not there. A2L_OK needs all three.
TEST_F(AxisTest, FixedAxisParameters) {
  TA2LFixAxisPar par;
  EXPECT_EQ(Axis("Map", 'X')->GetFixAxisPar(&par), A2L_OK);
  EXPECT_EQ(par.Offset, 0.0);
  EXPECT_EQ(par.Shift, 2);  // 2.7 truncated
  EXPECT_EQ(par.NumberOfAxisPoints, 8u);
  EXPECT_EQ(par.ValidMask, 7u);
  // Offset and shift only: shift truncated toward zero, number missing.
  EXPECT_EQ(Axis("Val", 'X')->GetFixAxisPar(&par), A2L_E_ABSENT);
  // Items that could be read are filled in even though the call reports absence: "1 -2.9" gives
  // offset 1, shift -2 and no number.
  EXPECT_EQ(par.Offset, 1.0);
  EXPECT_EQ(par.Shift, -2);
  EXPECT_EQ(par.NumberOfAxisPoints, 0u);
  EXPECT_EQ(par.ValidMask, 3u);
  // Map's Y axis has FIX_AXIS_PAR_DIST, which does not stand in for FIX_AXIS_PAR. The mask falls
  // from the 3 of the call before to 0.
  EXPECT_EQ(Axis("Map", 'Y')->GetFixAxisPar(&par), A2L_E_ABSENT);
  EXPECT_EQ(par.ValidMask, 0u);

  TA2LFixAxisParDist dist;
  EXPECT_EQ(Axis("Map", 'Y')->GetFixAxisParDist(&dist), A2L_OK);
  EXPECT_EQ(dist.Offset, 1.5);
  EXPECT_EQ(dist.Distance, 0.5);
  EXPECT_EQ(dist.NumberOfAxisPoints, 4u);
  EXPECT_EQ(dist.ValidMask, 7u);
  EXPECT_EQ(Axis("Map", 'X')->GetFixAxisParDist(&dist), A2L_E_ABSENT);
  EXPECT_EQ(dist.ValidMask, 0u);
  EXPECT_EQ(Axis("Map", 'X')->GetFixAxisPar(nullptr), A2L_E_INVALID_ARGUMENT);
}

TEST_F(AxisTest, FixedAxisParameterList) {
  IfcA2L_AXIS_DESCR* y = Axis("Map", 'Y');
  double values[6];
  for (double& v : values) v = 9;
  // Asking for more values than the list has is reported as absent, but the four there are copied
  // and the two places left over are set to zero.
  EXPECT_EQ(y->GetFixAxisParList(values, 6), A2L_E_ABSENT);
  const double all[6] = {1, 2, 3.5, 4, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], all[i]) << i;
  for (double& v : values) v = 9;
  // Asking for fewer than the list has is fine: the first three are copied.
  EXPECT_EQ(y->GetFixAxisParList(values, 3), A2L_OK);
  EXPECT_EQ(values[2], 3.5);
  EXPECT_EQ(values[3], 9.0);  // beyond count: untouched

  EXPECT_EQ(y->GetFixAxisParList(nullptr, 3), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(y->GetFixAxisParList(values, 0), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(y->GetFixAxisParList(values, -1), A2L_E_INVALID_ARGUMENT);
  // Set again because the earlier calls left 1 here; the 0 below then shows that a missing list
  // clears the output.
  values[0] = 9;
  EXPECT_EQ(Axis("Map", 'X')->GetFixAxisParList(values, 1), A2L_E_ABSENT);  // no list
  EXPECT_EQ(values[0], 0.0);
}

// AP shows the values as written, Bare what comes back when names resolve to nothing or keywords
// are missing.
TEST_F(AxisTest, AxisPointsParameters) {
  IfcA2L_AXIS_PTS* ap = Pts("AP");
  ASSERT_TRUE(ap);
  EXPECT_STREQ(ap->GetInterfaceName(), "IA2L_AXIS_PTS");
  EXPECT_STREQ(ap->GetName(), "AP");
  EXPECT_STREQ(ap->GetLongIdentifier(), "axis points");
  uint32_t address = 0;
  EXPECT_EQ(ap->GetAddress(&address), A2L_OK);
  EXPECT_EQ(address, 0x3000u);
  Ref<IfcA2L_RECORD_LAYOUT> layout(ap->GetRecordLayout());
  ASSERT_TRUE(layout);
  EXPECT_STREQ(layout->GetName(), "RL");
  double maxDiff = 0, lower = 9, upper = 9;
  EXPECT_EQ(ap->GetMaxDiff(&maxDiff), A2L_OK);
  EXPECT_EQ(maxDiff, 0.25);
  Ref<IfcA2L_COMPU_METHOD> conversion(ap->GetConversion());
  ASSERT_TRUE(conversion);
  EXPECT_STREQ(conversion->GetName(), "CM");
  uint16_t points = 0;
  EXPECT_EQ(ap->GetMaxAxisPoints(&points), A2L_OK);
  EXPECT_EQ(points, 16);
  EXPECT_EQ(ap->GetLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(upper, 200.0);
  EXPECT_EQ(ap->GetExtendedLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(lower, -10.0);
  EXPECT_EQ(upper, 210.0);
  int16_t extension = 0;
  EXPECT_EQ(ap->GetEcuAddressExtension(&extension), A2L_OK);
  EXPECT_EQ(extension, 2);
  uint32_t size = 9;
  // AP has no IF_DATA and so no DP_BLOB; the size goes from 9 to 0.
  EXPECT_EQ(ap->GetDpBlobSize(&size), A2L_E_ABSENT);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(ap->GetVarCriterionList(), nullptr);

  IfcA2L_AXIS_PTS* bare = Pts("Bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetRecordLayout(), nullptr);
  Ref<IfcA2L_COMPU_METHOD> identity(bare->GetConversion());
  EXPECT_TRUE(identity);
  // 70000 does not fit 16 bits, yet the call succeeds: 70000 - 65536 leaves 4464.
  EXPECT_EQ(bare->GetMaxAxisPoints(&points), A2L_OK);
  EXPECT_EQ(points, uint16_t(70000));  // low 16 bits
  EXPECT_EQ(bare->GetEcuAddressExtension(&extension), A2L_OK);
  EXPECT_EQ(extension, 5);  // DP_BLOB
  // The size is the third number of DP_BLOB, after the extension 5 and the address 0x10.
  EXPECT_EQ(bare->GetDpBlobSize(&size), A2L_OK);
  EXPECT_EQ(size, 0x20u);
  EXPECT_EQ(bare->GetExtendedLimits(&lower, &upper), A2L_E_ABSENT);
}

// Axis points belong to no characteristic, so a missing byte order or deposit goes straight to
// MOD_COMMON. AP sets all three settings itself, Bare only READ_ONLY.
TEST_F(AxisTest, AxisPointsEnumerations) {
  struct Case {
    const char* name;
    int32_t order;
    const char* orderKeyword;
    int32_t deposit;
    const char* depositKeyword;
    int32_t access;
    const char* accessKeyword;
  } cases[] = {
      {"AP", TA2LByteOrder_MSB_FIRST, "MSB_FIRST", TA2LDepositMode_DIFFERENCE, "DIFFERENCE",
       TA2LCalibrationAccess_NOT_IN_MCD_SYSTEM, "NOT_IN_MCD_SYSTEM"},
      {"Bare", TA2LByteOrder_MSB_LAST, "MSB_LAST", TA2LDepositMode_ABSOLUTE, "ABSOLUTE",
       TA2LCalibrationAccess_NO_CALIBRATION, "NO_CALIBRATION"},  // module defaults, READ_ONLY
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IfcA2L_AXIS_PTS* p = Pts(c.name);
    TA2LByteOrder order;
    TA2LDepositMode deposit;
    TA2LCalibrationAccess access;
    // The three getters below share this pointer, so each keyword has to be compared before the
    // next call.
    const char* keyword = nullptr;
    EXPECT_EQ(p->GetByteOrder(&order, &keyword), A2L_OK);
    EXPECT_EQ(order, c.order);
    EXPECT_STREQ(keyword, c.orderKeyword);
    EXPECT_EQ(p->GetDeposit(&deposit, &keyword), A2L_OK);
    EXPECT_EQ(deposit, c.deposit);
    EXPECT_STREQ(keyword, c.depositKeyword);
    EXPECT_EQ(p->GetCalibrationAccess(&access, &keyword), A2L_OK);
    EXPECT_EQ(access, c.access);
    EXPECT_STREQ(keyword, c.accessKeyword);
  }
}

}  // namespace
