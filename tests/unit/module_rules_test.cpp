// The module's selection of XCP blocks (which transport layer, which
// protocol-level block), its protocol setting and its name index, checked on
// the blocks themselves.
#include <gtest/gtest.h>

#include <algorithm>

#include "module/ecu.h"
#include "syntax_helpers.h"

namespace {

// The module object of the first MODULE of a parsed text.
struct Module {
  // filed: the module's names are filed when the tree is loaded, as a
  // database load does; otherwise the index files them when it is opened.
  explicit Module(const std::string& body, bool filed = false)
      : parsed(ParseText("/begin PROJECT P \"\" /begin MODULE M \"\"\n" + body + "\n/end MODULE /end PROJECT")) {
    EXPECT_EQ(parsed.result.status, 0) << parsed.result.message;
    if (filed) parsed->FileModuleNames();
    ToA2LNode* project = parsed->Block("PROJECT");
    ecu = NewObject<ToA2LECU2>(project ? project->Block("MODULE") : nullptr);
  }
  ~Module() { ecu->Release(); }
  Parsed parsed;
  ToA2LECU2* ecu;
};

// The marker of a block: the value of its MARK keyword, "-" for none.
std::string Mark(const ToA2LNode* block) {
  if (!block) return "-";
  const ToA2LNodeBase* v = block->KeywordItem("MARK", 0, 1);
  return v ? v->Text() : "?";
}

const char kXcpAndPlus[] = R"(
/begin IF_DATA XCP
  /begin DAQ MARK xcp /end DAQ
  /begin PAG MARK xcp /end PAG
  /begin XCP_ON_UDP_IP MARK xcpUdp /begin DAQ MARK xcpUdp /end DAQ /end XCP_ON_UDP_IP
  /begin XCP_ON_CAN MARK xcpCan /end XCP_ON_CAN
  /begin XCP_ON_SxI MARK xcpSxi /end XCP_ON_SxI
/end IF_DATA
/begin IF_DATA XCPplus 0x0104
  /begin DAQ MARK plus /end DAQ
  /begin XCP_ON_UDP_IP TRANSPORT_LAYER_INSTANCE "ETH1" MARK eth1
    /begin DAQ MARK eth1 /end DAQ
  /end XCP_ON_UDP_IP
  /begin XCP_ON_UDP_IP TRANSPORT_LAYER_INSTANCE "ETH0" MARK eth0 /end XCP_ON_UDP_IP
  /begin XCP_ON_TCP_IP MARK plusTcp /begin PGM MARK plusTcp /end PGM /end XCP_ON_TCP_IP
  /begin XCP_ON_CAN TRANSPORT_LAYER_INSTANCE "" MARK plusCanNameless /end XCP_ON_CAN
/end IF_DATA
)";

}  // namespace

TEST(ModuleRules, SetProtocol) {
  struct Case {
    const char* text;
    Protocol protocol;
    Transport transport;
  };
  constexpr Protocol C = Protocol::Ccp, X = Protocol::Xcp;
  constexpr Transport Can = Transport::Can, Udp = Transport::Udp, Tcp = Transport::Tcp;
  const Case cases[] = {
      {"XCP:UDP", X, Udp}, {"XCP:TCP", X, Tcp}, {"XCP", X, Can},     {"XCP:CAN", X, Can}, {"CCP:UDP", C, Can},
      {"XCPplus:TCP_IP", X, Tcp}, {"XCP:udp", X, Can}, {"xcp:UDP", C, Can}, {nullptr, C, Can}, {"", C, Can},
      {"XCP:SxI", X, Can}, {"XCP::UDP", X, Can},
  };
  Module m("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    m.ecu->SetProtocol("XCP:TCP");
    m.ecu->SetProtocol(c.text);
    EXPECT_EQ(m.ecu->GetProtocol(), c.protocol);
    EXPECT_EQ(m.ecu->GetTransport(), c.transport);
  }
}

