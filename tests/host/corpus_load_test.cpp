// Every top-level file of the shared corpus loads from its file and from a
// memory buffer with the listed result; each file that loads lists its
// modules, opens each and enumerates every indexed kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <ostream>

#include "corpus_list.h"
#include "database_support.h"

using host::LoadedDb;
using host::ReadFile;

namespace {

using corpus::TopLevelFiles;
using CorpusFile = corpus::TopLevelFile;

const char* const kIndexedKinds[] = {
    "MEASUREMENT", "CHARACTERISTIC", "UNIT",     "COMPU_METHOD", "RECORD_LAYOUT",
    "COMPU_TAB",   "COMPU_VTAB",     "COMPU_VTAB_RANGE", "AXIS_PTS", "GROUP",
    "FUNCTION",    "XCP_ON_CAN",     "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI",
};

// The working directory for the length of a scope.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) {
    if (getcwd(saved_, sizeof saved_) && chdir(dir.c_str()) == 0) changed_ = true;
  }
  ~WorkingDirectory() {
    if (changed_ && chdir(saved_) != 0) ADD_FAILURE() << "cannot return to " << saved_;
  }
  bool changed() const { return changed_; }

 private:
  char saved_[PATH_MAX] = {0};
  bool changed_ = false;
};

// Opens every module and enumerates every kind: counts agree with the names
// handed out, names fit the announced length, and every measurement name
// (array elements included) leads back to a measurement.
void CheckModules(IfcA2L_Database* db) {
  std::vector<std::string> modules = host::Names(db->CreateModuleEnumerator());
  EXPECT_FALSE(modules.empty());
  for (const std::string& name : modules) {
    SCOPED_TRACE("module " + name);
    IfcA2L_ECU* ecu = db->OpenModule(name.c_str());
    ASSERT_NE(ecu, nullptr);
    EXPECT_EQ(name, ecu->GetName());
    for (const char* kind : kIndexedKinds) {
      SCOPED_TRACE(kind);
      IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator(kind);
      ASSERT_NE(e, nullptr);
      const uint32_t count = e->GetCount();
      const uint32_t maxLength = e->GetMaxNameLength();
      EXPECT_GE(maxLength, 1u);
      uint32_t seen = 0, tooLong = 0, notFound = 0;
      const char* n = nullptr;
      while (e->Next(&n) == 1) {
        ++seen;
        if (std::strlen(n) + 1 > maxLength) ++tooLong;
        if (std::strcmp(kind, "MEASUREMENT") == 0) {
          IfcA2L_MEASUREMENT* m = ecu->GetMeasurement(n);
          if (m)
            m->Release();
          else
            ++notFound;
        }
      }
      e->Release();
      EXPECT_EQ(seen, count);
      EXPECT_EQ(tooLong, 0u);
      EXPECT_EQ(notFound, 0u);
    }
    ecu->Release();
  }
}

class CorpusLoad : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusLoad, FromFileAndFromBuffer) {
  const CorpusFile& file = GetParam();
  const std::string path = corpus::Folder() + "/" + file.path;
  {
    SCOPED_TRACE("file");
    LoadedDb db;
    db.SetReaderConfig("");
    db.cfg()->SetFileName(path.c_str());
    ASSERT_EQ(db.db()->Load(), file.expected);
    if (file.expected == A2L_OK) CheckModules(db.db());
  }
  {
    // Includes of a buffer resolve against the working directory: load it
    // from the file's own folder.
    SCOPED_TRACE("buffer");
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty());
    WorkingDirectory cwd(path.substr(0, path.rfind('/')));
    ASSERT_TRUE(cwd.changed());
    LoadedDb db;
    db.SetReaderConfig("");
    db.cfg()->SetMemoryBuffer(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(db.db()->Load(), file.expected);
    if (file.expected == A2L_OK) CheckModules(db.db());
  }
}

// The first half of a file (cut after a line end, inside its first block),
// is a parse error that names the last line read: never a smaller file that
// loads.
TEST_P(CorpusLoad, FirstHalfIsAParseErrorAtItsLastLine) {
  const CorpusFile& file = GetParam();
  const std::string path = file.FullPath();
  std::string text = ReadFile(path);
  // Half the file, and at least the line of the first block.
  const size_t lineEnd = text.find('\n', std::max(text.size() / 2, text.find("/begin")));
  ASSERT_NE(lineEnd, std::string::npos);
  text.resize(lineEnd + 1);
  // Lines as the reader counts them: at LF, at a CR not followed by LF.
  int64_t lastLine = 1;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++lastLine;
  host::TempDir logDir;
  const std::string log = logDir / "cut.log";
  WorkingDirectory cwd(path.substr(0, path.rfind('/')));
  ASSERT_TRUE(cwd.changed());
  LoadedDb db;
  EXPECT_EQ(db.LoadText(text, host::LoggingConfig("ENABLE 1 USEA2LNAME 0 LOGNAME \"" + log +
                                                  "\" OVERWRITEEXISTING 1")),
            A2L_E_PARSE);
  EXPECT_EQ(ReadFile(log), "Error while reading the A2L file: \":memory:\" at line=" + std::to_string(lastLine) +
                               ".\r\n");
}

std::string TestName(const ::testing::TestParamInfo<CorpusFile>& info) {
  std::string name = std::to_string(info.index) + "_";
  const std::string& p = info.param.path;
  for (size_t i = p.rfind('/') + 1; i < p.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    name += std::isalnum(c) ? static_cast<char>(c) : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(TopLevel, CorpusLoad, ::testing::ValuesIn(TopLevelFiles()), TestName);

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusLoad);  // no corpus: CorpusLoadList says so

TEST(CorpusLoadList, IsNotEmpty) {
  VARNEL_REQUIRE_CORPUS();
  EXPECT_GT(TopLevelFiles().size(), 20u);
}

}  // namespace
