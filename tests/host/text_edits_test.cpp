// New addresses written into A2L files (cli/text_edits.h) at the items the
// locator finds: only the edited bytes change, in place (permissions kept,
// nothing replaced when any file cannot be written) or flattened into one
// file that loads with the same objects; tables that cannot be applied are
// refused before anything is written. And numbers written the way the old
// ones were (cli/a2l_numbers.h).
#include "text_edits.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "a2l_numbers.h"
#include "database_support.h"
#include "input.h"
#include "locator.h"

namespace {

using varnel_cli::Input;
using varnel_cli::SourceLocator;
using varnel_cli::TextEdit;

// The input's notes and the edits that move the address of every
// CHARACTERISTIC (its item 3) and MEASUREMENT (the value after ECU_ADDRESS)
// by 0x100.
struct AddressEdits {
  Input input;
  SourceLocator notes;
  std::vector<TextEdit> edits;
  std::map<std::string, std::string> addresses;  // object -> its new address as written

  explicit AddressEdits(const std::string& path) {
    EXPECT_TRUE(input.Open(path));
    const std::atomic<bool> stop{false};
    EXPECT_TRUE(notes.NoteModuleBlocks(input, stop));
    const std::vector<SourceLocator::ModuleBlock>* blocks = notes.ModuleBlocks("M");
    if (!blocks) return;
    for (const SourceLocator::ModuleBlock& block : *blocks) {
      SourceLocator::BlockItems items = notes.ItemsOf(input, block);
      EXPECT_EQ(items.unreadable, "");
      if (items.items.empty()) continue;
      const std::string name = Text(items.items[0]);
      if (block.keywordHash == SourceLocator::KeywordHash("CHARACTERISTIC")) {
        Move(name, items.items.at(3));
      } else if (block.keywordHash == SourceLocator::KeywordHash("MEASUREMENT")) {
        for (size_t i = 0; i + 1 < items.items.size(); ++i)
          if (!items.items[i].block && Text(items.items[i]) == "ECU_ADDRESS") Move(name, items.items[i + 1]);
      }
    }
  }

  std::string Text(const SourceLocator::Item& item) {
    return host::ReadFile(notes.FileName(item.file)).substr(item.offset, item.length);
  }

  void Move(const std::string& object, const SourceLocator::Item& item) {
    const std::string old = Text(item);
    const std::optional<uint64_t> value = varnel_cli::Unsigned(old);
    ASSERT_TRUE(value) << old;
    const std::optional<std::string> moved = varnel_cli::WrittenLike(old, *value + 0x100);
    edits.push_back(TextEdit{item.file, item.offset, item.length, *moved});
    addresses[object] = *moved;
  }

