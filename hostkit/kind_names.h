// The names of the objects of a kind, as "varnel list" lists them: from the
// module's enumerator, MOD_PAR's, or the module's SYSTEM_CONSTANT, SOURCE
// and RASTER lists. (MODULE names come from the database.)
#ifndef VARNEL_HOSTKIT_KIND_NAMES_H
#define VARNEL_HOSTKIT_KIND_NAMES_H

#include <string>
#include <vector>

#include <varnel/varnel.h>

#include "kinds.h"

namespace hostkit {

// The names an enumerator hands out, in its order (none for null); the
// enumerator is released.
inline std::vector<std::string> EnumeratedNames(IfcA2L_ObjectEnumerator2* enumerator) {
  varnel::Ref<IfcA2L_ObjectEnumerator2> owned(enumerator);
  std::vector<std::string> names;
  if (!owned) return names;
  names.reserve(owned->GetCount());
  const char* name = nullptr;
  while (owned->Next(&name) == 1 && name) names.emplace_back(name);
  return names;
}

// module: the MODULE block of ecu's module in the tree.
inline std::vector<std::string> KindNames(IfcA2L_ECU* ecu, IfcA2LNode* module, const std::string& kind) {
  const Kind* found = FindKind(kind.c_str());
  if (!found || !ecu) return {};
  if (found->listed == Listed::kModule) return EnumeratedNames(ecu->CreateEnumerator(kind.c_str()));
  if (found->listed == Listed::kModPar) {
    varnel::Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar());
    return modPar ? EnumeratedNames(modPar->GetNameEnumerator(kind.c_str())) : std::vector<std::string>();
  }
  std::vector<std::string> names;
  if (kind == "SYSTEM_CONSTANT") {
    IfcA2LNode* modPar = module ? module->FindBlock("MOD_PAR", 0) : nullptr;
    for (uint32_t i = 0; modPar; ++i) {
      IfcA2LNode* name = modPar->GetKeywordItem("SYSTEM_CONSTANT", i, 1);
      if (!name) break;
      names.emplace_back(name->GetText());
    }
  } else if (kind == "SOURCE") {
    for (uint32_t i = 0; i < ecu->GetSourceCount(); ++i)
      if (varnel::Ref<IfcA2L_SOURCE> source(ecu->GetSource(i)); source && source->GetName())
        names.emplace_back(source->GetName());
  } else if (kind == "RASTER") {
    for (uint32_t i = 0; i < ecu->GetRasterCount(); ++i)
      if (varnel::Ref<IfcA2L_RASTER> raster(ecu->GetRaster(i)); raster && raster->GetName())
        names.emplace_back(raster->GetName());
  }
  return names;
}

}  // namespace hostkit

#endif
