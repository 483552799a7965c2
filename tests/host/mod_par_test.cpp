// MOD_PAR and the objects it hands out (memory segments, memory layouts,
// calibration methods) through the public interface, including the address
// mappings of a memory segment under either protocol.
#include <string>
#include <vector>

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// Module body that every ModParTest loads afresh. Seg1 has one CCP mapping; Seg2 has a lower-case
// memory type, an address that is no number, four offsets in place of five, and SEGMENT blocks
// under both XCP and XCPplus; Seg3 mixes both CCP mapping keywords and has a SEGMENT without
// mappings. The expected values below are read off this text, so a change here must be carried
// into the tests.
const char* const kBody = R"(
/begin MOD_PAR "comment"
  VERSION "V1" SUPPLIER "sup" CUSTOMER "cust" CUSTOMER_NO "42" USER "me" PHONE_NO "123" ECU "ecu"
  CPU_TYPE "cpu" EPK "epk" ADDR_EPK 0x100 ADDR_EPK 0x200 NO_OF_INTERFACES 0x10002 ECU_CALIBRATION_OFFSET -16
  /begin MEMORY_SEGMENT Seg1 "first" DATA FLASH INTERN 0x1000 0x400 -1 -1 -1 -1 -1
    /begin IF_DATA ASAP1B_CCP ADDR_MAPPING 0x100 0x200 0x10 /end IF_DATA
  /end MEMORY_SEGMENT
  /begin MEMORY_SEGMENT Seg2 "" CODE ram EXTERN x 0x10 1 2 3 4
    /begin IF_DATA XCP /begin SEGMENT 0 2 0 0 0 /begin ADDRESS_MAPPING 1 2 3 /end ADDRESS_MAPPING /end SEGMENT
    /end IF_DATA
    /begin IF_DATA XCPplus 0x104
      /begin SEGMENT 1 2 0 0 0
        /begin ADDRESS_MAPPING 0x10 0x20 0x30 /end ADDRESS_MAPPING /begin ADDRESS_MAPPING 4 5 /end ADDRESS_MAPPING
      /end SEGMENT
    /end IF_DATA
  /end MEMORY_SEGMENT
  /begin MEMORY_SEGMENT Seg3 "" VARIABLES RAM INTERN 0 0 0 0 0 0 0
    /begin IF_DATA ASAP1B_CCP ADDRESS_MAPPING 1 2 3 ADDR_MAPPING 9 9 9 ADDRESS_MAPPING 4 5 /end IF_DATA
    /begin IF_DATA XCP /begin SEGMENT 0 1 0 0 0 /end SEGMENT /end IF_DATA
  /end MEMORY_SEGMENT
  /begin MEMORY_LAYOUT PRG_DATA 0x2000 0x100 -1 -1 -1 -1 -1 /end MEMORY_LAYOUT
  /begin MEMORY_LAYOUT PRG_BAD 0x2000 z 1 2 3 4 /end MEMORY_LAYOUT
  /begin CALIBRATION_METHOD "InCircuit" 2 /end CALIBRATION_METHOD
  /begin CALIBRATION_METHOD "InCircuit" 3 /end CALIBRATION_METHOD
  /begin CALIBRATION_METHOD "Other" v /end CALIBRATION_METHOD
/end MOD_PAR
)";

class ModParTest : public ::testing::Test {
 protected:
  ModParTest() : m_(kBody), modPar_(m_.get() ? m_->GetModPar() : nullptr) {}
  void SetUp() override { ASSERT_TRUE(modPar_) << "load " << m_.load(); }
  IfcA2L_MEMORY_SEGMENT* Segment(uint32_t index) { return segments_.Hold(modPar_->GetMemorySegment(index)); }

  // An address mapping of a memory segment: the segment's count of them, and
  // the mapping at index with its result.
  struct MappingCase {
    uint32_t segment;
    uint32_t count;
    uint32_t index;
    uint32_t source, destination, length, valid;
    int32_t result;
  };
  template <size_t N>
  void ExpectMappings(const MappingCase (&cases)[N]) {
    for (const MappingCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.segment) + "/" + std::to_string(c.index));
      IfcA2L_MEMORY_SEGMENT* s = Segment(c.segment);
      EXPECT_EQ(s->GetAddressMappingCount(), c.count);
      TA2LAddrMapping mapping;
      EXPECT_EQ(s->GetAddressMapping(c.index, &mapping), c.result);
      EXPECT_EQ(mapping.SourceAddress, c.source);
      EXPECT_EQ(mapping.DestinationAddress, c.destination);
      EXPECT_EQ(mapping.Length, c.length);
      EXPECT_EQ(mapping.ValidMask, c.valid);
    }
  }

  Module m_;
  Ref<IfcA2L_MOD_PAR> modPar_;
  Held<IfcA2L_MEMORY_SEGMENT> segments_;
};

