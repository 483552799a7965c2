// The file tools over every top-level file of the corpus: the outputs parse,
// the scrambled file has the blocks of its input and differs only in names,
// and a file reduced to one measurement and one characteristic holds them
// and exactly the objects they depend on.
#include <gtest/gtest.h>

#include "corpus_list.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "database_support.h"
#include "file_tools_support.h"

using tools_test::Blocks;
using tools_test::CountBlocks;
using tools_test::ItemText;
using tools_test::Output;
using tools_test::Text;

namespace {

std::vector<std::string> TopLevelFiles() {
  std::vector<std::string> files;
  for (const corpus::TopLevelFile& f : corpus::TopLevelFiles()) files.push_back(f.path);
  return files;
}

// Every node of a tree in file order, blocks closed by a null entry.
void Nodes(IfcA2LNode* block, std::vector<IfcA2LNode*>* out) {
  for (uint32_t i = 0; block->GetItem(i); ++i) {
    IfcA2LNode* c = block->GetItem(i);
    out->push_back(c);
    if (c->GetKind() == e_LBlock) {
      Nodes(c, out);
      out->push_back(nullptr);
    }
  }
}

using ObjectSet = std::map<std::string, std::set<std::string>>;  // kind -> names

const char* const kReducible[] = {"MEASUREMENT", "CHARACTERISTIC",   "COMPU_METHOD",  "COMPU_TAB",
                                  "COMPU_VTAB",  "COMPU_VTAB_RANGE", "RECORD_LAYOUT", "UNIT",
                                  "GROUP",       "FUNCTION",         "AXIS_PTS"};

ObjectSet ObjectsOf(IfcA2LNode* module) {
  ObjectSet objects;
  for (const char* kind : kReducible)
    for (IfcA2LNode* b : Blocks(module, kind))
      if (b->GetItem(0)) objects[kind].insert(ItemText(b, 0));
  return objects;
}

using Kinds = std::vector<const char*>;
// A name that may be any of the three: only the first kind that has it counts.
const Kinds kAnyObject = {"MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS"};

// Calls f(kinds, item) for every reference of the object block of kind: an
// item naming an object of one of kinds (positional and keyword items, and the
// identifiers of reference lists).
template <class F>
void ForEachReference(const std::string& kind, IfcA2LNode* block, F&& f) {
  auto item = [&](Kinds kinds, IfcA2LNode* i) {
    if (i) f(kinds, i);
  };
  auto list = [&](Kinds kinds, const char* name) {
    IfcA2LNode* l = block->FindBlock(name, 0);
    for (uint32_t i = 0; l && l->GetItem(i); ++i)
      if (l->GetItem(i)->GetKind() == e_LIdentifier) f(kinds, l->GetItem(i));
  };
  const Kinds characteristics = {"CHARACTERISTIC", "AXIS_PTS"};
  auto axisDescr = [&](IfcA2LNode* axis) {
    item({"MEASUREMENT"}, axis->GetItem(1));
    item({"COMPU_METHOD"}, axis->GetItem(2));
    item({"AXIS_PTS"}, axis->GetKeywordItem("AXIS_PTS_REF", 0, 1));
    item({"CHARACTERISTIC"}, axis->GetKeywordItem("CURVE_AXIS_REF", 0, 1));
  };
  if (kind == "CHARACTERISTIC") {
    item({"RECORD_LAYOUT"}, block->GetItem(4));
    item({"COMPU_METHOD"}, block->GetItem(6));
    item({"MEASUREMENT"}, block->GetKeywordItem("COMPARISON_QUANTITY", 0, 1));
    for (IfcA2LNode* axis : Blocks(block, "AXIS_DESCR")) axisDescr(axis);
    list({"FUNCTION"}, "FUNCTION_LIST");
    list({"CHARACTERISTIC"}, "DEPENDENT_CHARACTERISTIC");
    list({"CHARACTERISTIC"}, "VIRTUAL_CHARACTERISTIC");
    list(kAnyObject, "MAP_LIST");
  } else if (kind == "AXIS_PTS") {
    item({"MEASUREMENT"}, block->GetItem(3));
    item({"RECORD_LAYOUT"}, block->GetItem(4));
    item({"COMPU_METHOD"}, block->GetItem(6));
    list({"FUNCTION"}, "FUNCTION_LIST");
  } else if (kind == "MEASUREMENT") {
    item({"COMPU_METHOD"}, block->GetItem(3));
    list({"FUNCTION"}, "FUNCTION_LIST");
    list({"MEASUREMENT"}, "VIRTUAL");
  } else if (kind == "COMPU_METHOD") {
    item({"COMPU_TAB", "COMPU_VTAB", "COMPU_VTAB_RANGE"}, block->GetKeywordItem("COMPU_TAB_REF", 0, 1));
    item({"COMPU_TAB", "COMPU_VTAB", "COMPU_VTAB_RANGE"}, block->GetKeywordItem("STATUS_STRING_REF", 0, 1));
    item({"UNIT"}, block->GetKeywordItem("REF_UNIT", 0, 1));
  } else if (kind == "UNIT") {
    item({"UNIT"}, block->GetKeywordItem("REF_UNIT", 0, 1));
  } else if (kind == "GROUP") {
    list(characteristics, "REF_CHARACTERISTIC");
    list({"MEASUREMENT"}, "REF_MEASUREMENT");
    list({"GROUP"}, "SUB_GROUP");
    list({"FUNCTION"}, "FUNCTION_LIST");
  } else if (kind == "FUNCTION") {
    list(characteristics, "DEF_CHARACTERISTIC");
    list(characteristics, "REF_CHARACTERISTIC");
    for (const char* l : {"IN_MEASUREMENT", "OUT_MEASUREMENT", "LOC_MEASUREMENT"}) list({"MEASUREMENT"}, l);
    list({"FUNCTION"}, "SUB_FUNCTION");
  } else if (kind == "TYPEDEF_MEASUREMENT") {  // blocks that are always written
    item({"COMPU_METHOD"}, block->GetItem(3));
  } else if (kind == "TYPEDEF_CHARACTERISTIC") {
    item({"RECORD_LAYOUT"}, block->GetItem(3));
    item({"COMPU_METHOD"}, block->GetItem(5));
    for (IfcA2LNode* axis : Blocks(block, "AXIS_DESCR")) axisDescr(axis);
  } else if (kind == "TYPEDEF_AXIS") {
    item({"MEASUREMENT"}, block->GetItem(2));
    item({"RECORD_LAYOUT"}, block->GetItem(3));
    item({"COMPU_METHOD"}, block->GetItem(5));
  } else if (kind == "FRAME") {
    for (uint32_t i = 1; block->GetItem(i); ++i)
      if (block->GetItem(i)->GetKind() == e_LIdentifier) f(kAnyObject, block->GetItem(i));
  } else if (kind == "TRANSFORMER") {
    list(kAnyObject, "TRANSFORMER_IN_OBJECTS");
    list(kAnyObject, "TRANSFORMER_OUT_OBJECTS");
  } else if (kind == "VARIANT_CODING") {
    for (IfcA2LNode* v : Blocks(block, "VAR_CHARACTERISTIC")) item(kAnyObject, v->GetItem(0));
    for (IfcA2LNode* c : Blocks(block, "VAR_CRITERION")) {
      item({"MEASUREMENT"}, c->GetKeywordItem("VAR_MEASUREMENT", 0, 1));
      item({"CHARACTERISTIC"}, c->GetKeywordItem("VAR_SELECTION_CHARACTERISTIC", 0, 1));
    }
  }
}

// Blocks of the module that are always written and name objects.
const char* const kWrittenReferrers[] = {"TYPEDEF_MEASUREMENT", "TYPEDEF_CHARACTERISTIC", "TYPEDEF_AXIS", "FRAME",
                                         "TRANSFORMER", "VARIANT_CODING"};

// Number of references in the objects of module that name an object of it.
size_t ResolvedReferences(IfcA2LNode* module) {
  ObjectSet objects = ObjectsOf(module);
  size_t resolved = 0;
  for (const char* kind : kReducible)
    for (IfcA2LNode* b : Blocks(module, kind))
      ForEachReference(kind, b, [&](const Kinds& kinds, IfcA2LNode* item) {
        for (const char* k : kinds)
          if (objects[k].count(Text(item))) {
            ++resolved;
            break;
          }
      });
  return resolved;
}

// What the named objects depend on, by the reference rules of the reducer,
// computed to a fixed point over the module of the input. Groups and
// functions are left out, apart from the functions listed by kept objects.
ObjectSet Dependencies(IfcA2LNode* module, const std::string& measurement, const std::string& characteristic) {
  ObjectSet objects = ObjectsOf(module), kept;
  size_t count = 0;
  auto add = [&](const char* kind, const std::string& name) {
    if (objects[kind].count(name) && kept[kind].insert(name).second) ++count;
  };
  auto addReference = [&](const Kinds& kinds, IfcA2LNode* item) {
    for (const char* k : kinds) {
      if (kinds == kAnyObject && objects[k].count(Text(item))) return add(k, Text(item));
      add(k, Text(item));
    }
  };
  add("MEASUREMENT", measurement);
  add("CHARACTERISTIC", characteristic);
  for (const char* kind : kWrittenReferrers)
    for (IfcA2LNode* b : Blocks(module, kind)) ForEachReference(kind, b, addReference);
  for (size_t before = 0; before != count;) {
    before = count;
    ObjectSet snapshot = kept;
    for (const char* kind : {"CHARACTERISTIC", "AXIS_PTS", "MEASUREMENT", "COMPU_METHOD", "UNIT"})
      for (const std::string& name : snapshot[kind])
        ForEachReference(kind, module->FindNamedBlock(kind, name.c_str()), addReference);
  }
  return kept;
}

// The first child block of module named keyword that has a name.
std::string FirstName(IfcA2LNode* module, const char* keyword) {
  for (IfcA2LNode* b : Blocks(module, keyword))
    if (b->GetItem(0)) return ItemText(b, 0);
  return "";
}

// Number of blocks of each name under node, leaving out the objects of the
// reducible kinds of module that are not in kept.
void CountKeptBlocks(IfcA2LNode* node, IfcA2LNode* module, ObjectSet& kept, std::map<std::string, uint64_t>* counts) {
  for (uint32_t i = 0; node->GetItem(i); ++i) {
    IfcA2LNode* c = node->GetItem(i);
    if (c->GetKind() != e_LBlock) continue;
    if (node == module) {
      bool dropped = false;
      for (const char* kind : kReducible)
        if (Text(c) == kind) dropped = !c->GetItem(0) || !kept[kind].count(ItemText(c, 0));
      if (dropped) continue;
    }
    ++(*counts)[Text(c)];
    CountKeptBlocks(c, module, kept, counts);
  }
}

// Scrambles and reduces the file at path (loaded into input) into dir.
void CheckFile(const std::string& path, host::LoadedDb& input, const host::TempDir& dir) {
  const std::regex neutral("(meas|charac|axispts|cm|ct|cvt|cvtr|reclay|fct|grp)_[0-9]+");
  const std::string scrambled = dir / "scrambled.a2l", reduced = dir / "reduced.a2l";
  IfcA2LNode* root = input.db()->GetRootNode();
  IfcA2LNode* module = root->FindBlock("PROJECT", 0)->FindBlock("MODULE", 0);

  {
    SCOPED_TRACE("scrambled");
    ASSERT_EQ(A2LFileScrambler(path.c_str(), scrambled.c_str()), A2L_OK);
    Output out(scrambled);
    ASSERT_EQ(out.result(), A2L_OK);
    std::map<std::string, uint64_t> before, after;
    CountBlocks(root, &before);
    CountBlocks(out.root(), &after);
    EXPECT_EQ(after, before);
    // Node for node the same, apart from identifiers given neutral names.
    std::vector<IfcA2LNode*> a, b;
    Nodes(root, &a);
    Nodes(out.root(), &b);
    ASSERT_EQ(a.size(), b.size());
    size_t renamed = 0, mismatches = 0;
    for (size_t i = 0; i < a.size() && mismatches < 5; ++i) {
      if (!a[i] || !b[i]) {
        if (a[i] != b[i]) {
          ++mismatches;
          ADD_FAILURE() << "structure differs at node " << i;
        }
        continue;
      }
      if (a[i]->GetKind() != b[i]->GetKind()) {
        ++mismatches;
        ADD_FAILURE() << "kind differs at node " << i;
        continue;
      }
      const std::string ta = Text(a[i]), tb = Text(b[i]);
      if (ta == tb) continue;
      if (a[i]->GetKind() == e_LIdentifier && std::regex_match(tb, neutral)) {
        ++renamed;
        continue;
      }
      ++mismatches;
      ADD_FAILURE() << "'" << ta << "' written as '" << tb << "'";
    }
    EXPECT_EQ(mismatches, 0u);
    if (!Blocks(module, "MEASUREMENT").empty() || !Blocks(module, "CHARACTERISTIC").empty()) {
      EXPECT_GT(renamed, 0u);
    }
    // Renamed objects are still found through every reference to them.
    EXPECT_EQ(ResolvedReferences(out.module()), ResolvedReferences(module));
  }

  {
    SCOPED_TRACE("reduced");
    const std::string measurement = FirstName(module, "MEASUREMENT");
    const std::string characteristic = FirstName(module, "CHARACTERISTIC");
    ASSERT_EQ(A2LFileReducer(path.c_str(), reduced.c_str(), measurement.c_str(), characteristic.c_str()),
              A2L_OK);
    Output out(reduced);
    ASSERT_EQ(out.result(), A2L_OK);
    ASSERT_NE(out.module(), nullptr);
    ObjectSet expected = Dependencies(module, measurement, characteristic);
    ObjectSet written = ObjectsOf(out.module());
    if (!measurement.empty()) {
      EXPECT_TRUE(written["MEASUREMENT"].count(measurement)) << measurement;
    }
    if (!characteristic.empty()) {
      EXPECT_TRUE(written["CHARACTERISTIC"].count(characteristic)) << characteristic;
    }
    for (const char* kind : kReducible) {
      SCOPED_TRACE(kind);
      const std::string k = kind;
      if (k == "GROUP") continue;
      if (k == "FUNCTION") {
        // Listed functions are kept; more may be kept for listing kept objects.
        for (const std::string& name : expected[k]) EXPECT_TRUE(written[k].count(name)) << name;
        continue;
      }
      EXPECT_EQ(written[k], expected[k]);
    }
    // Groups are written when they list something kept, and list nothing else.
    for (IfcA2LNode* group : Blocks(out.module(), "GROUP")) {
      SCOPED_TRACE(ItemText(group, 0));
      bool listsKept = false;
      for (auto [list, kind] : {std::pair{"REF_CHARACTERISTIC", "CHARACTERISTIC"}, {"REF_MEASUREMENT", "MEASUREMENT"},
                                {"SUB_GROUP", "GROUP"}, {"FUNCTION_LIST", "FUNCTION"}}) {
        IfcA2LNode* items = group->FindBlock(list, 0);
        for (uint32_t i = 0; items && items->GetItem(i); ++i) {
          bool kept = written[kind].count(Text(items->GetItem(i))) != 0;
          listsKept = listsKept || kept;
          if (std::string(kind) != "FUNCTION" && items->GetItem(i)->GetKind() == e_LIdentifier) {
            EXPECT_TRUE(kept) << list << " " << Text(items->GetItem(i));
          }
        }
      }
      // A group that user rights name is kept for them.
      for (IfcA2LNode* rights : Blocks(module, "USER_RIGHTS"))
        for (IfcA2LNode* refs : Blocks(rights, "REF_GROUP"))
          for (uint32_t i = 0; refs->GetItem(i); ++i) listsKept = listsKept || Text(refs->GetItem(i)) == ItemText(group, 0);
      EXPECT_TRUE(listsKept);
    }
    // Every other block is copied: the input's blocks less the dropped objects.
    std::map<std::string, uint64_t> expectedBlocks, writtenBlocks;
    CountKeptBlocks(root, module, written, &expectedBlocks);
    CountBlocks(out.root(), &writtenBlocks);
    EXPECT_EQ(writtenBlocks, expectedBlocks);
  }
}

}  // namespace

TEST(CorpusTools, ScrambleAndReduceEveryTopLevelFile) {
  VARNEL_REQUIRE_CORPUS();
  const std::vector<std::string> files = TopLevelFiles();
  ASSERT_FALSE(files.empty());
  host::TempDir dir;
  int tested = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string path = corpus::Folder() + "/" + file;
    host::LoadedDb input;
    input.SetReaderConfig("");
    input.cfg()->SetFileName(path.c_str());
    if (input.db()->Load() != A2L_OK) continue;
    ++tested;
    CheckFile(path, input, dir);
  }
  EXPECT_GE(tested, 25);
  std::printf("[ tools    ] %d corpus files scrambled and reduced\n", tested);
}
