// Variant coding through the public interface: the criterion list of a
// characteristic or axis-points object, the selection of criterion values by
// raw value, forbidden combinations and the addresses of VAR_ADDRESS.
#include <string>

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// Criterion A (2 values) is held by characteristic SelA, criterion B
// (3 values) by measurement MeasB; Coded and CodedAxis depend on both.
const char* const kObjects = R"(
/begin COMPU_VTAB VT_A "" TAB_VERB 2 0 "A0" 1 "A1" /end COMPU_VTAB
/begin COMPU_VTAB VT_B "" TAB_VERB 3 0 "B0" 1 "B1" 2 "B2" /end COMPU_VTAB
/begin COMPU_VTAB VT_N "" TAB_VERB 2 0 "Zero" -2 "Neg" /end COMPU_VTAB
/begin COMPU_VTAB VT_1 "" TAB_VERB 1 0 "Only" /end COMPU_VTAB
/begin COMPU_METHOD CM_A "" TAB_VERB "%d" "" COMPU_TAB_REF VT_A /end COMPU_METHOD
/begin COMPU_METHOD CM_B "" TAB_VERB "%d" "" COMPU_TAB_REF VT_B /end COMPU_METHOD
/begin COMPU_METHOD CM_N "" TAB_VERB "%d" "" COMPU_TAB_REF VT_N /end COMPU_METHOD
/begin COMPU_METHOD CM_1 "" TAB_VERB "%d" "" COMPU_TAB_REF VT_1 /end COMPU_METHOD
/begin CHARACTERISTIC SelA "" VALUE 0 RL 0 CM_A 0 1 /end CHARACTERISTIC
/begin MEASUREMENT MeasB "" UBYTE CM_B 0 0 0 2 /end MEASUREMENT
/begin MEASUREMENT MeasN "" SBYTE CM_N 0 0 -1 0 /end MEASUREMENT
/begin MEASUREMENT Meas1 "" UBYTE CM_1 0 0 0 0 /end MEASUREMENT
/begin MEASUREMENT Plain "" UBYTE NO_COMPU_METHOD 0 0 0 0 /end MEASUREMENT
/begin CHARACTERISTIC Coded "" VALUE 0x1000 RL 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
/begin AXIS_PTS CodedAxis "" 0x2000 NO_INPUT_QUANTITY RL 0 NO_COMPU_METHOD 2 0 1 /end AXIS_PTS
)";

const char* const kCriteria = R"(
  /begin VAR_CRITERION CritA "" A0 A1 VAR_SELECTION_CHARACTERISTIC SelA /end VAR_CRITERION
  /begin VAR_CRITERION CritB "" B0 B1 B2 VAR_MEASUREMENT MeasB /end VAR_CRITERION
  /begin VAR_CRITERION CritN "" Neg Zero VAR_MEASUREMENT MeasN /end VAR_CRITERION
  /begin VAR_CRITERION Crit1 "" Only VAR_MEASUREMENT Meas1 /end VAR_CRITERION
  /begin VAR_CRITERION CritPlain "" P0 P1 VAR_MEASUREMENT Plain /end VAR_CRITERION
  /begin VAR_CRITERION CritNone "" X0 X1 /end VAR_CRITERION
)";

std::string Body(const std::string& variantCoding) {
  return std::string(kObjects) + "/begin VARIANT_CODING\n" + kCriteria + variantCoding + "\n/end VARIANT_CODING\n";
}

const char* const kCoded = R"(
  /begin VAR_CHARACTERISTIC Coded CritA CritB
    /begin VAR_ADDRESS 0x10 0x11 0x12 0x13 0x14 0x15 /end VAR_ADDRESS
  /end VAR_CHARACTERISTIC
  /begin VAR_CHARACTERISTIC CodedAxis CritA CritB
    /begin VAR_ADDRESS 0x20 0x21 0x22 0x24 0x25 /end VAR_ADDRESS
  /end VAR_CHARACTERISTIC
)";

