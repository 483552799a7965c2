// The categories of check's findings: a stable identifier (what --ignore and
// --only take, the rule id of a SARIF report), a default severity, and a line
// of what it is about.
#ifndef VARNEL_CLI_CHECK_CATEGORIES_H
#define VARNEL_CLI_CHECK_CATEGORIES_H

#include <string_view>

namespace varnel_cli {

enum class Severity { kNote = 0, kWarning = 1, kError = 2 };

struct CheckCategory {
  const char* id;
  Severity severity;
  const char* about;
};

inline constexpr CheckCategory kCheckCategories[] = {
    {"parse", Severity::kError, "the text does not parse"},
    {"reference", Severity::kError, "a named object that does not exist, or exists only as another kind"},
    {"duplicate", Severity::kError, "the same name twice in one name space"},
    {"axes", Severity::kError, "a characteristic type and its axis descriptions disagree, or VAL_BLK has no size"},
    {"axis-reference", Severity::kError, "an axis attribute without the reference or parameters it needs"},
    {"conversion", Severity::kError, "a conversion type without the keyword it needs"},
    {"record-layout", Severity::kWarning, "a record layout lacks what the characteristic type needs"},
    {"limits-order", Severity::kError, "a lower limit above its upper limit"},
    {"limits-type", Severity::kWarning, "limits outside what the data type can hold after the conversion"},
    {"extended-limits", Severity::kWarning, "EXTENDED_LIMITS that do not enclose LIMITS"},
    {"hierarchy-cycle", Severity::kError, "a cycle in SUB_GROUP or SUB_FUNCTION"},
    {"hierarchy-orphan", Severity::kNote, "a group reached from no root group"},
    {"memory-segment", Severity::kWarning, "an address outside every MEMORY_SEGMENT of the module"},
    {"memory-overlap", Severity::kNote, "two objects whose byte ranges overlap"},
};

// The category of that identifier, or null.
inline const CheckCategory* FindCheckCategory(std::string_view id) {
  for (const CheckCategory& c : kCheckCategories)
    if (id == c.id) return &c;
  return nullptr;
}

inline const char* SeverityName(Severity s) {
  return s == Severity::kError ? "error" : s == Severity::kWarning ? "warning" : "note";
}

}  // namespace varnel_cli

#endif
