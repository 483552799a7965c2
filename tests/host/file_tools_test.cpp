// The reducer and the scrambler as a host calls them: outputs read back
// through a database, failure results, and input and output being one file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "database_support.h"
#include "file_tools_support.h"

using host::FileExists;
using host::ReadFile;
using host::TempDir;
using host::WriteFile;
using tools_test::BlockNames;
using tools_test::Blocks;
using tools_test::Items;
using tools_test::ItemText;
using tools_test::Output;

namespace {

// Objects of every reducible kind, with references of every kind the reducer
// follows, plus blocks it never drops (A2ML, MOD_PAR, IF_DATA) and a second
// module.
const char kReduceInput[] = R"(ASAP2_VERSION 1 61
/begin PROJECT P ""
  /begin HEADER "h" VERSION "1" /end HEADER
  /begin MODULE M "first"
    /begin A2ML
      struct X { uint; };
    /end A2ML
    /begin MOD_PAR "" /end MOD_PAR
    /begin IF_DATA XCP Speed Unused 1 /end IF_DATA
    /begin MEASUREMENT Speed "speed" UWORD CM_Speed 0 0 0 100
      /begin FUNCTION_LIST F_Speed /end FUNCTION_LIST
    /end MEASUREMENT
    /begin MEASUREMENT Rpm "rpm" UWORD CM_Rpm 0 0 0 100 /end MEASUREMENT
    /begin MEASUREMENT Unused "" UWORD CM_Unused 0 0 0 100 /end MEASUREMENT
    /begin MEASUREMENT Sum "" UWORD NO_COMPU_METHOD 0 0 0 100
      /begin VIRTUAL Speed Rpm /end VIRTUAL
    /end MEASUREMENT
    /begin MEASUREMENT Cmp "" UWORD NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT
    /begin MEASUREMENT AxisIn "" UWORD NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT
    /begin CHARACTERISTIC Map1 "" MAP 0x100 RL_Map 0 CM_Map 0 100
      /begin AXIS_DESCR COM_AXIS AxisIn CM_AxisDescr 8 0 10 AXIS_PTS_REF Ax1 /end AXIS_DESCR
      /begin AXIS_DESCR CURVE_AXIS NO_INPUT_QUANTITY NO_COMPU_METHOD 8 0 10 CURVE_AXIS_REF CurveC /end AXIS_DESCR
      COMPARISON_QUANTITY Cmp
    /end CHARACTERISTIC
    /begin CHARACTERISTIC CurveC "" CURVE 0x200 RL_Curve 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
    /begin CHARACTERISTIC Dropped "" VALUE 0x300 RL_Val 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
    /begin CHARACTERISTIC Dep "" VALUE 0x400 RL_Val 0 NO_COMPU_METHOD 0 1
      /begin DEPENDENT_CHARACTERISTIC "X1*2" Base /end DEPENDENT_CHARACTERISTIC
    /end CHARACTERISTIC
    /begin CHARACTERISTIC Base "" VALUE 0x500 RL_Val 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
    /begin AXIS_PTS Ax1 "" 0x600 Speed RL_Axis 0 CM_Axis 8 0 10 /end AXIS_PTS
    /begin AXIS_PTS Ax2 "" 0x700 NO_INPUT_QUANTITY RL_Axis 0 NO_COMPU_METHOD 8 0 10 /end AXIS_PTS
    /begin AXIS_PTS Ax3 "" 0x800 NO_INPUT_QUANTITY RL_Axis 0 NO_COMPU_METHOD 8 0 10 /end AXIS_PTS
    /begin COMPU_METHOD CM_Speed "" RAT_FUNC "%6.2" "km/h" REF_UNIT U_kmh /end COMPU_METHOD
    /begin COMPU_METHOD CM_Rpm "" TAB_VERB "%6.2" "" COMPU_TAB_REF Tab /end COMPU_METHOD
    /begin COMPU_METHOD CM_Unused "" TAB_VERB "%6.2" "" COMPU_TAB_REF Range /end COMPU_METHOD
    /begin COMPU_METHOD CM_Map "" IDENTICAL "%6.2" "" /end COMPU_METHOD
    /begin COMPU_METHOD CM_AxisDescr "" IDENTICAL "%6.2" "" /end COMPU_METHOD
    /begin COMPU_METHOD CM_Axis "" IDENTICAL "%6.2" "" /end COMPU_METHOD
    /begin COMPU_TAB Tab "" TAB_INTP 1 1 1 /end COMPU_TAB
    /begin COMPU_VTAB Tab "" TAB_VERB 1 0 "zero" /end COMPU_VTAB
    /begin COMPU_VTAB Other "" TAB_VERB 1 0 "zero" /end COMPU_VTAB
    /begin COMPU_VTAB_RANGE Range "" 1 0 1 "low" /end COMPU_VTAB_RANGE
    /begin RECORD_LAYOUT RL_Map FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin RECORD_LAYOUT RL_Curve FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin RECORD_LAYOUT RL_Val FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin RECORD_LAYOUT RL_Axis AXIS_PTS_X 1 UWORD INDEX_INCR DIRECT /end RECORD_LAYOUT
    /begin RECORD_LAYOUT RL_Unused FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin UNIT U_kmh "" "km/h" DERIVED REF_UNIT U_m /end UNIT
    /begin UNIT U_m "" "m" EXTENDED_SI /end UNIT
    /begin UNIT U_unused "" "s" EXTENDED_SI /end UNIT
    /begin UNIT
    /end UNIT
    /begin GROUP G_Parent "" /begin SUB_GROUP G_Child /end SUB_GROUP /end GROUP
    /begin GROUP G_Child "" /begin REF_MEASUREMENT Speed Unused /end REF_MEASUREMENT /end GROUP
    /begin GROUP G_Mixed ""
      /begin REF_CHARACTERISTIC Map1 Dropped Ax1 /end REF_CHARACTERISTIC
      /begin FUNCTION_LIST F_Speed F_None /end FUNCTION_LIST
    /end GROUP
    /begin GROUP G_Axis "" /begin REF_CHARACTERISTIC Ax2 /end REF_CHARACTERISTIC /end GROUP
    /begin GROUP G_Other "" /begin REF_MEASUREMENT Unused /end REF_MEASUREMENT /end GROUP
    /begin FUNCTION F_Top "" /begin SUB_FUNCTION F_Def /end SUB_FUNCTION /end FUNCTION
    /begin FUNCTION F_Def "" /begin DEF_CHARACTERISTIC Map1 Dropped /end DEF_CHARACTERISTIC /end FUNCTION
    /begin FUNCTION F_Speed "" /end FUNCTION
    /begin FUNCTION F_None "" /end FUNCTION
  /end MODULE
  /begin MODULE M2 "second"
    /begin MEASUREMENT Unused "" UWORD CM_Unused 0 0 0 100 /end MEASUREMENT
    /begin GROUP G2 "" /begin REF_MEASUREMENT Unused Other2 /end REF_MEASUREMENT /end GROUP
  /end MODULE
/end PROJECT
)";

