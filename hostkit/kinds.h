// The kinds of objects a host lists, once for the program and the tests: the
// A2L keyword and where the names of that kind come from. The order is the
// order in which "varnel list" names them.
#ifndef VARNEL_HOSTKIT_KINDS_H
#define VARNEL_HOSTKIT_KINDS_H

#include <cstddef>
#include <cstring>

namespace hostkit {

enum class Listed {
  kModule,   // IfcA2L_ECU::CreateEnumerator(keyword)
  kModPar,   // IfcA2L_MOD_PAR::GetNameEnumerator(keyword)
  kElsewhere  // the database's modules, MOD_PAR items, the CCP sources and rasters
};

struct Kind {
  const char* keyword;
  Listed listed;
  bool transportLayer;  // names are TRANSPORT_LAYER_INSTANCE names of IF_DATA XCPplus
};

inline constexpr Kind kKinds[] = {
    {"MEASUREMENT", Listed::kModule, false},
    {"CHARACTERISTIC", Listed::kModule, false},
    {"AXIS_PTS", Listed::kModule, false},
    {"COMPU_METHOD", Listed::kModule, false},
    {"COMPU_TAB", Listed::kModule, false},
    {"COMPU_VTAB", Listed::kModule, false},
    {"COMPU_VTAB_RANGE", Listed::kModule, false},
    {"RECORD_LAYOUT", Listed::kModule, false},
    {"UNIT", Listed::kModule, false},
    {"GROUP", Listed::kModule, false},
    {"FUNCTION", Listed::kModule, false},
    {"FRAME", Listed::kModule, false},
    {"BLOB", Listed::kModule, false},
    {"INSTANCE", Listed::kModule, false},
    {"TRANSFORMER", Listed::kModule, false},
    {"TYPEDEF_MEASUREMENT", Listed::kModule, false},
    {"TYPEDEF_CHARACTERISTIC", Listed::kModule, false},
    {"TYPEDEF_AXIS", Listed::kModule, false},
    {"TYPEDEF_STRUCTURE", Listed::kModule, false},
    {"TYPEDEF_BLOB", Listed::kModule, false},
    {"USER_RIGHTS", Listed::kModule, false},
    {"IF_DATA", Listed::kModule, false},
    {"DEFINED_PAGES", Listed::kModule, false},
    {"XCP_ON_CAN", Listed::kModule, true},
    {"XCP_ON_UDP_IP", Listed::kModule, true},
    {"XCP_ON_TCP_IP", Listed::kModule, true},
    {"XCP_ON_SxI", Listed::kModule, true},
    {"MODULE", Listed::kElsewhere, false},
    {"MEMORY_SEGMENT", Listed::kModPar, false},
    {"CALIBRATION_METHOD", Listed::kModPar, false},
    {"SYSTEM_CONSTANT", Listed::kElsewhere, false},
    {"SOURCE", Listed::kElsewhere, false},
    {"RASTER", Listed::kElsewhere, false},
};

// The kind of a keyword as written in the table, or null.
inline const Kind* FindKind(const char* keyword) {
  for (const Kind& kind : kKinds)
    if (std::strcmp(kind.keyword, keyword) == 0) return &kind;
  return nullptr;
}

}  // namespace hostkit

#endif
