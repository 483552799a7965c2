// The blocks of a module by keyword and name, indexed when a keyword is
// first asked for: one walk over the module's items instead of a search per
// name. Not locked: a host that asks from several threads locks around it.
#ifndef VARNEL_HOSTKIT_BLOCK_INDEX_H
#define VARNEL_HOSTKIT_BLOCK_INDEX_H

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include <varnel/varnel.h>

namespace hostkit {

class BlockIndex {
 public:
  // The block of that keyword whose first item is name (the first of a
  // name) among the module's items, or null.
  IfcA2LNode* Find(IfcA2LNode* module, const char* keyword, const char* name) {
    if (!module || !keyword || !name) return nullptr;
    auto byName = blocks_.find(std::string_view(keyword));
    if (byName == blocks_.end()) {
      byName = blocks_.emplace(keyword, std::unordered_map<std::string_view, IfcA2LNode*>()).first;
      for (uint32_t i = 0;; ++i) {
        IfcA2LNode* item = module->GetItem(i);
        if (!item) break;
        if (item->GetKind() != e_LBlock || std::strcmp(item->GetText(), keyword) != 0) continue;
        IfcA2LNode* named = item->GetItem(0);
        if (named && named->GetText()) byName->second.try_emplace(named->GetText(), item);
      }
    }
    auto it = byName->second.find(name);
    return it == byName->second.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, std::unordered_map<std::string_view, IfcA2LNode*>, std::less<>> blocks_;
};

}  // namespace hostkit

#endif
