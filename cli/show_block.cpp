// Blocks of kinds the library has no object for (UNIT, FRAME, BLOB, INSTANCE,
// TRANSFORMER, TYPEDEF_*, USER_RIGHTS, IF_DATA, ...), read through the node
// interface: the positional items under their names, the optional keywords
// with their values, and the child blocks.
#include <algorithm>
#include <cstring>
#include <vector>

#include <hostkit/block_shapes.h>

#include "describe.h"

namespace varnel_cli {

namespace {

using hostkit::BlockShape;
using hostkit::kRest;
using hostkit::Option;
using hostkit::ShapeOf;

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
