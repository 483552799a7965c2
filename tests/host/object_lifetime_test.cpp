// Object lifetime: every kind of object is created many times, held at once,
// used after others (including the object that created it) were released,
// and released in shuffled order, objects before their module and modules
// before the database, with the reference counts checked all the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database_support.h"
#include "object_walker.h"

namespace {

const std::string kFixture = std::string(VARNEL_TEST_DATA) + "/every_kind/module.a2l";
const std::string kReaderConfig = std::string(VARNEL_TEST_DATA) + "/every_kind/reader.cfg";

// Every interface of the object model below the database.
const std::set<std::string> kAllKinds = {
    "IA2L_ECU", "IA2L_ObjectEnumerator2", "IA2L_VAR_CRITERION_OBJECT_LIST", "IA2L_MEASUREMENT",
    "IA2L_CHARACTERISTIC", "IA2L_AXIS_PTS", "IA2L_AXIS_DESCR", "IA2L_RECORD_LAYOUT", "IA2L_COMPU_METHOD",
    "IA2L_COMPU_TAB", "IA2L_COMPU_VTAB", "IA2L_COMPU_VTAB_RANGE", "IA2L_GROUP", "IA2L_FUNCTION", "IA2L_MOD_PAR",
    "IA2L_MEMORY_SEGMENT", "IA2L_MEMORY_LAYOUT", "IA2L_CALIBRATION_METHOD", "IA2L_PROTOCOL_LAYER", "IA2L_DAQ",
    "IA2L_DAQ_LIST", "IA2L_EVENT", "IA2L_ODT", "IA2L_TIMESTAMP_SUPPORTED", "IA2L_PAG", "IA2L_PGM", "IA2L_SECTOR",
    "IA2L_SEGMENT", "IA2L_PAGE", "IA2L_ADDRESS_MAPPING", "IA2L_XCP_ON_CAN", "IA2L_CAN_FD", "IA2L_DAQ_LIST_CAN_ID",
    "IA2L_XCP_ON_TCP_IP", "IA2L_XCP_ON_UDP_IP", "IA2L_XCP_ON_SxI", "IA2L_RASTER", "IA2L_SOURCE"};

IfcA2L_Database* LoadFixture() { return host::LoadedFile(kFixture, kReaderConfig); }

// Gives back the references the test holds on obj, checking that each
// Release counts down by one; the object goes away (0) only with the last
// reference of all, which may be another object's (a variant-coding list
// holds references of its own).
void ReleaseOwned(IfcA2L_Base* obj, int owned, const std::string& what) {
  for (int i = 0; i < owned; ++i) {
    int32_t before = obj->GetRefCount();
    ASSERT_GE(before, owned - i) << what;
    int32_t left = obj->Release();
    ASSERT_EQ(left, before - 1) << what;
    if (left == 0) {
      ASSERT_EQ(i, owned - 1) << what << ": destroyed while references were held";
      return;
    }
  }
}

TEST(ObjectLifetime, EveryKindInShuffledOrder) {
  for (unsigned round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    IfcA2L_Database* db = LoadFixture();
    ASSERT_TRUE(db);
    walk::Limits limits;
    limits.maxDepth = 4;
    walk::Walker walker(limits, /*keep=*/true);
    walker.WalkDatabase(db);
    for (const std::string& p : walker.problems()) ADD_FAILURE() << p;
    std::set<std::string> seen(walker.KindsSeen().begin(), walker.KindsSeen().end());
    EXPECT_EQ(seen, kAllKinds);

    // The references the test holds, per object; modules apart: they go
    // after every object.
    std::map<IfcA2L_Base*, int> owned;
    for (IfcA2L_Base* o : walker.Kept()) ++owned[o];
    std::vector<IfcA2L_Base*> objects, modules;
    for (const auto& [o, n] : owned)
      (std::string(o->GetInterfaceName()) == "IA2L_ECU" ? modules : objects).push_back(o);
    ASSERT_FALSE(modules.empty());
    ASSERT_GT(objects.size(), 500u);

    std::mt19937 random(round);
    // Some objects get extra references first; they go away only with them.
    for (size_t i = 0; i < objects.size(); i += 7) {
      int32_t before = objects[i]->GetRefCount();
      EXPECT_EQ(objects[i]->AddRef(), before + 1);
      EXPECT_EQ(objects[i]->AddRef(), before + 2);
      owned[objects[i]] += 2;
    }
    std::shuffle(objects.begin(), objects.end(), random);
    // Each object answers its accessors right before its release, whatever
    // was released before it (its creator included).
    walk::Walker poker(limits);
    for (IfcA2L_Base* o : objects) {
      std::string kind = o->GetInterfaceName();
      poker.Poke(o);
      ReleaseOwned(o, owned[o], kind);
      if (HasFatalFailure()) return;
    }
    for (const std::string& p : poker.problems()) ADD_FAILURE() << p;
    std::shuffle(modules.begin(), modules.end(), random);
    for (IfcA2L_Base* m : modules) ReleaseOwned(m, owned[m], "module");
    EXPECT_EQ(db->GetRefCount(), 1);
    EXPECT_EQ(db->Release(), 0);
  }
}

// Two objects for the same block are independent: each has its own count and
// outlives the other.
TEST(ObjectLifetime, FactoriesHandOutIndependentObjects) {
  IfcA2L_Database* db = LoadFixture();
  ASSERT_TRUE(db);
  IfcA2L_ECU* ecu = db->OpenModule("M");
  IfcA2L_ECU* again = db->OpenModule("M");
  ASSERT_TRUE(ecu && again);
  EXPECT_NE(ecu, again);
  IfcA2L_CHARACTERISTIC* a = ecu->GetCharacteristic("Map");
  IfcA2L_CHARACTERISTIC* b = again->GetCharacteristic("Map");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(b->GetRefCount(), 1);
  IfcA2L_AXIS_DESCR* axis = a->GetAxisDescr('X');
  IfcA2L_VAR_CRITERION_OBJECT_LIST* list = a->GetVarCriterionList();
  ASSERT_TRUE(axis && list);
  // The list holds a reference on its characteristic.
  EXPECT_EQ(a->GetRefCount(), 2);
  EXPECT_EQ(a->Release(), 1);  // the host's reference
  EXPECT_STREQ(axis->GetInterfaceName(), "IA2L_AXIS_DESCR");
  IfcA2L_MEASUREMENT* input = axis->GetInputQuantity();
  ASSERT_TRUE(input);
  EXPECT_STREQ(input->GetName(), "Speed");
  input->Release();
  EXPECT_EQ(axis->Release(), 0);
  EXPECT_GE(list->GetCriterionCount(), 1u);
  EXPECT_EQ(list->Release(), 0);  // takes the characteristic with it
  EXPECT_STREQ(b->GetName(), "Map");
  EXPECT_EQ(b->Release(), 0);
  EXPECT_EQ(again->Release(), 0);
  EXPECT_EQ(ecu->Release(), 0);
  EXPECT_EQ(db->Release(), 0);
}

}  // namespace
