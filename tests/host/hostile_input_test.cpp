// Hostile inputs through the public interface: each gives its documented
// result, with no crash, hang or runaway memory, and the database stays
// usable (the tree of a failed load is walked as a host may walk it).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corpus_list.h"
#include "database_support.h"
#include "object_walker.h"

using host::LoadedDb;
using host::ModuleText;
using host::Names;

namespace {

// Walks whatever a load left (modules, objects, tree) with a small budget.
void WalkQuickly(IfcA2L_Database* db) {
  walk::Limits limits;
  limits.maxObjects = 300;
  limits.maxNodes = 2000;
  limits.maxNamesPerKind = 20;
  walk::Walker walker(limits);
  walker.WalkDatabase(db);
  for (const std::string& p : walker.problems()) ADD_FAILURE() << p;
}

// Every prefix of a real file (12869 bytes, with an /include), as a file
// beside its include target: a prefix that ends inside the PROJECT is a parse
// error, never a smaller file that loads.
TEST(HostileInput, TruncationAtEveryByte) {
  VARNEL_REQUIRE_CORPUS();
  const std::string corpus = corpus::Folder() + "/christoph2__pyA2L/examples/";
  const std::string text = host::ReadFile(corpus + "engine_ecu.a2l");
  ASSERT_GT(text.size(), 10000u);
  host::TempDir dir;
  host::WriteFile(dir / "supp1_if.aml", host::ReadFile(corpus + "supp1_if.aml"));
  // Before the first "/begin" is complete nothing is open; from the end of
  // the last "/end PROJECT" on everything is closed.
  const size_t opened = text.find("/begin") + std::strlen("/begin");
  const size_t closed = text.rfind("/end PROJECT") + std::strlen("/end PROJECT");
  ASSERT_LT(opened, closed);
  const std::string path = dir / "cut.a2l";
  const std::string cfg = dir / "no-reader.cfg";
  for (size_t n = 0; n <= text.size(); ++n) {
    host::WriteFile(path, text.substr(0, n));
    IfcA2L_Database* db = A2LQueryDatabase();
    ASSERT_TRUE(db);
    db->GetConfig()->SetReaderConfigFile(cfg.c_str());
    db->GetConfig()->SetFileName(path.c_str());
    const int32_t rc = db->Load();
    const int32_t expected = n == 0 ? A2L_E_SOURCE : n < opened ? A2L_E_NO_MODULE : n < closed ? A2L_E_PARSE : A2L_OK;
    EXPECT_EQ(rc, expected) << "prefix of " << n << " bytes";
    if (n % 16 == 0 || n + 64 > text.size()) WalkQuickly(db);
    EXPECT_EQ(db->Release(), 0);
    if (HasFailure()) break;
  }
}

// NUL bytes separate tokens like blanks; a NUL that would end a text early
// (inside a quoted string, or from an escape) stops the load at its line, so
// no text the host reads is shorter than the one the library stores.
TEST(HostileInput, NulBytesInsideTokensAndStrings) {
  using namespace std::string_literals;
  const std::string body =
      "/begin MEASUREMENT Spe\0\0ed \"long identifier\" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS 0x1\0" "0"
      " /end MEASUREMENT\0\0"s;
  {
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(body));
    ASSERT_TRUE(ecu);
    // The name is "Spe"; "ed" is the next item, so the positions shift by one.
    IfcA2L_MEASUREMENT* m = ecu->GetMeasurement("Spe");
    ASSERT_TRUE(m);
    EXPECT_STREQ(m->GetLongIdentifier(), "ed");
    uint32_t address = 7;
    EXPECT_EQ(m->GetEcuAddress(&address), A2L_OK);
    EXPECT_EQ(address, 1u);  // "0x1" NUL "0": two tokens
    m->Release();
    WalkQuickly(db.db());
  }
  const std::string hidden[] = {"/begin MODULE M\0odule \"\"\n\"a\0b\" /end MODULE"s,
                                "/begin MODULE M \"\"\n\"a\\0x00b\" /end MODULE"s,
                                "/begin MODULE M \"\"\nx\\0x00y /end MODULE"s};
  for (const std::string& module : hidden) {
    SCOPED_TRACE(testing::PrintToString(module));
    LoadedDb db;
    const std::string text = "/begin PROJECT P \"\"\n" + module + "\n/end PROJECT\n";
    EXPECT_EQ(db.LoadFile("nul.a2l", text, host::LoggingConfig(host::kLogAll)), A2L_E_PARSE);
    EXPECT_EQ(host::ReadFile(db.dir() / "nul.log"),
              "Error while reading the A2L file: \"" + (db.dir() / "nul.a2l") + "\" at line=3.\r\n");
  }
}

