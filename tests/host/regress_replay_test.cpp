// Replays the inputs under tests/data/regress (each once made a fuzz target
// fail) the way the fuzz targets use them: load from a buffer and reach every
// object, then the reducer and the scrambler on the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database_support.h"
#include "object_walker.h"

namespace {

std::vector<std::string> RegressionInputs() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(VARNEL_TEST_DATA) + "/regress"))
    if (e.is_regular_file()) files.push_back(e.path().string());
  return files;
}

TEST(RegressionInputs, LoadAndReachEveryObject) {
  std::vector<std::string> files = RegressionInputs();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string text = host::ReadFile(file);
    for (int32_t moduleRequired : {1, 0}) {
      IfcA2L_Database* db = A2LQueryDatabase();
      ASSERT_TRUE(db);
      db->GetConfig()->SetReaderConfigFile((file + ".no-reader-cfg").c_str());
      db->GetConfig()->SetModuleRequired(moduleRequired);
      db->GetConfig()->SetMemoryBuffer(text.data(), static_cast<uint32_t>(text.size()));
      int32_t rc = db->Load();
      EXPECT_TRUE(rc == A2L_OK || rc == A2L_E_PARSE || rc == A2L_E_NO_MODULE) << rc;
      walk::Walker walker;
      walker.WalkDatabase(db);
      for (const std::string& p : walker.problems()) ADD_FAILURE() << p;
      EXPECT_EQ(db->Release(), 0);
    }
  }
}

// The tools' output of a file they accept reads back.
TEST(RegressionInputs, FileToolsWriteFilesThatReadBack) {
  host::TempDir dir;
  const std::string out = dir / "out.a2l";
  for (const std::string& file : RegressionInputs()) {
    SCOPED_TRACE(file);
    int32_t reduced = A2LFileReducer(file.c_str(), out.c_str(), "m,Speed", "Map");
    EXPECT_TRUE(reduced == A2L_OK || reduced == A2L_E_PARSE || reduced == A2L_E_NO_MODULE) << reduced;
    int32_t scrambled = A2LFileScrambler(file.c_str(), out.c_str());
    EXPECT_TRUE(scrambled == A2L_OK || scrambled == A2L_E_PARSE || scrambled == A2L_E_NO_MODULE) << scrambled;
    if (scrambled == A2L_OK || scrambled == A2L_E_NO_MODULE) {
      IfcA2L_Database* db = A2LQueryDatabase();
      db->GetConfig()->SetReaderConfigFile((dir / "no-reader.cfg").c_str());
      db->GetConfig()->SetModuleRequired(0);
      db->GetConfig()->SetFileName(out.c_str());
      int32_t rc = db->Load();
      EXPECT_TRUE(rc == A2L_OK || rc == A2L_E_SOURCE) << rc;  // A2L_E_SOURCE: nothing to write
      db->Release();
    }
  }
}

}  // namespace