// KeptObjects looks at these keywords alone. A kind missing here would go unnoticed in the
// results, whether the reducer kept or dropped its objects.
const char* const kReducibleKinds[] = {"MEASUREMENT", "CHARACTERISTIC",   "COMPU_METHOD",  "COMPU_TAB",
                                       "COMPU_VTAB",  "COMPU_VTAB_RANGE", "RECORD_LAYOUT", "UNIT",
                                       "GROUP",       "FUNCTION",         "AXIS_PTS"};

// "KIND:name" of every object of a reducible kind in module, sorted.
std::string KeptObjects(IfcA2LNode* module) {
  // BlockNames accepts a null module and returns nothing for it, so the result is then the empty
  // string, just as for a module without reducible objects. A block without a name would show up
  // as its bare keyword and colon, which is how a surviving unnamed UNIT of kReduceInput would be
  // noticed.
  std::vector<std::string> objects;
  for (const char* kind : kReducibleKinds)
    for (const std::string& name : BlockNames(module, kind)) objects.push_back(std::string(kind) + ":" + name);
  // Sorting takes the file order out of the comparison, while duplicates stay visible as repeated
  // entries. Keeping Rpm gives "COMPU_METHOD:CM_Rpm COMPU_TAB:Tab COMPU_VTAB:Tab MEASUREMENT:Rpm".
  std::sort(objects.begin(), objects.end());
  std::string joined;
  for (const std::string& o : objects) joined += (joined.empty() ? "" : " ") + o;
  return joined;
}

// Brings a handwritten list into the form KeptObjects returns: split at white space, sorted the
// same way and joined with single blanks. The expected lists can therefore be written in the order
// in which the references are followed. An empty list stays empty.
std::string Sorted(std::string list) {
  std::istringstream in(list);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  std::string joined;
  for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
  return joined;
}

// Items of the first sub-block list of the object keyword/name of module.
std::vector<std::string> ListOf(IfcA2LNode* module, const char* keyword, const char* name, const char* list) {
  // A missing module, object or sub-block ends in an empty result instead of a crash. An absent
  // list and an empty one look the same to the caller, so the tests compare with lists that have
  // at least one entry.
  IfcA2LNode* object = module ? module->FindNamedBlock(keyword, name) : nullptr;
  return Items(object ? object->FindBlock(list, 0) : nullptr);
}

using Strings = std::vector<std::string>;

// What Sum, Map1 and Dep pull in. Sum leads through VIRTUAL to Speed and Rpm, Speed to CM_Speed,
// U_kmh and from there to U_m. Map1 brings its input, its comparison quantity, Ax1 and CurveC; Dep
// brings Base. Functions and groups come in the other direction: F_Def because it lists Map1,
// F_Top because it lists F_Def. Nothing here leads to Unused, Dropped, Ax2, Ax3, F_None or G_Axis.
const char kWhole[] =
    "MEASUREMENT:Sum MEASUREMENT:Speed MEASUREMENT:Rpm MEASUREMENT:Cmp MEASUREMENT:AxisIn "
    "CHARACTERISTIC:Map1 CHARACTERISTIC:Dep CHARACTERISTIC:Base CHARACTERISTIC:CurveC AXIS_PTS:Ax1 "
    "COMPU_METHOD:CM_Speed COMPU_METHOD:CM_Rpm COMPU_METHOD:CM_Map COMPU_METHOD:CM_AxisDescr COMPU_METHOD:CM_Axis "
    "COMPU_TAB:Tab COMPU_VTAB:Tab RECORD_LAYOUT:RL_Map RECORD_LAYOUT:RL_Curve RECORD_LAYOUT:RL_Val "
    "RECORD_LAYOUT:RL_Axis UNIT:U_kmh UNIT:U_m FUNCTION:F_Speed FUNCTION:F_Def FUNCTION:F_Top "
    "GROUP:G_Child GROUP:G_Parent GROUP:G_Mixed";

}  // namespace

