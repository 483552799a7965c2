// check's rules (cli/check_rules.h) over small modules loaded through the
// public interface: every child block of the module goes through Check in
// file order, then Finish, and the findings are compared with a table of
// cases per category, each written "category|KEYWORD name|token|message"
// (token "-" for the block's name line).
#include "check_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database_support.h"
#include "name_map.h"

namespace {

using varnel_cli::CheckedObject;
using varnel_cli::ModuleRules;

// Small module texts are put together by the helper functions, loaded and run through the rules,
// and the findings are compared as strings. Findings loads a body and calls the function Report
// twice, once in one piece and once shared out; that function collects the definitions, checks the
// blocks in runs, joins the runs and finishes. Each run writes into a RecordingSink of its own,
// and the sinks are strung together in run order. RunCases then compares one category at a time
// with a table, both sides sorted. The last two tests compare the findings of every category.
class RecordingSink final : public varnel_cli::RuleSink {
 public:
  void Report(const char* category, const CheckedObject& object, const char* token,
              const std::string& message) override {
    // The text is built at once, so a finding no longer depends on the object or the loaded
    // module. The first object of a name gets no suffix and the second gets #1, so "CHARACTERISTIC
    // D#1" is the second D.
    findings.push_back(std::string(category) + "|" + std::string(object.keyword) + " " + std::string(object.name) +
                       (object.occurrence ? "#" + std::to_string(object.occurrence) : "") + "|" +
                       (token ? token : "-") + "|" + message);
  }
  // In the order of reporting; sorting is left to Findings, because the order itself is compared
  // first.
  std::vector<std::string> findings;
};

// The findings of the rules over the module's blocks, in the order of
// reporting: the definitions taken first (in `shards`), then the blocks
// checked in `runs` of about equal length, joined in file order for Finish.
std::vector<std::string> Report(IfcA2LNode* module, uint32_t shards, uint32_t runs) {
  // Takes in every child, not just blocks, so that an index here is the position in the module.
  // The loops below skip the children that are no blocks.
  std::vector<IfcA2LNode*> blocks;
  for (uint32_t i = 0; IfcA2LNode* child = module->GetItem(i); ++i) blocks.push_back(child);
  // Runs parallel to blocks; the entries of children that are no blocks keep their default values
  // and are not used.
  std::vector<CheckedObject> objects(blocks.size());
  // Counts how often a keyword and name have come up together, so a GROUP and a FUNCTION of the
  // same name are counted apart.
  std::map<std::pair<std::string, std::string>, uint32_t> seen;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i]->GetKind() != e_LBlock) continue;
    IfcA2LNode* name = blocks[i]->GetItem(0);
    // A block without items gets an empty name instead of a null one.
    const char* nameText = name ? name->GetText() : "";
    // The count is read before it is raised: the first object gets 0, the next of the same keyword
    // and name gets 1.
    objects[i] = CheckedObject{blocks[i]->GetText(), nameText, seen[{blocks[i]->GetText(), nameText}]++, i};
  }
  // The definitions of the whole module are taken before the first check, because an object may
  // use a record layout or a conversion written further down. The cases with the layout or method
  // after its user depend on this.
  varnel_cli::RuleDefinitions definitions(shards);
  for (uint32_t i = 0; i < blocks.size(); ++i)
    if (blocks[i]->GetKind() == e_LBlock)
      definitions.Define(blocks[i], objects[i], varnel_cli::NameMap<int>::Hash(objects[i].name));
  // One sink for each run and one more for Finish. The vector gets its full size here, because the
  // rules are handed pointers to its elements and growing it would leave those dangling.
  std::vector<RecordingSink> sinks(runs + 1);
  varnel_cli::BlockItems items;
  std::vector<std::unique_ptr<ModuleRules>> rules;
  // One set of rules more than there are runs: the last checks no block itself and only takes in
  // the others. Even with a single run there are two sets, so joining is always exercised.
  for (uint32_t run = 0; run <= runs; ++run) rules.push_back(std::make_unique<ModuleRules>(definitions, &sinks[run]));
  // The end of one run is worked out just as the start of the next, so no block is left out or
  // checked twice. Ten blocks in four runs are cut at 0, 2, 5, 7 and 10. With fewer blocks than
  // runs some runs are empty: two blocks are cut at 0, 0, 1, 1 and 2.
  for (uint32_t run = 0; run < runs; ++run)
    for (size_t i = blocks.size() * run / runs; i < blocks.size() * (run + 1) / runs; ++i)
      if (blocks[i]->GetKind() == e_LBlock) {
        // The items are read for one block just before its check, and the same BlockItems then
        // serves the next block.
        items.Read(blocks[i]);
        rules[run]->Check(items, objects[i]);
      }
  // Joined in ascending order, which is file order. Some findings depend on it: a cycle is
  // reported at its first group in the file, an overlap on the later object. A set that has been
  // moved from is not used again.
  for (uint32_t run = 0; run < runs; ++run) rules[runs]->Append(std::move(*rules[run]));
  rules[runs]->Finish();
  std::vector<std::string> findings;
  // The findings of the runs come first, in file order, then those of Finish. That makes the
  // result comparable whatever the number of runs.
  for (const RecordingSink& sink : sinks) findings.insert(findings.end(), sink.findings.begin(), sink.findings.end());
  return findings;
}

