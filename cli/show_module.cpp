// Descriptions of groups, functions, the module parameters with their memory
// segments, and MOD_COMMON.
#include "catalogue_json.h"
#include "describe.h"

namespace varnel_cli {

Json DescribeGroup(IfcA2L_GROUP* group) { return CatalogueJson::Of(group); }

Json DescribeFunction(IfcA2L_FUNCTION* function) { return CatalogueJson::Of(function); }

Json DescribeMemorySegment(IfcA2L_MEMORY_SEGMENT* segment) { return CatalogueJson::Of(segment); }

Json DescribeModPar(IfcA2L_MOD_PAR* modPar) { return CatalogueJson::Of(modPar); }

Json DescribeModCommon(Session& session) {
  Json json = Json::object();
  CatalogueJson::Into<hostkit::ModCommon>(json, session.ecu.get(), nullptr);
  return json;
}

}  // namespace varnel_cli