TEST_F(ModParTest, TextParameters) {
  EXPECT_STREQ(modPar_->GetInterfaceName(), "IA2L_MOD_PAR");
  EXPECT_STREQ(modPar_->GetComment(), "comment");
  // The getters all run while the table is built and the comparisons come afterwards, so each text
  // must survive the later calls.
  struct Case {
    const char* what;
    const char* text;
    const char* expected;
  } cases[] = {
      {"VERSION", modPar_->GetVersion(), "V1"},
      {"SUPPLIER", modPar_->GetSupplier(), "sup"},
      {"CUSTOMER", modPar_->GetCustomer(), "cust"},
      {"CUSTOMER_NO", modPar_->GetCustomerNo(), "42"},
      {"USER", modPar_->GetUser(), "me"},
      {"PHONE_NO", modPar_->GetPhoneNo(), "123"},
      {"ECU", modPar_->GetEcu(), "ecu"},
      {"CPU_TYPE", modPar_->GetCpuType(), "cpu"},
      {"EPK", modPar_->GetEpk(), "epk"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, c.expected) << c.what;
}

TEST_F(ModParTest, NumericParameters) {
  EXPECT_EQ(modPar_->GetAddrEpkCount(), 2u);
  // 77 is neither of the two ADDR_EPK values, so it shows whether the call wrote anything. Indexes
  // start at 0: index 1 is the second ADDR_EPK, 0x200, and index 2 is past the end.
  uint32_t epk = 77;
  EXPECT_EQ(modPar_->GetAddrEpk(1, &epk), A2L_OK);
  EXPECT_EQ(epk, 0x200u);
  epk = 77;
  EXPECT_EQ(modPar_->GetAddrEpk(2, &epk), A2L_E_ABSENT);
  EXPECT_EQ(epk, 77u);  // written only on success
  // The file says 0x10002. Only the low 16 bits fit the result, which leaves 2, and the call still
  // succeeds.
  uint16_t interfaces = 0;
  EXPECT_EQ(modPar_->GetNoOfInterfaces(&interfaces), A2L_OK);
  EXPECT_EQ(interfaces, 2);
  int32_t offset = 0;
  EXPECT_EQ(modPar_->GetEcuCalibrationOffset(&offset), A2L_OK);
  EXPECT_EQ(offset, -16);
}

TEST(ModParValues, UnquotedTextsAndFailedNumbers) {
  // 0xFFFFFFF0 is 4294967280; less 2^32 that is -16, the same offset the fixture text writes in
  // decimal.
  Module m(R"(/begin MOD_PAR "" VERSION V1 NO_OF_INTERFACES x ECU_CALIBRATION_OFFSET 0xFFFFFFF0 /end MOD_PAR)");
  ASSERT_TRUE(m.get());
  Ref<IfcA2L_MOD_PAR> p(m->GetModPar());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetVersion(), nullptr);  // an identifier, not a quoted string
  EXPECT_EQ(p->GetSupplier(), nullptr);
  // A value that is no number is reported like a missing keyword, and the output keeps its 77.
  uint16_t interfaces = 77;
  EXPECT_EQ(p->GetNoOfInterfaces(&interfaces), A2L_E_ABSENT);
  EXPECT_EQ(interfaces, 77);
  int32_t offset = 0;
  EXPECT_EQ(p->GetEcuCalibrationOffset(&offset), A2L_OK);
  EXPECT_EQ(offset, -16);  // hexadecimal bits taken as signed
  EXPECT_EQ(p->GetAddrEpkCount(), 0u);
  EXPECT_EQ(p->GetMemorySegmentCount(), 0u);
  EXPECT_EQ(p->GetMemorySegment(0), nullptr);
  EXPECT_EQ(p->GetMemoryLayoutCount(), 0u);
  EXPECT_EQ(p->GetMemoryLayout(0), nullptr);
}