// Runs the reducer once per case on the same input and compares the objects left in the first
// module with the expected closure. The parts outside the reducible kinds and the second module
// are checked after each run, because they must come out the same whatever the lists name.
TEST(FileReducer, KeepsTheNamedObjectsAndWhatTheyDependOn) {
  // The two lists are handed to the reducer as they stand, comma separated or null. The kept field
  // holds the expected objects of the first module in any order, since Sorted is applied to it
  // before the comparison.
  struct Case {
    const char* name;
    const char* measurements;
    const char* characteristics;
    const char* kept;
  };
  // "Cmp, Rpm" is split at the comma alone, so the second name is " Rpm" with its blank, which
  // matches no object, and just Cmp remains. With "Speed", G_Mixed is kept through its
  // FUNCTION_LIST, which names F_Speed, although none of its characteristics is written; with
  // "Unused" no such function is reached and G_Mixed is gone.
  const Case cases[] = {
      {"both lists null", nullptr, nullptr, ""},
      {"both lists empty", "", "", ""},
      // The conversion's table name is both a COMPU_TAB and a COMPU_VTAB.
      {"one measurement", "Rpm", nullptr, "MEASUREMENT:Rpm COMPU_METHOD:CM_Rpm COMPU_TAB:Tab COMPU_VTAB:Tab"},
      {"closure over every reference", "Sum", "Map1,Dep", kWhole},
      {"the same from the other list first", "Sum,Cmp", "Dep,Map1,Map1", kWhole},
      {"axis points, characteristic, axis points", nullptr, "Ax2,Base,Ax3",
       "AXIS_PTS:Ax2 AXIS_PTS:Ax3 CHARACTERISTIC:Base RECORD_LAYOUT:RL_Axis RECORD_LAYOUT:RL_Val"},
      // Names are taken exactly; empty names find nothing.
      {"leading blank", "Cmp, Rpm", nullptr, "MEASUREMENT:Cmp"},
      {"empty names and trailing comma", ",,Cmp,,", ",", "MEASUREMENT:Cmp"},
      {"case matters", "rpm", "map1", ""},
      // Each list names its own kinds only.
      {"kinds of the other list", "Map1,Ax2", "Rpm", ""},
      {"conversion through COMPU_VTAB_RANGE", "Unused", nullptr,
       "MEASUREMENT:Unused COMPU_METHOD:CM_Unused COMPU_VTAB_RANGE:Range GROUP:G_Other GROUP:G_Child "
       "GROUP:G_Parent"},
      // A group listing kept axis points in REF_CHARACTERISTIC is dropped.
      {"group of axis points", nullptr, "Ax2", "AXIS_PTS:Ax2 RECORD_LAYOUT:RL_Axis"},
      // The parent group comes before its subgroup in the file.
      {"group above a group", "Speed", nullptr,
       "MEASUREMENT:Speed COMPU_METHOD:CM_Speed UNIT:U_kmh UNIT:U_m FUNCTION:F_Speed GROUP:G_Child "
       "GROUP:G_Parent GROUP:G_Mixed"},
  };
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  // The input is written once, but out.a2l is not removed between cases, so later runs also have
  // to replace the result of the run before, whether that was longer or shorter.
  WriteFile(in, kReduceInput);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failure has to stop the test here: reading on could load the output of the previous case
    // and compare that.
    ASSERT_EQ(A2LFileReducer(in.c_str(), out.c_str(), c.measurements, c.characteristics), A2L_OK);
    Output o(out);
    ASSERT_EQ(o.result(), A2L_OK);
    EXPECT_EQ(KeptObjects(o.module()), Sorted(c.kept));
    // What is not reducible is copied, and the second module is left whole.
    EXPECT_EQ(ItemText(o.root(), 0), "ASAP2_VERSION");
    // The list still says Unused in cases that drop the measurement of that name: words inside
    // IF_DATA are not treated as references, neither for keeping objects nor for filtering.
    EXPECT_EQ(Items(o.module()->FindBlock("IF_DATA", 0)), (Strings{"XCP", "Speed", "Unused", "1"}));
    EXPECT_NE(o.module()->FindBlock("MOD_PAR", 0), nullptr);
    // Items 0 and 1 of the module are its name and long name, so the A2ML section is item 2. The
    // reader presents it as a blob and not as a block, which is why it is fetched by position and
    // not with FindBlock.
    IfcA2LNode* a2ml = o.module()->GetItem(2);
    ASSERT_NE(a2ml, nullptr);
    EXPECT_EQ(a2ml->GetKind(), e_LBlob);
    IfcA2LNode* second = o.module(1);
    // Unused stays here even when the first module loses its object of that name, so the lists
    // given to the reducer do not reach into this module. Other2 has no object at all and still
    // stays in the group's list below.
    EXPECT_EQ(KeptObjects(second), "GROUP:G2 MEASUREMENT:Unused");
    EXPECT_EQ(ListOf(second, "GROUP", "G2", "REF_MEASUREMENT"), (Strings{"Unused", "Other2"}));
  }
}

// An object that is written may still name objects that are not. This test looks at the reference
// lists inside kept groups and functions: entries of dropped objects have to disappear, while the
// FUNCTION_LIST of a group is copied as it is.
TEST(FileReducer, FiltersTheListsOfWrittenGroupsAndFunctions) {
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  WriteFile(in, kReduceInput);
  ASSERT_EQ(A2LFileReducer(in.c_str(), out.c_str(), "Speed", "Map1,Ax2"), A2L_OK);
  Output o(out);
  // There is no separate check of the load result, as module() returns null when loading failed.
  IfcA2LNode* m = o.module();
  ASSERT_NE(m, nullptr);
  // Axis points are looked up among the characteristics only: Ax1 is written
  // (Map1 refers to it) but left out of the list.
  ASSERT_NE(m->FindNamedBlock("AXIS_PTS", "Ax1"), nullptr);
  // The input lists Map1, Dropped and Ax1. Dropped is not written at all, and Ax1 goes for the
  // reason given above.
  EXPECT_EQ(ListOf(m, "GROUP", "G_Mixed", "REF_CHARACTERISTIC"), (Strings{"Map1"}));
  // F_None stays in this list although nothing selects that function: the kept objects of the test
  // before do not include it either. This list kind is not filtered.
  EXPECT_EQ(ListOf(m, "GROUP", "G_Mixed", "FUNCTION_LIST"), (Strings{"F_Speed", "F_None"}));
  EXPECT_EQ(ListOf(m, "GROUP", "G_Child", "REF_MEASUREMENT"), (Strings{"Speed"}));
  EXPECT_EQ(ListOf(m, "GROUP", "G_Parent", "SUB_GROUP"), (Strings{"G_Child"}));
  EXPECT_EQ(ListOf(m, "FUNCTION", "F_Def", "DEF_CHARACTERISTIC"), (Strings{"Map1"}));
  // F_Top names no characteristic itself; it is written because its subfunction F_Def is, and so
  // its list keeps the entry.
  EXPECT_EQ(ListOf(m, "FUNCTION", "F_Top", "SUB_FUNCTION"), (Strings{"F_Def"}));
  EXPECT_EQ(m->FindNamedBlock("GROUP", "G_Axis"), nullptr);
  // The formula and the long names of written objects are untouched.
  EXPECT_EQ(ItemText(m->FindNamedBlock("MEASUREMENT", "Speed"), 1), "speed");
  // rfind with position 0 matches at the start of the text or not at all, so this is a prefix
  // test. The input has plain line feeds, so the carriage return shows that the tool writes its
  // own line ends.
  EXPECT_EQ(ReadFile(out).rfind("ASAP2_VERSION 1 61\r\n", 0), 0u);
}