// The findings of the rules over the module body, sorted; those of one
// category when it is given. A body that does not load gives "load failed".
// Shared out among runs and shards, the rules must report the same, in the
// same order.
std::vector<std::string> Findings(const std::string& body, const std::string& category = "") {
  // Stays alive until the function returns, because the nodes below belong to it. The findings are
  // plain strings and outlast it.
  host::LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(host::ModuleText(body));
  IfcA2LNode* root = ecu ? db.db()->GetRootNode() : nullptr;
  IfcA2LNode* project = root ? root->FindBlock("PROJECT", 0) : nullptr;
  // Each step is tried only if the one before found something, so any failure on the way to module
  // M ends in the null test below.
  IfcA2LNode* module = project ? project->FindNamedBlock("MODULE", "M") : nullptr;
  // A text like this is in no table, so a body that does not load fails its case, even one that
  // expects no findings.
  if (!module) return {"load failed"};
  const std::vector<std::string> all = Report(module, 1, 1);
  // Compared before filtering and sorting, so the order and the other categories count too. A
  // difference here does not stop the test; the case still goes on to its own comparison.
  EXPECT_EQ(Report(module, 3, 4), all) << "shared out";
  // The bar is part of the prefix compared, so a category matches only as a whole word and not as
  // the start of a longer one.
  std::vector<std::string> findings;
  for (const std::string& f : all)
    if (category.empty() || f.compare(0, category.size() + 1, category + "|") == 0) findings.push_back(f);
  std::sort(findings.begin(), findings.end());
  return findings;
}

// The list in expected covers only the category its table is run for. A body may well break other
// rules, and those findings are not looked at. An empty list means that the rule has to stay
// silent.
struct Case {
  const char* what;
  std::string body;
  std::vector<std::string> expected;  // of the table's category
};

void RunCases(const char* category, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases are constant, so a copy is sorted. This lets a table list its findings in any
    // order.
    std::vector<std::string> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Findings(c.body, category), expected);
  }
}

// Record layouts the cases share: values of one type, a curve with its axis
// points, and axis points alone.
const std::string kLayouts = R"(
/begin RECORD_LAYOUT RL_UB FNC_VALUES 1 UBYTE ROW_DIR DIRECT /end RECORD_LAYOUT
/begin RECORD_LAYOUT RL_UW FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
/begin RECORD_LAYOUT RL_CURVE NO_AXIS_PTS_X 1 UBYTE AXIS_PTS_X 2 UBYTE INDEX_INCR DIRECT
  FNC_VALUES 3 UBYTE ROW_DIR DIRECT /end RECORD_LAYOUT
/begin RECORD_LAYOUT RL_AX NO_AXIS_PTS_X 1 UBYTE AXIS_PTS_X 2 UBYTE INDEX_INCR DIRECT /end RECORD_LAYOUT
)";

// CHARACTERISTIC name "" type address layout 0 NO_COMPU_METHOD lower upper extra
std::string Characteristic(const std::string& name, const std::string& type, const std::string& extra = "",
                           const std::string& layout = "RL_UB", const std::string& limits = "0 100",
                           const std::string& address = "0x100", const std::string& conversion = "NO_COMPU_METHOD") {
  // The numbers are passed as text and reach the module unchanged, which lets the cases use hex,
  // decimal or unreadable limits. The default layout RL_UB is defined in kLayouts, so a body that
  // relies on it puts kLayouts in as well. The arguments do not follow the order of the text:
  // extra comes early in the list but is written last in the block.
  return "/begin CHARACTERISTIC " + name + " \"\" " + type + " " + address + " " + layout + " 0 " + conversion + " " +
         limits + " " + extra + " /end CHARACTERISTIC\n";
}

// AXIS_DESCR attribute NO_INPUT_QUANTITY NO_COMPU_METHOD 8 lower upper extra
std::string Axis(const std::string& attribute, const std::string& extra = "", const std::string& limits = "0 10") {
  // The space at the end lets axes be strung together with a plus sign, as in std + std for two of
  // them.
  return "/begin AXIS_DESCR " + attribute + " NO_INPUT_QUANTITY NO_COMPU_METHOD 8 " + limits + " " + extra +
         " /end AXIS_DESCR ";
}

// MEASUREMENT name "" type conversion 0 0 lower upper extra
std::string Measurement(const std::string& name, const std::string& type, const std::string& limits = "0 100",
                        const std::string& extra = "", const std::string& conversion = "NO_COMPU_METHOD") {
  // No address is written unless extra holds an ECU_ADDRESS, so the measurements of most tables
  // have no place in memory. The conversion is the last argument although it comes straight after
  // the type in the text.
  return "/begin MEASUREMENT " + name + " \"\" " + type + " " + conversion + " 0 0 " + limits + " " + extra +
         " /end MEASUREMENT\n";
}

// AXIS_PTS name "" address NO_INPUT_QUANTITY layout 0 NO_COMPU_METHOD 8 lower upper
std::string AxisPts(const std::string& name, const std::string& layout = "RL_AX", const std::string& limits = "0 10",
                    const std::string& address = "0x200") {
  // The default layout RL_AX has axis points but no FNC_VALUES, which is enough for an object that
  // is nothing but an axis.
  return "/begin AXIS_PTS " + name + " \"\" " + address + " NO_INPUT_QUANTITY " + layout + " 0 NO_COMPU_METHOD 8 " +
         limits + " /end AXIS_PTS\n";
}

// The keyword a conversion type calls for goes into extra; left empty, it gives a method without
// one, which is the fault the conversion table looks for.
std::string Method(const std::string& name, const std::string& type, const std::string& extra = "") {
  return "/begin COMPU_METHOD " + name + " \"\" " + type + " \"%6.2\" \"\" " + extra + " /end COMPU_METHOD\n";
}

// The subs are one string of names parted by spaces, such as "B C", and all go into a single
// SUB_GROUP. An empty string leaves that block out.
std::string Group(const std::string& name, const std::string& subs, bool root = false) {
  return "/begin GROUP " + name + " \"\"" + (root ? " ROOT" : "") +
         (subs.empty() ? "" : " /begin SUB_GROUP " + subs + " /end SUB_GROUP") + " /end GROUP\n";
}

