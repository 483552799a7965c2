// Blocks of kinds the library has no object for (UNIT, FRAME, BLOB, INSTANCE,
// TRANSFORMER, TYPEDEF_*, USER_RIGHTS, IF_DATA, ...), read through the node
// interface: the positional items under their names, the optional keywords
// with their values, and the child blocks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "describe.h"

namespace varnel_cli {

namespace {

// An optional keyword and the number of values after it (kRest: every item
// up to the next keyword or block).
struct Option {
  const char* keyword;
  int values;
};
constexpr int kRest = -1;

struct BlockShape {
  const char* keyword;
  std::vector<const char*> fields;  // names of the positional items
  std::vector<Option> options;
};

// What an object of each kind is written of.
const std::vector<BlockShape>& Shapes() {
  static const std::vector<Option> kAddressing = {
      {"ADDRESS_TYPE", 1},        {"CALIBRATION_ACCESS", 1}, {"DISPLAY_IDENTIFIER", 1}, {"ECU_ADDRESS_EXTENSION", 1},
      {"MAX_REFRESH", 2},         {"MODEL_LINK", 1},         {"SYMBOL_LINK", 2},        {"LAYOUT", 1},
      {"MATRIX_DIM", kRest},      {"READ_WRITE", 0}};
  static const std::vector<BlockShape> shapes = {
      {"UNIT",
       {"name", "long_identifier", "display", "type"},
       {{"REF_UNIT", 1}, {"SI_EXPONENTS", 7}, {"UNIT_CONVERSION", 2}}},
      {"FRAME", {"name", "long_identifier", "scaling_unit", "rate"}, {{"FRAME_MEASUREMENT", kRest}}},
      {"BLOB", {"name", "long_identifier", "address", "size"}, kAddressing},
      {"INSTANCE", {"name", "long_identifier", "type", "address"}, kAddressing},
      {"TRANSFORMER",
       {"name", "version", "dll_32", "dll_64", "timeout", "trigger", "inverse_transformer"},
       {}},
      {"TRANSFORMER_IN_OBJECTS", {}, {}},
      {"TRANSFORMER_OUT_OBJECTS", {}, {}},
      {"TYPEDEF_MEASUREMENT",
       {"name", "long_identifier", "datatype", "conversion", "resolution", "accuracy", "lower_limit", "upper_limit"},
       {{"ADDRESS_TYPE", 1}, {"BIT_MASK", 1}, {"BYTE_ORDER", 1}, {"DISCRETE", 0}, {"ERROR_MASK", 1}, {"FORMAT", 1},
        {"LAYOUT", 1}, {"MATRIX_DIM", kRest}, {"PHYS_UNIT", 1}}},
      {"TYPEDEF_CHARACTERISTIC",
       {"name", "long_identifier", "type", "record_layout", "max_diff", "conversion", "lower_limit", "upper_limit"},
       {{"BIT_MASK", 1}, {"BYTE_ORDER", 1}, {"DISCRETE", 0}, {"ENCODING", 1}, {"EXTENDED_LIMITS", 2}, {"FORMAT", 1},
        {"MATRIX_DIM", kRest}, {"NUMBER", 1}, {"PHYS_UNIT", 1}, {"STEP_SIZE", 1}}},
      {"TYPEDEF_AXIS",
       {"name", "long_identifier", "input_quantity", "record_layout", "max_diff", "conversion", "max_axis_points",
        "lower_limit", "upper_limit"},
       {{"BYTE_ORDER", 1}, {"DEPOSIT", 1}, {"EXTENDED_LIMITS", 2}, {"FORMAT", 1}, {"MONOTONY", 1}, {"PHYS_UNIT", 1},
        {"STEP_SIZE", 1}}},
      {"TYPEDEF_STRUCTURE",
       {"name", "long_identifier", "size"},
       {{"ADDRESS_TYPE", 1}, {"CONSISTENT_EXCHANGE", 0}, {"SYMBOL_TYPE_LINK", 1}}},
      {"STRUCTURE_COMPONENT",
       {"name", "type", "address_offset"},
       {{"ADDRESS_TYPE", 1}, {"LAYOUT", 1}, {"MATRIX_DIM", kRest}, {"SYMBOL_TYPE_LINK", 1}}},
      {"TYPEDEF_BLOB", {"name", "long_identifier", "size"}, {{"ADDRESS_TYPE", 1}}},
      {"USER_RIGHTS", {"name"}, {{"READ_ONLY", 0}}},
      {"ANNOTATION", {}, {{"ANNOTATION_LABEL", 1}, {"ANNOTATION_ORIGIN", 1}}},
      {"IF_DATA", {"name"}, {}},
  };
  return shapes;
}

const BlockShape* ShapeOf(const char* keyword) {
  for (const BlockShape& shape : Shapes())
    if (keyword && std::strcmp(shape.keyword, keyword) == 0) return &shape;
  return nullptr;
}

const Option* OptionOf(const BlockShape* shape, IfcA2LNode* item) {
  if (!shape || item->GetKind() != e_LIdentifier) return nullptr;
  for (const Option& option : shape->options)
    if (std::strcmp(option.keyword, item->GetText()) == 0) return &option;
  return nullptr;
}

// A snake_case key for a keyword: "REF_UNIT" -> "ref_unit".
std::string KeyOf(const char* keyword) {
  std::string key = keyword ? keyword : "";
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The value of one item: a number for numbers, else the text.
Json ItemValue(IfcA2LNode* item) {
  if (item->GetKind() == e_LData) {
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    if (item->GetInt(&i)) return Json(i);
    if (item->GetUInt(&u)) return Json(u);
    if (item->GetDouble(&d)) return Json(d);
  }
  return Text(item->GetText());
}

// A key that occurs more than once collects its values in a list.
void Add(Json& json, const std::string& key, Json value, std::vector<std::string>& repeated) {
  if (!json.contains(key)) {
    json[key] = std::move(value);
    return;
  }
  if (std::find(repeated.begin(), repeated.end(), key) == repeated.end()) {
    json[key] = Json::array({json[key]});
    repeated.push_back(key);
  }
  json[key].push_back(std::move(value));
}

}  // namespace

Json DescribeBlock(IfcA2LNode* block) {
  const char* keyword = block->GetText();
  const BlockShape* shape = ShapeOf(keyword);
  Json json = Json::object();
  json["kind"] = Text(keyword);
  const uint32_t count = ItemCount(block);
  uint32_t i = 0;
  if (shape) {
    for (const char* field : shape->fields) {
      IfcA2LNode* item = block->GetItem(i);
      const bool positional = item && item->GetKind() != e_LBlock && !OptionOf(shape, item);
      json[field] = positional ? ItemValue(item) : Json();
      if (positional) ++i;
    }
  }
  std::vector<std::string> repeated;
  Json items = Json::array();
  while (i < count) {
    IfcA2LNode* item = block->GetItem(i++);
    if (item->GetKind() == e_LBlock) {
      Json child = DescribeBlock(item);
      child.erase("kind");  // the key tells it
      Add(json, KeyOf(item->GetText()), std::move(child), repeated);
      continue;
    }
    const Option* option = OptionOf(shape, item);
    if (!option) {
      items.push_back(ItemValue(item));
      continue;
    }
    Json values = Json::array();
    for (int n = 0; i < count && (option->values == kRest || n < option->values); ++n) {
      IfcA2LNode* value = block->GetItem(i);
      if (value->GetKind() == e_LBlock || OptionOf(shape, value)) break;
      values.push_back(ItemValue(value));
      ++i;
    }
    Json value = option->values == 0 ? Json(true) : (option->values == 1 && values.size() == 1) ? values[0] : values;
    Add(json, KeyOf(option->keyword), std::move(value), repeated);
  }
  // Items the shape does not name (or every item of a block without one).
  if (!items.empty()) json["items"] = items;
  return json;
}

}  // namespace varnel_cli
