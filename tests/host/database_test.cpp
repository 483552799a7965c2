// The database as a host drives it: configuration, the load results, the log
// written under the reader configuration, module enumeration and opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "database_support.h"

using host::kLogAll;
using host::LoadedDb;
using host::LoggingConfig;
using host::ModuleText;
using host::Names;
using host::ReadFile;
using host::TempDir;
using host::WriteFile;

namespace {

// Drives a database through its public interface and checks return codes, module names and the
// exact text of the log. Apart from the reference count test, each test owns a LoadedDb, whose
// helpers put the A2L text and the reader configuration into a temporary folder, so a log named
// after the A2L file can be read back from there. Sources and settings have to be in place before
// Load, which reads them. The text below is the baseline that loads while a module is required;
// failing cases depart from it.
const char kMinimal[] = "/begin PROJECT P \"\"\n/begin MODULE M \"\"\n/end MODULE\n/end PROJECT\n";

}  // namespace

// Holds a plain pointer instead of a LoadedDb, because the last Release is itself checked and the
// destructor of LoadedDb would release a second time.
TEST(Database, ReferenceCountAndInterfaceName) {
  IfcA2L_Database* db = A2LQueryDatabase();
  ASSERT_NE(db, nullptr);
  EXPECT_STREQ(db->GetInterfaceName(), "IA2L_Database");
  EXPECT_EQ(db->GetRefCount(), 1);
  EXPECT_EQ(db->AddRef(), 2);
  EXPECT_EQ(db->Release(), 1);
  EXPECT_NE(db->GetConfig(), nullptr);
  EXPECT_EQ(db->Reserved1(), nullptr);
  EXPECT_EQ(db->Reserved2(), nullptr);
  // No result is compared here; the calls only have to return.
  db->GetConfig()->Reserved1();
  db->GetConfig()->Reserved2();
  // Must stay last: the count reaches 0 here, so neither db nor its configuration may be used
  // afterwards.
  EXPECT_EQ(db->Release(), 0);
}

TEST(Database, LoadResults) {
  struct Case {
    const char* name;
    std::string text;
    int32_t moduleRequired;
    int32_t expected;
  };
  // Rows with the same text differ in moduleRequired alone: a PROJECT without MODULE gives
  // A2L_E_NO_MODULE with 1 and A2L_OK with 0. A syntax error gives A2L_E_PARSE, and a MODULE
  // outside a PROJECT counts as no module.
  const Case cases[] = {
      {"minimal module", kMinimal, 1, A2L_OK},
      {"empty text", "", 1, A2L_E_SOURCE},
      {"no PROJECT", "ASAP2_VERSION 1 71\n", 1, A2L_E_NO_MODULE},
      {"no PROJECT, module not required", "ASAP2_VERSION 1 71\n", 0, A2L_OK},
      {"PROJECT without MODULE", "/begin PROJECT P \"\" /end PROJECT\n", 1, A2L_E_NO_MODULE},
      {"PROJECT without MODULE, not required", "/begin PROJECT P \"\" /end PROJECT\n", 0, A2L_OK},
      {"MODULE outside PROJECT", "/begin MODULE M \"\" /end MODULE\n", 1, A2L_E_NO_MODULE},
      {"mismatched end", "/begin PROJECT P \"\"\n/end MODULE\n", 1, A2L_E_PARSE},
      // Blocks still open at the end: the text was cut short.
      {"unterminated blocks", "/begin PROJECT P \"\"\n/begin MODULE M \"\"\n", 1, A2L_E_PARSE},
      {"unterminated string", std::string(kMinimal) + "\"open", 1, A2L_E_PARSE},
      {"include without a name", "/begin PROJECT P \"\" /begin MODULE M \"\" /include", 1, A2L_E_PARSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "file" : "buffer");
      // A new database for each run, since reader settings outlive a load and could otherwise leak
      // from one case into the next.
      LoadedDb db;
      db.cfg()->SetModuleRequired(c.moduleRequired);
      // For the empty text both routes end in A2L_E_SOURCE: LoadText passes size 0 with no file
      // name set, and LoadFile names a file of 0 bytes.
      int32_t r = fromFile ? db.LoadFile("a.a2l", c.text) : db.LoadText(c.text);
      // An empty buffer is not a buffer: the (empty) file path is used.
      EXPECT_EQ(r, c.expected);
    }
  }
}