TEST(HostileInput, OneTokenOf64MiB) {
  const std::string big(64u << 20, 'x');
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(big + " /begin MEASUREMENT m \"\" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT"));
  ASSERT_TRUE(ecu);
  IfcA2LNode* module = db.db()->GetRootNode()->Query("B(PROJECT).B(MODULE)");
  ASSERT_TRUE(module);
  ASSERT_TRUE(module->GetItem(2));
  EXPECT_EQ(std::strlen(module->GetItem(2)->GetText()), big.size());
  IfcA2L_MEASUREMENT* m = ecu->GetMeasurement("m");
  ASSERT_TRUE(m);
  m->Release();
  // As a name, too: a block named by the huge token.
  LoadedDb named;
  ASSERT_EQ(named.LoadText(ModuleText("/begin MEASUREMENT " + big + " \"\" UBYTE NO_COMPU_METHOD 0 0 0 1 /end MEASUREMENT")),
            A2L_OK);
  IfcA2L_ECU* e = named.db()->OpenModule("M");
  ASSERT_TRUE(e);
  EXPECT_EQ(Names(e->CreateEnumerator("MEASUREMENT")).at(0).size(), big.size());
  IfcA2L_MEASUREMENT* huge = e->GetMeasurement(big.c_str());
  ASSERT_TRUE(huge);
  huge->Release();
  e->Release();
}

TEST(HostileInput, BlockWithAMillionChildren) {
  std::string body;
  body.reserve(12u << 20);
  for (int i = 0; i < 500000; ++i) body += "k /begin X /end X\n";
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_TRUE(ecu);
  IfcA2LNode* module = db.db()->GetRootNode()->Query("B(PROJECT).B(MODULE)");
  ASSERT_TRUE(module);
  EXPECT_EQ(module->CountBlocks("X"), 500000u);
  EXPECT_EQ(module->CountKeywords("k"), 500000u);
  EXPECT_TRUE(module->GetItem(1000001));  // name, long identifier, a million children
  EXPECT_FALSE(module->GetItem(1000002));
  EXPECT_TRUE(module->FindBlock("X", 499999));
  EXPECT_EQ(Names(ecu->CreateEnumerator("X")).size(), 0u);  // blocks without a name list nothing
  EXPECT_EQ(Names(ecu->CreateEnumerator("MEASUREMENT")).size(), 0u);
}

// Nesting deeper than the reader takes is a parse error, not a stack
// overflow; what was read stays walkable.
TEST(HostileInput, AMillionNestedBlocks) {
  std::string text = "/begin PROJECT P \"\" /begin MODULE M \"\" ";
  text.reserve(10u << 20);
  for (int i = 0; i < 1000000; ++i) text += "/begin B ";
  LoadedDb db;
  EXPECT_EQ(db.LoadText(text), A2L_E_PARSE);
  WalkQuickly(db.db());
  // The tree of the failed load holds the module, which opens and answers.
  if (IfcA2L_ECU* ecu = db.db()->OpenModule("M")) {
    EXPECT_EQ(Names(ecu->CreateEnumerator("B")), std::vector<std::string>{"B"});  // item 0 is the inner B
    ecu->Release();
  }
}

TEST(HostileInput, IncludeCyclesAndBadIncludeTargets) {
  host::TempDir dir;
  host::WriteFile(dir / "self.a2l", ModuleText("/include self.a2l"));
  host::WriteFile(dir / "ping.a2l", ModuleText("/include pong.a2l"));
  host::WriteFile(dir / "pong.a2l", "x /include ping.a2l\n");
  host::WriteFile(dir / "empty.a2l", "");
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  host::WriteFile(dir / "dir.a2l", ModuleText("/include folder"));
  host::WriteFile(dir / "missing.a2l", ModuleText("/include no-such-file.a2l"));
  host::WriteFile(dir / "empty_inc.a2l", ModuleText("/include empty.a2l"));
  // Not regular files: read whole they would block the load or never end.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  host::WriteFile(dir / "fifo_inc.a2l", ModuleText("/include fifo"));
  host::WriteFile(dir / "device_inc.a2l", ModuleText("/include /dev/zero"));
  for (const char* name : {"self.a2l", "ping.a2l", "dir.a2l", "missing.a2l", "empty_inc.a2l", "fifo_inc.a2l",
                           "device_inc.a2l"}) {
    SCOPED_TRACE(name);
    IfcA2L_Database* db = A2LQueryDatabase();
    ASSERT_TRUE(db);
    db->GetConfig()->SetReaderConfigFile((dir / "no-reader.cfg").c_str());
    db->GetConfig()->SetFileName((dir / name).c_str());
    EXPECT_EQ(db->Load(), A2L_E_PARSE);
    WalkQuickly(db);
    EXPECT_EQ(db->Release(), 0);
  }
}

