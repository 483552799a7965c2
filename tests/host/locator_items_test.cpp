// The items the locator finds in a module's blocks (SourceLocator::ItemsOf)
// against the library's tree: as many as the tree has, a block where the
// tree has one, and at each token's range the bytes that read as the tree's
// text (a string with its quotes, escapes as written) on the line the range
// starts. Blocks inside blocks are read the same way, down to the last.
// Over hand-made texts and the corpus.
#include "locator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_list.h"
#include "database_support.h"
#include "input.h"

namespace {

using varnel_cli::Input;
using varnel_cli::SourceLocator;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character an escape stands for, the backslash at raw[i - 1]; i moves
// past it.
char Escaped(std::string_view raw, size_t& i) {
  const char c = raw[i++];
  switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '0':
      if (i < raw.size() && (raw[i] == 'x' || raw[i] == 'X')) {
        i += 3;
        return static_cast<char>(HexDigit(raw[i - 2]) * 16 + HexDigit(raw[i - 1]));
      }
      return '0';
    case '<': {
      const size_t close = raw.find('>', i);
      const std::string_view name = raw.substr(i, close - i);
      i = close + 1;
      const std::pair<const char*, unsigned char> names[] = {{"sp", 0x20}, {"ae", 0xE4}, {"Ae", 0xC4},
                                                             {"oe", 0xF6}, {"Oe", 0xD6}, {"ue", 0xFC},
                                                             {"Ue", 0xDC}, {"sz", 0xDF}, {"^0", 0xB0}};
      for (const auto& [known, code] : names)
        if (name == known) return static_cast<char>(code);
      return '?';
    }
    default: return c;
  }
}

// The text a token's bytes give: a string without its quotes, its doubled
// quotes single and its line breaks dropped; escapes decoded; in a hex
// number split after "0x", the blanks and comments between its parts left out.
std::string Decoded(std::string_view raw, bool quoted) {
  std::string text;
  if (quoted) raw = raw.substr(1, raw.size() - 2);
  for (size_t i = 0; i < raw.size();) {
    const char c = raw[i++];
    if (c == '\\' && i < raw.size()) {
      text += Escaped(raw, i);
    } else if (quoted && c == '"') {
      text += '"';
      ++i;
    } else if (quoted ? c == '\r' || c == '\n' : std::isspace(static_cast<unsigned char>(c)) != 0) {
    } else if (!quoted && c == '/' && i < raw.size() && (raw[i] == '*' || raw[i] == '/')) {
      const size_t end = raw[i] == '*' ? raw.find("*/", i + 1) + 2 : raw.find('\n', i);
      i = std::min(end, raw.size());
    } else {
      text += c;
    }
  }
  return text;
}

struct Compared {
  uint64_t items = 0;
  std::vector<std::string> unreadable;  // the blocks without items, with the reason
};

class ItemChecker {
 public:
  ItemChecker(const Input& input, SourceLocator& notes) : input_(input), notes_(notes) {}

