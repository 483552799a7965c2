// Conversion methods (with the identity method of NO_COMPU_METHOD) and the
// conversion tables COMPU_TAB, COMPU_VTAB and COMPU_VTAB_RANGE through the
// public interface.
#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// Module text that the tests below read through the calibration interface. Each test looks up
// objects by name through m_, then checks the result codes together with the values written to the
// output arguments. Complete definitions sit beside broken ones, such as too few values, a zero
// factor, an unknown or lower-case keyword and a non-numeric entry, so a change to one entry
// changes the expectations of the test that names it. The declared counts (3 in T, 3 in VR3) are
// deliberately larger than the data that follows.
const char* const kBody = R"(
/begin COMPU_METHOD Lin "linear" LINEAR "%6.2" "km/h" COEFFS_LINEAR 2 4 /end COMPU_METHOD
/begin COMPU_METHOD LinZero "" LINEAR "%6.2" "" COEFFS_LINEAR 0 4 /end COMPU_METHOD
/begin COMPU_METHOD LinHalf "" LINEAR "%6.2" "" COEFFS_LINEAR 2 /end COMPU_METHOD
/begin COMPU_METHOD Rat "" RAT_FUNC "%6.2" "" COEFFS 1 2 3 4 5 6 /end COMPU_METHOD
/begin COMPU_METHOD Rat5 "" RAT_FUNC "%6.2" "" COEFFS 1 2 3 4 5 /end COMPU_METHOD
/begin COMPU_METHOD Unk "" BOGUS "%6.2" "" COEFFS 1 2 3 4 5 6 /end COMPU_METHOD
/begin COMPU_METHOD Ident "" IDENTICAL "%6.2" "" /end COMPU_METHOD
/begin COMPU_METHOD Form "" FORM "%6.2" "" /begin FORMULA "X1*2" FORMULA_INV "X1/2" /end FORMULA /end COMPU_METHOD
/begin COMPU_METHOD Verb "" TAB_VERB "%6.2" "" COMPU_TAB_REF VT /end COMPU_METHOD
/begin COMPU_METHOD Tab "" TAB_INTP "%6.2" "" COMPU_TAB_REF T /end COMPU_METHOD
/begin COMPU_METHOD Range "" TAB_VERB "%6.2" "" COMPU_TAB_REF VR /end COMPU_METHOD
/begin COMPU_TAB T "tab" TAB_INTP 3 0 0.5 1 1.5 DEFAULT_VALUE "x" /end COMPU_TAB
/begin COMPU_TAB T2 "" tab_intp 2 0 1 2 3 /end COMPU_TAB
/begin COMPU_VTAB VT "vtab" TAB_VERB 2 0 "off" 1 "on" DEFAULT_VALUE "?" /end COMPU_VTAB
/begin COMPU_VTAB VT2 "" tab_verb 0 /end COMPU_VTAB
/begin COMPU_VTAB VT3 "" TAB_VERB 2 0 "off" one "on" /end COMPU_VTAB
/begin COMPU_VTAB_RANGE VR "range" 2 0 10 "low" 0.5 10,0 "high" DEFAULT_VALUE "none" /end COMPU_VTAB_RANGE
/begin COMPU_VTAB_RANGE VR3 "" 3 0 1 "a" 2 /end COMPU_VTAB_RANGE
)";

// Hands kBody to the base fixture, so every TEST_F here works on the same definitions.
class CompuTest : public ModuleTest {
 protected:
  CompuTest() : ModuleTest(kBody) {}
};

// Takes a reference to an array of exactly six, so a braced list at the call must not hold more
// than six values. Exact comparison is fine because the expected numbers, such as 0.5 and -2, are
// exact in binary.
void ExpectCoeffs(const TA2LCoeffs& c, const double (&e)[6]) {
  EXPECT_EQ(c.a, e[0]);
  EXPECT_EQ(c.b, e[1]);
  EXPECT_EQ(c.c, e[2]);
  EXPECT_EQ(c.d, e[3]);
  EXPECT_EQ(c.e, e[4]);
  EXPECT_EQ(c.f, e[5]);
}