// The input has to be read completely before the output replaces it; opening the shared path for
// writing first would leave nothing to reduce. Checking the second module as well shows that the
// end of the file was read too.
TEST(FileReducer, ReducesAFileIntoItself) {
  TempDir dir;
  const std::string path = dir / "same.a2l";
  WriteFile(path, kReduceInput);
  ASSERT_EQ(A2LFileReducer(path.c_str(), path.c_str(), "Rpm", nullptr), A2L_OK);
  Output o(path);
  ASSERT_EQ(o.result(), A2L_OK);
  EXPECT_EQ(KeptObjects(o.module()), Sorted("MEASUREMENT:Rpm COMPU_METHOD:CM_Rpm COMPU_TAB:Tab COMPU_VTAB:Tab"));
  EXPECT_EQ(KeptObjects(o.module(1)), "GROUP:G2 MEASUREMENT:Unused");
}

// ---------------------------------------------------------------------------

namespace {

// Besides ordinary references this holds the awkward cases: Speed is declared twice, one
// MEASUREMENT has no name, and Nothing refers to no function. Speed also appears as a UNIT name,
// in quoted strings and inside IF_DATA, where it has to stay, and M2 refers to a name that is
// declared in the first module.
const char kScrambleInput[] = R"(ASAP2_VERSION 1 71
/begin PROJECT P "project"
  /begin MODULE M "first"
    /begin IF_DATA XCP Speed 0x10 /end IF_DATA
    /begin MEASUREMENT Speed "long \"Speed\" name" UWORD CM_A 0 0 0 100 /end MEASUREMENT
    /begin MEASUREMENT Rpm "" UWORD NO_COMPU_METHOD 0 0 0 100
      /begin VIRTUAL Speed /end VIRTUAL
      /begin FUNCTION_LIST F1 Nothing /end FUNCTION_LIST
    /end MEASUREMENT
    /begin MEASUREMENT Speed "dup" UWORD CM_A 0 0 0 100 /end MEASUREMENT
    /begin MEASUREMENT
    /end MEASUREMENT
    /begin MEASUREMENT Late "" UWORD CM_A 0 0 0 100 /end MEASUREMENT
    /begin CHARACTERISTIC Map "Map" MAP 0x10 RL 0 CM_A 0 1
      /begin AXIS_DESCR COM_AXIS Rpm CM_A 8 0 1 AXIS_PTS_REF Ax /end AXIS_DESCR
      /begin AXIS_DESCR CURVE_AXIS Speed CM_B 8 0 1 CURVE_AXIS_REF Curve /end AXIS_DESCR
      COMPARISON_QUANTITY Rpm
      /begin DEPENDENT_CHARACTERISTIC "X1+X2" Curve Ax /end DEPENDENT_CHARACTERISTIC
    /end CHARACTERISTIC
    /begin CHARACTERISTIC Curve "" CURVE 0x20 RL 0 CM_B 0 1 /end CHARACTERISTIC
    /begin AXIS_PTS Ax "" 0x30 Rpm RL 0 CM_B 8 0 1 /end AXIS_PTS
    /begin COMPU_METHOD CM_A "" TAB_VERB "%6.2" "" COMPU_TAB_REF VT /end COMPU_METHOD
    /begin COMPU_METHOD CM_B "" TAB_INTP "%6.2" "" COMPU_TAB_REF T /end COMPU_METHOD
    /begin COMPU_METHOD CM_C "" TAB_VERB "%6.2" "" COMPU_TAB_REF VR /end COMPU_METHOD
    /begin COMPU_TAB T "" TAB_INTP 1 1 1 /end COMPU_TAB
    /begin COMPU_VTAB VT "" TAB_VERB 1 0 "Speed" /end COMPU_VTAB
    /begin COMPU_VTAB_RANGE VR "" 1 0 1 "low" /end COMPU_VTAB_RANGE
    /begin RECORD_LAYOUT RL FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin FUNCTION F1 ""
      /begin DEF_CHARACTERISTIC Map Ax /end DEF_CHARACTERISTIC
      /begin SUB_FUNCTION F2 /end SUB_FUNCTION
      /begin IN_MEASUREMENT Rpm /end IN_MEASUREMENT
    /end FUNCTION
    /begin FUNCTION F2 "" /end FUNCTION
    /begin GROUP G1 "" ROOT
      /begin REF_MEASUREMENT Rpm Speed Late /end REF_MEASUREMENT
      /begin REF_CHARACTERISTIC Curve Ax /end REF_CHARACTERISTIC
      /begin SUB_GROUP G2 /end SUB_GROUP
    /end GROUP
    /begin GROUP G2 "" /end GROUP
    /begin UNIT Speed "" "x" DERIVED /end UNIT
  /end MODULE
  /begin MODULE M2 ""
    /begin MEASUREMENT Rpm "" UWORD CM_A 0 0 0 1 /begin VIRTUAL Speed /end VIRTUAL /end MEASUREMENT
  /end MODULE
/end PROJECT
)";

