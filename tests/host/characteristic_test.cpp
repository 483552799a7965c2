// CHARACTERISTIC objects through the public interface: positional parameters,
// optional keywords with their fall-backs, the CCP DP_BLOB, axis descriptions
// by letter, and the virtual and dependent characteristic lists.

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// These tests read characteristics of a module loaded from text and compare result codes, outputs
// and keywords. Four objects share the work: Curve has nearly every optional keyword, Plain hardly
// any, Unquoted holds odd spellings, and Cube5 has five axes. CharacteristicTest loads the text
// before each test, and Get opens an object by name and holds it until the test ends. Outputs are
// often seeded or left over from a call on another object, so that a getter that fails to write is
// noticed.
const char* const kBody = R"(
/begin MOD_COMMON "" BYTE_ORDER MSB_FIRST /end MOD_COMMON
/begin RECORD_LAYOUT RL "" FNC_VALUES 1 FLOAT32_IEEE COLUMN_DIR DIRECT /end RECORD_LAYOUT
/begin COMPU_METHOD CM "" LINEAR "%6.2" "V" COEFFS_LINEAR 2 4 /end COMPU_METHOD
/begin CHARACTERISTIC Curve "a curve" CURVE 0x1000 RL 0.5 CM 0 10
  EXTENDED_LIMITS -5 15 BIT_MASK 0xFF FORMAT "%4.1" NUMBER 0x10005 BYTE_ORDER MSB_LAST ENCODING UTF16
  READ_ONLY MATRIX_DIM 1 2 3
  /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY CM 8 0 100 /end AXIS_DESCR
  /begin AXIS_DESCR COM_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 4 0 3 /end AXIS_DESCR
  /begin IF_DATA ASAP1B_CCP DP_BLOB 1 0x400 2 /end IF_DATA
/end CHARACTERISTIC
/begin CHARACTERISTIC Plain "" VALUE 0x2000 Missing 0 Missing 0 1
  CALIBRATION_ACCESS bogus
  /begin VIRTUAL_CHARACTERISTIC "X1 + X2" Curve Plain /end VIRTUAL_CHARACTERISTIC
  /begin DEPENDENT_CHARACTERISTIC "X1" /end DEPENDENT_CHARACTERISTIC
/end CHARACTERISTIC
/begin CHARACTERISTIC Unquoted "" BOGUS 0x10 RL 0 CM 0 1 ECU_ADDRESS_EXTENSION 7
  CALIBRATION_ACCESS OFFLINE_CALIBRATION ENCODING utf8
  /begin VIRTUAL_CHARACTERISTIC sin Curve /end VIRTUAL_CHARACTERISTIC
  /begin DEPENDENT_CHARACTERISTIC "X1*2" Plain Missing /end DEPENDENT_CHARACTERISTIC
/end CHARACTERISTIC
/begin CHARACTERISTIC Cube5 "" CUBE_5 0x20 RL 0 NO_COMPU_METHOD 0 1
  /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 2 0 1 /end AXIS_DESCR
  /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 2 0 1 /end AXIS_DESCR
  /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 2 0 1 /end AXIS_DESCR
  /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 2 0 1 /end AXIS_DESCR
  /begin AXIS_DESCR STD_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 2 0 1 /end AXIS_DESCR
/end CHARACTERISTIC
)";

class CharacteristicTest : public ModuleTest {
 protected:
  CharacteristicTest() : ModuleTest(kBody) {}
  // Each call opens the object and keeps it, even for a name asked for before, so a getter can be
  // called straight on the result. An unknown name gives null.
  IfcA2L_CHARACTERISTIC* Get(const char* name) { return held_.Hold(m_->GetCharacteristic(name)); }

  // Destroyed before the base class's module, which these objects come from.
  Held<IfcA2L_CHARACTERISTIC> held_;
};