// A main source that is not a regular file is refused at once, as one that
// cannot be opened.
TEST(HostileInput, MainSourceThatIsNotARegularFile) {
  host::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  for (const std::string& path : {dir / "fifo", std::string("/dev/zero"), std::string("/dev/null"), dir.path()}) {
    SCOPED_TRACE(path);
    LoadedDb db;
    db.SetReaderConfig("");
    db.cfg()->SetFileName(path.c_str());
    EXPECT_EQ(db.db()->Load(), A2L_E_SOURCE);
  }
}

// For the length of a scope, the process may open only `spare` more files:
// the limit is lowered and every other free descriptor taken.
class DescriptorsLeft {
 public:
  explicit DescriptorsLeft(int spare) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 2;
    if (DIR* fds = opendir("/proc/self/fd")) {
      while (dirent* entry = readdir(fds)) highest = std::max(highest, std::atoi(entry->d_name));
      closedir(fds);
    }
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 1 + spare);
    limited_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
    for (int i = 0; i < spare && !taken_.empty(); ++i) {
      close(taken_.back());
      taken_.pop_back();
    }
  }
  ~DescriptorsLeft() {
    for (int fd : taken_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool limited() const { return limited_; }

 private:
  rlimit saved_{};
  bool limited_ = false;
  std::vector<int> taken_;
};

// An included file is closed once it has been read, so a long run of includes
// needs no more descriptors than one; when none is left, the log says so.
TEST(HostileInput, IncludesAndFileDescriptors) {
  LoadedDb db;
  std::string text = "/begin PROJECT P \"\"\n/begin MODULE M \"\"\n";
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "m" + std::to_string(i) + ".a2l";
    host::WriteFile(db.dir() / name, "/begin MEASUREMENT m" + std::to_string(i) +
                                         " \"\" UBYTE NO_COMPU_METHOD 0 0 0 255 /end MEASUREMENT\n");
    text += "/include " + name + "\n";
  }
  text += "/end MODULE\n/end PROJECT\n";
  {
    DescriptorsLeft left(4);
    ASSERT_TRUE(left.limited());
    ASSERT_EQ(db.LoadFile("many.a2l", text), A2L_OK);
  }
  IfcA2L_ECU* ecu = db.db()->OpenModule("M");
  ASSERT_TRUE(ecu);
  EXPECT_EQ(Names(ecu->CreateEnumerator("MEASUREMENT")).size(), 1000u);
  ecu->Release();

  LoadedDb none;
  host::WriteFile(none.dir() / "inc.a2l", "/begin MODULE M \"\" /end MODULE\n");
  const std::string main = "/begin PROJECT P \"\"\n/include inc.a2l\n/end PROJECT\n";
  {
    // The reader configuration and the main file are read; the log takes one.
    DescriptorsLeft left(2);
    ASSERT_TRUE(left.limited());
    EXPECT_EQ(none.LoadFile("main.a2l", main, host::LoggingConfig(host::kLogAll)), A2L_E_PARSE);
  }
  EXPECT_EQ(host::ReadFile(none.dir() / "main.log"),
            "Error while reading the A2L file: \"" + (none.dir() / "main.a2l") +
                "\" at line=2.\r\nThe process has no file descriptor left to open the included file.\r\n");
}

// The note about the reserved escape goes to the log, never to the host's
// standard output.
TEST(HostileInput, ReservedEscapeIsNotedInTheLogOnly) {
  LoadedDb db;
  testing::internal::CaptureStdout();
  const int32_t rc = db.LoadFile("u.a2l", "/begin PROJECT P \"a\\ub\" /begin MODULE M \"\" /end MODULE /end PROJECT",
                                 host::LoggingConfig(host::kLogAll));
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(rc, A2L_OK);
  EXPECT_EQ(host::ReadFile(db.dir() / "u.log"),
            "ESCAPE u sequence ignored. Reserved for Unicode extensions.\r\nA2L file \"" + (db.dir() / "u.a2l") +
                "\" succesfully read.\r\n");
}

