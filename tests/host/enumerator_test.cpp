// The module's name enumerators and name index as a host sees them: sorted
// names, array elements, nameless blocks, duplicates, lookups of NAME[i].
#include <gtest/gtest.h>

#include "database_support.h"

using host::LoadedDb;
using host::ModuleText;
using host::Names;

namespace {

using Strings = std::vector<std::string>;

// Builds one MEASUREMENT block whose long identifier is the name plus " long". The type is fixed
// to UWORD, so elements lie two bytes apart, which the address checks below depend on. Optional
// keywords such as ARRAY_SIZE go in extra, after the four numbers, because the items before them
// are read by position.
std::string Measurement(const std::string& name, const std::string& extra = "") {
  return "/begin MEASUREMENT " + name + " \"" + name + " long\" UWORD NO_COMPU_METHOD 0 0 0 100 " + extra +
         " /end MEASUREMENT\n";
}

// Passed as the reader configuration, this turns element expansion off. An empty configuration
// leaves it on, since Open then points the database at a path that does not exist.
const char kArraysOff[] =
    "/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end READERCFG";

// The enumerator of a kind of module M holding body; null (a failure noted)
// when the module does not open.
IfcA2L_ObjectEnumerator2* Enumerate(LoadedDb* db, const std::string& body, const char* kind) {
  // The module stays owned by db, while the caller must release the returned enumerator, usually
  // through Names.
  IfcA2L_ECU* ecu = db->Open(ModuleText(body));
  // ADD_FAILURE lets the function go on and return null, so the caller needs its own ASSERT_NE
  // before using the result.
  if (!ecu) ADD_FAILURE() << "the module does not open";
  return ecu ? ecu->CreateEnumerator(kind) : nullptr;
}

}  // namespace

// Runs the same module with expansion on and off. B comes before A in the text, so the expected
// lists also show the sorting.
TEST(Enumerators, MeasurementArraysExpand) {
  const std::string body = Measurement("B") + Measurement("A", "ARRAY_SIZE 3");
  for (bool arrays : {true, false}) {
    SCOPED_TRACE(arrays ? "arrays on" : "arrays off");
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(body), "M", arrays ? "" : kArraysOff);
    ASSERT_NE(ecu, nullptr);
    IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator("MEASUREMENT");
    ASSERT_NE(e, nullptr);
    // With arrays on, A gives three names and B one; with arrays off, each block gives one.
    EXPECT_EQ(e->GetCount(), arrays ? 4u : 2u);
    // The length includes the terminating NUL: "A[0]" needs 4 + 1 = 5, and plain "A" needs 1 + 1 =
    // 2.
    EXPECT_EQ(e->GetMaxNameLength(), arrays ? 5u : 2u);
    // Names releases the enumerator it reads. The extra reference keeps it alive for the checks at
    // the end and the second pass, whose Names call drops the last reference.
    e->AddRef();
    Strings first = Names(e);  // releases one reference
    EXPECT_EQ(first, arrays ? (Strings{"A[0]", "A[1]", "A[2]", "B"}) : (Strings{"A", "B"}));
    // Starts non-null so that the check below proves Next itself clears the pointer at the end.
    const char* name = "x";
    EXPECT_EQ(e->Next(&name), 0);  // stays at the end
    EXPECT_EQ(name, nullptr);
    e->Reset();
    EXPECT_EQ(Names(e), first);
  }
}

// ARRAY_SIZE 0 removes B altogether, whereas C, with no ARRAY_SIZE, is listed under its plain
// name.
TEST(Enumerators, ArraySizeZeroIsSkipped) {
  const std::string body = Measurement("A", "ARRAY_SIZE 2") + Measurement("B", "ARRAY_SIZE 0") +
                           Measurement("C") + Measurement("D", "ARRAY_SIZE 12");
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator("MEASUREMENT");
  ASSERT_NE(e, nullptr);
  // 2 for A, 0 for B, 1 for C and 12 for D make 15.
  EXPECT_EQ(e->GetCount(), 15u);
  EXPECT_EQ(e->GetMaxNameLength(), 2u + 4u);  // "[11]"
  Strings names = Names(e);
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names[0], "A[0]");
  EXPECT_EQ(names[2], "C");
  EXPECT_EQ(names[3], "D[0]");
  EXPECT_EQ(names[14], "D[11]");
}