TEST(Database, SourceErrors) {
  {
    SCOPED_TRACE("never configured");
    LoadedDb db;
    // An empty configuration writes no file and points the database at a missing path in the
    // temporary folder, which keeps the default reader configuration out of the test.
    db.SetReaderConfig("");
    EXPECT_EQ(db.db()->Load(), A2L_E_SOURCE);
  }
  {
    SCOPED_TRACE("missing file");
    LoadedDb db;
    db.SetReaderConfig("");
    db.cfg()->SetFileName((db.dir() / "missing.a2l").c_str());
    EXPECT_EQ(db.db()->Load(), A2L_E_SOURCE);
  }
  {
    SCOPED_TRACE("buffer of size 0 falls back to the file");
    LoadedDb db;
    WriteFile(db.dir() / "f.a2l", kMinimal);
    db.SetReaderConfig("");
    db.cfg()->SetFileName((db.dir() / "f.a2l").c_str());
    // This text has no PROJECT and could not load, so A2L_OK shows that the file was read instead.
    db.cfg()->SetMemoryBuffer("garbage /end X", 0);
    EXPECT_EQ(db.db()->Load(), A2L_OK);
  }
  {
    SCOPED_TRACE("null file name is ignored");
    LoadedDb db;
    WriteFile(db.dir() / "f.a2l", kMinimal);
    db.SetReaderConfig("");
    db.cfg()->SetFileName((db.dir() / "f.a2l").c_str());
    db.cfg()->SetFileName(nullptr);
    EXPECT_EQ(db.db()->Load(), A2L_OK);
  }
}

// Reuses one database for three loads, since replacing a tree can only be seen on the same object.
TEST(Database, SecondLoadReplacesTheTree) {
  LoadedDb db;
  ASSERT_EQ(db.LoadText(ModuleText("", "First")), A2L_OK);
  EXPECT_EQ(Names(db.db()->CreateModuleEnumerator()), std::vector<std::string>{"First"});
  ASSERT_EQ(db.LoadText(ModuleText("", "Second")), A2L_OK);
  EXPECT_EQ(Names(db.db()->CreateModuleEnumerator()), std::vector<std::string>{"Second"});
  EXPECT_EQ(db.db()->OpenModule("First"), nullptr);
  // A failed load leaves no module of the earlier file behind.
  EXPECT_EQ(db.LoadText("/begin PROJECT P \"\"\n/end MODULE\n"), A2L_E_PARSE);
  EXPECT_EQ(db.db()->OpenModule("Second"), nullptr);
}

TEST(Database, ModulesOfTheFirstProject) {
  LoadedDb db;
  const std::string text =
      "/begin PROJECT P \"\"\n"
      "/begin MODULE Zeta \"z\" /end MODULE\n"
      "/begin MODULE Alpha \"a\" /end MODULE\n"
      "/begin MODULE Mid \"m\" /end MODULE\n"
      "/end PROJECT\n"
      "/begin PROJECT Q \"\" /begin MODULE Other \"\" /end MODULE /end PROJECT\n";
  ASSERT_EQ(db.LoadText(text), A2L_OK);

  // The enumerator is queried before it goes to Names, which advances it to the end and releases
  // it; e must not be used after that.
  IfcA2L_ObjectEnumerator2* e = db.db()->CreateModuleEnumerator();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetInterfaceName(), "IA2L_ObjectEnumerator2");
  EXPECT_EQ(e->GetCount(), 3u);
  // The length includes the terminating null: "Alpha" has 5 characters, which gives 6.
  EXPECT_EQ(e->GetMaxNameLength(), 6u);
  // The names come in file order, not sorted.
  EXPECT_EQ(Names(e), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));

  IfcA2L_ECU* alpha = db.db()->OpenModule("Alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_STREQ(alpha->GetLongIdentifier(), "a");
  IfcA2L_ECU* again = db.db()->OpenModule("Alpha");
  ASSERT_NE(again, nullptr);
  // Each call to OpenModule creates a separate object with its own count, so both need their own
  // Release. LoadedDb releases only a module opened through its Open method.
  EXPECT_NE(again, alpha);
  EXPECT_EQ(again->GetRefCount(), 1);
  again->Release();
  alpha->Release();

  EXPECT_EQ(db.db()->OpenModule("Other"), nullptr);  // only the first PROJECT counts
  EXPECT_EQ(db.db()->OpenModule("alpha"), nullptr);
  EXPECT_EQ(db.db()->OpenModule(nullptr), nullptr);

  IfcA2LNode* root = db.db()->GetRootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetKind(), e_LBlock);
  // The tree keeps both projects, although modules are listed and opened from the first alone.
  EXPECT_EQ(root->CountBlocks("PROJECT"), 2u);
}

