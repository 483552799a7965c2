// Descriptions of conversion methods and their tables.
#include <vector>

#include "describe.h"

namespace varnel_cli {

namespace {

Json TabContent(IfcA2L_COMPU_TAB* table) {
  int16_t count = 0;
  Json pairs = Json::array();
  if (table->GetNumberValuePairs(&count) == A2L_OK && count > 0) {
    std::vector<double> in(count), out(count);
    if (table->GetValuePairs(in.data(), out.data()) == A2L_OK)
      for (int16_t i = 0; i < count; ++i) pairs.push_back(Json{{"in", in[i]}, {"out", out[i]}});
  }
  return pairs;
}

Json VtabContent(IfcA2L_COMPU_VTAB* table) {
  int16_t count = 0;
  Json pairs = Json::array();
  if (table->GetNumberValuePairs(&count) == A2L_OK && count > 0) {
    std::vector<double> in(count);
    std::vector<const char*> texts(count, nullptr);
    if (table->GetValuePairs(in.data(), texts.data()) == A2L_OK)
      for (int16_t i = 0; i < count; ++i) pairs.push_back(Json{{"in", in[i]}, {"text", Text(texts[i])}});
  }
  return pairs;
}

Json VtabRangeContent(IfcA2L_COMPU_VTAB_RANGE* table) {
  int16_t count = 0;
  Json triples = Json::array();
  if (table->GetNumberValueTriples(&count) == A2L_OK && count > 0) {
    std::vector<double> lower(count), upper(count);
    std::vector<const char*> texts(count, nullptr);
    if (table->GetValueTriples(lower.data(), upper.data(), nullptr, nullptr, texts.data()) == A2L_OK)
      for (int16_t i = 0; i < count; ++i)
        triples.push_back(Json{{"lower", lower[i]}, {"upper", upper[i]}, {"text", Text(texts[i])}});
  }
  return triples;
}

}  // namespace

Json DescribeCompuTab(IfcA2L_COMPU_TAB* table) {
  Json json = Json::object();
  json["kind"] = "COMPU_TAB";
  json["name"] = Text(table->GetName());
  json["long_identifier"] = Text(table->GetLongIdentifier());
  TA2LConvType type;
  const char* keyword = nullptr;
  json["conversion_type"] = KeywordAt(table->GetConversionType(&type, &keyword), &keyword);
  json["default_value"] = Text(table->GetDefaultValue());
  json["pairs"] = TabContent(table);
  return json;
}

Json DescribeCompuVtab(IfcA2L_COMPU_VTAB* table) {
  Json json = Json::object();
  json["kind"] = "COMPU_VTAB";
  json["name"] = Text(table->GetName());
  json["long_identifier"] = Text(table->GetLongIdentifier());
  TA2LConvType type;
  const char* keyword = nullptr;
  json["conversion_type"] = KeywordAt(table->GetConversionType(&type, &keyword), &keyword);
  json["default_value"] = Text(table->GetDefaultValue());
  json["pairs"] = VtabContent(table);
  return json;
}

Json DescribeCompuVtabRange(IfcA2L_COMPU_VTAB_RANGE* table) {
  Json json = Json::object();
  json["kind"] = "COMPU_VTAB_RANGE";
  json["name"] = Text(table->GetName());
  json["long_identifier"] = Text(table->GetLongIdentifier());
  json["default_value"] = Text(table->GetDefaultValue());
  json["triples"] = VtabRangeContent(table);
  return json;
}

Json DescribeCompuMethod(Session& session, IfcA2L_COMPU_METHOD* method) {
  Json json = Json::object();
  json["kind"] = "COMPU_METHOD";
  const char* name = method->GetName();
  json["name"] = Text(name);
  json["long_identifier"] = Text(method->GetLongIdentifier());
  TA2LConvType type;
  const char* keyword = nullptr;
  json["conversion_type"] = KeywordAt(method->GetConversionType(&type, &keyword), &keyword);
  TA2LCoeffs coeffs{};
  if (method->GetCoeffs(&coeffs) == A2L_OK)
    json["coefficients"] = Json{{"a", coeffs.a}, {"b", coeffs.b}, {"c", coeffs.c},
                                {"d", coeffs.d}, {"e", coeffs.e}, {"f", coeffs.f}};
  else
    json["coefficients"] = nullptr;
  json["formula"] = Text(method->GetFormula());
  json["formula_inv"] = Text(method->GetFormulaInv());
  json["unit"] = Text(method->GetUnit());

  Ref<IfcA2L_COMPU_TAB> tab(method->GetCompuTab());
  Ref<IfcA2L_COMPU_VTAB> vtab(method->GetCompuVtab());
  Ref<IfcA2L_COMPU_VTAB_RANGE> range(method->GetCompuVtabRange());
  if (tab) json["compu_tab"] = DescribeCompuTab(tab.get());
  if (vtab) json["compu_vtab"] = DescribeCompuVtab(vtab.get());
  if (range) json["compu_vtab_range"] = DescribeCompuVtabRange(range.get());
  if (!tab && !vtab && !range) {
    IfcA2LNode* module = session.ModuleNode();
    IfcA2LNode* block = module && name ? module->FindNamedBlock("COMPU_METHOD", name) : nullptr;
    if (IfcA2LNode* ref = block ? block->GetKeywordItem("COMPU_TAB_REF", 0, 1) : nullptr)
      json["compu_tab_ref"] = Utf8(std::string(ref->GetText()) + " (not found)");
  }
  return json;
}

}  // namespace varnel_cli
