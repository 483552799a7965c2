// The locator's notes of a module's blocks (SourceLocator::NoteModuleBlocks)
// taken as the places of the tree's blocks: only when they agree with them
// one by one.
#ifndef VARNEL_CLI_MODULE_NOTES_H
#define VARNEL_CLI_MODULE_NOTES_H

#include <string>
#include <vector>

#include <varnel/varnel.h>

#include "locator.h"

namespace varnel_cli {

// The notes of the module's blocks, in the order of its blocks in the tree,
// or null when they are not there or do not agree with the tree.
inline const std::vector<SourceLocator::ModuleBlock>* AgreeingNotes(const SourceLocator& notes, IfcA2LNode* module,
                                                                   const std::string& name) {
  const std::vector<SourceLocator::ModuleBlock>* blocks = notes.ModuleBlocks(name);
  if (!blocks || !module) return nullptr;
  size_t noted = 0;
  for (uint32_t i = 0;; ++i) {
    IfcA2LNode* node = module->GetItem(i);
    if (!node) break;
    if (node->GetKind() != e_LBlock) continue;
    if (noted >= blocks->size() ||
        (*blocks)[noted].keywordHash != SourceLocator::KeywordHash(node->GetText() ? node->GetText() : ""))
      return nullptr;
    ++noted;
  }
  return noted == blocks->size() ? blocks : nullptr;
}

}  // namespace varnel_cli

#endif