// Unlike Group, this writes the SUB_FUNCTION block even when there are no names, so the function
// then has an empty one.
std::string Function(const std::string& name, const std::string& subs) {
  return "/begin FUNCTION " + name + " \"\" /begin SUB_FUNCTION " + subs + " /end SUB_FUNCTION /end FUNCTION\n";
}

TEST(CheckRules, AxesAgainstTheCharacteristicType) {
  // A variable may be called std here: in front of :: only namespaces, types and templates are
  // looked up, so std::vector below still finds the library.
  const std::string std = Axis("STD_AXIS"), fix = Axis("FIX_AXIS", "FIX_AXIS_PAR 0 1 8");
  // The number of axes follows from the type: none for VALUE, one for CURVE, two for MAP, three
  // for CUBOID and five for CUBE_5. VAL_BLK and ASCII need MATRIX_DIM or NUMBER instead, and a
  // block can break both rules at once. FIX_AXIS descriptions are let through on a VAL_BLK that
  // has its size, as B3 shows. A type the rule does not know gives no finding.
  const std::vector<Case> cases = {
      {"MAP with one axis",
       kLayouts + Characteristic("Map1", "MAP", std),
       {"axes|CHARACTERISTIC Map1|MAP|MAP needs 2 axis descriptions, has 1"}},
      {"CURVE without axis",
       kLayouts + Characteristic("Cur0", "CURVE"),
       {"axes|CHARACTERISTIC Cur0|CURVE|CURVE needs 1 axis description, has 0"}},
      {"CUBOID with two",
       kLayouts + Characteristic("Cub", "CUBOID", std + std),
       {"axes|CHARACTERISTIC Cub|CUBOID|CUBOID needs 3 axis descriptions, has 2"}},
      {"VALUE with one",
       kLayouts + Characteristic("Val", "VALUE", std),
       {"axes|CHARACTERISTIC Val|VALUE|VALUE takes no axis description, has 1"}},
      {"VAL_BLK without size",
       kLayouts + Characteristic("Blk", "VAL_BLK"),
       {"axes|CHARACTERISTIC Blk|VAL_BLK|VAL_BLK without MATRIX_DIM or NUMBER"}},
      {"VAL_BLK with axes and no size",
       kLayouts + Characteristic("Blk", "VAL_BLK", std),
       {"axes|CHARACTERISTIC Blk|VAL_BLK|VAL_BLK takes no axis description, has 1",
        "axes|CHARACTERISTIC Blk|VAL_BLK|VAL_BLK without MATRIX_DIM or NUMBER"}},
      {"ASCII without size",
       kLayouts + Characteristic("Txt", "ASCII"),
       {"axes|CHARACTERISTIC Txt|ASCII|ASCII without MATRIX_DIM or NUMBER"}},
      {"a duplicate is checked as itself",
       kLayouts + Characteristic("D", "VALUE") + Characteristic("D", "CURVE"),
       {"axes|CHARACTERISTIC D#1|CURVE|CURVE needs 1 axis description, has 0"}},
      {"clean: every type with its axes",
       kLayouts + Characteristic("V", "VALUE") + Characteristic("C", "CURVE", std, "RL_CURVE") +
           Characteristic("M", "MAP", fix + fix) + Characteristic("C5", "CUBE_5", fix + fix + fix + fix + fix) +
           Characteristic("B1", "VAL_BLK", "NUMBER 4") + Characteristic("B2", "VAL_BLK", "MATRIX_DIM 2 3") +
           Characteristic("T", "ASCII", "NUMBER 8") +
           Characteristic("B3", "VAL_BLK", "MATRIX_DIM 4 2 " + fix + fix),  // FIX_AXIS naming its dimensions
       {}},
      {"an unknown type is left to others", kLayouts + Characteristic("U", "SOMETHING", std), {}},
  };
  // Many bodies here put a STD_AXIS on RL_UB, which has no axis points. That is a matter for the
  // record-layout category and is filtered out.
  RunCases("axes", cases);
}

TEST(CheckRules, AxisAttributesNeedTheirReference) {
  const std::string axisPts = AxisPts("AxPts");
  // The attribute decides which keyword must be there, and it is also the token the finding points
  // at. For FIX_AXIS any one of three forms will do. Each axis is judged by itself, so a map with
  // a complete first axis is still reported for its second.
  const std::vector<Case> cases = {
      {"COM_AXIS without AXIS_PTS_REF",
       kLayouts + Characteristic("C", "CURVE", Axis("COM_AXIS")),
       {"axis-reference|CHARACTERISTIC C|COM_AXIS|COM_AXIS without AXIS_PTS_REF"}},
      {"RES_AXIS without AXIS_PTS_REF",
       kLayouts + Characteristic("C", "CURVE", Axis("RES_AXIS")),
       {"axis-reference|CHARACTERISTIC C|RES_AXIS|RES_AXIS without AXIS_PTS_REF"}},
      {"CURVE_AXIS without CURVE_AXIS_REF",
       kLayouts + Characteristic("C", "CURVE", Axis("CURVE_AXIS")),
       {"axis-reference|CHARACTERISTIC C|CURVE_AXIS|CURVE_AXIS without CURVE_AXIS_REF"}},
      {"FIX_AXIS without parameters",
       kLayouts + Characteristic("C", "CURVE", Axis("FIX_AXIS")),
       {"axis-reference|CHARACTERISTIC C|FIX_AXIS|FIX_AXIS without FIX_AXIS_PAR, FIX_AXIS_PAR_DIST or "
        "FIX_AXIS_PAR_LIST"}},
      {"the second axis of a map",
       kLayouts + Characteristic("M", "MAP", Axis("FIX_AXIS", "FIX_AXIS_PAR 0 1 8") + Axis("COM_AXIS")),
       {"axis-reference|CHARACTERISTIC M|COM_AXIS|COM_AXIS without AXIS_PTS_REF"}},
      {"clean: each with what it needs",
       kLayouts + axisPts + Characteristic("C1", "CURVE", Axis("COM_AXIS", "AXIS_PTS_REF AxPts")) +
           Characteristic("C2", "CURVE", Axis("RES_AXIS", "AXIS_PTS_REF AxPts")) +
           Characteristic("C3", "CURVE", Axis("CURVE_AXIS", "CURVE_AXIS_REF C1")) +
           Characteristic("C4", "CURVE", Axis("FIX_AXIS", "FIX_AXIS_PAR 0 1 8")) +
           Characteristic("C5", "CURVE", Axis("FIX_AXIS", "FIX_AXIS_PAR_DIST 0 1 8")) +
           Characteristic("C6", "CURVE", Axis("FIX_AXIS", "/begin FIX_AXIS_PAR_LIST 0 1 2 /end FIX_AXIS_PAR_LIST")) +
           Characteristic("C7", "CURVE", Axis("STD_AXIS"), "RL_CURVE"),
       {}},
  };
  RunCases("axis-reference", cases);
}