TEST(VariantCoding, TwoCriteriaWithoutForbiddenCombinations) {
  Module m(Body(kCoded));
  ASSERT_TRUE(m.get()) << m.load();
  Ref<IfcA2L_CHARACTERISTIC> coded(m->GetCharacteristic("Coded"));
  ASSERT_TRUE(coded);
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> list(coded->GetVarCriterionList());
  ASSERT_TRUE(list);
  EXPECT_STREQ(list->GetInterfaceName(), "IA2L_VAR_CRITERION_OBJECT_LIST");
  EXPECT_EQ(list->GetRefCount(), 1);
  EXPECT_EQ(coded->GetRefCount(), 2);  // the list holds its owner
  EXPECT_EQ(list->GetCriterionCount(), 2u);

  Ref<IfcA2L_Base> a(list->GetCriterionObject(0));
  Ref<IfcA2L_Base> b(list->GetCriterionObject(1));
  ASSERT_TRUE(a && b);
  EXPECT_STREQ(a->GetInterfaceName(), "IA2L_CHARACTERISTIC");
  EXPECT_STREQ(static_cast<IfcA2L_CHARACTERISTIC*>(a.get())->GetName(), "SelA");
  EXPECT_STREQ(b->GetInterfaceName(), "IA2L_MEASUREMENT");
  EXPECT_EQ(b->GetRefCount(), 2);  // the caller's reference and the list's
  EXPECT_EQ(list->GetCriterionObject(2), nullptr);

  uint32_t address = 77;
  EXPECT_EQ(list->GetAddress(&address), A2L_E_ABSENT);  // nothing selected yet
  EXPECT_EQ(address, 0u);
  list->SetCriterionValue(0, 1.0);
  EXPECT_EQ(list->GetAddress(&address), A2L_E_ABSENT);  // B not selected
  list->SetCriterionValue(1, 2.0);
  EXPECT_EQ(list->GetAddress(&address), A2L_OK);  // combination 1 + 2 * 2
  EXPECT_EQ(address, 0x15u);

  // Raw values round to the nearest entry; one not in the table changes nothing.
  struct Case {
    double raw;
    uint32_t address;
  } cases[] = {{1.4, 0x13}, {1.5, 0x15}, {0.2, 0x11}, {7.0, 0x11}, {-3.0, 0x11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    list->SetCriterionValue(1, c.raw);
    EXPECT_EQ(list->GetAddress(&address), A2L_OK);
    EXPECT_EQ(address, c.address);
  }
  list->SetCriterionValue(5, 0.0);  // no such criterion: ignored
  EXPECT_EQ(list->GetAddress(nullptr), A2L_E_INVALID_ARGUMENT);

  // VAR_ADDRESS of CodedAxis is one item short: its last combination has no address.
  Ref<IfcA2L_AXIS_PTS> axis(m->GetAxisPts("CodedAxis"));
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> axisList(axis->GetVarCriterionList());
  ASSERT_TRUE(axisList);
  axisList->SetCriterionValue(0, 1);
  axisList->SetCriterionValue(1, 2);
  EXPECT_EQ(axisList->GetAddress(&address), A2L_E_ABSENT);
  axisList->SetCriterionValue(1, 1);
  EXPECT_EQ(axisList->GetAddress(&address), A2L_OK);
  EXPECT_EQ(address, 0x24u);

  list.reset();
  EXPECT_EQ(coded->GetRefCount(), 1);
  EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(VariantCoding, ForbiddenCombinations) {
  Module m(Body(std::string(kCoded) + R"(
    /begin VAR_FORBIDDEN_COMB CritA A1 CritB B1 /end VAR_FORBIDDEN_COMB
    /begin VAR_FORBIDDEN_COMB CritB B2 CritA A0 /end VAR_FORBIDDEN_COMB
  )"));
  ASSERT_TRUE(m.get()) << m.load();
  Ref<IfcA2L_AXIS_PTS> axis(m->GetAxisPts("CodedAxis"));
  ASSERT_TRUE(axis);
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> list(axis->GetVarCriterionList());
  ASSERT_TRUE(list);
  struct Case {
    double a, b;
    int32_t result;
    uint32_t address;
  } cases[] = {
      {1, 1, A2L_E_FORBIDDEN_VARIANT, 0},  // combination 3
      {1, 2, A2L_OK, 0x25},                // combination 5: the fifth address
      {0, 2, A2L_OK, 0x24},                // the second block names the criteria out of order: ignored
      {0, 0, A2L_OK, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    list->SetCriterionValue(0, c.a);
    list->SetCriterionValue(1, c.b);
    uint32_t address = 77;
    EXPECT_EQ(list->GetAddress(&address), c.result);
    EXPECT_EQ(address, c.address);
  }
}

// Raw values and table entries are both rounded as "plus 0.5, truncated
// toward zero".
TEST(VariantCoding, NegativeRawValuesRoundTowardZero) {
  Module m(Body(R"(/begin VAR_CHARACTERISTIC Coded CritN CritA /begin VAR_ADDRESS 1 2 3 4 /end VAR_ADDRESS
    /end VAR_CHARACTERISTIC)"));
  ASSERT_TRUE(m.get()) << m.load();
  Ref<IfcA2L_CHARACTERISTIC> coded(m->GetCharacteristic("Coded"));
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> list(coded->GetVarCriterionList());
  ASSERT_TRUE(list);
  list->SetCriterionValue(1, 0);
  struct Case {
    double raw;
    uint32_t address;                             // value names: Neg 0, Zero 1
  } cases[] = {{-0.7, 2}, {-1.6, 1}, {-1.2, 2}};  // -0.7, -1.2 -> 0 (Zero); -1.6 -> -1 (-2 + 0.5 -> -1: Neg)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    list->SetCriterionValue(0, c.raw);
    uint32_t address = 0;
    EXPECT_EQ(list->GetAddress(&address), A2L_OK);
    EXPECT_EQ(address, c.address);
  }
}

// Every way the VARIANT_CODING can fail to describe an object: no list.
TEST(VariantCoding, IncompleteDescriptionsGiveNoList) {
  struct Case {
    const char* what;
    std::string coding;
  } cases[] = {
      {"one combination", R"(/begin VAR_CHARACTERISTIC Coded Crit1 /begin VAR_ADDRESS 1 /end VAR_ADDRESS
         /end VAR_CHARACTERISTIC)"},
      {"criterion without VAR_CRITERION", R"(/begin VAR_CHARACTERISTIC Coded CritA Ghost
         /begin VAR_ADDRESS 1 2 /end VAR_ADDRESS /end VAR_CHARACTERISTIC)"},
      {"variable without value table", R"(/begin VAR_CHARACTERISTIC Coded CritA CritPlain
         /begin VAR_ADDRESS 1 2 3 4 /end VAR_ADDRESS /end VAR_CHARACTERISTIC)"},
      {"criterion without variable", R"(/begin VAR_CHARACTERISTIC Coded CritA CritNone
         /begin VAR_ADDRESS 1 2 3 4 /end VAR_ADDRESS /end VAR_CHARACTERISTIC)"},
      {"no VAR_ADDRESS", R"(/begin VAR_CHARACTERISTIC Coded CritA CritB /end VAR_CHARACTERISTIC)"},
      {"no criteria", R"(/begin VAR_CHARACTERISTIC Coded /begin VAR_ADDRESS 1 /end VAR_ADDRESS
         /end VAR_CHARACTERISTIC)"},
      {"forbidden value unknown",
       std::string(kCoded) + "/begin VAR_FORBIDDEN_COMB CritA A7 CritB B1 /end VAR_FORBIDDEN_COMB"},
      {"forbidden pair incomplete",
       std::string(kCoded) + "/begin VAR_FORBIDDEN_COMB CritA A1 CritB /end VAR_FORBIDDEN_COMB"},
      {"not variant-coded", R"(/begin VAR_CHARACTERISTIC Other CritA CritB /begin VAR_ADDRESS 1 /end VAR_ADDRESS
         /end VAR_CHARACTERISTIC)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Module m(Body(c.coding));
    ASSERT_TRUE(m.get()) << m.load();
    Ref<IfcA2L_CHARACTERISTIC> coded(m->GetCharacteristic("Coded"));
    ASSERT_TRUE(coded);
    EXPECT_EQ(coded->GetVarCriterionList(), nullptr);
    EXPECT_EQ(coded->GetRefCount(), 1);  // a discarded list let go of its owner
  }
}

// The value names of a criterion may outnumber its conversion table: a
// position past the table's count names no combination (and reads nothing
// outside the table of allowed combinations).
TEST(VariantCoding, ValueNameBeyondTheTable) {
  Module m(Body(R"(/begin VAR_CRITERION CritWide "" W0 W1 A0 A1 VAR_SELECTION_CHARACTERISTIC SelA /end VAR_CRITERION
    /begin VAR_CHARACTERISTIC Coded CritWide CritB /begin VAR_ADDRESS 1 2 3 4 5 6 /end VAR_ADDRESS
    /end VAR_CHARACTERISTIC)"));
  ASSERT_TRUE(m.get()) << m.load();
  Ref<IfcA2L_CHARACTERISTIC> coded(m->GetCharacteristic("Coded"));
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> list(coded->GetVarCriterionList());
  ASSERT_TRUE(list);
  list->SetCriterionValue(0, 1);  // A1: position 3 of 2 values
  list->SetCriterionValue(1, 2);
  uint32_t address = 9;
  EXPECT_EQ(list->GetAddress(&address), A2L_E_ABSENT);
  list->SetCriterionValue(0, 0);  // A0: position 2, combination 2
  list->SetCriterionValue(1, 0);
  EXPECT_EQ(list->GetAddress(&address), A2L_OK);
  EXPECT_EQ(address, 3u);
}

}  // namespace