TEST_F(CompuTest, IdentityMethod) {
  Ref<IfcA2L_COMPU_METHOD> id(m_->GetCompuMethod("NO_COMPU_METHOD"));
  ASSERT_TRUE(id);
  EXPECT_STREQ(id->GetInterfaceName(), "IA2L_COMPU_METHOD");
  EXPECT_EQ(id->GetRefCount(), 1);
  // The object answers with its own name, not with the name it was looked up by.
  EXPECT_STREQ(id->GetName(), "IDENTICAL");
  EXPECT_STREQ(id->GetLongIdentifier(), "Identical Scaling");
  TA2LConvType type;
  const char* keyword = nullptr;
  EXPECT_EQ(id->GetConversionType(&type, &keyword), A2L_OK);
  EXPECT_EQ(type, TA2LConvType_RAT_FUNC);
  EXPECT_STREQ(keyword, "RAT_FUNC");
  TA2LCoeffs coeffs{};
  EXPECT_EQ(id->GetCoeffs(&coeffs), A2L_OK);
  // With a to f as numerator and denominator coefficients, this is (0x² + 1x + 0) / (0x² + 0x + 1)
  // = x.
  ExpectCoeffs(coeffs, {0, 1, 0, 0, 0, 1});
  EXPECT_EQ(id->GetCoeffs(nullptr), A2L_E_INVALID_ARGUMENT);
  // Parts the identity method does not have come back as null, not as empty strings or empty
  // objects.
  EXPECT_EQ(id->GetFormula(), nullptr);
  EXPECT_EQ(id->GetFormulaInv(), nullptr);
  EXPECT_EQ(id->GetUnit(), nullptr);
  EXPECT_EQ(id->GetCompuTab(), nullptr);
  EXPECT_EQ(id->GetCompuVtab(), nullptr);
  EXPECT_EQ(id->GetCompuVtabRange(), nullptr);
}

