// check's rules beyond references and duplicates: structure (axes, axis
// references, conversions, record layouts), limits, the group and function
// hierarchy, and memory. They read the module through the public interface
// and report through a sink; where a finding is placed is the locator's
// business (an object and a token inside its block).
#ifndef VARNEL_CLI_CHECK_RULES_H
#define VARNEL_CLI_CHECK_RULES_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <varnel/varnel.h>

#include "block_items.h"

namespace varnel_cli {

// A block of the module: keyword, name (item 0), how many blocks of that
// keyword and name came before it in the module, and its place among the
// module's items. The rules keep the views until Finish: texts of the
// library's tree (or literals) live long enough.
struct CheckedObject {
  std::string_view keyword;
  std::string_view name;
  uint32_t occurrence = 0;
  uint32_t index = 0;
};

class RuleSink {
 public:
  // A finding of a category (check_categories.h) about object. token: the text
  // of a token in the object's block to place it at (null: the block's name);
  // message: without the object, which is named apart.
  virtual void Report(const char* category, const CheckedObject& object, const char* token,
                      const std::string& message) = 0;

 protected:
  ~RuleSink() = default;
};

// The conversion methods and record layouts of a module, which the rules of
// other blocks read: the first block of each name and its place. Filled in
// shards, each by one thread (a name's shard: ShardOf in name_map.h), then
// read by any number.
class RuleDefinitions {
 public:
  explicit RuleDefinitions(uint32_t shards);
  ~RuleDefinitions();
  RuleDefinitions(const RuleDefinitions&) = delete;
  RuleDefinitions& operator=(const RuleDefinitions&) = delete;

  // A COMPU_METHOD or RECORD_LAYOUT block that comes first of its name
  // (occurrence 0); hash: NameMap's of its name. Others are passed over.
  void Define(IfcA2LNode* block, const CheckedObject& object, uint32_t hash);

  struct Data;

 private:
  std::unique_ptr<Data> data_;
  friend class ModuleRules;
};

// The rules over a run of the module's blocks: what one block shows is
// reported in Check, what needs the others is kept for Finish. Runs may be
// checked on threads of their own, and joined in file order for Finish.
class ModuleRules {
 public:
  ModuleRules(const RuleDefinitions& definitions, RuleSink* sink);
  ~ModuleRules();
  ModuleRules(const ModuleRules&) = delete;
  ModuleRules& operator=(const ModuleRules&) = delete;

  // Every child block of the run, in file order, its items read.
  void Check(const BlockItems& items, const CheckedObject& object);
  // What a later run kept for Finish, after this one's.
  void Append(ModuleRules&& later);
  // After the last block of the module: the rules over the whole module.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace varnel_cli

#endif
