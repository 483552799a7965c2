// Every calibration object of every top-level corpus file through the shared
// object walk (object_walker.h): each MEASUREMENT, CHARACTERISTIC, AXIS_PTS,
// RECORD_LAYOUT, COMPU_METHOD, COMPU_TAB, COMPU_VTAB, COMPU_VTAB_RANGE, GROUP
// and FUNCTION opened by the names the module's enumerators list, every
// accessor called (with null out-arguments too), with the objects they refer
// to, and the module parameters with their memory description under each
// protocol. Checked: every listed name opens, the walk finds nothing wrong,
// and it reached every kind of object somewhere in the corpus.
#include <gtest/gtest.h>

#include "corpus_list.h"
#include "database_support.h"
#include <varnel/varnel.h>

#include <cstdint>
#include <string>
#include <vector>

#include "object_walker.h"

namespace {

using corpus::TopLevelFile;

// Objects created, per interface, over the whole run.
struct Reached {
  std::vector<std::string> kinds;
  std::vector<uint64_t> counts;
  void Add(const walk::Walker& walker) {
    for (const std::string& kind : walker.KindsSeen()) {
      size_t i = 0;
      while (i < kinds.size() && kinds[i] != kind) ++i;
      if (i == kinds.size()) {
        kinds.push_back(kind);
        counts.push_back(0);
      }
      counts[i] += walker.Created(kind);
    }
  }
  uint64_t Of(const std::string& kind) const {
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] == kind) return counts[i];
    return 0;
  }
};

// Walks every module of a file; false when the file does not load.
bool WalkFile(const std::string& path, Reached& reached) {
  IfcA2L_Database* db = host::LoadedFile(path, ::testing::TempDir() + "varnel_corpus_objects_no_reader.cfg");
  if (!db) return false;
  walk::Limits limits;
  limits.maxObjects = UINT32_MAX;
  limits.maxNamesPerKind = UINT32_MAX;
  limits.maxDepth = 3;  // the objects of a module (1), their parts and what they refer to (2, 3)
  limits.listedNamesOpen = true;
  limits.exhaustive = true;
  walk::Walker walker(limits);
  walker.WalkDatabase(db);
  for (const std::string& p : walker.problems()) ADD_FAILURE() << p;
  reached.Add(walker);
  db->Release();
  return true;
}

// One walk over every file that loads (loading itself is checked elsewhere),
// then: the walk reached every kind of object somewhere in the corpus.
TEST(CorpusObjects, EveryObjectOfEveryFileOpensAndAnswers) {
  VARNEL_REQUIRE_CORPUS();
  std::vector<TopLevelFile> files = corpus::TopLevelFiles();
  ASSERT_FALSE(files.empty());
  Reached reached;
  uint32_t walked = 0;
  for (const TopLevelFile& file : files) {
    SCOPED_TRACE(file.path);
    if (WalkFile(corpus::Folder() + "/" + file.path, reached)) ++walked;
  }
  EXPECT_GT(walked, files.size() / 2);
  EXPECT_GT(reached.Of("IA2L_MEASUREMENT"), 10000u);
  EXPECT_GT(reached.Of("IA2L_CHARACTERISTIC"), 5000u);
  for (const char* kind : {"IA2L_AXIS_PTS", "IA2L_AXIS_DESCR", "IA2L_RECORD_LAYOUT", "IA2L_COMPU_METHOD",
                           "IA2L_COMPU_TAB", "IA2L_COMPU_VTAB", "IA2L_COMPU_VTAB_RANGE", "IA2L_GROUP",
                           "IA2L_FUNCTION", "IA2L_MEMORY_SEGMENT"})
    EXPECT_GT(reached.Of(kind), 0u) << kind;
  // (The corpus's VARIANT_CODING blocks are incomplete: no criterion list is
  // expected from them, only that asking for one is safe.)
  RecordProperty("files", std::to_string(walked));
  RecordProperty("measurements", std::to_string(reached.Of("IA2L_MEASUREMENT")));
  RecordProperty("characteristics", std::to_string(reached.Of("IA2L_CHARACTERISTIC")));
  RecordProperty("variantLists", std::to_string(reached.Of("IA2L_VAR_CRITERION_OBJECT_LIST")));
}

}  // namespace