TEST(CheckRules, ConversionTypesNeedTheirKeyword) {
  // Only the exact keyword counts: RAT_FUNC is not satisfied by COEFFS_LINEAR, nor LINEAR by
  // COEFFS. The rule looks for the keyword and not at what it refers to, so TAB_NOINTP may use Tb,
  // which calls itself TAB_INTP. IDENTICAL needs nothing.
  const std::vector<Case> cases = {
      {"TAB_VERB without COMPU_TAB_REF",
       Method("Cm", "TAB_VERB"),
       {"conversion|COMPU_METHOD Cm|TAB_VERB|TAB_VERB conversion without COMPU_TAB_REF"}},
      {"TAB_INTP without COMPU_TAB_REF",
       Method("Cm", "TAB_INTP"),
       {"conversion|COMPU_METHOD Cm|TAB_INTP|TAB_INTP conversion without COMPU_TAB_REF"}},
      {"TAB_NOINTP without COMPU_TAB_REF",
       Method("Cm", "TAB_NOINTP"),
       {"conversion|COMPU_METHOD Cm|TAB_NOINTP|TAB_NOINTP conversion without COMPU_TAB_REF"}},
      {"RAT_FUNC without COEFFS",
       Method("Cm", "RAT_FUNC", "COEFFS_LINEAR 1 0"),
       {"conversion|COMPU_METHOD Cm|RAT_FUNC|RAT_FUNC conversion without COEFFS"}},
      {"LINEAR without COEFFS_LINEAR",
       Method("Cm", "LINEAR", "COEFFS 0 1 0 0 0 1"),
       {"conversion|COMPU_METHOD Cm|LINEAR|LINEAR conversion without COEFFS_LINEAR"}},
      {"FORM without FORMULA",
       Method("Cm", "FORM"),
       {"conversion|COMPU_METHOD Cm|FORM|FORM conversion without FORMULA"}},
      {"clean: each with what it needs",
       "/begin COMPU_VTAB Vt \"\" TAB_VERB 1 0 \"off\" /end COMPU_VTAB\n"
       "/begin COMPU_TAB Tb \"\" TAB_INTP 1 0 0 /end COMPU_TAB\n" +
           Method("C1", "TAB_VERB", "COMPU_TAB_REF Vt") + Method("C2", "TAB_INTP", "COMPU_TAB_REF Tb") +
           Method("C3", "TAB_NOINTP", "COMPU_TAB_REF Tb") + Method("C4", "RAT_FUNC", "COEFFS 0 1 0 0 0 1") +
           Method("C5", "LINEAR", "COEFFS_LINEAR 2 0") + Method("C6", "FORM", "/begin FORMULA \"X1*2\" /end FORMULA") +
           Method("C7", "IDENTICAL"),
       {}},
  };
  RunCases("conversion", cases);
}

TEST(CheckRules, RecordLayoutsHoldWhatTheObjectNeeds) {
  // A characteristic needs FNC_VALUES in its layout, and each STD_AXIS needs axis points of its
  // own letter. The letter comes from the position: the STD_AXIS that is second in its map is Y,
  // and RL_CURVE, with points for X only, does not serve it. Axes of other attributes ask nothing
  // of the layout. A layout that cannot be found gives no finding in this category.
  const std::vector<Case> cases = {
      {"no FNC_VALUES, the layout defined after the characteristic",
       Characteristic("C", "VALUE", "", "RL_NONE") +
           "/begin RECORD_LAYOUT RL_NONE IDENTIFICATION 1 UWORD /end RECORD_LAYOUT\n",
       {"record-layout|CHARACTERISTIC C|RL_NONE|record layout RL_NONE without FNC_VALUES"}},
      {"STD_AXIS without AXIS_PTS_X",
       kLayouts + Characteristic("C", "CURVE", Axis("STD_AXIS"), "RL_UB"),
       {"record-layout|CHARACTERISTIC C|RL_UB|STD_AXIS axis X without AXIS_PTS_X in record layout RL_UB"}},
      {"STD_AXIS as the second axis",
       kLayouts + Characteristic("M", "MAP", Axis("FIX_AXIS", "FIX_AXIS_PAR 0 1 8") + Axis("STD_AXIS"), "RL_CURVE"),
       {"record-layout|CHARACTERISTIC M|RL_CURVE|STD_AXIS axis Y without AXIS_PTS_Y in record layout RL_CURVE"}},
      {"axis points without AXIS_PTS_X",
       kLayouts + AxisPts("A", "RL_UB"),
       {"record-layout|AXIS_PTS A|RL_UB|record layout RL_UB without AXIS_PTS_X"}},
      {"clean: FIX_NO_AXIS_PTS_X stands for the axis, rescale pairs for axis points",
       "/begin RECORD_LAYOUT RL_FIX FNC_VALUES 1 UBYTE ROW_DIR DIRECT FIX_NO_AXIS_PTS_X 8 /end RECORD_LAYOUT\n"
       "/begin RECORD_LAYOUT RL_RES AXIS_RESCALE_X 1 UBYTE 4 INDEX_INCR DIRECT /end RECORD_LAYOUT\n" +
           Characteristic("C", "CURVE", Axis("STD_AXIS"), "RL_FIX") + AxisPts("A", "RL_RES"),
       {}},
      {"clean: STD_AXIS with its points, and other attributes need none",
       kLayouts + Characteristic("C", "CURVE", Axis("STD_AXIS"), "RL_CURVE") +
           Characteristic("F", "CURVE", Axis("FIX_AXIS", "FIX_AXIS_PAR 0 1 8"), "RL_UB") + AxisPts("A"),
       {}},
      {"a layout that does not exist is a reference finding", Characteristic("C", "VALUE", "", "RL_GHOST"), {}},
  };
  RunCases("record-layout", cases);
}