TEST_F(ModParTest, NameEnumerator) {
  std::vector<std::string> names;
  Ref<IfcA2L_ObjectEnumerator2> e(modPar_->GetNameEnumerator("MEMORY_SEGMENT"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetCount(), 3u);
  // Next gives 1 for each name it hands out, and any other result ends the loop. Each name is
  // copied into a string before the pointer is overwritten.
  const char* name = nullptr;
  while (e->Next(&name) == 1) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Seg1", "Seg2", "Seg3"}));
  // An unknown keyword still gives an enumerator, with nothing in it; only a null keyword gives
  // null.
  Ref<IfcA2L_ObjectEnumerator2> none(modPar_->GetNameEnumerator("NOPE"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetCount(), 0u);
  EXPECT_EQ(modPar_->GetNameEnumerator(nullptr), nullptr);
}

TEST_F(ModParTest, MemorySegmentParameters) {
  EXPECT_EQ(modPar_->GetMemorySegmentCount(), 3u);
  EXPECT_EQ(Segment(3), nullptr);
  IfcA2L_MEMORY_SEGMENT* s1 = Segment(0);
  ASSERT_TRUE(s1);
  EXPECT_STREQ(s1->GetInterfaceName(), "IA2L_MEMORY_SEGMENT");
  EXPECT_STREQ(s1->GetName(), "Seg1");
  EXPECT_STREQ(s1->GetLongIdentifier(), "first");
  TA2LMSegPrgType prg;
  TA2LMSegMemType mem;
  TA2LMSegAttribute attr;
  const char* keyword = nullptr;
  EXPECT_EQ(s1->GetPrgType(&prg, &keyword), A2L_OK);
  EXPECT_EQ(prg, TA2LMSegPrgType_DATA);
  EXPECT_STREQ(keyword, "DATA");
  EXPECT_EQ(s1->GetMemoryType(&mem, &keyword), A2L_OK);
  EXPECT_EQ(mem, TA2LMSegMemType_FLASH);
  EXPECT_EQ(s1->GetAttribute(&attr, &keyword), A2L_OK);
  EXPECT_EQ(attr, TA2LMSegAttribute_INTERN);
  uint32_t address = 0, size = 0;
  EXPECT_EQ(s1->GetAddress(&address), A2L_OK);
  EXPECT_EQ(address, 0x1000u);
  EXPECT_EQ(s1->GetSize(&size), A2L_OK);
  EXPECT_EQ(size, 0x400u);
  // The preset 9 differs from the -1 in the file, so each of the five elements must have been
  // written by the call.
  int32_t offsets[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(s1->GetOffsets(offsets), A2L_OK);
  for (int32_t o : offsets) EXPECT_EQ(o, -1);

  IfcA2L_MEMORY_SEGMENT* s2 = Segment(1);
  // The keyword getters write on failure too: mem still holds FLASH from Seg1 and must become -1,
  // with "Unknown" as its text. The address getter below leaves its output alone instead.
  EXPECT_EQ(s2->GetMemoryType(&mem, &keyword), A2L_E_ABSENT);  // lower case
  EXPECT_EQ(mem, -1);
  EXPECT_STREQ(keyword, "Unknown");
  address = 77;
  EXPECT_EQ(s2->GetAddress(&address), A2L_E_ABSENT);
  EXPECT_EQ(address, 77u);  // written only on success
  // Four offsets, then the IF_DATA block.
  EXPECT_EQ(s2->GetOffsets(offsets), A2L_E_ABSENT);
  // The array still holds -1 five times from Seg1. The call stores the four numbers it finds and a
  // 0 for the fifth, even though it reports absent.
  const int32_t four[5] = {1, 2, 3, 4, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(offsets[i], four[i]) << i;
}

TEST_F(ModParTest, XcpSegment) {
  Ref<IfcA2L_SEGMENT> xcp(Segment(1)->GetSegment());
  ASSERT_TRUE(xcp);
  EXPECT_STREQ(xcp->GetInterfaceName(), "IA2L_SEGMENT");
  EXPECT_EQ(xcp->GetRefCount(), 1);
  // Seg1 has only an ASAP1B_CCP block, hence null. Seg3 has a SEGMENT without mappings, and that
  // is enough for an object.
  EXPECT_EQ(Segment(0)->GetSegment(), nullptr);
  Ref<IfcA2L_SEGMENT> plain(Segment(2)->GetSegment());
  EXPECT_TRUE(plain);
}

TEST_F(ModParTest, AddressMappingsUnderCcp) {
  const MappingCase cases[] = {
      {0, 1, 0, 0x100, 0x200, 0x10, 7, A2L_OK},  // ADDR_MAPPING
      {0, 1, 1, 0, 0, 0, 0, A2L_E_ABSENT},
      {2, 2, 0, 1, 2, 3, 7, A2L_OK},  // ADDRESS_MAPPING wins over ADDR_MAPPING
      {2, 2, 1, 4, 5, 0, 3, A2L_E_ABSENT},
      {1, 0, 0, 0, 0, 0, 0, A2L_E_ABSENT},  // no ASAP1B_CCP
  };
  ExpectMappings(cases);
}

TEST_F(ModParTest, AddressMappingsUnderXcp) {
  m_->SetProtocol("XCP");
  const MappingCase cases[] = {
      {1, 2, 0, 0x10, 0x20, 0x30, 7, A2L_OK},  // the XCPplus SEGMENT
      {1, 2, 1, 4, 5, 0, 3, A2L_E_ABSENT},    {1, 2, 2, 0, 0, 0, 0, A2L_E_ABSENT},
      {2, 0, 0, 0, 0, 0, 0, A2L_E_ABSENT},  // SEGMENT without mappings
      {0, 0, 0, 0, 0, 0, 0, A2L_E_ABSENT},  // no SEGMENT
  };
  ExpectMappings(cases);
}

TEST_F(ModParTest, MemoryLayouts) {
  EXPECT_EQ(modPar_->GetMemoryLayoutCount(), 2u);
  Ref<IfcA2L_MEMORY_LAYOUT> good(modPar_->GetMemoryLayout(0));
  Ref<IfcA2L_MEMORY_LAYOUT> bad(modPar_->GetMemoryLayout(1));
  ASSERT_TRUE(good && bad);
  EXPECT_EQ(modPar_->GetMemoryLayout(2), nullptr);
  EXPECT_STREQ(good->GetInterfaceName(), "IA2L_MEMORY_LAYOUT");
  TA2LPrgType prg;
  const char* keyword = nullptr;
  EXPECT_EQ(good->GetPrgType(&prg, &keyword), A2L_OK);
  EXPECT_EQ(prg, TA2LPrgType_PRG_DATA);
  EXPECT_STREQ(keyword, "PRG_DATA");
  uint32_t address = 0, size = 0;
  EXPECT_EQ(good->GetAddress(&address), A2L_OK);
  EXPECT_EQ(address, 0x2000u);
  EXPECT_EQ(good->GetSize(&size), A2L_OK);
  EXPECT_EQ(size, 0x100u);
  int32_t offsets[5];
  EXPECT_EQ(good->GetOffsets(offsets), A2L_OK);
  EXPECT_EQ(offsets[4], -1);

  // prg and keyword still hold the good layout's results, so -1 and "Unknown" must come from this
  // call.
  EXPECT_EQ(bad->GetPrgType(&prg, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(prg, -1);
  EXPECT_STREQ(keyword, "Unknown");
  size = 77;
  EXPECT_EQ(bad->GetSize(&size), A2L_E_ABSENT);
  EXPECT_EQ(size, 77u);
  // PRG_BAD lists four offsets. The last one read, 4, lands at index 3, and index 4 changes from
  // the -1 of the good layout to 0.
  EXPECT_EQ(bad->GetOffsets(offsets), A2L_E_ABSENT);
  EXPECT_EQ(offsets[3], 4);
  EXPECT_EQ(offsets[4], 0);
}

TEST_F(ModParTest, CalibrationMethods) {
  Ref<IfcA2L_CALIBRATION_METHOD> first(modPar_->GetCalibrationMethod("InCircuit"));
  ASSERT_TRUE(first);
  EXPECT_STREQ(first->GetInterfaceName(), "IA2L_CALIBRATION_METHOD");
  EXPECT_STREQ(first->GetMethod(), "InCircuit");
  uint32_t version = 0;
  EXPECT_EQ(first->GetVersion(&version), A2L_OK);
  EXPECT_EQ(version, 2u);  // the first of two in file order
  EXPECT_EQ(first->Reserved1(), A2L_OK);
  EXPECT_EQ(first->Reserved2(), A2L_E_ABSENT);
  Ref<IfcA2L_CALIBRATION_METHOD> other(modPar_->GetCalibrationMethod("Other"));
  ASSERT_TRUE(other);
  // Here a failed read does clear the output: "v" is no number and 9 becomes 0, unlike the size of
  // a memory layout, which is kept.
  version = 9;
  EXPECT_EQ(other->GetVersion(&version), A2L_E_ABSENT);
  EXPECT_EQ(version, 0u);
  // The method name is compared with regard to case.
  EXPECT_EQ(modPar_->GetCalibrationMethod("incircuit"), nullptr);
  EXPECT_EQ(modPar_->GetCalibrationMethod(nullptr), nullptr);
}

}  // namespace