TEST(ModuleRules, TransportLayerBlock) {
  struct Case {
    const char* instance;
    const char* keyword;
    const char* mark;
  };
  const Case cases[] = {
      // Named instances in XCPplus: only a selected one is found there.
      {"", "XCP_ON_UDP_IP", "xcpUdp"},
      {"ETH0", "XCP_ON_UDP_IP", "eth0"},
      {"ETH1", "XCP_ON_UDP_IP", "eth1"},
      {"ETH2", "XCP_ON_UDP_IP", "xcpUdp"},
      // No instance names for the kind: the first XCPplus block.
      {"", "XCP_ON_TCP_IP", "plusTcp"},
      {"", "XCP_ON_CAN", "plusCanNameless"},
      // Nothing in XCPplus: IF_DATA XCP.
      {"ETH0", "XCP_ON_SxI", "xcpSxi"},
  };
  Module m(kXcpAndPlus);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " / " + c.instance);
    m.ecu->SetTransportLayerInstance(c.instance);
    EXPECT_EQ(Mark(m.ecu->FindTransportLayerBlock(c.keyword)), c.mark);
  }

  Module xcpOnly(R"(/begin IF_DATA XCP /begin XCP_ON_CAN MARK can /end XCP_ON_CAN /end IF_DATA)");
  EXPECT_EQ(Mark(xcpOnly.ecu->FindTransportLayerBlock("XCP_ON_CAN")), "can");
  EXPECT_EQ(Mark(xcpOnly.ecu->FindTransportLayerBlock("XCP_ON_UDP_IP")), "-");
  Module none("");
  EXPECT_EQ(Mark(none.ecu->FindTransportLayerBlock("XCP_ON_CAN")), "-");
}

TEST(ModuleRules, ProtocolBlock) {
  struct Case {
    const char* protocol;
    const char* instance;
    const char* keyword;
    const char* mark;
  };
  const Case cases[] = {
      {"XCP:UDP", "ETH1", "DAQ", "eth1"},     // inside the selected transport layer
      {"XCP:UDP", "ETH0", "DAQ", "plus"},     // the layer has none: XCPplus
      {"XCP:UDP", "", "DAQ", "xcpUdp"},       // no instance: the XCP transport layer
      {"XCP:CAN", "", "DAQ", "plus"},         // XCP_ON_CAN of XCPplus has no DAQ
      {"CCP", "", "PAG", "xcp"},              // neither layer nor XCPplus: IF_DATA XCP
      {"XCP:TCP", "", "PGM", "plusTcp"},
      {"XCP:UDP", "ETH1", "PGM", "-"},
  };
  Module m(kXcpAndPlus);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + " / " + c.instance + " / " + c.keyword);
    m.ecu->SetProtocol(c.protocol);
    m.ecu->SetTransportLayerInstance(c.instance);
    EXPECT_EQ(Mark(m.ecu->FindProtocolBlock(c.keyword)), c.mark);
  }
}

