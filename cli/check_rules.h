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

namespace varnel_cli {

// A block of the module: keyword, name (item 0) and how many blocks of that
// keyword and name came before it in the module. The rules keep the views
// until Finish: texts of the library's tree (or literals) live long enough.
struct CheckedObject {
  std::string_view keyword;
  std::string_view name;
  uint32_t occurrence = 0;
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

class ModuleRules {
 public:
  ModuleRules(IfcA2L_ECU* ecu, IfcA2LNode* module, RuleSink* sink);
  ~ModuleRules();
  ModuleRules(const ModuleRules&) = delete;
  ModuleRules& operator=(const ModuleRules&) = delete;

  // Every child block of the module, in file order.
  void Check(IfcA2LNode* block, const CheckedObject& object);
  // After the last block: the rules over the whole module.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace varnel_cli

#endif
