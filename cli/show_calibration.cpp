// Descriptions of measurements, characteristics with their axes, axis points
// and record layouts.
#include <cstring>
#include <vector>

#include "catalogue_json.h"
#include "describe.h"

namespace varnel_cli {

namespace {

const int32_t kAxisLetters[] = {'X', 'Y', 'Z', '4', '5'};

std::string LetterText(int32_t letter) { return std::string(1, static_cast<char>(letter)); }

// The unit of a conversion method, released here.
Json UnitOf(IfcA2L_COMPU_METHOD* method) {
  Ref<IfcA2L_COMPU_METHOD> owned(method);
  return owned ? Text(owned->GetUnit()) : Json();
}

// The variant-coding view: criteria with their values and the address of
// every combination.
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
    const char* name = ItemText(varCharacteristic, i + 1);
    criterion.name = name ? name : "criterion " + std::to_string(i);
    Json entry = Json::object();
    entry["criterion"] = Utf8(criterion.name);
    Ref<IfcA2L_Base> object(owned->GetCriterionObject(i));
    Ref<IfcA2L_COMPU_METHOD> conversion;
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
    if (table && table->GetNumberValuePairs(&pairs) == A2L_OK && pairs > 0) {
      std::vector<double> raw(pairs);
      std::vector<const char*> texts(pairs, nullptr);
      if (table->GetValuePairs(raw.data(), texts.data()) == A2L_OK) {
        for (int16_t k = 0; k < pairs; ++k) {
          criterion.raw.push_back(raw[k]);
          criterion.values.push_back(texts[k] ? texts[k] : "");
        }
      }
    }
    Json values = Json::array();
    for (const auto& value : criterion.values) values.push_back(Utf8(value));
    entry["values"] = values;
    criteriaJson.push_back(entry);
    criteria.push_back(std::move(criterion));
  }

  Json variants = Json::object();
  variants["criteria"] = criteriaJson;
  // Every combination, the first criterion varying fastest.
  size_t combinations = criteria.empty() ? 0 : 1;
  for (const auto& criterion : criteria) combinations *= criterion.values.size();
  constexpr size_t kMaxCombinations = 1024;
  Json addresses = Json::array();
  for (size_t number = 0; number < combinations && number < kMaxCombinations; ++number) {
    Json combination = Json::object();
    size_t rest = number;
    for (uint32_t i = 0; i < criteria.size(); ++i) {
      const size_t index = rest % criteria[i].values.size();
      rest /= criteria[i].values.size();
      owned->SetCriterionValue(i, criteria[i].raw[index]);
      combination[Utf8(criteria[i].name)] = Utf8(criteria[i].values[index]);
    }
    uint32_t address = 0;
    const int32_t result = owned->GetAddress(&address);
    combination["address"] = Value(result, address);
    if (result == A2L_E_FORBIDDEN_VARIANT) combination["forbidden"] = true;
    addresses.push_back(combination);
  }
  variants["combinations"] = addresses;
  return variants;
}

// The elements of a record layout (released here), without its name.
Json LayoutOf(IfcA2L_RECORD_LAYOUT* layout) {
  Ref<IfcA2L_RECORD_LAYOUT> owned(layout);
  if (!owned) return nullptr;
  Json json = DescribeRecordLayout(owned.get());
  json.erase("kind");
  json.erase("name");
  return json;
}