TEST(ModuleRules, IndexEntries) {
  for (bool filed : {false, true}) {
    SCOPED_TRACE(filed ? "names filed at the load" : "names filed when the module opens");
    Module m(std::string(kXcpAndPlus) + R"(
/begin MEASUREMENT B "" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT
/begin MEASUREMENT A "" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT
/begin MEASUREMENT C "" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT
/begin MEASUREMENT A "a second A" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT
/begin COMPU_TAB /end COMPU_TAB
/begin VARIANT_CODING /begin VAR_CHARACTERISTIC K "" /end VAR_CHARACTERISTIC /end VARIANT_CODING
)", filed);
    ToA2LNameIndex& index = m.ecu->NameIndex();
    const ToA2LNameIndex::Entry* meas = index.GetEntry("MEASUREMENT");
    ASSERT_NE(meas, nullptr);
    ASSERT_EQ(meas->Count(), 3u);
    ToA2LNodeBase* const* sorted = index.SortedNames(*meas);
    ASSERT_NE(sorted, nullptr);
    EXPECT_STREQ(sorted[0]->Text(), "A");
    EXPECT_STREQ(sorted[2]->Text(), "C");
    EXPECT_EQ(sorted[1]->Parent(), m.ecu->FindIndexed("MEASUREMENT", "B"));
    ToA2LNode* project = m.parsed->Block("PROJECT");
    ToA2LNode* module = project->Block("MODULE");
    EXPECT_EQ(m.ecu->FindIndexed("MEASUREMENT", "B"), module->Block("MEASUREMENT", 0));
    EXPECT_EQ(m.ecu->FindIndexed("MEASUREMENT", "A"), module->Block("MEASUREMENT", 1));  // the first A
    EXPECT_EQ(m.ecu->FindIndexed("MEASUREMENT", nullptr), nullptr);
    EXPECT_EQ(m.ecu->FindIndexed("FRAME", "B"), nullptr);

    // A kind with blocks but no usable name has an empty entry, one without
    // blocks none; XCP_ON_CAN of XCPplus has only an empty instance name.
    const ToA2LNameIndex::Entry* tab = index.GetEntry("COMPU_TAB");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Count(), 0u);
    EXPECT_EQ(index.GetEntry("GROUP"), nullptr);
    ASSERT_NE(index.GetEntry("XCP_ON_CAN"), nullptr);
    EXPECT_EQ(index.GetEntry("XCP_ON_CAN")->Count(), 0u);
    EXPECT_EQ(index.GetEntry("XCP_ON_SxI"), nullptr);  // only in IF_DATA XCP, which is not indexed
    ASSERT_NE(index.GetEntry("XCP_ON_UDP_IP"), nullptr);
    EXPECT_EQ(index.GetEntry("XCP_ON_UDP_IP")->Count(), 2u);

    EXPECT_TRUE(m.ecu->HasVariantCoding("K"));
    EXPECT_FALSE(m.ecu->HasVariantCoding("L"));
    EXPECT_FALSE(m.ecu->HasVariantCoding(nullptr));
    EXPECT_EQ(m.ecu->Database(), nullptr);  // a tree of no database
  }
}

// Every kind is indexed under its own keyword, from its own base only: the
// eleven module kinds from the MODULE, the transport layers from XCPplus.
TEST(ModuleRules, EveryKindUnderItsKeyword) {
  std::string body, plus;
  for (size_t k = 0; k < ToA2LNameIndex::kKindCount; ++k) {
    const std::string kind = ToA2LNameIndex::kKinds[k];
    if (k < 11) {
      body += "/begin " + kind + " N" + std::to_string(k) + " /end " + kind + "\n";
      plus += "/begin " + kind + " TRANSPORT_LAYER_INSTANCE \"P" + std::to_string(k) + "\" /end " + kind + "\n";
    } else {
      body += "/begin " + kind + " TRANSPORT_LAYER_INSTANCE \"M" + std::to_string(k) + "\" /end " + kind + "\n";
      plus += "/begin " + kind + " TRANSPORT_LAYER_INSTANCE \"N" + std::to_string(k) + "\" /end " + kind + "\n";
    }
  }
  Module m(body + "/begin IF_DATA XCPplus\n" + plus + "/end IF_DATA\n");
  for (size_t k = 0; k < ToA2LNameIndex::kKindCount; ++k) {
    const char* kind = ToA2LNameIndex::kKinds[k];
    SCOPED_TRACE(kind);
    const ToA2LNameIndex::Entry* e = m.ecu->NameIndex().GetEntry(kind);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->keyword, kind);
    EXPECT_EQ(e->Count(), 1u);
    ToA2LNode* found = m.ecu->FindIndexed(kind, ("N" + std::to_string(k)).c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Text(), kind);
    EXPECT_EQ(m.ecu->FindIndexed(kind, ("P" + std::to_string(k)).c_str()), nullptr);
    EXPECT_EQ(m.ecu->FindIndexed(kind, ("M" + std::to_string(k)).c_str()), nullptr);
  }
  EXPECT_EQ(m.ecu->NameIndex().GetEntry("MEASUREMENTS"), nullptr);
  EXPECT_EQ(m.ecu->NameIndex().GetEntry("XCP_ON_CAN_"), nullptr);
  EXPECT_EQ(m.ecu->NameIndex().GetEntry("measurement"), nullptr);
}