TEST(CheckRules, LowerLimitsNotAboveUpperOnes) {
  // Limits are compared as numbers but reported as written: 0x10 is 16 and lies above 1.5e1, which
  // is 15. Equal limits pass, and a limit that does not parse, such as 1e, ends the comparison
  // without a finding. EXTENDED_LIMITS are checked in the same way, under their own keyword as
  // token.
  const std::vector<Case> cases = {
      {"characteristic",
       kLayouts + Characteristic("C", "VALUE", "", "RL_UB", "10 5"),
       {"limits-order|CHARACTERISTIC C|10|lower limit 10 above upper limit 5"}},
      {"measurement",
       Measurement("M", "UBYTE", "200 100"),
       {"limits-order|MEASUREMENT M|200|lower limit 200 above upper limit 100"}},
      {"axis points",
       kLayouts + AxisPts("A", "RL_AX", "7 -7"),
       {"limits-order|AXIS_PTS A|7|lower limit 7 above upper limit -7"}},
      {"axis description",
       kLayouts + Characteristic("C", "CURVE", Axis("STD_AXIS", "", "9 1"), "RL_CURVE"),
       {"limits-order|CHARACTERISTIC C|9|axis X lower limit 9 above upper limit 1"}},
      {"EXTENDED_LIMITS",
       kLayouts + Characteristic("C", "VALUE", "EXTENDED_LIMITS 50 0"),
       {"limits-order|CHARACTERISTIC C|EXTENDED_LIMITS|extended lower limit 50 above extended upper limit 0"}},
      {"hex and floating point",
       Measurement("M", "ULONG", "0x10 1.5e1"),
       {"limits-order|MEASUREMENT M|0x10|lower limit 0x10 above upper limit 1.5e1"}},
      {"clean: equal limits, and ones that do not parse",
       kLayouts + Characteristic("C", "VALUE", "", "RL_UB", "5 5") + Measurement("M", "UBYTE", "1e 0"),
       {}},
  };
  RunCases("limits-order", cases);
}

TEST(CheckRules, LimitsWithinTheDataTypeAfterTheConversion) {
  // The range of the data type is turned into physical values and then compared. COEFFS_LINEAR 0.1
  // 0 makes 0 to 255 into 0 to 25.5. COEFFS 0 10 0 0 0 1 gives the raw value as ten times the
  // physical one, so 255 again ends at 25.5. A negative factor swaps the ends: SWORD times -1 runs
  // from -32767 to 32768. A little rounding is let through: 4.29497e+09 is 2705 above the top of
  // ULONG and still passes. Where no simple range can be worked out, the rule says nothing.
  const std::vector<Case> cases = {
      {"UBYTE limited -1000 to 99999",
       Measurement("M", "UBYTE", "-1000 99999"),
       {"limits-type|MEASUREMENT M|UBYTE|limits -1000 to 99999 outside what UBYTE holds after the conversion (0 to "
        "255)"}},
      {"one above the top",
       Measurement("M", "UWORD", "0 65536"),
       {"limits-type|MEASUREMENT M|UWORD|limits 0 to 65536 outside what UWORD holds after the conversion (0 to "
        "65535)"}},
      {"LINEAR",
       Method("Lin", "LINEAR", "COEFFS_LINEAR 0.1 0") + Measurement("M", "UBYTE", "0 30", "", "Lin"),
       {"limits-type|MEASUREMENT M|UBYTE|limits 0 to 30 outside what UBYTE holds after the conversion (0 to "
        "25.5)"}},
      {"RAT_FUNC of degree 1 maps the physical value to the raw one, method after the measurement",
       Measurement("M", "UBYTE", "0 252", "", "Div10") + Method("Div10", "RAT_FUNC", "COEFFS 0 10 0 0 0 1"),
       {"limits-type|MEASUREMENT M|UBYTE|limits 0 to 252 outside what UBYTE holds after the conversion (0 to "
        "25.5)"}},
      {"characteristic by its record layout's FNC_VALUES",
       kLayouts + Characteristic("C", "VALUE", "", "RL_UW", "0 70000"),
       {"limits-type|CHARACTERISTIC C|RL_UW|limits 0 to 70000 outside what UWORD of record layout RL_UW holds "
        "after the conversion (0 to 65535)"}},
      {"axis points by AXIS_PTS_X, the layout after them",
       AxisPts("A", "RL_AXW", "-1 10") +
           "/begin RECORD_LAYOUT RL_AXW AXIS_PTS_X 1 UWORD INDEX_INCR DIRECT /end RECORD_LAYOUT\n",
       {"limits-type|AXIS_PTS A|RL_AXW|limits -1 to 10 outside what UWORD of record layout RL_AXW holds after the "
        "conversion (0 to 65535)"}},
      {"clean: the edges, and what generators round them to",
       Measurement("M1", "UBYTE", "0 255") + Measurement("M2", "SBYTE", "-128 127") +
           Measurement("M3", "ULONG", "0 4.29497e+09") + Measurement("M4", "SLONG", "-2147483648 2147483647") +
           Method("Lin", "LINEAR", "COEFFS_LINEAR 0.1 -40") + Measurement("M5", "UBYTE", "-40 -14.5", "", "Lin") +
           Method("Neg", "LINEAR", "COEFFS_LINEAR -1 0") + Measurement("M6", "SWORD", "-32767 32768", "", "Neg") +
           Method("Id", "IDENTICAL") + Measurement("M7", "UWORD", "0 65535", "", "Id") +
           Method("Pct", "RAT_FUNC", "COEFFS 0 2.55 0 0 0 1") + Measurement("M8", "UBYTE", "0 100", "", "Pct"),
       {}},
      {"clean: conversions not simple enough, floats, unknown types and conversions",
       Method("Quad", "RAT_FUNC", "COEFFS 1 0 0 0 0 1") + Measurement("M1", "UBYTE", "-1e6 1e6", "", "Quad") +
           Method("Verb", "TAB_VERB", "COMPU_TAB_REF Vt") + Measurement("M2", "UBYTE", "-1e6 1e6", "", "Verb") +
           Method("Form", "FORM", "/begin FORMULA \"X1*2\" /end FORMULA") +
           Measurement("M3", "UBYTE", "-1e6 1e6", "", "Form") + Measurement("M4", "FLOAT32_IEEE", "-1e30 1e30") +
           Measurement("M5", "FLOAT16_IEEE", "-1e30 1e30") + Measurement("M6", "UBYTE", "-1e6 1e6", "", "Ghost") +
           Measurement("M7", "BYTE_OF_SOME_KIND", "-1e6 1e6"),
       {}},
      {"inverted limits are only an order finding", Measurement("M", "UBYTE", "1000 -1000"), {}},
  };
  RunCases("limits-type", cases);
}