// Of many blocks sharing a name, the first in file order is the one found.
TEST(HostileInput, NameIndexWithAHundredThousandDuplicates) {
  std::string body;
  body.reserve(12u << 20);
  for (int i = 0; i < 100000; ++i)
    body += "/begin MEASUREMENT Dup \"\" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS " + std::to_string(i) +
            " /end MEASUREMENT\n/begin CHARACTERISTIC Dup \"\" VALUE " + std::to_string(i) +
            " RL 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC\n";
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(body));
  ASSERT_TRUE(ecu);
  EXPECT_EQ(Names(ecu->CreateEnumerator("MEASUREMENT")), std::vector<std::string>{"Dup"});
  EXPECT_EQ(Names(ecu->CreateEnumerator("CHARACTERISTIC")), std::vector<std::string>{"Dup"});
  IfcA2L_MEASUREMENT* m = ecu->GetMeasurement("Dup");
  ASSERT_TRUE(m);
  uint32_t address = 7;
  EXPECT_EQ(m->GetEcuAddress(&address), A2L_OK);
  EXPECT_EQ(address, 0u);
  m->Release();
  IfcA2L_CHARACTERISTIC* c = ecu->GetCharacteristic("Dup");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetAddress(&address), A2L_OK);
  EXPECT_EQ(address, 0u);
  c->Release();
  EXPECT_FALSE(ecu->GetMeasurement("Dup[0]"));
}

// A malformed number in each numeric position of a MEASUREMENT: that
// accessor reports the item as unreadable, the others are unaffected.
TEST(HostileInput, MalformedNumberInEveryNumericPosition) {
  struct Case {
    const char* position;
    std::string block;
    int32_t (*read)(IfcA2L_MEASUREMENT*);
  };
  auto block = [](const char* resolution, const char* accuracy, const char* lower, const char* upper,
                  const std::string& optional) {
    return std::string("/begin MEASUREMENT m \"\" UWORD NO_COMPU_METHOD ") + resolution + " " + accuracy + " " +
           lower + " " + upper + " " + optional + " /end MEASUREMENT";
  };
  const std::string ok = "ECU_ADDRESS 0x10 ECU_ADDRESS_EXTENSION 1 BIT_MASK 0xFF ARRAY_SIZE 4 MATRIX_DIM 2 3 4";
  auto resolution = [](IfcA2L_MEASUREMENT* m) {
    uint32_t v = 9;
    int32_t rc = m->GetResolution(&v);
    EXPECT_EQ(v, 0u);
    return rc;
  };
  auto accuracy = [](IfcA2L_MEASUREMENT* m) {
    double v = 9;
    int32_t rc = m->GetAccuracy(&v);
    EXPECT_EQ(v, 0.0);
    return rc;
  };
  auto limits = [](IfcA2L_MEASUREMENT* m) {
    double lo = 9, hi = 9;
    return m->GetLimits(&lo, &hi);
  };
  auto address = [](IfcA2L_MEASUREMENT* m) {
    uint32_t v = 9;
    int32_t rc = m->GetEcuAddress(&v);
    EXPECT_EQ(v, 0u);
    return rc;
  };
  auto extension = [](IfcA2L_MEASUREMENT* m) {
    int16_t v = 9;
    return m->GetEcuAddressExtension(&v);
  };
  auto mask = [](IfcA2L_MEASUREMENT* m) {
    int32_t v = 9;
    return m->GetBitMask(&v);
  };
  auto arraySize = [](IfcA2L_MEASUREMENT* m) {
    uint16_t v = 9;
    return m->GetArraySize(&v);
  };
  auto matrix = [](IfcA2L_MEASUREMENT* m) {
    uint32_t x, y, z;
    return m->GetMatrixDim(&x, &y, &z);
  };
  auto kpBlob = [](IfcA2L_MEASUREMENT* m) {
    uint32_t v = 9;
    int32_t rc = m->GetKpBlobSize(&v);
    EXPECT_EQ(v, 0u);
    return rc;
  };
  const Case cases[] = {
      {"resolution", block("12abc", "0", "0", "100", ok), resolution},
      {"resolution overflow", block("4294967296", "0", "0", "100", ok), resolution},
      {"accuracy", block("1", "x0.5", "0", "100", ok), accuracy},
      {"lower limit", block("1", "0", "--1", "100", ok), limits},
      {"upper limit", block("1", "0", "0", ".", ok), limits},
      {"ECU_ADDRESS", block("1", "0", "0", "100", "ECU_ADDRESS 0x1G"), address},
      {"ECU_ADDRESS nine digits", block("1", "0", "0", "100", "ECU_ADDRESS 0x123456789"), address},
      {"ECU_ADDRESS_EXTENSION", block("1", "0", "0", "100", "ECU_ADDRESS_EXTENSION 99999999999"), extension},
      {"BIT_MASK", block("1", "0", "0", "100", "BIT_MASK 0x"), mask},
      {"ARRAY_SIZE", block("1", "0", "0", "100", "ARRAY_SIZE 4x"), arraySize},
      {"MATRIX_DIM", block("1", "0", "0", "100", "MATRIX_DIM 2 y 4"), matrix},
      {"KP_BLOB size", block("1", "0", "0", "100", "/begin IF_DATA ASAP1B_CCP KP_BLOB 0 0x10 4q /end IF_DATA"),
       kpBlob},
      {"value missing at the end", block("1", "0", "0", "100", "ECU_ADDRESS"), address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(c.block));
    ASSERT_TRUE(ecu);
    IfcA2L_MEASUREMENT* m = ecu->GetMeasurement("m");
    ASSERT_TRUE(m);
    EXPECT_EQ(c.read(m), A2L_E_ABSENT);
    TA2LDatatype type;
    const char* keyword = nullptr;
    EXPECT_EQ(m->GetDatatype(&type, &keyword), A2L_OK);  // the other items still read
    EXPECT_STREQ(m->GetName(), "m");
    m->Release();
    WalkQuickly(db.db());
  }
}

