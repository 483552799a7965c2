// Every protocol object of every top-level corpus file through the shared
// object walk (object_walker.h), for every protocol and transport selection
// and every transport-layer instance name of the file: created, and every
// operation called (also past the end of each list and with null
// out-pointers). Checked: the walk finds nothing wrong, and it reached the
// kinds of objects that the file's module holds.
#include <varnel/varnel.h>

#include <gtest/gtest.h>

#include "corpus_list.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "object_walker.h"
#include "protocol_fixture.h"

using protocol_test::Ref;

namespace {

using corpus::TopLevelFile;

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
  for (const std::string& moduleName : ModuleNames(db.get())) {
    SCOPED_TRACE(moduleName);
    Ref<IfcA2L_ECU> ecu(db->OpenModule(moduleName.c_str()));
    ASSERT_TRUE(ecu) << moduleName;
    walk::Limits limits;
    limits.maxObjects = UINT32_MAX;
    limits.maxNamesPerKind = UINT32_MAX;
    limits.maxInstances = UINT32_MAX;
    limits.exhaustive = true;
    walk::Walker walker(limits);
    walker.AlsoTryInstances(std::vector<std::string>(instanceSet.begin(), instanceSet.end()));
    walker.WalkModule(ecu.get());
    for (const std::string& p : walker.problems()) ADD_FAILURE() << p;
    IfcA2LNode* moduleBlock = ModuleBlock(db.get(), moduleName);
    ASSERT_TRUE(moduleBlock) << moduleName;
    Holds holds = WhatModuleHolds(moduleBlock);
    EXPECT_TRUE(!holds.protocolLayer || walker.Created("IA2L_PROTOCOL_LAYER") > 0);
    EXPECT_TRUE(!holds.source || walker.Created("IA2L_SOURCE") > 0);
    EXPECT_TRUE(!holds.raster || walker.Created("IA2L_RASTER") > 0);
    EXPECT_TRUE(!holds.segment || walker.Created("IA2L_SEGMENT") > 0);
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
