// The fields in which two descriptions of an object differ (the JSON that
// "varnel show" writes): every value that is not the same, by its path
// ("ecu_address", "limits.upper", "axes[1].max_axis_points"), a value only one
// side has with null on the other.
#ifndef VARNEL_CLI_OBJECT_DIFF_H
#define VARNEL_CLI_OBJECT_DIFF_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace varnel_cli {

struct FieldChange {
  std::string field;
  Json before;  // null: absent
  Json after;
};

// Fields --ignore leaves out: a key anywhere in the path (any case,
// "ECU_ADDRESS" as "ecu_address"), or "addresses" for every key that names
// an address.
class IgnoredFields {
 public:
  explicit IgnoredFields(const std::vector<std::string>& names);
  bool Ignores(std::string_view key) const;

 private:
  std::vector<std::string> keys_;
  bool addresses_ = false;
};

// In the order of before's keys, then the keys only after has.
std::vector<FieldChange> DiffFields(const Json& before, const Json& after, const IgnoredFields& ignored);

// One step of the hashes of descriptions and blocks.
inline uint64_t HashMix(uint64_t h, uint64_t v) {
  return (h ^ (v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2))) * 0xBF58476D1CE4E5B9u;
}

// A hash of a description: equal descriptions hash equal.
uint64_t DescriptionHash(const Json& description);

// A field as the text output names it: "ECU_ADDRESS", "LIMITS.UPPER".
std::string FieldLabel(const std::string& field);
// A value as the text output writes it: numbers of address fields in hex,
// texts quoted, null as (none), lists and records as compact JSON.
std::string ValueText(const std::string& field, const Json& value);

}  // namespace varnel_cli

#endif