TEST(Database, NoProjectGivesAnEmptyModuleEnumerator) {
  LoadedDb db;
  // Without this the load would return A2L_E_NO_MODULE and there would be nothing to enumerate.
  db.cfg()->SetModuleRequired(0);
  ASSERT_EQ(db.LoadText("A2ML_VERSION 1 31\n"), A2L_OK);
  IfcA2L_ObjectEnumerator2* e = db.db()->CreateModuleEnumerator();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetCount(), 0u);
  // With no names, only the terminating null is counted.
  EXPECT_EQ(e->GetMaxNameLength(), 1u);
  // Starts non-null so that the check below proves Next wrote a null at the end of the list.
  const char* name = "x";
  EXPECT_EQ(e->Next(&name), 0);
  EXPECT_EQ(name, nullptr);
  e->Release();
  EXPECT_EQ(db.db()->OpenModule("M"), nullptr);
}

// --- the log -------------------------------------------------------------------

TEST(DatabaseLog, SuccessLineInTheDerivedLogFile) {
  LoadedDb db;
  ASSERT_EQ(db.LoadFile("x.a2l", kMinimal, LoggingConfig(kLogAll)), A2L_OK);
  const std::string path = db.dir() / "x.a2l";
  // ReadFile reads in binary mode, so the wording, its spelling and the "\r\n" must all match byte
  // for byte.
  EXPECT_EQ(ReadFile(db.dir() / "x.log"), "A2L file \"" + path + "\" succesfully read.\r\n");
}

