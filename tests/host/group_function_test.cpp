// GROUP and FUNCTION objects through the public interface: the lists by count
// and index, as names and as the objects that the module finds for them.
#include <functional>
#include <vector>

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// Loads one small module and compares what its groups and functions report with the entries
// written in the text. MakeList packs a count, a name and an object accessor into a List, Expect
// holds the awaited names and hits, and CheckList walks both in step before it probes the indexes
// just outside the list. Both tests load this same text, so a changed entry here has to be matched
// in their Expect values. Ghost and Nope are defined nowhere in it, which gives names without an
// object.
const char* const kBody = R"(
/begin CHARACTERISTIC C1 "" VALUE 0 RL 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
/begin AXIS_PTS A1 "" 0 NO_INPUT_QUANTITY RL 0 NO_COMPU_METHOD 2 0 1 /end AXIS_PTS
/begin MEASUREMENT M1 "" UBYTE NO_COMPU_METHOD 0 0 0 1 ECU_ADDRESS 0x10 ARRAY_SIZE 4 /end MEASUREMENT
/begin FUNCTION F1 "fn" FUNCTION_VERSION "1.0"
  /begin DEF_CHARACTERISTIC C1 A1 /end DEF_CHARACTERISTIC
  /begin IN_MEASUREMENT M1 Ghost /end IN_MEASUREMENT
  /begin LOC_MEASUREMENT M1[2] /end LOC_MEASUREMENT
  /begin OUT_MEASUREMENT M1 /end OUT_MEASUREMENT
  /begin REF_CHARACTERISTIC A1 /end REF_CHARACTERISTIC
  /begin SUB_FUNCTION F2 /end SUB_FUNCTION
/end FUNCTION
/begin FUNCTION F2 "" /begin IN_MEASUREMENT "" /end IN_MEASUREMENT /end FUNCTION
/begin GROUP G1 "grp" ROOT
  /begin REF_CHARACTERISTIC C1 A1 /end REF_CHARACTERISTIC
  /begin REF_MEASUREMENT M1[1] /end REF_MEASUREMENT
  /begin SUB_GROUP G2 Nope /end SUB_GROUP
  /begin FUNCTION_LIST F1 /end FUNCTION_LIST
/end GROUP
/begin GROUP G2 "" /begin SUB_GROUP "" /end SUB_GROUP /end GROUP
)";

// One list accessor triple of a group or function, the object handed out as
// its base interface (released by the caller).
template <class Owner>
struct List {
  const char* what;
  // The owner is passed at each call, so a List keeps no reference to a group or function.
  std::function<uint32_t(Owner*)> count;
  std::function<const char*(Owner*, int32_t)> name;
  std::function<IfcA2L_Base*(Owner*, int32_t)> object;
};

// Obj is deduced from the object accessor, so lists of different object kinds end up as the same
// List<Owner>. One count and name pair can be joined with two object accessors, as is done for
// characteristics and axis points.
template <class Owner, class Obj>
List<Owner> MakeList(const char* what, uint32_t (Owner::*count)(), const char* (Owner::*name)(int32_t),
                     Obj* (Owner::*object)(int32_t)) {
  // The lambdas copy the member pointers, because the parameters are gone by the time the list is
  // used.
  return {what, [=](Owner* o) { return (o->*count)(); }, [=](Owner* o, int32_t i) { return (o->*name)(i); },
          [=](Owner* o, int32_t i) -> IfcA2L_Base* { return (o->*object)(i); }};
}

// Expected content of one list: its names, and for each whether the module
// finds an object (of the accessor's kind) for it.
struct Expect {
  // May hold nullptr, for an entry that counts but for which the accessor gives no name.
  std::vector<const char*> names;
  // Needs the same length as names: CheckList indexes it by the position there, without a check of
  // its own.
  std::vector<bool> found;
};

template <class Owner>
void CheckList(Owner* owner, const List<Owner>& list, const Expect& e) {
  SCOPED_TRACE(list.what);
  // A wrong count ends the check here, since the indexes below come from the expected size. The
  // ASSERT leaves only CheckList, so the test goes on with its next list.
  ASSERT_EQ(list.count(owner), e.names.size());
  for (size_t i = 0; i < e.names.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Str(list.name(owner, int32_t(i))), Str(e.names[i]));
    // Takes over the returned reference, so the object is released at the end of each pass.
    Ref<IfcA2L_Base> object(list.object(owner, int32_t(i)));
    EXPECT_EQ(bool(object), e.found[i]);
  }
  // First index outside the list, 2 for {"C1", "A1"}. Names and objects must both be null there
  // and at -1.
  int32_t past = int32_t(e.names.size());
  EXPECT_EQ(list.name(owner, past), nullptr);
  EXPECT_EQ(list.object(owner, past), nullptr);
  EXPECT_EQ(list.name(owner, -1), nullptr);
  EXPECT_EQ(list.object(owner, -1), nullptr);
}

using G = IfcA2L_GROUP;
using F = IfcA2L_FUNCTION;

