// Every protocol object of every top-level corpus file, for every protocol and
// transport selection and every transport-layer instance name of the file:
// created, and every operation called (also past the end of each list and with
// null out-pointers). Nothing is checked but that nothing breaks, and that the
// walk reached the kinds of objects that the file's module holds.
#include <varnel/varnel.h>

#include <gtest/gtest.h>

#include "corpus_list.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "protocol_fixture.h"

using protocol_test::Ref;

namespace {

using corpus::TopLevelFile;

// Objects reached, per kind, in the current file.
struct Reached {
  uint64_t protocolLayer = 0, daq = 0, daqList = 0, event = 0, odt = 0, pag = 0, pgm = 0, sector = 0;
  uint64_t can = 0, canFd = 0, daqListCanId = 0, tcp = 0, udp = 0, sxi = 0;
  uint64_t segment = 0, page = 0, addressMapping = 0, raster = 0, source = 0;
};
Reached gReached;

volatile size_t gSink;  // keeps the text reads
void Touch(const char* text) {
  if (text) gSink = gSink + std::strlen(text);
}

// Calls index 0 .. count (one past the end) of a list.
template <class F>
void ForEachIndex(uint32_t count, F f) {
  for (uint32_t i = 0; i <= count; ++i) f(i);
}

void Exercise(IfcA2L_PROTOCOL_LAYER* pl) {
  ++gReached.protocolLayer;
  uint16_t version;
  pl->GetVersion(&version);
  pl->GetVersion(nullptr);
  TA2LProtocolLayerInfo info;
  pl->GetParameters(&info);
  Touch(info.ByteOrderKeyword);
  Touch(info.AddressGranularityKeyword);
  pl->GetParameters(nullptr);
  for (uint32_t i = 0; i < 1000; ++i) {
    int32_t code;
    const char* text = nullptr;
    pl->GetOptionalCmd(i, &code, &text);
    pl->GetOptionalCmd(i, nullptr, nullptr);
    if (!text) break;
    Touch(text);
  }
  Touch(pl->GetSeedAndKeyExternalFunction());
  TA2LCommModeInfo mode;
  pl->GetCommunicationMode(&mode);
  pl->GetCommunicationMode(nullptr);
}

void Exercise(IfcA2L_EVENT* e) {
  ++gReached.event;
  TA2LEventInfo info;
  e->GetParameters(&info);
  Touch(info.Name);
  Touch(info.ShortName);
  Touch(info.EventTypeKeyword);
  int32_t consistency;
  const char* keyword = nullptr;
  e->GetConsistency(&consistency, &keyword);
  Touch(keyword);
  e->GetConsistency(nullptr, nullptr);
}

void Exercise(IfcA2L_ODT* odt) {
  ++gReached.odt;
  uint8_t number;
  odt->GetOdtNumber(&number);
  ForEachIndex(odt->GetOdtEntryCount(), [&](uint32_t i) {
    TA2LOdtEntryInfo info;
    odt->GetOdtEntry(i, &info);
    odt->GetOdtEntry(i, nullptr);
  });
}

void Exercise(IfcA2L_DAQ_LIST* list) {
  ++gReached.daqList;
  uint16_t u16;
  uint8_t u8;
  int32_t type;
  const char* keyword = nullptr;
  list->GetDaqListNumber(&u16);
  list->GetDaqListType(&type, &keyword);
  Touch(keyword);
  list->GetMaxOdt(&u8);
  list->GetMaxOdtEntries(&u8);
  list->GetFirstPid(&u8);
  list->GetEventFixed(&u16);
  list->GetEventFixed(nullptr);
  if (IfcA2L_EVENT* e = list->GetFixedEvent()) {
    Exercise(e);
    e->Release();
  }
  ForEachIndex(list->GetOdtCount(), [&](uint32_t i) {
    if (IfcA2L_ODT* odt = list->GetOdt(i)) {
      Exercise(odt);
      odt->Release();
    }
  });
}

void Exercise(IfcA2L_DAQ* daq) {
  ++gReached.daq;
  TA2LDaqInfo info;
  daq->GetParameters(&info);
  Touch(info.ConfigTypeKeyword);
  Touch(info.OptimisationTypeKeyword);
  Touch(info.AddressExtensionKeyword);
  Touch(info.IdentificationFieldTypeKeyword);
  Touch(info.GranularityOdtEntrySizeDaqKeyword);
  Touch(info.OverloadIndicationKeyword);
  daq->GetParameters(nullptr);
  daq->IsPrescalerSupported();
  daq->IsResumeSupported();
  daq->IsPidOffSupported();
  TA2LStimInfo stim;
  daq->GetStimParameters(&stim);
  Touch(stim.GranularityOdtEntrySizeStimKeyword);
  daq->GetStimParameters(nullptr);
  if (IfcA2L_TIMESTAMP_SUPPORTED* ts = daq->GetTimestampSupported()) {
    TA2LTimestampInfo tsInfo;
    ts->GetParameters(&tsInfo);
    Touch(tsInfo.TimestampSizeKeyword);
    Touch(tsInfo.TimestampUnitKeyword);
    ts->GetParameters(nullptr);
    ts->IsTimestampFixed();
    ts->Release();
  }
  ForEachIndex(daq->GetDaqListCount(), [&](uint32_t i) {
    if (IfcA2L_DAQ_LIST* list = daq->GetDaqList(i)) {
      Exercise(list);
      list->Release();
    }
  });
  ForEachIndex(daq->GetEventCount(), [&](uint32_t i) {
    if (IfcA2L_EVENT* e = daq->GetEvent(i)) {
      Exercise(e);
      e->Release();
    }
  });
}

void Exercise(IfcA2L_PAG* pag) {
  ++gReached.pag;
  TA2LPagInfo info;
  pag->GetParameters(&info);
  pag->GetParameters(nullptr);
  pag->IsFreezeSupported();
}

void Exercise(IfcA2L_PGM* pgm) {
  ++gReached.pgm;
  TA2LPgmInfo info;
  pgm->GetParameters(&info);
  Touch(info.PgmModeKeyword);
  pgm->GetParameters(nullptr);
  TA2LCommModeInfo mode;
  pgm->GetCommunicationMode(&mode);
  ForEachIndex(pgm->GetSectorCount(), [&](uint32_t i) {
    if (IfcA2L_SECTOR* sector = pgm->GetSector(i)) {
      ++gReached.sector;
      TA2LSectorInfo sectorInfo;
      sector->GetParameters(&sectorInfo);
      Touch(sectorInfo.Name);
      sector->GetParameters(nullptr);
      sector->Release();
    }
  });
}

void Exercise(IfcA2L_CAN_FD* fd) {
  ++gReached.canFd;
  uint32_t u32;
  uint8_t u8;
  const char* text = nullptr;
  fd->GetMaxDlc(&u32);
  fd->GetDataTransferBaudrate(&u32);
  fd->GetSamplePoint(&u8);
  fd->GetBtlCycles(&u8);
  fd->GetSjw(&u8);
  TA2LSyncEdgeXCPonCAN edge;
  fd->GetSyncEdge(&edge, &text);
  Touch(text);
  fd->IsMaxDlcRequired();
  fd->GetSecondarySamplePoint(&u8);
  fd->GetSecondarySamplePoint(nullptr);
  TA2LTransceiverDelayCompensation tdc;
  fd->GetTransceiverDelayCompensation(&tdc, &text);
  Touch(text);
}

void Exercise(IfcA2L_XCP_ON_CAN* can) {
  ++gReached.can;
  uint16_t u16;
  uint32_t u32;
  uint8_t u8;
  const char* text = nullptr;
  can->GetVersion(&u16);
  can->GetCanIdBroadcast(&u32);
  can->GetCanIdMaster(&u32);
  can->GetCanIdSlave(&u32);
  can->GetBaudrate(&u32);
  can->GetBaudrate(nullptr);
  can->GetSamplePoint(&u8);
  TXCPonCANSampleRate rate;
  can->GetSampleRate(&rate, &text);
  Touch(text);
  can->GetBtlCycles(&u8);
  can->GetSjw(&u8);
  TA2LSyncEdgeXCPonCAN edge;
  can->GetSyncEdge(&edge, &text);
  Touch(text);
  can->IsMaxDlcRequired();
  can->GetMaxBusLoad(&u32);
  can->IsMeasurementSplitAllowed();
  ForEachIndex(can->GetDaqListCanIdCount(), [&](uint32_t i) {
    if (IfcA2L_DAQ_LIST_CAN_ID* id = can->GetDaqListCanId(i)) {
      ++gReached.daqListCanId;
      id->GetDaqListNumber(&u16);
      id->IsVariable();
      id->GetFixedCanId(&u32);
      id->Release();
    }
  });
  if (IfcA2L_CAN_FD* fd = can->GetCanFd()) {
    Exercise(fd);
    fd->Release();
  }
}

template <class Ip>
void ExerciseIp(Ip* ip, uint64_t& reached) {
  ++reached;
  uint16_t u16;
  ip->GetVersion(&u16);
  ip->GetPort(&u16);
  ip->GetPort(nullptr);
  Touch(ip->GetAddress());
  Touch(ip->GetHostName());
  Touch(ip->GetIpv6Address());
  ip->GetPacketAlignment();
}

void Exercise(IfcA2L_SEGMENT* seg) {
  ++gReached.segment;
  TA2LSegmentInfo info;
  seg->GetParameters(&info);
  seg->GetParameters(nullptr);
  TXCP_CHECKSUM_ENUM type;
  const char* text = nullptr;
  seg->GetChecksumType(&type, &text);
  Touch(text);
  uint32_t u32;
  seg->GetMaxBlockSize(&u32);
  Touch(seg->GetExternalFunction());
  seg->GetPgmVerify(&u32);
  ForEachIndex(seg->GetPageCount(), [&](uint32_t i) {
    if (IfcA2L_PAGE* page = seg->GetPage(i)) {
      ++gReached.page;
      uint8_t u8;
      page->GetPageNumber(&u8);
      TXCP_ECU_ACCESS_MODE ecu;
      TXCP_READ_ACCESS_MODE read;
      TXCP_WRITE_ACCESS_MODE write;
      page->GetEcuAccess(&ecu, &text);
      Touch(text);
      page->GetXcpReadAccess(&read, &text);
      Touch(text);
      page->GetXcpWriteAccess(&write, &text);
      Touch(text);
      page->GetInitSegment(&u8);
      page->Release();
    }
  });
  ForEachIndex(seg->GetAddressMappingCount(), [&](uint32_t i) {
    if (IfcA2L_ADDRESS_MAPPING* map = seg->GetAddressMapping(i)) {
      ++gReached.addressMapping;
      map->GetSourceAddress(&u32);
      map->GetDestinationAddress(&u32);
      map->GetLength(&u32);
      map->Release();
    }
  });
}

void Exercise(IfcA2L_RASTER* r) {
  ++gReached.raster;
  Touch(r->GetName());
  Touch(r->GetShortName());
  uint8_t u8;
  int16_t i16;
  int32_t i32;
  r->GetEventChannel(&u8);
  r->GetScalingUnit(&i16);
  r->GetRate(&i32);
  r->GetRate(nullptr);
  ForEachIndex(r->GetExclusiveCount(), [&](uint32_t i) { r->GetExclusive(i, &u8); });
}

void Exercise(IfcA2L_ECU* ecu, IfcA2L_SOURCE* s) {
  ++gReached.source;
  Touch(s->GetName());
  Touch(s->GetDisplayIdentifier());
  int16_t i16;
  int32_t i32;
  uint16_t u16;
  uint32_t u32;
  uint8_t u8;
  s->GetScalingUnit(&i16);
  s->GetRate(&i32);
  s->GetDaqListLength(&u16);
  s->GetCanIdFixed(&u32);
  s->GetCanIdFixed(nullptr);
  s->IsCanIdVariable();
  s->IsReductionAllowed();
  s->GetFirstPid(&u8);
  ForEachIndex(s->GetRasterCount(), [&](uint32_t i) {
    if (IfcA2L_RASTER* r = s->GetRaster(i)) {
      Exercise(r);
      r->Release();
    }
  });
  ForEachIndex(s->GetExclusiveCount(), [&](uint32_t i) {
    if (IfcA2L_SOURCE* other = s->GetExclusive(i)) {
      Touch(other->GetName());
      other->Release();
    }
  });
  if (s->GetDaqListNumber(&u16) == A2L_OK) {
    if (IfcA2L_SOURCE* same = ecu->GetSourceByDaqList(u16)) same->Release();
  }
}

// Every protocol object of the module under its current selection.
void ExerciseModule(IfcA2L_ECU* ecu) {
  if (IfcA2L_PROTOCOL_LAYER* pl = ecu->GetProtocolLayer()) Exercise(pl), pl->Release();
  if (IfcA2L_DAQ* daq = ecu->GetDaq()) Exercise(daq), daq->Release();
  if (IfcA2L_PAG* pag = ecu->GetPag()) Exercise(pag), pag->Release();
  if (IfcA2L_PGM* pgm = ecu->GetPgm()) Exercise(pgm), pgm->Release();
  if (IfcA2L_XCP_ON_CAN* can = ecu->GetXcpOnCan()) Exercise(can), can->Release();
  if (IfcA2L_XCP_ON_TCP_IP* tcp = ecu->GetXcpOnTcpIp()) ExerciseIp(tcp, gReached.tcp), tcp->Release();
  if (IfcA2L_XCP_ON_UDP_IP* udp = ecu->GetXcpOnUdpIp()) ExerciseIp(udp, gReached.udp), udp->Release();
  if (IfcA2L_XCP_ON_SxI* sxi = ecu->GetXcpOnSxI()) {
    ++gReached.sxi;
    uint16_t version;
    sxi->GetVersion(&version);
    sxi->Release();
  }
  ForEachIndex(ecu->GetRasterCount(), [&](uint32_t i) {
    if (IfcA2L_RASTER* r = ecu->GetRaster(i)) Exercise(r), r->Release();
  });
  ForEachIndex(ecu->GetSourceCount(), [&](uint32_t i) {
    if (IfcA2L_SOURCE* s = ecu->GetSource(i)) Exercise(ecu, s), s->Release();
  });
  if (IfcA2L_MOD_PAR* modPar = ecu->GetModPar()) {
    ForEachIndex(modPar->GetMemorySegmentCount(), [&](uint32_t i) {
      if (IfcA2L_MEMORY_SEGMENT* ms = modPar->GetMemorySegment(i)) {
        if (IfcA2L_SEGMENT* seg = ms->GetSegment()) Exercise(seg), seg->Release();
        ms->Release();
      }
    });
    modPar->Release();
  }
}

// Every value that follows a TRANSPORT_LAYER_INSTANCE keyword anywhere in the tree.
void CollectInstances(IfcA2LNode* block, std::set<std::string>& names, int depth) {
  if (!block || depth > 200) return;
  IfcA2LNode* previous = nullptr;
  for (uint32_t i = 0;; ++i) {
    IfcA2LNode* item = block->GetItem(i);
    if (!item) break;
    if (previous && previous->GetKind() == e_LIdentifier &&
        std::strcmp(previous->GetText(), "TRANSPORT_LAYER_INSTANCE") == 0)
      names.insert(item->GetText());
    if (item->GetKind() == e_LBlock) CollectInstances(item, names, depth + 1);
    previous = item;
  }
}

// The i-th child block named name of block (any block when name is null).
IfcA2LNode* ChildBlock(IfcA2LNode* block, const char* name) {
  for (uint32_t i = 0;; ++i) {
    IfcA2LNode* item = block->GetItem(i);
    if (!item) return nullptr;
    if (item->GetKind() == e_LBlock && std::strcmp(item->GetText(), name) == 0) return item;
  }
}

// The first IF_DATA child block of block whose item 0 is the protocol name.
IfcA2LNode* IfData(IfcA2LNode* block, const char* protocol) {
  for (uint32_t i = 0;; ++i) {
    IfcA2LNode* item = block->GetItem(i);
    if (!item) return nullptr;
    if (item->GetKind() != e_LBlock || std::strcmp(item->GetText(), "IF_DATA") != 0) continue;
    IfcA2LNode* first = item->GetItem(0);
    if (first && std::strcmp(first->GetText(), protocol) == 0) return item;
  }
}

// Which kinds of protocol objects a module certainly hands out under some
// selection: a PROTOCOL_LAYER directly in its XCP description, SOURCE and
// RASTER blocks in its CCP description, a SEGMENT in a memory segment.
struct Holds {
  bool protocolLayer = false, source = false, raster = false, segment = false;
};
Holds WhatModuleHolds(IfcA2LNode* module) {
  Holds h;
  for (const char* xcp : {"XCP", "XCPplus"}) {
    IfcA2LNode* ifData = IfData(module, xcp);
    if (ifData && ChildBlock(ifData, "PROTOCOL_LAYER")) h.protocolLayer = true;
  }
  if (IfcA2LNode* ccp = IfData(module, "ASAP1B_CCP")) {
    h.source = ChildBlock(ccp, "SOURCE") != nullptr;
    h.raster = ChildBlock(ccp, "RASTER") != nullptr;
  }
  if (IfcA2LNode* modPar = ChildBlock(module, "MOD_PAR")) {
    for (uint32_t i = 0; IfcA2LNode* item = modPar->GetItem(i); ++i) {
      if (item->GetKind() != e_LBlock || std::strcmp(item->GetText(), "MEMORY_SEGMENT") != 0) continue;
      IfcA2LNode* plus = IfData(item, "XCPplus");
      IfcA2LNode* xcp = IfData(item, "XCP");
      if ((plus && ChildBlock(plus, "SEGMENT")) || (xcp && ChildBlock(xcp, "SEGMENT"))) h.segment = true;
    }
  }
  return h;
}

// The MODULE block named name under the root's PROJECT.
IfcA2LNode* ModuleBlock(IfcA2L_Database* db, const std::string& name) {
  IfcA2LNode* project = ChildBlock(db->GetRootNode(), "PROJECT");
  for (uint32_t i = 0; project; ++i) {
    IfcA2LNode* item = project->GetItem(i);
    if (!item) break;
    IfcA2LNode* first = item->GetKind() == e_LBlock ? item->GetItem(0) : nullptr;
    if (std::strcmp(item->GetText(), "MODULE") == 0 && first && name == first->GetText()) return item;
  }
  return nullptr;
}

std::vector<std::string> ModuleNames(IfcA2L_Database* db) {
  std::vector<std::string> names;
  Ref<IfcA2L_ObjectEnumerator2> e(db->CreateModuleEnumerator());
  const char* name = nullptr;
  while (e && e->Next(&name) == 1 && name) names.push_back(name);
  return names;
}

class CorpusProtocol : public ::testing::TestWithParam<TopLevelFile> {};

TEST_P(CorpusProtocol, EveryObjectAndOperation) {
  const TopLevelFile& file = GetParam();
  std::string path = corpus::Folder() + "/" + file.path;
  std::string config = protocol_test::MissingReaderConfig();
  Ref<IfcA2L_Database> db(A2LQueryDatabase());
  ASSERT_TRUE(db);
  db->GetConfig()->SetReaderConfigFile(config.c_str());
  db->GetConfig()->SetFileName(path.c_str());
  ASSERT_EQ(db->Load(), file.expected);
  if (file.expected != A2L_OK) return;

  std::set<std::string> instanceSet{""};
  CollectInstances(db->GetRootNode(), instanceSet, 0);
  const char* protocols[] = {"CCP", "XCP", "XCP:CAN", "XCP:UDP", "XCP:TCP"};
  for (const std::string& moduleName : ModuleNames(db.get())) {
    Ref<IfcA2L_ECU> ecu(db->OpenModule(moduleName.c_str()));
    ASSERT_TRUE(ecu) << moduleName;
    gReached = Reached();
    for (const char* protocol : protocols) {
      for (const std::string& instance : instanceSet) {
        SCOPED_TRACE(moduleName + " " + protocol + " '" + instance + "'");
        ecu->SetProtocol(protocol);
        ecu->SetTransportLayerInstance(instance.c_str());
        ExerciseModule(ecu.get());
      }
    }
    IfcA2LNode* moduleBlock = ModuleBlock(db.get(), moduleName);
    ASSERT_TRUE(moduleBlock) << moduleName;
    Holds holds = WhatModuleHolds(moduleBlock);
    SCOPED_TRACE(moduleName);
    EXPECT_TRUE(!holds.protocolLayer || gReached.protocolLayer > 0);
    EXPECT_TRUE(!holds.source || gReached.source > 0);
    EXPECT_TRUE(!holds.raster || gReached.raster > 0);
    EXPECT_TRUE(!holds.segment || gReached.segment > 0);
  }
}

std::string TestName(const ::testing::TestParamInfo<TopLevelFile>& info) {
  std::string path = info.param.path;
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name = std::to_string(info.index) + "_";
  for (char c : base) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(TopLevel, CorpusProtocol, ::testing::ValuesIn(corpus::TopLevelFiles()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusProtocol);  // no corpus: CorpusLoadList says so

}  // namespace