TEST(CheckRules, ExtendedLimitsEncloseTheLimits) {
  // Both ends are checked, and one is enough for a finding: 0 to 50 falls short at the top of 0 to
  // 100, 1 to 100 at the bottom. Equal ranges count as enclosing. On an axis the message starts
  // with its letter.
  const std::vector<Case> cases = {
      {"characteristic",
       kLayouts + Characteristic("C", "VALUE", "EXTENDED_LIMITS 0 50"),
       {"extended-limits|CHARACTERISTIC C|EXTENDED_LIMITS|EXTENDED_LIMITS 0 to 50 do not enclose LIMITS 0 to 100"}},
      {"below the lower limit",
       kLayouts + Characteristic("C", "VALUE", "EXTENDED_LIMITS 1 100"),
       {"extended-limits|CHARACTERISTIC C|EXTENDED_LIMITS|EXTENDED_LIMITS 1 to 100 do not enclose LIMITS 0 to "
        "100"}},
      {"axis description",
       kLayouts + Characteristic("C", "CURVE", Axis("STD_AXIS", "EXTENDED_LIMITS 2 10"), "RL_CURVE"),
       {"extended-limits|CHARACTERISTIC C|EXTENDED_LIMITS|axis X EXTENDED_LIMITS 2 to 10 do not enclose "
        "LIMITS 0 to 10"}},
      {"clean: wider and equal",
       kLayouts + Characteristic("C1", "VALUE", "EXTENDED_LIMITS -10 200") +
           Characteristic("C2", "VALUE", "EXTENDED_LIMITS 0 100"),
       {}},
  };
  RunCases("extended-limits", cases);
}

TEST(CheckRules, CyclesInTheHierarchy) {
  // A cycle is reported once, at its member that comes first in the file. In the case with C, R, A
  // and B, the way C > A > C is chosen over C > A > B > C, and R, which only leads into the cycle,
  // is not named. A group reached by two ways is no cycle. Groups and functions are followed
  // apart: group F names G and function G names F, which would close a circle if they were mixed.
  const std::vector<Case> cases = {
      {"GROUP cycle A <-> B",
       Group("A", "B") + Group("B", "A"),
       {"hierarchy-cycle|GROUP A|SUB_GROUP|group cycle: A > B > A"}},
      {"a group its own sub", Group("S", "S"), {"hierarchy-cycle|GROUP S|SUB_GROUP|group cycle: S > S"}},
      {"at the first group of the cycle in file order, by the shortest way",
       Group("C", "A") + Group("R", "A", true) + Group("A", "B C") + Group("B", "C"),
       {"hierarchy-cycle|GROUP C|SUB_GROUP|group cycle: C > A > C"}},
      {"two cycles apart",
       Group("A", "B") + Group("B", "A") + Group("X", "Y") + Group("Y", "X"),
       {"hierarchy-cycle|GROUP A|SUB_GROUP|group cycle: A > B > A",
        "hierarchy-cycle|GROUP X|SUB_GROUP|group cycle: X > Y > X"}},
      {"FUNCTION cycle",
       Function("F", "G") + Function("G", "F"),
       {"hierarchy-cycle|FUNCTION F|SUB_FUNCTION|function cycle: F > G > F"}},
      {"clean: a diamond, unknown subs, groups and functions apart",
       Group("R", "A B Ghost", true) + Group("A", "C") + Group("B", "C") + Group("C", "") + Function("A", "B") +
           Function("B", "") + Group("F", "G") + Function("G", "F"),
       {}},
  };
  RunCases("hierarchy-cycle", cases);
}