// The same file as the scrambler should write it.
const char kScrambled[] = R"(ASAP2_VERSION 1 71
/begin PROJECT P "project"
  /begin MODULE M "first"
    /begin IF_DATA XCP Speed 0x10 /end IF_DATA
    /begin MEASUREMENT meas_0 "long \"Speed\" name" UWORD cm_0 0 0 0 100 /end MEASUREMENT
    /begin MEASUREMENT meas_1 "" UWORD NO_COMPU_METHOD 0 0 0 100
      /begin VIRTUAL meas_0 /end VIRTUAL
      /begin FUNCTION_LIST fct_0 Nothing /end FUNCTION_LIST
    /end MEASUREMENT
    /begin MEASUREMENT meas_0 "dup" UWORD cm_0 0 0 0 100 /end MEASUREMENT
    /begin MEASUREMENT
    /end MEASUREMENT
    /begin MEASUREMENT meas_3 "" UWORD cm_0 0 0 0 100 /end MEASUREMENT
    /begin CHARACTERISTIC charac_0 "Map" MAP 0x10 reclay_0 0 cm_0 0 1
      /begin AXIS_DESCR COM_AXIS meas_1 cm_0 8 0 1 AXIS_PTS_REF axispts_0 /end AXIS_DESCR
      /begin AXIS_DESCR CURVE_AXIS meas_0 cm_1 8 0 1 CURVE_AXIS_REF charac_1 /end AXIS_DESCR
      COMPARISON_QUANTITY meas_1
      /begin DEPENDENT_CHARACTERISTIC "X1+X2" charac_1 axispts_0 /end DEPENDENT_CHARACTERISTIC
    /end CHARACTERISTIC
    /begin CHARACTERISTIC charac_1 "" CURVE 0x20 reclay_0 0 cm_1 0 1 /end CHARACTERISTIC
    /begin AXIS_PTS axispts_0 "" 0x30 meas_1 reclay_0 0 cm_1 8 0 1 /end AXIS_PTS
    /begin COMPU_METHOD cm_0 "" TAB_VERB "%6.2" "" COMPU_TAB_REF cvt_0 /end COMPU_METHOD
    /begin COMPU_METHOD cm_1 "" TAB_INTP "%6.2" "" COMPU_TAB_REF ct_0 /end COMPU_METHOD
    /begin COMPU_METHOD cm_2 "" TAB_VERB "%6.2" "" COMPU_TAB_REF cvtr_0 /end COMPU_METHOD
    /begin COMPU_TAB ct_0 "" TAB_INTP 1 1 1 /end COMPU_TAB
    /begin COMPU_VTAB cvt_0 "" TAB_VERB 1 0 "Speed" /end COMPU_VTAB
    /begin COMPU_VTAB_RANGE cvtr_0 "" 1 0 1 "low" /end COMPU_VTAB_RANGE
    /begin RECORD_LAYOUT reclay_0 FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin FUNCTION fct_0 ""
      /begin DEF_CHARACTERISTIC charac_0 axispts_0 /end DEF_CHARACTERISTIC
      /begin SUB_FUNCTION fct_1 /end SUB_FUNCTION
      /begin IN_MEASUREMENT meas_1 /end IN_MEASUREMENT
    /end FUNCTION
    /begin FUNCTION fct_1 "" /end FUNCTION
    /begin GROUP grp_0 "" ROOT
      /begin REF_MEASUREMENT meas_1 meas_0 meas_3 /end REF_MEASUREMENT
      /begin REF_CHARACTERISTIC charac_1 axispts_0 /end REF_CHARACTERISTIC
      /begin SUB_GROUP grp_1 /end SUB_GROUP
    /end GROUP
    /begin GROUP grp_1 "" /end GROUP
    /begin UNIT Speed "" "x" DERIVED /end UNIT
  /end MODULE
  /begin MODULE M2 ""
    /begin MEASUREMENT Rpm "" UWORD CM_A 0 0 0 1 /begin VIRTUAL meas_0 /end VIRTUAL /end MEASUREMENT
  /end MODULE
/end PROJECT
)";

// "kind:text" of every node in file order, blocks as "[NAME" ... "]".
void Flatten(IfcA2LNode* block, Strings* out) {
  // GetItem returns null past the last item, which ends the loop. A block is entered as its kind
  // number and name, followed by its contents and a closing bracket. Without the bracket, a block
  // holding one inner block followed by a sibling would give the same list as a block holding
  // both.
  for (uint32_t i = 0; block->GetItem(i); ++i) {
    IfcA2LNode* c = block->GetItem(i);
    out->push_back(std::to_string(c->GetKind()) + ":" + tools_test::Text(c));
    if (c->GetKind() == e_LBlock) {
      Flatten(c, out);
      out->push_back("]");
    }
  }
}

// A null root, as Output returns it after a failed load, gives an empty list. Comparing that with
// a nonempty expectation fails, so callers may leave out a check of the load result.
Strings Flatten(IfcA2LNode* root) {
  Strings out;
  if (root) Flatten(root, &out);
  return out;
}

// Expected texts go through the same reader as the tool's output, so that the comparison is
// between two trees and not between bytes, and line ends or indentation of the raw strings do not
// have to match the written file.
Strings FlattenText(const std::string& text) {
  host::LoadedDb db;
  // Has to be set before loading, because some of the compared texts have no MODULE inside a
  // PROJECT.
  db.cfg()->SetModuleRequired(0);
  // EXPECT and not ASSERT, as a fatal assertion needs a function returning void. The list returned
  // below consists of string copies and outlives the database.
  EXPECT_EQ(db.LoadText(text), A2L_OK);
  return Flatten(db.db()->GetRootNode());
}

}  // namespace

// Numbers count per kind from 0 in file order, so Speed becomes meas_0 and Rpm meas_1. The second
// Speed shares meas_0 with the first, and Late becomes meas_3, not meas_2: of the repeated and the
// unnamed block, one uses up a number. COMPU_TAB_REF is resolved over three table kinds: T gives
// ct_0, VT gives cvt_0 and VR gives cvtr_0. In M2 the objects keep their names, yet the reference
// to Speed turns into meas_0.
TEST(FileScrambler, RenamesObjectsAndReferences) {
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  WriteFile(in, kScrambleInput);
  ASSERT_EQ(A2LFileScrambler(in.c_str(), out.c_str()), A2L_OK);
  Output o(out);
  ASSERT_EQ(o.result(), A2L_OK);
  EXPECT_EQ(Flatten(o.root()), FlattenText(kScrambled));
}