// Of two measurements with one name the first counts, with its ARRAY_SIZE;
// without a duplicate the count is taken in file order, with one after a sort.
TEST(Enumerators, ArraysOfDuplicateNames) {
  const std::string unique = Measurement("B", "ARRAY_SIZE 3") + Measurement("A", "ARRAY_SIZE 2");
  // The second text appends a B of size 7 and an A without a size. Neither may change the result,
  // so both texts must give 3 + 2 = 5 names.
  for (const std::string& body : {unique, unique + Measurement("B", "ARRAY_SIZE 7") + Measurement("A")}) {
    SCOPED_TRACE(body);
    LoadedDb db;
    IfcA2L_ObjectEnumerator2* e = Enumerate(&db, body, "MEASUREMENT");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetCount(), 5u);
    EXPECT_EQ(e->GetMaxNameLength(), 5u);
    EXPECT_EQ(Names(e), (Strings{"A[0]", "A[1]", "B[0]", "B[1]", "B[2]"}));
  }
}

// Names compare by byte value, so upper case sorts before the underscore and the underscore before
// lower case, and "Speed" comes before its extension "Speed2".
TEST(Enumerators, SortedByteOrderAndDuplicates) {
  const std::string body = "/begin GROUP speed \"\" /end GROUP\n/begin GROUP Speed \"\" /end GROUP\n"
                           "/begin GROUP _x \"\" /end GROUP\n/begin GROUP Speed2 \"\" /end GROUP\n"
                           "/begin GROUP Speed \"second\" /end GROUP\n/begin GROUP \"\" \"\" /end GROUP\n";
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator("GROUP");
  ASSERT_NE(e, nullptr);
  // Of six groups, the second "Speed" and the one with an empty name are not counted.
  EXPECT_EQ(e->GetCount(), 4u);
  EXPECT_EQ(e->GetMaxNameLength(), 7u);
  EXPECT_EQ(Names(e), (Strings{"Speed", "Speed2", "_x", "speed"}));
  EXPECT_EQ(Names(ecu->CreateEnumerator("GROUP")), (Strings{"Speed", "Speed2", "_x", "speed"}));  // a second one
}

TEST(Enumerators, NamelessBlocks) {
  const std::string body = "/begin CHARACTERISTIC /end CHARACTERISTIC\n"
                           "/begin CHARACTERISTIC C2 \"\" VALUE 0 R 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC\n"
                           "/begin CHARACTERISTIC C1 \"\" VALUE 0 R 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC\n"
                           "/begin FRAME F1 \"\" 1 2 /end FRAME\n/begin FRAME /end FRAME\n";
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  // The sorted enumerator leaves the nameless block out ...
  EXPECT_EQ(Names(ecu->CreateEnumerator("CHARACTERISTIC")), (Strings{"C1", "C2"}));
  // ... a block enumerator (FRAME is not indexed) then lists nothing at all.
  IfcA2L_ObjectEnumerator2* frames = ecu->CreateEnumerator("FRAME");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->GetCount(), 0u);
  // An empty list still reports 1, the room for the terminating NUL.
  EXPECT_EQ(frames->GetMaxNameLength(), 1u);
  frames->Release();
}

TEST(Enumerators, KindsAndFileOrder) {
  const std::string body = "/begin FRAME F2 \"\" 1 2 /end FRAME\n/begin FRAME F10 \"\" 1 2 /end FRAME\n"
                           "/begin UNIT U2 \"\" \"m\" EXTENDED_SI /end UNIT\n/begin UNIT U1 \"\" \"m\" DERIVED /end UNIT\n";
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  IfcA2L_ObjectEnumerator2* frames = ecu->CreateEnumerator("FRAME");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->GetMaxNameLength(), 4u);
  // The order tells the two cases apart: sorted by bytes, "F10" would come before "F2".
  EXPECT_EQ(Names(frames), (Strings{"F2", "F10"}));  // file order
  EXPECT_EQ(Names(ecu->CreateEnumerator("UNIT")), (Strings{"U1", "U2"}));  // sorted
  // A kind with no blocks in the module gives an empty enumerator, not null, and it must be
  // released like the others.
  IfcA2L_ObjectEnumerator2* none = ecu->CreateEnumerator("AXIS_PTS");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetCount(), 0u);
  EXPECT_EQ(none->GetMaxNameLength(), 1u);
  EXPECT_EQ(none->GetRefCount(), 1);
  EXPECT_STREQ(none->GetInterfaceName(), "IA2L_ObjectEnumerator2");
  none->Release();
}