  // The items of a block against the tree's block node.
  template <typename Block>
  void Check(const Block& block, IfcA2LNode* node, Compared& compared) {
    const SourceLocator::BlockItems found = notes_.ItemsOf(input_, block);
    if (!found.unreadable.empty()) {
      compared.unreadable.push_back(std::string(node->GetText()) + ": " + found.unreadable);
      return;
    }
    const std::string& text = TextOf(block.file);
    const std::vector<uint64_t>& lineFeeds = lineFeeds_[block.file];
    uint32_t count = 0;
    while (node->GetItem(count)) ++count;
    ASSERT_EQ(found.items.size(), count) << node->GetText() << " at line " << block.line;
    for (uint32_t i = 0; i < count; ++i) {
      IfcA2LNode* item = node->GetItem(i);
      const SourceLocator::Item& at = found.items[i];
      SCOPED_TRACE(std::string(node->GetText()) + " item " + std::to_string(i));
      ASSERT_LE(at.offset + at.length, text.size());
      const std::string_view raw(text.data() + at.offset, at.length);
      EXPECT_EQ(at.line, 1 + static_cast<uint64_t>(std::lower_bound(lineFeeds.begin(), lineFeeds.end(), at.offset) -
                                                   lineFeeds.begin()));
      ASSERT_EQ(at.block, item->GetKind() == e_LBlock);
      ++compared.items;
      if (at.block) {
        EXPECT_EQ(raw.substr(0, 6), "/begin");
        EXPECT_TRUE(raw.size() > 6 && raw.substr(raw.size() - std::strlen(item->GetText())) == item->GetText());
        Check(at, item, compared);
        continue;
      }
      const bool quoted = item->GetKind() == e_LLiteral;
      if (quoted) {
        ASSERT_TRUE(raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') << raw;
      }
      if (!quoted && raw.find_first_of("\\ \t\r\n/") == std::string_view::npos) EXPECT_EQ(raw, item->GetText());
      else EXPECT_EQ(Decoded(raw, quoted), item->GetText()) << raw;
    }
  }

 private:
  // The text of a file, and the offsets of its line feeds.
  const std::string& TextOf(uint32_t file) {
    if (texts_.size() <= file) {
      texts_.resize(file + 1);
      lineFeeds_.resize(file + 1);
    }
    if (texts_[file].empty()) {
      texts_[file] = file == 0 && input_.inMemory() ? std::string(input_.text()) : host::ReadFile(notes_.FileName(file));
      for (size_t at = 0; (at = texts_[file].find('\n', at)) != std::string::npos; ++at) lineFeeds_[file].push_back(at);
    }
    return texts_[file];
  }

  const Input& input_;
  SourceLocator& notes_;
  std::vector<std::string> texts_;
  std::vector<std::vector<uint64_t>> lineFeeds_;
};

// Loads the file at path and compares the items of every module block with
// its tree. Nothing when it does not load.
Compared CompareItems(const std::string& path) {
  SCOPED_TRACE(path);
  Compared compared;
  host::LoadedDb db;
  db.SetReaderConfig("");
  db.cfg()->SetFileName(path.c_str());
  if (db.db()->Load() != A2L_OK) return compared;
  Input input;
  EXPECT_TRUE(input.Open(path));
  SourceLocator notes;
  const std::atomic<bool> stop{false};
  EXPECT_TRUE(notes.NoteModuleBlocks(input, stop));
  ItemChecker checker(input, notes);
  IfcA2LNode* project = db.db()->GetRootNode()->FindBlock("PROJECT", 0);
  for (uint32_t m = 0; IfcA2LNode* module = project ? project->FindBlock("MODULE", m) : nullptr; ++m) {
    const std::vector<SourceLocator::ModuleBlock>* noted = notes.ModuleBlocks(module->GetItem(0)->GetText());
    EXPECT_NE(noted, nullptr);
    if (!noted) continue;
    size_t next = 0;
    for (uint32_t i = 0; IfcA2LNode* item = module->GetItem(i); ++i) {
      if (item->GetKind() != e_LBlock) continue;
      EXPECT_LT(next, noted->size());
      if (next == noted->size()) break;
      const SourceLocator::ModuleBlock& block = (*noted)[next++];
      EXPECT_EQ(block.keywordHash, SourceLocator::KeywordHash(item->GetText()));
      checker.Check(block, item, compared);
    }
    EXPECT_EQ(next, noted->size());
  }
  return compared;
}

TEST(LocatorItems, HandMadeTexts) {
  host::TempDir dir;
  host::WriteFile(dir / "part.a2l",
                  "/begin MEASUREMENT inc \"in a file of its own\" UBYTE NO_COMPU_METHOD 1 0 0 255\r\n"
                  "  ECU_ADDRESS 0x10\r\n/end MEASUREMENT\r\n");
  host::WriteFile(dir / "items.a2l", "0 255 /begin ECU_ADDRESS 0x20 /end ECU_ADDRESS\n");
  // Blocks across the scanner's 256 KiB buffers.
  std::string filler;
  for (int i = 0; filler.size() < 600 * 1024; ++i)
    filler += "  /begin MEASUREMENT fill" + std::to_string(i) + " \"\" UWORD NO_COMPU_METHOD 1 0 0\r\n    65535"
              " ECU_ADDRESS 0x" + std::to_string(1000 + i) + "\r\n  /end MEASUREMENT\n";
  const std::string text = host::ModuleText(
      "  /begin A2ML struct x { int; }; /end A2ML\n"
      "  /begin MOD_PAR \"\" /begin MEMORY_SEGMENT seg \"\" DATA FLASH INTERN 0 16 -1 -1 -1 -1 -1\n"
      "  /end MEMORY_SEGMENT /end MOD_PAR\n"
      "  /begin MEASUREMENT /* before the name */ \"quoted name\" // a comment\n"
      "    \"a \"\"long\"\" identifier\\tescaped\\0x41\\<ae>\" UBYTE\n"
      "    NO_COMPU_METHOD 1/**/0 0 255 ECU_ADDRESS 0x /* split */ 1F40\n"
      "    /begin IF_DATA X /begin SOURCE s 1 /end SOURCE /* inner */ /end IF_DATA\n"
      "  /end MEASUREMENT\n"
      "  /begin CHARACTERISTIC ch\\_esc \"multi\r\nline\" VALUE 0X00001f40 rl 0 NO_COMPU_METHOD\r\n"
      "    0 100 /end CHARACTERISTIC\n" +
      filler +
      "  /include \"part.a2l\"\n"
      "  /begin MEASUREMENT across \"\" UBYTE NO_COMPU_METHOD 1 0\n  /include items.a2l\n  /end MEASUREMENT\n"
      "  /begin GROUP g \"\" /begin REF_MEASUREMENT inc fill1 /end REF_MEASUREMENT /end GROUP\n");
  const std::string path = dir / "items_main.a2l";
  host::WriteFile(path, text);
  const Compared compared = CompareItems(path);
  EXPECT_GT(compared.items, 10000u);
  // Only the block with an /include among its items has none.
  ASSERT_EQ(compared.unreadable.size(), 1u);
  EXPECT_NE(compared.unreadable[0].find("/include"), std::string::npos) << compared.unreadable[0];
}

// The hex number split after "0x" is one item from the 0x to its digits; a
// "0x" before a token that is no hex number stays an item of its own.
TEST(LocatorItems, SplitHexNumber) {
  host::TempDir dir;
  const std::string path = dir / "hex.a2l";
  host::WriteFile(path, host::ModuleText("/begin GROUP g \"\" 0x /* c */ 1F 0x \"s\" 0x zz 0x\n/end GROUP"));
  Input input;
  ASSERT_TRUE(input.Open(path));
  SourceLocator notes;
  const std::atomic<bool> stop{false};
  ASSERT_TRUE(notes.NoteModuleBlocks(input, stop));
  const SourceLocator::BlockItems found = notes.ItemsOf(input, notes.ModuleBlocks("M")->at(0));
  ASSERT_EQ(found.unreadable, "");
  const std::string text = host::ReadFile(path);
  std::vector<std::string> raw;
  for (const SourceLocator::Item& item : found.items) raw.push_back(text.substr(item.offset, item.length));
  EXPECT_EQ(raw, (std::vector<std::string>{"g", "\"\"", "0x /* c */ 1F", "0x", "\"s\"", "0x", "zz", "0x"}));
  EXPECT_EQ(CompareItems(path).items, raw.size());
}

TEST(LocatorItems, Corpus) {
  VARNEL_REQUIRE_CORPUS();
  uint64_t items = 0, unreadable = 0;
  for (const corpus::TopLevelFile& file : corpus::TopLevelFiles()) {
    const Compared compared = CompareItems(file.FullPath());
    items += compared.items;
    for (const std::string& reason : compared.unreadable)
      EXPECT_NE(reason.find("/include"), std::string::npos) << file.path << ": " << reason;
    unreadable += compared.unreadable.size();
  }
  RecordProperty("items", std::to_string(items));
  RecordProperty("unreadable", std::to_string(unreadable));
  EXPECT_GT(items, 0u);
}

}  // namespace
