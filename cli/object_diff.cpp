/*
 * Compares two JSON descriptions, hashes them and renders the differing values as text. DiffFields
 * passes both documents to Walk, which descends through objects and arrays in step, extends the
 * path as it goes and appends a FieldChange where it can descend no further and the values differ.
 * Walk asks IgnoredFields about each path before looking at the values. NamesAddress serves both
 * that filter and ValueText, which uses it to choose hexadecimal.
 */
#include "object_diff.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace varnel_cli {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A key that names an address: an address of any kind, ADDR_EPK, the source
// and destination of an address mapping.
bool NamesAddress(std::string_view key) {
  // Case-sensitive, so the key must be in lower case. A whole path may come in too: "address" is
  // then found anywhere in it, while the other tests look at its start or at all of it.
  return key.find("address") != std::string_view::npos || key.compare(0, 5, "addr_") == 0 || key == "source" ||
         key == "destination";
}

// The key of the last step of a path ("axes[1].max_axis_points" ->
// "max_axis_points", "ecu_address" -> itself, "pairs[2]" -> "pairs").
std::string_view LastKey(std::string_view path) {
  const size_t dot = path.rfind('.');
  std::string_view key = dot == std::string_view::npos ? path : path.substr(dot + 1);
  const size_t bracket = key.find('[');
  return bracket == std::string_view::npos ? key : key.substr(0, bracket);
}

// The path without its indices: "axes[1].limits.upper" -> "axes.limits.upper".
std::string WithoutIndices(std::string_view path) {
  std::string plain;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') {
      // Jumps to the closing bracket; the loop's own step then moves past it.
      i = path.find(']', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    plain += path[i];
  }
  return plain;
}

void Walk(const std::string& path, const Json& before, const Json& after, const IgnoredFields& ignored,
          std::vector<FieldChange>& changes) {
  // Tested before descending, so an ignored key takes everything below it along. "upper" drops
  // that key at any depth, "axes.limits.upper" only that path, under whichever index.
  if (!path.empty() && (ignored.Ignores(LastKey(path)) || ignored.Ignores(WithoutIndices(path)))) return;
  if (before.is_object() && after.is_object()) {
    for (const auto& [key, value] : before.items()) {
      const auto other = after.find(key);
      // A key missing from after is walked as null, so a whole object on one side only becomes one
      // change, not one per member. A missing key and an explicit null count as equal.
      Walk(path.empty() ? key : path + "." + key, value, other == after.end() ? Json() : *other, ignored, changes);
    }
    for (const auto& [key, value] : after.items())
      if (!before.contains(key)) Walk(path.empty() ? key : path + "." + key, Json(), value, ignored, changes);
    return;
  }
  if (before.is_array() && after.is_array()) {
    // Elements are paired by position: ["a","b"] against ["x","a","b"] gives three changes, [0] a
    // to x, [1] b to a and [2] null to b.
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i)
      Walk(path + "[" + std::to_string(i) + "]", i < before.size() ? before[i] : Json(),
           i < after.size() ? after[i] : Json(), ignored, changes);
    return;
  }
  if (before != after) changes.push_back({path, before, after});
}

}  // namespace

IgnoredFields::IgnoredFields(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string key = Lower(name);
    // "ECU-ADDRESS" becomes "ecu_address". Only the given names are folded this way; Ignores
    // compares its argument as it stands.
    std::replace(key.begin(), key.end(), '-', '_');
    if (key == "addresses" || key == "address") addresses_ = true;
    if (key != "addresses") keys_.push_back(key);
  }
}

bool IgnoredFields::Ignores(std::string_view key) const {
  if (addresses_ && NamesAddress(key)) return true;
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

std::vector<FieldChange> DiffFields(const Json& before, const Json& after, const IgnoredFields& ignored) {
  std::vector<FieldChange> changes;
  Walk("", before, after, ignored, changes);
  return changes;
}

uint64_t DescriptionHash(const Json& value) {
  const auto mix = HashMix;
  // Starting from the type keeps an empty object, an empty list and null apart, though none of
  // them has content to mix in.
  uint64_t h = static_cast<uint64_t>(value.type()) + 1;
  switch (value.type()) {
    case Json::value_t::object:
      for (const auto& [key, item] : value.items())
        h = mix(mix(h, std::hash<std::string_view>()(key)), DescriptionHash(item));
      break;
    case Json::value_t::array:
      for (const Json& item : value) h = mix(h, DescriptionHash(item));
      break;
    case Json::value_t::string:
      h = mix(h, std::hash<std::string_view>()(value.get_ref<const std::string&>()));
      break;
    case Json::value_t::boolean:
      h = mix(h, value.get<bool>() ? 1 : 0);
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      // A negative number wraps to its 64-bit pattern, so -1 is mixed in as 2^64-1.
      h = mix(h, value.get<uint64_t>());
      break;
    case Json::value_t::number_float: {
      const double d = value.get<double>();
      uint64_t bits = 0;
      std::memcpy(&bits, &d, sizeof bits);
      h = mix(h, bits);
      break;
    }
    default:
      break;
  }
  return h;
}

std::string FieldLabel(const std::string& field) {
  std::string label = field;
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

std::string ValueText(const std::string& field, const Json& value) {
  if (value.is_null()) return "(none)";
  // Only the last key decides: 4096 under "axes[1].ecu_address" gives "0x1000". A negative number
  // stays decimal.
  if (value.is_number_integer() && NamesAddress(LastKey(field))) {
    const int64_t number = value.get<int64_t>();
    if (number >= 0) return Hex(static_cast<uint64_t>(number));
  }
  // Bytes that are not valid UTF-8 are replaced; the default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace varnel_cli