// Names of every length up to 40 bytes, and near misses of each: a prefix,
// an extension, one byte changed at the start, the middle and the end, the
// same name of another kind.
TEST(ModuleRules, LookupsOfEveryNameLength) {
  std::string body;
  std::vector<std::string> names;
  for (size_t n = 1; n <= 40; ++n) {
    std::string name;
    for (size_t i = 0; i < n; ++i) name += static_cast<char>('a' + (i * 7 + n) % 26);
    names.push_back(name);
    body += "/begin GROUP " + name + " \"" + std::to_string(n) + "\" /end GROUP\n";
  }
  Module m(body);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ToA2LNode* found = m.ecu->FindIndexed("GROUP", name.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Item(1)->Text(), std::to_string(name.size()));
    EXPECT_EQ(m.ecu->FindIndexed("FUNCTION", name.c_str()), nullptr);
    std::vector<std::string> misses = {name + "x", name.substr(0, name.size() - 1)};
    for (size_t at : {size_t(0), name.size() / 2, name.size() - 1}) {
      std::string changed = name;
      changed[at] = 'Z';
      misses.push_back(changed);
    }
    for (const std::string& miss : misses) {
      if (std::find(names.begin(), names.end(), miss) != names.end()) continue;
      EXPECT_EQ(m.ecu->FindIndexed("GROUP", miss.c_str()), nullptr) << miss;
    }
  }
}

TEST(ModuleRules, NullModuleBlock) {
  ToA2LECU2* ecu = NewObject<ToA2LECU2>(nullptr);
  ASSERT_NE(ecu, nullptr);
  EXPECT_EQ(ecu->GetName(), nullptr);
  EXPECT_EQ(ecu->FindTransportLayerBlock("XCP_ON_CAN"), nullptr);
  IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator("MEASUREMENT");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetCount(), 0u);
  e->Release();
  DefinedPageInfo page;
  EXPECT_EQ(ecu->GetDefinedPage(0, &page), A2L_E_INVALID_ARGUMENT);
  int16_t a = 0;
  EXPECT_EQ(ecu->GetAlignment(7, &a), 0);
  EXPECT_EQ(a, 8);
  ecu->Release();
}

// The index against a plain sort of the names: byte order (bytes above 0x7F
// after the ASCII ones), a prefix before its extensions, names that share 8,
// 16 or 32 bytes or end right at such a boundary, and duplicates, of which the
// first in file order stays.
TEST(ModuleRules, IndexOrderMatchesAPlainSort) {
  const std::string stems[] = {"", "ABCDEFGH", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFG",
                               "ABCDEFGHIJKLMNO"};
  const char alphabet[] = {'A', 'B', 'a', '_', '0', char(0xC3), char(0xA4), char(0x7F)};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    std::string name = stems[next(6)];
    for (uint32_t k = next(4); k > 0; --k) name += alphabet[next(8)];
    if (name.empty()) name = "Z";
    names.push_back(name);
  }
  std::string body;
  for (size_t i = 0; i < names.size(); ++i)
    body += "/begin GROUP \"" + names[i] + "\" \"" + std::to_string(i) + "\" /end GROUP\n";
  Module m(body);
  const ToA2LNameIndex::Entry* groups = m.ecu->NameIndex().GetEntry("GROUP");
  ASSERT_NE(groups, nullptr);
  ToA2LNodeBase* const* sorted = m.ecu->NameIndex().SortedNames(*groups);
  ASSERT_NE(sorted, nullptr);

  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());  // std::string orders bytes as unsigned
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  ASSERT_EQ(groups->Count(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sorted[i]->Text(), expected[i]);
    size_t first = std::find(names.begin(), names.end(), expected[i]) - names.begin();
    ToA2LNode* found = m.ecu->FindIndexed("GROUP", expected[i].c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Item(1)->Text(), std::to_string(first).c_str());
  }
  EXPECT_EQ(m.ecu->FindIndexed("GROUP", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), nullptr);
  EXPECT_EQ(m.ecu->FindIndexed("GROUP", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), nullptr);
}
