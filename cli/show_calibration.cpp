// Descriptions of measurements, characteristics with their axes, axis points
// and record layouts.
#include <cstring>
#include <vector>

#include "catalogue_json.h"
#include "describe.h"

namespace varnel_cli {

// Collects each criterion's raw numbers and texts from the COMPU_VTAB of its conversion, then
// counts through the combinations, up to a cap, setting the values on the list object and asking
// it for the address. A null list gives null. A criterion without a readable table leaves
// "combinations" empty.
Json Variants(Session& session, IfcA2L_VAR_CRITERION_OBJECT_LIST* list, const char* objectName) {
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> owned(list);
  if (!owned) return nullptr;
  IfcA2LNode* module = session.ModuleNode();
  IfcA2LNode* coding = module ? module->FindBlock("VARIANT_CODING", 0) : nullptr;
  IfcA2LNode* varCharacteristic = coding && objectName ? coding->FindNamedBlock("VAR_CHARACTERISTIC", objectName) : nullptr;

  struct Criterion {
    std::string name;
    std::vector<double> raw;
    std::vector<std::string> values;
  };
  std::vector<Criterion> criteria;
  Json criteriaJson = Json::array();
  const uint32_t count = owned->GetCriterionCount();
  for (uint32_t i = 0; i < count; ++i) {
    Criterion criterion;
    // Item 0 of VAR_CHARACTERISTIC is the object's name, so criterion i is named by item i + 1.
    // Without a text there, the first one is called "criterion 0".
    const char* name = ItemText(varCharacteristic, i + 1);
    criterion.name = name ? name : "criterion " + std::to_string(i);
    Json entry = Json::object();
    entry["criterion"] = Utf8(criterion.name);
    Ref<IfcA2L_Base> object(owned->GetCriterionObject(i));
    Ref<IfcA2L_COMPU_METHOD> conversion;
    // The interface name decides the static_cast, so it must match before the object is touched.
    // An object of another kind gets no conversion and therefore no values.
    if (object && std::strcmp(object->GetInterfaceName(), "IA2L_CHARACTERISTIC") == 0) {
      auto* characteristic = static_cast<IfcA2L_CHARACTERISTIC*>(object.get());
      entry["characteristic"] = Text(characteristic->GetName());
      conversion.reset(characteristic->GetConversion());
    } else if (object && std::strcmp(object->GetInterfaceName(), "IA2L_MEASUREMENT") == 0) {
      auto* measurement = static_cast<IfcA2L_MEASUREMENT*>(object.get());
      entry["measurement"] = Text(measurement->GetName());
      conversion.reset(measurement->GetConversion());
    }
    Ref<IfcA2L_COMPU_VTAB> table(conversion ? conversion->GetCompuVtab() : nullptr);
    int16_t pairs = 0;
    // The count is signed, so it must be positive before it sizes the two vectors.
    if (table && table->GetNumberValuePairs(&pairs) == A2L_OK && pairs > 0) {
      std::vector<double> raw(pairs);
      std::vector<const char*> texts(pairs, nullptr);
      if (table->GetValuePairs(raw.data(), texts.data()) == A2L_OK) {
        for (int16_t k = 0; k < pairs; ++k) {
          criterion.raw.push_back(raw[k]);
          // Copied into strings of its own, so the value does not depend on the table's pointers
          // once this iteration ends. A missing text becomes empty, which keeps raw and values the
          // same length.
          criterion.values.push_back(texts[k] ? texts[k] : "");
        }
      }
    }
    Json values = Json::array();
    for (const auto& value : criterion.values) values.push_back(Utf8(value));
    entry["values"] = values;
    criteriaJson.push_back(entry);
    // Moved last, because the entry above still reads the criterion's name and values.
    criteria.push_back(std::move(criterion));
  }

  Json variants = Json::object();
  variants["criteria"] = criteriaJson;
  // Every combination, the first criterion varying fastest.
  size_t combinations = criteria.empty() ? 0 : 1;
  // One criterion without values makes the product 0. The loop below then never runs, which also
  // keeps its modulo and division away from zero.
  for (const auto& criterion : criteria) combinations *= criterion.values.size();
  // Bounds the output: eleven criteria of two values make 2048 combinations, of which the first
  // 1024 are listed.
  constexpr size_t kMaxCombinations = 1024;
  Json addresses = Json::array();
  for (size_t number = 0; number < combinations && number < kMaxCombinations; ++number) {
    Json combination = Json::object();
    size_t rest = number;
    for (uint32_t i = 0; i < criteria.size(); ++i) {
      // Reads number as mixed-radix digits. With 2 and 3 values, number 3 gives index 3 % 2 = 1,
      // rest 1, then index 1 % 3 = 1.
      const size_t index = rest % criteria[i].values.size();
      rest /= criteria[i].values.size();
      owned->SetCriterionValue(i, criteria[i].raw[index]);
      combination[Utf8(criteria[i].name)] = Utf8(criteria[i].values[index]);
    }
    uint32_t address = 0;
    // Asked only after every criterion has been set, since the list object holds the selection
    // between calls.
    const int32_t result = owned->GetAddress(&address);
    combination["address"] = Value(result, address);
    if (result == A2L_E_FORBIDDEN_VARIANT) combination["forbidden"] = true;
    addresses.push_back(combination);
  }
  variants["combinations"] = addresses;
  return variants;
}

// Any result other than A2L_OK gives null, so the bounds are not used then.
Json Limits(int32_t result, double lower, double upper) {
  return result == A2L_OK ? Json{{"lower", lower}, {"upper", upper}} : Json();
}

Json MatrixDim(int32_t result, uint32_t x, uint32_t y, uint32_t z) {
  return result == A2L_OK ? Json::array({x, y, z}) : Json();
}

// Probes items from 0 until GetItem gives null; a null block counts as 0.
uint32_t ItemCount(IfcA2LNode* block) {
  uint32_t count = 0;
  while (block && block->GetItem(count)) ++count;
  return count;
}

// The block is looked up under the measurement's own name, while the caller's name, which may
// differ, is handed on for the description. Without a module or a name the block stays null.
Json DescribeMeasurement(Session& session, IfcA2L_MEASUREMENT* m, const std::string& name) {
  IfcA2LNode* module = session.ModuleNode();
  const char* baseName = m->GetName();
  IfcA2LNode* block = module && baseName ? module->FindNamedBlock("MEASUREMENT", baseName) : nullptr;
  return CatalogueJson::OfWritten(m, block, name.c_str(), &session);
}

Json DescribeCharacteristic(Session& session, IfcA2L_CHARACTERISTIC* c) {
  IfcA2LNode* module = session.ModuleNode();
  const char* name = c->GetName();
  IfcA2LNode* block = module && name ? module->FindNamedBlock("CHARACTERISTIC", name) : nullptr;
  return CatalogueJson::OfWritten(c, block, nullptr, &session);
}

Json DescribeAxisPts(Session& session, IfcA2L_AXIS_PTS* a) {
  IfcA2LNode* module = session.ModuleNode();
  const char* name = a->GetName();
  IfcA2LNode* block = module && name ? module->FindNamedBlock("AXIS_PTS", name) : nullptr;
  return CatalogueJson::OfWritten(a, block, nullptr, &session);
}

Json DescribeRecordLayout(IfcA2L_RECORD_LAYOUT* layout) { return CatalogueJson::Of(layout); }

}  // namespace varnel_cli
