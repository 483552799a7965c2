// The kinds of blocks a host names, once for the program and the tests: the
// A2L keyword, where the names of that kind come from, how "varnel info"
// counts the kind and which names "varnel check" collects. The order is the
// order in which "varnel list" names them and "varnel info" counts them.
#ifndef VARNEL_HOSTKIT_KINDS_H
#define VARNEL_HOSTKIT_KINDS_H

#include <cstddef>
#include <cstring>

namespace hostkit {

enum class Listed {
  kModule,     // IfcA2L_ECU::CreateEnumerator(keyword)
  kModPar,     // IfcA2L_MOD_PAR::GetNameEnumerator(keyword)
  kElsewhere,  // the database's modules, MOD_PAR items, the CCP sources and rasters
  kUnnamed,    // not listed: one block of the module at most, shown without a name
  kNot         // not listed, only counted
};

// How "varnel info" counts the blocks of a kind in a module: not at all,
// always, or only when there are any.
enum class Counted { kNo, kAlways, kWhenAny };

// The names "varnel check" collects: none, names of their own kind, or names
// shared with other kinds (a name may be used once among them): the
// measurement-like objects, and the conversion tables a COMPU_TAB_REF names.
enum class Names { kNone, kOwn, kMeasurementLike, kConversionTable };

struct Kind {
  const char* keyword;
  Listed listed;
  bool transportLayer;  // names are TRANSPORT_LAYER_INSTANCE names of IF_DATA XCPplus
  Counted counted;
  Names names;
};

inline constexpr Kind kKinds[] = {
    // keyword                  listed              transport  counted            names
    {"MEASUREMENT",             Listed::kModule,    false, Counted::kAlways,  Names::kMeasurementLike},
    {"CHARACTERISTIC",          Listed::kModule,    false, Counted::kAlways,  Names::kMeasurementLike},
    {"AXIS_PTS",                Listed::kModule,    false, Counted::kAlways,  Names::kMeasurementLike},
    {"COMPU_METHOD",            Listed::kModule,    false, Counted::kAlways,  Names::kOwn},
    {"COMPU_TAB",               Listed::kModule,    false, Counted::kAlways,  Names::kConversionTable},
    {"COMPU_VTAB",              Listed::kModule,    false, Counted::kAlways,  Names::kConversionTable},
    {"COMPU_VTAB_RANGE",        Listed::kModule,    false, Counted::kAlways,  Names::kConversionTable},
    {"RECORD_LAYOUT",           Listed::kModule,    false, Counted::kAlways,  Names::kOwn},
    {"UNIT",                    Listed::kModule,    false, Counted::kAlways,  Names::kOwn},
    {"GROUP",                   Listed::kModule,    false, Counted::kAlways,  Names::kOwn},
    {"FUNCTION",                Listed::kModule,    false, Counted::kAlways,  Names::kOwn},
    {"FRAME",                   Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"BLOB",                    Listed::kModule,    false, Counted::kWhenAny, Names::kMeasurementLike},
    {"INSTANCE",                Listed::kModule,    false, Counted::kWhenAny, Names::kMeasurementLike},
    {"TRANSFORMER",             Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"TYPEDEF_MEASUREMENT",     Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"TYPEDEF_CHARACTERISTIC",  Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"TYPEDEF_AXIS",            Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"TYPEDEF_STRUCTURE",       Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"TYPEDEF_BLOB",            Listed::kModule,    false, Counted::kWhenAny, Names::kOwn},
    {"USER_RIGHTS",             Listed::kModule,    false, Counted::kWhenAny, Names::kNone},
    {"VARIANT_CODING",          Listed::kNot,       false, Counted::kWhenAny, Names::kNone},
    {"IF_DATA",                 Listed::kModule,    false, Counted::kWhenAny, Names::kNone},
    {"DEFINED_PAGES",           Listed::kModule,    false, Counted::kNo,      Names::kNone},
    {"XCP_ON_CAN",              Listed::kModule,    true,  Counted::kNo,      Names::kNone},
    {"XCP_ON_UDP_IP",           Listed::kModule,    true,  Counted::kNo,      Names::kNone},
    {"XCP_ON_TCP_IP",           Listed::kModule,    true,  Counted::kNo,      Names::kNone},
    {"XCP_ON_SxI",              Listed::kModule,    true,  Counted::kNo,      Names::kNone},
    {"MODULE",                  Listed::kElsewhere, false, Counted::kNo,      Names::kNone},
    // (Counted in the MOD_PAR object, when the module has one.)
    {"MEMORY_SEGMENT",          Listed::kModPar,    false, Counted::kAlways,  Names::kOwn},
    {"CALIBRATION_METHOD",      Listed::kModPar,    false, Counted::kNo,      Names::kNone},
    {"SYSTEM_CONSTANT",         Listed::kElsewhere, false, Counted::kNo,      Names::kNone},
    {"SOURCE",                  Listed::kElsewhere, false, Counted::kNo,      Names::kNone},
    {"RASTER",                  Listed::kElsewhere, false, Counted::kNo,      Names::kNone},
    {"MOD_PAR",                 Listed::kUnnamed,   false, Counted::kNo,      Names::kNone},
    {"MOD_COMMON",              Listed::kUnnamed,   false, Counted::kNo,      Names::kNone},
};

// Whether "varnel list" lists the names of the kind.
constexpr bool IsListed(const Kind& kind) { return kind.listed != Listed::kUnnamed && kind.listed != Listed::kNot; }

// The kind of a keyword as written in the table, or null.
inline const Kind* FindKind(const char* keyword) {
  for (const Kind& kind : kKinds)
    if (std::strcmp(kind.keyword, keyword) == 0) return &kind;
  return nullptr;
}

}  // namespace hostkit

#endif