TEST(GroupTest, ListsNamesAndObjects) {
  Module m(kBody);
  ASSERT_TRUE(m.get());
  // Declared after the module and therefore destroyed before it, so the group is released first.
  Ref<G> g1(m->GetGroup("G1"));
  ASSERT_TRUE(g1);
  EXPECT_STREQ(g1->GetInterfaceName(), "IA2L_GROUP");
  EXPECT_STREQ(g1->GetName(), "G1");
  EXPECT_STREQ(g1->GetLongIdentifier(), "grp");
  EXPECT_EQ(g1->IsRoot(), 1);
  // A REF_CHARACTERISTIC entry names a characteristic or axis points: each
  // accessor finds only its own kind.
  CheckList(g1.get(),
            MakeList("ref characteristic", &G::GetRefCharacteristicCount, &G::GetRefCharacteristicName,
                     &G::GetRefCharacteristic),
            {{"C1", "A1"}, {true, false}});
  CheckList(g1.get(),
            MakeList("ref axis pts", &G::GetRefCharacteristicCount, &G::GetRefCharacteristicName, &G::GetRefAxisPts),
            {{"C1", "A1"}, {false, true}});
  // The list keeps the entry as written, index included, and an object must still be found for it.
  CheckList(g1.get(),
            MakeList("ref measurement", &G::GetRefMeasurementCount, &G::GetRefMeasurementName, &G::GetRefMeasurement),
            {{"M1[1]"}, {true}});
  CheckList(g1.get(), MakeList("sub group", &G::GetSubGroupCount, &G::GetSubGroupName, &G::GetSubGroup),
            {{"G2", "Nope"}, {true, false}});
  CheckList(g1.get(),
            MakeList("function list", &G::GetFunctionListCount, &G::GetFunctionListName, &G::GetFunctionListFunction),
            {{"F1"}, {true}});

  // An element name resolves to the element object.
  Ref<IfcA2L_MEASUREMENT> element(g1->GetRefMeasurement(0));
  ASSERT_TRUE(element);
  uint32_t address = 0;
  EXPECT_EQ(element->GetEcuAddress(&address), A2L_OK);
  // M1 starts at 0x10 and has UBYTE elements, so element 1 lies at 0x10 + 1 * 1 = 0x11.
  EXPECT_EQ(address, 0x11u);

  Ref<G> g2(m->GetGroup("G2"));
  ASSERT_TRUE(g2);
  EXPECT_EQ(g2->IsRoot(), 0);
  // G2 has no REF_MEASUREMENT block: an absent list counts 0 and gives null even for index 0.
  EXPECT_EQ(g2->GetRefMeasurementCount(), 0u);
  EXPECT_EQ(g2->GetRefMeasurementName(0), nullptr);
  EXPECT_EQ(g2->GetRefMeasurement(0), nullptr);
  // An empty entry counts but has no name.
  CheckList(g2.get(), MakeList("empty sub group", &G::GetSubGroupCount, &G::GetSubGroupName, &G::GetSubGroup),
            {{nullptr}, {false}});
}

TEST(FunctionTest, ListsNamesAndObjects) {
  Module m(kBody);
  ASSERT_TRUE(m.get());
  Ref<F> f1(m->GetFunction("F1"));
  ASSERT_TRUE(f1);
  EXPECT_STREQ(f1->GetInterfaceName(), "IA2L_FUNCTION");
  EXPECT_STREQ(f1->GetName(), "F1");
  EXPECT_STREQ(f1->GetLongIdentifier(), "fn");
  EXPECT_STREQ(f1->GetFunctionVersion(), "1.0");
  CheckList(f1.get(),
            MakeList("def characteristic", &F::GetDefCharacteristicCount, &F::GetDefCharacteristicName,
                     &F::GetDefCharacteristic),
            {{"C1", "A1"}, {true, false}});
  CheckList(f1.get(),
            MakeList("def axis pts", &F::GetDefCharacteristicCount, &F::GetDefCharacteristicName, &F::GetDefAxisPts),
            {{"C1", "A1"}, {false, true}});
  CheckList(f1.get(),
            MakeList("in measurement", &F::GetInMeasurementCount, &F::GetInMeasurementName, &F::GetInMeasurement),
            {{"M1", "Ghost"}, {true, false}});
  CheckList(f1.get(),
            MakeList("loc measurement", &F::GetLocMeasurementCount, &F::GetLocMeasurementName, &F::GetLocMeasurement),
            {{"M1[2]"}, {true}});
  CheckList(f1.get(),
            MakeList("out measurement", &F::GetOutMeasurementCount, &F::GetOutMeasurementName, &F::GetOutMeasurement),
            {{"M1"}, {true}});
  // The only entry, A1, is axis points. It still counts and has a name here, but only the axis
  // points accessor checked next may find an object.
  CheckList(f1.get(),
            MakeList("ref characteristic", &F::GetRefCharacteristicCount, &F::GetRefCharacteristicName,
                     &F::GetRefCharacteristic),
            {{"A1"}, {false}});
  CheckList(f1.get(),
            MakeList("ref axis pts", &F::GetRefCharacteristicCount, &F::GetRefCharacteristicName, &F::GetRefAxisPts),
            {{"A1"}, {true}});
  CheckList(f1.get(), MakeList("sub function", &F::GetSubFunctionCount, &F::GetSubFunctionName, &F::GetSubFunction),
            {{"F2"}, {true}});

  Ref<F> f2(m->GetFunction("F2"));
  ASSERT_TRUE(f2);
  // F2 has no FUNCTION_VERSION, which gives null and not an empty string.
  EXPECT_EQ(f2->GetFunctionVersion(), nullptr);
  EXPECT_EQ(f2->GetSubFunctionCount(), 0u);
  EXPECT_EQ(f2->GetSubFunction(0), nullptr);
  // A function hands an empty entry out as it is.
  CheckList(f2.get(),
            MakeList("empty in measurement", &F::GetInMeasurementCount, &F::GetInMeasurementName, &F::GetInMeasurement),
            {{""}, {false}});
}

}  // namespace