TEST(CheckRules, GroupsThatNoRootReaches) {
  // The rule applies only when the module has a ROOT group; without one no group is reported.
  // Membership in a cycle does not count as being reached, so X and Y get a finding each. That the
  // two also form a cycle belongs to another category and is filtered out here.
  const std::vector<Case> cases = {
      {"a group under no root",
       Group("R", "A", true) + Group("A", "") + Group("B", ""),
       {"hierarchy-orphan|GROUP B|-|not reached from any ROOT group through SUB_GROUP"}},
      {"a cycle under no root",
       Group("R", "", true) + Group("X", "Y") + Group("Y", "X"),
       {"hierarchy-orphan|GROUP X|-|not reached from any ROOT group through SUB_GROUP",
        "hierarchy-orphan|GROUP Y|-|not reached from any ROOT group through SUB_GROUP"}},
      {"clean: reached deep down, and several roots",
       Group("R1", "A", true) + Group("A", "B") + Group("B", "") + Group("R2", "", true),
       {}},
      {"clean: a module without root groups", Group("A", "") + Group("B", ""), {}},
  };
  RunCases("hierarchy-orphan", cases);
}

// MOD_PAR with one memory segment of 0x100 bytes at 0x1000.
const std::string kSegment =
    "/begin MOD_PAR \"\" /begin MEMORY_SEGMENT Cal \"\" DATA FLASH INTERN 0x1000 0x100 -1 -1 -1 -1 -1 "
    "/end MEMORY_SEGMENT /end MOD_PAR\n";

TEST(CheckRules, CalibrationObjectsInsideTheMemorySegments) {
  // A segment of 0x100 bytes at 0x1000 ends with 0x10FF: that address and 4351, the same number in
  // decimal, are inside, while 0x1100 is outside. Address 0, objects with an address extension and
  // measurements are left out. In the nested case 0x1500 lies past the end of Inner, the segment
  // that starts closest below it, but still within Outer, so looking only at the nearest start
  // would give a false finding.
  const std::vector<Case> cases = {
      {"characteristic after the end",
       kSegment + kLayouts + Characteristic("C", "VALUE", "", "RL_UB", "0 1", "0x9000"),
       {"memory-segment|CHARACTERISTIC C|0x9000|address 0x9000 outside every MEMORY_SEGMENT"}},
      {"one past the last byte, MOD_PAR after the object",
       kLayouts + Characteristic("C", "VALUE", "", "RL_UB", "0 1", "0x1100") + kSegment,
       {"memory-segment|CHARACTERISTIC C|0x1100|address 0x1100 outside every MEMORY_SEGMENT"}},
      {"axis points before the start",
       kSegment + kLayouts + AxisPts("A", "RL_AX", "0 10", "0xFFF"),
       {"memory-segment|AXIS_PTS A|0xFFF|address 0xFFF outside every MEMORY_SEGMENT"}},
      {"clean: inside, and what the rule leaves out",
       kSegment + kLayouts + Characteristic("C1", "VALUE", "", "RL_UB", "0 1", "0x1000") +
           Characteristic("C2", "VALUE", "", "RL_UB", "0 1", "4351") + AxisPts("A", "RL_AX", "0 10", "0x10FF") +
           Characteristic("Unplaced", "VALUE", "", "RL_UB", "0 1", "0") +
           Characteristic("Elsewhere", "VALUE", "ECU_ADDRESS_EXTENSION 2", "RL_UB", "0 1", "0x9000") +
           Measurement("InRam", "UBYTE", "0 1", "ECU_ADDRESS 0x9000"),
       {}},
      {"clean: inside the outer of nested segments",
       "/begin MOD_PAR \"\" /begin MEMORY_SEGMENT Outer \"\" DATA FLASH INTERN 0x1000 0x1000 -1 -1 -1 -1 -1 "
       "/end MEMORY_SEGMENT /begin MEMORY_SEGMENT Inner \"\" DATA RAM INTERN 0x1100 0x100 -1 -1 -1 -1 -1 "
       "/end MEMORY_SEGMENT /end MOD_PAR\n" +
           kLayouts + Characteristic("C", "VALUE", "", "RL_UB", "0 1", "0x1500"),
       {}},
      {"clean: a module without segments", kLayouts + Characteristic("C", "VALUE", "", "RL_UB", "0 1", "0x9000"), {}},
  };
  RunCases("memory-segment", cases);
}

