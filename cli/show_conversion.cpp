// Descriptions of conversion methods and their tables.
#include "catalogue_json.h"
#include "describe.h"

namespace varnel_cli {

Json DescribeCompuTab(IfcA2L_COMPU_TAB* table) { return CatalogueJson::Of(table); }

Json DescribeCompuVtab(IfcA2L_COMPU_VTAB* table) { return CatalogueJson::Of(table); }

Json DescribeCompuVtabRange(IfcA2L_COMPU_VTAB_RANGE* table) { return CatalogueJson::Of(table); }

// A conversion method without a table object of its own whose COMPU_TAB_REF
// names one is written with that name as not found.
Json DescribeCompuMethod(Session& session, IfcA2L_COMPU_METHOD* method) {
  Json json = CatalogueJson::Of(method);
  if (json.contains("compu_tab") || json.contains("compu_vtab") || json.contains("compu_vtab_range")) return json;
  const char* name = method->GetName();
  IfcA2LNode* block = session.ModuleBlock("COMPU_METHOD", name);
  if (IfcA2LNode* ref = block ? block->GetKeywordItem("COMPU_TAB_REF", 0, 1) : nullptr)
    json["compu_tab_ref"] = Utf8(std::string(ref->GetText()) + " (not found)");
  return json;
}

}  // namespace varnel_cli