// Every other place where the grammar lets one object name another: each
// name goes with its object, also where it stands in a list of another kind;
// names of objects that are not renamed (an INSTANCE here) stay.
TEST(FileScrambler, RenamesEveryKindOfReference) {
  // Some lists deliberately name objects of a foreign kind: REF_CHARACTERISTIC holds a
  // measurement, a group and an instance, and REF_MEASUREMENT holds a characteristic. The
  // typedefs, the frame, the transformer and the variant criterion keep their own names while the
  // references inside them change.
  const std::string body = R"(
    /begin MEASUREMENT Speed "" UWORD CM_Status 0 0 0 1 DISPLAY_IDENTIFIER Speed /end MEASUREMENT
    /begin CHARACTERISTIC Map "" MAP 0x10 RL 0 NO_COMPU_METHOD 0 1
      /begin MAP_LIST Curve /end MAP_LIST
    /end CHARACTERISTIC
    /begin CHARACTERISTIC Curve "" CURVE 0x20 RL 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
    /begin COMPU_METHOD CM_Status "" TAB_VERB "%6.2" "" COMPU_TAB_REF VT_Values STATUS_STRING_REF VT_Status /end COMPU_METHOD
    /begin COMPU_VTAB VT_Values "" TAB_VERB 1 0 "a" /end COMPU_VTAB
    /begin COMPU_VTAB VT_Status "" TAB_VERB 1 0 "b" /end COMPU_VTAB
    /begin RECORD_LAYOUT RL FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin TYPEDEF_MEASUREMENT T_M "" UWORD CM_Status 0 0 0 1 /end TYPEDEF_MEASUREMENT
    /begin TYPEDEF_CHARACTERISTIC T_C "" VALUE RL 0 CM_Status 0 1 /end TYPEDEF_CHARACTERISTIC
    /begin TYPEDEF_AXIS T_A "" Speed RL 0 CM_Status 8 0 1 /end TYPEDEF_AXIS
    /begin INSTANCE Inst "" T_C 0x40 /end INSTANCE
    /begin FRAME Fr "" 1 2 FRAME_MEASUREMENT Speed Curve /end FRAME
    /begin TRANSFORMER Tr "1" "a.dll" "b.dll" "f" 10 BOTH NO_INVERSE_TRANSFORMER
      /begin TRANSFORMER_IN_OBJECTS Map /end TRANSFORMER_IN_OBJECTS
      /begin TRANSFORMER_OUT_OBJECTS Speed /end TRANSFORMER_OUT_OBJECTS
    /end TRANSFORMER
    /begin GROUP G "" ROOT
      /begin REF_CHARACTERISTIC Speed Sub Inst /end REF_CHARACTERISTIC
      /begin REF_MEASUREMENT Map /end REF_MEASUREMENT
      /begin SUB_GROUP Sub /end SUB_GROUP
    /end GROUP
    /begin GROUP Sub "" /end GROUP
    /begin USER_RIGHTS engineer /begin REF_GROUP G /end REF_GROUP /end USER_RIGHTS
    /begin VARIANT_CODING
      /begin VAR_CRITERION Car "" Sedan Coupe VAR_MEASUREMENT Speed VAR_SELECTION_CHARACTERISTIC Curve /end VAR_CRITERION
      /begin VAR_CHARACTERISTIC Map Car /begin VAR_ADDRESS 0x10 0x20 /end VAR_ADDRESS /end VAR_CHARACTERISTIC
    /end VARIANT_CODING
)";
  // Has to follow the input block by block. Numbers come from the order of declaration, so
  // VT_Values is cvt_0 and VT_Status cvt_1; inserting another COMPU_VTAB before them would shift
  // both numbers and the two references in cm_0.
  const std::string scrambled = R"(
    /begin MEASUREMENT meas_0 "" UWORD cm_0 0 0 0 1 DISPLAY_IDENTIFIER meas_0 /end MEASUREMENT
    /begin CHARACTERISTIC charac_0 "" MAP 0x10 reclay_0 0 NO_COMPU_METHOD 0 1
      /begin MAP_LIST charac_1 /end MAP_LIST
    /end CHARACTERISTIC
    /begin CHARACTERISTIC charac_1 "" CURVE 0x20 reclay_0 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC
    /begin COMPU_METHOD cm_0 "" TAB_VERB "%6.2" "" COMPU_TAB_REF cvt_0 STATUS_STRING_REF cvt_1 /end COMPU_METHOD
    /begin COMPU_VTAB cvt_0 "" TAB_VERB 1 0 "a" /end COMPU_VTAB
    /begin COMPU_VTAB cvt_1 "" TAB_VERB 1 0 "b" /end COMPU_VTAB
    /begin RECORD_LAYOUT reclay_0 FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin TYPEDEF_MEASUREMENT T_M "" UWORD cm_0 0 0 0 1 /end TYPEDEF_MEASUREMENT
    /begin TYPEDEF_CHARACTERISTIC T_C "" VALUE reclay_0 0 cm_0 0 1 /end TYPEDEF_CHARACTERISTIC
    /begin TYPEDEF_AXIS T_A "" meas_0 reclay_0 0 cm_0 8 0 1 /end TYPEDEF_AXIS
    /begin INSTANCE Inst "" T_C 0x40 /end INSTANCE
    /begin FRAME Fr "" 1 2 FRAME_MEASUREMENT meas_0 charac_1 /end FRAME
    /begin TRANSFORMER Tr "1" "a.dll" "b.dll" "f" 10 BOTH NO_INVERSE_TRANSFORMER
      /begin TRANSFORMER_IN_OBJECTS charac_0 /end TRANSFORMER_IN_OBJECTS
      /begin TRANSFORMER_OUT_OBJECTS meas_0 /end TRANSFORMER_OUT_OBJECTS
    /end TRANSFORMER
    /begin GROUP grp_0 "" ROOT
      /begin REF_CHARACTERISTIC meas_0 grp_1 Inst /end REF_CHARACTERISTIC
      /begin REF_MEASUREMENT charac_0 /end REF_MEASUREMENT
      /begin SUB_GROUP grp_1 /end SUB_GROUP
    /end GROUP
    /begin GROUP grp_1 "" /end GROUP
    /begin USER_RIGHTS engineer /begin REF_GROUP grp_0 /end REF_GROUP /end USER_RIGHTS
    /begin VARIANT_CODING
      /begin VAR_CRITERION Car "" Sedan Coupe VAR_MEASUREMENT meas_0 VAR_SELECTION_CHARACTERISTIC charac_1 /end VAR_CRITERION
      /begin VAR_CHARACTERISTIC charac_0 Car /begin VAR_ADDRESS 0x10 0x20 /end VAR_ADDRESS /end VAR_CHARACTERISTIC
    /end VARIANT_CODING
)";
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  WriteFile(in, host::ModuleText(body));
  ASSERT_EQ(A2LFileScrambler(in.c_str(), out.c_str()), A2L_OK);
  Output o(out);
  ASSERT_EQ(o.result(), A2L_OK);
  // Both bodies are wrapped by the same helper, so a difference can come from the bodies or from a
  // change the scrambler made to the wrapping.
  EXPECT_EQ(Flatten(o.root()), FlattenText(host::ModuleText(scrambled)));
}

