// The tree builder's notes on each MODULE against notes taken afterwards from
// the finished block (ModuleDirectory::Replay): both must say the same.
#pragma once

#include <string>

#include "syntax/module_directory.h"
#include "syntax/root.h"

namespace module_notes {

inline std::string Describe(const ModuleDirectory& d) {
  std::string s;
  for (uint32_t i = 0; i < d.NameCount(); ++i) {
    const ToA2LNameTable::Slot& n = d.Names()[i];
    s += std::to_string(n.tag) + ":" + std::to_string(n.ref) + " ";
  }
  s += "|";
  for (size_t k = 0; k < ModuleDirectory::kModuleKinds; ++k)
    s += std::to_string(d.Stats(k).present) + "," + std::to_string(d.Stats(k).longest) + " ";
  s += "|";
  for (uint32_t i = 0; i < d.IfDataCount(); ++i) s += std::to_string(Arena::RefOf(d.IfData(i))) + " ";
  s += "|" + std::to_string(d.ModPar() ? Arena::RefOf(d.ModPar()) : 0) + " " +
       std::to_string(d.VariantCoding() ? Arena::RefOf(d.VariantCoding()) : 0);
  return s;
}

// Empty when the notes on every MODULE of the root's top-level blocks agree;
// else what differs.
inline std::string Mismatch(const ToA2LTTRoot& root) {
  for (ToA2LNodeBase* top : root) {
    if (!top->IsBlock()) continue;
    for (ToA2LNodeBase* m : *top->AsBlock()) {
      if (!m->IsBlock() || !m->TextIs("MODULE", 6)) continue;
      const ToA2LNode* module = m->AsBlock();
      const ModuleDirectory* taken = root.ModuleDirectoryOf(module);
      if (!taken) return "a MODULE without finished notes";
      ModuleDirectory replayed(module);  // the same tree, so the same seed
      if (!replayed.Replay()) return "no memory to replay the notes";
      const std::string a = Describe(*taken), b = Describe(replayed);
      if (a != b) return "the builder's notes: " + a + "\nreplayed: " + b;
    }
  }
  return "";
}

}  // namespace module_notes