Json AxisDescr(Session& session, IfcA2L_AXIS_DESCR* axis, IfcA2LNode* block) {
  Json json = Json::object();
  json["axis"] = LetterText(axis->GetAxisLetter());
  json["attribute"] = KeywordOf(axis, &IfcA2L_AXIS_DESCR::GetAttribute);
  json["input_quantity"] = NameOf(axis->GetInputQuantity(), Written(block, 1, "NO_INPUT_QUANTITY"));
  json["conversion"] = NameOf(axis->GetConversion(), Written(block, 2));
  IfcA2LNode* axisPtsRef = block ? block->GetKeywordItem("AXIS_PTS_REF", 0, 1) : nullptr;
  json["axis_pts_ref"] = NameOf(axis->GetAxisPtsRef(), axisPtsRef ? axisPtsRef->GetText() : nullptr);
  if (IfcA2LNode* curveAxis = block ? block->GetKeywordItem("CURVE_AXIS_REF", 0, 1) : nullptr) {
    json["curve_axis_ref"] = NameOf(session.ecu->GetCharacteristic(curveAxis->GetText()), curveAxis->GetText());
  }
  json["record_layout"] = NameOf(axis->GetRecordLayout());
  json["max_axis_points"] = ValueOf(axis, &IfcA2L_AXIS_DESCR::GetMaxAxisPoints);
  double lower = 0, upper = 0;
  int32_t result = axis->GetLimits(&lower, &upper);
  json["limits"] = Limits(result, lower, upper);
  result = axis->GetExtendedLimits(&lower, &upper);
  json["extended_limits"] = Limits(result, lower, upper);
  json["byte_order"] = KeywordOf(axis, &IfcA2L_AXIS_DESCR::GetByteOrder);
  json["deposit"] = KeywordOf(axis, &IfcA2L_AXIS_DESCR::GetDeposit);
  json["calibration_access"] = KeywordOf(axis, &IfcA2L_AXIS_DESCR::GetCalibrationAccess);

  TA2LFixAxisPar par{};
  if (axis->GetFixAxisPar(&par) == A2L_OK)
    json["fix_axis_par"] = Json{{"offset", par.Offset}, {"shift", par.Shift}, {"points", par.NumberOfAxisPoints}};
  TA2LFixAxisParDist dist{};
  if (axis->GetFixAxisParDist(&dist) == A2L_OK)
    json["fix_axis_par_dist"] =
        Json{{"offset", dist.Offset}, {"distance", dist.Distance}, {"points", dist.NumberOfAxisPoints}};
  IfcA2LNode* list = block ? block->FindBlock("FIX_AXIS_PAR_LIST", 0) : nullptr;
  const uint32_t listCount = list ? ItemCount(list) : 0;
  if (listCount > 0 && listCount <= 0x7FFF) {
    std::vector<double> values(listCount);
    if (axis->GetFixAxisParList(values.data(), static_cast<int16_t>(listCount)) == A2L_OK)
      json["fix_axis_par_list"] = values;
  }
  return json;
}

}  // namespace

Json Limits(int32_t result, double lower, double upper) {
  return result == A2L_OK ? Json{{"lower", lower}, {"upper", upper}} : Json();
}

Json MatrixDim(int32_t result, uint32_t x, uint32_t y, uint32_t z) {
  return result == A2L_OK ? Json::array({x, y, z}) : Json();
}

uint32_t ItemCount(IfcA2LNode* block) {
  uint32_t count = 0;
  while (block && block->GetItem(count)) ++count;
  return count;
}

Json DescribeMeasurement(Session& session, IfcA2L_MEASUREMENT* m, const std::string& name) {
  IfcA2LNode* module = session.ModuleNode();
  const char* baseName = m->GetName();
  IfcA2LNode* block = module && baseName ? module->FindNamedBlock("MEASUREMENT", baseName) : nullptr;
  return CatalogueJson::OfWritten(m, block, name.c_str());
}