TEST(DatabaseLog, LogFileName) {
  struct Case {
    const char* name;
    const char* a2lName;
    std::string logging;
    const char* expectedLog;  // relative to the folder; null: no log at all
  };
  const std::string overwrite = " OVERWRITEEXISTING 1 SUCCESSINFO 1";
  // The extension is replaced only for lower-case ".a2l": "x.a2l" becomes "x.log", while "x.A2L"
  // becomes "x.A2L.log". Without LOGEXT the extension is TXT. ENABLE accepts 1 alone, and no log
  // appears unless OVERWRITEEXISTING is 1.
  const Case cases[] = {
      {"default extension", "x.a2l", "ENABLE 1" + overwrite, "x.TXT"},
      {"upper-case A2L keeps its extension", "x.A2L", "ENABLE 1 LOGEXT log" + overwrite, "x.A2L.log"},
      {"no extension", "x", "ENABLE 1 LOGEXT log" + overwrite, "x.log"},
      {"USEA2LNAME with a quoted 1", "x.a2l", "ENABLE 1 USEA2LNAME \"1\" LOGEXT \"lg\"" + overwrite, "x.lg"},
      {"OVERWRITEEXISTING 0", "x.a2l", "ENABLE 1 LOGEXT log OVERWRITEEXISTING 0 SUCCESSINFO 1", nullptr},
      {"OVERWRITEEXISTING absent", "x.a2l", "ENABLE 1 LOGEXT log SUCCESSINFO 1", nullptr},
      {"ENABLE true", "x.a2l", "ENABLE true LOGEXT log" + overwrite, nullptr},
      {"ENABLE 2", "x.a2l", "ENABLE 2 LOGEXT log" + overwrite, nullptr},
      {"ENABLE absent", "x.a2l", "LOGEXT log" + overwrite, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedDb db;
    ASSERT_EQ(db.LoadFile(c.a2lName, kMinimal, LoggingConfig(c.logging)), A2L_OK);
    // Lists the whole folder instead of looking for one file, so a log written under an unexpected
    // name also fails the test.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(db.dir().path()))
      files.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so both lists are sorted before they are compared.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = {c.a2lName, "reader.cfg"};
    if (c.expectedLog) expected.push_back(c.expectedLog);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
  }
}

TEST(DatabaseLog, NamedLogFileWhenUseA2lNameIsOff) {
  LoadedDb db;
  TempDir logDir;
  const std::string logPath = logDir / "reader log.txt";
  // The path is quoted because the file name contains a space.
  const std::string logging = "ENABLE 1 USEA2LNAME 0 LOGNAME \"" + logPath + "\" OVERWRITEEXISTING 1 SUCCESSINFO 1";
  ASSERT_EQ(db.LoadText(kMinimal, LoggingConfig(logging)), A2L_OK);
  // Without a file name the success line names the empty path.
  EXPECT_EQ(ReadFile(logPath), "A2L file \"\" succesfully read.\r\n");
}

TEST(DatabaseLog, ErrorMessages) {
  struct Case {
    const char* name;
    std::string text;
    int32_t expected;
    std::string log;  // "$" stands for the A2L file path
  };
  const Case cases[] = {
      {"syntax error", "/begin PROJECT P \"\"\n\n/end MODULE\n", A2L_E_PARSE,
       "Error while reading the A2L file: \"$\" at line=3.\r\n"},
      {"no MODULE", "/begin PROJECT P \"\" /end PROJECT\n", A2L_E_NO_MODULE,
       "Error while reading the A2L file (cannot find MODULE block): \"$\"\r\n"},
      {"success", kMinimal, A2L_OK, "A2L file \"$\" succesfully read.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedDb db;
    EXPECT_EQ(db.LoadFile("e.a2l", c.text, LoggingConfig(kLogAll)), c.expected);
    std::string expected = c.log;
    // The folder is known only at run time. Each log text must contain a "$", because replace
    // throws when find returns npos; only the first one is replaced.
    expected.replace(expected.find('$'), 1, db.dir() / "e.a2l");
    EXPECT_EQ(ReadFile(db.dir() / "e.log"), expected);
  }
}

TEST(DatabaseLog, BufferErrorsNameTheBufferAndThePath) {
  LoadedDb db;
  const std::string path = db.dir() / "named.a2l";  // never written: only names the log
  db.cfg()->SetFileName(path.c_str());
  // The buffer takes precedence over the file name set above, which then serves only to derive
  // "named.log".
  EXPECT_EQ(db.LoadText("/begin PROJECT P \"\"\n/end MODULE\n", LoggingConfig(kLogAll)), A2L_E_PARSE);
  EXPECT_EQ(ReadFile(db.dir() / "named.log"), "Error while reading the A2L file: \":memory:\" at line=2.\r\n");
}

// Parsing stopped where no position is known: the path and a second line.
TEST(DatabaseLog, UnexpectedEndOfFile) {
  LoadedDb db;
  EXPECT_EQ(db.LoadFile("u.a2l", "/begin PROJECT P \"\" /begin MODULE M \"\" /include", LoggingConfig(kLogAll)),
            A2L_E_PARSE);
  EXPECT_EQ(ReadFile(db.dir() / "u.log"),
            "Error while reading the A2L file: \"" + (db.dir() / "u.a2l") + "\"\r\nUnexpected end of file.\r\n");
}

// A text that ends inside a block or the A2ML section names the last line of
// the main file, also when the open block came from an included file.
TEST(DatabaseLog, TextCutShortNamesItsLastLine) {
  struct Case {
    const char* text;
    const char* included;
    int line;
  };
  const Case cases[] = {
      {"/begin PROJECT P \"\"\n/begin MODULE M \"\"\n", "", 2},
      {"/begin PROJECT P \"\"\n/begin MODULE M \"\"\n/begin A2ML x\n/end", "", 4},
      {"/begin PROJECT P \"\"\n/include inc.a2l\n\n", "/begin MODULE M \"\"\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadedDb db;
    if (*c.included) WriteFile(db.dir() / "inc.a2l", c.included);
    EXPECT_EQ(db.LoadFile("u.a2l", c.text, LoggingConfig(kLogAll)), A2L_E_PARSE);
    EXPECT_EQ(ReadFile(db.dir() / "u.log"), "Error while reading the A2L file: \"" + (db.dir() / "u.a2l") +
                                                "\" at line=" + std::to_string(c.line) + ".\r\n");
  }
}

TEST(DatabaseLog, SourceErrorsWriteNothing) {
  LoadedDb db;
  const std::string path = db.dir() / "missing.a2l";
  db.cfg()->SetFileName(path.c_str());
  // Set directly, because LoadFile would create the A2L file that has to be missing.
  db.SetReaderConfig(LoggingConfig(kLogAll));
  EXPECT_EQ(db.db()->Load(), A2L_E_SOURCE);
  // The log is already created when the source turns out to be missing, so the file exists but
  // stays empty; only the return code reports the error.
  EXPECT_TRUE(host::FileExists(db.dir() / "missing.log"));
  EXPECT_EQ(ReadFile(db.dir() / "missing.log"), "");
}

TEST(DatabaseLog, TreeListing) {
  LoadedDb db;
  // SUCCESSINFO is left out, so the log holds the tree from LOG_CONTENT without a success line.
  ASSERT_EQ(db.LoadFile("t.a2l", kMinimal, LoggingConfig("ENABLE 1 LOGEXT log OVERWRITEEXISTING 1 LOG_CONTENT 1")),
            A2L_OK);
  const std::string log = ReadFile(db.dir() / "t.log");
  EXPECT_NE(log.find("PROJECT"), std::string::npos) << log;
  EXPECT_NE(log.find("MODULE"), std::string::npos) << log;
  EXPECT_EQ(log.find("succesfully"), std::string::npos) << log;
}

TEST(DatabaseLog, MalformedOrMissingReaderConfigurationChangesNothing) {
  // The empty string means no configuration file at all; the other texts are written but hold no
  // usable READERCFG block.
  const std::string configs[] = {"", "/begin READERCFG", "/begin OTHER /end OTHER", "\n"};
  for (const std::string& cfg : configs) {
    SCOPED_TRACE(cfg);
    LoadedDb db;
    EXPECT_EQ(db.LoadFile("m.a2l", kMinimal, cfg), A2L_OK);
    // TXT is the extension used when no LOGEXT is given, so a log enabled by mistake would have
    // this name.
    EXPECT_FALSE(host::FileExists(db.dir() / "m.TXT"));
  }
}

// Settings persist across loads: a later configuration without the key, or
// no configuration at all, keeps them.
TEST(DatabaseLog, SettingsPersistAcrossLoads) {
  LoadedDb db;
  ASSERT_EQ(db.LoadFile("p.a2l", kMinimal, LoggingConfig(kLogAll)), A2L_OK);
  ASSERT_TRUE(host::FileExists(db.dir() / "p.log"));
  // Removed so that finding it again at the end proves the second load wrote it.
  std::filesystem::remove(db.dir() / "p.log");
  // The configuration file disappears: the log settings stay as they were.
  std::filesystem::remove(db.dir() / "reader.cfg");
  // Load is called directly and reuses the file name and configuration path of the first load.
  ASSERT_EQ(db.db()->Load(), A2L_OK);
  EXPECT_TRUE(host::FileExists(db.dir() / "p.log"));
}