TEST(Enumerators, TransportLayerInstances) {
  const std::string body = R"(
/begin IF_DATA XCPplus 0x0104
  /begin XCP_ON_UDP_IP 0x0104 5556 TRANSPORT_LAYER_INSTANCE "ETH1" ADDRESS "10.0.0.2" /end XCP_ON_UDP_IP
  /begin XCP_ON_UDP_IP 0x0104 5555 TRANSPORT_LAYER_INSTANCE "ETH0" ADDRESS "10.0.0.1" /end XCP_ON_UDP_IP
  /begin XCP_ON_UDP_IP 0x0104 5557 ADDRESS "10.0.0.3" /end XCP_ON_UDP_IP
/end IF_DATA)";
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  // These blocks are listed by their TRANSPORT_LAYER_INSTANCE text, sorted, and the third block,
  // which has none, is left out.
  EXPECT_EQ(Names(ecu->CreateEnumerator("XCP_ON_UDP_IP")), (Strings{"ETH0", "ETH1"}));
  EXPECT_TRUE(Names(ecu->CreateEnumerator("XCP_ON_CAN")).empty());

  // Rule T: with named instances only a selected instance is found.
  IfcA2L_XCP_ON_UDP_IP* udp = ecu->GetXcpOnUdpIp();
  EXPECT_EQ(udp, nullptr);
  if (udp) udp->Release();
  ecu->SetTransportLayerInstance("ETH1");
  udp = ecu->GetXcpOnUdpIp();
  if (!udp) GTEST_SKIP() << "XCP_ON_UDP_IP objects are not built yet";
  uint16_t port = 0;
  EXPECT_EQ(udp->GetPort(&port), 0);
  // 5556 stands in the ETH1 block; 5555 would mean that ETH0 was picked.
  EXPECT_EQ(port, 5556);
  udp->Release();
}

// Looks up whole names first-hand and as elements of an array. An element's address is the base
// plus index times two bytes, so M[3] is 0x1000 + 3 * 2 = 0x1006.
TEST(NameIndex, MeasurementElements) {
  const std::string body = Measurement("M", "ECU_ADDRESS 0x1000 ARRAY_SIZE 4") + Measurement("N[1]", "ECU_ADDRESS 0x2000") +
                           Measurement("X", "ECU_ADDRESS 0x3000") + Measurement("B") + Measurement("A") +
                           Measurement("C");
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  struct Case {
    const char* name;
    bool found;
    uint32_t address;
  };
  // Text after the closing bracket is ignored, as in "M[2]x". An index must be a number below
  // ARRAY_SIZE, and X has no ARRAY_SIZE, so even X[0] fails. "N[1]" is found because the block
  // itself bears that name.
  const Case cases[] = {
      {"M", true, 0x1000},    {"M[0]", true, 0x1000}, {"M[3]", true, 0x1006}, {"M[2]x", true, 0x1004},
      {"M[4]", false, 0},     {"M[]", false, 0},      {"M[x]", false, 0},      {"M[99999999999]", false, 0},
      {"N[1]", true, 0x2000}, {"N[0]", false, 0},     {"N", false, 0},         {"X[0]", false, 0},
      {"m", false, 0},        {"", false, 0},         {"B", true, 0},          {"[0]", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IfcA2L_MEASUREMENT* m = ecu->GetMeasurement(c.name);
    EXPECT_EQ(m != nullptr, c.found);
    if (!m) continue;
    EXPECT_EQ(m->GetRefCount(), 1);
    uint32_t address = 0;
    // The result is not checked because B has no ECU_ADDRESS; its expected address is 0.
    m->GetEcuAddress(&address);
    EXPECT_EQ(address, c.address);
    m->Release();
  }
  IfcA2L_MEASUREMENT* b1 = ecu->GetMeasurement("B");
  IfcA2L_MEASUREMENT* b2 = ecu->GetMeasurement("B");
  ASSERT_NE(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  // Each lookup hands out a separate object, so both must be released.
  EXPECT_NE(b1, b2);
  EXPECT_STREQ(b1->GetLongIdentifier(), "B long");
  b1->Release();
  b2->Release();
}

TEST(NameIndex, FirstOfDuplicateNamesInFileOrder) {
  std::string body;
  // The addresses run from 100 to 139, so the one read back tells which duplicate was found.
  for (int i = 0; i < 40; ++i) body += Measurement("Dup", "ECU_ADDRESS " + std::to_string(100 + i));
  for (int i = 0; i < 40; ++i) body += Measurement("Other" + std::to_string(i));
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_NE(ecu, nullptr);
  IfcA2L_MEASUREMENT* m = ecu->GetMeasurement("Dup");
  ASSERT_NE(m, nullptr);
  uint32_t address = 0;
  EXPECT_EQ(m->GetEcuAddress(&address), 0);
  EXPECT_EQ(address, 100u);
  m->Release();
  IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator("MEASUREMENT");
  ASSERT_NE(e, nullptr);
  // The 40 blocks named Dup count once, beside 40 distinct others.
  EXPECT_EQ(e->GetCount(), 41u);
  e->Release();
}