Json DescribeCharacteristic(Session& session, IfcA2L_CHARACTERISTIC* c) {
  IfcA2LNode* module = session.ModuleNode();
  const char* name = c->GetName();
  IfcA2LNode* block = module && name ? module->FindNamedBlock("CHARACTERISTIC", name) : nullptr;
  Json json = Json::object();
  json["kind"] = "CHARACTERISTIC";
  json["name"] = Text(name);
  json["long_identifier"] = Text(c->GetLongIdentifier());
  json["type"] = KeywordOf(c, &IfcA2L_CHARACTERISTIC::GetType);
  json["address"] = ValueOf(c, &IfcA2L_CHARACTERISTIC::GetAddress);
  json["ecu_address_extension"] = ValueOf(c, &IfcA2L_CHARACTERISTIC::GetEcuAddressExtension);
  json["record_layout"] = NameOf(c->GetRecordLayout(), Written(block, 4));
  json["layout"] = LayoutOf(c->GetRecordLayout());
  json["max_diff"] = ValueOf(c, &IfcA2L_CHARACTERISTIC::GetMaxDiff);
  json["conversion"] = NameOf(c->GetConversion(), Written(block, 6));
  json["unit"] = UnitOf(c->GetConversion());
  double lower = 0, upper = 0;
  int32_t result = c->GetLimits(&lower, &upper);
  json["limits"] = Limits(result, lower, upper);
  result = c->GetExtendedLimits(&lower, &upper);
  json["extended_limits"] = Limits(result, lower, upper);
  int32_t mask = -1;
  result = c->GetBitMask(&mask);
  json["bit_mask"] = Value(result, static_cast<uint32_t>(mask));
  json["format"] = Text(c->GetFormat());
  json["dp_blob_size"] = ValueOf(c, &IfcA2L_CHARACTERISTIC::GetDpBlobSize);
  json["number"] = ValueOf(c, &IfcA2L_CHARACTERISTIC::GetNumber);
  json["byte_order"] = KeywordOf(c, &IfcA2L_CHARACTERISTIC::GetByteOrder);
  json["encoding"] = KeywordOf(c, &IfcA2L_CHARACTERISTIC::GetEncoding);
  json["calibration_access"] = KeywordOf(c, &IfcA2L_CHARACTERISTIC::GetCalibrationAccess);
  uint32_t x = 1, y = 1, z = 1;
  result = c->GetMatrixDim(&x, &y, &z);
  json["matrix_dim"] = MatrixDim(result, x, y, z);

  json["virtual"] = Flag(c->IsVirtualCharacteristic());
  if (c->IsVirtualCharacteristic()) {
    json["virtual_formula"] = Text(c->GetVirtualCharacteristicFormula());
    IfcA2LNode* sub = block ? block->FindBlock("VIRTUAL_CHARACTERISTIC", 0) : nullptr;
    Json members = Json::array();
    for (uint32_t i = 0; i < c->GetVirtualCharacteristicCount(); ++i)
      members.push_back(NameOf(c->GetVirtualCharacteristic(i), ItemText(sub, i + 1)));
    json["virtual_characteristics"] = members;
  }
  json["dependent"] = Flag(c->IsDependentCharacteristic());
  if (c->IsDependentCharacteristic()) {
    json["dependent_formula"] = Text(c->GetDependentCharacteristicFormula());
    IfcA2LNode* sub = block ? block->FindBlock("DEPENDENT_CHARACTERISTIC", 0) : nullptr;
    Json members = Json::array();
    for (uint32_t i = 0; i < c->GetDependentCharacteristicCount(); ++i)
      members.push_back(NameOf(c->GetDependentCharacteristic(i), ItemText(sub, i + 1)));
    json["dependent_characteristics"] = members;
  }

  Json axes = Json::array();
  uint32_t axisIndex = 0;
  for (int32_t letter : kAxisLetters) {
    Ref<IfcA2L_AXIS_DESCR> axis(c->GetAxisDescr(letter));
    if (!axis) break;
    axes.push_back(AxisDescr(session, axis.get(), block ? block->FindBlock("AXIS_DESCR", axisIndex) : nullptr));
    ++axisIndex;
  }
  json["axes"] = axes;
  json["variant_coding"] = Variants(session, c->GetVarCriterionList(), name);
  return json;
}

Json DescribeAxisPts(Session& session, IfcA2L_AXIS_PTS* a) {
  IfcA2LNode* module = session.ModuleNode();
  const char* name = a->GetName();
  IfcA2LNode* block = module && name ? module->FindNamedBlock("AXIS_PTS", name) : nullptr;
  Json json = Json::object();
  json["kind"] = "AXIS_PTS";
  json["name"] = Text(name);
  json["long_identifier"] = Text(a->GetLongIdentifier());
  json["address"] = ValueOf(a, &IfcA2L_AXIS_PTS::GetAddress);
  json["ecu_address_extension"] = ValueOf(a, &IfcA2L_AXIS_PTS::GetEcuAddressExtension);
  const char* input = Written(block, 3, "NO_INPUT_QUANTITY");
  json["input_quantity"] = input ? NameOf(session.ecu->GetMeasurement(input), input) : Json();
  json["record_layout"] = NameOf(a->GetRecordLayout(), Written(block, 4));
  json["layout"] = LayoutOf(a->GetRecordLayout());
  json["max_diff"] = ValueOf(a, &IfcA2L_AXIS_PTS::GetMaxDiff);
  json["conversion"] = NameOf(a->GetConversion(), Written(block, 6));
  json["unit"] = UnitOf(a->GetConversion());
  json["max_axis_points"] = ValueOf(a, &IfcA2L_AXIS_PTS::GetMaxAxisPoints);
  double lower = 0, upper = 0;
  int32_t result = a->GetLimits(&lower, &upper);
  json["limits"] = Limits(result, lower, upper);
  result = a->GetExtendedLimits(&lower, &upper);
  json["extended_limits"] = Limits(result, lower, upper);
  json["dp_blob_size"] = ValueOf(a, &IfcA2L_AXIS_PTS::GetDpBlobSize);
  json["byte_order"] = KeywordOf(a, &IfcA2L_AXIS_PTS::GetByteOrder);
  json["deposit"] = KeywordOf(a, &IfcA2L_AXIS_PTS::GetDeposit);
  json["calibration_access"] = KeywordOf(a, &IfcA2L_AXIS_PTS::GetCalibrationAccess);
  json["variant_coding"] = Variants(session, a->GetVarCriterionList(), name);
  return json;
}

Json DescribeRecordLayout(IfcA2L_RECORD_LAYOUT* layout) { return CatalogueJson::Of(layout); }

}  // namespace varnel_cli