TEST(HostileInput, EndWithoutBegin) {
  struct Case {
    const char* text;
    int32_t result;
  };
  const Case cases[] = {
      {"/end PROJECT", A2L_E_PARSE},
      {"/begin PROJECT P \"\" /begin MODULE M \"\" /end MODULE /end PROJECT /end PROJECT", A2L_E_PARSE},
      {"x /end x", A2L_E_PARSE},
      {"/end", A2L_E_PARSE},  // the input ends before the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadedDb db;
    EXPECT_EQ(db.LoadText(c.text), c.result);
    WalkQuickly(db.db());
  }
}

// A reader configuration that is itself malformed changes nothing: the load
// goes on with the settings it had (here: measurement arrays stay expanded).
TEST(HostileInput, MalformedReaderConfiguration) {
  const std::string text = ModuleText(
      "/begin MEASUREMENT A \"\" UBYTE NO_COMPU_METHOD 0 0 0 255 ARRAY_SIZE 2 /end MEASUREMENT");
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "/begin READERCFG ";
  static const char kBinary[] = "\xff\xfe\0\x01 /begin \x80 /end \x80";
  const std::string cases[] = {
      "/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end WRONG",
      "/end READERCFG",
      "/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS \"0",
      "/begin READERCFG /begin LOGGING ENABLE 1 LOGNAME /include reader.cfg",
      "/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS",  // a key without its value
      std::string(kBinary, sizeof kBinary - 1),
      deep,
  };
  for (const std::string& cfg : cases) {
    SCOPED_TRACE(cfg.substr(0, 60));
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(text, "M", cfg);
    ASSERT_TRUE(ecu);
    EXPECT_EQ(Names(ecu->CreateEnumerator("MEASUREMENT")), (std::vector<std::string>{"A[0]", "A[1]"}));
  }
  // A folder where the configuration should be, and an empty file.
  host::TempDir dir;
  ASSERT_EQ(mkdir((dir / "cfg").c_str(), 0755), 0);
  host::WriteFile(dir / "empty.cfg", "");
  for (const char* path : {"cfg", "empty.cfg"}) {
    SCOPED_TRACE(path);
    IfcA2L_Database* db = A2LQueryDatabase();
    db->GetConfig()->SetReaderConfigFile((dir / path).c_str());
    db->GetConfig()->SetMemoryBuffer(text.data(), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(db->Load(), A2L_OK);
    db->Release();
  }
}

}  // namespace