// LINEAR is reported as RAT_FUNC with the inverse function: Lin means phys = 2 * int + 4, so int =
// 0.5 * phys - 2, giving b = 1/2, c = -4/2 and f = 1. A zero factor cannot be inverted and a
// missing offset leaves the pair incomplete, so both give A2L_E_ABSENT plus the identity. Five
// COEFFS instead of six also give the identity, but with A2L_OK. Methods without coefficients
// behave like Rat5.
TEST_F(CompuTest, ConversionTypeAndCoefficients) {
  struct Case {
    const char* name;
    int32_t type;
    const char* keyword;
    int32_t coeffsResult;
    double coeffs[6];
  } cases[] = {
      {"Lin", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_OK, {0, 0.5, -2, 0, 0, 1}},
      {"LinZero", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_E_ABSENT, {0, 1, 0, 0, 0, 1}},
      {"LinHalf", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_E_ABSENT, {0, 1, 0, 0, 0, 1}},
      {"Rat", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_OK, {1, 2, 3, 4, 5, 6}},
      {"Rat5", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_OK, {0, 1, 0, 0, 0, 1}},
      {"Unk", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_OK, {1, 2, 3, 4, 5, 6}},  // taken as IDENTICAL
      {"Ident", TA2LConvType_RAT_FUNC, "RAT_FUNC", A2L_OK, {0, 1, 0, 0, 0, 1}},
      {"Form", TA2LConvType_FORM, "FORM", A2L_OK, {0, 1, 0, 0, 0, 1}},
      {"Verb", TA2LConvType_TAB_VERB, "TAB_VERB", A2L_OK, {0, 1, 0, 0, 0, 1}},
      {"Tab", TA2LConvType_TAB_INTP, "TAB_INTP", A2L_OK, {0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IfcA2L_COMPU_METHOD> cm(m_->GetCompuMethod(c.name));
    ASSERT_TRUE(cm);
    EXPECT_STREQ(cm->GetName(), c.name);
    TA2LConvType type;
    const char* keyword = nullptr;
    EXPECT_EQ(cm->GetConversionType(&type, &keyword), A2L_OK);
    EXPECT_EQ(type, c.type);
    EXPECT_STREQ(keyword, c.keyword);
    // Filled with 9, which no row expects, so the check proves that all six fields are written
    // even when the call returns A2L_E_ABSENT.
    TA2LCoeffs coeffs{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(cm->GetCoeffs(&coeffs), c.coeffsResult);
    ExpectCoeffs(coeffs, c.coeffs);
  }
}

TEST_F(CompuTest, FormulaUnitAndTableReferences) {
  Ref<IfcA2L_COMPU_METHOD> form(m_->GetCompuMethod("Form"));
  EXPECT_STREQ(form->GetFormula(), "X1*2");
  EXPECT_STREQ(form->GetFormulaInv(), "X1/2");
  Ref<IfcA2L_COMPU_METHOD> lin(m_->GetCompuMethod("Lin"));
  EXPECT_STREQ(lin->GetLongIdentifier(), "linear");
  EXPECT_STREQ(lin->GetUnit(), "km/h");
  EXPECT_EQ(lin->GetFormula(), nullptr);
  EXPECT_EQ(lin->GetFormulaInv(), nullptr);
  EXPECT_EQ(lin->GetCompuTab(), nullptr);

  // COMPU_TAB_REF names a table of one kind: the other kinds give null.
  struct Case {
    // The last three members hold the expected table name for each getter, with nullptr where that
    // getter must find nothing.
    const char* method;
    const char* tab;
    const char* vtab;
    const char* range;
  } cases[] = {{"Verb", nullptr, "VT", nullptr}, {"Tab", "T", nullptr, nullptr}, {"Range", nullptr, nullptr, "VR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Ref<IfcA2L_COMPU_METHOD> cm(m_->GetCompuMethod(c.method));
    Ref<IfcA2L_COMPU_TAB> tab(cm->GetCompuTab());
    Ref<IfcA2L_COMPU_VTAB> vtab(cm->GetCompuVtab());
    Ref<IfcA2L_COMPU_VTAB_RANGE> range(cm->GetCompuVtabRange());
    // Either side can be null here, so both go through Str and one comparison covers the found and
    // the not-found case.
    EXPECT_EQ(Str(tab ? tab->GetName() : nullptr), Str(c.tab));
    EXPECT_EQ(Str(vtab ? vtab->GetName() : nullptr), Str(c.vtab));
    EXPECT_EQ(Str(range ? range->GetName() : nullptr), Str(c.range));
  }
}

TEST_F(CompuTest, CompuTab) {
  Ref<IfcA2L_COMPU_TAB> t(m_->GetCompuTab("T"));
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->GetInterfaceName(), "IA2L_COMPU_TAB");
  EXPECT_STREQ(t->GetLongIdentifier(), "tab");
  EXPECT_STREQ(t->GetDefaultValue(), "x");
  TA2LConvType type;
  const char* keyword = nullptr;
  EXPECT_EQ(t->GetConversionType(&type, &keyword), A2L_OK);
  EXPECT_EQ(type, TA2LConvType_TAB_INTP);
  EXPECT_STREQ(keyword, "TAB_INTP");
  int16_t n = 0;
  // The count is the number declared in the text, not the number of pairs present, so callers size
  // their arrays by it.
  EXPECT_EQ(t->GetNumberValuePairs(&n), A2L_OK);
  EXPECT_EQ(n, 3);
  // Three declared, two present: the third pair stays 0.0.
  double in[3] = {9, 9, 9}, out[3] = {9, 9, 9};
  // The values 0 0.5 1 1.5 are read as pairs (0, 0.5) and (1, 1.5). The complete pairs are
  // delivered although the result is A2L_E_ABSENT.
  EXPECT_EQ(t->GetValuePairs(in, out), A2L_E_ABSENT);
  EXPECT_EQ(in[1], 1.0);
  EXPECT_EQ(out[1], 1.5);
  EXPECT_EQ(in[2], 0.0);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(t->GetValuePairs(nullptr, out), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(t->GetValuePairs(in, nullptr), A2L_E_INVALID_ARGUMENT);

  Ref<IfcA2L_COMPU_TAB> t2(m_->GetCompuTab("T2"));
  ASSERT_TRUE(t2);
  EXPECT_EQ(t2->GetConversionType(&type, &keyword), A2L_E_ABSENT);  // lower case
  // The outputs are written on failure too: type still held TAB_INTP from the call on T and must
  // now be -1.
  EXPECT_EQ(type, -1);
  EXPECT_STREQ(keyword, "Unknown");
  // The keyword failure does not affect the data: 0 1 2 3 gives (0, 1) and (2, 3).
  EXPECT_EQ(t2->GetValuePairs(in, out), A2L_OK);
  EXPECT_EQ(in[1], 2.0);
  EXPECT_EQ(out[1], 3.0);
  EXPECT_EQ(t2->GetDefaultValue(), nullptr);
  // A lookup by kind does not find a table of another kind, even though VT exists.
  EXPECT_EQ(m_->GetCompuTab("VT"), nullptr);
}

TEST_F(CompuTest, CompuVtab) {
  Ref<IfcA2L_COMPU_VTAB> vt(m_->GetCompuVtab("VT"));
  ASSERT_TRUE(vt);
  EXPECT_STREQ(vt->GetInterfaceName(), "IA2L_COMPU_VTAB");
  EXPECT_STREQ(vt->GetName(), "VT");
  EXPECT_STREQ(vt->GetLongIdentifier(), "vtab");
  EXPECT_STREQ(vt->GetDefaultValue(), "?");
  TA2LConvType type;
  const char* keyword = nullptr;
  EXPECT_EQ(vt->GetConversionType(&type, &keyword), A2L_OK);
  EXPECT_EQ(type, TA2LConvType_TAB_VERB);
  EXPECT_STREQ(keyword, "TAB_VERB");
  double in[2] = {9, 9};
  const char* texts[2] = {};
  EXPECT_EQ(vt->GetValuePairs(in, texts), A2L_OK);
  EXPECT_EQ(in[0], 0.0);
  EXPECT_EQ(in[1], 1.0);
  EXPECT_STREQ(texts[0], "off");
  EXPECT_STREQ(texts[1], "on");
  EXPECT_EQ(vt->GetValuePairs(in, nullptr), A2L_E_INVALID_ARGUMENT);

  Ref<IfcA2L_COMPU_VTAB> vt2(m_->GetCompuVtab("VT2"));
  ASSERT_TRUE(vt2);
  EXPECT_EQ(vt2->GetConversionType(&type, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(type, -1);
  EXPECT_STREQ(keyword, "Unknown");
  // Starts at 9 so that the 0 below is known to come from the call. A declared count of zero is a
  // valid answer here, while fetching the pairs is not.
  int16_t n = 9;
  EXPECT_EQ(vt2->GetNumberValuePairs(&n), A2L_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(vt2->GetValuePairs(in, texts), A2L_E_ABSENT);  // no pairs

  Ref<IfcA2L_COMPU_VTAB> vt3(m_->GetCompuVtab("VT3"));
  ASSERT_TRUE(vt3);
  EXPECT_EQ(vt3->GetValuePairs(in, texts), A2L_E_ABSENT);  // "one" is no number
  // An unreadable number becomes 0.0, replacing the 1.0 that VT left in this slot.
  EXPECT_EQ(in[1], 0.0);
}

TEST_F(CompuTest, CompuVtabRange) {
  Ref<IfcA2L_COMPU_VTAB_RANGE> vr(m_->GetCompuVtabRange("VR"));
  ASSERT_TRUE(vr);
  EXPECT_STREQ(vr->GetInterfaceName(), "IA2L_COMPU_VTAB_RANGE");
  EXPECT_STREQ(vr->GetLongIdentifier(), "range");
  EXPECT_STREQ(vr->GetDefaultValue(), "none");
  int16_t n = 0;
  EXPECT_EQ(vr->GetNumberValueTriples(&n), A2L_OK);
  EXPECT_EQ(n, 2);
  double lower[2], upper[2];
  uint8_t lowerInt[2] = {9, 9}, upperInt[2] = {9, 9};
  const char* texts[2] = {};
  EXPECT_EQ(vr->GetValueTriples(lower, upper, lowerInt, upperInt, texts), A2L_OK);
  EXPECT_EQ(lower[0], 0.0);
  EXPECT_EQ(upper[0], 10.0);
  // The flags follow how a limit is written, not its value: 10 sets the flag, while 10,0 in the
  // second triple yields the same 10.0 with the flag at 0.
  EXPECT_EQ(lowerInt[0], 1);
  EXPECT_EQ(upperInt[0], 1);
  EXPECT_STREQ(texts[0], "low");
  EXPECT_EQ(lower[1], 0.5);
  EXPECT_EQ(upper[1], 10.0);  // comma as decimal separator
  EXPECT_EQ(lowerInt[1], 0);
  EXPECT_EQ(upperInt[1], 0);
  EXPECT_STREQ(texts[1], "high");
  // The flag arrays are optional.
  EXPECT_EQ(vr->GetValueTriples(lower, upper, nullptr, nullptr, texts), A2L_OK);
  // Unlike the flags, the limits and the texts are required; the null lower array and the null
  // text array are each rejected.
  EXPECT_EQ(vr->GetValueTriples(nullptr, upper, lowerInt, upperInt, texts), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(vr->GetValueTriples(lower, upper, lowerInt, upperInt, nullptr), A2L_E_INVALID_ARGUMENT);

  Ref<IfcA2L_COMPU_VTAB_RANGE> vr3(m_->GetCompuVtabRange("VR3"));
  ASSERT_TRUE(vr3);
  // Sized for the three declared triples, although the text holds only one and a third of them.
  double lo[3], hi[3];
  const char* t3[3] = {};
  EXPECT_EQ(vr3->GetValueTriples(lo, hi, nullptr, nullptr, t3), A2L_E_ABSENT);
  // The second triple breaks off after its lower limit: the 2 that was read is kept and the
  // missing upper limit becomes 0.0.
  EXPECT_EQ(lo[1], 2.0);
  EXPECT_EQ(hi[1], 0.0);
  EXPECT_EQ(vr3->GetDefaultValue(), nullptr);
}

}  // namespace