// As with the reducer, the source must be read to its end before its path is replaced. A failed
// load would give an empty list here and so fail the comparison.
TEST(FileScrambler, ScramblesAFileIntoItself) {
  TempDir dir;
  const std::string path = dir / "same.a2l";
  WriteFile(path, kScrambleInput);
  ASSERT_EQ(A2LFileScrambler(path.c_str(), path.c_str()), A2L_OK);
  Output o(path);
  EXPECT_EQ(Flatten(o.root()), FlattenText(kScrambled));
}

// The missing module is reported as an error code, but the output is written all the same, with
// Speed keeping its name. The second text has a MODULE outside any PROJECT, which also counts as
// no module.
TEST(FileScrambler, WithoutModuleWritesTheFileUnchanged) {
  const char* texts[] = {
      "ASAP2_VERSION 1 71\n/begin PROJECT P \"\" /begin MEASUREMENT Speed \"\" UWORD CM 0 0 0 1 /end MEASUREMENT "
      "/end PROJECT\n",
      "/begin MODULE M \"\" /begin MEASUREMENT Speed \"\" UWORD CM 0 0 0 1 /end MEASUREMENT /end MODULE\n",
  };
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    WriteFile(in, text);
    // The error code is the expected outcome here; a plain success would mean that the tool had
    // found a module to rename in.
    ASSERT_EQ(A2LFileScrambler(in.c_str(), out.c_str()), A2L_E_NO_MODULE);
    Output o(out);
    ASSERT_EQ(o.result(), A2L_OK);
    EXPECT_EQ(Flatten(o.root()), FlattenText(text));
  }
}

// ---------------------------------------------------------------------------

TEST(FileTools, FailureResults) {
  TempDir dir;
  const std::string good = dir / "good.a2l", empty = dir / "empty.a2l", broken = dir / "broken.a2l",
                    noModule = dir / "nomodule.a2l";
  WriteFile(good, kReduceInput);
  WriteFile(empty, "");
  // The MODULE is still open when the PROJECT is closed, which makes the nesting invalid.
  WriteFile(broken, "/begin PROJECT P \"\"\n/begin MODULE M \"\"\n/end PROJECT\n");
  WriteFile(noModule, "ASAP2_VERSION 1 71\n/begin PROJECT P \"\" /end PROJECT\n");
  const std::string missing = dir / "missing.a2l";
  const std::string noDir = dir / "no/such/dir/out.a2l";

  // The cases hold bare pointers into the strings declared above, so those strings must stay alive
  // and unchanged until the loops are done.
  struct Case {
    const char* name;
    const char* input;
    const char* output;  // null: the default output of the case
    int32_t expected;
    // Looked at just for cases that use the default output, where the path is known to be free
    // before the call.
    bool outputCreated;
  };
  // A failure on the input side must not leave an output file behind. On Linux, /dev/full can be
  // opened but refuses data with a "no space" error, so the tool has to notice a failed write and
  // not just a failed open.
  const Case cases[] = {
      {"missing input", missing.c_str(), nullptr, A2L_E_SOURCE, false},
      {"empty input", empty.c_str(), nullptr, A2L_E_SOURCE, false},
      {"input is a folder", dir.path().c_str(), nullptr, A2L_E_SOURCE, false},
      {"null input", nullptr, nullptr, A2L_E_SOURCE, false},
      {"parse error", broken.c_str(), nullptr, A2L_E_PARSE, false},
      {"output in a missing folder", good.c_str(), noDir.c_str(), A2L_E_SOURCE, false},
      {"output is a folder", good.c_str(), dir.path().c_str(), A2L_E_SOURCE, false},
      {"null output", good.c_str(), "", A2L_E_SOURCE, false},
      // The output cannot be written completely.
      {"full disk", good.c_str(), "/dev/full", A2L_E_SOURCE, true},
  };
  for (int tool = 0; tool < 2; ++tool) {
    SCOPED_TRACE(tool == 0 ? "reducer" : "scrambler");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string out = dir / "out.a2l";
      // Clears what an earlier case may have left, so that FileExists below tells about this call
      // alone. Removing a file that does not exist is no error.
      std::filesystem::remove(out);
      // Three meanings share one field: null stands for out.a2l in the temporary folder, an empty
      // string for passing a null pointer to the tool, and other text for itself.
      const char* output = c.output ? (*c.output ? c.output : nullptr) : out.c_str();
      int32_t r = tool == 0 ? A2LFileReducer(c.input, output, "Speed", "Map1") : A2LFileScrambler(c.input, output);
      EXPECT_EQ(r, c.expected);
      if (!c.output) {
        EXPECT_EQ(FileExists(out), c.outputCreated);
      }
    }
  }
}

