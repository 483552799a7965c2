// The locator's notes of every module's blocks (cli/locator.h) against the
// tree and against its own pass that looks blocks up by name: the notes list
// the module's blocks in the tree's order with their keywords, place each at
// the line the pass gives it, and find a token inside a block where the pass
// finds it. Over hand-made texts (comments, strings, an A2ML section, blocks
// split across the reader's buffer, an include) and the corpus.
#include "locator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "corpus_list.h"
#include "database_support.h"
#include "input.h"

namespace {

using varnel_cli::Input;
using varnel_cli::SourceLocation;
using varnel_cli::SourceLocator;

std::string Where(const SourceLocation& at) { return at.file ? *at.file + ":" + std::to_string(at.line) : "?"; }

// A module block of the tree: keyword, name (item 0's text) and a token to
// look for in it (its last item that is neither a block nor its name).
struct TreeBlock {
  std::string keyword, name, token;
};

std::vector<TreeBlock> TreeBlocks(IfcA2LNode* module) {
  std::vector<TreeBlock> blocks;
  for (uint32_t i = 0; IfcA2LNode* item = module->GetItem(i); ++i) {
    if (item->GetKind() != e_LBlock) continue;
    TreeBlock block{item->GetText(), "", ""};
    IfcA2LNode* name = item->GetItem(0);
    if (name && name->GetKind() != e_LBlock) block.name = name->GetText();
    for (uint32_t k = 1; IfcA2LNode* inner = item->GetItem(k); ++k)
      if (inner->GetKind() == e_LIdentifier || inner->GetKind() == e_LData) block.token = inner->GetText();
    blocks.push_back(block);
  }
  return blocks;
}

// The module's blocks, each with the number of blocks of its keyword and
// name before it at any depth of the module.
std::vector<std::pair<TreeBlock, uint32_t>> Occurrences(IfcA2LNode* module) {
  std::map<std::pair<std::string, std::string>, uint32_t> seen;
  const auto count = [&](auto& self, IfcA2LNode* block) -> void {
    for (uint32_t i = 0; IfcA2LNode* item = block->GetItem(i); ++i) {
      if (item->GetKind() != e_LBlock) continue;
      IfcA2LNode* name = item->GetItem(0);
      ++seen[{item->GetText(), name && name->GetKind() != e_LBlock ? name->GetText() : ""}];
      self(self, item);
    }
  };
  std::vector<std::pair<TreeBlock, uint32_t>> blocks;
  for (const TreeBlock& block : TreeBlocks(module)) blocks.emplace_back(block, 0);
  size_t next = 0;
  for (uint32_t i = 0; IfcA2LNode* item = module->GetItem(i); ++i) {
    if (item->GetKind() != e_LBlock) continue;
    auto& [block, occurrence] = blocks[next++];
    occurrence = seen[{block.keyword, block.name}]++;
    count(count, item);
  }
  return blocks;
}

// Compares the notes of the file at path with the tree of its load and with
// the pass that looks blocks up by name.
void CompareNotes(const std::string& path) {
  SCOPED_TRACE(path);
  host::LoadedDb db;
  db.SetReaderConfig("");
  db.cfg()->SetFileName(path.c_str());
  if (db.db()->Load() != A2L_OK) return;
  Input input;
  ASSERT_TRUE(input.Open(path));
  SourceLocator notes;
  const std::atomic<bool> stop{false};
  ASSERT_TRUE(notes.NoteModuleBlocks(input, stop));
  IfcA2LNode* project = db.db()->GetRootNode()->FindBlock("PROJECT", 0);
  for (uint32_t m = 0; IfcA2LNode* module = project ? project->FindBlock("MODULE", m) : nullptr; ++m) {
    const std::string moduleName = module->GetItem(0)->GetText();
    SCOPED_TRACE(moduleName);
    const std::vector<TreeBlock> tree = TreeBlocks(module);
    const std::vector<SourceLocator::ModuleBlock>* noted = notes.ModuleBlocks(moduleName);
    ASSERT_NE(noted, nullptr);
    ASSERT_EQ(noted->size(), tree.size());
    // The pass counts the blocks of a keyword and name at any depth of the
    // module, in the order of the text.
    SourceLocator pass;
    std::vector<std::pair<SourceLocator::Request, SourceLocator::Request>> requests;
    for (const auto& [block, occurrence] : Occurrences(module)) {
      requests.emplace_back(pass.WantBlock(moduleName, block.keyword, block.name, occurrence),
                            pass.WantToken(moduleName, block.keyword, block.name, occurrence, block.token));
    }
    ASSERT_TRUE(pass.Scan(input));
    for (size_t i = 0; i < tree.size(); ++i) {
      SCOPED_TRACE(tree[i].keyword + " " + tree[i].name);
      const SourceLocator::ModuleBlock& block = (*noted)[i];
      EXPECT_EQ(block.keywordHash, SourceLocator::KeywordHash(tree[i].keyword));
      EXPECT_EQ(Where(notes.NameOf(block)), Where(pass.Located(requests[i].first)));
      EXPECT_EQ(Where(notes.TokenIn(input, block, tree[i].token)), Where(pass.Located(requests[i].second)));
    }
  }
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(LocatorNotes, HandMadeTexts) {
  host::TempDir dir;
  const std::string included = dir / "part.a2l";
  WriteText(included, "/begin MEASUREMENT inc \"\" UBYTE NO_COMPU_METHOD 1 0 0 255\n  ECU_ADDRESS 0x10\n"
                      "/end MEASUREMENT\n");
  // Long enough that blocks straddle the reader's 256 KiB buffers.
  std::string filler;
  for (int i = 0; filler.size() < 600 * 1024; ++i)
    filler += "  /begin MEASUREMENT fill" + std::to_string(i) + " \"/* not a comment */\" UWORD NO_COMPU_METHOD 1 0 0"
              "\r\n    65535 /* a comment\n over lines */ ECU_ADDRESS 0x" + std::to_string(1000 + i) +
              " // and one to the end\n  /end MEASUREMENT\n";
  const std::string text =
      "ASAP2_VERSION 1 71 /* before */\n/begin PROJECT P \"\"\n/begin MODULE M \"the module\"\n"
      "  /begin A2ML struct x { int; }; /begin not a block /end /end A2ML\n"
      "  /begin MOD_PAR \"\" /begin MEMORY_SEGMENT seg \"\" DATA FLASH INTERN 0 16 -1 -1 -1 -1 -1\n"
      "  /end MEMORY_SEGMENT /end MOD_PAR\n"
      "  /begin MEASUREMENT \"quoted\" \"\" UBYTE NO_COMPU_METHOD 1 0 0 255 /end MEASUREMENT\n" + filler +
      "  /include \"part.a2l\"\n"
      "  /begin GROUP g \"\" /begin REF_MEASUREMENT inc fill1 /end REF_MEASUREMENT /end GROUP\n"
      "  /begin GROUP g \"\" ROOT /end GROUP\n"
      "/end MODULE\n/end PROJECT\n";
  const std::string path = dir / "notes.a2l";
  WriteText(path, text);
  CompareNotes(path);
}

TEST(LocatorNotes, StopGivesUp) {
  host::TempDir dir;
  const std::string path = dir / "stop.a2l";
  WriteText(path, host::ModuleText("/begin MEASUREMENT m \"\" UBYTE NO_COMPU_METHOD 1 0 0 255 /end MEASUREMENT"));
  Input input;
  ASSERT_TRUE(input.Open(path));
  SourceLocator notes;
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(notes.NoteModuleBlocks(input, stop));
  EXPECT_EQ(notes.ModuleBlocks("M"), nullptr);
}

TEST(LocatorNotes, Corpus) {
  VARNEL_REQUIRE_CORPUS();
  for (const corpus::TopLevelFile& file : corpus::TopLevelFiles()) CompareNotes(file.FullPath());
}

}  // namespace
