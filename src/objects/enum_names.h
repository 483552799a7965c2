// Keyword tables of the enumeration types and the two ways accessors hand an
// enumeration out.
//
// The tables in enum_names.cpp are the single definition of every enumeration
// value; the exported converters (TA2LDatatype2String, ...) and the helpers
// below all read them. Nothing here allocates or keeps state.
//
// Accessor forms. An enumeration accessor has two outputs, the value and a
// keyword text, and returns A2L_OK or A2L_E_ABSENT:
//
//   Canonical keyword (positional items such as a measurement's data type):
//     value = T2Enum(text), keyword = T2String(value). An alias comes back as
//     its canonical keyword ("BYTE" -> 0, "UBYTE"); a bad or missing item as
//     -1, "Unknown", A2L_E_ABSENT.
//
//     return HandOutCanonical(EnumKind::Datatype, item ? item->GetText() : nullptr,
//                             value, keyword);
//
//   Text as written (optional keywords such as BYTE_ORDER, DEPOSIT):
//     keyword = the text exactly as the file holds it, value = T2Enum(text);
//     when the value is -1 (also for a missing item) the keyword is "Unknown"
//     and the result A2L_E_ABSENT ("BIG_ENDIAN" -> 0, "BIG_ENDIAN").
//
//     return HandOutAsWritten(EnumKind::ByteOrder, text, value, keyword);
//
// An accessor with a fallback (a module default, a documented default value)
// calls ReadCanonical / ReadAsWritten, tests `result` and only then writes its
// outputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "varnel/base.h"

// One entry per enumeration type of the public interface (varnel/enums.h),
// in the order of that header.
enum class EnumKind : uint8_t {
  Datatype,                      // TA2LDatatype
  ByteOrder,                     // TA2LByteOrder
  AddrType,                      // TA2LAddrType
  AxisType,                      // TA2LAxisType
  CalibrationAccess,             // TA2LCalibrationAccess
  CharacType,                    // TA2LCharacType
  CharacEncoding,                // TA2LCharacEncoding
  ConvType,                      // TA2LConvType
  DepositMode,                   // TA2LDepositMode
  IndexMode,                     // TA2LIndexMode
  IndexOrder,                    // TA2LIndexOrder
  MSegPrgType,                   // TA2LMSegPrgType
  MSegMemType,                   // TA2LMSegMemType
  MSegAttribute,                 // TA2LMSegAttribute
  PrgType,                       // TA2LPrgType
  SizeType,                      // TA2LSizeType
  UnitType,                      // TA2LUnitType
  SyncEdgeCCP,                   // TA2LSyncEdgeCCP
  SyncEdgeXCPonCAN,              // TA2LSyncEdgeXCPonCAN
  XCPonCANSampleRate,            // TXCPonCANSampleRate
  TransceiverDelayCompensation,  // TA2LTransceiverDelayCompensation
  PacketAlignment,               // TA2LPacketAlignment
  Consistency,                   // TA2LConsistency
  XcpChecksum,                   // TXCP_CHECKSUM_ENUM
  XcpEcuAccessMode,              // TXCP_ECU_ACCESS_MODE
  XcpReadAccessMode,             // TXCP_READ_ACCESS_MODE
  XcpWriteAccessMode,            // TXCP_WRITE_ACCESS_MODE
};
inline constexpr size_t kEnumKindCount = 27;

// The value of a text that names no member; not a member of any type.
inline constexpr int32_t kNoEnumValue = -1;
// The keyword of a value outside its type (one static text, so that every
// "Unknown" of the converters and helpers here is the same pointer).
extern const char kUnknownKeyword[];  // "Unknown"

// One row of a type: the value and its canonical keyword.
struct EnumKeyword {
  int32_t value;
  const char* keyword;
};
// A further text that converts to a value (never returned by value-to-text).
struct EnumAlias {
  const char* text;
  int32_t value;
};
struct EnumTable {
  const char* typeName;  // "TA2LDatatype": the stem of the converter names
  const EnumKeyword* rows;
  size_t rowCount;
  const EnumAlias* aliases;
  size_t aliasCount;
};

const EnumTable& EnumTableOf(EnumKind kind);

// T2Enum: exact, case-sensitive match of the whole text against the keywords
// and aliases of the type; -1 for null or any other text.
[[nodiscard]] int32_t EnumValueOf(EnumKind kind, const char* text);
// T2String: the canonical keyword of the value, kUnknownKeyword when the type
// has none. Never null.
const char* EnumKeywordOf(EnumKind kind, int32_t value);

// What an enumeration accessor hands out.
struct EnumReading {
  int32_t value;        // member value or -1
  const char* keyword;  // never null
  int32_t result;       // A2L_OK, or A2L_E_ABSENT when value is -1
};

// text may be null (missing item).
EnumReading ReadCanonical(EnumKind kind, const char* text);
EnumReading ReadAsWritten(EnumKind kind, const char* text);

// The same, written through the accessor's out-pointers; a null out-pointer is
// skipped. Value may point to int32_t or to one of the public enumeration
// types. Returns the result code.
template <typename Value>
[[nodiscard]] int32_t HandOut(const EnumReading& reading, Value* value, const char** keyword) {
  static_assert(sizeof(Value) == sizeof(int32_t), "enumeration outputs are 32-bit");
  if (value) *value = static_cast<Value>(reading.value);
  if (keyword) *keyword = reading.keyword;
  return reading.result;
}
template <typename Value>
[[nodiscard]] int32_t HandOutCanonical(EnumKind kind, const char* text, Value* value, const char** keyword) {
  return HandOut(ReadCanonical(kind, text), value, keyword);
}
template <typename Value>
[[nodiscard]] int32_t HandOutAsWritten(EnumKind kind, const char* text, Value* value, const char** keyword) {
  return HandOut(ReadAsWritten(kind, text), value, keyword);
}
