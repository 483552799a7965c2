// Helpers of the file tool tests: reading a written file back through a
// database and walking its tree with the public node interface.
#pragma once

#include <varnel/varnel.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "database_support.h"

namespace tools_test {

// A database over a file written by a tool (no MODULE required, no reader
// configuration).
class Output {
 public:
  explicit Output(const std::string& path) {
    db_.SetReaderConfig("");
    db_.cfg()->SetModuleRequired(0);
    db_.cfg()->SetFileName(path.c_str());
    result_ = db_.db()->Load();
  }
  int32_t result() const { return result_; }
  IfcA2LNode* root() const { return result_ == A2L_OK ? db_.db()->GetRootNode() : nullptr; }
  // The first MODULE of the first PROJECT (or of the given one), or null.
  IfcA2LNode* module(uint32_t occurrence = 0) const {
    IfcA2LNode* r = root();
    IfcA2LNode* project = r ? r->FindBlock("PROJECT", 0) : nullptr;
    return project ? project->FindBlock("MODULE", occurrence) : nullptr;
  }

 private:
  host::LoadedDb db_;
  int32_t result_ = A2L_E_SOURCE;
};

inline std::string Text(IfcA2LNode* node) { return node && node->GetText() ? node->GetText() : ""; }

// Text of item i of block ("" when absent).
inline std::string ItemText(IfcA2LNode* block, uint32_t i) { return Text(block ? block->GetItem(i) : nullptr); }

// Texts of every item of block, in order.
inline std::vector<std::string> Items(IfcA2LNode* block) {
  std::vector<std::string> texts;
  for (uint32_t i = 0; block && block->GetItem(i); ++i) texts.push_back(Text(block->GetItem(i)));
  return texts;
}

// The child blocks of block named name, in file order.
inline std::vector<IfcA2LNode*> Blocks(IfcA2LNode* block, const char* name) {
  std::vector<IfcA2LNode*> blocks;
  for (uint32_t i = 0; block && block->GetItem(i); ++i) {
    IfcA2LNode* c = block->GetItem(i);
    if (c->GetKind() == e_LBlock && Text(c) == name) blocks.push_back(c);
  }
  return blocks;
}

// Names (item 0) of the child blocks of block named keyword, in file order.
inline std::vector<std::string> BlockNames(IfcA2LNode* block, const char* keyword) {
  std::vector<std::string> names;
  for (IfcA2LNode* b : Blocks(block, keyword)) names.push_back(ItemText(b, 0));
  return names;
}

// Number of blocks of each name in the subtree of node.
inline void CountBlocks(IfcA2LNode* node, std::map<std::string, uint64_t>* counts) {
  for (uint32_t i = 0; node->GetItem(i); ++i) {
    IfcA2LNode* c = node->GetItem(i);
    if (c->GetKind() != e_LBlock) continue;
    ++(*counts)[Text(c)];
    CountBlocks(c, counts);
  }
}

}  // namespace tools_test