  // The text a file should have after the edits: its old bytes with the
  // edited ranges spliced.
  std::string Expected(uint32_t file, const std::string& old) const {
    std::vector<const TextEdit*> mine;
    for (const TextEdit& edit : edits)
      if (edit.file == file) mine.push_back(&edit);
    std::sort(mine.begin(), mine.end(), [](const TextEdit* a, const TextEdit* b) { return a->offset > b->offset; });
    std::string text = old;
    for (const TextEdit* edit : mine) text.replace(edit->offset, edit->length, edit->text);
    return text;
  }
};

// The addresses of the loaded file's objects, as the tree has them.
std::map<std::string, std::string> LoadedAddresses(const std::string& path) {
  std::map<std::string, std::string> addresses;
  host::LoadedDb db;
  db.SetReaderConfig("");
  db.cfg()->SetFileName(path.c_str());
  EXPECT_EQ(db.db()->Load(), A2L_OK) << path;
  IfcA2LNode* project = db.db()->GetRootNode()->FindBlock("PROJECT", 0);
  IfcA2LNode* module = project ? project->FindBlock("MODULE", 0) : nullptr;
  for (uint32_t i = 0; IfcA2LNode* item = module ? module->GetItem(i) : nullptr; ++i) {
    if (item->GetKind() != e_LBlock) continue;
    const std::string keyword = item->GetText();
    if (keyword == "CHARACTERISTIC") addresses[item->GetItem(0)->GetText()] = item->GetItem(3)->GetText();
    IfcA2LNode* ecu = keyword == "MEASUREMENT" ? item->GetKeywordItem("ECU_ADDRESS", 0, 1) : nullptr;
    if (ecu) addresses[item->GetItem(0)->GetText()] = ecu->GetText();
  }
  return addresses;
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A main file with comments, CRLF line ends and a multi-line object, and an
// included file (with a byte-order mark) with one object more.
struct Fixture {
  host::TempDir dir;
  std::string main = dir / "a_main.a2l", included = dir / "z_part.a2l";
  std::string mainText, includedText;

  explicit Fixture(size_t padding = 0) {
    includedText = "\xEF\xBB\xBF/begin MEASUREMENT m2 \"\" UWORD NO_COMPU_METHOD 1 0 0 65535\n"
                   "  ECU_ADDRESS 0x00002000 /* kept */\n/end MEASUREMENT\n" +
                   std::string(padding, ' ') + "\n";
    mainText = host::ModuleText(
        "/begin CHARACTERISTIC c1 \"a \\\"quoted\\\" text\" VALUE 0X1f40 rl 0 NO_COMPU_METHOD 0 100\r\n"
        "/end CHARACTERISTIC\r\n"
        "/begin MEASUREMENT m1 /* name */ \"\" UBYTE NO_COMPU_METHOD 1 0 0 255\r\n"
        "  // the address:\r\n  ECU_ADDRESS\t4096\r\n/end MEASUREMENT\r\n"
        "/include \"z_part.a2l\" /* after the include */\n"
        "/begin CHARACTERISTIC c2 \"\" VALUE\n  0x10 rl 0 NO_COMPU_METHOD 0 100 /end CHARACTERISTIC");
    host::WriteFile(main, mainText);
    host::WriteFile(included, includedText);
  }
};

const std::map<std::string, std::string> kMoved = {
    {"c1", "0X2040"}, {"m1", "4352"}, {"m2", "0x00002100"}, {"c2", "0x110"}};

TEST(TextEdits, InPlaceChangesOnlyTheEditedBytes) {
  Fixture f;
  chmod(f.main.c_str(), 0640);
  chmod(f.included.c_str(), 0604);
  const std::set<std::string> before = Listing(f.dir.path());
  AddressEdits a(f.main);
  EXPECT_EQ(a.addresses, kMoved);
  ASSERT_EQ(varnel_cli::WriteEditsInPlace(a.input, a.notes, a.edits), "");
  EXPECT_EQ(host::ReadFile(f.main), a.Expected(0, f.mainText));
  EXPECT_EQ(host::ReadFile(f.included), a.Expected(1, f.includedText));
  EXPECT_EQ(Mode(f.main), 0640u);
  EXPECT_EQ(Mode(f.included), 0604u);
  EXPECT_EQ(Listing(f.dir.path()), before);
  EXPECT_EQ(LoadedAddresses(f.main), kMoved);
}

TEST(TextEdits, FlattenWritesOneFileThatLoadsTheSame) {
  Fixture f;
  AddressEdits a(f.main);
  const std::string out = f.dir / "flat.a2l";
  const std::string refused = varnel_cli::WriteEditsTo(a.input, a.notes, a.edits, out, false);
  EXPECT_NE(refused.find("flatten"), std::string::npos) << refused;
  EXPECT_FALSE(host::FileExists(out));
  ASSERT_EQ(varnel_cli::WriteEditsTo(a.input, a.notes, a.edits, out, true), "");
  // The include line gives way to the included text (without its mark).
  std::string expected = a.Expected(0, f.mainText);
  const std::string directive = "/include \"z_part.a2l\"";
  expected.replace(expected.find(directive), directive.size(), a.Expected(1, f.includedText).substr(3));
  EXPECT_EQ(host::ReadFile(out), expected);
  EXPECT_EQ(LoadedAddresses(out), kMoved);
  EXPECT_EQ(host::ReadFile(f.main), f.mainText);
  EXPECT_EQ(host::ReadFile(f.included), f.includedText);
}

// Nothing is replaced until every file is written: a file too large for the
// process's file size limit (as a full disk would), or a name too long for
// the temporary file beside it, leaves every file as it was.
TEST(TextEdits, FailedWriteLeavesTheFiles) {
  {
    Fixture f(256 * 1024);
    const std::set<std::string> before = Listing(f.dir.path());
    AddressEdits a(f.main);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit small{64 * 1024, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    const std::string error = varnel_cli::WriteEditsInPlace(a.input, a.notes, a.edits);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_NE(error.find("z_part.a2l"), std::string::npos) << error;
    EXPECT_EQ(host::ReadFile(f.main), f.mainText);
    EXPECT_EQ(host::ReadFile(f.included), f.includedText);
    EXPECT_EQ(Listing(f.dir.path()), before);
  }
  {
    host::TempDir dir;
    const std::string path = dir / (std::string(245, 'n') + ".a2l");
    const std::string text =
        host::ModuleText("/begin CHARACTERISTIC c \"\" VALUE 0x10 rl 0 NO_COMPU_METHOD 0 100 /end CHARACTERISTIC");
    host::WriteFile(path, text);
    AddressEdits a(path);
    ASSERT_EQ(a.edits.size(), 1u);
    EXPECT_NE(varnel_cli::WriteEditsInPlace(a.input, a.notes, a.edits), "");
    EXPECT_EQ(host::ReadFile(path), text);
    EXPECT_EQ(Listing(dir.path()).size(), 1u);
  }
}

TEST(TextEdits, TablesThatCannotBeAppliedAreRefused) {
  Fixture f;
  AddressEdits a(f.main);
  const uint64_t size = f.mainText.size();
  const uint64_t include = f.mainText.find("/include");
  struct Case {
    const char* what;
    std::vector<TextEdit> edits;
    bool flatten;
    const char* message;
  };
  const Case cases[] = {
      {"overlap", {{0, 10, 5, "x"}, {0, 12, 5, "y"}}, false, "overlap"},
      {"two insertions at one place", {{0, 10, 0, "x"}, {0, 10, 0, "y"}}, false, "overlap"},
      {"an insertion inside an edit", {{0, 10, 5, "x"}, {0, 12, 0, "y"}}, false, "overlap"},
      {"past the end", {{0, size - 2, 3, "x"}}, false, "past the end"},
      {"no such file", {{7, 0, 1, "x"}}, false, "no file"},
      {"an edit in an /include", {{0, include + 2, 1, "x"}}, true, "overlap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = c.flatten ? varnel_cli::WriteEditsTo(a.input, a.notes, c.edits, f.dir / "o.a2l", true)
                                        : varnel_cli::WriteEditsInPlace(a.input, a.notes, c.edits);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(host::ReadFile(f.main), f.mainText);
    EXPECT_FALSE(host::FileExists(f.dir / "o.a2l"));
  }
  // An edit repeated exactly is made once.
  std::vector<TextEdit> twice = {{0, 0, 6, "/BEGIN"}, {0, 0, 6, "/BEGIN"}};
  ASSERT_EQ(varnel_cli::WriteEditsInPlace(a.input, a.notes, twice), "");
  EXPECT_EQ(host::ReadFile(f.main), "/BEGIN" + f.mainText.substr(6));
}

TEST(WrittenLike, KeepsTheWrittenForm) {
  struct Case {
    const char* old;
    uint64_t value;
    const char* written;  // null: not a number it can follow
  };
  const Case cases[] = {
      {"4096", 8192, "8192"},
      {"4096", 7, "7"},
      {"0", 123, "123"},
      {"0042", 7, "0007"},
      {"0042", 12345, "12345"},
      {"0x1F40", 0x2040, "0x2040"},
      {"0x1F40", 0xABCDE, "0xABCDE"},
      {"0x1f40", 0xABCDE, "0xabcde"},
      {"0X1f40", 0xFF, "0X00ff"},
      {"0x00001F40", 0x1A, "0x0000001A"},
      {"0X1000", 0xabc, "0X0ABC"},
      {"0x0", 0, "0x0"},
      {"0xFFFFFFFFFFFFFFFF", 1, "0x0000000000000001"},
      {"1.5", 2, nullptr},
      {"-1", 2, nullptr},
      {"0x", 2, nullptr},
      {"0xG1", 2, nullptr},
      {"name", 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    const std::optional<std::string> written = varnel_cli::WrittenLike(c.old, c.value);
    if (c.written) EXPECT_EQ(written, std::optional<std::string>(c.written));
    else EXPECT_EQ(written, std::nullopt);
  }
}

}  // namespace
