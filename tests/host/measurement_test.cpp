// MEASUREMENT objects through the public interface: positional parameters,
// optional keywords, the CCP KP_BLOB description, array elements and the
// byte-order fall-backs.

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// Checks what measurement objects report for values that are written, absent or malformed, using
// one module text whose blocks each hold a different mix. The fixture loads that text for each of
// its tests, and Get looks a measurement up by name and keeps its reference until the test ends,
// so the tests can work with bare pointers. Several tests run a table of names with expected
// results, and preset the outputs to values such as 9 or 77 so that an output left unwritten
// shows. The module-wide byte order is tested with a text of its own.
const char* const kBody = R"(
/begin COMPU_METHOD CM "" RAT_FUNC "%6.2" "rpm" COEFFS 0 1 0 0 0 1 /end COMPU_METHOD
/begin MEASUREMENT Full "full one" SWORD CM 2 0.5 -10 100
  ECU_ADDRESS 0x100 ECU_ADDRESS_EXTENSION 0x12345 BYTE_ORDER BIG_ENDIAN BIT_MASK 0xFFFFFFF0
  MATRIX_DIM 2 3 4 ARRAY_SIZE 8 READ_WRITE
/end MEASUREMENT
/begin MEASUREMENT Bare "" UBYTE NO_COMPU_METHOD 0 0 0 255 /end MEASUREMENT
/begin MEASUREMENT Ccp "" UWORD Missing 0 0 0 1
  /begin IF_DATA ASAP1B_CCP KP_BLOB 0 0x200 4 /end IF_DATA
/end MEASUREMENT
/begin MEASUREMENT Odd "" NOTATYPE CM x 0 0 1 ECU_ADDRESS 0x40 ARRAY_SIZE 0x12345 MATRIX_DIM 2 3
  ECU_ADDRESS_EXTENSION 1
/end MEASUREMENT
/begin MEASUREMENT Arr "" UBYTE NO_COMPU_METHOD 0 0 0 1 ARRAY_SIZE 4 /end MEASUREMENT
/begin MEASUREMENT KpSub "" ULONG NO_COMPU_METHOD 0 0 0 1
  /begin IF_DATA ASAP1B_CCP /begin KP_BLOB 3 0x300 2 /end KP_BLOB /end IF_DATA
/end MEASUREMENT
/begin MEASUREMENT Virt "" UBYTE NO_COMPU_METHOD 0 0 0 1 /begin VIRTUAL Bare Ccp /end VIRTUAL /end MEASUREMENT
/begin MEASUREMENT VirtNum "" UBYTE NO_COMPU_METHOD 0 0 0 1 /begin VIRTUAL Bare 12 /end VIRTUAL /end MEASUREMENT
)";

class MeasurementTest : public ModuleTest {
 protected:
  MeasurementTest() : ModuleTest(kBody) {}
  IfcA2L_MEASUREMENT* Get(const char* name) { return held_.Hold(m_->GetMeasurement(name)); }

  Held<IfcA2L_MEASUREMENT> held_;
};

TEST_F(MeasurementTest, PositionalParameters) {
  IfcA2L_MEASUREMENT* m = Get("Full");
  ASSERT_TRUE(m);
  EXPECT_STREQ(m->GetInterfaceName(), "IA2L_MEASUREMENT");
  EXPECT_STREQ(m->GetName(), "Full");
  EXPECT_STREQ(m->GetLongIdentifier(), "full one");
  TA2LDatatype type;
  const char* keyword = nullptr;
  EXPECT_EQ(m->GetDatatype(&type, &keyword), A2L_OK);
  EXPECT_EQ(type, TA2LDatatype_SWORD);
  EXPECT_STREQ(keyword, "SWORD");
  uint32_t resolution = 9;
  EXPECT_EQ(m->GetResolution(&resolution), A2L_OK);
  EXPECT_EQ(resolution, 2u);
  double accuracy = 9, lower = 9, upper = 9;
  EXPECT_EQ(m->GetAccuracy(&accuracy), A2L_OK);
  EXPECT_EQ(accuracy, 0.5);
  EXPECT_EQ(m->GetLimits(&lower, &upper), A2L_OK);
  EXPECT_EQ(lower, -10.0);
  EXPECT_EQ(upper, 100.0);
  Ref<IfcA2L_COMPU_METHOD> conversion(m->GetConversion());
  ASSERT_TRUE(conversion);
  EXPECT_STREQ(conversion->GetUnit(), "rpm");
}