// A write that fails part way (here: a file-size limit, in a child process)
// leaves the output path as it was, also when it is the input, and no
// temporary file behind.
TEST(FileTools, FailedWriteKeepsWhatTheOutputHeld) {
  // Each line has at least 72 bytes, so 4000 of them make some 288000 bytes, well above the limit
  // of 65536 set below. The names list, "m0,m1,m2" and so on, selects every measurement; with a
  // short list the reduced file could fit under the limit and the write would succeed.
  std::string body, names;
  for (int i = 0; i < 4000; ++i) {
    body += "/begin MEASUREMENT m" + std::to_string(i) + " \"\" UWORD NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT\n";
    names += (i ? ",m" : "m") + std::to_string(i);
  }
  const std::string text = host::ModuleText(body);
  for (int tool = 0; tool < 2; ++tool) {
    for (bool samePath : {true, false}) {
      SCOPED_TRACE(std::string(tool == 0 ? "reducer" : "scrambler") + (samePath ? ", into itself" : ", over another"));
      TempDir dir;
      const std::string in = dir / "in.a2l", out = samePath ? in : dir / "out.a2l";
      WriteFile(in, text);
      if (!samePath) WriteFile(out, "what the output held");
      const std::string before = ReadFile(out);
      // The size limit and the ignored signal hold for the whole process, so they are set in a
      // child. The parent stays free of them and can go on writing files for the next round.
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        // Soft and hard limit are both 64 KiB. Reading the larger input is not affected, since the
        // limit applies to writing.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        int32_t r = tool == 0 ? A2LFileReducer(in.c_str(), out.c_str(), names.c_str(), nullptr)
                              : A2LFileScrambler(in.c_str(), out.c_str());
        // The child hands its verdict over as exit status, because a failed expectation in its
        // copy of the test state would not reach the parent. _exit also skips the exit handlers
        // and the destructors of the objects copied by fork.
        _exit(r == A2L_E_SOURCE ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // Tells a child killed by a signal apart from one that returned a verdict; WEXITSTATUS has a
      // meaning just after a normal exit.
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the tool did not report the failed write";
      // Comparing inside EXPECT_TRUE keeps a failure message from printing both texts, which can
      // be hundreds of kilobytes long.
      EXPECT_TRUE(ReadFile(out) == before) << "the output path lost what it held";
      size_t files = 0;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
      }
      // One file when input and output share a path, otherwise two. A temporary file left behind
      // would add to the count.
      EXPECT_EQ(files, samePath ? 1u : 2u);
    }
  }
}

// An output given as a symbolic link stays a link: the file it names is
// replaced.
TEST(FileTools, OutputThroughASymbolicLink) {
  TempDir dir;
  const std::string in = dir / "in.a2l", real = dir / "real.a2l", link = dir / "link.a2l";
  WriteFile(in, kReduceInput);
  WriteFile(real, "old");
  // The target is relative and is resolved from the folder of the link, not from the working
  // directory of the test.
  ASSERT_EQ(symlink("real.a2l", link.c_str()), 0);
  ASSERT_EQ(A2LFileScrambler(in.c_str(), link.c_str()), A2L_OK);
  struct stat st;
  // lstat describes the link itself, where stat would follow it. A tool that renamed its finished
  // file onto the given path would turn the link into a regular file and leave "old" in real.a2l;
  // this check and the one on the content catch both effects.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(ReadFile(real), "old");
  EXPECT_EQ(Output(link).result(), A2L_OK);
}

// The scrambler copies its input when there is no module, whereas the reducer leaves an existing
// but empty file next to the same error code. A caller therefore cannot take the presence of the
// output as success.
TEST(FileTools, WithoutModuleTheReducedFileIsEmpty) {
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  WriteFile(in, "ASAP2_VERSION 1 71\n/begin PROJECT P \"\" /end PROJECT\n");
  EXPECT_EQ(A2LFileReducer(in.c_str(), out.c_str(), "Speed", nullptr), A2L_E_NO_MODULE);
  EXPECT_TRUE(FileExists(out));
  EXPECT_EQ(ReadFile(out), "");
}

// A file larger than any output buffer comes back whole.
TEST(FileTools, LargeFilesAreWrittenCompletely) {
  // 20000 lines of at least 72 bytes come to more than 1.4 million bytes.
  std::string body;
  for (int i = 0; i < 20000; ++i)
    body += "/begin MEASUREMENT m" + std::to_string(i) + " \"\" UWORD NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT\n";
  TempDir dir;
  const std::string in = dir / "in.a2l", out = dir / "out.a2l";
  WriteFile(in, host::ModuleText(body));
  ASSERT_EQ(A2LFileScrambler(in.c_str(), out.c_str()), A2L_OK);
  {
    // The inner scope ends this database before the reducer writes to the same path again.
    Output o(out);
    Strings names = BlockNames(o.module(), "MEASUREMENT");
    // Has to hold before front() and back() are used, which need a nonempty list. The count
    // together with the last name shows that neither the middle nor the end was lost.
    ASSERT_EQ(names.size(), 20000u);
    EXPECT_EQ(names.front(), "meas_0");
    EXPECT_EQ(names.back(), "meas_19999");
  }
  // The names are given in reverse, yet the result below comes in file order. Since m19999 is the
  // last measurement, the input has to be read to its end to find it.
  ASSERT_EQ(A2LFileReducer(in.c_str(), out.c_str(), "m19999,m0", nullptr), A2L_OK);
  Output o(out);
  EXPECT_EQ(BlockNames(o.module(), "MEASUREMENT"), (Strings{"m0", "m19999"}));
}