TEST(CheckRules, ObjectsWhoseBytesOverlap) {
  // The size is the type's width times the number of elements: two ULONG at 0x0FFC fill 8 bytes up
  // to 0x1003, and a 2 by 3 UBYTE matrix at 0x2000 ends at 0x2005. The finding names only the
  // shared bytes and falls on the object later in the file, even if its address is lower. In the
  // case with big, b has to be compared with big and not with its neighbour a, which ends at
  // 0x4001. Measurements with a BIT_MASK may share a byte.
  const std::vector<Case> cases = {
      {"on the later object in file order, at a lower address",
       Measurement("x", "ULONG", "0 1", "ECU_ADDRESS 0x1000") +
           Measurement("y", "ULONG", "0 1", "ECU_ADDRESS 0x0FFC ARRAY_SIZE 2"),
       {"memory-overlap|MEASUREMENT y|ECU_ADDRESS|bytes 0x1000 to 0x1003 overlap MEASUREMENT x"}},
      {"inside a matrix, above an object apart",
       Measurement("low", "UBYTE", "0 1", "ECU_ADDRESS 0x1F00") +
           Measurement("m", "UBYTE", "0 1", "ECU_ADDRESS 0x2000 MATRIX_DIM 2 3") +
           Measurement("in", "UBYTE", "0 1", "ECU_ADDRESS 0x2005") +
           Measurement("after", "UBYTE", "0 1", "ECU_ADDRESS 0x2006"),
       {"memory-overlap|MEASUREMENT in|ECU_ADDRESS|bytes 0x2005 to 0x2005 overlap MEASUREMENT m"}},
      {"a VALUE characteristic by its record layout",
       kLayouts + Characteristic("c", "VALUE", "", "RL_UW", "0 1", "0x3000") +
           Measurement("m", "UBYTE", "0 1", "ECU_ADDRESS 0x3001"),
       {"memory-overlap|MEASUREMENT m|ECU_ADDRESS|bytes 0x3001 to 0x3001 overlap CHARACTERISTIC c"}},
      {"each object beside the one reaching furthest",
       Measurement("big", "UBYTE", "0 1", "ECU_ADDRESS 0x4000 ARRAY_SIZE 16") +
           Measurement("a", "UBYTE", "0 1", "ECU_ADDRESS 0x4001") +
           Measurement("b", "UWORD", "0 1", "ECU_ADDRESS 0x400F"),
       {"memory-overlap|MEASUREMENT a|ECU_ADDRESS|bytes 0x4001 to 0x4001 overlap MEASUREMENT big",
        "memory-overlap|MEASUREMENT b|ECU_ADDRESS|bytes 0x400F to 0x400F overlap MEASUREMENT big"}},
      {"clean: side by side, bit fields, unknown sizes, extensions and address 0",
       kLayouts + Measurement("w1", "UWORD", "0 1", "ECU_ADDRESS 0x1000") +
           Measurement("w2", "UWORD", "0 1", "ECU_ADDRESS 0x1002") +
           Measurement("bit0", "UBYTE", "0 1", "ECU_ADDRESS 0x1004 BIT_MASK 0x01") +
           Measurement("bit1", "UBYTE", "0 1", "ECU_ADDRESS 0x1004 BIT_MASK 0x02") +
           Characteristic("curve", "CURVE", Axis("STD_AXIS"), "RL_CURVE", "0 1", "0x1005") +
           Measurement("after", "UBYTE", "0 1", "ECU_ADDRESS 0x1006") +
           Measurement("other", "UBYTE", "0 1", "ECU_ADDRESS 0x1006 ECU_ADDRESS_EXTENSION 1") +
           Measurement("ptr", "ULONG", "0 1", "ECU_ADDRESS 0x1006 ADDRESS_TYPE PLONG") +
           Measurement("u1", "UBYTE", "0 1", "ECU_ADDRESS 0") + Measurement("u2", "UBYTE", "0 1", "ECU_ADDRESS 0x0") +
           Measurement("virtual", "UBYTE", "0 1", "ECU_ADDRESS 0x1006 /begin VIRTUAL after /end VIRTUAL"),
       {}},
  };
  RunCases("memory-overlap", cases);
}

// The hand-made cases together with clean counterparts of every rule: only
// the faults are found, each once.
TEST(CheckRules, AModuleFindsOnlyItsFaults) {
  // The addresses are spread out so that no objects overlap, and each fault is kept to one
  // category. Map1 uses RL_CURVE, so only its number of axes is wrong. A and B form a cycle but
  // hang under Root, so they are no orphans. Bad and Good lie outside the segment, which does not
  // matter for measurements.
  const std::string body =
      kSegment + kLayouts + Method("Verb", "TAB_VERB") + Method("Lin", "LINEAR", "COEFFS_LINEAR 1 0") +
      AxisPts("Ax", "RL_AX", "0 10", "0x1010") + Measurement("Bad", "UBYTE", "-1000 99999", "ECU_ADDRESS 0x9000") +
      Measurement("Good", "UBYTE", "0 255", "ECU_ADDRESS 0x9001", "Lin") +
      Characteristic("Inverted", "VALUE", "", "RL_UB", "10 5", "0x1000") +
      Characteristic("Map1", "MAP", Axis("STD_AXIS"), "RL_CURVE", "0 100", "0x1001") +
      Characteristic("Com", "CURVE", Axis("COM_AXIS"), "RL_UB", "0 100", "0x1020") +
      Characteristic("Curve", "CURVE", Axis("COM_AXIS", "AXIS_PTS_REF Ax"), "RL_UB", "0 100", "0x1030") +
      Group("Root", "A", true) + Group("A", "B") + Group("B", "A");
  // No category is given, so any finding beyond these six fails the test. Findings returns them
  // sorted, so this list has to be kept in sorted order as well.
  EXPECT_EQ(Findings(body), (std::vector<std::string>{
                                "axes|CHARACTERISTIC Map1|MAP|MAP needs 2 axis descriptions, has 1",
                                "axis-reference|CHARACTERISTIC Com|COM_AXIS|COM_AXIS without AXIS_PTS_REF",
                                "conversion|COMPU_METHOD Verb|TAB_VERB|TAB_VERB conversion without COMPU_TAB_REF",
                                "hierarchy-cycle|GROUP A|SUB_GROUP|group cycle: A > B > A",
                                "limits-order|CHARACTERISTIC Inverted|10|lower limit 10 above upper limit 5",
                                "limits-type|MEASUREMENT Bad|UBYTE|limits -1000 to 99999 outside what UBYTE holds "
                                "after the conversion (0 to 255)",
                            }));
}

// Hierarchies are walked without recursion: a cycle through many groups is
// found once, whatever its length.
TEST(CheckRules, ALongCycle) {
  // Enough groups that a walk calling itself once for each of them could run out of stack.
  constexpr int kGroups = 50000;
  std::string body;
  // The remainder makes the last group, G49999, name G0 and so closes the circle. Only G0 is a
  // root; it reaches all the others, which keeps orphan findings out of the result.
  for (int i = 0; i < kGroups; ++i)
    body += Group("G" + std::to_string(i), "G" + std::to_string((i + 1) % kGroups), i == 0);
  const std::vector<std::string> findings = Findings(body);
  // Stops the test if the number is wrong, because the lines below read the first finding.
  ASSERT_EQ(findings.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the finding. The chain of 50000 names is compared at its two ends only.
  EXPECT_EQ(findings[0].rfind("hierarchy-cycle|GROUP G0|SUB_GROUP|group cycle: G0 > G1 > G2 > ", 0), 0u);
  EXPECT_TRUE(findings[0].ends_with(" > G49999 > G0"));
}

}  // namespace