TEST_F(MeasurementTest, BadPositionalItems) {
  IfcA2L_MEASUREMENT* m = Get("Odd");
  ASSERT_TRUE(m);
  TA2LDatatype type;
  const char* keyword = nullptr;
  // NOTATYPE is not a known data type. The call fails but still writes both outputs, so the
  // keyword can be read after an error.
  EXPECT_EQ(m->GetDatatype(&type, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(type, -1);
  EXPECT_STREQ(keyword, "Unknown");
  uint32_t resolution = 9;
  // The resolution of Odd is written as x, and the failing call clears the output to 0.
  EXPECT_EQ(m->GetResolution(&resolution), A2L_E_ABSENT);
  EXPECT_EQ(resolution, 0u);
  // A conversion that names no COMPU_METHOD gives no object.
  IfcA2L_MEASUREMENT* ccp = Get("Ccp");
  ASSERT_TRUE(ccp);
  EXPECT_EQ(ccp->GetConversion(), nullptr);
  // NO_COMPU_METHOD gives the identity method.
  Ref<IfcA2L_COMPU_METHOD> identity(Get("Bare")->GetConversion());
  ASSERT_TRUE(identity);
  EXPECT_STREQ(identity->GetName(), "IDENTICAL");
}

// Address of the measurement or of element [i]: the offset is i times the
// element size, also when no address was found; an unknown data type adds none.
TEST_F(MeasurementTest, AddressesOfArrayElements) {
  // Full is SWORD with two bytes per element, so Full[3] is 0x100 + 3 * 2 = 0x106. Arr has no
  // address, so Arr[2] gives 0 + 2 * 1 = 2 together with A2L_E_ABSENT. Ccp has no ECU_ADDRESS and
  // takes 0x200 from the second KP_BLOB value.
  struct Case {
    const char* name;
    uint32_t address;
    int32_t result;
  } cases[] = {
      {"Full", 0x100, A2L_OK},     {"Full[3]", 0x106, A2L_OK}, {"Ccp", 0x200, A2L_OK},     {"Odd[2]", 0x40, A2L_OK},
      {"Arr[2]", 2, A2L_E_ABSENT}, {"Bare", 0, A2L_E_ABSENT},  {"KpSub", 0, A2L_E_ABSENT},  // the KP_BLOB block form
                                                                                            // gives no address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IfcA2L_MEASUREMENT* m = Get(c.name);
    ASSERT_TRUE(m);
    uint32_t address = 77;
    EXPECT_EQ(m->GetEcuAddress(&address), c.result);
    EXPECT_EQ(address, c.address);
  }
  // The index selects the address only; the object reports the name of its measurement.
  EXPECT_STREQ(Get("Full[3]")->GetName(), "Full");
}

TEST_F(MeasurementTest, AddressExtensionAndKpBlob) {
  // A value that is too wide is cut and not refused: 0x12345 & 0xFFFF = 0x2345, with A2L_OK.
  // Without ECU_ADDRESS_EXTENSION the value comes from the KP_BLOB, in its keyword form or its
  // block form.
  struct Case {
    const char* name;
    int16_t extension;
    int32_t result;
  } cases[] = {
      {"Full", 0x2345, A2L_OK},  // low 16 bits
      {"Ccp", 0, A2L_OK},        // first KP_BLOB value
      {"KpSub", 3, A2L_OK},      // item 0 of a KP_BLOB block
      {"Odd", 1, A2L_OK},       {"Bare", 0, A2L_E_ABSENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t extension = 77;
    EXPECT_EQ(Get(c.name)->GetEcuAddressExtension(&extension), c.result);
    EXPECT_EQ(extension, c.extension);
  }
  uint32_t size = 9;
  EXPECT_EQ(Get("Ccp")->GetKpBlobSize(&size), A2L_OK);
  EXPECT_EQ(size, 4u);
  // The block form gives an extension but no size, although a third value is written there. The 4
  // from the call before is cleared to 0.
  EXPECT_EQ(Get("KpSub")->GetKpBlobSize(&size), A2L_E_ABSENT);
  EXPECT_EQ(size, 0u);
}

TEST_F(MeasurementTest, ByteOrderFallsBackToSingleByteDefault) {
  // BIG_ENDIAN and MSB_LAST both have the value 0, so only the keyword tells them apart. Ccp is
  // UWORD and neither it nor the module states an order, so no fall-back applies.
  struct Case {
    const char* name;
    int32_t value;
    const char* keyword;
    int32_t result;
  } cases[] = {
      {"Full", 0, "BIG_ENDIAN", A2L_OK},  // as written
      {"Bare", 0, "MSB_LAST", A2L_OK},    // UBYTE: the order does not matter
      {"Ccp", -1, "Unknown", A2L_E_ABSENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TA2LByteOrder value;
    const char* keyword = nullptr;
    EXPECT_EQ(Get(c.name)->GetByteOrder(&value, &keyword), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(keyword, c.keyword);
  }
}

// B is UBYTE and states no order, so both defaults could answer. If the single-byte default came
// first, the keyword would be MSB_LAST, as it is for Bare.
TEST(MeasurementByteOrder, ModuleDefaultComesBeforeSingleByteDefault) {
  Module m(R"(/begin MOD_COMMON "" BYTE_ORDER MSB_FIRST /end MOD_COMMON
    /begin MEASUREMENT B "" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT)");
  ASSERT_TRUE(m.get());
  Ref<IfcA2L_MEASUREMENT> b(m->GetMeasurement("B"));
  ASSERT_TRUE(b);
  TA2LByteOrder value;
  const char* keyword = nullptr;
  EXPECT_EQ(b->GetByteOrder(&value, &keyword), A2L_OK);
  EXPECT_EQ(value, TA2LByteOrder_MSB_FIRST);
  EXPECT_STREQ(keyword, "MSB_FIRST");
}

TEST_F(MeasurementTest, MatrixDimArraySizeAndBitMask) {
  // A missing MATRIX_DIM counts as 1, 1, 1. A broken one keeps what could be read and gives 0 for
  // the rest, so Odd reports 2, 3, 0 with an error.
  struct Dim {
    const char* name;
    uint32_t x, y, z;
    int32_t result;
  } dims[] = {
      {"Full", 2, 3, 4, A2L_OK},
      {"Bare", 1, 1, 1, A2L_E_ABSENT},
      {"Odd", 2, 3, 0, A2L_E_ABSENT},  // the third value is the next keyword
  };
  for (const Dim& d : dims) {
    SCOPED_TRACE(d.name);
    uint32_t x = 9, y = 9, z = 9;
    EXPECT_EQ(Get(d.name)->GetMatrixDim(&x, &y, &z), d.result);
    EXPECT_EQ(x, d.x);
    EXPECT_EQ(y, d.y);
    EXPECT_EQ(z, d.z);
  }
  // ARRAY_SIZE is cut to 16 bits as well, 0x12345 becoming 0x2345, and a missing one counts as 1.
  struct Size {
    const char* name;
    uint16_t size;
    int32_t result;
  } sizes[] = {{"Full", 8, A2L_OK}, {"Bare", 1, A2L_E_ABSENT}, {"Odd", 0x2345, A2L_OK}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.name);
    uint16_t size = 9;
    EXPECT_EQ(Get(s.name)->GetArraySize(&size), s.result);
    EXPECT_EQ(size, s.size);
  }
  int32_t mask = 77;
  EXPECT_EQ(Get("Full")->GetBitMask(&mask), A2L_OK);
  // The mask 0xFFFFFFF0 is above the int32_t range and keeps its 32 bits, which read as a signed
  // number are -16.
  EXPECT_EQ(mask, -16);
  mask = 77;
  EXPECT_EQ(Get("Bare")->GetBitMask(&mask), A2L_E_ABSENT);
  EXPECT_EQ(mask, 77);  // left untouched
}

TEST_F(MeasurementTest, ReadOnlyAndVirtual) {
  // READ_WRITE in the text makes the difference: without that keyword a measurement is read-only.
  EXPECT_EQ(Get("Full")->IsReadOnly(), 0);
  EXPECT_EQ(Get("Bare")->IsReadOnly(), 1);
  IfcA2L_MEASUREMENT* v = Get("Virt");
  EXPECT_EQ(v->IsVirtual(), 1);
  EXPECT_EQ(v->GetVirtualCount(), 2u);
  Ref<IfcA2L_MEASUREMENT> second(v->GetVirtualMeasurement(1));
  ASSERT_TRUE(second);
  EXPECT_STREQ(second->GetName(), "Ccp");
  EXPECT_EQ(v->GetVirtualMeasurement(2), nullptr);
  // A VIRTUAL list with an item that is not a name counts nothing.
  IfcA2L_MEASUREMENT* n = Get("VirtNum");
  // Being virtual depends on the block, not on its entries. The 12 voids the whole list, so even
  // Bare, the valid name before it, is not handed out.
  EXPECT_EQ(n->IsVirtual(), 1);
  EXPECT_EQ(n->GetVirtualCount(), 0u);
  EXPECT_EQ(n->GetVirtualMeasurement(0), nullptr);
  EXPECT_EQ(Get("Bare")->IsVirtual(), 0);
}

TEST_F(MeasurementTest, ReferenceCountsAndDistinctObjects) {
  IfcA2L_MEASUREMENT* a = Get("Full");
  IfcA2L_MEASUREMENT* b = Get("Full");
  ASSERT_TRUE(a && b);
  // Both objects are still held, so different pointers do mean two objects, each with a count of
  // its own.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetRefCount(), 1);
  // AddRef and Release return the new count. The added reference is given back at once, as held_
  // releases each object just once.
  EXPECT_EQ(a->AddRef(), 2);
  EXPECT_EQ(a->Release(), 1);
  EXPECT_EQ(m_->GetMeasurement("Nope"), nullptr);
}

TEST_F(MeasurementTest, NullOutputsAreRefused) {
  IfcA2L_MEASUREMENT* m = Get("Full");
  // Full has all the items asked for here, so the error comes from the null argument and not from
  // an absent value.
  EXPECT_EQ(m->GetResolution(nullptr), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(m->GetLimits(nullptr, nullptr), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(m->GetEcuAddress(nullptr), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(m->GetMatrixDim(nullptr, nullptr, nullptr), A2L_E_INVALID_ARGUMENT);
  // The keyword output of an enumeration is optional.
  TA2LDatatype type;
  EXPECT_EQ(m->GetDatatype(&type, nullptr), A2L_OK);
}

}  // namespace