TEST_F(CharacteristicTest, PositionalParametersAndReferencedObjects) {
  IfcA2L_CHARACTERISTIC* c = Get("Curve");
  ASSERT_TRUE(c);
  EXPECT_STREQ(c->GetInterfaceName(), "IA2L_CHARACTERISTIC");
  EXPECT_STREQ(c->GetName(), "Curve");
  EXPECT_STREQ(c->GetLongIdentifier(), "a curve");
  TA2LCharacType type;
  const char* keyword = nullptr;
  EXPECT_EQ(c->GetType(&type, &keyword), A2L_OK);
  EXPECT_EQ(type, TA2LCharacType_CURVE);
  EXPECT_STREQ(keyword, "CURVE");
  uint32_t address = 0;
  EXPECT_EQ(c->GetAddress(&address), A2L_OK);
  // DP_BLOB in the same block gives 0x400, which must not take the place of the positional
  // address.
  EXPECT_EQ(address, 0x1000u);  // item 3, whatever DP_BLOB says
  double maxDiff = 0, lower = 9, upper = 9;
  EXPECT_EQ(c->GetMaxDiff(&maxDiff), A2L_OK);
  EXPECT_EQ(maxDiff, 0.5);
  EXPECT_EQ(c->GetLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(upper, 10.0);
  Ref<IfcA2L_RECORD_LAYOUT> layout(c->GetRecordLayout());
  ASSERT_TRUE(layout);
  EXPECT_STREQ(layout->GetName(), "RL");
  Ref<IfcA2L_COMPU_METHOD> conversion(c->GetConversion());
  ASSERT_TRUE(conversion);
  EXPECT_STREQ(conversion->GetName(), "CM");

  // Plain names Missing both as record layout and as conversion, and both come back as null. The
  // object itself still opens.
  IfcA2L_CHARACTERISTIC* plain = Get("Plain");
  EXPECT_EQ(plain->GetRecordLayout(), nullptr);
  EXPECT_EQ(plain->GetConversion(), nullptr);
  // BOGUS is no known type. The outputs still hold CURVE from the call above, so -1 and "Unknown"
  // show that they are overwritten on failure.
  EXPECT_EQ(Get("Unquoted")->GetType(&type, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(type, -1);
  EXPECT_STREQ(keyword, "Unknown");
}

// Curve and Plain are asked in turn: the first has the keyword, the second lacks it and shows the
// value that stands for absence.
TEST_F(CharacteristicTest, OptionalKeywords) {
  IfcA2L_CHARACTERISTIC* c = Get("Curve");
  IfcA2L_CHARACTERISTIC* plain = Get("Plain");
  double lower = 9, upper = 9;
  EXPECT_EQ(c->GetExtendedLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(lower, -5.0);
  EXPECT_EQ(upper, 15.0);
  EXPECT_EQ(plain->GetExtendedLimits(&lower, &upper), A2L_E_ABSENT);
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(upper, 0.0);

  int32_t mask = 0;
  EXPECT_EQ(c->GetBitMask(&mask), A2L_OK);
  EXPECT_EQ(mask, 0xFF);
  EXPECT_EQ(plain->GetBitMask(&mask), A2L_E_ABSENT);
  EXPECT_EQ(mask, -1);  // all bits

  // A getter that returns a string has no result code, so null alone says that FORMAT is missing.
  EXPECT_STREQ(c->GetFormat(), "%4.1");
  EXPECT_EQ(plain->GetFormat(), nullptr);
  uint16_t number = 9;
  EXPECT_EQ(c->GetNumber(&number), A2L_OK);
  EXPECT_EQ(number, 5);  // low 16 bits of 0x10005
  EXPECT_EQ(plain->GetNumber(&number), A2L_E_ABSENT);
  EXPECT_EQ(number, 0);

  // The rows are a known keyword, a misspelt one and none at all. The last two look the same to
  // the caller.
  struct Encoding {
    const char* name;
    int32_t value;
    const char* keyword;
    int32_t result;
  } encodings[] = {
      {"Curve", TA2LCharacEncoding_UTF16, "UTF16", A2L_OK},
      {"Unquoted", -1, "Unknown", A2L_E_ABSENT},  // case matters
      {"Plain", -1, "Unknown", A2L_E_ABSENT},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    TA2LCharacEncoding value;
    const char* keyword = nullptr;
    EXPECT_EQ(Get(e.name)->GetEncoding(&value, &keyword), e.result);
    EXPECT_EQ(value, e.value);
    EXPECT_STREQ(keyword, e.keyword);
  }

  uint32_t x = 0, y = 0, z = 0;
  EXPECT_EQ(c->GetMatrixDim(&x, &y, &z), A2L_OK);
  // The sum gives each dimension its own decimal place, so 1, 2 and 3 in the wrong order would not
  // make 123.
  EXPECT_EQ(x * 100 + y * 10 + z, 123u);
  EXPECT_EQ(plain->GetMatrixDim(&x, &y, &z), A2L_E_ABSENT);
  // Without MATRIX_DIM the dimensions do not go to zero: their sum falls from 6 to 3, as with 1
  // for each.
  EXPECT_EQ(x + y + z, 3u);
}

// The extension has two sources: Curve takes 1 from its DP_BLOB, Unquoted 7 from
// ECU_ADDRESS_EXTENSION. Plain has neither and gets 0 with A2L_E_ABSENT.
TEST_F(CharacteristicTest, CcpDpBlobAndAddressExtension) {
  struct Case {
    const char* name;
    int16_t extension;
    int32_t result;
  } cases[] = {{"Curve", 1, A2L_OK}, {"Unquoted", 7, A2L_OK}, {"Plain", 0, A2L_E_ABSENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t extension = 9;
    EXPECT_EQ(Get(c.name)->GetEcuAddressExtension(&extension), c.result);
    EXPECT_EQ(extension, c.extension);
  }
  uint32_t size = 9;
  // The blob reads "1 0x400 2": extension, address, size.
  EXPECT_EQ(Get("Curve")->GetDpBlobSize(&size), A2L_OK);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(Get("Plain")->GetDpBlobSize(&size), A2L_E_ABSENT);
  EXPECT_EQ(size, 0u);
}

TEST_F(CharacteristicTest, ByteOrderAndCalibrationAccess) {
  struct Order {
    const char* name;
    int32_t value;
    const char* keyword;
  } orders[] = {
      {"Curve", TA2LByteOrder_MSB_LAST, "MSB_LAST"},    // its own
      {"Plain", TA2LByteOrder_MSB_FIRST, "MSB_FIRST"},  // MOD_COMMON's
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    TA2LByteOrder value;
    const char* keyword = nullptr;
    EXPECT_EQ(Get(o.name)->GetByteOrder(&value, &keyword), A2L_OK);
    EXPECT_EQ(value, o.value);
    EXPECT_STREQ(keyword, o.keyword);
  }
  // A CALIBRATION_ACCESS that is not understood counts as if it were not written, so Plain, with
  // bogus, ends at the same default as Cube5, which has no keyword at all.
  struct Access {
    const char* name;
    int32_t value;
    const char* keyword;
  } accesses[] = {
      {"Curve", TA2LCalibrationAccess_NO_CALIBRATION, "NO_CALIBRATION"},  // READ_ONLY
      {"Plain", TA2LCalibrationAccess_CALIBRATION, "CALIBRATION"},        // unknown keyword, no READ_ONLY
      {"Unquoted", TA2LCalibrationAccess_OFFLINE_CALIBRATION, "OFFLINE_CALIBRATION"},
      {"Cube5", TA2LCalibrationAccess_CALIBRATION, "CALIBRATION"},
  };
  for (const Access& a : accesses) {
    SCOPED_TRACE(a.name);
    TA2LCalibrationAccess value;
    const char* keyword = nullptr;
    EXPECT_EQ(Get(a.name)->GetCalibrationAccess(&value, &keyword), A2L_OK);
    EXPECT_EQ(value, a.value);
    EXPECT_STREQ(keyword, a.keyword);
  }
}

// Needs a module without MOD_COMMON, so it cannot use the fixture. RL is not defined in this text
// either; the module loads all the same, since names are not resolved on loading.
TEST(CharacteristicByteOrder, NoneAnywhere) {
  Module m(R"(/begin CHARACTERISTIC C "" VALUE 0 RL 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC)");
  ASSERT_TRUE(m.get());
  Ref<IfcA2L_CHARACTERISTIC> c(m->GetCharacteristic("C"));
  ASSERT_TRUE(c);
  TA2LByteOrder value;
  const char* keyword = nullptr;
  EXPECT_EQ(c->GetByteOrder(&value, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(value, -1);
  EXPECT_STREQ(keyword, "Unknown");
}

// X, Y and Z are taken in either case and reported in upper case, while the fourth and fifth axis
// go by the digits 4 and 5. The digit 3 is no second name for Z, even on Cube5, which has a third
// axis. A letter past the last axis, an unknown letter and 0 all give null.
TEST_F(CharacteristicTest, AxisDescriptionsByLetter) {
  struct Case {
    const char* characteristic;
    int32_t letter;
    int32_t expected;  // GetAxisLetter, 0 for no object
  } cases[] = {
      {"Curve", 'x', 'X'}, {"Curve", 'Y', 'Y'}, {"Curve", 'Z', 0},   {"Curve", '4', 0},
      {"Curve", 'W', 0},   {"Curve", 0, 0},     {"Cube5", 'z', 'Z'}, {"Cube5", '4', '4'},
      {"Cube5", '5', '5'}, {"Cube5", '6', 0},   {"Cube5", '3', 0},   {"Plain", 'X', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.characteristic) + " " + char(c.letter));
    Ref<IfcA2L_AXIS_DESCR> axis(Get(c.characteristic)->GetAxisDescr(c.letter));
    // One comparison serves both outcomes: a missing object counts as 0, the expected value of the
    // rows without an axis.
    EXPECT_EQ(axis ? axis->GetAxisLetter() : 0, c.expected);
    if (axis) {
      EXPECT_STREQ(axis->GetInterfaceName(), "IA2L_AXIS_DESCR");
    }
  }
  // The axis is the n-th AXIS_DESCR: the second one of Curve is a COM_AXIS.
  Ref<IfcA2L_AXIS_DESCR> y(Get("Curve")->GetAxisDescr('y'));
  // y was asked for in lower case and has to be the second AXIS_DESCR, since the first is a
  // STD_AXIS.
  ASSERT_TRUE(y);
  TA2LAxisType attribute;
  const char* keyword = nullptr;
  EXPECT_EQ(y->GetAttribute(&attribute, &keyword), A2L_OK);
  EXPECT_EQ(attribute, TA2LAxisType_COM_AXIS);
  EXPECT_STREQ(keyword, "COM_AXIS");
}

// Each list is a formula followed by names. The count is taken from the names as written, and a
// name is only looked up when its entry is asked for.
TEST_F(CharacteristicTest, VirtualAndDependentLists) {
  IfcA2L_CHARACTERISTIC* plain = Get("Plain");
  EXPECT_STREQ(plain->GetVirtualCharacteristicFormula(), "X1 + X2");
  EXPECT_EQ(plain->GetVirtualCharacteristicCount(), 2u);
  EXPECT_EQ(plain->IsVirtualCharacteristic(), 1);
  // An object may appear in its own list: Plain names Curve and then itself. Index 2 is one past
  // the end and gives null.
  Ref<IfcA2L_CHARACTERISTIC> second(plain->GetVirtualCharacteristic(1));
  ASSERT_TRUE(second);
  EXPECT_STREQ(second->GetName(), "Plain");
  EXPECT_EQ(plain->GetVirtualCharacteristic(2), nullptr);
  // A formula without names: no list, but the formula.
  EXPECT_STREQ(plain->GetDependentCharacteristicFormula(), "X1");
  // The test for being dependent goes by the names, so a formula alone gives 0.
  EXPECT_EQ(plain->GetDependentCharacteristicCount(), 0u);
  EXPECT_EQ(plain->IsDependentCharacteristic(), 0);
  EXPECT_EQ(plain->GetDependentCharacteristic(0), nullptr);

  IfcA2L_CHARACTERISTIC* unquoted = Get("Unquoted");
  EXPECT_EQ(unquoted->GetVirtualCharacteristicFormula(), nullptr);  // not a quoted string
  // The formula sin is not quoted and reads as null, but it still takes up the formula's place:
  // Curve after it is the only name counted.
  EXPECT_EQ(unquoted->GetVirtualCharacteristicCount(), 1u);
  // The count includes Missing, so an index below the count can still give null, as entry 1 does
  // below. A caller looping over the list has to check each entry.
  EXPECT_EQ(unquoted->GetDependentCharacteristicCount(), 2u);
  EXPECT_EQ(unquoted->IsDependentCharacteristic(), 1);
  Ref<IfcA2L_CHARACTERISTIC> dep0(unquoted->GetDependentCharacteristic(0));
  EXPECT_TRUE(dep0);
  EXPECT_EQ(unquoted->GetDependentCharacteristic(1), nullptr);  // names no characteristic

  // With neither block, the formula is null and the virtual test gives 0.
  IfcA2L_CHARACTERISTIC* curve = Get("Curve");
  EXPECT_EQ(curve->GetVirtualCharacteristicFormula(), nullptr);
  EXPECT_EQ(curve->IsVirtualCharacteristic(), 0);
  EXPECT_EQ(curve->GetVarCriterionList(), nullptr);
}

}  // namespace
